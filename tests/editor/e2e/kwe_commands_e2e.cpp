// The menu tour and the commands on a protected document. The tour: on a
// corpus file, every item of each top-level menu of
// the document menu (read from the program's compiled resources, linked
// into the driver) is sent once, dialogs are answered with Cancel or their
// default, and the editor must stay alive and answering after each; then
// the document is saved. The list of commands sent is printed with the
// result of each.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"

namespace e2e {
namespace {

constexpr UINT kDocumentMenu = 129;
// Items the tour leaves out: closing the window or the program, the recent
// file, the web pages and the update check (they leave the machine), and
// Save, which ends the tour.
constexpr UINT kLeftOut[] = {kFileClose,
                             0xE141 /* exit */,
                             0xE110 /* recent file */,
                             5173 /* home page */,
                             32937 /* support */,
                             400 /* updates */,
                             kFileSave};
// Commands that enter another tool or window, and what brings the editor
// back: the path and shading tools are left without saving (7026), the
// layout tool likewise (8110), the image editor's window is closed.
constexpr UINT kAddGraphics = 5068, kAddShading = 7504, kNewImage = 5191, kLayout = 8130;
// The New Image dialog's OK button.
constexpr int kNewImageOk = 6803;
constexpr UINT kExitWithoutSaving = 7026, kExitLayout = 8110, kFirstPage = 5177;
// The View menu's toggles of the image tool's panels and the captions of
// their floating frames (the tool box has none).
struct PanelToggle {
  UINT id;
  const char16_t* caption;
};
constexpr PanelToggle kImagePanels[] = {
    {6514, nullptr}, {6521, u"Layer"}, {6515, u"Color"}, {6516, u"Histogram"}, {6517, u"Options"}};
// The shading tool's commands: Linear, Radial and the line drawing mode;
// the toggles of its toolbar, its path toolbar and the style bar.
constexpr UINT kShadingCommands[] = {7507, 7508, 7001};
constexpr UINT kShadingToggles[] = {7512, 5031, 7516};
const char16_t kStyleBar[] = u"Select Shading Style";
// The answer to the editor: a sent message comes back within this time.
constexpr DWORD kAnswerMs = 10000;
// How long the tour looks for a dialog after a command was carried out.
constexpr DWORD kDialogMs = 400;
// Dialogs answered in a row before the tour gives up on a command.
constexpr int kMaxAnswers = 6;

struct MenuItem {
  UINT id;
  std::string text;
};

struct TopMenu {
  std::string title;
  std::vector<MenuItem> items;
};

std::string MenuText(HMENU menu, int index) {
  WCHAR text[256] = {};
  ::GetMenuStringW(menu, static_cast<UINT>(index), text, 255, MF_BYPOSITION);
  std::string out = Narrow(FromW(text));
  const size_t tab = out.find('\t');
  return tab == std::string::npos ? out : out.substr(0, tab);
}

void CollectItems(HMENU menu, std::vector<MenuItem>* items) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      CollectItems(sub, items);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    bool left = false;
    for (UINT out : kLeftOut) left = left || out == id;
    if (!left) items->push_back({id, MenuText(menu, i)});
  }
}

std::vector<TopMenu> ReadDocumentMenu() {
  std::vector<TopMenu> menus;
  HMENU bar = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDocumentMenu));
  if (!bar) return menus;
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    TopMenu top{MenuText(bar, i), {}};
    if (HMENU sub = ::GetSubMenu(bar, i)) CollectItems(sub, &top.items);
    menus.push_back(top);
  }
  ::DestroyMenu(bar);
  return menus;
}

// Texts of the program's resources that users read as designed: menu items
// of the document menu, and a command's status-bar prompt.
bool ShowsDesignedTexts() {
  struct Text {
    UINT id;
    bool prompt;
    const char* text;
  };
  const Text texts[] = {
      {400, false, "בדוק לעדכונים כעת..."},
      {32930, false, "סרגלים"},
      {32931, false, "קווי רשת"},
      {32932, false, "הצמד לקווי רשת"},
      {5103, true, "בטל את כל פעולות השמירה וחזור לקובץ המקורי כשהוא יפתח שוב.\nבטל שמירה"},
  };
  HMENU bar = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDocumentMenu));
  bool all = bar != nullptr;
  for (const Text& t : texts) {
    WCHAR text[256] = {};
    if (t.prompt) {
      ::LoadStringW(::GetModuleHandleW(nullptr), t.id, text, 255);
    } else if (bar) {
      ::GetMenuStringW(bar, t.id, text, 255, MF_BYCOMMAND);
    }
    const std::string shown = Narrow(FromW(text));
    if (shown != t.text) std::printf("  %u reads \"%s\"\n", t.id, shown.c_str());
    all = all && shown == t.text;
  }
  if (bar) ::DestroyMenu(bar);
  return all;
}

// Whether the editor's interface thread takes a sent message in time: it
// is between messages or inside a modal loop.
bool Answers(Editor& kwe) {
  DWORD_PTR result = 0;
  return kwe.IsRunning() && ::SendMessageTimeoutW(kwe.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL,
                                                  kAnswerMs, &result) != 0;
}

// Cancel where the dialog has it, else No, else its default (OK); a
// window being closed answers No first (do not save).
void AnswerDialog(HWND dialog, bool closing) {
  const int cancelFirst[] = {IDCANCEL, IDNO, IDOK}, noFirst[] = {IDNO, IDCANCEL, IDOK};
  for (int id : closing ? noFirst : cancelFirst) {
    if (::GetDlgItem(dialog, id)) {
      PressButton(dialog, id);
      return;
    }
  }
  ::PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Answers what the editor shows until it is back in its main loop; the
// answers given are counted. False when it stops answering.
bool AnswerUntilBack(Editor& kwe, bool closing, int* answers) {
  *answers = 0;
  for (;;) {
    if (!Answers(kwe)) return false;
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = kwe.AnyDialog()) != nullptr; }, kDialogMs);
    if (!dialog) return true;
    if (++*answers > kMaxAnswers) return false;
    std::string texts = Narrow(DialogTexts(dialog));
    for (char& c : texts) c = c == '\n' ? ' ' : c;
    std::printf("    answered: %s\n", texts.substr(0, 120).c_str());
    AnswerDialog(dialog, closing);
    WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }, kWindowMs);
  }
}

BOOL CALLBACK CountShownWindow(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<std::pair<DWORD, int>*>(param);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == query->first && ::IsWindowVisible(window)) ++query->second;
  return TRUE;
}

// The shown top-level windows of the editor's process.
int ShownWindows(Editor& kwe) {
  std::pair<DWORD, int> query{0, 0};
  ::GetWindowThreadProcessId(kwe.MainWindow(), &query.first);
  ::EnumWindows(&CountShownWindow, reinterpret_cast<LPARAM>(&query));
  return query.second;
}

bool Shown(const char16_t* caption) {
  HWND window = ::FindWindowW(nullptr, W(WString(caption)));
  return window && ::IsWindowVisible(window);
}

// Whether the window lies wholly inside the screen's work area.
bool InsideWorkArea(HWND window) {
  RECT area{}, rect{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return ::GetWindowRect(window, &rect) && rect.left >= area.left && rect.top >= area.top &&
         rect.right <= area.right && rect.bottom <= area.bottom;
}

struct Tour {
  Editor& kwe;
  std::vector<std::string> log;
  bool alive = true;

  void Run(UINT id, const std::string& text) {
    if (!alive) return;
    kwe.Command(id);
    Note(std::to_string(id) + " " + text, false);
  }
  // Closes the active document window while there are more than keep (the
  // image editor's window), answering its save question with No.
  void CloseExtraWindows(size_t keep) {
    for (size_t count = kwe.ChildFrames().size(); alive && count > keep; --count) {
      ::PostMessageW(kwe.ChildFrames().front(), WM_CLOSE, 0, 0);
      Note("close the image editor's window", true);
      if (kwe.ChildFrames().size() >= count) break;
    }
  }
  // A toggle sent twice: the first hides its own panel (one shown window
  // fewer, the panel of the caption hidden, the shading style bar, which
  // shares the tool box's bar id, left hidden), the second shows it again.
  void TogglePanel(const PanelToggle& panel) {
    const int before = ShownWindows(kwe);
    Run(panel.id, "image panel");
    const std::string what = "image panel " + std::to_string(panel.id);
    WaitFor([&] { return ShownWindows(kwe) < before; }, kWindowMs);
    Check(ShownWindows(kwe) == before - 1 && !Shown(kStyleBar) &&
              (!panel.caption || !Shown(panel.caption)),
          (what + " hides its own panel").c_str());
    Run(panel.id, "image panel");
    WaitFor([&] { return ShownWindows(kwe) == before; }, kWindowMs);
    Check(ShownWindows(kwe) == before && (!panel.caption || Shown(panel.caption)),
          (what + " shows it again").c_str());
  }
  // The filters, the edit commands and the panel toggles in the image
  // editor's window; then the window is closed.
  void ImageCommands(const TopMenu& filters) {
    std::printf("menu 5 %s (in the image editor)\n", filters.title.c_str());
    for (const MenuItem& filter : filters.items) Run(filter.id, filter.text);
    for (UINT edit : {kEditUndo, kEditRedo, kEditCopy, kEditPaste}) Run(edit, "edit");
    for (const PanelToggle& panel : kImagePanels) TogglePanel(panel);
    CloseExtraWindows(1);
  }
  // New Image answered with its defaults opens the image editor's window.
  void NewImage(const TopMenu& filters) {
    kwe.Command(kNewImage);
    HWND dialog = nullptr;
    WaitFor([&] { return (dialog = kwe.AnyDialog()) != nullptr; }, kWindowMs);
    if (!Check(dialog != nullptr, "New Image shows its dialog")) return;
    std::printf("  New Image dialog: %s\n", Narrow(DialogTexts(dialog)).c_str());
    PressButton(dialog, kNewImageOk);
    Check(WaitForChildren(kwe, 2, kWindowMs), "New Image with its defaults opens the image editor");
    Note(std::to_string(kNewImage) + " new image (defaults)", false);
    ImageCommands(filters);
  }
  // In the shading tool: its commands, and each bar toggle hiding and
  // showing its bar; the style bar lies wholly on the screen.
  void ShadingCommands() {
    HWND style = nullptr;
    WaitFor(
        [&] {
          return (style = ::FindWindowW(nullptr, W(WString(kStyleBar)))) &&
                 ::IsWindowVisible(style);
        },
        kWindowMs);
    Check(style && ::IsWindowVisible(style) && InsideWorkArea(style),
          "the shading style bar is shown wholly on the screen");
    for (UINT id : kShadingCommands) Run(id, "shading tool");
    for (UINT id : kShadingToggles) {
      const int before = ShownWindows(kwe);
      const bool styleShown = Shown(kStyleBar);
      Run(id, "shading bar");
      if (id == 7516) {
        WaitFor([&] { return !Shown(kStyleBar); }, kWindowMs);
        Check(styleShown && ShownWindows(kwe) == before - 1 && !Shown(kStyleBar),
              "the style bar toggle hides the style bar");
      }
      Run(id, "shading bar");
      WaitFor([&] { return ShownWindows(kwe) == before; }, kWindowMs);
      if (id == 7516) Check(Shown(kStyleBar), "the style bar toggle shows it again");
      Check(ShownWindows(kwe) == before, ("toggle " + std::to_string(id) + " twice").c_str());
    }
  }
  void Note(std::string line, bool closing) {
    int answers = 0;
    alive = AnswerUntilBack(kwe, closing, &answers);
    if (answers) line += " (" + std::to_string(answers) + " dialog(s) answered)";
    line += alive ? ": alive" : ": NOT ANSWERING";
    line += ", " + std::to_string(kwe.ChildFrames().size()) + " window(s)";
    std::printf("  %s\n", line.c_str());
    log.push_back(line);
  }
};

// Where an image lies on page 1 (page size, the image's centre from the
// top), when the tour opens the image editor on it.
struct ImageSpot {
  bool given = false;
  double pageWidth = 0, pageHeight = 0, x = 0, yFromTop = 0;
};

// A double click on the image opens the image editor in a window of its own.
bool OpenImageEditor(Editor& kwe, const ImageSpot& spot) {
  PageGeometry g = Geometry(kwe, spot.pageWidth, spot.pageHeight);
  if (!g.canvas) return false;
  const POINT at = g.ToClient(spot.x, spot.yFromTop);
  Click(g.canvas, at);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  return WaitForChildren(kwe, 2, kWindowMs);
}

int MenuTour(Editor& kwe, const WString& program, const WString& file, const ImageSpot& spot) {
  const std::vector<TopMenu> menus = ReadDocumentMenu();
  if (!Check(menus.size() >= 7, "the document menu is read from the program's resources")) return 1;
  Check(ShowsDesignedTexts(), "the menu items and prompts read as designed");
  if (!Check(OpenForEditing(kwe, program, file), "the document opens")) return 1;
  // A sensible order: the view first, the file commands (which ask most)
  // last, the filters while the image editor is open.
  const int order[] = {2, 1, 4, 3, 6, 7, 0};
  const TopMenu& filters = menus[5];
  Tour tour{kwe, {}, true};
  for (int index : order) {
    if (index >= static_cast<int>(menus.size())) continue;
    const TopMenu& menu = menus[index];
    std::printf("menu %d %s\n", index, menu.title.c_str());
    for (const MenuItem& item : menu.items) {
      if (item.id != kNewImage) tour.Run(item.id, item.text);
      // A command that opened the image editor's window (Edit Object on a
      // selected image) is followed by closing it.
      tour.CloseExtraWindows(1);
      if (item.id == kAddShading) tour.ShadingCommands();
      if (item.id == kAddGraphics || item.id == kAddShading)
        tour.Run(kExitWithoutSaving, "exit without saving");
      if (item.id == kLayout) tour.Run(kExitLayout, "exit layout without saving");
      if (item.id == kNewImage) {
        // The filters work in the image editor: on the new image, then on
        // an image of the page when there is one.
        tour.NewImage(filters);
        if (spot.given) {
          tour.Run(kFirstPage, "first page");
          Check(OpenImageEditor(kwe, spot), "a double click opens the image editor's window");
          tour.ImageCommands(filters);
        }
      }
    }
    Check(tour.alive, ("the editor answers after the menu " + menu.title).c_str());
    if (!tour.alive) break;
  }
  std::printf("%zu commands sent\n", tour.log.size());
  if (!Check(tour.alive, "the editor is alive after the tour")) return 1;
  if (!Check(kwe.ChildFrames().size() == 1, "one document window is left")) return 1;
  Check(SaveAndWait(kwe, file), "the document is saved after the tour");
  Check(CloseProgram(kwe), "the editor closes");
  return 0;
}

// The ending of message 5005: changes cannot be saved.
const char kRefuseChange[] = "לא תוכל לשמור שינויים.";

// The message box shown now, checked to hold the text, then answered.
bool ShowsMessage(Editor& kwe, const char* text) {
  HWND box = nullptr;
  WaitFor([&] { return (box = kwe.AnyDialog()) != nullptr; }, kWindowMs);
  if (!box) return false;
  const bool shown = Narrow(DialogTexts(box)).find(text) != std::string::npos;
  if (!shown) ReportDialog(kwe);
  PressButton(box, IDOK);
  WaitFor([&] { return !::IsWindow(box); }, kWindowMs);
  return shown;
}

// The enabled state of the command's button on the toolbars of the main
// window: 1 enabled, 0 disabled, -1 on no toolbar.
BOOL CALLBACK FindButtonState(HWND window, LPARAM param) {
  auto* query = reinterpret_cast<std::pair<UINT, int>*>(param);
  WCHAR name[32] = {};
  ::GetClassNameW(window, name, 31);
  if (FromW(name) != u"ToolbarWindow32" || !::IsWindowVisible(window)) return TRUE;
  if (::SendMessageW(window, TB_COMMANDTOINDEX, query->first, 0) < 0) return TRUE;
  query->second = ::SendMessageW(window, TB_ISBUTTONENABLED, query->first, 0) ? 1 : 0;
  return FALSE;
}

int ButtonState(Editor& kwe, UINT id) {
  std::pair<UINT, int> query{id, -1};
  ::EnumChildWindows(kwe.MainWindow(), &FindButtonState, reinterpret_cast<LPARAM>(&query));
  return query.second;
}

// A document that permits neither changes nor printing: the commands that
// save, optimise or change pages are enabled where a toolbar shows them and
// answer with the message that changes cannot be saved; printing and the
// text-to-paths save are disabled and, sent anyway, open nothing (the class
// library does not run a disabled command). Export Pages is left out: the
// file still allows copying for accessibility, which is enough for it.
int ProtectedCommands(Editor& kwe, const WString& program, const WString& file) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  Check(ShowsMessage(kwe, kRefuseChange), "opening says that changes cannot be saved");
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the document window opens")) return 1;
  struct Case {
    UINT id;
    const char* what;
    bool answers;  // enabled, and refused with the message
  };
  const Case cases[] = {
      {0xE107, "print", false},       {5072, "optimize", true},
      {5235, "convert text to paths", false}, {5026, "insert page", true},
      {5027, "delete page", true},    {5070, "import pages", true},
      {8130, "page layout", true},
      {kFileSave, "save", true},      {kFileSaveAs, "save as", true},
  };
  for (const Case& c : cases) {
    const std::string what = c.what;
    // The toolbars follow the command-UI update at idle time.
    const int wanted = c.answers ? 1 : 0;
    WaitFor(
        [&] {
          const int state = ButtonState(kwe, c.id);
          return state == wanted || state < 0;
        },
        kWindowMs);
    const int state = ButtonState(kwe, c.id);
    if (state >= 0) {
      Check(state == wanted,
            (what + (c.answers ? ": its button is enabled" : ": its button is disabled")).c_str());
    }
    kwe.Command(c.id);
    if (c.answers) {
      Check(ShowsMessage(kwe, kRefuseChange), (what + ": says that changes cannot be saved").c_str());
      continue;
    }
    int answers = 0;
    Check(AnswerUntilBack(kwe, false, &answers) && answers == 0,
          (what + ": sent anyway, it opens nothing").c_str());
  }
  Check(CloseProgram(kwe), "the editor closes");
  return 0;
}

// Insert Page before the shown first page (the New Page dialog accepted),
// saved; then Delete Page on it (the question answered OK), saved again.
// The two saved files are checked by the runner.
int InsertDeletePage(Editor& kwe, const WString& program, const WString& file,
                     const WString& inserted) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(5026);
  HWND dialog = WaitForDialogWith(kwe, 1101);  // the position choice
  if (!Check(dialog != nullptr, "Insert Page shows the New Page dialog")) return 1;
  RECT box{}, main{};
  ::GetWindowRect(dialog, &box);
  ::GetWindowRect(kwe.MainWindow(), &main);
  const LONG dx = (box.left + box.right) / 2 - (main.left + main.right) / 2;
  const LONG dy = (box.top + box.bottom) / 2 - (main.top + main.bottom) / 2;
  if (!Check(std::abs(dx) <= 4 && std::abs(dy) <= 4, "the dialog opens over the main window"))
    std::printf("  the dialog's centre is %ld, %ld from the main window's\n", long(dx), long(dy));
  PressButton(dialog, IDOK);
  WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs);
  if (!Check(SaveAndWait(kwe, file), "the document with the new page is saved")) return 1;
  if (!Check(::CopyFileW(W(file), W(inserted), FALSE) != 0, "the saved file is kept")) return 1;
  kwe.Command(5027);
  HWND question = nullptr;
  WaitFor([&] { return (question = kwe.AnyDialog()) != nullptr; }, kWindowMs);
  if (!Check(question != nullptr, "Delete Page asks first")) return 1;
  PressButton(question, IDOK);
  WaitFor([&] { return !::IsWindow(question); }, kWindowMs);
  Check(SaveAndWait(kwe, file), "the document without it is saved");
  Check(CloseProgram(kwe), "the editor closes");
  return 0;
}

}  // namespace

int RunCommandsScenario(Editor& kwe, const WString& scenario, const WString& program,
                        const std::vector<WString>& args) {
  if (scenario != u"menu-tour" && scenario != u"protected-commands" &&
      scenario != u"insert-delete-page")
    return -1;
  if (args.empty()) return 1;
  if (scenario == u"insert-delete-page") {
    return args.size() < 2 ? 1 : InsertDeletePage(kwe, program, args[0], args[1]);
  }
  if (scenario == u"protected-commands") return ProtectedCommands(kwe, program, args[0]);
  ImageSpot spot;
  if (args.size() >= 5) {
    spot = {true, Number(args[1]), Number(args[2]), Number(args[3]), Number(args[4])};
  }
  return MenuTour(kwe, program, args[0], spot);
}

}  // namespace e2e

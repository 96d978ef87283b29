#include "kwe_pages_e2e.h"

#include <commctrl.h>

#include <cstdio>

#include "kwe_treedriver.h"

namespace e2e {
namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWindowMs = 20000;
constexpr DWORD kExitMs = 30000;

// Commands of the menus.
constexpr UINT kFileSave = 0xE103;
constexpr UINT kImportPages = 5070;
constexpr UINT kExportPages = 5071;
constexpr UINT kOptimize = 5072;
// Controls of the dialogs.
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;
constexpr int kExportDest = 8401;
constexpr int kExportListed = 8405;
constexpr int kExportList = 8406;
constexpr int kExportPage = 8414;
constexpr int kImportAfter = 8302;
constexpr int kImportBrowse = 8304;
constexpr int kImportTotal = 8305;
constexpr int kImportListed = 8307;
constexpr int kImportList = 8308;
constexpr int kImportPage = 8314;

int g_failures = 0;

bool Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  std::fflush(stdout);
  if (!ok) ++g_failures;
  return ok;
}

WString Quote(const WString& path) { return u"\"" + path + u"\""; }

void Report(Editor& kwe) {
  if (HWND box = kwe.AnyDialog())
    std::printf("  dialog \"%s\": %s\n", Narrow(WindowText(box)).c_str(),
                Narrow(DialogTexts(box)).c_str());
}

bool Open(Editor& kwe, const WString& program, const WString& file) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return false;
  return Check(WaitFor([&] { return kwe.ChildFrames().size() == 1; }, kStartMs),
               "the document window opens");
}

// The dialog of the process that has the control.
HWND WaitForDialogWith(Editor& kwe, int control) {
  HWND dialog = nullptr;
  WaitFor(
      [&] {
        dialog = kwe.AnyDialog();
        return dialog && ::GetDlgItem(dialog, control);
      },
      kWindowMs);
  return dialog && ::GetDlgItem(dialog, control) ? dialog : nullptr;
}

// A message box other than the given dialog whose texts hold the text; it
// is answered with OK.
bool AnswerMessage(Editor& kwe, HWND except, const WString& text) {
  bool seen = WaitFor(
      [&] {
        HWND box = kwe.AnyDialog();
        return box && box != except && DialogTexts(box).find(text) != WString::npos;
      },
      kWindowMs);
  if (!seen) {
    Report(kwe);
    return false;
  }
  HWND box = kwe.AnyDialog();
  PressButton(box, IDOK);
  return WaitFor([&] { return !::IsWindow(box); }, kWindowMs);
}

bool AnswerFileDialog(Editor& kwe, HWND owner, const WString& path) {
  HWND dialog = nullptr;
  bool shown = WaitFor(
      [&] {
        dialog = kwe.AnyDialog();
        return dialog && dialog != owner;
      },
      kWindowMs);
  if (!shown) return false;
  HWND name = ::GetDlgItem(dialog, kFileNameCombo);
  if (!name) name = ::GetDlgItem(dialog, kFileNameEdit);
  if (!name) return false;
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(path)));
  PressButton(dialog, IDOK);
  return WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs);
}

bool CloseProgram(Editor& kwe) {
  ::PostMessageW(kwe.MainWindow(), WM_CLOSE, 0, 0);
  DWORD start = ::GetTickCount();
  while (kwe.IsRunning() && ::GetTickCount() - start < kExitMs) {
    if (HWND box = kwe.AnyDialog()) PressButton(box, IDNO);
    ::Sleep(100);
  }
  return kwe.WaitForExit(0);
}

FILETIME WriteTime(const WString& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ::GetFileAttributesExW(W(file), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

bool SaveAndWait(Editor& kwe, const WString& file) {
  FILETIME before = WriteTime(file);
  kwe.Command(kFileSave);
  return WaitFor(
      [&] {
        FILETIME now = WriteTime(file);
        return ::CompareFileTime(&now, &before) != 0;
      },
      kWindowMs);
}

// Export Pages with a typed page list to a new file.
int ExportPages(Editor& kwe, const WString& program, const WString& file, const WString& list,
                const WString& target, const WString& screen) {
  if (!Open(kwe, program, file)) return 1;
  kwe.Command(kExportPages);
  HWND dialog = WaitForDialogWith(kwe, kExportDest);
  if (!Check(dialog != nullptr, "the Export Pages dialog opens")) return Report(kwe), 1;
  // The preview shows the current page beside the dialog.
  Check(WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(dialog, kExportPage)) != 0; },
                kWindowMs),
        "the preview pane shows its page box");
  if (!screen.empty()) SaveScreen(screen);
  // A page number typed into the page box with Enter shows that page.
  HWND combo = ::GetDlgItem(dialog, kExportPage);
  HWND typed = combo ? ::GetWindow(combo, GW_CHILD) : nullptr;
  if (typed) {
    ::SendMessageW(typed, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"3"));
    ::PostMessageW(typed, WM_KEYDOWN, VK_RETURN, 0);
  }
  Check(typed && WaitFor([&] { return ::SendMessageW(combo, CB_GETCURSEL, 0, 0) == 2; }, kWindowMs),
        "Enter in the page box goes to the typed page");
  SetItemText(dialog, kExportDest, target);
  PressButton(dialog, kExportListed);
  WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, kExportList)) != 0; }, kWindowMs);
  SetItemText(dialog, kExportList, list);
  PressButton(dialog, IDOK);
  Check(AnswerMessage(kwe, dialog, u"has been created."), "the export reports the new file");
  Check(WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the dialog has closed");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Import Pages of another file after the current page, then Save.
int ImportPages(Editor& kwe, const WString& program, const WString& file, const WString& source,
                const WString& list, const WString& screen) {
  if (!Open(kwe, program, file)) return 1;
  kwe.Command(kImportPages);
  HWND dialog = WaitForDialogWith(kwe, kImportBrowse);
  if (!Check(dialog != nullptr, "the Import Pages dialog opens")) return Report(kwe), 1;
  PressButton(dialog, kImportBrowse);
  if (!Check(AnswerFileDialog(kwe, dialog, source), "the source is chosen")) return Report(kwe), 1;
  Check(WaitFor([&] { return !WindowText(::GetDlgItem(dialog, kImportTotal)).empty(); },
                kWindowMs),
        "the dialog shows the source's page count");
  Check(WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(dialog, kImportPage)) != 0; },
                kWindowMs),
        "the preview pane shows its page box");
  if (!screen.empty()) SaveScreen(screen);
  PressButton(dialog, kImportAfter);
  PressButton(dialog, kImportListed);
  WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, kImportList)) != 0; }, kWindowMs);
  SetItemText(dialog, kImportList, list);
  PressButton(dialog, IDOK);
  if (!Check(WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the import ends"))
    return Report(kwe), 1;
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Optimize, then Save.
int Optimize(Editor& kwe, const WString& program, const WString& file) {
  if (!Open(kwe, program, file)) return 1;
  kwe.Command(kOptimize);
  if (!Check(AnswerMessage(kwe, nullptr, u"This document has been optimized."),
             "Optimize reports success"))
    return 1;
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

struct DialogSearch {
  HWND except;
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindOtherDialog(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<DialogSearch*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  WCHAR name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (window != s->except && process == s->process && ::IsWindowVisible(window) &&
      FromW(name) == u"#32770") {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible dialog window of the process other than the one given.
HWND OtherDialog(HWND except) {
  DialogSearch search = {except, 0, nullptr};
  ::GetWindowThreadProcessId(except, &search.process);
  ::EnumWindows(FindOtherDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindDescendant(HWND parent, int id) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(w) == id) return w;
    if (HWND found = FindDescendant(w, id)) return found;
  }
  return nullptr;
}

constexpr UINT kBookmarkProperties = 19654;
constexpr int kStyleCombo = 19211;
constexpr int kColorButton = 19212;
constexpr int kBoldItalic = 3;

// Bookmark Properties on a bookmark: Bold & Italic and the palette's first
// cell, then Save.
int BookmarkProperties(Editor& kwe, const WString& program, const WString& file,
                       const WString& title) {
  if (!Open(kwe, program, file)) return 1;
  HWND tree = nullptr;
  bool shown = WaitFor(
      [&] {
        tree = FindVisibleChild(kwe.MainWindow(), u"SysTreeView32");
        return tree && ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0) != 0;
      },
      kWindowMs);
  if (!Check(shown, "the Bookmark tab shows a tree")) return 1;
  RemoteTree remote(tree);
  HTREEITEM target = nullptr;
  for (const auto& entry : remote.ExpandAll())
    if (entry.title == title && !target) target = entry.item;
  if (!Check(target && remote.Click(target), "the bookmark is selected")) return 1;
  // The editor's host offers no context menu: the command goes to the view.
  ::PostMessageW(::GetParent(tree), WM_COMMAND, kBookmarkProperties, 0);
  HWND sheet = nullptr;
  bool opened = WaitFor(
      [&] {
        sheet = kwe.AnyDialog();
        return sheet && FindDescendant(sheet, kStyleCombo);
      },
      kWindowMs);
  if (!Check(opened, "Bookmark Properties opens")) return Report(kwe), 1;
  Check(WaitFor([&] { return WindowText(sheet) == u"Bookmark Properties"; }, kWindowMs),
        "the sheet is titled Bookmark Properties");
  SaveScreen(file + u".sheet.bmp");  // for a person to look at
  HWND combo = nullptr, button = nullptr;
  WaitFor(
      [&] {
        combo = FindDescendant(sheet, kStyleCombo);
        button = FindDescendant(sheet, kColorButton);
        return combo && button;
      },
      kWindowMs);
  if (!Check(combo && button, "the page shows the style and colour")) return 1;
  Check(::SendMessageW(combo, CB_GETCOUNT, 0, 0) == 4, "four styles are offered");
  ::SendMessageW(combo, CB_SETCURSEL, kBoldItalic, 0);
  ::SendMessageW(::GetParent(combo), WM_COMMAND, MAKEWPARAM(kStyleCombo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
  ::PostMessageW(button, BM_CLICK, 0, 0);
  HWND palette = nullptr;
  bool dropped = WaitFor([&] { return (palette = OtherDialog(sheet)) != nullptr; }, kWindowMs);
  if (!Check(dropped, "the colour palette drops down")) return 1;
  SaveScreen(file + u".palette.bmp");  // for a person to look at
  const LPARAM firstCell = MAKELPARAM(11, 11);
  ::PostMessageW(palette, WM_MOUSEMOVE, 0, firstCell);
  ::PostMessageW(palette, WM_LBUTTONDOWN, MK_LBUTTON, firstCell);
  Check(WaitFor([&] { return !::IsWindow(palette); }, kWindowMs), "a click on a cell chooses it");
  PressButton(sheet, IDOK);
  Check(WaitFor([&] { return !::IsWindow(sheet); }, kWindowMs), "OK closes the sheet");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunServicesScenario(Editor& kwe, const WString& scenario, const WString& program,
                        const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  int code = -1;
  if (scenario == u"export-pages") code = ExportPages(kwe, program, arg(0), arg(1), arg(2), arg(3));
  if (scenario == u"import-pages") code = ImportPages(kwe, program, arg(0), arg(1), arg(2), arg(3));
  if (scenario == u"optimize") code = Optimize(kwe, program, arg(0));
  if (scenario == u"bookmark-properties") code = BookmarkProperties(kwe, program, arg(0), arg(1));
  if (code < 0) return -1;
  return code != 0 || g_failures ? 1 : 0;
}

}  // namespace e2e

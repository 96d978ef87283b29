// The end-to-end scenarios of the document services: Export Pages, Import
// Pages, Optimize and Bookmark Properties.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"
#include "kwe_treedriver.h"

namespace e2e {
namespace {

// Commands of the menus.
constexpr UINT kImportPages = 5070;
constexpr UINT kExportPages = 5071;
constexpr UINT kOptimize = 5072;
// Controls of the dialogs.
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
    ReportDialog(kwe);
    return false;
  }
  HWND box = kwe.AnyDialog();
  PressButton(box, IDOK);
  return WaitFor([&] { return !::IsWindow(box); }, kWindowMs);
}

// Export Pages with a typed page list to a new file.
int ExportPages(Editor& kwe, const WString& program, const WString& file, const WString& list,
                const WString& target, const WString& screen) {
  if (!OpenDocument(kwe, program, file)) return 1;
  kwe.Command(kExportPages);
  HWND dialog = WaitForDialogWith(kwe, kExportDest);
  if (!Check(dialog != nullptr, "the Export Pages dialog opens")) return ReportDialog(kwe), 1;
  // The preview shows the current page beside the dialog.
  Check(
      WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(dialog, kExportPage)) != 0; }, kWindowMs),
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
  if (!OpenDocument(kwe, program, file)) return 1;
  kwe.Command(kImportPages);
  HWND dialog = WaitForDialogWith(kwe, kImportBrowse);
  if (!Check(dialog != nullptr, "the Import Pages dialog opens")) return ReportDialog(kwe), 1;
  PressButton(dialog, kImportBrowse);
  if (!Check(AnswerFileDialog(kwe, source, dialog), "the source is chosen"))
    return ReportDialog(kwe), 1;
  Check(WaitFor([&] { return !WindowText(::GetDlgItem(dialog, kImportTotal)).empty(); }, kWindowMs),
        "the dialog shows the source's page count");
  Check(
      WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(dialog, kImportPage)) != 0; }, kWindowMs),
      "the preview pane shows its page box");
  if (!screen.empty()) SaveScreen(screen);
  PressButton(dialog, kImportAfter);
  PressButton(dialog, kImportListed);
  WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, kImportList)) != 0; }, kWindowMs);
  SetItemText(dialog, kImportList, list);
  PressButton(dialog, IDOK);
  if (!Check(WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the import ends"))
    return ReportDialog(kwe), 1;
  Check(SaveAndWait(kwe, file, OnQuestion::kLeave), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Optimize, then Save.
int Optimize(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenDocument(kwe, program, file)) return 1;
  kwe.Command(kOptimize);
  if (!Check(AnswerMessage(kwe, nullptr, u"This document has been optimized."),
             "Optimize reports success"))
    return 1;
  Check(SaveAndWait(kwe, file, OnQuestion::kLeave), "Save writes the file");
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

constexpr UINT kBookmarkProperties = 19654;
constexpr int kStyleCombo = 19211;
constexpr int kColorButton = 19212;
constexpr int kBoldItalic = 3;

// Bookmark Properties on a bookmark: Bold & Italic and the palette's first
// cell, then Save.
int BookmarkProperties(Editor& kwe, const WString& program, const WString& file,
                       const WString& title) {
  if (!OpenDocument(kwe, program, file)) return 1;
  HWND tree = WaitForBookmarkTree(kwe);
  if (!Check(tree != nullptr, "the Bookmark tab shows a tree")) return 1;
  RemoteTree remote(tree);
  HTREEITEM target = nullptr;
  for (const auto& entry : remote.ExpandAll())
    if (entry.title == title && !target) target = entry.item;
  if (!Check(target && remote.Click(target), "the bookmark is selected")) return 1;
  // The editor's host offers no context menu: the command goes to the view.
  ::PostMessageW(::GetParent(tree), WM_COMMAND, kBookmarkProperties, 0);
  HWND sheet = WaitForDialogWith(kwe, kStyleCombo);
  if (!Check(sheet != nullptr, "Bookmark Properties opens")) return ReportDialog(kwe), 1;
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
  ChooseEntry(combo, kBoldItalic);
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
  Check(SaveAndWait(kwe, file, OnQuestion::kLeave), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

bool IsExpanded(HWND tree, HTREEITEM item) {
  return item && (::SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                 TVIS_EXPANDED) &
                  TVIS_EXPANDED) != 0;
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT how) {
  return reinterpret_cast<HTREEITEM>(
      ::SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// A top-level item by its title, read without opening any branch.
HTREEITEM TopItem(HWND tree, RemoteTree& remote, const WString& title) {
  for (HTREEITEM item = NextItem(tree, nullptr, TVGN_ROOT); item;
       item = NextItem(tree, item, TVGN_NEXT)) {
    if (remote.Text(item) == title) return item;
  }
  return nullptr;
}

// Bookmarks moved by drag and drop keep the tree as the user opened it:
// "A" (closed in the file) is opened, "C" dragged onto the title of "B";
// "C" goes under "B", "A" stays open, and the saved outline follows. The
// screen mid-drag shows the drop marker, for a person to look at.
int DropBookmark(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenDocument(kwe, program, file)) return 1;
  HWND tree = WaitForBookmarkTree(kwe);
  if (!Check(tree != nullptr, "the Bookmark tab shows a tree")) return 1;
  RemoteTree remote(tree);
  HTREEITEM a = TopItem(tree, remote, u"A");
  if (!Check(a != nullptr && !IsExpanded(tree, a), "\"A\" shows closed")) return 1;
  ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  Check(NextItem(tree, a, TVGN_CHILD) != nullptr, "opening \"A\" shows its children");
  RECT from{}, to{};
  if (!Check(remote.TitleRect(TopItem(tree, remote, u"C"), &from) &&
                 remote.TitleRect(TopItem(tree, remote, u"B"), &to),
             "\"B\" and \"C\" show"))
    return 1;
  const POINT start{(from.left + from.right) / 2, (from.top + from.bottom) / 2};
  const POINT end{(to.left + to.right) / 2, (to.top + to.bottom) / 2};
  // The pressed tree has the capture: a mouse move the system gives it of
  // its own (a window appearing or going) comes from the real pointer, which
  // waits where the drag ends so as not to take the target away.
  POINT pointer = end;
  ::ClientToScreen(tree, &pointer);
  ::SetCursorPos(pointer.x, pointer.y);
  TakeSystemMouseMove(kwe);
  Mouse(tree, WM_LBUTTONDOWN, MK_LBUTTON, start);
  for (int i = 1; i <= 8; ++i)
    Mouse(tree, WM_MOUSEMOVE, MK_LBUTTON,
          POINT{start.x + (end.x - start.x) * i / 8, start.y + (end.y - start.y) * i / 8});
  SaveScreen(file + u".drop.bmp");  // for a person to look at
  auto dropTarget = [&] {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
  };
  Check(dropTarget() == TopItem(tree, remote, u"B"), "the drag shows \"B\" as its target");
  Mouse(tree, WM_LBUTTONUP, 0, end);
  Check(WaitFor(
            [&] {
              HTREEITEM b = TopItem(tree, remote, u"B");
              HTREEITEM child = b ? NextItem(tree, b, TVGN_CHILD) : nullptr;
              return child && remote.Text(child) == u"C";
            },
            kWindowMs),
        "dropped on \"B\", \"C\" goes under it");
  Check(TopItem(tree, remote, u"C") == nullptr, "\"C\" left the top level");
  Check(IsExpanded(tree, TopItem(tree, remote, u"A")), "\"A\" stays open after the drop");
  Check(IsExpanded(tree, TopItem(tree, remote, u"B")), "\"B\" opens to show \"C\"");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The time from starting the program on the file to its bookmark tree
// holding every one of `count` bookmarks (to its document window when the
// count is 0), for the outline timing in bench/.
int BenchOutline(Editor& kwe, const WString& program, const WString& file, int count) {
  LARGE_INTEGER frequency, t0, t1;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&t0);
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the document opens")) return 1;
  if (count > 0) {
    HWND tree = WaitForBookmarkTree(kwe);
    if (!Check(tree != nullptr, "the Bookmark tab shows a tree")) return 1;
    if (!Check(WaitFor([&] { return ::SendMessageW(tree, TVM_GETCOUNT, 0, 0) >= count; },
                       kStartMs),
               "the tree holds every bookmark"))
      return 1;
  }
  ::QueryPerformanceCounter(&t1);
  std::printf("bench: outline %.1f ms\n", 1000.0 * double(t1.QuadPart - t0.QuadPart) /
                                              double(frequency.QuadPart));
  std::fflush(stdout);
  CloseProgram(kwe);
  return 0;
}

int RunServicesScenario(Editor& kwe, const WString& scenario, const WString& program,
                        const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  int code = -1;
  if (scenario == u"export-pages") code = ExportPages(kwe, program, arg(0), arg(1), arg(2), arg(3));
  if (scenario == u"import-pages") code = ImportPages(kwe, program, arg(0), arg(1), arg(2), arg(3));
  if (scenario == u"optimize") code = Optimize(kwe, program, arg(0));
  if (scenario == u"bookmark-properties") code = BookmarkProperties(kwe, program, arg(0), arg(1));
  if (scenario == u"bookmark-drop") code = DropBookmark(kwe, program, arg(0));
  if (scenario == u"bench-outline") code = BenchOutline(kwe, program, arg(0), int(Number(arg(1))));
  return code;
}

}  // namespace e2e

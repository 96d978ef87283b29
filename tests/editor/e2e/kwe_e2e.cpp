// The end-to-end scenarios: each starts the real editor on a copy of a
// fixture, works it from outside and reports what it saw. Saved files are
// checked afterwards by the native checker (check_saved.py).
//
//   kwe_e2e SCENARIO KWE_EXE WORK_FOLDER [arguments]
//
// Exit code 0 when the scenario held; a failure prints what was expected.
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kwe_driver.h"
#include "kwe_treedriver.h"

using e2e::Editor;
using e2e::WString;

namespace {

// Bounds of the waits: starting the program and opening a file, a window
// appearing after a command, the process ending after the last window.
constexpr DWORD kStartMs = 60000;
constexpr DWORD kWindowMs = 20000;
constexpr DWORD kExitMs = 30000;

// Command ids of the menus.
constexpr UINT kFileNew = 0xE100;
constexpr UINT kFileOpen = 0xE101;
constexpr UINT kFileClose = 0xE102;
constexpr UINT kFileSaveAs = 0xE104;
// Controls of the dialogs.
constexpr int kNewPageWidth = 1345;
constexpr int kNewPageHeight = 1122;
constexpr int kPasswordEdit = 1000;
constexpr int kFileNameCombo = 0x47c;  // the file dialog's name box
constexpr int kFileNameEdit = 0x480;   // its older single-edit form
constexpr int kPageList = 5023;        // the status bar's page box

int g_failures = 0;

bool Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  std::fflush(stdout);
  if (!ok) ++g_failures;
  return ok;
}

WString Quote(const WString& path) { return u"\"" + path + u"\""; }

WString FileName(const WString& path) {
  size_t slash = path.find_last_of(u"\\/");
  return slash == WString::npos ? path : path.substr(slash + 1);
}

bool FileExists(const WString& path) {
  return ::GetFileAttributesW(e2e::W(path)) != INVALID_FILE_ATTRIBUTES;
}

// Files of the folder whose name begins with "~$": working copies.
int WorkingCopiesIn(const WString& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(e2e::W(folder + u"\\~$*"), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    ++count;
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return count;
}

// Prints the texts of the dialog the program shows, for a failure's report.
void ReportDialog(Editor& kwe) {
  HWND box = kwe.AnyDialog();
  if (!box) return;
  std::printf("  dialog \"%s\": %s\n", e2e::Narrow(e2e::WindowText(box)).c_str(),
              e2e::Narrow(e2e::DialogTexts(box)).c_str());
  std::fflush(stdout);
}

bool WaitForMainWindow(Editor& kwe) {
  return e2e::WaitFor([&] { return kwe.MainWindow() != nullptr; }, kStartMs);
}

bool WaitForChildren(Editor& kwe, size_t count, DWORD timeoutMs) {
  return e2e::WaitFor([&] { return kwe.ChildFrames().size() == count; }, timeoutMs);
}

// Types a path into the open or save dialog and confirms it.
bool AnswerFileDialog(Editor& kwe, const WString& path) {
  HWND dialog = nullptr;
  if (!e2e::WaitFor([&] { return (dialog = kwe.AnyDialog()) != nullptr; }, kWindowMs)) return false;
  HWND name = ::GetDlgItem(dialog, kFileNameCombo);
  if (!name) name = ::GetDlgItem(dialog, kFileNameEdit);
  if (!name) {
    ReportDialog(kwe);
    return false;
  }
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e2e::W(path)));
  e2e::PressButton(dialog, IDOK);
  return e2e::WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs);
}

// Closes the main window, answering No to any save question, and waits for
// the process to end.
bool CloseProgram(Editor& kwe) {
  ::PostMessageW(kwe.MainWindow(), WM_CLOSE, 0, 0);
  DWORD start = ::GetTickCount();
  while (kwe.IsRunning() && ::GetTickCount() - start < kExitMs) {
    if (HWND box = kwe.AnyDialog()) e2e::PressButton(box, IDNO);
    ::Sleep(100);
  }
  return kwe.WaitForExit(0);
}

// 1. The program starts on a file: one maximised window titled with the
// file's name; File > Close closes it without a question.
int OpenAndClose(Editor& kwe, const WString& program, const WString& file) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "one document window opens")) return 1;
  HWND child = kwe.ChildFrames()[0];
  bool titled = e2e::WaitFor(
      [&] { return e2e::WindowText(child).find(FileName(file)) != WString::npos; }, kWindowMs);
  Check(titled, "the window is titled with the file's name");
  Check(::IsZoomed(child) != 0, "the first document window is maximised");
  kwe.Command(kFileClose);
  bool asked = false;
  bool closed = e2e::WaitFor(
      [&] {
        asked = asked || kwe.AnyDialog() != nullptr;
        return kwe.ChildFrames().empty();
      },
      kWindowMs);
  Check(closed && !asked, "File > Close closes it without a question");
  if (asked) ReportDialog(kwe);
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 2. A file with a user password: the dialog asks, a wrong password asks
// again, the right one opens the file.
int Password(Editor& kwe, const WString& program, const WString& file, const WString& password) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  HWND dialog = nullptr;
  auto passwordDialog = [&] {
    dialog = kwe.AnyDialog();
    return dialog && ::GetDlgItem(dialog, kPasswordEdit);
  };
  if (!Check(e2e::WaitFor(passwordDialog, kStartMs), "the password dialog appears")) {
    ReportDialog(kwe);
    return 1;
  }
  e2e::SetItemText(dialog, kPasswordEdit, u"wrong");
  HWND first = dialog;
  e2e::PressButton(dialog, IDOK);
  // A message about the wrong password may come between the two questions.
  bool again = e2e::WaitFor(
      [&] {
        HWND box = kwe.AnyDialog();
        if (box && box != first && !::GetDlgItem(box, kPasswordEdit)) e2e::PressButton(box, IDOK);
        return passwordDialog() && dialog != first;
      },
      kWindowMs);
  if (!Check(again, "a wrong password asks again")) return 1;
  e2e::SetItemText(dialog, kPasswordEdit, password);
  e2e::PressButton(dialog, IDOK);
  Check(WaitForChildren(kwe, 1, kStartMs), "the right password opens the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 3. Save As to a new name without edits.
int SaveAs(Editor& kwe, const WString& program, const WString& file, const WString& target) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the document window opens")) return 1;
  kwe.Command(kFileSaveAs);
  if (!Check(AnswerFileDialog(kwe, target), "the save dialog takes the new name")) return 1;
  Check(e2e::WaitFor([&] { return FileExists(target); }, kWindowMs), "the new file is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 4. File > New with a page size typed into the New Page dialog, then Save As.
int NewDocument(Editor& kwe, const WString& program, const WString& width, const WString& height,
                const WString& target) {
  if (!Check(kwe.Start(program, u""), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  kwe.Command(kFileNew);
  HWND dialog = nullptr;
  auto newPage = [&] {
    dialog = kwe.AnyDialog();
    return dialog && ::GetDlgItem(dialog, kNewPageWidth);
  };
  if (!Check(e2e::WaitFor(newPage, kWindowMs), "the New Page dialog appears")) return 1;
  e2e::SetItemText(dialog, kNewPageWidth, width);
  e2e::SetItemText(dialog, kNewPageHeight, height);
  e2e::PressButton(dialog, IDOK);
  if (!Check(WaitForChildren(kwe, 1, kWindowMs), "a new document window opens")) return 1;
  kwe.Command(kFileSaveAs);
  if (!Check(AnswerFileDialog(kwe, target), "the save dialog takes the name")) return 1;
  Check(e2e::WaitFor([&] { return FileExists(target); }, kWindowMs), "the new file is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 5. Closing the main window with two documents open closes both in order,
// removes the working copies and ends the process.
int CloseTwo(Editor& kwe, const WString& program, const WString& first, const WString& second) {
  if (!Check(kwe.Start(program, Quote(first)), "the program starts")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the first document opens")) return 1;
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, second), "the open dialog takes the second file")) return 1;
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens")) return 1;
  WString folder = first.substr(0, first.find_last_of(u"\\/"));
  Check(CloseProgram(kwe), "both windows close and the process ends");
  Check(WorkingCopiesIn(folder) == 0, "the working copies are gone");
  return 0;
}

// The start-up timing: from starting the program on the first file to its
// document window, and from File > Open of the second to its window.
int Bench(Editor& kwe, const WString& program, const WString& first, const WString& second) {
  LARGE_INTEGER frequency, t0, t1, t2;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&t0);
  if (!Check(kwe.Start(program, Quote(first)), "the program starts")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the first document opens")) return 1;
  ::QueryPerformanceCounter(&t1);
  kwe.Command(kFileOpen);
  HWND dialog = nullptr;
  if (!e2e::WaitFor([&] { return (dialog = kwe.AnyDialog()) != nullptr; }, kWindowMs)) return 1;
  HWND name = ::GetDlgItem(dialog, kFileNameCombo);
  if (!name) return 1;
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e2e::W(second)));
  LARGE_INTEGER t_open;
  ::QueryPerformanceCounter(&t_open);
  e2e::PressButton(dialog, IDOK);
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens")) return 1;
  ::QueryPerformanceCounter(&t2);
  auto ms = [&](LARGE_INTEGER a, LARGE_INTEGER b) {
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) /
           static_cast<double>(frequency.QuadPart);
  };
  std::printf("bench: start %.1f ms, second %.1f ms\n", ms(t0, t1), ms(t_open, t2));
  std::fflush(stdout);
  CloseProgram(kwe);
  return 0;
}

// Starts the program (on a file when given), waits until its windows are
// shown and idle, writes the screen as a BMP and closes the program.
// 8. A file with nested bookmarks: the Bookmark tab shows the outline's
// titles (printed for the native comparison with the file); clicking the
// bookmark with the given title shows the given page.
int Bookmarks(Editor& kwe, const WString& program, const WString& file, const WString& target,
              const WString& page) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "one document window opens")) return 1;
  HWND tree = nullptr;
  bool shown = e2e::WaitFor(
      [&] {
        tree = e2e::FindVisibleChild(kwe.MainWindow(), u"SysTreeView32");
        return tree && ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0) != 0;
      },
      kWindowMs);
  if (!Check(shown, "the Bookmark tab shows a tree")) return 1;
  e2e::RemoteTree remote(tree);
  std::vector<e2e::RemoteTree::Entry> entries = remote.ExpandAll();
  HTREEITEM targetItem = nullptr;
  for (const auto& entry : entries) {
    std::printf("title\t%d\t%s\n", entry.depth, e2e::Narrow(entry.title).c_str());
    if (entry.title == target && !targetItem) targetItem = entry.item;
  }
  std::fflush(stdout);
  if (!Check(targetItem != nullptr, "the tree holds the bookmark to click")) return 1;
  Check(remote.Click(targetItem), "the bookmark is clicked");
  HWND pages = e2e::FindDescendantById(kwe.MainWindow(), kPageList);
  int wanted = std::atoi(e2e::Narrow(page).c_str()) - 1;
  bool moved = pages && e2e::WaitFor(
      [&] { return ::SendMessageW(pages, CB_GETCURSEL, 0, 0) == wanted; }, kWindowMs);
  if (!Check(moved, "the page of the bookmark is shown"))
    std::printf("page box %p shows entry %d of %d\n", static_cast<void*>(pages),
                pages ? static_cast<int>(::SendMessageW(pages, CB_GETCURSEL, 0, 0)) : -1,
                pages ? static_cast<int>(::SendMessageW(pages, CB_GETCOUNT, 0, 0)) : -1);
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

int Screenshot(Editor& kwe, const WString& program, const WString& out, const WString& file) {
  if (!Check(kwe.Start(program, file.empty() ? u"" : Quote(file)), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  if (!file.empty()) WaitForChildren(kwe, 1, kStartMs);
  // Let the first paint of every window finish.
  HWND main = kwe.MainWindow();
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &result);
  ::Sleep(1500);
  ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &result);
  ::Sleep(500);
  Check(e2e::SaveScreen(out), "the screen is written");
  CloseProgram(kwe);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  WCHAR** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argc < 4) {
    std::printf("usage: kwe_e2e SCENARIO KWE_EXE ARG...\n");
    return 2;
  }
  WString scenario = e2e::FromW(argv[1]);
  WString program = e2e::FromW(argv[2]);
  auto arg = [&](int i) { return i < argc ? e2e::FromW(argv[i]) : WString(); };
  Editor kwe;
  int code = 2;
  if (scenario == u"open") code = OpenAndClose(kwe, program, arg(3));
  if (scenario == u"password") code = Password(kwe, program, arg(3), arg(4));
  if (scenario == u"saveas") code = SaveAs(kwe, program, arg(3), arg(4));
  if (scenario == u"new") code = NewDocument(kwe, program, arg(3), arg(4), arg(5));
  if (scenario == u"close-two") code = CloseTwo(kwe, program, arg(3), arg(4));
  if (scenario == u"bookmarks") code = Bookmarks(kwe, program, arg(3), arg(4), arg(5));
  if (scenario == u"screenshot") code = Screenshot(kwe, program, arg(3), arg(4));
  if (scenario == u"bench") code = Bench(kwe, program, arg(3), arg(4));
  if (kwe.IsRunning()) {
    Check(false, "the program was still running at the end and was stopped");
    kwe.Kill();
  }
  ::LocalFree(argv);
  return code != 0 || g_failures ? 1 : 0;
}

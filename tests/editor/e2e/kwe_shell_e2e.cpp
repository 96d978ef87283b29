// The end-to-end scenarios of the shell: opening, passwords, Save As, New,
// closing, bookmarks, the view of a page, zoom and pages, selection and
// rotation; the screenshot and the start-up timing for the tools.
#include <windows.h>

#include <commctrl.h>
// wincrypt.h needs the types of windows.h.
#include <wincrypt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"
#include "kwe_treedriver.h"

namespace e2e {
namespace {

// Controls of the dialogs.
constexpr int kNewPageWidth = 1345;
constexpr int kNewPageHeight = 1122;
constexpr int kNewPageLeft = 1117;
constexpr int kPasswordEdit = 1000;
// The zoom box's entries.
constexpr int kZoom100 = 4;
constexpr int kZoom200 = 7;
// The status bar's next-page button.
constexpr int kNextPageButton = 5020;

// Files of the folder whose name begins with "~$": working copies.
int WorkingCopiesIn(const WString& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(W(folder + u"\\~$*"), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    ++count;
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return count;
}

// The document area (the frame's client window) shows no scroll bars of
// its own and the maximised window covers all of it.
bool FillsTheDocumentArea(HWND child) {
  HWND area = ::GetParent(child);
  if (::GetWindowLongW(area, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) return false;
  RECT inside = {}, window = {};
  ::GetClientRect(area, &inside);
  ::MapWindowPoints(area, nullptr, reinterpret_cast<POINT*>(&inside), 2);
  ::GetWindowRect(child, &window);
  return window.left <= inside.left && window.top <= inside.top && window.right >= inside.right &&
         window.bottom >= inside.bottom;
}

// 1. The program starts on a file: one maximised window titled with the
// file's name, filling the document area; File > Close closes it without
// a question.
int OpenAndClose(Editor& kwe, const WString& program, const WString& file) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "one document window opens")) return 1;
  HWND child = kwe.ChildFrames()[0];
  bool titled =
      WaitFor([&] { return WindowText(child).find(FileName(file)) != WString::npos; }, kWindowMs);
  Check(titled, "the window is titled with the file's name");
  Check(::IsZoomed(child) != 0, "the first document window is maximised");
  Check(WaitFor([&] { return FillsTheDocumentArea(child); }, kWindowMs),
        "the maximised window fills the document area, with no scroll bars beside it");
  Check(ClosesWithoutQuestion(kwe), "File > Close closes it without a question");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// A visible document window of the program, or null. A file that is
// refused has a hidden one until its message is answered.
HWND VisibleChildFrame(Editor& kwe) {
  for (HWND child : kwe.ChildFrames())
    if (::IsWindowVisible(child)) return child;
  return nullptr;
}

// Answers a message or dialog the way that takes nothing further: Cancel,
// No or OK, whichever it has.
void Dismiss(HWND box) {
  for (int id : {IDCANCEL, IDNO, IDOK}) {
    if (::GetDlgItem(box, id)) {
      PressButton(box, id);
      return;
    }
  }
}

// A message's texts (its buttons' among them) on one line.
std::string OneLine(const WString& text) {
  std::string line, piece;
  for (char c : Narrow(text) + "\n") {
    if (c != '\n') {
      piece += c;
      continue;
    }
    if (!piece.empty()) line += (line.empty() ? "" : " / ") + piece;
    piece.clear();
  }
  return line;
}

// The program started on a damaged file either shows it in a document
// window or refuses it with messages (each answered, none empty), and ends
// when closed; it neither ends on its own nor leaves the user with neither.
// Prints what it did; the failure, if any, is the answer.
std::string ShowOrRefuse(Editor& kwe, const WString& program, const WString& file) {
  if (!kwe.Start(program, Quote(file))) return "the program does not start";
  constexpr size_t kMostMessages = 4;
  constexpr DWORD kAfterMessageMs = 3000;
  std::string said;
  size_t messages = 0;
  for (;;) {
    HWND box = nullptr, shown = nullptr;
    WaitFor(
        [&] {
          box = kwe.AnyDialog();
          shown = VisibleChildFrame(kwe);
          return box || shown || !kwe.IsRunning();
        },
        messages ? kAfterMessageMs : kStartMs);
    if (!kwe.IsRunning()) return "the program ends on its own";
    if (box) {
      const std::string text = OneLine(DialogTexts(box));
      if (text.empty()) return "a message says nothing";
      if (++messages > kMostMessages) return "the messages do not end: \"" + text + "\"";
      said += " \"" + text + "\"";
      Dismiss(box);
      if (!WaitFor([&] { return !::IsWindow(box); }, kWindowMs)) return "a message stays";
      continue;
    }
    if (shown) {
      // The window a refused file was being opened in may show before its
      // message does.
      Repaint(kwe);
      if (WaitFor([&] { return kwe.AnyDialog() != nullptr; }, kAfterMessageMs)) continue;
      if (!kwe.IsRunning()) return "the program ends on its own";
    } else if (!messages) {
      return "neither a window nor a message shows";
    }
    std::printf("  %s: %s%s\n", Narrow(FileName(file)).c_str(),
                shown ? "shown" : "refused with", said.c_str());
    return CloseProgram(kwe) ? "" : "the program does not end when closed";
  }
}

// 1b. Every input the fuzz targets keep, each opened by a program of its
// own, is shown or refused with a message.
int OpenKeptInputs(Editor& kwe, const WString& program, const std::vector<WString>& files) {
  if (!Check(!files.empty(), "there are kept inputs")) return 1;
  size_t held = 0;
  for (const WString& file : files) {
    const std::string failure = ShowOrRefuse(kwe, program, file);
    if (failure.empty()) {
      ++held;
    } else {
      Check(false, (Narrow(FileName(file)) + ": " + failure).c_str());
      ReportDialog(kwe);
    }
  }
  std::printf("ok: %zu of %zu kept inputs are shown or refused with a message\n", held,
              files.size());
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
  if (!Check(WaitFor(passwordDialog, kStartMs), "the password dialog appears")) {
    ReportDialog(kwe);
    return 1;
  }
  SetItemText(dialog, kPasswordEdit, u"wrong");
  HWND first = dialog;
  PressButton(dialog, IDOK);
  // A message about the wrong password may come between the two questions.
  bool again = WaitFor(
      [&] {
        HWND box = kwe.AnyDialog();
        if (box && box != first && !::GetDlgItem(box, kPasswordEdit)) PressButton(box, IDOK);
        return passwordDialog() && dialog != first;
      },
      kWindowMs);
  if (!Check(again, "a wrong password asks again")) return 1;
  SetItemText(dialog, kPasswordEdit, password);
  PressButton(dialog, IDOK);
  Check(WaitForChildren(kwe, 1, kStartMs), "the right password opens the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The identities of a PKCS#12 file, with exportable keys, added to the
// current user's personal store.
bool ImportIntoPersonalStore(const WString& pfxFile, const WString& password) {
  HANDLE file = ::CreateFileW(W(pfxFile), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<BYTE> data(::GetFileSize(file, nullptr));
  DWORD read = 0;
  bool ok = ::ReadFile(file, data.data(), DWORD(data.size()), &read, nullptr) &&
            read == data.size();
  ::CloseHandle(file);
  CRYPT_DATA_BLOB blob{DWORD(data.size()), data.data()};
  HCERTSTORE imported = ok ? ::PFXImportCertStore(&blob, W(password),
                                                  CRYPT_EXPORTABLE | CRYPT_USER_KEYSET)
                           : nullptr;
  HCERTSTORE personal = imported ? ::CertOpenSystemStoreW(0, L"MY") : nullptr;
  int added = 0;
  for (PCCERT_CONTEXT certificate = personal ? ::CertEnumCertificatesInStore(imported, nullptr)
                                             : nullptr;
       certificate; certificate = ::CertEnumCertificatesInStore(imported, certificate)) {
    if (::CertAddCertificateContextToStore(personal, certificate, CERT_STORE_ADD_REPLACE_EXISTING,
                                           nullptr))
      ++added;
  }
  if (personal) ::CertCloseStore(personal, 0);
  if (imported) ::CertCloseStore(imported, 0);
  return added > 0;
}

// 2b. Documents encrypted for certificate holders: with the user's
// certificate imported, the document opens and its page is shown (a red
// square in the middle of a white letter page); one encrypted for another
// certificate opens no window and says only that the file did not open.
int Certificate(Editor& kwe, const WString& program, const WString& pfx, const WString& mine,
                const WString& theirs) {
  if (!Check(ImportIntoPersonalStore(pfx, u"pagewright"),
             "the identity is imported into the personal store"))
    return 1;
  if (!OpenDocument(kwe, program, mine)) {
    ReportDialog(kwe);
    return 1;
  }
  PageGeometry g = Geometry(kwe, 612, 792);
  const POINT middle = g.ToClient(306, 396), margin = g.ToClient(60, 60);
  bool shown = RepaintUntil(kwe, [&] {
    return ScreenPixel(g.canvas, middle) == RGB(255, 0, 0) &&
           ScreenPixel(g.canvas, margin) == RGB(255, 255, 255);
  });
  if (!Check(shown, "the page shows its red square on white"))
    std::printf("  the middle is %06x\n", unsigned(ScreenPixel(g.canvas, middle)));
  if (!Check(ClosesWithoutQuestion(kwe), "File > Close closes it")) return 1;
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, theirs), "the open dialog takes the other document")) return 1;
  // The refusal is the one message of a file that does not open, and
  // after it neither a document window nor another message comes.
  HWND box = nullptr;
  WaitFor([&] { return (box = kwe.AnyDialog()) != nullptr; }, kWindowMs);
  WString text = box ? DialogTexts(box) : WString();
  if (!Check(text.find(u"Could not open the file.") != WString::npos,
             "the other document is refused with \"Could not open the file.\""))
    std::printf("  the message is \"%s\"\n", Narrow(text).c_str());
  // The window made for the document stays (hidden, yet the MDI client's
  // active child) until the refusal is answered: watched only once it is.
  if (box) PressButton(box, IDOK);
  Check(WaitFor([&] { return !::IsWindow(box); }, kWindowMs), "the refusal closes");
  bool more = WaitFor(
      [&] {
        HWND other = kwe.AnyDialog();
        return !kwe.ChildFrames().empty() || (other && other != box);
      },
      3000);
  if (!Check(!more, "nothing else follows: no window, no second message")) ReportDialog(kwe);
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 2c. Fonts without a program that the system lacks (a Futura-Bold and the
// ZapfDingbats of a one-page letter, 60 points, on baselines 600 and 400)
// are drawn with the built-in faces, also when the program starts in a
// folder of another drive than the one the built-in faces lie on.
int FallbackFonts(Editor& kwe, const WString& program, const WString& file) {
  WCHAR folder[MAX_PATH];
  const bool moved = ::GetWindowsDirectoryW(folder, MAX_PATH) && ::SetCurrentDirectoryW(folder);
  if (!Check(moved, "the program starts in the Windows folder")) return 1;
  if (!OpenDocument(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  auto line = [&](double baselineFromTop) {
    const POINT from = g.ToClient(50, baselineFromTop - 45), to = g.ToClient(300, baselineFromTop);
    return RECT{from.x, from.y, to.x, to.y};
  };
  const RECT futura = line(792 - 600), dingbats = line(792 - 400);
  Check(RepaintUntil(kwe, [&] { return AnyDarkPixel(g.canvas, futura); }),
        "the Futura-Bold line is drawn");
  Check(RepaintUntil(kwe, [&] { return AnyDarkPixel(g.canvas, dingbats); }),
        "the ZapfDingbats line is drawn");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 3. Save As to a new name without edits.
int SaveAs(Editor& kwe, const WString& program, const WString& file, const WString& target) {
  if (!OpenDocument(kwe, program, file)) return 1;
  kwe.Command(kFileSaveAs);
  if (!Check(AnswerFileDialog(kwe, target), "the save dialog takes the new name")) return 1;
  Check(WaitFor([&] { return FileExists(target); }, kWindowMs), "the new file is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 3a. Save As over a file that is open in two windows: the second file and
// its copy opened, the copy saved over it (opening a file shown already only
// brings its window up), then the first document saved over the second
// file, whose two windows show the saved document from then on; the second
// document goes once.
int SaveAsOverTwoWindows(Editor& kwe, const WString& program, const WString& file,
                         const WString& other, const WString& other_copy) {
  if (!OpenDocument(kwe, program, file)) return 1;
  const HWND saved = kwe.ChildFrames().front();
  for (const WString& opened : {other, other_copy}) {
    kwe.Command(kFileOpen);
    if (!Check(AnswerFileDialog(kwe, opened), "the open dialog takes the second file or its copy"))
      return 1;
  }
  if (!Check(WaitForChildren(kwe, 3, kStartMs), "three windows are open")) return 1;
  if (!Check(SaveAsReplacing(kwe, other), "the copy is saved over the second file")) return 1;
  ::SendMessageW(kwe.MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(saved), 0);
  Check(SaveAsReplacing(kwe, other), "Save As writes the first document over the second file");
  Repaint(kwe);
  Check(kwe.ChildFrames().size() == 3, "the three windows stay");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 4. File > New with a page size typed into the New Page dialog, then Save As.
int NewDocument(Editor& kwe, const WString& program, const WString& width, const WString& height,
                const WString& target) {
  if (!Check(kwe.Start(program, u""), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  kwe.Command(kFileNew);
  HWND dialog = WaitForDialogWith(kwe, kNewPageWidth);
  if (!Check(dialog != nullptr, "the New Page dialog appears")) return 1;
  TypeInto(::GetDlgItem(dialog, kNewPageWidth), Narrow(width).c_str());
  TypeInto(::GetDlgItem(dialog, kNewPageHeight), Narrow(height).c_str());
  SaveScreen(target + u".newpage.bmp");  // for a person to look at
  PressButton(dialog, IDOK);
  if (!Check(WaitForChildren(kwe, 1, kWindowMs), "a new document window opens")) return 1;
  kwe.Command(kFileSaveAs);
  if (!Check(AnswerFileDialog(kwe, target), "the save dialog takes the name")) return 1;
  Check(WaitFor([&] { return FileExists(target); }, kWindowMs), "the new file is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The first line of a numeric edit: its number.
std::string FirstLine(HWND edit) {
  const std::string text = Narrow(ControlText(edit));
  return text.substr(0, text.find('\r'));
}

// Digits typed with the keyboard, one key each.
void RealDigits(const char* digits) {
  for (const char* c = digits; *c; ++c) RealKey(UINT(*c));
}

// 4a. The New Page dialog's fields with real keys: typing at the end of a
// field takes a number as long as its range allows, and Ctrl+A selects the
// field's number so that typing replaces it.
// A real click on the field, repeated once when the focus has not come to
// it (a click that reaches the window before the system has made the dialog
// the input window is lost); keys typed before the focus is there go
// elsewhere.
bool RealClickUntilFocused(HWND field, POINT at) {
  auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(field, nullptr), &info) &&
           info.hwndFocus == field;
  };
  for (int attempt = 0; attempt < 2; ++attempt) {
    RealClick(field, at);
    if (WaitFor(focused, kWindowMs)) return true;
  }
  return false;
}

int NewPageKeys(Editor& kwe, const WString& program, const WString& screen) {
  if (!Check(kwe.Start(program, u""), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  kwe.Command(kFileNew);
  HWND dialog = WaitForDialogWith(kwe, kNewPageLeft);
  if (!Check(dialog != nullptr, "the New Page dialog appears")) return 1;
  Check(TakeForeground(dialog), "the dialog has the foreground");
  HWND left = ::GetDlgItem(dialog, kNewPageLeft), width = ::GetDlgItem(dialog, kNewPageWidth);
  RECT box{};
  ::GetClientRect(left, &box);
  // A click right of the "0" puts the caret after it.
  Check(RealClickUntilFocused(left, POINT{box.right - 4, box.bottom / 2}),
        "a click gives the left margin the keyboard focus");
  RealDigits("14399");
  const bool long_number = WaitFor([&] { return FirstLine(left) == "14399"; }, kWindowMs);
  if (!Check(long_number, "five digits typed after the left margin's 0 are all taken"))
    std::printf("  the field shows \"%s\"\n", FirstLine(left).c_str());
  Check(RealClickUntilFocused(width, POINT{4, box.bottom / 2}),
        "a click gives the width the keyboard focus");
  RealKey('A', {VK_CONTROL});
  RealDigits("14400");
  const bool replaced = WaitFor([&] { return FirstLine(width) == "14400"; }, kWindowMs);
  if (!Check(replaced, "Ctrl+A and typing replace the width"))
    std::printf("  the field shows \"%s\"\n", FirstLine(width).c_str());
  SaveScreen(screen);  // for a person to look at
  PressButton(dialog, IDCANCEL);
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The program started on the first file, the second opened with File > Open.
bool OpenTwo(Editor& kwe, const WString& program, const WString& first, const WString& second) {
  if (!Check(kwe.Start(program, Quote(first)), "the program starts")) return false;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the first document opens")) return false;
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, second), "the open dialog takes the second file")) return false;
  return Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens");
}

// 5. Closing the main window with two documents open closes both in order,
// removes the working copies and ends the process.
int CloseTwo(Editor& kwe, const WString& program, const WString& first, const WString& second) {
  if (!OpenTwo(kwe, program, first, second)) return 1;
  // It joins the first, maximised window maximised, as the system's windows do.
  auto active_maximized = [&] {
    DWORD_PTR active = 0;
    ::SendMessageTimeoutW(kwe.MdiClient(), WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, kWindowMs, &active);
    return active && ::IsWindowVisible(HWND(active)) && ::IsZoomed(HWND(active));
  };
  Check(WaitFor(active_maximized, kWindowMs),
        "the second document window opens maximised like the first");
  WString folder = first.substr(0, first.find_last_of(u"\\/"));
  Check(CloseProgram(kwe), "both windows close and the process ends");
  Check(WorkingCopiesIn(folder) == 0, "the working copies are gone");
  return 0;
}

// The window that has the keyboard focus in the program, for a failure's
// report.
void PrintFocus(Editor& kwe) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(kwe.MainWindow(), nullptr), &info);
  char name[64] = {};
  if (info.hwndFocus) ::GetClassNameA(info.hwndFocus, name, 64);
  std::printf("  the focus is on a window of class %s, id %d; menu mode flags %x\n", name,
              info.hwndFocus ? ::GetDlgCtrlID(info.hwndFocus) : 0, unsigned(info.flags));
}

// A file opened at start-up: its page has the keyboard focus, so the first
// PageDown scrolls the page (not the rows of the property window).
int StartFocus(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  HWND canvas = FindCanvas(kwe.ChildFrames()[0]);
  if (!Check(canvas != nullptr, "the document window has a canvas")) return 1;
  if (!Check(FocusedWindow(kwe) == canvas, "the page has the keyboard focus after start-up"))
    PrintFocus(kwe);
  Check(TakeForeground(kwe), "the program has the foreground");
  // The page is taller than the canvas; the scroll bar is the canvas's own,
  // which another process cannot read: the canvas's pixels tell.
  const CanvasPixels before = GrabCanvas(canvas);
  RealKey(VK_NEXT);
  Check(WaitFor([&] { return GrabCanvas(canvas).bgra != before.bgra; }, kWindowMs),
        "PageDown scrolls the page");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The main window's title names the document: "NAME - Pagewright".
bool TitleNames(Editor& kwe, const WString& file) {
  const WString name = FileName(file);
  return WaitFor([&] { return WindowText(kwe.MainWindow()).rfind(name + u" -", 0) == 0; },
                 kWindowMs);
}

// 5a. The main window's title follows the active document: two windows
// cascaded, a click of the real mouse on the one behind and Ctrl+F6 on the
// real keyboard each name the document then active.
int TitleFollows(Editor& kwe, const WString& program, const WString& first, const WString& second) {
  if (!OpenTwo(kwe, program, first, second)) return 1;
  ::SendMessageW(kwe.MdiClient(), WM_MDICASCADE, 0, 0);
  Check(TitleNames(kwe, second), "cascaded, the title names the second document");
  // The first window lies behind, its title bar in view above the second.
  HWND behind = nullptr;
  for (HWND child : kwe.ChildFrames())
    if (WindowText(child).find(FileName(first)) != WString::npos) behind = child;
  if (!Check(behind != nullptr, "the first document's window is found")) return 1;
  RECT frame{};
  ::GetWindowRect(behind, &frame);
  POINT title{frame.left + 60, frame.top + ::GetSystemMetrics(SM_CYFRAME) + 4};
  ::ScreenToClient(behind, &title);
  Check(TakeForeground(kwe), "the program has the foreground");
  RealClick(behind, title);
  Check(TitleNames(kwe, first), "a click on the window behind names the first document");
  // A press on a title bar runs the system's move loop until the button
  // comes up, and a key pressed before the loop ends is the loop's.
  auto loop_ended = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(kwe.MainWindow(), nullptr), &info) &&
           !(info.flags & GUI_INMOVESIZE) && !info.hwndCapture;
  };
  Check(WaitFor(loop_ended, kWindowMs), "the click's move loop ends");
  // The first Ctrl+F6 after the click is now and then not taken (the
  // program's focus stays on the page, the window unchanged; cause not
  // found): a second press is allowed, and said.
  RealKey(VK_F6, {VK_CONTROL});
  bool named = TitleNames(kwe, second);
  if (!named) {
    std::printf("  the first Ctrl+F6 was not taken; pressed again\n");
    RealKey(VK_F6, {VK_CONTROL});
    named = TitleNames(kwe, second);
  }
  if (!Check(named, "Ctrl+F6 names the second document again")) PrintFocus(kwe);
  SaveScreen(first + u".title.bmp");  // for a person to look at
  // Closing the windows one by one leaves the program's name alone.
  for (int open = 2; open > 0; --open) {
    kwe.Command(kFileClose);
    WaitFor([&] { return kwe.ChildFrames().size() < size_t(open); }, kWindowMs);
  }
  const bool untitled = WaitFor([&] { return WindowText(kwe.MainWindow()) == u"Pagewright"; },
                                kWindowMs);
  if (!Check(untitled, "with both windows closed, the title names no document"))
    std::printf("  the title reads \"%s\"\n", Narrow(WindowText(kwe.MainWindow())).c_str());
  Check(CloseProgram(kwe), "the process ends");
  return 0;
}

// 5b. A document window restored from maximised lies within the main
// window's work area; closing it with a change asks with the document still
// on screen (its page list, toolbars and Properties pane), Cancel keeps it
// as it was, and No closes it.
int RestoreAndAskToClose(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  HWND child = kwe.ChildFrames().front();
  HWND client = kwe.MdiClient();
  ::SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
  RECT area{}, window{};
  ::GetClientRect(client, &area);
  ::GetWindowRect(child, &window);
  ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&window), 2);
  Check(!::IsZoomed(child), "the window is restored");
  RECT within{};
  Check(::IntersectRect(&within, &window, &area) && ::EqualRect(&within, &window),
        "the restored window lies within the work area");
  std::printf("restored: %ld %ld %ld %ld in %ld %ld\n", long(window.left), long(window.top),
              long(window.right), long(window.bottom), long(area.right), long(area.bottom));
  ::SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Drag(g.canvas, g.ToClient(20, 20), g.ToClient(590, 770), 2);  // a rubber band over the page
  Key(g.canvas, VK_RIGHT);                                        // a change to ask about
  auto documentShown = [&] {
    HWND pages = VisibleControl(kwe, kPageList);
    return pages && ::IsWindowEnabled(pages) && !ControlText(pages).empty() &&
           FindVisibleChild(kwe.MainWindow(), u"SysTabControl32") != nullptr;
  };
  Check(documentShown(), "the document's page list and Properties pane show");
  ::PostMessageW(child, WM_CLOSE, 0, 0);
  HWND question = nullptr;
  if (!Check(WaitFor([&] { return (question = kwe.AnyDialog()) != nullptr; }, kWindowMs),
             "closing the changed document asks"))
    return 1;
  Check(documentShown(), "the document stays on screen while the question is up");
  PressButton(question, IDCANCEL);
  Check(WaitFor([&] { return !kwe.AnyDialog(); }, kWindowMs), "Cancel ends the question");
  Check(kwe.ChildFrames().size() == 1 && documentShown(), "Cancel keeps the document open");
  ::PostMessageW(child, WM_CLOSE, 0, 0);
  Check(NoUntilAllClosed(kwe), "No closes the window");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The start-up timing: from starting the program on the first file to its
// document window, and from File > Open of the second to its window.
// The editor's clock of openings and paints, in the file that the
// environment variable PAGEWRIGHT_OPEN_CLOCK names for the program (a path
// of the host's, which the programs' C library opens; the variable must be
// set before the session starts this driver). Emptied before the program
// starts.
const char* OpenClockFile() {
  const char* path = std::getenv("PAGEWRIGHT_OPEN_CLOCK");
  return path ? path : "";
}

void StartOpenClock() { std::remove(OpenClockFile()); }

// The clock's lines beginning with the kind ("open:" or "paint:") once
// there are count of them (fewer when they do not come in time).
std::vector<std::string> ClockLines(const char* kind, size_t count) {
  std::vector<std::string> lines;
  WaitFor(
      [&] {
        lines.clear();
        FILE* file = std::fopen(OpenClockFile(), "r");
        if (!file) return false;
        char line[1024];
        while (std::fgets(line, sizeof line, file))
          if (std::strncmp(line, kind, std::strlen(kind)) == 0) lines.emplace_back(line);
        std::fclose(file);
        return lines.size() >= count;
      },
      kWindowMs);
  return lines;
}

void PrintOpenClock(size_t count) {
  for (const std::string& line : ClockLines("open:", count)) std::printf("bench: %s", line.c_str());
}

double SteadyMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The time from the action to the end of the last canvas paint it caused:
// the paints that end until none has come for a while.
double UntilPainted(const std::function<void()>& action) {
  const size_t before = ClockLines("paint:", 0).size();
  const double start = SteadyMs();
  action();
  std::vector<std::string> paints = ClockLines("paint:", before + 1);
  for (size_t seen = paints.size(); paints.size() > before;) {
    ::Sleep(300);  // a paint still to come would have come by then
    paints = ClockLines("paint:", 0);
    if (paints.size() == seen) break;
    seen = paints.size();
  }
  double end = 0;
  if (paints.size() <= before || std::sscanf(paints.back().c_str(), "paint: end %lf", &end) != 1)
    return -1;
  return end - start;
}

int Bench(Editor& kwe, const WString& program, const WString& first, const WString& second) {
  StartOpenClock();
  LARGE_INTEGER frequency, t0, t1, t2;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&t0);
  if (!Check(kwe.Start(program, Quote(first)), "the program starts")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the first document opens")) return 1;
  ::QueryPerformanceCounter(&t1);
  ClockLines("open:", 1);  // the first window painted before the second opens
  kwe.Command(kFileOpen);
  HWND dialog = nullptr;
  if (!WaitFor([&] { return (dialog = kwe.AnyDialog()) != nullptr; }, kWindowMs)) return 1;
  HWND name = FileNameBox(dialog);
  if (!name) return 1;
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(second)));
  LARGE_INTEGER t_open;
  ::QueryPerformanceCounter(&t_open);
  PressButton(dialog, IDOK);
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens")) return 1;
  ::QueryPerformanceCounter(&t2);
  auto ms = [&](LARGE_INTEGER a, LARGE_INTEGER b) {
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) /
           static_cast<double>(frequency.QuadPart);
  };
  std::printf("bench: start %.1f ms, second %.1f ms\n", ms(t0, t1), ms(t_open, t2));
  PrintOpenClock(2);
  std::fflush(stdout);
  CloseProgram(kwe);
  return 0;
}

// What the user waits for: File > Open of the file in the running editor
// (started on the first file, its window maximised or restored) until its
// page is painted, the zoom from 100 % to 200 % until the page is repainted,
// and the next-page button until the second page is painted. Prints
// "waits: open A ms, zoom B ms, next C ms".
int Waits(Editor& kwe, const WString& program, const WString& first, const WString& file,
          bool restored) {
  StartOpenClock();
  if (!Check(kwe.Start(program, Quote(first)), "the program starts")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the first document opens")) return 1;
  ClockLines("open:", 1);
  if (restored) {
    HWND child = kwe.ChildFrames()[0];
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(kwe.MdiClient(), WM_MDIRESTORE, WPARAM(child), 0, SMTO_NORMAL,
                          kWindowMs, &result);
    if (!Check(!::IsZoomed(child), "the first window is restored")) return 1;
  }
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, file), "the file is chosen")) return 1;
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the file opens")) return 1;
  std::vector<std::string> opens = ClockLines("open:", 2);
  double open = -1;
  if (opens.size() < 2 || std::sscanf(opens[1].c_str(), "open: total %lf", &open) != 1)
    return Check(false, "the opening is timed"), 1;
  Repaint(kwe);
  HWND zoom = FindDescendant(kwe.MainWindow(), kZoomList);
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  if (!Check(zoom && pages, "the status bar's boxes are there")) return 1;
  ChooseEntry(zoom, kZoom100);
  Repaint(kwe);
  const double zoomed = UntilPainted([&] { ChooseEntry(zoom, kZoom200); });
  ChooseEntry(zoom, kZoom100);
  Repaint(kwe);
  const double next = UntilPainted([&] {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(::GetParent(pages), WM_COMMAND, MAKEWPARAM(kNextPageButton, BN_CLICKED),
                          0, SMTO_NORMAL, kWindowMs, &result);
  });
  Check(ControlText(pages).rfind(u"2 of", 0) == 0, "the second page is shown");
  Check(zoomed >= 0 && next >= 0, "the repaints are timed");
  std::printf("waits: open %.1f ms, zoom %.1f ms, next %.1f ms\n", open, zoomed, next);
  std::fflush(stdout);
  CloseProgram(kwe);
  return 0;
}

// Starts the program (on a file when given), waits until its windows are
// shown and idle, writes the screen as a BMP and closes the program.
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
  Check(SaveScreen(out), "the screen is written");
  CloseProgram(kwe);
  return 0;
}

// Object editing. The canvas is the child window without children of the
// document window's view, the largest one; page points map to its client

// Where a page image starts on the screen and where the canvas ends.
void PrintPageArea(HWND canvas, POINT origin, double dpi, const WString& name) {
  RECT client{};
  ::GetClientRect(canvas, &client);
  POINT corner{client.right, client.bottom};
  ::ClientToScreen(canvas, &origin);
  ::ClientToScreen(canvas, &corner);
  std::printf("%s-area: %ld %ld %ld %ld %g\n", Narrow(name).c_str(), long(origin.x), long(origin.y),
              long(corner.x), long(corner.y), dpi);
  std::fflush(stdout);
}

// 6. The canvas shows page 1: the screen and where the page lies on it are
// written for the native comparison with a rendering of the page.
int ViewPage(Editor& kwe, const WString& program, const WString& file, const WString& screen,
             double pageWidth, double pageHeight) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, pageWidth, pageHeight);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  RECT client{};
  ::GetClientRect(g.canvas, &client);
  Check(RepaintUntil(kwe, [&] { return AnyDarkPixel(g.canvas, client); }), "the canvas shows ink");
  Check(SaveScreen(screen), "the screen is written");
  PrintPageArea(g.canvas, POINT{LONG(g.originX), LONG(g.originY)}, g.dpi, u"page");
  // Arrow keys with nothing selected change nothing: the window closes
  // without asking to save.
  for (UINT key : {VK_RIGHT, VK_UP, VK_LEFT}) Key(g.canvas, key);
  Check(ClosesWithoutQuestion(kwe), "arrow keys without a selection leave the document unmodified");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Waits until the program is idle without repainting anything itself, so
// that the screen shows what the program's own paints left on it.
void Settle(Editor& kwe) {
  for (int i = 0; i < 3; ++i) {  // a paint may post the next message
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(kwe.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &result);
    ::Sleep(250);
  }
}

// A point on the edge by which the docked pane of the window is resized
// (the hit test answers a sizing code there); false when there is none.
bool PaneEdge(HWND pane, POINT* at) {
  RECT r{};
  ::GetWindowRect(pane, &r);
  const LONG y = (r.top + r.bottom) / 2;
  const LONG screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  if (r.left < 0 || r.right > screenWidth) return false;  // a hidden bar is placed off the screen
  for (LONG x = std::max<LONG>(r.left - 4, 1); x <= std::min<LONG>(r.right + 4, screenWidth - 2);
       ++x) {
    DWORD_PTR code = 0;
    ::SendMessageTimeoutW(pane, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, kWindowMs, &code);
    if (code == HTLEFT || code == HTRIGHT) {
      *at = POINT{x, y};
      return true;
    }
  }
  return false;
}

// The white points along the top row of the caption of a document's frame,
// where it lies inside the frame's client: a caption painted whole has none.
int WhiteCaptionPoints(HWND frame, HWND mdiClient) {
  RECT r{}, visible{};
  ::GetWindowRect(frame, &r);
  ::GetWindowRect(mdiClient, &visible);
  ::IntersectRect(&visible, &visible, &r);
  const LONG y = r.top + ::GetSystemMetrics(SM_CYSIZEFRAME) + 1;
  HDC screen = ::GetDC(nullptr);
  int white = 0;
  // The caption's buttons sit at its right end.
  for (LONG x = visible.left + 8; x < visible.right - 80; x += 4) {
    const COLORREF c = ::GetPixel(screen, x, y);
    if (GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240) ++white;
  }
  ::ReleaseDC(nullptr, screen);
  return white;
}

// 6b. Every change of the canvas's size or place repaints it: a pane
// hidden, another one's splitter dragged with the real mouse, the pane
// back, the in-place text editor opened and left, a second copy of the
// document maximised and the first one shown again; the first one restored
// and its text opened again, so that the hidden panes move its frame, whose
// caption is then painted whole. After each step the screen and where the
// page lies on it are written, without a repaint of the driver's own, for
// the runner's comparison with a rendering.
int Repaints(Editor& kwe, const WString& program, const WString& file, const WString& second,
             const WString& folder) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  auto show = [&](const char* step, double width, double height) {
    Settle(kwe);
    const PageGeometry g = Geometry(kwe, width, height);
    const WString name = Widen(step);
    Check(SaveScreen(folder + u"\\" + name + u".bmp"), (std::string("the screen is written: ") + step).c_str());
    PrintPageArea(g.canvas, POINT{LONG(g.originX), LONG(g.originY)}, g.dpi, name);
    return g;
  };
  constexpr UINT kToggleBookmarks = 10001;
  show("opened", 612, 792);
  kwe.Command(kToggleBookmarks);
  WaitForBookmarkTree(kwe);
  show("pane-toggled", 612, 792);
  // The docked bars are children of the frame's dock bars, which are the
  // frame's own children.
  POINT edge{};
  bool found = false;
  for (HWND bar = ::GetWindow(kwe.MainWindow(), GW_CHILD); bar && !found;
       bar = ::GetWindow(bar, GW_HWNDNEXT)) {
    for (HWND w = ::GetWindow(bar, GW_CHILD); w && !found; w = ::GetWindow(w, GW_HWNDNEXT))
      found = ::IsWindowVisible(w) && PaneEdge(w, &edge);
  }
  if (Check(found, "a docked pane has an edge to drag")) {
    RealDrag(edge, POINT{edge.x + (edge.x < 640 ? 80 : -80), edge.y});
    show("splitter", 612, 792);
  }
  kwe.Command(kToggleBookmarks);
  show("pane-back", 612, 792);
  // "Document" in the first line, away from its frame's centre mark.
  PageGeometry g = Geometry(kwe, 612, 792);
  const POINT word = g.ToClient(130, 156);
  Click(g.canvas, word);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, word);
  Mouse(g.canvas, WM_LBUTTONUP, 0, word);
  Settle(kwe);
  g = Geometry(kwe, 612, 792);
  Key(g.canvas, VK_ESCAPE);
  Settle(kwe);
  Click(g.canvas, g.ToClient(300, 600));  // a blank spot: the selection goes
  show("text-editor-left", 612, 792);
  // The first window restored, the second document opened and maximised.
  HWND first = kwe.ChildFrames()[0];
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(kwe.MdiClient(), WM_MDIRESTORE, WPARAM(first), 0, SMTO_NORMAL, kWindowMs, &result);
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, second), "the open dialog takes the second file")) return 1;
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens")) return 1;
  Settle(kwe);
  ::SendMessageTimeoutW(kwe.MdiClient(), WM_MDIMAXIMIZE, WPARAM(kwe.ChildFrames()[0]), 0,
                        SMTO_NORMAL, kWindowMs, &result);
  show("second-maximised", 612, 792);
  const WString title = WindowText(kwe.MainWindow());
  const size_t named = title.find(u"second.pdf");
  if (!Check(named != WString::npos && title.find(u"second.pdf", named + 1) == WString::npos,
             "the frame's title names the maximised document once"))
    std::printf("  the title reads \"%s\"\n", Narrow(title).c_str());
  ::SendMessageTimeoutW(kwe.MdiClient(), WM_MDIACTIVATE, WPARAM(first), 0, SMTO_NORMAL, kWindowMs, &result);
  show("first-again", 612, 792);
  // The first window restored beside the panes; the text editor hides them,
  // so the documents' client and the frame in it move.
  ::SendMessageTimeoutW(kwe.MdiClient(), WM_MDIRESTORE, WPARAM(first), 0, SMTO_NORMAL, kWindowMs, &result);
  Settle(kwe);
  g = Geometry(kwe, 612, 792);
  const POINT again = g.ToClient(130, 156);
  Click(g.canvas, again);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, again);
  Mouse(g.canvas, WM_LBUTTONUP, 0, again);
  Settle(kwe);
  const int white = WhiteCaptionPoints(first, kwe.MdiClient());
  if (!Check(white == 0, "the moved document frame's caption is painted whole"))
    std::printf("  %d white points along the caption\n", white);
  Key(Geometry(kwe, 612, 792).canvas, VK_ESCAPE);
  Settle(kwe);
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 7. A click selects the text object under it and its frame surrounds the
// object's box; a drag moves it 72 points right; Save writes the file.
int SelectAndDrag(Editor& kwe, const WString& program, const WString& file, double pageWidth,
                  double pageHeight, double left, double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, pageWidth, pageHeight);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  POINT centre = g.ToClient((left + right) / 2, (top + bottom) / 2);
  POINT topLeft = g.ToClient(left, top), bottomRight = g.ToClient(right, bottom);
  // The middle handles above and below the box, where the page is blank.
  const RECT topHandle{centre.x - 3, topLeft.y - 14, centre.x + 4, topLeft.y - 2};
  const RECT bottomHandle{centre.x - 3, bottomRight.y + 2, centre.x + 4, bottomRight.y + 14};
  Check(!AnyDarkPixel(g.canvas, topHandle), "no frame around the object before the click");
  Click(g.canvas, centre);
  bool framed = RepaintUntil(kwe, [&] {
    return AnyDarkPixel(g.canvas, topHandle) && AnyDarkPixel(g.canvas, bottomHandle);
  });
  Check(framed, "the selection frame surrounds the object's box");
  SaveScreen(file + u".selected.bmp");  // for a person to look at
  const LONG distance = LONG(72 * g.dpi / 72 + 0.5);
  Drag(g.canvas, centre, POINT{centre.x + distance, centre.y}, distance / 8);  // 8 pixels a step
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Whether the screen pixel at a client point of the canvas is mostly blue.
bool IsBlue(HWND canvas, POINT p) {
  const COLORREF c = ScreenPixel(canvas, p);
  return c != CLR_INVALID && GetBValue(c) > 160 && GetRValue(c) < 100;
}

// 8. A rubber band takes two paths and arrow keys move both; a band around
// the second and a drag of its frame's rotation handle turn it a quarter;
// Undo and Redo show it turned back and again; Save writes it turned once.
// The paths are 75 x 30 points at (100, 402) and (300, 402).
int RotateUndo(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Drag(g.canvas, g.ToClient(80, 340), g.ToClient(400, 410), 2);  // a rubber band
  for (int i = 0; i < 9; ++i) Key(g.canvas, VK_RIGHT);           // 9 points right, both paths
  Drag(g.canvas, g.ToClient(295, 340), g.ToClient(400, 410), 2);
  const POINT centre = g.ToClient(346.5, 375);
  Click(g.canvas, centre);  // the centre: rotate mode
  // A quarter turn clockwise on the screen, from the top-right arrow.
  const double pi = 3.14159265358979;
  const double start = std::atan2(-25.0, 55.0), radius = std::sqrt(55.0 * 55 + 25 * 25);
  auto onArc = [&](double a) {
    return POINT{LONG(centre.x + std::lround(radius * std::cos(a))),
                 LONG(centre.y + std::lround(radius * std::sin(a)))};
  };
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, POINT{centre.x + 55, centre.y - 25});
  for (int step = 0; step <= 6; ++step)
    Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, onArc(start + step * pi / 12));
  Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, POINT{centre.x + 25, centre.y + 55});
  Mouse(g.canvas, WM_LBUTTONUP, 0, POINT{centre.x + 25, centre.y + 55});
  const POINT wideEnd{centre.x - 45, centre.y};  // inside the path only while it lies flat
  Repaint(kwe);
  Check(!IsBlue(g.canvas, wideEnd), "the path stands upright after the drag");
  SaveScreen(file + u".rotated.bmp");  // for a person to look at
  kwe.Command(kEditUndo);
  Check(RepaintUntil(kwe, [&] { return IsBlue(g.canvas, wideEnd); }), "Undo lays it flat again");
  kwe.Command(kEditRedo);
  Check(RepaintUntil(kwe, [&] { return !IsBlue(g.canvas, wideEnd); }), "Redo turns it again");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// 8b. Undo and Redo keys reach the page while their menu items are enabled
// for it: the blue path (75 x 30 points at (100, 402)) is deleted, a click
// into the (empty) bookmark tree takes the focus from the page, Alt+N and
// Alt+P show page 2 and page 1 again, then Ctrl+Z brings the path back and
// Ctrl+Y deletes it again, all with the real mouse and keyboard.
int PageKeysUndo(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  if (!Check(g.canvas && pages, "the document window has a canvas and a page box")) return 1;
  const POINT path = g.ToClient(110, 380);  // off the selection's centre mark
  Click(g.canvas, path);
  Key(g.canvas, VK_DELETE);
  Check(RepaintUntil(kwe, [&] { return !IsBlue(g.canvas, path); }), "Delete takes the path away");
  HWND tree = FindVisibleChild(kwe.MainWindow(), u"SysTreeView32");
  if (!Check(tree != nullptr, "the bookmark tree is shown")) return 1;
  RECT inside{};
  ::GetClientRect(tree, &inside);
  Check(TakeForeground(kwe), "the program has the foreground");
  RealClick(tree, POINT{inside.right / 2, inside.bottom / 2});
  RealKey('N', {VK_MENU});
  Check(WaitFor([&] { return ControlText(pages) == u"2 of 2"; }, kWindowMs), "Alt+N shows page 2");
  RealKey('P', {VK_MENU});
  Check(WaitFor([&] { return ControlText(pages) == u"1 of 2"; }, kWindowMs), "Alt+P shows page 1");
  RealKey('Z', {VK_CONTROL});
  if (!Check(RepaintUntil(kwe, [&] { return IsBlue(g.canvas, path); }),
             "Ctrl+Z after the page keys brings the path back"))
    PrintFocus(kwe);
  RealKey('Y', {VK_CONTROL});
  Check(RepaintUntil(kwe, [&] { return !IsBlue(g.canvas, path); }), "Ctrl+Y deletes it again");
  ::PostMessageW(kwe.ChildFrames()[0], WM_CLOSE, 0, 0);
  Check(NoUntilAllClosed(kwe), "the window closes without saving");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// A file with nested bookmarks: the Bookmark tab shows the outline's
// titles (printed for the native comparison with the file); clicking the
// bookmark with the given title shows the given page.
// The opening's clock, when it is kept, ends at the page's first paint:
// the bookmark tree, made after it, has no time in it.
void CheckTreeMadeAfterFirstPaint() {
  if (!*OpenClockFile()) return;
  std::vector<std::string> opens = ClockLines("open:", 1);
  Check(opens.size() == 1 && opens[0].find("bookmark tree") == std::string::npos,
        "the page is painted before the bookmark tree is made");
  if (!opens.empty()) std::printf("%s", opens[0].c_str());
}

int Bookmarks(Editor& kwe, const WString& program, const WString& file, const WString& target,
              const WString& page) {
  // The program exports the panel module's entry points by name.
  HMODULE image = ::LoadLibraryExW(W(program), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  Check(image && ::GetProcAddress(image, "QZ_InitBookmarkPanel") &&
            ::GetProcAddress(image, "QZ_ReleaseBookmarkPanel"),
        "the program exports QZ_InitBookmarkPanel and QZ_ReleaseBookmarkPanel");
  if (image) ::FreeLibrary(image);
  StartOpenClock();
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return 1;
  if (!Check(WaitForMainWindow(kwe), "the main window appears")) return 1;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "one document window opens")) return 1;
  HWND tree = WaitForBookmarkTree(kwe);
  if (!Check(tree != nullptr, "the Bookmark tab shows a tree")) return 1;
  CheckTreeMadeAfterFirstPaint();
  RemoteTree remote(tree);
  std::vector<RemoteTree::Entry> entries = remote.ExpandAll();
  HTREEITEM targetItem = nullptr;
  for (const auto& entry : entries) {
    std::printf("title\t%d\t%s\n", entry.depth, Narrow(entry.title).c_str());
    if (entry.title == target && !targetItem) targetItem = entry.item;
  }
  std::fflush(stdout);
  if (!Check(targetItem != nullptr, "the tree holds the bookmark to click")) return 1;
  Check(remote.Click(targetItem), "the bookmark is clicked");
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  int wanted = std::atoi(Narrow(page).c_str()) - 1;
  bool moved = pages && WaitFor([&] { return ::SendMessageW(pages, CB_GETCURSEL, 0, 0) == wanted; },
                                kWindowMs);
  if (!Check(moved, "the page of the bookmark is shown"))
    std::printf("page box %p shows entry %d of %d\n", static_cast<void*>(pages),
                pages ? static_cast<int>(::SendMessageW(pages, CB_GETCURSEL, 0, 0)) : -1,
                pages ? static_cast<int>(::SendMessageW(pages, CB_GETCOUNT, 0, 0)) : -1);
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The tree's parent item of the first item of the title; null at the top.
HTREEITEM ParentOf(HWND tree, RemoteTree& remote, const WString& title) {
  HTREEITEM item = remote.Find(title);
  return item ? reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT,
                                                           reinterpret_cast<LPARAM>(item)))
              : nullptr;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The tree, every item opened, printed for the runner ("title", depth,
// text); then the document is saved and the program closed.
int PrintTreeSaveAndClose(Editor& kwe, RemoteTree& remote, const WString& file) {
  for (const auto& entry : remote.ExpandAll())
    std::printf("title\t%d\t%s\n", entry.depth, Narrow(entry.title).c_str());
  std::fflush(stdout);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Bookmarks edited in the panel: one added to the shown part of the page,
// scrolled down a step, and named as it is added, dragged under "Chapter 1",
// "INDEX" deleted, saved. The tree
// is printed for the runner, which reads the saved outline back.
int EditBookmarks(Editor& kwe, const WString& program, const WString& file) {
  constexpr int kAddButton = 19662;
  if (!OpenDocument(kwe, program, file)) return 1;
  HWND tree = WaitForBookmarkTree(kwe);
  if (!Check(tree != nullptr, "the Bookmark tab shows a tree")) return 1;
  RemoteTree remote(tree);
  if (!Check(remote.Click(remote.Find(u"INDEX")), "the first bookmark is clicked")) return 1;
  // The page is scrolled down a step (the canvas has handled it when the
  // sent message returns): the new bookmark goes to what is shown.
  ::SendMessageW(FindCanvas(kwe.ChildFrames()[0]), WM_VSCROLL, SB_PAGEDOWN, 0);
  HWND add = FindDescendant(kwe.MainWindow(), kAddButton);
  if (!Check(add && WaitFor([&] { return ::IsWindowEnabled(add) != 0; }, kWindowMs),
             "the tool strip's add button is on"))
    return 1;
  RECT button{};
  ::GetClientRect(add, &button);
  Click(add, Centre(button));
  HWND edit = nullptr;
  WaitFor([&] {
    edit = reinterpret_cast<HWND>(::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
    return edit != nullptr;
  }, kWindowMs);
  if (!Check(edit != nullptr, "the new bookmark's title opens for typing")) return 1;
  TypeInto(edit, "Added");
  Key(edit, VK_RETURN);
  Check(WaitFor([&] { return remote.Find(u"Added") != nullptr; }, kWindowMs),
        "the new bookmark takes the typed title");
  RECT from{}, to{};
  if (!Check(remote.TitleRect(remote.Find(u"Added"), &from) &&
                 remote.TitleRect(remote.Find(u"Chapter 1"), &to),
             "the new bookmark and \"Chapter 1\" show"))
    return 1;
  Drag(tree, Centre(from), Centre(to), 8);
  Check(WaitFor([&] {
    HTREEITEM chapter = remote.Find(u"Chapter 1");
    return chapter && ParentOf(tree, remote, u"Added") == chapter;
  }, kWindowMs), "dropped on \"Chapter 1\", the new bookmark goes under it");
  remote.Click(remote.Find(u"INDEX"));
  Key(tree, VK_DELETE);
  Check(WaitFor([&] { return remote.Find(u"INDEX") == nullptr; }, kWindowMs),
        "Delete takes \"INDEX\" away");
  return PrintTreeSaveAndClose(kwe, remote, file);
}

// The bookmarks of the titles deleted in turn, each clicked and then the
// Delete key pressed; the tree is printed for the runner, which reads the
// saved outline back.
int DeleteBookmarks(Editor& kwe, const WString& program, const WString& file,
                    const std::vector<WString>& titles) {
  if (!OpenDocument(kwe, program, file)) return 1;
  HWND tree = WaitForBookmarkTree(kwe);
  if (!Check(tree != nullptr, "the Bookmark tab shows a tree")) return 1;
  RemoteTree remote(tree);
  remote.ExpandAll();
  for (const WString& title : titles) {
    if (!Check(remote.Click(remote.Find(title)), "the bookmark to delete is clicked")) {
      std::printf("  no bookmark \"%s\"\n", Narrow(title).c_str());
      return 1;
    }
    Key(tree, VK_DELETE);
    Check(WaitFor([&] { return remote.Find(title) == nullptr; }, kWindowMs),
          "Delete takes the bookmark away");
  }
  return PrintTreeSaveAndClose(kwe, remote, file);
}

// The bookmark tree's keys and mouse on "A" (closed, its children "A1" and
// "A2" not loaded) and "T1" to "T120", more than the panel shows at once,
// none of them on the page shown, so that no bookmark is current.
int BookmarkTreeInput(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenDocument(kwe, program, file)) return 1;
  HWND tree = WaitForBookmarkTree(kwe);
  if (!Check(tree != nullptr, "the Bookmark tab shows a tree")) return 1;
  RemoteTree remote(tree);
  auto next = [&](HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  };
  auto select = [&](HTREEITEM item) {
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  };
  auto centre = [&](HTREEITEM item) {
    RECT rect{};
    remote.TitleRect(item, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  };
  constexpr int kCurrentImage = 3;
  HTREEITEM t1 = remote.FindShown(u"T1");
  if (!Check(t1 != nullptr, "the tree shows \"T1\"")) return 1;
  // A key makes the selected bookmark current first; Page Down and Page Up
  // go to the last and the first item.
  select(t1);
  Key(tree, VK_NEXT);
  Check(remote.Image(t1) == kCurrentImage, "a key makes the selected bookmark current first");
  Check(next(nullptr, TVGN_CARET) == next(nullptr, TVGN_LASTVISIBLE),
        "Page Down selects the last item");
  Key(tree, VK_PRIOR);
  Check(next(nullptr, TVGN_CARET) == next(nullptr, TVGN_ROOT), "Page Up selects the first item");

  // A press on the selected bookmark that moves a pixel is no click that
  // starts title editing.
  HTREEITEM t2 = remote.FindShown(u"T2");
  select(t2);
  const POINT pressed = centre(t2);
  remote.MouseAt(WM_LBUTTONDOWN, MK_LBUTTON, pressed);
  remote.MouseAt(WM_MOUSEMOVE, MK_LBUTTON, POINT{pressed.x + 1, pressed.y});
  remote.MouseAt(WM_LBUTTONUP, 0, POINT{pressed.x + 1, pressed.y});
  ::Sleep(400);  // past the click window, when an edit would have opened
  const bool editing = ::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0) != 0;
  Check(!editing, "a press that moves opens no title for editing");
  if (editing) Key(reinterpret_cast<HWND>(::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0)), VK_ESCAPE);

  // The context menu acts on the selected bookmark, not on the one clicked.
  select(remote.FindShown(u"T5"));
  const POINT onT6 = centre(remote.FindShown(u"T6"));
  POINT screen = onT6;
  ::ClientToScreen(tree, &screen);
  ::SetCursorPos(screen.x, screen.y);
  ::PostMessageW(tree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(onT6.x, onT6.y));
  HWND menu = nullptr;
  if (Check(WaitFor([&] { return (menu = VisibleMenu(kwe)) != nullptr; }, kWindowMs),
            "a right click opens the context menu")) {
    ::PostMessageW(menu, WM_CHAR, 'd', 0);
    Check(WaitFor([&] { return VisibleMenu(kwe) == nullptr; }, kWindowMs),
          "Delete closes the menu");
  }
  Check(WaitFor([&] { return remote.FindShown(u"T5") == nullptr; }, kWindowMs),
        "the menu's Delete deletes the selected bookmark");
  Check(remote.FindShown(u"T6") != nullptr, "the bookmark clicked stays");

  // A drag held over the closed "A" opens it, loading its children, and
  // drops the dragged bookmark as its first child.
  HTREEITEM a = remote.FindShown(u"A"), t7 = remote.FindShown(u"T7");
  if (!Check(a && t7 && !next(a, TVGN_CHILD), "\"A\" shows closed, its children not loaded"))
    return 1;
  const POINT from = centre(t7), to = centre(a);
  remote.MouseAt(WM_LBUTTONDOWN, MK_LBUTTON, from);
  for (int i = 1; i <= 8; ++i)
    remote.MouseAt(WM_MOUSEMOVE, MK_LBUTTON,
                   POINT{from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
  Check(WaitFor([&] { return (TreeView_GetItemState(tree, a, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; },
                kWindowMs),
        "held over \"A\", the drag opens it");
  remote.MouseAt(WM_LBUTTONUP, 0, to);
  Check(WaitFor([&] {
          HTREEITEM first = next(remote.FindShown(u"A"), TVGN_CHILD);
          return first && remote.Text(first) == u"T7";
        }, kWindowMs),
        "dropped on \"A\", the bookmark becomes its first child");

  // With the real mouse and keys: "T10" is gone to, a bookmark added after
  // it with the tool strip's button and deleted with the Delete key, "T13"
  // gone to. Only "T13" carries the current mark.
  auto shownCount = [&] {
    size_t count = 0;
    for (HTREEITEM item = next(nullptr, TVGN_ROOT); item; item = next(item, TVGN_NEXTVISIBLE))
      ++count;
    return count;
  };
  auto currentTitles = [&] {
    WString titles;
    for (HTREEITEM item = next(nullptr, TVGN_ROOT); item; item = next(item, TVGN_NEXTVISIBLE))
      if (remote.Image(item) == kCurrentImage) titles += remote.Text(item) + u" ";
    return titles;
  };
  auto realClick = [&](const WString& title) {
    RealClick(tree, centre(remote.FindShown(title)));
    return WaitFor([&] { return remote.Image(remote.FindShown(title)) == kCurrentImage; },
                   kWindowMs);
  };
  constexpr int kAddButton = 19662;
  HWND add = FindDescendant(kwe.MainWindow(), kAddButton);
  Check(TakeForeground(kwe), "the program has the foreground");
  Check(realClick(u"T10"), "a click makes \"T10\" current");
  const size_t shown = shownCount();
  RECT button{};
  if (add) ::GetClientRect(add, &button);
  if (!Check(add && ::IsWindowEnabled(add), "the tool strip's add button is on")) return 1;
  RealClick(add, Centre(button));
  HWND edit = nullptr;
  Check(WaitFor([&] {
          edit = reinterpret_cast<HWND>(::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0));
          return edit != nullptr;
        }, kWindowMs),
        "the added bookmark's title opens for typing");
  RealKey(VK_RETURN);
  Check(WaitFor([&] { return ::SendMessageW(tree, TVM_GETEDITCONTROL, 0, 0) == 0; }, kWindowMs),
        "Enter ends the typing");
  RealKey(VK_DELETE);
  Check(WaitFor([&] { return shownCount() == shown; }, kWindowMs),
        "Delete takes the added bookmark away");
  Check(realClick(u"T13"), "a click makes \"T13\" current");
  const WString current = currentTitles();
  if (!Check(current == u"T13 ", "one bookmark carries the current mark"))
    std::printf("  current: %s\n", Narrow(current).c_str());
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 9. Zooming through the zoom steps and going to page 3: the status bar and
// the canvas follow. The screen with page 3 at 100 % is written for the
// native comparison.
int ZoomAndPages(Editor& kwe, const WString& program, const WString& file, const WString& screen) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  HWND zoom = FindDescendant(kwe.MainWindow(), kZoomList);
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  if (!Check(g.canvas && zoom && pages, "the canvas and the status bar's boxes are there"))
    return 1;
  // At 200 % the page is wider than the canvas: it starts at the canvas's
  // corner. The screen is written for the comparison at twice the dpi.
  ChooseEntry(zoom, kZoom200);
  if (!Check(WaitFor([&] { return ControlText(zoom) == u"200%"; }, kWindowMs),
             "the zoom box shows 200%"))
    std::printf("  the zoom box shows \"%s\"\n", Narrow(ControlText(zoom)).c_str());
  Repaint(kwe);
  PrintPageArea(g.canvas, POINT{0, 0}, g.dpi * 2, u"zoomed");
  Check(SaveScreen(screen + u".200.bmp"), "the zoomed screen is written");
  ChooseEntry(zoom, kZoom100);
  Check(WaitFor([&] { return ControlText(zoom) == u"100%"; }, kWindowMs),
        "the zoom box shows 100% again");
  ChooseEntry(pages, 2);
  if (!Check(WaitFor([&] { return ControlText(pages) == u"3 of 3"; }, kWindowMs),
             "the page box shows page 3 of 3"))
    std::printf("  the page box shows \"%s\"\n", Narrow(ControlText(pages)).c_str());
  Repaint(kwe);
  PrintPageArea(g.canvas, POINT{LONG(g.originX), LONG(g.originY)}, g.dpi, u"page");
  Check(SaveScreen(screen), "the screen is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The status bar's page buttons (first, previous, next, last) and the
// commands of the View menu and the layout tool used below.
constexpr int kPageButtons[4] = {5018, 5019, 5020, 5021};
constexpr UINT kViewRulers = 32930, kLayout = 8130, kExitLayout = 8110;
// The main frame's question whether it takes a drop.
constexpr UINT kCanAcceptDrop = 3001;
// View > Search toolbar.
constexpr UINT kViewSearchBar = 5256;
// The picture column of the program's menus.
constexpr COLORREF kMenuColumn = RGB(236, 233, 216);

// The enabled state of the four page buttons, one digit each ("0011").
std::string PageButtonStates(Editor& kwe) {
  std::string states;
  for (int id : kPageButtons) {
    HWND button = FindDescendant(kwe.MainWindow(), id);
    states += !button ? '-' : ::IsWindowEnabled(button) ? '1' : '0';
  }
  return states;
}

bool ShowsWithin(HWND window, bool shown) {
  return WaitFor([&] { return (::IsWindowVisible(window) != 0) == shown; }, kWindowMs);
}

// The page buttons follow the page shown; the search bar lies wholly in
// the window; the rulers take double clicks; View > Rulers shows them,
// and the layout tool puts them aside while it is current and shows its
// context menu drawn as the menus are; the main frame's drop question
// answers the program only.
BOOL CALLBACK FindMainToolBar(HWND window, LPARAM param) {
  WCHAR name[32] = {};
  ::GetClassNameW(window, name, 31);
  if (FromW(name) != u"ToolbarWindow32") return TRUE;
  if (::SendMessageW(window, TB_COMMANDTOINDEX, kFileNew, 0) < 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

// The search bar (shown by View > Search toolbar when hidden) lies wholly
// on the screen, its buttons too.
bool SearchBarOnScreen(Editor& kwe) {
  HWND main = nullptr;
  ::EnumChildWindows(kwe.MainWindow(), &FindMainToolBar, reinterpret_cast<LPARAM>(&main));
  HWND search = FindTitled(kwe.MainWindow(), u"Search");
  if (!main || !search) {
    std::printf("  the main toolbar %s, the search bar %s\n", main ? "found" : "missing",
                search ? "found" : "missing");
    return false;
  }
  const bool hidden = !::IsWindowVisible(search);
  if (hidden) RunCommand(kwe, kViewSearchBar);
  if (!ShowsWithin(search, true)) return false;
  RECT bar{}, beside{};
  ::GetWindowRect(main, &bar);
  ::GetWindowRect(search, &beside);
  if (hidden) RunCommand(kwe, kViewSearchBar);
  RECT frame{};
  ::GetClientRect(kwe.MainWindow(), &frame);
  POINT corner{frame.right, frame.bottom};
  ::ClientToScreen(kwe.MainWindow(), &corner);
  std::printf("  main toolbar %ld %ld %ld, search bar %ld %ld %ld, frame right %ld\n",
              long(bar.left), long(bar.top), long(bar.right), long(beside.left), long(beside.top),
              long(beside.right), long(corner.x));
  return beside.left >= bar.left && beside.right <= corner.x;
}

// The layout tool's context menu at the canvas's centre, written to the
// screen file for a person to look at: drawn by the program, it shows the
// menus' picture column.
bool ShowsLayoutMenu(Editor& kwe, const WString& screen) {
  HWND canvas = FindCanvas(kwe.ChildFrames()[0]);
  RECT client{};
  if (!canvas || !::GetClientRect(canvas, &client)) return false;
  POINT centre{client.right / 2, client.bottom / 2};
  ::ClientToScreen(canvas, &centre);
  ::PostMessageW(canvas, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(canvas),
                 MAKELPARAM(centre.x, centre.y));
  HWND menu = nullptr;
  if (!WaitFor([&] { return (menu = VisibleMenu(kwe)) != nullptr; }, kWindowMs)) return false;
  const RECT column{0, 0, 24, 60};
  const bool drawn = WaitFor([&] { return AnyPixelOf(menu, kMenuColumn, column); }, kWindowMs);
  SaveScreen(screen);
  ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  return WaitFor([&] { return VisibleMenu(kwe) == nullptr; }, kWindowMs) && drawn;
}

int ViewControls(Editor& kwe, const WString& program, const WString& file,
                 const WString& menuShot) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  HWND ruler = FindTitled(kwe.ChildFrames()[0], u"HRulerView");
  if (!Check(pages && ruler, "the page box and the ruler are there")) return 1;
  // The buttons follow the command-UI update at idle time.
  auto buttonsShow = [&](const char* states) {
    const bool shown = WaitFor([&] { return PageButtonStates(kwe) == states; }, kWindowMs);
    if (!shown) std::printf("  the page buttons are %s\n", PageButtonStates(kwe).c_str());
    return shown;
  };
  Check(buttonsShow("0011"), "on page 1 of 3 only Next and Last are enabled");
  ChooseEntry(pages, 2);
  Check(buttonsShow("1100"), "on page 3 of 3 only First and Previous are enabled");
  Check((::GetClassLongW(ruler, GCL_STYLE) & CS_DBLCLKS) != 0,
        "the ruler's window class takes double clicks");
  Check(SearchBarOnScreen(kwe), "the search bar lies wholly within the main window");
  Check(!::IsWindowVisible(ruler), "the rulers start hidden");
  RunCommand(kwe, kViewRulers);
  if (!Check(ShowsWithin(ruler, true), "View > Rulers shows the rulers")) return 1;
  kwe.Command(kLayout);
  Check(ShowsWithin(ruler, false), "the layout tool hides the rulers");
  Check(ShowsLayoutMenu(kwe, menuShot), "the layout tool's context menu is drawn as the menus are");
  kwe.Command(kExitLayout);
  Check(ShowsWithin(ruler, true), "leaving the layout tool shows them again");
  RunCommand(kwe, kViewRulers);
  Check(ShowsWithin(ruler, false), "View > Rulers again hides them");
  // Another program asks the main frame whether it takes a drop, with a
  // WPARAM that is no data object of the editor's.
  DWORD_PTR answer = 1;
  const bool answered = ::SendMessageTimeoutW(kwe.MainWindow(), kCanAcceptDrop, 0x12345678, 0,
                                              SMTO_NORMAL, kWindowMs, &answer) != 0;
  Check(answered && answer == 0 && kwe.IsRunning(), "a forged drop question is refused");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunShellScenario(Editor& kwe, const WString& scenario, const WString& program,
                     const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario == u"open") return OpenAndClose(kwe, program, arg(0));
  if (scenario == u"start-focus") return StartFocus(kwe, program, arg(0));
  if (scenario == u"kept-inputs") return OpenKeptInputs(kwe, program, a);
  if (scenario == u"password") return Password(kwe, program, arg(0), arg(1));
  if (scenario == u"certificate") return Certificate(kwe, program, arg(0), arg(1), arg(2));
  if (scenario == u"fallback-fonts") return FallbackFonts(kwe, program, arg(0));
  if (scenario == u"saveas") return SaveAs(kwe, program, arg(0), arg(1));
  if (scenario == u"saveas-two-windows")
    return SaveAsOverTwoWindows(kwe, program, arg(0), arg(1), arg(2));
  if (scenario == u"new") return NewDocument(kwe, program, arg(0), arg(1), arg(2));
  if (scenario == u"new-page-keys") return NewPageKeys(kwe, program, arg(0));
  if (scenario == u"close-two") return CloseTwo(kwe, program, arg(0), arg(1));
  if (scenario == u"title-follows") return TitleFollows(kwe, program, arg(0), arg(1));
  if (scenario == u"restore-close") return RestoreAndAskToClose(kwe, program, arg(0));
  if (scenario == u"bookmarks") return Bookmarks(kwe, program, arg(0), arg(1), arg(2));
  if (scenario == u"bookmark-edit") return EditBookmarks(kwe, program, arg(0));
  if (scenario == u"bookmark-input") return BookmarkTreeInput(kwe, program, arg(0));
  if (scenario == u"bookmark-delete" && !a.empty())
    return DeleteBookmarks(kwe, program, a[0], std::vector<WString>(a.begin() + 1, a.end()));
  if (scenario == u"screenshot") return Screenshot(kwe, program, arg(0), arg(1));
  if (scenario == u"bench") return Bench(kwe, program, arg(0), arg(1));
  if (scenario == u"waits") return Waits(kwe, program, arg(0), arg(1), false);
  if (scenario == u"waits-restored") return Waits(kwe, program, arg(0), arg(1), true);
  if (scenario == u"view")
    return ViewPage(kwe, program, arg(0), arg(1), Number(arg(2)), Number(arg(3)));
  if (scenario == u"repaint") return Repaints(kwe, program, arg(0), arg(1), arg(2));
  if (scenario == u"zoom-pages") return ZoomAndPages(kwe, program, arg(0), arg(1));
  if (scenario == u"view-controls") return ViewControls(kwe, program, arg(0), arg(1));
  if (scenario == u"rotate-undo") return RotateUndo(kwe, program, arg(0));
  if (scenario == u"page-keys-undo") return PageKeysUndo(kwe, program, arg(0));
  if (scenario == u"select-drag")
    return SelectAndDrag(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                         Number(arg(4)), Number(arg(5)), Number(arg(6)));
  return -1;
}

}  // namespace e2e

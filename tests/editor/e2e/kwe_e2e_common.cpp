/*
 * Drives an editor running in another process and watches it from outside through window messages,
 * synthetic input, screen pixels and file stamps. Helpers that wait for an effect act first and
 * then poll with WaitFor, so their false or null result means the effect was not seen within the
 * time limit. Input takes two routes: messages handed to one window in its client coordinates,
 * which leave the real cursor and key state alone, and the Real functions, which go through the
 * system's input and so need the program in front. Pixels are read from the screen itself, so the
 * canvas must be uncovered when a test looks at it. The state shared by the helpers is the failure
 * count that Check raises.
 */
#include "kwe_e2e_common.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

#include "kwe_treedriver.h"

namespace e2e {
namespace {

constexpr int kFileNameCombo = 0x47c;  // the file dialog's name box
constexpr int kFileNameEdit = 0x480;   // its older single-edit form

int g_failures = 0;

// Either a new write time or a new size counts as a change, so a rewrite that keeps the length is
// still seen.
struct FileStamp {
  FILETIME written{};
  DWORD size = 0;
  bool operator!=(const FileStamp& other) const {
    return ::CompareFileTime(&written, &other.written) != 0 || size != other.size;
  }
};

// A file that is not there yet leaves the data zeroed, so its stamp differs from the one taken
// after it is written.
FileStamp StampOf(const WString& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ::GetFileAttributesExW(W(file), GetFileExInfoStandard, &data);
  return FileStamp{data.ftLastWriteTime, data.nFileSizeLow};
}

// The pair carries the owner in and the popup out; returning FALSE ends the enumeration at the
// first match.
BOOL CALLBACK FindOwnedPopup(HWND window, LPARAM search) {
  auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(search);
  if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == found->first)
    found->second = window;
  return found->second ? FALSE : TRUE;
}

// A shown window the owner owns (its question), or null.
HWND OwnedPopup(HWND owner) {
  std::pair<HWND, HWND> search{owner, nullptr};
  ::EnumWindows(FindOwnedPopup, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

// A null found means the search goes on; once set, it ends both the recursion and the enumeration
// of top-level windows.
struct ChildSearch {
  int childId;
  HWND found;
};

// The first visible window at or under the parent with a child of the id.
void SearchVisibleParent(HWND parent, ChildSearch* search) {
  // The walk begins with the parent's children and does not test the parent itself, which is why
  // VisibleControl looks at the top-level windows first.
  for (HWND w = ::GetWindow(parent, GW_CHILD); w && !search->found;
       w = ::GetWindow(w, GW_HWNDNEXT)) {
    // GetDlgItem sees direct children only, so the match is the control's immediate parent. The
    // parent's visibility is tested here, not the control's.
    if (::IsWindowVisible(w) && ::GetDlgItem(w, search->childId)) {
      search->found = w;
      return;
    }
    SearchVisibleParent(w, search);
  }
}

BOOL CALLBACK SearchTopLevel(HWND top, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  SearchVisibleParent(top, search);
  return search->found ? FALSE : TRUE;
}

}  // namespace

// The result is handed back so that a caller can stop at a failed step. Each line is flushed at
// once and is not lost if the test process ends abruptly later.
bool Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  std::fflush(stdout);
  if (!ok) ++g_failures;
  return ok;
}

int FailureCount() { return g_failures; }

// The quotes keep a path with spaces one argument on the command line. A Windows file name cannot
// hold a quote, so nothing is escaped.
WString Quote(const WString& path) { return u"\"" + path + u"\""; }

// Both kinds of slash separate: "C:\a/b.pdf" gives "b.pdf", a path without a slash comes back
// whole, and one that ends in a slash gives an empty name.
WString FileName(const WString& path) {
  size_t slash = path.find_last_of(u"\\/");
  return slash == WString::npos ? path : path.substr(slash + 1);
}

// A folder counts as existing too, since only the presence of attributes is tested.
bool FileExists(const WString& path) {
  return ::GetFileAttributesW(W(path)) != INVALID_FILE_ATTRIBUTES;
}

// strtod stops at the first character that is not part of a number: "125%" gives 125, and text
// that starts with no number gives 0.
double Number(const WString& text) { return std::strtod(Narrow(text).c_str(), nullptr); }

void ReportDialog(Editor& kwe) {
  HWND box = kwe.AnyDialog();
  if (!box) return;
  std::printf("  dialog \"%s\": %s\n", Narrow(WindowText(box)).c_str(),
              Narrow(DialogTexts(box)).c_str());
  std::fflush(stdout);
}

bool WaitForMainWindow(Editor& kwe) {
  return WaitFor([&] { return kwe.MainWindow() != nullptr; }, kStartMs);
}

// The count must match exactly; more windows than asked for keep it waiting just as fewer do.
bool WaitForChildren(Editor& kwe, size_t count, DWORD timeoutMs) {
  return WaitFor([&] { return kwe.ChildFrames().size() == count; }, timeoutMs);
}

HWND WaitForDialogWith(Editor& kwe, int control) {
  HWND dialog = nullptr;
  WaitFor(
      [&] {
        dialog = kwe.AnyDialog();
        return dialog && FindDescendant(dialog, control);
      },
      kWindowMs);
  // After a timeout the last poll may have left a dialog without the control here, so both
  // conditions are tested again.
  return dialog && FindDescendant(dialog, control) ? dialog : nullptr;
}

HWND FileNameBox(HWND dialog) {
  HWND name = ::GetDlgItem(dialog, kFileNameCombo);
  return name ? name : ::GetDlgItem(dialog, kFileNameEdit);
}

namespace {

// Types the path into the open or save dialog shown over the owner (any
// dialog when the owner is null) and confirms it; the dialog, or null.
HWND EnterFileName(Editor& kwe, const WString& path, HWND owner) {
  HWND dialog = nullptr;
  // When the file dialog opens from another dialog, AnyDialog may still return that owner, so the
  // wait goes on until a different one is up.
  bool shown = WaitFor(
      [&] {
        dialog = kwe.AnyDialog();
        return dialog && dialog != owner;
      },
      kWindowMs);
  if (!shown) return nullptr;
  HWND name = FileNameBox(dialog);
  // A dialog without a name box is something else, such as an error message; its text is printed
  // to explain the failure.
  if (!name) {
    ReportDialog(kwe);
    return nullptr;
  }
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(path)));
  PressButton(dialog, IDOK);
  // Confirming may already have destroyed the window, so callers use the handle only after asking
  // IsWindow.
  return dialog;
}

}  // namespace

// Success is the dialog's window going away. One that stays open, for instance behind a question
// of its own, gives false after kWindowMs.
bool AnswerFileDialog(Editor& kwe, const WString& path, HWND owner) {
  HWND dialog = EnterFileName(kwe, path, owner);
  return dialog && WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs);
}

bool OpenDocument(Editor& kwe, const WString& program, const WString& file) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return false;
  return Check(WaitForChildren(kwe, 1, kStartMs), "the document window opens");
}

bool OpenForEditing(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenDocument(kwe, program, file)) return false;
  // Points are taken once the window's place stays the same for a moment.
  RECT last{}, now{};
  // Counts polls in a row that found the frame where the poll before left it. Places A, B, B, B
  // give 0, 0, 1, 2 and end the wait at the fourth poll; any move starts the count again.
  int steady = 0;
  WaitFor(
      [&] {
        const auto frames = kwe.ChildFrames();
        if (frames.empty()) return false;
        ::Sleep(150);
        ::GetWindowRect(frames[0], &now);
        steady = ::EqualRect(&now, &last) ? steady + 1 : 0;
        last = now;
        return steady >= 2;
      },
      kStartMs);
  Repaint(kwe);
  return true;
}

// WM_CLOSE is posted, not sent: a handler that puts up a modal question would hold a sent message,
// and the loop below could never answer it.
bool CloseProgram(Editor& kwe) {
  ::PostMessageW(kwe.MainWindow(), WM_CLOSE, 0, 0);
  DWORD start = ::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
  // present count of 0x10 give 32 ms.
  while (kwe.IsRunning() && ::GetTickCount() - start < kExitMs) {
    // Each question met on the way is answered No, so several in a row are all dealt with before
    // the time runs out.
    if (HWND box = kwe.AnyDialog()) PressButton(box, IDNO);
    ::Sleep(100);
  }
  return kwe.WaitForExit(0);
}

bool ClosesWithoutQuestion(Editor& kwe) {
  kwe.Command(kFileClose);
  bool asked = false;
  bool closed = WaitFor(
      [&] {
        // Once set, this stays set, so a dialog that shows in one poll and is gone by the next
        // still counts as a question.
        asked = asked || kwe.AnyDialog() != nullptr;
        return kwe.ChildFrames().empty();
      },
      kWindowMs);
  if (asked) ReportDialog(kwe);
  return closed && !asked;
}

bool NoUntilAllClosed(Editor& kwe) { return NoUntilWindowsLeft(kwe, 0); }

// Pressing No comes before the count in each poll, because a document's window can stay open until
// its question is answered.
bool NoUntilWindowsLeft(Editor& kwe, size_t count) {
  return WaitFor(
      [&] {
        if (HWND box = kwe.AnyDialog()) PressButton(box, IDNO);
        return kwe.ChildFrames().size() == count;
      },
      kWindowMs);
}

// Only the file's existence is waited for, so a target that is already there passes as soon as the
// dialog closes. SaveAsReplacing compares stamps for that case.
bool SaveAsAndWait(Editor& kwe, const WString& target) {
  kwe.Command(kFileSaveAs);
  return AnswerFileDialog(kwe, target) && WaitFor([&] { return FileExists(target); }, kWindowMs);
}

bool SaveAsReplacing(Editor& kwe, const WString& target) {
  // The stamp is taken before the command; taken later, it could already be that of the new file,
  // and no change would ever be seen.
  const FileStamp before = StampOf(target);
  kwe.Command(kFileSaveAs);
  HWND dialog = EnterFileName(kwe, target, nullptr);
  if (!dialog) return false;
  // The dialog's own question is a pop-up it owns; the program's comes
  // after the dialog has closed.
  const bool written = WaitFor(
      [&] {
        HWND box = ::IsWindow(dialog) ? OwnedPopup(dialog) : kwe.AnyDialog();
        // Asking for a Yes button passes over dialogs that are not yes-or-no questions.
        if (box && box != dialog && ::GetDlgItem(box, IDYES)) PressButton(box, IDYES);
        // All three must hold in the same poll: the file dialog is gone, no question is left open
        // and the file has changed.
        return !::IsWindow(dialog) && !kwe.AnyDialog() && StampOf(target) != before;
      },
      kWindowMs);
  if (!written) ReportDialog(kwe);
  return written;
}

// Unless told to answer Yes, a question is left standing. A save that it holds up, or that writes
// nothing, ends as false after kWindowMs.
bool SaveAndWait(Editor& kwe, const WString& file, OnQuestion question) {
  const FileStamp before = StampOf(file);
  kwe.Command(kFileSave);
  return WaitFor(
      [&] {
        if (question == OnQuestion::kAnswerYes)
          if (HWND box = kwe.AnyDialog()) PressButton(box, IDYES);
        return StampOf(file) != before;
      },
      kWindowMs);
}

// Returns when the program has handled the command or after kWindowMs, whichever is first. A
// command that runs a modal dialog inside its handler therefore holds the caller for the whole
// limit.
void RunCommand(HWND window, UINT id) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(window, WM_COMMAND, id, 0, SMTO_NORMAL, kWindowMs, &result);
}

void RunCommand(Editor& kwe, UINT id) { RunCommand(kwe.MainWindow(), id); }

// Popup menus of all programs share the system class #32768, so the process id picks out the
// editor's own. Passing the last window found as the starting point moves the search on to the
// next.
HWND VisibleMenu(Editor& kwe) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(kwe.MainWindow(), &pid);
  HWND found = nullptr;
  for (HWND w = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w && !found;
       w = ::FindWindowExW(nullptr, w, L"#32768", nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(w, &owner);
    if (owner == pid && ::IsWindowVisible(w)) found = w;
  }
  return found;
}

// Takes the visible window without children that has the largest client area. On equal areas the
// first one found stays, and the result is null if no such window has any area.
HWND FindCanvas(HWND child) {
  HWND best = nullptr;
  long bestArea = 0;
  std::function<void(HWND)> visit = [&](HWND parent) {
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
      RECT r{};
      ::GetClientRect(w, &r);
      long area = long(r.right) * r.bottom;
      if (!::GetWindow(w, GW_CHILD) && ::IsWindowVisible(w) && area > bestArea) {
        best = w;
        bestArea = area;
      }
      visit(w);
    }
  };
  visit(child);
  return best;
}

// Needs at least one open document window, and holds for a page shown at actual size. Page sizes
// are in points, 72 to the inch: at 96 dpi a width of 612 becomes 816 pixels, and in a canvas 1000
// wide the page starts at x 92. A page that does not fit starts at 0.
PageGeometry Geometry(Editor& kwe, double pageWidth, double pageHeight) {
  PageGeometry g;
  g.canvas = FindCanvas(kwe.ChildFrames()[0]);
  HDC screen = ::GetDC(nullptr);
  g.dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  RECT r{};
  ::GetClientRect(g.canvas, &r);
  const double w = pageWidth * g.dpi / 72, h = pageHeight * g.dpi / 72;
  g.originX = w < r.right ? int((r.right - w) / 2) : 0;
  g.originY = h < r.bottom ? int((r.bottom - h) / 2) : 0;
  return g;
}

void Repaint(Editor& kwe) {
  // WM_NULL does nothing itself. Its answer shows that the window's thread is taking messages
  // again, so the caller does not go on while the program is still busy.
  DWORD_PTR result = 0;
  ::RedrawWindow(kwe.MainWindow(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::SendMessageTimeoutW(kwe.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &result);
}

void TakeSystemMouseMove(Editor& kwe) {
  Repaint(kwe);  // the program reads the display's events and queues the move
  ::Sleep(200);  // and handles it once its sent messages are done
  Repaint(kwe);
}

// Painting comes before each test, so the test reads what the program draws now and not what was
// left on the screen.
bool RepaintUntil(Editor& kwe, const std::function<bool()>& shown) {
  return WaitFor(
      [&] {
        Repaint(kwe);
        return shown();
      },
      kWindowMs);
}

void Mouse(HWND window, UINT message, WPARAM keys, POINT p) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(window, message, keys, MAKELPARAM(p.x, p.y), SMTO_NORMAL, kWindowMs,
                        &result);
}

namespace {

// Takes a point in screen pixels.
void SendMouseInput(DWORD flags, POINT at) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute mouse input runs from 0 to 65535 across the primary screen, and the 0.5 rounds to the
  // nearest unit. On a screen 1920 wide, x 0 gives 0, x 960 gives 32785 and x 1919 gives 65535.
  input.mi.dx = LONG(at.x * 65535.0 / (::GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
  input.mi.dy = LONG(at.y * 65535.0 / (::GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
  // Every event carries its position, so a press or release lands at its point even if the cursor
  // was moved in between.
  input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
  ::SendInput(1, &input, sizeof(input));
  ::Sleep(40);  // the program takes each event before the next
}

}  // namespace

// Both points are in screen coordinates, unlike those of RealClick and RealDoubleClick, which
// convert from the window's client area.
void RealDrag(POINT from, POINT to, int steps) {
  SendMouseInput(0, from);
  SendMouseInput(MOUSEEVENTF_LEFTDOWN, from);
  for (int i = 1; i <= steps; ++i)
    SendMouseInput(0, POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  SendMouseInput(MOUSEEVENTF_LEFTUP, to);
}

void RealClick(HWND window, POINT p) {
  ::ClientToScreen(window, &p);
  SendMouseInput(0, p);
  SendMouseInput(MOUSEEVENTF_LEFTDOWN, p);
  SendMouseInput(MOUSEEVENTF_LEFTUP, p);
}

// With the 40 ms pause after each event the two presses are about 80 ms apart, well within the
// system's default double-click time.
void RealDoubleClick(HWND window, POINT p) {
  ::ClientToScreen(window, &p);
  SendMouseInput(0, p);
  for (int i = 0; i < 2; ++i) {
    SendMouseInput(MOUSEEVENTF_LEFTDOWN, p);
    SendMouseInput(MOUSEEVENTF_LEFTUP, p);
  }
}

// Each message is handled, or has timed out, before the next is sent. The release carries no
// MK_LBUTTON because the flags tell the state after the event.
void Click(HWND window, POINT p) {
  Mouse(window, WM_LBUTTONDOWN, MK_LBUTTON, p);
  Mouse(window, WM_LBUTTONUP, 0, p);
}

namespace {

// A press, the steps of the move in even parts and a release, each given
// to the deliver function.
void DragMessages(const std::function<void(UINT, WPARAM, POINT)>& deliver, POINT from, POINT to,
                  int steps) {
  deliver(WM_LBUTTONDOWN, MK_LBUTTON, from);
  // Multiplying before dividing spreads the remainder and lands the last step exactly on the end:
  // from x 10 to 20 in 4 steps gives 12, 15, 17 and 20.
  for (int i = 1; i <= steps; ++i)
    deliver(WM_MOUSEMOVE, MK_LBUTTON,
            POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  deliver(WM_LBUTTONUP, 0, to);
}

}  // namespace

void Drag(HWND window, POINT from, POINT to, int steps) {
  DragMessages([&](UINT message, WPARAM keys, POINT p) { Mouse(window, message, keys, p); }, from,
               to, steps);
}

// Posting returns at once and leaves the messages in the window's queue. A press whose handler
// runs its own message loop until the release can then find the moves there, while a sent press
// would stall until its time limit.
void PostedDrag(HWND window, POINT from, POINT to, int steps) {
  DragMessages(
      [&](UINT message, WPARAM keys, POINT p) {
        ::PostMessageW(window, message, keys, MAKELPARAM(p.x, p.y));
      },
      from, to, steps);
}

// The messages go straight to the window procedure: no WM_CHAR is made from them, and the system's
// key state does not change, so a shortcut that checks for held modifiers needs RealKey.
void Key(HWND window, UINT key) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(window, WM_KEYDOWN, key, 1, SMTO_NORMAL, kWindowMs, &result);
  ::SendMessageTimeoutW(window, WM_KEYUP, key, 1, SMTO_NORMAL, kWindowMs, &result);
}

// A key pressed here stays down for the whole system until a second call releases it, so calls
// must come in pairs.
void RealKeyHeld(UINT key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = WORD(key);
  input.ki.wScan = WORD(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &input, sizeof(input));
  ::Sleep(40);  // the program takes each event before the next
}

void RealKey(UINT key, std::initializer_list<UINT> modifiers) {
  for (UINT modifier : modifiers) RealKeyHeld(modifier, true);
  RealKeyHeld(key, true);
  RealKeyHeld(key, false);
  // Modifiers are let go in reverse: Ctrl and Shift with S run Ctrl down, Shift down, S down, S
  // up, Shift up, Ctrl up.
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) RealKeyHeld(*m, false);
}

// GetFocus tells only of the calling thread, so the focus is asked for by the thread of the main
// window.
HWND FocusedWindow(Editor& kwe) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(kwe.MainWindow(), nullptr), &info);
  return info.hwndFocus;
}

// The system can refuse to change the foreground window, so the request is repeated in each poll
// until it has taken effect.
bool TakeForeground(Editor& kwe) {
  return WaitFor(
      [&] {
        ::SetForegroundWindow(kwe.MainWindow());
        HWND front = ::GetForegroundWindow();
        // A dialog in front counts as well: GA_ROOTOWNER follows parents and owners up to the main
        // window.
        return front == kwe.MainWindow() || ::GetAncestor(front, GA_ROOTOWNER) == kwe.MainWindow();
      },
      kWindowMs);
}

bool TakeForeground(HWND dialog) {
  return WaitFor(
      [&] {
        ::SetForegroundWindow(dialog);
        return ::GetForegroundWindow() == dialog;
      },
      kWindowMs);
}

void Char(HWND window, WCHAR c) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(window, WM_CHAR, c, 1, SMTO_NORMAL, kWindowMs, &result);
}

HCURSOR ShownCursor() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  return ::GetCursorInfo(&info) ? info.hCursor : nullptr;
}

HCURSOR CursorAt(HWND canvas, POINT p) {
  // The move is sent and not posted, so the program has had its chance to set the cursor before it
  // is read.
  Mouse(canvas, WM_MOUSEMOVE, 0, p);
  return ShownCursor();
}

COLORREF ScreenPixel(HWND window, POINT p) {
  ::ClientToScreen(window, &p);
  HDC screen = ::GetDC(nullptr);
  COLORREF c = ::GetPixel(screen, p.x, p.y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

// The area is in client coordinates, without its right and bottom edges. The level is held against
// the sum of the three channels, 0 to 765: with 200, a grey of 60 (sum 180) is dark and one of 80
// (sum 240) is not.
bool AnyDarkPixel(HWND canvas, RECT area, int level) {
  POINT origin{0, 0};
  ::ClientToScreen(canvas, &origin);
  HDC screen = ::GetDC(nullptr);
  bool dark = false;
  for (LONG y = area.top; y < area.bottom && !dark; ++y) {
    for (LONG x = area.left; x < area.right && !dark; ++x) {
      COLORREF c = ::GetPixel(screen, origin.x + x, origin.y + y);
      // GetPixel gives CLR_INVALID for a point off the screen, which must not be taken for a
      // colour.
      dark = c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < level;
    }
  }
  ::ReleaseDC(nullptr, screen);
  return dark;
}

// The area's part within the canvas is read in one copy: the screen read a
// pixel at a time over a whole canvas takes most of a minute under the
// sanitizer.
bool AnyPixelOf(HWND canvas, COLORREF colour, RECT area) {
  const CanvasPixels pixels = GrabCanvas(canvas);
  // The area may reach past the canvas, as the square round a point near its edge does, so it is
  // cut to the pixels that were read.
  const LONG right = std::min<LONG>(area.right, pixels.width);
  const LONG bottom = std::min<LONG>(area.bottom, pixels.height);
  for (LONG y = std::max<LONG>(area.top, 0); y < bottom; ++y) {
    for (LONG x = std::max<LONG>(area.left, 0); x < right; ++x) {
      if (pixels.At(x, y) == colour) return true;
    }
  }
  return false;
}

CanvasPixels GrabCanvas(HWND canvas) {
  CanvasPixels pixels;
  RECT client{};
  ::GetClientRect(canvas, &client);
  pixels.width = client.right;
  pixels.height = client.bottom;
  POINT origin{0, 0};
  ::ClientToScreen(canvas, &origin);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = pixels.width;
  // A negative height puts the top row first in memory, so the pixel at x, y starts at byte (y *
  // width + x) * 4. Rows of 32-bit pixels need no padding.
  info.bmiHeader.biHeight = -pixels.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, origin.x, origin.y, SRCCOPY);
  ::GdiFlush();
  const unsigned char* data = static_cast<const unsigned char*>(bits);
  // The pixels are copied out after GdiFlush has finished the pending drawing and before
  // DeleteObject frees the memory that bits points to.
  pixels.bgra.assign(data, data + size_t(pixels.width * pixels.height) * 4);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

HWND WaitForBookmarkTree(Editor& kwe) {
  HWND tree = nullptr;
  bool shown = WaitFor(
      [&] {
        tree = FindVisibleChild(kwe.MainWindow(), u"SysTreeView32");
        // An empty tree is not enough; the wait ends when the tree has a first item.
        return tree && ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0) != 0;
      },
      kWindowMs);
  return shown ? tree : nullptr;
}

// Searches depth first and takes the first match, shown or hidden. An id used more than once below
// the parent gives the earliest in that order.
HWND FindDescendant(HWND parent, int id) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(w) == id) return w;
    if (HWND found = FindDescendant(w, id)) return found;
  }
  return nullptr;
}

HWND FindVisibleParentOf(Editor& kwe, int childId) {
  ChildSearch search{childId, nullptr};
  // Going by thread also reaches dialogs and floating windows, which are not children of the main
  // window.
  const DWORD thread = ::GetWindowThreadProcessId(kwe.MainWindow(), nullptr);
  ::EnumThreadWindows(thread, SearchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

namespace {

struct TopLevelSearch {
  int id;
  HWND found;
};

BOOL CALLBACK SearchVisibleTopLevel(HWND top, LPARAM data) {
  auto* search = reinterpret_cast<TopLevelSearch*>(data);
  if (::IsWindowVisible(top) && ::GetDlgItem(top, search->id)) search->found = top;
  return search->found ? FALSE : TRUE;
}

}  // namespace

HWND VisibleControl(Editor& kwe, int id) {
  TopLevelSearch search{id, nullptr};
  ::EnumThreadWindows(::GetWindowThreadProcessId(kwe.MainWindow(), nullptr), SearchVisibleTopLevel,
                      reinterpret_cast<LPARAM>(&search));
  // A top-level window that holds the control directly is preferred; only without one are the
  // nested windows searched.
  HWND parent = search.found ? search.found : FindVisibleParentOf(kwe, id);
  HWND control = parent ? ::GetDlgItem(parent, id) : nullptr;
  return control && ::IsWindowVisible(control) ? control : nullptr;
}

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would cause
// is sent after it.
bool ChooseEntry(HWND combo, int index) {
  DWORD_PTR chosen = 0, result = 0;
  ::SendMessageTimeoutW(combo, CB_SETCURSEL, index, 0, SMTO_NORMAL, kWindowMs, &chosen);
  ::SendMessageTimeoutW(::GetParent(combo), WM_COMMAND,
                        MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(combo), SMTO_NORMAL, kWindowMs, &result);
  return LRESULT(chosen) != CB_ERR;
}

// The system carries WM_GETTEXT's buffer across processes. Text beyond 255 characters is cut, and
// a control that does not answer gives an empty string.
WString ControlText(HWND control) {
  WCHAR text[256] = {};
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        kWindowMs, &result);
  return FromW(text);
}

// Each character goes to the end of the first line: a numeric edit
// rewrites its text, and with it the caret, after every change.
void TypeInto(HWND edit, const char* value) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, kWindowMs, &result);
  for (const char* c = value; *c; ++c) {
    // The first character replaces the old text, which is all selected; a backspace in its place
    // just clears it. Later characters need the caret put back at the end.
    if (c != value) {
      DWORD_PTR end = 0;
      ::SendMessageTimeoutW(edit, EM_LINELENGTH, 0, 0, SMTO_NORMAL, kWindowMs, &end);
      ::SendMessageTimeoutW(edit, EM_SETSEL, end, end, SMTO_NORMAL, kWindowMs, &result);
    }
    ::SendMessageTimeoutW(edit, WM_CHAR, WPARAM(*c), 1, SMTO_NORMAL, kWindowMs, &result);
  }
}

// A multi-line edit tells no change of a text set from outside, so the
// change is told as the edit would.
void FillNumber(HWND dialog, int id, const char* value) {
  HWND edit = ::GetDlgItem(dialog, id);
  SetItemText(dialog, id, Widen(value));
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                        reinterpret_cast<LPARAM>(edit), SMTO_NORMAL, kWindowMs, &result);
}

bool ClickUntilSelected(HWND canvas, POINT at, LONG reach) {
  // With the point at 100, 50 and a reach of 10 this covers x 90 to 109 and y 40 to 59. The click
  // is repeated in each poll, so the spot must bear several clicks.
  const RECT around{at.x - reach, at.y - reach, at.x + reach, at.y + reach};
  return WaitFor(
      [&] {
        Click(canvas, at);
        ::Sleep(300);
        return AnyPixelOf(canvas, kAntsColour, around);
      },
      kWindowMs);
}

namespace {

// What a search for a shown toolbar with a command looks for and finds.
struct BarSearch {
  UINT command = 0;
  bool found = false;
};

BOOL CALLBACK FindBarWithCommand(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<BarSearch*>(param);
  WCHAR name[32] = {};
  ::GetClassNameW(window, name, 32);
  DWORD_PTR index = DWORD_PTR(-1);
  // The class is tested before the message goes out, because toolbar messages lie in the range
  // that each window class numbers for itself. An index of -1 means the bar lacks the command.
  if (::IsWindowVisible(window) && FromW(name) == u"ToolbarWindow32" &&
      ::SendMessageTimeoutW(window, TB_COMMANDTOINDEX, search->command, 0, SMTO_NORMAL,
                            kWindowMs, &index) &&
      LRESULT(index) >= 0)
    search->found = true;
  return TRUE;
}

}  // namespace

bool BarWithCommandShows(Editor& kwe, UINT command) {
  BarSearch search{command, false};
  ::EnumChildWindows(kwe.MainWindow(), FindBarWithCommand, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool EditorBarShows(Editor& kwe) {
  constexpr UINT kPathSaveAndExit = 7027;
  return BarWithCommandShows(kwe, kPathSaveAndExit);
}

// Gives 0 both when the list is not found and when its text starts with no number.
double ShownZoom(Editor& kwe) {
  HWND zoom = FindDescendant(kwe.MainWindow(), kZoomList);
  return zoom ? Number(ControlText(zoom)) : 0;
}

HWND FindTitled(HWND parent, const WString& title) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (WindowText(w) == title) return w;
    if (HWND found = FindTitled(w, title)) return found;
  }
  return nullptr;
}

// The grid is recognised as the visible window that holds the kGridEdit control.
HWND VisibleGrid(Editor& kwe) { return FindVisibleParentOf(kwe, kGridEdit); }

HWND ClickUntilLayerShows(Editor& kwe, HWND canvas, POINT at) {
  HWND layer = nullptr;
  WaitFor(
      [&] {
        Click(canvas, at);
        return (layer = VisibleGrid(kwe)) != nullptr;
      },
      kWindowMs);
  return layer;
}

void ClickRow(HWND grid, int row, bool header) {
  // Rows count from 0 at the top of the client area, and a header moves them down by one. Row 2
  // under a header begins 3 row heights down and is clicked at 3.5.
  const int top = (header ? row + 1 : row) * kGridRowHeight;
  Click(grid, POINT{kGridNameWidth + 40, top + kGridRowHeight / 2});
}

// An edit's text of another process is asked for with WM_GETTEXT.
WString RowText(HWND grid, int row) {
  // Reading opens the row, because the text comes from the grid's edit; the row that was open
  // before is left.
  ClickRow(grid, row);
  WCHAR text[512] = {};
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(::GetDlgItem(grid, kGridEdit), WM_GETTEXT, 512,
                        reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kWindowMs, &result);
  return FromW(text);
}

void PasteIntoRow(HWND grid, int row, const char* value, int commitRow) {
  ClickRow(grid, row);
  // Clipboard text must end in a null, so it is counted in: "ab" takes 3 characters, 6 bytes. Each
  // char is widened by itself, so the value must be plain ASCII.
  const size_t length = std::strlen(value) + 1;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, length * sizeof(WCHAR));
  if (auto* text = block ? static_cast<WCHAR*>(::GlobalLock(block)) : nullptr) {
    for (size_t i = 0; i < length; ++i) text[i] = WCHAR(value[i]);
    ::GlobalUnlock(block);
  }
  if (!PutOnClipboard(CF_UNICODETEXT, block)) return;
  HWND edit = ::GetDlgItem(grid, kGridEdit);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, kWindowMs, &result);
  ::SendMessageTimeoutW(edit, WM_PASTE, 0, 0, SMTO_NORMAL, kWindowMs, &result);
  // Clicking another row commits the pasted value, so commitRow should differ from row.
  ClickRow(grid, commitRow);
}

void EnterRow(HWND grid, int row, const char* value, int commitRow, bool header) {
  // The edit is looked up before the row is opened, so it must already exist in the grid and serve
  // every row.
  HWND edit = ::GetDlgItem(grid, kGridEdit);
  WString typed;
  for (const char* c = value; *c; ++c)
    if (*c != '\b') typed.push_back(char16_t(*c));
  // The editor can refuse the keys of its opening click before it is ready
  // for them: they are typed again into the open edit until it shows them
  // (opening the row again would commit its old value as a step of its own).
  ClickRow(grid, row, header);
  if (!WaitFor(
          [&] {
            TypeInto(edit, value);
            return ControlText(edit) == typed;
          },
          kWindowMs))
    std::printf("  the row's edit did not take \"%s\"\n", Narrow(typed).c_str());
  ClickRow(grid, commitRow, header);
}

HGLOBAL RedBitmap(int width, int height) {
  // Bitmap rows are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes of pixels and
  // takes 32.
  const int row = (24 * width + 31) / 32 * 4;
  HGLOBAL block =
      ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + size_t(row) * height);
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
  // A failed allocation comes back as null, which PutOnClipboard turns down.
  if (!header) return block;
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  auto* bits = reinterpret_cast<unsigned char*>(header + 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[y * row + 3 * x + 2] = 255;
  ::GlobalUnlock(block);
  return block;
}

// Once SetClipboardData succeeds the system owns the block, and the caller must neither free nor
// write to it. The clipboard is emptied first so that no older format is left beside the new one.
bool PutOnClipboard(UINT format, HGLOBAL block) {
  if (!block || !::OpenClipboard(nullptr)) return false;
  bool set = ::EmptyClipboard() && ::SetClipboardData(format, block) != nullptr;
  ::CloseClipboard();
  return set;
}

}  // namespace e2e

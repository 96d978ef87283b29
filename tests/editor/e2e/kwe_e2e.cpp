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

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <functional>

#include "kwe_driver.h"
#include "kwe_pages_e2e.h"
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

// File > Close on the only window: true when it closes without a question
// (a question is reported).
bool ClosesWithoutQuestion(Editor& kwe) {
  kwe.Command(kFileClose);
  bool asked = false;
  bool closed = e2e::WaitFor(
      [&] {
        asked = asked || kwe.AnyDialog() != nullptr;
        return kwe.ChildFrames().empty();
      },
      kWindowMs);
  if (asked) ReportDialog(kwe);
  return closed && !asked;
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
  Check(ClosesWithoutQuestion(kwe), "File > Close closes it without a question");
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

// Object editing. The canvas is the child window without children of the
// document window's view, the largest one; page points map to its client
// pixels at the screen's resolution with the page centred when it is
// narrower than the canvas (100 % zoom, no scrolling yet).
constexpr UINT kFileSave = 0xE103;
constexpr UINT kEditUndo = 0xE12B;
constexpr UINT kEditRedo = 0xE12C;

// File > Save, answering Yes to a question, and a wait until the file's
// time changes; true when it did.
bool SaveAndWait(Editor& kwe, const WString& file) {
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &before);
  kwe.Command(kFileSave);
  return e2e::WaitFor(
      [&] {
        if (HWND box = kwe.AnyDialog()) e2e::PressButton(box, IDYES);
        WIN32_FILE_ATTRIBUTE_DATA now{};
        ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &now);
        return ::CompareFileTime(&now.ftLastWriteTime, &before.ftLastWriteTime) != 0 ||
               now.nFileSizeLow != before.nFileSizeLow;
      },
      kWindowMs);
}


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

struct PageGeometry {
  HWND canvas = nullptr;
  double dpi = 96, originX = 0, originY = 0;
  POINT ToClient(double x, double yFromTop) const {
    return POINT{LONG(originX + x * dpi / 72 + 0.5), LONG(originY + yFromTop * dpi / 72 + 0.5)};
  }
};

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

// A dark pixel of the screen within the client rectangle of the canvas.
bool AnyDarkPixel(HWND canvas, RECT area) {
  POINT origin{0, 0};
  ::ClientToScreen(canvas, &origin);
  HDC screen = ::GetDC(nullptr);
  bool dark = false;
  for (LONG y = area.top; y < area.bottom && !dark; ++y) {
    for (LONG x = area.left; x < area.right && !dark; ++x) {
      COLORREF c = ::GetPixel(screen, origin.x + x, origin.y + y);
      dark = c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 150;
    }
  }
  ::ReleaseDC(nullptr, screen);
  return dark;
}

void Repaint(Editor& kwe) {
  DWORD_PTR result = 0;
  ::RedrawWindow(kwe.MainWindow(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::SendMessageTimeoutW(kwe.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &result);
}

void Mouse(HWND canvas, UINT message, WPARAM keys, POINT p) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(canvas, message, keys, MAKELPARAM(p.x, p.y), SMTO_NORMAL, kWindowMs,
                        &result);
}

// Where a page image starts on the screen and where the canvas ends.
void PrintPageArea(HWND canvas, POINT origin, double dpi, const WString& name) {
  RECT client{};
  ::GetClientRect(canvas, &client);
  POINT corner{client.right, client.bottom};
  ::ClientToScreen(canvas, &origin);
  ::ClientToScreen(canvas, &corner);
  std::printf("%s-area: %ld %ld %ld %ld %g\n", e2e::Narrow(name).c_str(), long(origin.x),
              long(origin.y), long(corner.x), long(corner.y), dpi);
  std::fflush(stdout);
}

void Key(HWND canvas, UINT key) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(canvas, WM_KEYDOWN, key, 1, SMTO_NORMAL, kWindowMs, &result);
  ::SendMessageTimeoutW(canvas, WM_KEYUP, key, 1, SMTO_NORMAL, kWindowMs, &result);
}

double Number(const WString& text) { return std::strtod(e2e::Narrow(text).c_str(), nullptr); }

bool OpenForEditing(Editor& kwe, const WString& program, const WString& file) {
  if (!Check(kwe.Start(program, Quote(file)), "the program starts")) return false;
  if (!Check(WaitForChildren(kwe, 1, kStartMs), "the document window opens")) return false;
  // The window is maximised and the docking bars placed after it opens:
  // points are taken once its place stays the same for a moment.
  RECT last{}, now{};
  int steady = 0;
  e2e::WaitFor(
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

// 6. The canvas shows page 1: the screen and where the page lies on it are
// written for the native comparison with a rendering of the page.
int ViewPage(Editor& kwe, const WString& program, const WString& file, const WString& screen,
             double pageWidth, double pageHeight) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, pageWidth, pageHeight);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  RECT client{};
  ::GetClientRect(g.canvas, &client);
  Check(e2e::WaitFor(
            [&] {
              Repaint(kwe);
              return AnyDarkPixel(g.canvas, client);
            },
            kWindowMs),
        "the canvas shows ink");
  Check(e2e::SaveScreen(screen), "the screen is written");
  PrintPageArea(g.canvas, POINT{LONG(g.originX), LONG(g.originY)}, g.dpi, u"page");
  // Arrow keys with nothing selected change nothing: the window closes
  // without asking to save.
  for (UINT key : {VK_RIGHT, VK_UP, VK_LEFT}) Key(g.canvas, key);
  Check(ClosesWithoutQuestion(kwe), "arrow keys without a selection leave the document unmodified");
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
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  Mouse(g.canvas, WM_LBUTTONUP, 0, centre);
  bool framed = e2e::WaitFor(
      [&] {
        Repaint(kwe);
        return AnyDarkPixel(g.canvas, topHandle) && AnyDarkPixel(g.canvas, bottomHandle);
      },
      kWindowMs);
  Check(framed, "the selection frame surrounds the object's box");
  e2e::SaveScreen(file + u".selected.bmp");  // for a person to look at
  const LONG distance = LONG(72 * g.dpi / 72 + 0.5);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  for (LONG step = 8; step <= distance; step += 8)
    Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, POINT{centre.x + step, centre.y});
  POINT end{centre.x + distance, centre.y};
  Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, end);
  Mouse(g.canvas, WM_LBUTTONUP, 0, end);
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &before);
  kwe.Command(kFileSave);
  bool saved = e2e::WaitFor(
      [&] {
        if (HWND box = kwe.AnyDialog()) e2e::PressButton(box, IDYES);
        WIN32_FILE_ATTRIBUTE_DATA now{};
        ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &now);
        return ::CompareFileTime(&now.ftLastWriteTime, &before.ftLastWriteTime) != 0 ||
               now.nFileSizeLow != before.nFileSizeLow;
      },
      kWindowMs);
  Check(saved, "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Whether the screen pixel at a client point of the canvas is mostly blue.
bool IsBlue(HWND canvas, POINT p) {
  ::ClientToScreen(canvas, &p);
  HDC screen = ::GetDC(nullptr);
  COLORREF c = ::GetPixel(screen, p.x, p.y);
  ::ReleaseDC(nullptr, screen);
  return c != CLR_INVALID && GetBValue(c) > 160 && GetRValue(c) < 100;
}

void Band(HWND canvas, POINT from, POINT to) {
  Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, from);
  Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
  Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, to);
  Mouse(canvas, WM_LBUTTONUP, 0, to);
}

// 8. A rubber band takes two paths and arrow keys move both; a band around
// the second and a drag of its frame's rotation handle turn it a quarter;
// Undo and Redo show it turned back and again; Save writes it turned once.
// The paths are 75 x 30 points at (100, 402) and (300, 402).
int RotateUndo(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Band(g.canvas, g.ToClient(80, 340), g.ToClient(400, 410));
  for (int i = 0; i < 9; ++i) Key(g.canvas, VK_RIGHT);  // 9 points right, both paths
  Band(g.canvas, g.ToClient(295, 340), g.ToClient(400, 410));
  const POINT centre = g.ToClient(346.5, 375);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);  // the centre: rotate mode
  Mouse(g.canvas, WM_LBUTTONUP, 0, centre);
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
  e2e::SaveScreen(file + u".rotated.bmp");  // for a person to look at
  kwe.Command(kEditUndo);
  Check(e2e::WaitFor(
            [&] {
              Repaint(kwe);
              return IsBlue(g.canvas, wideEnd);
            },
            kWindowMs),
        "Undo lays it flat again");
  kwe.Command(kEditRedo);
  Check(e2e::WaitFor(
            [&] {
              Repaint(kwe);
              return !IsBlue(g.canvas, wideEnd);
            },
            kWindowMs),
        "Redo turns it again");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The status bar's page and zoom boxes.
constexpr int kPageList = 5023;
constexpr int kZoomList = 5076;
constexpr int kZoom100 = 4;
constexpr int kZoom200 = 7;

HWND FindDescendant(HWND parent, int id) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(w) == id) return w;
    if (HWND found = FindDescendant(w, id)) return found;
  }
  return nullptr;
}

// A file with nested bookmarks: the Bookmark tab shows the outline's
// titles (printed for the native comparison with the file); clicking the
// bookmark with the given title shows the given page.
int Bookmarks(Editor& kwe, const WString& program, const WString& file, const WString& target,
              const WString& page) {
  // The program exports the panel module's entry points by name.
  HMODULE image = ::LoadLibraryExW(e2e::W(program), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  Check(image && ::GetProcAddress(image, "QZ_InitBookmarkPanel") &&
            ::GetProcAddress(image, "QZ_ReleaseBookmarkPanel"),
        "the program exports QZ_InitBookmarkPanel and QZ_ReleaseBookmarkPanel");
  if (image) ::FreeLibrary(image);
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
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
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

// Chooses an entry of a combo box as the user does: the box tells its
// parent that the selection changed.
void ChooseEntry(HWND combo, int index) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(combo, CB_SETCURSEL, index, 0, SMTO_NORMAL, kWindowMs, &result);
  ::SendMessageTimeoutW(::GetParent(combo), WM_COMMAND,
                        MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(combo), SMTO_NORMAL, kWindowMs, &result);
}

// The text of a control of the program: asked of the control itself, as
// GetWindowText does not for another process's controls.
WString ControlText(HWND control) {
  WCHAR text[256] = {};
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        kWindowMs, &result);
  return e2e::FromW(text);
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
  if (!Check(e2e::WaitFor([&] { return ControlText(zoom) == u"200%"; }, kWindowMs),
             "the zoom box shows 200%"))
    std::printf("  the zoom box shows \"%s\"\n", e2e::Narrow(ControlText(zoom)).c_str());
  Repaint(kwe);
  PrintPageArea(g.canvas, POINT{0, 0}, g.dpi * 2, u"zoomed");
  Check(e2e::SaveScreen(screen + u".200.bmp"), "the zoomed screen is written");
  ChooseEntry(zoom, kZoom100);
  Check(e2e::WaitFor([&] { return ControlText(zoom) == u"100%"; }, kWindowMs),
        "the zoom box shows 100% again");
  ChooseEntry(pages, 2);
  if (!Check(e2e::WaitFor([&] { return ControlText(pages) == u"3 of 3"; }, kWindowMs),
             "the page box shows page 3 of 3"))
    std::printf("  the page box shows \"%s\"\n", e2e::Narrow(ControlText(pages)).c_str());
  Repaint(kwe);
  PrintPageArea(g.canvas, POINT{LONG(g.originX), LONG(g.originY)}, g.dpi, u"page");
  Check(e2e::SaveScreen(screen), "the screen is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// Printing. File > Print opens the Print dialog; its controls are set as a
// user sets them (each change notified as the control itself would), the
// dialog is looked at, and OK prints under the progress window, which may
// be cancelled after its first step. The printed file is checked by the
// runner.
constexpr UINT kFilePrint = 0xE107;
constexpr int kPrinterBox = 18243;
constexpr int kRangeFromTo = 18255;
constexpr int kFromBox = 18257;
constexpr int kToBox = 18259;
constexpr int kCopiesBox = 18217;
constexpr int kCollateBox = 18267;
constexpr int kArrangeBox = 18218;
constexpr int kPagesPerSheetBox = 18225;
constexpr int kProgressLabel = 18268;

// Selects the combo box item with the text and tells the dialog, as a
// choice with the mouse does.
bool ChooseItem(HWND dialog, int id, const WString& text) {
  HWND box = ::GetDlgItem(dialog, id);
  LRESULT item = ::SendMessageW(box, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(e2e::W(text)));
  if (item == CB_ERR) return false;
  ::SendMessageW(box, CB_SETCURSEL, item, 0);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(box));
  return true;
}

bool ChooseIndex(HWND dialog, int id, int item) {
  HWND box = ::GetDlgItem(dialog, id);
  if (::SendMessageW(box, CB_SETCURSEL, item, 0) == CB_ERR) return false;
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(box));
  return true;
}

struct PrintChoices {
  WString printer, from, to, copies, screen, progressScreen;
  bool collate = false, twoUp = false, cancel = false;
};

PrintChoices ParsePrintChoices(const std::vector<WString>& args) {
  PrintChoices c;
  for (const WString& a : args) {
    auto value = [&](const char16_t* key) {
      WString k(key);
      return a.compare(0, k.size(), k) == 0 ? a.substr(k.size()) : WString();
    };
    if (!value(u"printer=").empty()) c.printer = value(u"printer=");
    if (!value(u"range=").empty()) {
      WString r = value(u"range=");
      size_t dash = r.find(u'-');
      c.from = r.substr(0, dash);
      c.to = dash == WString::npos ? c.from : r.substr(dash + 1);
    }
    if (!value(u"copies=").empty()) c.copies = value(u"copies=");
    if (!value(u"screen=").empty()) c.screen = value(u"screen=");
    if (!value(u"progress-screen=").empty()) c.progressScreen = value(u"progress-screen=");
    if (a == u"collate") c.collate = true;
    if (a == u"two-up") c.twoUp = true;
    if (a == u"cancel") c.cancel = true;
  }
  return c;
}

// Waits for the progress window, cancels it after its first step when
// asked, and waits until it and the Print dialog are gone.
bool FollowProgress(Editor& kwe, HWND printDialog, bool cancel, const WString& screen) {
  HWND progress = nullptr;
  e2e::WaitFor([&] {
    if (HWND box = kwe.FindDialog(u"Pagewright")) e2e::PressButton(box, IDYES);  // many copies
    progress = kwe.FindDialog(u"Progress");
    return progress != nullptr || !::IsWindow(printDialog);
  }, kWindowMs);
  if (progress && cancel) {
    bool stepped = e2e::WaitFor([&] {
      return !::IsWindow(progress) ||
             ControlText(::GetDlgItem(progress, kProgressLabel)).find(u"of") != WString::npos;
    }, kStartMs);
    Check(stepped && ::IsWindow(progress), "the progress window shows a step");
    // Sent, not posted: a click reaches the window before the steps the
    // worker has queued, as the user's click does.
    DWORD_PTR result = 0;
    Check(::SendMessageTimeoutW(::GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL,
                                kWindowMs, &result) != 0,
          "Cancel is pressed");
    if (!screen.empty() && ::IsWindow(progress))
      Check(e2e::SaveScreen(screen), "the screen is written");
  }
  return e2e::WaitFor([&] { return !::IsWindow(printDialog) && !kwe.FindDialog(u"Progress"); },
                      kStartMs * 3);
}

int Print(Editor& kwe, const WString& program, const WString& file,
          const std::vector<WString>& args) {
  const PrintChoices c = ParsePrintChoices(args);
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kFilePrint);
  HWND dialog = nullptr;
  if (!Check(e2e::WaitFor([&] { return (dialog = kwe.FindDialog(u"Print")) != nullptr; }, kWindowMs),
             "File > Print opens the Print dialog")) {
    ReportDialog(kwe);
    return 1;
  }
  if (!Check(ChooseItem(dialog, kPrinterBox, c.printer), "the printer is listed")) return 1;
  if (!c.from.empty()) {
    ::SendMessageW(::GetDlgItem(dialog, kRangeFromTo), BM_CLICK, 0, 0);
    Check(ChooseItem(dialog, kFromBox, c.from) && ChooseItem(dialog, kToBox, c.to),
          "the page range is chosen");
  }
  if (!c.copies.empty()) {
    // Typed over the number, as a user does: a multi-line edit tells no
    // change of a text set from outside.
    HWND copies = ::GetDlgItem(dialog, kCopiesBox);
    ::SendMessageW(copies, EM_SETSEL, 0, ::SendMessageW(copies, EM_LINELENGTH, 0, 0));
    for (char16_t digit : c.copies) ::SendMessageW(copies, WM_CHAR, digit, 0);
  }
  if (c.collate) {
    HWND collate = ::GetDlgItem(dialog, kCollateBox);
    if (!Check(e2e::WaitFor([&] { return ::IsWindowEnabled(collate) != FALSE; }, kWindowMs),
               "Collate can be chosen"))
      std::printf("  copies \"%s\", collate checked %d\n",
                  e2e::Narrow(ControlText(::GetDlgItem(dialog, kCopiesBox))).c_str(),
                  int(::SendMessageW(collate, BM_GETCHECK, 0, 0)));
    if (::SendMessageW(collate, BM_GETCHECK, 0, 0) != BST_CHECKED)
      ::SendMessageW(collate, BM_CLICK, 0, 0);
  }
  if (c.twoUp)
    Check(ChooseIndex(dialog, kArrangeBox, 1) && ChooseIndex(dialog, kPagesPerSheetBox, 0),
          "two pages per sheet are chosen");
  if (!c.screen.empty()) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &result);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(300);
    Check(e2e::SaveScreen(c.screen), "the screen is written");
  }
  e2e::PressButton(dialog, IDOK);
  Check(FollowProgress(kwe, dialog, c.cancel, c.progressScreen), "printing ends and the dialogs close");
  if (HWND left = kwe.AnyDialog()) {
    ReportDialog(kwe);
    e2e::PressButton(left, IDOK);
  }
  DWORD_PTR alive = 0;
  Check(::SendMessageTimeoutW(kwe.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &alive) != 0,
        "the editor goes on");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Object operations. Commands of the menus and the context menu.
constexpr UINT kEditCopy = 0xE122;
constexpr UINT kEditPaste = 0xE125;
constexpr UINT kSelectAll = 5039;
constexpr UINT kSendToBack = 5045;
constexpr UINT kAlignLeft = 5229;
constexpr UINT kAddEllipse = 7902;
// The colour of the marching ants around a selected object.
constexpr COLORREF kAntsColour = RGB(100, 120, 120);

COLORREF ScreenPixel(HWND canvas, POINT p) {
  ::ClientToScreen(canvas, &p);
  HDC screen = ::GetDC(nullptr);
  COLORREF c = ::GetPixel(screen, p.x, p.y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

bool IsRed(HWND canvas, POINT p) {
  COLORREF c = ScreenPixel(canvas, p);
  return c != CLR_INVALID && GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

// Whether a pixel of exactly the colour lies in the client rectangle.
bool AnyPixelOf(HWND canvas, COLORREF colour, RECT area) {
  POINT origin{0, 0};
  ::ClientToScreen(canvas, &origin);
  HDC screen = ::GetDC(nullptr);
  bool found = false;
  for (LONG y = area.top; y < area.bottom && !found; ++y) {
    for (LONG x = area.left; x < area.right && !found; ++x)
      found = ::GetPixel(screen, origin.x + x, origin.y + y) == colour;
  }
  ::ReleaseDC(nullptr, screen);
  return found;
}

// A command that opens no dialog, run before the next message is sent (a
// posted command would come after messages sent later).
void RunCommand(Editor& kwe, UINT id) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(kwe.MainWindow(), WM_COMMAND, id, 0, SMTO_NORMAL, kWindowMs, &result);
}

bool SaveDocument(Editor& kwe, const WString& file) {
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &before);
  kwe.Command(kFileSave);
  return e2e::WaitFor(
      [&] {
        WIN32_FILE_ATTRIBUTE_DATA now{};
        ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &now);
        return ::CompareFileTime(&now.ftLastWriteTime, &before.ftLastWriteTime) != 0 ||
               now.nFileSizeLow != before.nFileSizeLow;
      },
      kWindowMs);
}

// A visible pop-up menu of the process, or null.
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

// 10. A click selects a text object and the marching ants run around it;
// its context menu opens (the screen is written) and Escape closes it; Copy,
// then Paste into a second document and Save put the text there.
int CopyPaste(Editor& kwe, const WString& program, const WString& file, const WString& target,
              const WString& screen, double left, double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT centre = g.ToClient((left + right) / 2, (top + bottom) / 2);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  Mouse(g.canvas, WM_LBUTTONUP, 0, centre);
  const POINT topLeft = g.ToClient(left, top), bottomRight = g.ToClient(right, bottom);
  const RECT antsArea{topLeft.x - 16, topLeft.y - 16, bottomRight.x + 16, bottomRight.y + 16};
  Check(e2e::WaitFor([&] { return AnyPixelOf(g.canvas, kAntsColour, antsArea); }, kWindowMs),
        "the marching ants run around the selected object");
  POINT screenPoint = centre;
  ::ClientToScreen(g.canvas, &screenPoint);
  ::PostMessageW(g.canvas, WM_RBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
  ::PostMessageW(g.canvas, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(g.canvas),
                 MAKELPARAM(screenPoint.x, screenPoint.y));
  HWND menu = nullptr;
  if (Check(e2e::WaitFor([&] { return (menu = VisibleMenu(kwe)) != nullptr; }, kWindowMs),
            "the object context menu opens")) {
    ::Sleep(300);  // its items are drawn
    e2e::SaveScreen(screen);  // for a person to look at
    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    Check(e2e::WaitFor([&] { return VisibleMenu(kwe) == nullptr; }, kWindowMs),
          "Escape closes the context menu");
  }
  // Each layer's rows are a window of the tab control; the current one shows.
  HWND tabs = e2e::FindVisibleChild(kwe.MainWindow(), u"SysTabControl32");
  auto showsALayer = [](HWND tab) {
    for (HWND w = ::GetWindow(tab, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
      if (::IsWindowVisible(w)) return true;
    return false;
  };
  Check(tabs && ::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0) >= 1 && showsALayer(tabs),
        "the property window shows a layer tab with its rows (the Page layer)");
  RunCommand(kwe, kEditCopy);
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, target), "the open dialog takes the second file")) return 1;
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens")) return 1;
  Repaint(kwe);
  PageGeometry second = Geometry(kwe, 612, 792);
  const POINT empty = second.ToClient(500, 700);
  Mouse(second.canvas, WM_LBUTTONDOWN, MK_LBUTTON, empty);  // the canvas takes the focus
  Mouse(second.canvas, WM_LBUTTONUP, 0, empty);
  RunCommand(kwe, kEditPaste);
  Check(e2e::WaitFor(
            [&] {
              Repaint(kwe);
              return AnyDarkPixel(second.canvas, RECT{topLeft.x, topLeft.y, bottomRight.x,
                                                      bottomRight.y});
            },
            kWindowMs),
        "the pasted text shows where it lay in the first document");
  Check(SaveDocument(kwe, target), "Save writes the second document");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

void Drag(HWND canvas, POINT from, POINT to) {
  Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, from);
  for (int step = 1; step <= 4; ++step)
    Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON,
          POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
  Mouse(canvas, WM_LBUTTONUP, 0, to);
}

// 11. The ellipse tool draws a stroked ellipse in the dragged box; Save.
int DrawEllipse(Editor& kwe, const WString& program, const WString& file, double left, double top,
                double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  RunCommand(kwe, kAddEllipse);
  Drag(g.canvas, g.ToClient(left, top), g.ToClient(right, bottom));
  Repaint(kwe);
  Check(AnyDarkPixel(g.canvas, RECT{g.ToClient(left, top).x - 2, g.ToClient(left, (top + bottom) / 2).y - 2,
                                    g.ToClient(left, top).x + 3, g.ToClient(left, (top + bottom) / 2).y + 3}),
        "the ellipse's left end shows");
  Check(SaveDocument(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12. Select All, align left, send to back (the grey background then hides
// the red square), Undo twice, Redo once, Save. The red square lies at
// (100, 162) in points from the top-left corner.
int AlignOrder(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Band(g.canvas, g.ToClient(90, 150), g.ToClient(360, 400));
  RunCommand(kwe, kAlignLeft);
  RunCommand(kwe, kSendToBack);
  const POINT red = g.ToClient(108, 168);  // off the frame's centre mark
  Check(e2e::WaitFor(
            [&] {
              Repaint(kwe);
              return !IsRed(g.canvas, red);
            },
            kWindowMs),
        "sent to back, the red square is hidden by the background");
  RunCommand(kwe, kEditUndo);
  Check(e2e::WaitFor(
            [&] {
              Repaint(kwe);
              return IsRed(g.canvas, red);
            },
            kWindowMs),
        "Undo brings it back on top");
  RunCommand(kwe, kEditUndo);
  RunCommand(kwe, kEditRedo);
  Check(SaveDocument(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 13. A block of the private format with a forged object count on the
// clipboard: Paste says it cannot read it, inserts nothing and the editor
// keeps running (the window then closes without a question).
int ForgedClipboard(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const UINT format = ::RegisterClipboardFormatW(L"Zelto KWE Exchange");
  unsigned char block[64] = {};
  const int32_t forged = 1000000;
  std::memcpy(block, &forged, sizeof forged);
  for (size_t i = 12; i < sizeof block; ++i) block[i] = static_cast<unsigned char>(i * 7);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof block);
  std::memcpy(::GlobalLock(memory), block, sizeof block);
  ::GlobalUnlock(memory);
  bool offered = ::OpenClipboard(nullptr) && ::EmptyClipboard() &&
                 ::SetClipboardData(format, memory) != nullptr;
  ::CloseClipboard();
  if (!Check(offered, "the forged block is on the clipboard")) return 1;
  kwe.Command(kEditPaste);
  HWND box = nullptr;
  Check(e2e::WaitFor([&] { return (box = kwe.AnyDialog()) != nullptr; }, kWindowMs),
        "Paste says the block cannot be read");
  if (box) {
    ReportDialog(kwe);
    e2e::PressButton(box, IDOK);
  }
  Check(e2e::WaitFor([&] { return kwe.AnyDialog() == nullptr; }, kWindowMs), "the message closes");
  Check(kwe.IsRunning(), "the editor keeps running");
  Check(ClosesWithoutQuestion(kwe), "nothing was inserted: the document is unmodified");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// Text editing. The fixture's page holds "Hello" in Helvetica 24 with its
// baseline at (100, 600) and, for the merge, "World" on the same line at
// (200, 600); points below are from the page's top-left corner.
constexpr UINT kAddText = 5140;
constexpr UINT kMergeText = 5054;
constexpr UINT kTextToPath = 5236;
constexpr int kAddTextEdit = 1013;
constexpr int kAddTextFont = 1038;
constexpr int kAddTextSize = 1096;
constexpr int kPaneRedSlider = 1069;
// "Hello": 100 to 156 points across, its middle 12 points above the baseline.
constexpr double kHelloX = 128, kHelloY = 792 - 600 - 8;

void Click(HWND canvas, POINT p) {
  Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, p);
  Mouse(canvas, WM_LBUTTONUP, 0, p);
}

void Char(HWND canvas, WCHAR c) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(canvas, WM_CHAR, c, 1, SMTO_NORMAL, kWindowMs, &result);
}

// Saves, answering Yes to whatever the program asks on the way.
bool SaveAnswering(Editor& kwe, const WString& file) {
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &before);
  kwe.Command(kFileSave);
  return e2e::WaitFor(
      [&] {
        if (HWND box = kwe.AnyDialog()) e2e::PressButton(box, IDYES);
        WIN32_FILE_ATTRIBUTE_DATA now{};
        ::GetFileAttributesExW(e2e::W(file), GetFileExInfoStandard, &now);
        return ::CompareFileTime(&now.ftLastWriteTime, &before.ftLastWriteTime) != 0 ||
               now.nFileSizeLow != before.nFileSizeLow;
      },
      kWindowMs);
}

// 10. A double click opens the in-place editor over "Hello"; End, "X" and
// Escape keep the edit; Save writes it.
int EditText(Editor& kwe, const WString& program, const WString& file, const WString& screen) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT hello = g.ToClient(kHelloX, kHelloY);
  Click(g.canvas, hello);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, hello);
  Mouse(g.canvas, WM_LBUTTONUP, 0, hello);
  // The editor hides the side panels: the canvas grows and the page moves.
  Repaint(kwe);
  g = Geometry(kwe, 612, 792);
  // The edited text stands in a tinted box: white becomes (213, 254, 254).
  // The point lies between "H" and "e", above the "e".
  const POINT inBox = g.ToClient(117.6, 792 - 600 - 15);
  COLORREF tint = 0;
  Check(e2e::WaitFor(
            [&] {
              Repaint(kwe);
              POINT p = inBox;
              ::ClientToScreen(g.canvas, &p);
              HDC dc = ::GetDC(nullptr);
              COLORREF c = ::GetPixel(dc, p.x, p.y);
              ::ReleaseDC(nullptr, dc);
              tint = c;
              return GetRValue(c) < 230 && GetGValue(c) > 240 && GetBValue(c) > 240;
            },
            kWindowMs),
        "the text shows in the tinted edit box");
  std::printf("  colour in the box: %d %d %d\n", GetRValue(tint), GetGValue(tint), GetBValue(tint));
  e2e::SaveScreen(screen);  // for a person to look at
  Key(g.canvas, VK_END);
  Char(g.canvas, L'X');
  Key(g.canvas, VK_ESCAPE);
  Check(SaveAnswering(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 11. Add Text with a typed string, Courier, size 24 and red; Save.
int AddText(Editor& kwe, const WString& program, const WString& file, const WString& screen) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kAddText);
  HWND dialog = nullptr;
  auto shown = [&] {
    dialog = kwe.AnyDialog();
    return dialog && ::GetDlgItem(dialog, kAddTextEdit);
  };
  if (!Check(e2e::WaitFor(shown, kWindowMs), "the Add Text dialog appears")) {
    ReportDialog(kwe);
    return 1;
  }
  e2e::SetItemText(dialog, kAddTextEdit, u"Added words");
  e2e::SetItemText(dialog, kAddTextSize, u"24");
  HWND fonts = ::GetDlgItem(dialog, kAddTextFont);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(fonts, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(L"Standard Font: Courier"), SMTO_NORMAL, kWindowMs,
                        &result);
  Check(ControlText(fonts) == u"Standard Font: Courier", "Courier is chosen");
  // Red at 100 % through the pane's slider, as a drag of it tells the pane.
  HWND red = FindDescendant(dialog, kPaneRedSlider);
  Check(red != nullptr, "the colour panel shows its RGB pane");
  if (red) {
    ::SendMessageTimeoutW(red, TBM_SETPOS, TRUE, 100, SMTO_NORMAL, kWindowMs, &result);
    ::SendMessageTimeoutW(::GetParent(red), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100),
                          reinterpret_cast<LPARAM>(red), SMTO_NORMAL, kWindowMs, &result);
  }
  Repaint(kwe);
  e2e::SaveScreen(screen);  // for a person to look at
  e2e::PressButton(dialog, IDOK);
  Check(e2e::WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the dialog closes");
  Check(SaveAnswering(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12. The text selected and converted to paths, or the two words selected
// with a band and merged; Save.
int TextCommand(Editor& kwe, const WString& program, const WString& file, UINT command,
                bool both) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  if (both) {
    Band(g.canvas, g.ToClient(90, 792 - 640), g.ToClient(300, 792 - 580));
  } else {
    Click(g.canvas, g.ToClient(kHelloX, kHelloY));
  }
  RunCommand(kwe, command);
  if (HWND box = kwe.AnyDialog()) {
    ReportDialog(kwe);
    e2e::PressButton(box, IDOK);
    Check(false, "the command runs without a message");
  }
  Check(SaveAnswering(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// 13. Split Text cuts "Hello" after "He"; the graphic keyboard opens over
// the first piece and is cancelled; Save. Screens of both dialogs are
// written for a person to look at.
constexpr UINT kSplitText = 5067;
constexpr UINT kGraphicKeyboard = 5065;
constexpr int kSplitRow = 1001;
constexpr int kKeyboardGrid = 8901;

HWND WaitForDialogWith(Editor& kwe, int child) {
  HWND dialog = nullptr;
  e2e::WaitFor(
      [&] {
        dialog = kwe.AnyDialog();
        return dialog && FindDescendant(dialog, child);
      },
      kWindowMs);
  return dialog && FindDescendant(dialog, child) ? dialog : nullptr;
}

int SplitText(Editor& kwe, const WString& program, const WString& file, const WString& screen) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Click(g.canvas, g.ToClient(kHelloX, kHelloY));
  kwe.Command(kSplitText);
  HWND dialog = WaitForDialogWith(kwe, kSplitRow);
  if (!Check(dialog != nullptr, "the Split Text dialog appears")) {
    ReportDialog(kwe);
    return 1;
  }
  // "H" and "e" are 15 and 12 pixels wide from x 5: the gap after "e"
  // lies at 32.
  HWND row = FindDescendant(dialog, kSplitRow);
  Mouse(row, WM_LBUTTONDOWN, MK_LBUTTON, POINT{31, 20});
  Mouse(row, WM_LBUTTONUP, 0, POINT{31, 20});
  Repaint(kwe);
  e2e::SaveScreen(screen + u".split.bmp");
  e2e::PressButton(dialog, IDOK);
  Check(e2e::WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the dialog closes");
  Click(g.canvas, g.ToClient(105, kHelloY));
  kwe.Command(kGraphicKeyboard);
  dialog = WaitForDialogWith(kwe, kKeyboardGrid);
  Check(dialog != nullptr, "the graphic keyboard appears");
  if (dialog) {
    Repaint(kwe);
    e2e::SaveScreen(screen + u".keyboard.bmp");
    e2e::PressButton(dialog, IDCANCEL);
    Check(e2e::WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the keyboard closes");
  }
  Check(SaveAnswering(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// 14. The whole document saved as a new file with its text as paths.
constexpr UINT kSaveTextAsPaths = 5235;
constexpr int kProgressCancel = IDCANCEL;

int SaveTextAsPaths(Editor& kwe, const WString& program, const WString& file,
                    const WString& target) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kSaveTextAsPaths);
  if (!Check(AnswerFileDialog(kwe, target), "the save dialog takes the new name")) return 1;
  Check(e2e::WaitFor(
            [&] {
              if (HWND box = kwe.AnyDialog()) {
                if (!FindDescendant(box, kProgressCancel)) e2e::PressButton(box, IDOK);
              }
              return FileExists(target) && !kwe.AnyDialog();
            },
            kStartMs),
        "the converted file is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 14. Plain text on the clipboard (two lines and a line break after the
// last) pastes as two text lines near the top-left corner; a picture (a
// 20 x 10 DIB) as an image of 20 x 10 points there. Save.
HGLOBAL TextBlock() {
  const char16_t text[] = u"Hello\r\nWorld\r\n";
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(::GlobalLock(memory), text, sizeof text);
  ::GlobalUnlock(memory);
  return memory;
}

HGLOBAL PictureBlock() {
  constexpr LONG kWidth = 20, kHeight = 10;
  constexpr DWORD kRow = (kWidth * 3 + 3) & ~3;
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                 sizeof(BITMAPINFOHEADER) + kRow * kHeight);
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(memory));
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = kWidth;
  header->biHeight = kHeight;
  header->biPlanes = 1;
  header->biBitCount = 24;
  auto* bits = reinterpret_cast<unsigned char*>(header + 1);
  for (DWORD i = 0; i < kRow * kHeight; i += 3) bits[i + 2] = 255;  // red
  ::GlobalUnlock(memory);
  return memory;
}

int PasteClipboard(Editor& kwe, const WString& program, const WString& file, UINT format) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  HGLOBAL memory = format == CF_DIB ? PictureBlock() : TextBlock();
  bool offered = ::OpenClipboard(nullptr) && ::EmptyClipboard() &&
                 ::SetClipboardData(format, memory) != nullptr;
  ::CloseClipboard();
  if (!Check(offered, "the clipboard holds the data")) return 1;
  const POINT empty = g.ToClient(500, 700);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, empty);  // the canvas takes the focus
  Mouse(g.canvas, WM_LBUTTONUP, 0, empty);
  RunCommand(kwe, kEditPaste);
  if (format == CF_DIB) {
    // The pasted image is selected: Copy offers it to other programs too.
    RunCommand(kwe, kEditCopy);
    LONG width = 0, height = 0;
    bool offered = false;
    if (::OpenClipboard(nullptr)) {
      offered = ::IsClipboardFormatAvailable(::RegisterClipboardFormatW(L"Zelto KWE Exchange")) &&
                ::IsClipboardFormatAvailable(CF_UNICODETEXT);
      if (HGLOBAL dib = ::GetClipboardData(CF_DIB)) {
        if (auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib))) {
          width = header->biWidth;
          height = header->biHeight;
          ::GlobalUnlock(dib);
        }
      }
      ::CloseClipboard();
    }
    Check(offered && width == 20 && height == 10,
          "Copy puts the objects, their text and a 20 x 10 picture on the clipboard");
  }
  Check(SaveDocument(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The property window's object layers. A layer is a grid of 20-pixel rows
// under no header, names in the first 100 pixels; a click on a row opens its
// in-place edit (control 8002) with the row buttons (8004 the first).
constexpr int kGridEdit = 8002;
constexpr int kGridEditButton = 8004;
constexpr int kGridRowHeight = 20;
constexpr int kGridNameWidth = 100;
// The RGB pane of the colour panel: its R, G and B edits and apply button.
constexpr int kPaneRedEdit = 1072;
constexpr int kPaneApply = 1094;

struct ChildSearch {
  int childId;
  HWND found;
};

// The first visible window at or under the parent with a child of the id.
void SearchVisibleParent(HWND parent, ChildSearch* search) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w && !search->found;
       w = ::GetWindow(w, GW_HWNDNEXT)) {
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

// A visible window of the program (searched from its top-level windows)
// with a child of the id.
HWND FindVisibleParentOf(Editor& kwe, int childId) {
  ChildSearch search{childId, nullptr};
  const DWORD thread = ::GetWindowThreadProcessId(kwe.MainWindow(), nullptr);
  ::EnumThreadWindows(thread, SearchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND VisibleGrid(Editor& kwe) { return FindVisibleParentOf(kwe, kGridEdit); }

void ClickRow(HWND grid, int row) {
  const POINT p{kGridNameWidth + 40, row * kGridRowHeight + kGridRowHeight / 2};
  Mouse(grid, WM_LBUTTONDOWN, MK_LBUTTON, p);
  Mouse(grid, WM_LBUTTONUP, 0, p);
}

// The text a row shows, read from its in-place edit (an edit's text of
// another process is asked for with WM_GETTEXT).
WString RowText(HWND grid, int row) {
  ClickRow(grid, row);
  WCHAR text[512] = {};
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(::GetDlgItem(grid, kGridEdit), WM_GETTEXT, 512,
                        reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kWindowMs, &result);
  return e2e::FromW(text);
}

// Replaces an edit's text by typing, as a user would; each character goes
// to the end of the first line (a numeric edit rewrites its text, and with
// it the caret, after every change).
void TypeInto(HWND edit, const char* value) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, kWindowMs, &result);
  for (const char* c = value; *c; ++c) {
    if (c != value) {
      DWORD_PTR end = 0;
      ::SendMessageTimeoutW(edit, EM_LINELENGTH, 0, 0, SMTO_NORMAL, kWindowMs, &end);
      ::SendMessageTimeoutW(edit, EM_SETSEL, end, end, SMTO_NORMAL, kWindowMs, &result);
    }
    ::SendMessageTimeoutW(edit, WM_CHAR, WPARAM(*c), 1, SMTO_NORMAL, kWindowMs, &result);
  }
}

// Fills a numeric edit of a dialog: a multi-line edit tells no change of a
// text set from outside, so the change is told as the edit would.
void FillNumber(HWND dialog, int id, const char* value) {
  HWND edit = ::GetDlgItem(dialog, id);
  e2e::SetItemText(dialog, id, e2e::Widen(value));
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                        reinterpret_cast<LPARAM>(edit), SMTO_NORMAL, kWindowMs, &result);
}

// Types a value into a text row; a click on another row commits it.
void EnterRow(HWND grid, int row, const char* value, int commitRow) {
  ClickRow(grid, row);
  TypeInto(::GetDlgItem(grid, kGridEdit), value);
  ClickRow(grid, commitRow);
}

// 9. A click selects the red path (75 x 30 points at (100, 402)); its "Path"
// layer shows its fill colour. The colour panel of "Fill Color" takes a
// typed green and applies it; "Position X(points)" takes 200; Save. Then
// two Undo steps and a Save under a second name bring the file's values back.
int Properties(Editor& kwe, const WString& program, const WString& file, const WString& undone) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT red = g.ToClient(137.5, 375);
  HWND grid = nullptr;
  Check(e2e::WaitFor(
            [&] {
              Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, red);
              Mouse(g.canvas, WM_LBUTTONUP, 0, red);
              return (grid = VisibleGrid(kwe)) != nullptr;
            },
            kWindowMs),
        "a click on the path shows its layer");
  if (!grid) return 1;
  // The "Path" layer: the path's own rows, the transform rows, Transform
  // Path, then the shared colour rows.
  const int positionX = 7, fillColor = 14, rotate = 9;
  Repaint(kwe);
  e2e::SaveScreen(file + u".layer.bmp");  // for a person to look at
  const WString fill = RowText(grid, fillColor);
  std::printf("  Fill Color reads \"%s\"\n", e2e::Narrow(fill).c_str());
  Check(fill == u"R :100%, G :0%, B :0%, a:100%", "\"Fill Color\" shows the path's red");
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(::GetDlgItem(grid, kGridEditButton), BM_CLICK, 0, 0, SMTO_NORMAL,
                        kWindowMs, &result);
  HWND pane = nullptr;
  Check(e2e::WaitFor([&] { return (pane = FindVisibleParentOf(kwe, kPaneRedEdit)) != nullptr; },
                     kWindowMs),
        "the colour panel shows the RGB pane");
  if (!pane) {
    e2e::SaveScreen(file + u".nopanel.bmp");
    return 1;
  }
  Repaint(kwe);
  e2e::SaveScreen(file + u".panel.bmp");  // for a person to look at
  const struct {
    int id;
    const char* value;
  } green[] = {{kPaneRedEdit, "0"}, {kPaneRedEdit + 1, "100"}, {kPaneRedEdit + 2, "0"}};
  for (const auto& edit : green) FillNumber(pane, edit.id, edit.value);
  Check(::IsWindowEnabled(::GetDlgItem(pane, kPaneApply)) != FALSE,
        "typing a value enables the pane's apply button");
  ::SendMessageTimeoutW(::GetDlgItem(pane, kPaneApply), BM_CLICK, 0, 0, SMTO_NORMAL, kWindowMs,
                        &result);
  grid = VisibleGrid(kwe);
  if (!Check(grid != nullptr, "the layer still shows after the apply")) return 1;
  EnterRow(grid, positionX, "200", rotate);
  Repaint(kwe);
  e2e::SaveScreen(file + u".grid.bmp");  // for a person to look at
  const WString moved = RowText(grid, positionX);
  std::printf("  Position X reads \"%s\"\n", e2e::Narrow(moved).c_str());
  Check(moved == u"200.00", "\"Position X(points)\" shows the new position");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  kwe.Command(kEditUndo);
  kwe.Command(kEditUndo);
  kwe.Command(kFileSaveAs);
  Check(AnswerFileDialog(kwe, undone), "Save As takes the second name");
  Check(e2e::WaitFor([&] { return FileExists(undone); }, kWindowMs), "Save As writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 10. A band selects a text and the blue path: "General" shows "Mixed" for
// their fill colours, and "Position X(points)" moves both by the same
// amount (their bounds' left edge, the path's at 300, goes to 350).
int PropertiesMixed(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Band(g.canvas, g.ToClient(290, 340), g.ToClient(420, 490));
  HWND grid = nullptr;
  Check(e2e::WaitFor([&] { return (grid = VisibleGrid(kwe)) != nullptr; }, kWindowMs),
        "a property layer shows");
  if (!grid) return 1;
  const int positionX = 0, fillColor = 6, selected = 9, rotate = 2;
  const WString fill = RowText(grid, fillColor);
  std::printf("  Fill Color reads \"%s\"\n", e2e::Narrow(fill).c_str());
  Check(fill == u"Mixed", "\"General\" shows Mixed for the two fill colours");
  ClickRow(grid, selected);  // read-only: no editor opens
  EnterRow(grid, positionX, "350", rotate);
  Repaint(kwe);
  e2e::SaveScreen(file + u".general.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Path editing. The path editor fits the view to the figures, so the
// driver finds them on the screen by their colours: the magenta outline,
// the yellow marker of a figure's first point.
constexpr UINT kEditObject = 5032;
constexpr UINT kAddGraphics = 5068;
constexpr UINT kDrawRoundRect = 7004;
constexpr UINT kPathSaveAndExit = 7027;
constexpr COLORREF kOutlineColour = RGB(255, 0, 255);
constexpr COLORREF kFirstPointColour = RGB(255, 255, 0);

// The canvas's pixels as the screen shows them, top-down rows of BGRA.
struct CanvasPixels {
  LONG width = 0, height = 0;
  std::vector<unsigned char> bgra;
  COLORREF At(LONG x, LONG y) const {
    const unsigned char* p = &bgra[size_t(y * width + x) * 4];
    return RGB(p[2], p[1], p[0]);
  }
};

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
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, origin.x, origin.y, SRCCOPY);
  ::GdiFlush();
  const unsigned char* data = static_cast<const unsigned char*>(bits);
  pixels.bgra.assign(data, data + size_t(pixels.width * pixels.height) * 4);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

// The centre of the pixels of the colour; false when there are none.
bool FindColour(HWND canvas, COLORREF colour, POINT* centre) {
  CanvasPixels pixels = GrabCanvas(canvas);
  long sx = 0, sy = 0, n = 0;
  for (LONG y = 0; y < pixels.height; ++y) {
    for (LONG x = 0; x < pixels.width; ++x) {
      if (pixels.At(x, y) != colour) continue;
      sx += x, sy += y, ++n;
    }
  }
  if (!n) return false;
  *centre = POINT{LONG(sx / n), LONG(sy / n)};
  return true;
}

// One pixel of the colour, the first found from the top.
bool FindColourPixel(HWND canvas, COLORREF colour, POINT* at) {
  CanvasPixels pixels = GrabCanvas(canvas);
  for (LONG y = 0; y < pixels.height; ++y) {
    for (LONG x = 0; x < pixels.width; ++x) {
      if (pixels.At(x, y) == colour) {
        *at = POINT{x, y};
        return true;
      }
    }
  }
  return false;
}

// The zoom the status bar shows, in per cent; 0 when unreadable.
double ShownZoom(Editor& kwe) {
  HWND zoom = FindDescendant(kwe.MainWindow(), kZoomList);
  return zoom ? Number(ControlText(zoom)) : 0;
}

void Drag(HWND canvas, POINT from, POINT to, int steps) {
  Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, from);
  for (int i = 1; i <= steps; ++i)
    Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON,
          POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  Mouse(canvas, WM_LBUTTONUP, 0, to);
}

// 10. The path at (x, y from the top) opens in the path editor; its first
// point is dragged 20 points right. With saveInside the document is saved
// while the editor is still open; otherwise the editor's save command ends
// the editing first.
int PathDrag(Editor& kwe, const WString& program, const WString& file, double x, double y,
             bool saveInside) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT onPath = g.ToClient(x, y);
  // The click selects the path once the page is laid out: the marching ants
  // show round it (a click before that finds nothing).
  const RECT around{onPath.x - 80, onPath.y - 80, onPath.x + 80, onPath.y + 80};
  Check(e2e::WaitFor(
            [&] {
              Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, onPath);
              Mouse(g.canvas, WM_LBUTTONUP, 0, onPath);
              ::Sleep(300);
              return AnyPixelOf(g.canvas, kAntsColour, around);
            },
            kWindowMs),
        "a click selects the path");
  kwe.Command(kEditObject);
  POINT outline{};
  bool opened = e2e::WaitFor(
      [&] {
        Repaint(kwe);
        return FindColourPixel(g.canvas, kOutlineColour, &outline);
      },
      kWindowMs);
  if (!Check(opened, "Edit Object shows the path's outline in the path editor")) {
    e2e::SaveScreen(file + u".failed.bmp");
    return 1;
  }
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, outline);
  Mouse(g.canvas, WM_LBUTTONUP, 0, outline);
  POINT first{};
  bool marked = e2e::WaitFor(
      [&] {
        Repaint(kwe);
        return FindColour(g.canvas, kFirstPointColour, &first);
      },
      kWindowMs);
  if (!Check(marked, "a click on the outline shows the figure's points")) return 1;
  e2e::SaveScreen(file + u".editor.bmp");  // for a person to look at
  const double zoom = ShownZoom(kwe);
  if (!Check(zoom > 0, "the status bar shows the editor's zoom")) return 1;
  const LONG distance = LONG(std::lround(20 * g.dpi / 72 * zoom / 100));
  Drag(g.canvas, first, POINT{first.x + distance, first.y}, 10);
  std::printf("zoom %.0f%%, dragged %ld pixels\n", zoom, long(distance));
  if (!saveInside) kwe.Command(kPathSaveAndExit);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Repaint(kwe);
  e2e::SaveScreen(file + u".saved.bmp");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 11. A new path: Add Graphics, the rounded-rectangle mode, a drag from
// (x0, y0) to (x1, y1) (points from the top), the editor's save command and
// Save.
int PathNew(Editor& kwe, const WString& program, const WString& file, double x0, double y0,
            double x1, double y1) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  kwe.Command(kAddGraphics);
  bool zoomed = e2e::WaitFor([&] { return ShownZoom(kwe) == 100; }, kWindowMs);
  Check(zoomed, "the new path is drawn at 100%");
  kwe.Command(kDrawRoundRect);
  Repaint(kwe);
  g = Geometry(kwe, 612, 792);  // the property window made room
  Drag(g.canvas, g.ToClient(x0, y0), g.ToClient(x1, y1), 8);
  bool drawn = e2e::WaitFor(
      [&] {
        Repaint(kwe);
        POINT any{};
        return FindColourPixel(g.canvas, kOutlineColour, &any);
      },
      kWindowMs);
  Check(drawn, "the rounded rectangle is drawn");
  e2e::SaveScreen(file + u".drawn.bmp");  // for a person to look at
  kwe.Command(kPathSaveAndExit);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

void ClickAt(HWND window, POINT p) {
  Mouse(window, WM_LBUTTONDOWN, MK_LBUTTON, p);
  Mouse(window, WM_LBUTTONUP, 0, p);
}

// 12. A dash pattern through the Path layer: the path is selected, the
// "Dash" row's button drops the dash dialog down, its count becomes 2 and
// its entries 5 and 2; Save.
int PathDash(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  HWND layer = nullptr;
  bool shown = e2e::WaitFor(
      [&] {
        ClickAt(g.canvas, g.ToClient(x, y));
        return (layer = VisibleGrid(kwe)) != nullptr;
      },
      kWindowMs);
  if (!Check(shown, "the property window shows a layer")) {
    e2e::SaveScreen(file + u".failed.bmp");
    return 1;
  }
  const int dashRow = 6;
  ClickRow(layer, dashRow);
  HWND button = nullptr;
  e2e::WaitFor(
      [&] {
        button = ::GetDlgItem(layer, kGridEditButton);
        return button && ::IsWindowVisible(button);
      },
      kWindowMs);
  if (!Check(button != nullptr, "the Dash row shows its button")) {
    e2e::SaveScreen(file + u".failed.bmp");
    return 1;
  }
  RECT r{};
  ::GetClientRect(button, &r);
  ClickAt(button, POINT{r.right / 2, r.bottom / 2});
  HWND dialog = nullptr;
  auto dashDialog = [&] {
    for (HWND w = ::GetWindow(layer, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
      if (::IsWindowVisible(w) && ::GetDlgItem(w, 1108)) return (dialog = w) != nullptr;
    }
    return false;
  };
  if (!Check(e2e::WaitFor(dashDialog, kWindowMs), "the dash dialog drops down")) {
    e2e::SaveScreen(file + u".failed.bmp");
    return 1;
  }
  e2e::SetItemText(dialog, 1108, u"2");
  HWND grid = ::GetDlgItem(dialog, 1);
  if (!Check(grid != nullptr, "the dialog has its grid")) return 1;
  Repaint(kwe);
  EnterRow(grid, 1, "5", 2);  // DashArray[0]
  EnterRow(grid, 2, "2", 0);  // DashArray[1]
  Repaint(kwe);
  e2e::SaveScreen(file + u".dash.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// 13. The clip path of a red square (clipped by the triangle (100 400)
// (200 400) (150 500)) through the "Clipping" row's edit button: the
// clipping tool opens, the triangle's first point is dragged 20 points
// right, the editor's save command and Save.
int ClipDrag(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  HWND layer = nullptr;
  bool shown = e2e::WaitFor(
      [&] {
        ClickAt(g.canvas, g.ToClient(x, y));
        return (layer = VisibleGrid(kwe)) != nullptr;
      },
      kWindowMs);
  if (!Check(shown, "a click on the square shows its layer")) return 1;
  const int clippingRow = 16;
  ClickRow(layer, clippingRow);
  HWND button = nullptr;
  e2e::WaitFor(
      [&] {
        button = ::GetDlgItem(layer, kGridEditButton);
        return button && ::IsWindowVisible(button);
      },
      kWindowMs);
  if (!Check(button != nullptr, "the Clipping row shows its edit button")) return 1;
  RECT r{};
  ::GetClientRect(button, &r);
  ClickAt(button, POINT{r.right / 2, r.bottom / 2});
  POINT outline{};
  bool opened = e2e::WaitFor(
      [&] {
        Repaint(kwe);
        return FindColourPixel(g.canvas, kOutlineColour, &outline);
      },
      kWindowMs);
  if (!Check(opened, "the clipping tool shows the clip path's outline")) {
    e2e::SaveScreen(file + u".failed.bmp");
    return 1;
  }
  ClickAt(g.canvas, outline);
  POINT first{};
  bool marked = e2e::WaitFor(
      [&] {
        Repaint(kwe);
        return FindColour(g.canvas, kFirstPointColour, &first);
      },
      kWindowMs);
  if (!Check(marked, "a click on the outline shows the clip path's points")) return 1;
  const double zoom = ShownZoom(kwe);
  const LONG distance = LONG(std::lround(20 * g.dpi / 72 * zoom / 100));
  Drag(g.canvas, first, POINT{first.x + distance, first.y}, 10);
  e2e::SaveScreen(file + u".clip.bmp");  // for a person to look at
  kwe.Command(kPathSaveAndExit);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// The find bar's search box, next and previous buttons.
constexpr int kFindBox = 5266;
constexpr int kFindNext = 5251;
constexpr int kFindPrevious = 5252;
constexpr UINT kFindCommand = 5268;  // Ctrl+F

// The screen's pixels in a client rectangle of the canvas, row by row.
std::vector<COLORREF> Capture(HWND canvas, RECT area) {
  POINT origin{0, 0};
  ::ClientToScreen(canvas, &origin);
  HDC screen = ::GetDC(nullptr);
  std::vector<COLORREF> pixels;
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x)
      pixels.push_back(::GetPixel(screen, origin.x + x, origin.y + y) & 0xFFFFFF);
  }
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

// Pixels that are the bitwise complement of each other in the two captures.
int InvertedPixels(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] == (~b[i] & 0xFFFFFF);
  return count;
}

// Answers the message boxes the search shows with OK until the condition
// holds; the texts of the boxes are collected in order.
bool AnswerUntil(Editor& kwe, std::vector<WString>* texts, const std::function<bool()>& done) {
  HWND last = nullptr;
  return e2e::WaitFor(
      [&] {
        HWND box = kwe.AnyDialog();
        if (box && box != last) {
          last = box;
          texts->push_back(e2e::DialogTexts(box));
          e2e::PressButton(box, IDOK);
        }
        return !box && done();
      },
      kWindowMs);
}

bool Says(const std::vector<WString>& texts, size_t index, const char* utf8) {
  return index < texts.size() && texts[index].find(e2e::Widen(utf8)) != WString::npos;
}

// 10. Search: on page 3 of five, the word is typed into the find bar and
// Enter pressed: the search reaches the end of the document (message),
// wraps and shows page 1 with the pixels of the word's place inverted: a
// click into the page erases the highlight and turns back at least a word's
// block of pixels within the area (points from the top left). Next and
// previous find the only match again after the same message; a text found
// nowhere says so.
int Find(Editor& kwe, const WString& program, const WString& file, const WString& word,
         double left, double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  HWND box = FindDescendant(kwe.MainWindow(), kFindBox);
  if (!Check(g.canvas && pages && box, "the canvas, the page box and the search box are there"))
    return 1;
  Check(::IsWindowVisible(box) != 0, "the find bar shows its search box");
  HWND dialog = ::GetParent(box);
  Check(!::IsWindowEnabled(::GetDlgItem(dialog, kFindNext)), "next is disabled while the box is empty");
  ChooseEntry(pages, 2);
  Check(e2e::WaitFor([&] { return ControlText(pages) == u"3 of 5"; }, kWindowMs), "page 3 is shown");
  const POINT a = g.ToClient(left, top), b = g.ToClient(right, bottom);
  const RECT area{a.x, a.y, b.x, b.y};
  kwe.Command(kFindCommand);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e2e::W(word)), SMTO_NORMAL,
                        kWindowMs, &result);
  Check(e2e::WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, kFindNext)) != 0; },
                     kWindowMs),
        "typing enables next");
  ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  std::vector<WString> texts;
  Check(AnswerUntil(kwe, &texts, [&] { return ControlText(pages) == u"1 of 5"; }),
        "Enter shows page 1");
  Check(texts.size() == 1 && Says(texts, 0, "הגיע לסוף המסמך"),
        "the end of the document was reported once on the way");
  Repaint(kwe);
  const std::vector<COLORREF> found = Capture(g.canvas, area);
  e2e::SaveScreen(file + u".found.bmp");  // for a person to look at
  for (int button : {kFindNext, kFindPrevious}) {
    texts.clear();
    e2e::PressButton(dialog, button);
    // The only match again, after going round the document.
    bool again = AnswerUntil(kwe, &texts, [&] {
      Repaint(kwe);
      return !texts.empty() && Capture(g.canvas, area) == found;
    });
    Check(again && Says(texts, 0, "הגיע לסוף המסמך"),
          button == kFindNext ? "next wraps round to the same match"
                              : "previous wraps round to the same match");
  }
  // A click into the page erases the highlight: the word's block turns back.
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, g.ToClient(300, 600));
  Mouse(g.canvas, WM_LBUTTONUP, 0, g.ToClient(300, 600));
  int inverted = 0;
  const int wordPixels = 100;  // well below the 7.5 x 13.5 points of the word
  bool erased = e2e::WaitFor(
      [&] {
        Repaint(kwe);
        inverted = InvertedPixels(found, Capture(g.canvas, area));
        return inverted >= wordPixels;
      },
      kWindowMs);
  if (!Check(erased, "the match was highlighted by inversion, and a click erases it"))
    std::printf("  %d pixels turned back\n", inverted);
  ::SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"nowhere"), SMTO_NORMAL,
                        kWindowMs, &result);
  texts.clear();
  ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  Check(AnswerUntil(kwe, &texts, [&] { return texts.size() >= 2; }),
        "a text found nowhere is answered by messages");
  Check(Says(texts, 0, "הגיע לסוף המסמך") && Says(texts, 1, "לא נמצאו התאמות"),
        "the search reached the end, then found no match");
  Check(ControlText(pages) == u"1 of 5", "the page stays as it was");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// Page layout commands.
constexpr UINT kPageLayout = 8130;
constexpr UINT kLayoutClipContent = 8102;
constexpr UINT kLayoutRotate90 = 8106;
constexpr UINT kLayoutSaveExit = 8109;

HWND FindVisibleTitled(HWND parent, const WString& title) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::IsWindowVisible(w) && e2e::WindowText(w) == title) return w;
    if (HWND found = FindVisibleTitled(w, title)) return found;
  }
  return nullptr;
}

// 11. Page layout: the word (points from the top left) is moved 9 points
// right with the arrow keys; the layout tool starts, the content box's
// bottom-right handle is dragged 100 pixels up and left, the page turned a
// quarter and the layout saved on leaving; Undo then has nothing to undo
// (the layout reloaded the page) and Save writes the file. The CropBox the
// drag makes is printed for the native check.
int Layout(Editor& kwe, const WString& program, const WString& file, double left, double top,
           double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT word = g.ToClient((left + right) / 2, (top + bottom) / 2);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, word);
  Mouse(g.canvas, WM_LBUTTONUP, 0, word);
  for (int i = 0; i < 9; ++i) Key(g.canvas, VK_RIGHT);
  kwe.Command(kPageLayout);
  if (!Check(e2e::WaitFor([&] { return FindVisibleTitled(kwe.MainWindow(), u"Layout") != nullptr; },
                          kWindowMs),
             "the Layout bar shows")) {
    ReportDialog(kwe);
    return 1;
  }
  kwe.Command(kLayoutClipContent);
  Repaint(kwe);
  // The fitted preview: 25 pixels free round the page, centred.
  RECT client{};
  ::GetClientRect(g.canvas, &client);
  const double wp = 612 * g.dpi / 72, hp = 792 * g.dpi / 72;
  const double sx = (client.right - 50) / wp, sy = (client.bottom - 50) / hp;
  const double scale = sx < sy ? sx : sy;
  const int w = int(wp * scale), h = int(hp * scale);
  const int previewLeft = client.right / 2 - w / 2, previewTop = client.bottom / 2 - h / 2;
  const POINT corner{LONG(previewLeft + w), LONG(previewTop + h)};
  const POINT to{corner.x - 100, corner.y - 100};
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, corner);
  Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, POINT{corner.x - 50, corner.y - 50});
  Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, to);
  Mouse(g.canvas, WM_LBUTTONUP, 0, to);
  const int units = int(std::trunc(std::trunc(100 * 72 / g.dpi) / scale));
  std::printf("crop: 0 %d %d 792\n", units, 612 - units);
  std::fflush(stdout);
  kwe.Command(kLayoutRotate90);
  Repaint(kwe);
  e2e::SaveScreen(file + u".layout.bmp");  // for a person to look at
  kwe.Command(kLayoutSaveExit);
  Check(e2e::WaitFor([&] { return FindVisibleTitled(kwe.MainWindow(), u"Layout") == nullptr; },
                     kWindowMs),
        "save and exit leaves the layout tool without a question");
  Check(kwe.AnyDialog() == nullptr, "no question was asked");
  kwe.Command(kEditUndo);  // nothing to undo: the move went with the reload
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}


// 12. Form XObject: a double click on the form object of the page (at the
// point, points from the top left) opens the form in a window of its own;
// there the word (its box in the form's own space, points from the top
// left) is dragged 72 points right and the file saved while the form window
// is still open.
int FormEdit(Editor& kwe, const WString& program, const WString& file, double x, double y,
             double left, double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT at = g.ToClient(x, y);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  if (!Check(WaitForChildren(kwe, 2, kWindowMs), "the form opens in a second window")) {
    ReportDialog(kwe);
    return 1;
  }
  PageGeometry f = Geometry(kwe, 612, 792);
  Check(f.canvas != g.canvas, "the form window has a canvas of its own");
  Repaint(kwe);
  const POINT a = f.ToClient(left, top), b = f.ToClient(right, bottom);
  Check(AnyDarkPixel(f.canvas, RECT{a.x, a.y, b.x, b.y}), "the form's word shows in form space");
  const POINT centre = f.ToClient((left + right) / 2, (top + bottom) / 2);
  Mouse(f.canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  Mouse(f.canvas, WM_LBUTTONUP, 0, centre);
  const LONG distance = LONG(72 * f.dpi / 72 + 0.5);
  Mouse(f.canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  for (LONG step = 8; step <= distance; step += 8)
    Mouse(f.canvas, WM_MOUSEMOVE, MK_LBUTTON, POINT{centre.x + step, centre.y});
  const POINT end{centre.x + distance, centre.y};
  Mouse(f.canvas, WM_MOUSEMOVE, MK_LBUTTON, end);
  Mouse(f.canvas, WM_LBUTTONUP, 0, end);
  const RECT oldPlace{a.x, a.y, b.x, b.y};
  auto wordAtOldPlace = [&] {
    Repaint(kwe);
    return AnyDarkPixel(f.canvas, oldPlace);
  };
  Check(e2e::WaitFor([&] { return !wordAtOldPlace(); }, kWindowMs), "the word leaves its place");
  // The form's own undo list takes the move back and forth.
  kwe.Command(kEditUndo);
  Check(e2e::WaitFor(wordAtOldPlace, kWindowMs), "Undo in the form window puts the word back");
  kwe.Command(kEditRedo);
  Check(e2e::WaitFor([&] { return !wordAtOldPlace(); }, kWindowMs), "Redo moves it again");
  e2e::SaveScreen(file + u".form.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file while the form window is open");
  // Closing the form window leaves the page's; the form opens again.
  kwe.Command(kFileClose);
  bool closed = e2e::WaitFor([&] { return kwe.ChildFrames().size() == 1 && !kwe.AnyDialog(); },
                             kWindowMs);
  if (!Check(closed, "File > Close closes the form window without a question")) ReportDialog(kwe);
  Repaint(kwe);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  Check(WaitForChildren(kwe, 2, kWindowMs), "the form opens again");
  // The form object cannot be deleted from the page while its window is
  // open: a message says so and both windows stay.
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  Key(g.canvas, VK_DELETE);
  HWND refusal = nullptr;
  if (Check(e2e::WaitFor([&] { return (refusal = kwe.AnyDialog()) != nullptr; }, kWindowMs),
            "deleting the form while its window is open is refused with a message"))
    e2e::PressButton(refusal, IDOK);
  Check(WaitForChildren(kwe, 2, kWindowMs), "the form window stays open");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Image editing. The image under a page point opens in the image editor
// by a double click; the editor window shows it at 1:1 centred in its
// canvas. Modes: "yes" paints a stroke and keeps it, "no" paints and
// discards it, "cut" cuts a rectangle and undoes the cut, "paste" pastes a
// bitmap the driver put on the clipboard.
constexpr UINT kEditCut = 0xE123;
constexpr int kMarqueeButton = 6014;
constexpr UINT kFilterOpposite = 6512;
constexpr int kZoomButton = 6017;

HWND FindControl(HWND parent, int id) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(w) == id) return w;
    if (HWND inner = FindControl(w, id)) return inner;
  }
  return nullptr;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK SearchOtherProcessTopLevel(HWND w, LPARAM l) {
  auto* s = reinterpret_cast<ControlSearch*>(l);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  if (pid == ::GetCurrentProcessId()) return TRUE;
  s->found = FindControl(w, s->id);
  return s->found ? FALSE : TRUE;
}

// A control of the editor's windows (not the driver's) by its id.
HWND FindProcessControl(int id) {
  ControlSearch search{id, nullptr};
  ::EnumWindows(SearchOtherProcessTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void CanvasCommand(HWND canvas, UINT id) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(canvas, WM_COMMAND, id, 0, SMTO_NORMAL, kWindowMs, &result);
}

bool PutRedBitmapOnClipboard(int w, int h) {
  const int row = (24 * w + 31) / 32 * 4;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + size_t(row) * h);
  auto* bytes = static_cast<BYTE*>(::GlobalLock(block));
  if (!bytes) return false;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
  header->biSize = 40;
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bytes[40 + y * row + 3 * x + 2] = 255;
  ::GlobalUnlock(block);
  if (!::OpenClipboard(nullptr)) return false;
  ::EmptyClipboard();
  bool set = ::SetClipboardData(CF_DIB, block) != nullptr;
  ::CloseClipboard();
  return set;
}

bool IsRed(COLORREF c) {
  return c != CLR_INVALID && GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
}

int EditImage(Editor& kwe, const WString& program, const WString& file, const WString& target,
              const WString& mode,
              double pageWidth, double pageHeight, double x, double yFromTop, int imageWidth,
              int imageHeight) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, pageWidth, pageHeight);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  POINT at = g.ToClient(x, yFromTop);
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  if (!Check(WaitForChildren(kwe, 2, kWindowMs), "a double click opens the image editor window")) {
    ReportDialog(kwe);
    CloseProgram(kwe);
    return 1;
  }
  Repaint(kwe);
  HWND frame = kwe.ChildFrames()[0];
  HWND canvas = FindCanvas(frame);
  RECT client{};
  ::GetClientRect(canvas, &client);
  // The image is centred: window = image - scroll, scroll = (w - cw) / 2.
  const int ox = -((imageWidth - client.right) / 2), oy = -((imageHeight - client.bottom) / 2);
  auto win = [&](int ix, int iy) { return POINT{ox + ix, oy + iy}; };
  int answer = IDNO;
  const bool paints =
      mode == u"yes" || mode == u"no" || mode == u"deselect" || mode == u"exit";
  if (paints) {
    // A stroke of the brush along row 50 from column 20 to 80, zigzagging a
    // pixel up and down as a hand does (the brush weighs straight runs by
    // its last slanted one).
    std::vector<COLORREF> row;
    for (int ix = 20; ix <= 80; ++ix) row.push_back(ScreenPixel(canvas, win(ix, 50)));
    Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, win(20, 50));
    for (int ix = 24; ix <= 80; ix += 4)
      Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, win(ix, ix % 8 ? 49 : 51));
    Mouse(canvas, WM_LBUTTONUP, 0, win(80, 50));
    Repaint(kwe);
    int darker = 0;
    for (int ix = 20; ix <= 80; ++ix) {
      COLORREF now = ScreenPixel(canvas, win(ix, 50)), was = row[size_t(ix - 20)];
      darker += GetRValue(now) + GetGValue(now) + GetBValue(now) <
                GetRValue(was) + GetGValue(was) + GetBValue(was);
    }
    Check(darker > 30, "the brush stroke darkens the row in the editor");
    if (mode != u"no") answer = IDYES;
    if (mode == u"no") {
      // The Filter menu's Opposite inverts the image; Undo takes it back.
      const COLORREF was = ScreenPixel(canvas, win(10, 10));
      kwe.Command(kFilterOpposite);
      Check(e2e::WaitFor(
                [&] {
                  Repaint(kwe);
                  COLORREF now = ScreenPixel(canvas, win(10, 10));
                  return std::abs(int(GetRValue(now)) - (255 - int(GetRValue(was)))) <= 1 &&
                         std::abs(int(GetGValue(now)) - (255 - int(GetGValue(was)))) <= 1;
                },
                kWindowMs),
            "the Opposite filter inverts the image");
      CanvasCommand(canvas, kEditUndo);
      Repaint(kwe);
      Check(ScreenPixel(canvas, win(10, 10)) == was, "Undo takes the filter back");
    }
  } else if (mode == u"cut") {
    HWND marquee = FindProcessControl(kMarqueeButton);
    if (!Check(marquee != nullptr, "the tool box has the marquee button")) return 1;
    ::SendMessageW(marquee, BM_CLICK, 0, 0);
    const COLORREF before = ScreenPixel(canvas, win(40, 40));
    Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, win(20, 20));
    Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, win(40, 40));
    Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, win(60, 60));
    const COLORREF edge = ScreenPixel(canvas, win(20, 30));
    Mouse(canvas, WM_LBUTTONUP, 0, win(60, 60));
    // The marching ants run along the rectangle's edge on the timer.
    Check(e2e::WaitFor(
              [&] {
                COLORREF now = ScreenPixel(canvas, win(20, 30));
                return now != edge && (now == RGB(0, 0, 0) || now == RGB(255, 255, 255));
              },
              kWindowMs),
          "the selection's outline is drawn");
    e2e::SaveScreen(file + u".selection.bmp");  // for a person to look at
    CanvasCommand(canvas, kEditCut);
    Repaint(kwe);
    Check(ScreenPixel(canvas, win(40, 40)) == RGB(255, 255, 255),
          "Cut paints the selected rectangle with the background colour");
    CanvasCommand(canvas, kEditUndo);
    Repaint(kwe);
    Check(ScreenPixel(canvas, win(40, 40)) == before, "Undo brings the cut pixels back");
  } else if (mode == u"zoom") {
    HWND zoom = FindProcessControl(kZoomButton);
    if (!Check(zoom != nullptr, "the tool box has the zoom button")) return 1;
    ::SendMessageW(zoom, BM_CLICK, 0, 0);
    // 120 pixels right of the image's centre lies beyond the image at 1:1
    // and inside it four times enlarged.
    const POINT centre = win(imageWidth / 2, imageHeight / 2);
    const POINT beyond{centre.x + 120, centre.y};
    Check(ScreenPixel(canvas, beyond) == RGB(192, 192, 192), "the surround is grey at 1:1");
    Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    Mouse(canvas, WM_LBUTTONUP, 0, centre);
    Repaint(kwe);
    Check(ScreenPixel(canvas, beyond) != RGB(192, 192, 192), "the zoom tool enlarges the view");
    // The zoom tool hands back to the tool before it; it is chosen again.
    ::SendMessageW(zoom, BM_CLICK, 0, 0);
    Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    Mouse(canvas, WM_LBUTTONUP, 0, centre);
    Repaint(kwe);
    Check(ScreenPixel(canvas, beyond) == RGB(192, 192, 192), "a second click returns to 1:1");
  } else if (mode == u"paste") {
    if (!Check(PutRedBitmapOnClipboard(30, 20), "a bitmap is put on the clipboard")) return 1;
    CanvasCommand(canvas, kEditPaste);
    Repaint(kwe);
    // Centred in the window: columns (cw - 30) / 2 .. + 30, rows (ch - 20) / 2 .. + 20.
    const LONG left = (client.right - 30) / 2, top = (client.bottom - 20) / 2;
    Check(IsRed(ScreenPixel(canvas, POINT{left + 15, top + 10})),
          "the pasted bitmap floats centred in the window");
    Check(!IsRed(ScreenPixel(canvas, POINT{left + 15, top + 26})),
          "the floating layer ends at the bitmap's height");
  }
  e2e::SaveScreen(file + u".editor.bmp");  // for a person to look at
  if (mode == u"exit") {
    // Leaving the program with the edit open: Yes keeps the pixels, then
    // No leaves the document unsaved; the program ends cleanly.
    ::PostMessageW(kwe.MainWindow(), WM_CLOSE, 0, 0);
    int answers = 0;
    bool ended = e2e::WaitFor(
        [&] {
          if (HWND box = kwe.AnyDialog()) e2e::PressButton(box, answers++ == 0 ? IDYES : IDNO);
          return !kwe.IsRunning();
        },
        kExitMs);
    Check(ended && answers >= 1, "the program ends after the image question");
    return 0;
  }
  if (mode == u"deselect") {
    // Back in the page window a click beside the image deselects it: the
    // edit ends with its question before the item goes.
    HWND pageFrame = kwe.ChildFrames()[1];
    ::SendMessageW(kwe.MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pageFrame), 0);
    const POINT beside = g.ToClient(x + 200, yFromTop + 300);
    ::PostMessageW(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(beside.x, beside.y));
    ::PostMessageW(g.canvas, WM_LBUTTONUP, 0, MAKELPARAM(beside.x, beside.y));
  } else {
    ::PostMessageW(frame, WM_CLOSE, 0, 0);
  }
  bool asked = false;
  bool closed = e2e::WaitFor(
      [&] {
        if (HWND box = kwe.AnyDialog()) {
          asked = true;
          e2e::PressButton(box, answer);
        }
        return kwe.ChildFrames().size() == 1;
      },
      kWindowMs);
  Check(closed, "the image editor window closes");
  if (paints) Check(asked, "ending the edit asks whether to keep the changes");
  if (paints) {
    kwe.Command(kFileSaveAs);
    Check(AnswerFileDialog(kwe, target), "Save As writes the edited document");
    Check(e2e::WaitFor([&] { return FileExists(target); }, kWindowMs), "the saved file exists");
  }
  Check(CloseProgram(kwe), "the program ends");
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
  if (scenario == u"view")
    code = ViewPage(kwe, program, arg(3), arg(4), Number(arg(5)), Number(arg(6)));
  if (scenario == u"zoom-pages") code = ZoomAndPages(kwe, program, arg(3), arg(4));
  if (scenario == u"rotate-undo") code = RotateUndo(kwe, program, arg(3));
  if (scenario == u"copy-paste")
    code = CopyPaste(kwe, program, arg(3), arg(4), arg(5), Number(arg(6)), Number(arg(7)),
                     Number(arg(8)), Number(arg(9)));
  if (scenario == u"ellipse")
    code = DrawEllipse(kwe, program, arg(3), Number(arg(4)), Number(arg(5)), Number(arg(6)),
                       Number(arg(7)));
  if (scenario == u"align-order") code = AlignOrder(kwe, program, arg(3));
  if (scenario == u"forged-clipboard") code = ForgedClipboard(kwe, program, arg(3));
  if (scenario == u"paste-text") code = PasteClipboard(kwe, program, arg(3), CF_UNICODETEXT);
  if (scenario == u"paste-picture") code = PasteClipboard(kwe, program, arg(3), CF_DIB);
  if (scenario == u"properties") code = Properties(kwe, program, arg(3), arg(4));
  if (scenario == u"properties-mixed") code = PropertiesMixed(kwe, program, arg(3));
  if (scenario == u"form")
    code = FormEdit(kwe, program, arg(3), Number(arg(4)), Number(arg(5)), Number(arg(6)),
                    Number(arg(7)), Number(arg(8)), Number(arg(9)));
  if (scenario == u"layout")
    code = Layout(kwe, program, arg(3), Number(arg(4)), Number(arg(5)), Number(arg(6)),
                  Number(arg(7)));
  if (scenario == u"find")
    code = Find(kwe, program, arg(3), arg(4), Number(arg(5)), Number(arg(6)), Number(arg(7)),
                Number(arg(8)));
  if (scenario == u"edit-text") code = EditText(kwe, program, arg(3), arg(4));
  if (scenario == u"add-text") code = AddText(kwe, program, arg(3), arg(4));
  if (scenario == u"text-to-path") code = TextCommand(kwe, program, arg(3), kTextToPath, false);
  if (scenario == u"merge-text") code = TextCommand(kwe, program, arg(3), kMergeText, true);
  if (scenario == u"split-text") code = SplitText(kwe, program, arg(3), arg(4));
  if (scenario == u"save-as-paths") code = SaveTextAsPaths(kwe, program, arg(3), arg(4));
  if (scenario == u"select-drag")
    code = SelectAndDrag(kwe, program, arg(3), Number(arg(4)), Number(arg(5)), Number(arg(6)),
                         Number(arg(7)), Number(arg(8)), Number(arg(9)));
  if (scenario == u"print") {
    std::vector<WString> rest;
    for (int i = 4; i < argc; ++i) rest.push_back(arg(i));
    code = Print(kwe, program, arg(3), rest);
  }
  if (scenario == u"path-drag" || scenario == u"path-drag-open")
    code = PathDrag(kwe, program, arg(3), Number(arg(4)), Number(arg(5)),
                    scenario == u"path-drag-open");
  if (scenario == u"path-dash") code = PathDash(kwe, program, arg(3), Number(arg(4)), Number(arg(5)));
  if (scenario == u"clip-drag") code = ClipDrag(kwe, program, arg(3), Number(arg(4)), Number(arg(5)));
  if (scenario == u"path-new")
    code = PathNew(kwe, program, arg(3), Number(arg(4)), Number(arg(5)), Number(arg(6)),
                   Number(arg(7)));
  if (scenario == u"image")
    code = EditImage(kwe, program, arg(3), arg(4), arg(5), Number(arg(6)), Number(arg(7)),
                     Number(arg(8)), Number(arg(9)), int(Number(arg(10))), int(Number(arg(11))));
  if (code == 2) {
    std::vector<WString> rest;
    for (int i = 3; i < argc; ++i) rest.push_back(e2e::FromW(argv[i]));
    int services = e2e::RunServicesScenario(kwe, scenario, program, rest);
    if (services >= 0) code = services;
  }
  if (kwe.IsRunning()) {
    Check(false, "the program was still running at the end and was stopped");
    kwe.Kill();
  }
  ::LocalFree(argv);
  return code != 0 || g_failures ? 1 : 0;
}

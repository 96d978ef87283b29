// The end-to-end scenarios of the shading editor: a new axial shading made
// from a preset and its end handle dragged, then saved; the start circle of
// a radial shading two objects share dragged wider, then saved; the Shading
// rows of the property window edit a selected shading.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"

namespace e2e {
namespace {

// The rows of the "Shading" layer, in order.
constexpr int kRowExtend = 1;
constexpr int kRowStartX = 2;
constexpr int kRowStartY = 3;
// The options of "Extend"; "true false" is the last.
constexpr int kExtendTrueFalse = 3;
// The property grid's in-place choice box.
constexpr int kGridCombo = 8003;
// Insert > Shading starts the shading tool with its bars.
constexpr UINT kAddShading = 7504;
constexpr UINT kLinearShading = 7507;
constexpr UINT kShadingSaveAndExit = 7027;
// The style dialog's preset list; its cells are 65 pixels, three a row.
constexpr int kPresetList = 7524;
constexpr int kGradientStrip = 7517;
constexpr int kPresetCell = 65;
// The handles are drawn opaque red.
constexpr COLORREF kHandleColour = RGB(255, 0, 0);
// The second preset's colour at 10 % and 90 % of the axis: a blend of its
// stops at 0 and 0.3, and at 0.8 and 1.
constexpr COLORREF kNearStart = RGB(231, 236, 187);
constexpr COLORREF kNearEnd = RGB(87, 168, 190);
constexpr int kColourTolerance = 14;

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= kColourTolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= kColourTolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= kColourTolerance;
}

// The middle of the style dialog's stop bar with the first preset (black to
// white) and with the second.
constexpr COLORREF kFirstPresetMiddle = RGB(127, 127, 127);
constexpr COLORREF kSecondPresetMiddle = RGB(168, 219, 219);

// Whether the middle of the dialog's stop bar shows a colour on the screen.
bool StopBarShows(Editor& kwe, HWND dialog, COLORREF colour) {
  HWND strip = ::GetDlgItem(dialog, kGradientStrip);
  RECT bar{};
  ::GetClientRect(strip, &bar);
  Repaint(kwe);
  return Near(ScreenPixel(strip, POINT{bar.right / 2, bar.bottom / 2}), colour);
}

// Clicks the second preset's thumbnail in the style dialog of the shading
// bar. The screen can still show an earlier window's pixels where the new
// dialog comes up, and a click before the dialog has painted its list hits
// no thumbnail: the stop bar is waited for with the first preset, then the
// thumbnail clicked until the stop bar shows the second.
bool ChooseSecondPreset(Editor& kwe) {
  HWND dialog = nullptr;
  WaitFor([&] { return (dialog = FindVisibleParentOf(kwe, kPresetList)) != nullptr; }, kWindowMs);
  if (!dialog) return false;
  HWND list = ::GetDlgItem(dialog, kPresetList);
  RECT r{};
  ::GetWindowRect(list, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  const POINT cell{r.left + kPresetCell + 30, r.top + 30};
  if (!WaitFor([&] { return StopBarShows(kwe, dialog, kFirstPresetMiddle); }, kWindowMs))
    return false;
  return WaitFor(
      [&] {
        Click(dialog, cell);
        return StopBarShows(kwe, dialog, kSecondPresetMiddle);
      },
      kWindowMs);
}

// The colour on the canvas at a share of the way from one point to the
// other, a few pixels off the axis (an axial shading is the same across it)
// so that the handles' line does not cover it.
COLORREF AlongAxis(HWND canvas, POINT from, POINT to, double share) {
  const LONG x = LONG(from.x + (to.x - from.x) * share);
  const LONG y = LONG(from.y + (to.y - from.y) * share);
  return ScreenPixel(canvas, POINT{x, y + 12});
}

// Whether the canvas shows the colour expected at a share of the axis;
// prints what it shows when it does not.
bool ShowsAlongAxis(HWND canvas, POINT from, POINT to, double share, COLORREF expected) {
  const COLORREF shown = AlongAxis(canvas, from, to, share);
  if (Near(shown, expected)) return true;
  std::printf("  at %.0f %% of the axis: %d %d %d, expected %d %d %d\n", share * 100,
              GetRValue(shown), GetGValue(shown), GetBValue(shown), GetRValue(expected),
              GetGValue(expected), GetBValue(expected));
  return false;
}

// 1. A new shading: Add Shading, the second preset, the Linear mode, a drag
// from (x0, y0) to (x1, y1) (points from the top) over a page without an
// outline, the end handle dragged to (mx, my), Undo and Redo of the drag
// and of the creation, the editor's save command, Undo and Redo of the
// page's step, and Save.
int ShadingNew(Editor& kwe, const WString& program, const WString& file, double x0, double y0,
               double x1, double y1, double mx, double my) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  kwe.Command(kAddShading);
  if (!Check(ChooseSecondPreset(kwe), "the shading bar shows the presets and takes the second")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  RunCommand(kwe, kLinearShading);  // sent: it must be in force before the sent drag
  Repaint(kwe);
  g = Geometry(kwe, 612, 792);  // the property window made room
  const POINT start = g.ToClient(x0, y0), end = g.ToClient(x1, y1);
  Drag(g.canvas, start, end, 8);
  bool made = RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, end) == kHandleColour; });
  if (!Check(made, "the drag makes a shading with its end handle where it ended")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  const bool nearStart = ShowsAlongAxis(g.canvas, start, end, 0.1, kNearStart);
  Check(ShowsAlongAxis(g.canvas, start, end, 0.9, kNearEnd) && nearStart,
        "the canvas shows the preset's colours along the axis");
  SaveScreen(file + u".created.bmp");  // for a person to look at
  const POINT moved = g.ToClient(mx, my);
  Drag(g.canvas, end, moved, 6);
  bool dragged = RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, moved) == kHandleColour; });
  Check(dragged, "the end handle follows the drag");
  RunCommand(kwe, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, end) == kHandleColour; }),
        "Undo puts the end handle back");
  RunCommand(kwe, kEditRedo);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, moved) == kHandleColour; }),
        "Redo moves it again");
  Check(ShowsAlongAxis(g.canvas, start, moved, 0.9, kNearEnd),
        "the canvas shows the gradient along the new axis");
  // Two steps back the shading was not made yet; two forward it is back
  // with its moved handle.
  const POINT middle = POINT{(start.x + moved.x) / 2, (start.y + moved.y) / 2 + 12};
  RunCommand(kwe, kEditUndo);
  RunCommand(kwe, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, middle) == RGB(255, 255, 255); }),
        "Undo of the creation takes the shading away");
  RunCommand(kwe, kEditRedo);
  RunCommand(kwe, kEditRedo);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, moved) == kHandleColour; }),
        "Redo makes it again with its moved handle");
  SaveScreen(file + u".moved.bmp");
  // Sent, not posted: the Undo sent next must reach the page, not the editor.
  RunCommand(kwe, kShadingSaveAndExit);
  // The new shading is one step of the page: undone, the page is blank.
  RunCommand(kwe, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, middle) == RGB(255, 255, 255); }),
        "Undo of the page takes the new shading away");
  RunCommand(kwe, kEditRedo);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, middle) != RGB(255, 255, 255); }),
        "Redo brings it back");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// A click of the X server's own pointer at a client point of the window,
// made outside Wine by xdotool: the scenario's runner serves the request
// file and writes the answer file when the click is done. False when it
// is not done in time.
bool ServerClick(HWND window, POINT p, const WString& request) {
  ::ClientToScreen(window, &p);
  const WString answer = request + u".done";
  ::DeleteFileW(W(answer));
  const WString written = request + u".new";
  HANDLE file = ::CreateFileW(W(written), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%ld %ld\n", long(p.x), long(p.y));
  DWORD done = 0;
  const bool ok = ::WriteFile(file, line, DWORD(n), &done, nullptr) && done == DWORD(n);
  ::CloseHandle(file);
  if (!ok || !::MoveFileW(W(written), W(request))) return false;
  return WaitFor([&] { return FileExists(answer); }, kWindowMs);
}

// What the screen shows at the middle of the stop bar and whose window is
// there, for a failure's report.
void ReportStopBar(Editor& kwe, HWND dialog, const char* when) {
  HWND strip = ::GetDlgItem(dialog, kGradientStrip);
  RECT bar{};
  ::GetClientRect(strip, &bar);
  POINT middle{bar.right / 2, bar.bottom / 2};
  const COLORREF shown = ScreenPixel(strip, middle);
  ::ClientToScreen(strip, &middle);
  HWND there = ::GetAncestor(::WindowFromPoint(middle), GA_ROOT);
  const char* whose = there == ::GetAncestor(dialog, GA_ROOT) ? "the style bar's"
                      : there == kwe.MainWindow()             ? "the main window's"
                                                              : "another";
  std::printf("  %s: the stop bar's middle shows %d %d %d; %s window is there\n", when,
              GetRValue(shown), GetGValue(shown), GetBValue(shown), whose);
}

// Whether the stop bar shows the colour at every look over a second.
bool StopBarStays(Editor& kwe, HWND dialog, COLORREF colour) {
  for (int look = 0; look < 20; ++look) {
    if (!StopBarShows(kwe, dialog, colour)) {
      ReportStopBar(kwe, dialog, "within the second");
      return false;
    }
    ::Sleep(50);
  }
  return true;
}

// 1b. The shading tool started with Add Shading over the main window that
// has the focus: its style bar comes up in front of the main window and
// stays there, also after a click of the real pointer on the page.
int ShadingBarInFront(Editor& kwe, const WString& program, const WString& file,
                      const WString& request) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Check(TakeForeground(kwe), "the main window takes the foreground");
  kwe.Command(kAddShading);
  HWND dialog = nullptr;
  WaitFor([&] { return (dialog = FindVisibleParentOf(kwe, kPresetList)) != nullptr; }, kWindowMs);
  if (!Check(dialog != nullptr, "Add Shading shows the style bar")) return 1;
  const bool shown =
      WaitFor([&] { return StopBarShows(kwe, dialog, kFirstPresetMiddle); }, kWindowMs);
  if (!shown) ReportStopBar(kwe, dialog, "not in time");
  Check(shown && StopBarStays(kwe, dialog, kFirstPresetMiddle),
        "the style bar shows in front of the main window for a second");
  SaveScreen(file + u".started.bmp");  // for a person to look at
  g = Geometry(kwe, 612, 792);
  Check(ServerClick(g.canvas, g.ToClient(300, 600), request), "the pointer clicks the page");
  Check(StopBarStays(kwe, dialog, kFirstPresetMiddle),
        "the style bar stays in front after a click on the page");
  SaveScreen(file + u".clicked.bmp");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The centres of the handle discs: pixels whose 3 x 3 neighbourhood is all
// handle red (the circles and the axis are a pixel wide), gathered into
// blobs, left to right.
std::vector<POINT> HandleDiscs(HWND canvas) {
  CanvasPixels pixels = GrabCanvas(canvas);
  auto red = [&](LONG x, LONG y) { return pixels.At(x, y) == kHandleColour; };
  struct Blob {
    long sx = 0, sy = 0, n = 0;
  };
  std::vector<Blob> blobs;
  for (LONG y = 1; y + 1 < pixels.height; ++y) {
    for (LONG x = 1; x + 1 < pixels.width; ++x) {
      bool solid = true;
      for (int dy = -1; dy <= 1 && solid; ++dy)
        for (int dx = -1; dx <= 1 && solid; ++dx) solid = red(x + dx, y + dy);
      if (!solid) continue;
      Blob* blob = nullptr;
      for (Blob& b : blobs) {
        if (std::abs(b.sx / b.n - x) < 8 && std::abs(b.sy / b.n - y) < 8) blob = &b;
      }
      if (!blob) blob = &blobs.emplace_back();
      blob->sx += x, blob->sy += y, ++blob->n;
    }
  }
  std::vector<POINT> centres;
  for (const Blob& b : blobs) centres.push_back(POINT{LONG(b.sx / b.n), LONG(b.sy / b.n)});
  std::sort(centres.begin(), centres.end(), [](POINT a, POINT b) { return a.x < b.x; });
  return centres;
}

// The shading at (x, y from the top) opened in its editor; the canvas and
// its start and end handle discs, false when they do not show.
bool OpenShadingHandles(Editor& kwe, const WString& program, const WString& file, double x,
                        double y, PageGeometry* g, std::vector<POINT>* discs) {
  if (!OpenForEditing(kwe, program, file)) return false;
  *g = Geometry(kwe, 612, 792);
  if (!Check(g->canvas != nullptr, "the document window has a canvas")) return false;
  // The ants run round the object's clip, 100 points from the point.
  Check(ClickUntilSelected(g->canvas, g->ToClient(x, y), 200), "a click selects the shading");
  kwe.Command(kEditObject);
  bool opened = RepaintUntil(kwe, [&] { return (*discs = HandleDiscs(g->canvas)).size() == 2; });
  if (!Check(opened, "Edit Object shows the start and end handles")) {
    SaveScreen(file + u".failed.bmp");
    return false;
  }
  SaveScreen(file + u".opened.bmp");  // for a person to look at
  return true;
}

// 2a. The shading opened in its editor: the pointer over its end handle
// shows the handle's cursor in the Linear mode too, as it does in the mode
// the editor opens in; elsewhere the Linear mode shows its drawing cursor.
int ShadingCursors(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  PageGeometry g;
  std::vector<POINT> discs;
  if (!OpenShadingHandles(kwe, program, file, x, y, &g, &discs)) return 1;
  const POINT handle = discs[1], empty{discs[1].x + 60, discs[1].y + 60};
  const HCURSOR handleCursor = CursorAt(g.canvas, handle);
  RunCommand(kwe, kLinearShading);
  Repaint(kwe);
  const HCURSOR drawing = CursorAt(g.canvas, empty), over = CursorAt(g.canvas, handle);
  std::printf("cursors: %p over the handle when opened, %p in Linear, %p beside\n",
              static_cast<void*>(handleCursor), static_cast<void*>(over),
              static_cast<void*>(drawing));
  Check(over == handleCursor && over != drawing,
        "in the Linear mode the handle shows its own cursor, not the drawing one");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 2. An existing radial shading: the object at (x, y from the top) is
// selected and opened with Edit Object; its start circle (radius r0
// points) is dragged 30 pixels wider, then the editor's save command, Undo
// and Redo of the page's step, and Save. With saveInside the document is
// saved while the editor is still open, and the program left.
int ShadingRadial(Editor& kwe, const WString& program, const WString& file, double x, double y,
                  double r0, bool saveInside) {
  PageGeometry g;
  std::vector<POINT> discs;
  if (!OpenShadingHandles(kwe, program, file, x, y, &g, &discs)) return 1;
  const double zoom = ShownZoom(kwe);
  if (!Check(zoom > 0, "the status bar shows the editor's zoom")) return 1;
  const double scale = g.dpi / 72 * zoom / 100;
  const POINT rim{discs[0].x + LONG(std::lround(r0 * scale)), discs[0].y};
  // Just outside the start circle: inside it once the circle is wider, in
  // its colour.
  const POINT beside{rim.x + 15, rim.y + 3};
  const COLORREF before = ScreenPixel(g.canvas, beside);
  Drag(g.canvas, rim, POINT{rim.x + 30, rim.y}, 6);
  std::printf("zoom %.0f%%, scale %.3f\n", zoom, scale);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, beside) != before; }),
        "the wider start circle shows at once");
  SaveScreen(file + u".widened.bmp");
  if (saveInside) {
    Check(SaveAndWait(kwe, file), "Save writes the file while the editor is open");
    Check(CloseProgram(kwe), "the program ends");
    return 0;
  }
  // Sent, not posted: the Undo sent next must reach the page, not the editor.
  RunCommand(kwe, kShadingSaveAndExit);
  // The edit is one step of the page: saved undone (kept beside the file
  // for the check), then redone.
  RunCommand(kwe, kEditUndo);
  Check(SaveAndWait(kwe, file), "Save writes the file with the edit undone");
  const WString undone = file + u".undone.pdf";
  Check(::CopyFileW(W(file), W(undone), FALSE) != 0, "the undone file is kept");
  RunCommand(kwe, kEditRedo);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 3. A click on the radial shading (its centre at (x, y) points from the
// top) shows the Shading layer; "Extend" becomes "true false" there; Save.
int ShadingExtend(Editor& kwe, const WString& program, const WString& file, double x, double y,
                  const WString& startX) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT centre = g.ToClient(x, y);
  HWND grid = nullptr;
  Check(WaitFor(
            [&] {
              Click(g.canvas, centre);
              ::Sleep(200);
              grid = VisibleGrid(kwe);
              return grid && RowText(grid, kRowStartX) == startX;
            },
            kWindowMs),
        "a click on the radial shading shows its centre in the Shading layer");
  if (!grid) return 1;
  std::printf("  Start Y reads \"%s\"\n", Narrow(RowText(grid, kRowStartY)).c_str());
  Repaint(kwe);
  SaveScreen(file + u".layer.bmp");  // for a person to look at
  ClickRow(grid, kRowExtend);
  HWND combo = nullptr;
  WaitFor(
      [&] {
        combo = ::GetDlgItem(grid, kGridCombo);
        return combo && ::IsWindowVisible(combo);
      },
      kWindowMs);
  if (!Check(combo != nullptr, "the Extend row offers its choices")) return 1;
  Check(ChooseEntry(combo, kExtendTrueFalse), "\"true false\" is one of them");
  // Enter commits the choice.
  ::PostMessageW(combo, WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessageW(combo, WM_KEYUP, VK_RETURN, 0);
  Check(WaitFor([&] { return !::IsWindowVisible(combo); }, kWindowMs),
        "Enter closes the choice box");
  Repaint(kwe);
  SaveScreen(file + u".extend.bmp");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  // The shading tool's bars, for a person to look at.
  RunCommand(kwe, kAddShading);
  HWND styleBar = nullptr;
  Check(WaitFor(
            [&] {
              styleBar = ::FindWindowW(nullptr, W(WString(u"Select Shading Style")));
              return styleBar && ::IsWindowVisible(styleBar);
            },
            kWindowMs),
        "Insert Shading shows the Select Shading Style bar");
  RECT r{};
  ::GetWindowRect(styleBar, &r);
  std::printf("  the style bar at %d %d %d %d\n", int(r.left), int(r.top), int(r.right),
              int(r.bottom));
  Repaint(kwe);
  ::RedrawWindow(styleBar, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR done = 0;
  ::SendMessageTimeoutW(styleBar, WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &done);
  ::Sleep(500);
  SaveScreen(file + u".tool.bmp");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The first canvas row, from the top, with a pixel of the handles' red;
// -1 without one.
LONG FirstHandleRow(HWND canvas) {
  CanvasPixels pixels = GrabCanvas(canvas);
  for (LONG y = 0; y < pixels.height; ++y) {
    for (LONG x = 0; x < pixels.width; ++x) {
      if (pixels.At(x, y) == kHandleColour) return y;
    }
  }
  return -1;
}

// 2b. An axial shading painted without a clip path, over the whole page,
// its axis at 300 points from the bottom, opened in its editor: with no
// outline to fit, the view goes down to the lower left corner of the
// object's box, so the axis shows higher than it stands unscrolled.
int ShadingUnclipped(Editor& kwe, const WString& program, const WString& file) {
  constexpr UINT kSelectAll = 5039;
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const LONG unscrolled = g.ToClient(300, 492).y;
  RunCommand(kwe, kSelectAll);
  kwe.Command(kEditObject);
  LONG row = -1;
  const bool down = RepaintUntil(kwe, [&] {
    row = FirstHandleRow(g.canvas);
    return row >= 0 && row < unscrolled - 50;
  });
  std::printf("the axis shows at row %ld, unscrolled at %ld\n", long(row), long(unscrolled));
  if (!Check(down, "Edit Object scrolls down to the object's lower left corner"))
    SaveScreen(file + u".failed.bmp");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 5. A new shading whose outline drag turns into an ellipse: Add Shading
// (the Rectangle mode), a press at (x0, y0) and a move (points from the
// top), the Ellipse command while the button is down, a move and the
// release at (x1, y1); then a gradient drag across the outline, the
// editor's save command and Save. The saved clip is the ellipse's curves.
int ShadingEllipseWhileDrawing(Editor& kwe, const WString& program, const WString& file,
                               double x0, double y0, double x1, double y1) {
  constexpr UINT kDrawEllipse = 7003;
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kAddShading);
  if (!Check(ChooseSecondPreset(kwe), "the shading bar shows the presets")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  Repaint(kwe);
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT start = g.ToClient(x0, y0), end = g.ToClient(x1, y1);
  const POINT halfway{(start.x + end.x) / 2, (start.y + end.y) / 2};
  Mouse(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, start);
  Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, halfway);
  RunCommand(kwe, kDrawEllipse);
  Mouse(g.canvas, WM_MOUSEMOVE, MK_LBUTTON, end);
  Mouse(g.canvas, WM_LBUTTONUP, 0, end);
  Repaint(kwe);
  SaveScreen(file + u".outline.bmp");  // for a person to look at
  // The outline done, the editor is in the Linear mode: a drag makes the shading.
  const LONG middle = (start.y + end.y) / 2;
  Drag(g.canvas, POINT{start.x + 10, middle}, POINT{end.x - 10, middle}, 6);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(g.canvas, POINT{end.x - 10, middle}) == kHandleColour; }),
        "the drag across the outline makes a shading");
  RunCommand(kwe, kShadingSaveAndExit);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunShadingScenario(Editor& kwe, const WString& scenario, const WString& program,
                       const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario == u"shading-new")
    return ShadingNew(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                      Number(arg(4)), Number(arg(5)), Number(arg(6)));
  if (scenario == u"shading-bar-front") return ShadingBarInFront(kwe, program, arg(0), arg(1));
  if (scenario == u"shading-radial" || scenario == u"shading-radial-open")
    return ShadingRadial(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                         scenario == u"shading-radial-open");
  if (scenario == u"shading-cursors")
    return ShadingCursors(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"shading-unclipped") return ShadingUnclipped(kwe, program, arg(0));
  if (scenario == u"shading-ellipse")
    return ShadingEllipseWhileDrawing(kwe, program, arg(0), Number(arg(1)), Number(arg(2)),
                                      Number(arg(3)), Number(arg(4)));
  if (scenario == u"shading-extend")
    return ShadingExtend(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), arg(3));
  return -1;
}

}  // namespace e2e

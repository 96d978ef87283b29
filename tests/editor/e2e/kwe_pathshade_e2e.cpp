// The end-to-end scenarios of path editing: a path's point dragged, a new
// rounded rectangle, a dash pattern, and a clip path edited.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"

namespace e2e {
namespace {

// Path editing. The path editor fits the view to the figures, so the
// driver finds them on the screen by their colours: the magenta outline,
// the yellow marker of a figure's first point.
constexpr UINT kAddGraphics = 5068;
constexpr UINT kDrawRoundRect = 7004;
constexpr UINT kPathSaveAndExit = 7027;
constexpr int kGridList = 8003;  // the grid's drop-down list
constexpr COLORREF kOutlineColour = RGB(255, 0, 255);
constexpr COLORREF kFirstPointColour = RGB(255, 255, 0);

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

// The grid's control of the id once it shows; null when it does not in time.
HWND ShownGridControl(HWND layer, int id) {
  HWND control = nullptr;
  WaitFor(
      [&] {
        control = ::GetDlgItem(layer, id);
        return control && ::IsWindowVisible(control);
      },
      kWindowMs);
  return control && ::IsWindowVisible(control) ? control : nullptr;
}

// Presses the grid's edit button as a whole (the buttons reach past the
// grid's shown edge, where no click of the cursor's can land); false when
// the selected row shows no button.
bool PressEditButton(HWND layer) {
  HWND button = ShownGridControl(layer, kGridEditButton);
  if (!button) return false;
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, kWindowMs, &result);
  return true;
}

// Clicks the row and then presses its first button; false when the row has
// no button.
bool PressRowButton(HWND layer, int row) {
  ClickRow(layer, row);
  return PressEditButton(layer);
}

// Opens the path at (x, y from the top) in the path editor and shows its
// points; the canvas and the first point's place, false when that fails.
bool OpenPathPoints(Editor& kwe, const WString& program, const WString& file, double x, double y,
                    PageGeometry* g, POINT* first) {
  if (!OpenForEditing(kwe, program, file)) return false;
  *g = Geometry(kwe, 612, 792);
  if (!Check(g->canvas != nullptr, "the document window has a canvas")) return false;
  Check(ClickUntilSelected(g->canvas, g->ToClient(x, y), 80), "a click selects the path");
  kwe.Command(kEditObject);
  POINT outline{};
  bool opened =
      RepaintUntil(kwe, [&] { return FindColourPixel(g->canvas, kOutlineColour, &outline); });
  if (!Check(opened, "Edit Object shows the path's outline in the path editor")) {
    SaveScreen(file + u".failed.bmp");
    return false;
  }
  Click(g->canvas, outline);
  bool marked = RepaintUntil(kwe, [&] { return FindColour(g->canvas, kFirstPointColour, first); });
  return Check(marked, "a click on the outline shows the figure's points");
}

// OpenPathPoints, and the client pixels a point of the page takes at the
// editor's zoom.
bool OpenPathPointsScaled(Editor& kwe, const WString& program, const WString& file, double x,
                          double y, PageGeometry* g, POINT* first, double* scale) {
  if (!OpenPathPoints(kwe, program, file, x, y, g, first)) return false;
  const double zoom = ShownZoom(kwe);
  if (!Check(zoom > 0, "the status bar shows the editor's zoom")) return false;
  *scale = g->dpi / 72 * zoom / 100;
  return true;
}

// 10. The path at (x, y from the top) opens in the path editor; its first
// point is dragged 20 points right. With saveInside the document is saved
// while the editor is still open; otherwise the editor's save command ends
// the editing first.
int PathDrag(Editor& kwe, const WString& program, const WString& file, double x, double y,
             bool saveInside) {
  PageGeometry g;
  POINT first{};
  if (!OpenPathPoints(kwe, program, file, x, y, &g, &first)) return 1;
  SaveScreen(file + u".editor.bmp");  // for a person to look at
  const double zoom = ShownZoom(kwe);
  if (!Check(zoom > 0, "the status bar shows the editor's zoom")) return 1;
  const LONG distance = LONG(std::lround(20 * g.dpi / 72 * zoom / 100));
  Drag(g.canvas, first, POINT{first.x + distance, first.y}, 10);
  std::printf("zoom %.0f%%, dragged %ld pixels\n", zoom, long(distance));
  if (!saveInside) kwe.Command(kPathSaveAndExit);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Repaint(kwe);
  SaveScreen(file + u".saved.bmp");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The canvas as a fresh rendering shows it: the view scrolled a line down
// and back, so that the page is rendered anew for the same view.
CanvasPixels FreshCanvas(Editor& kwe, HWND canvas) {
  ::SendMessageW(canvas, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  Repaint(kwe);
  ::SendMessageW(canvas, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  Repaint(kwe);
  return GrabCanvas(canvas);
}

// 10a. The triangle (100 400) (200 400) (150 500) open in the path editor
// with its points shown. In Select point mode the pointer over its bottom
// edge shows the move cursor it shows over the centre marker, not the
// cursor of the empty page; in Select mode the one of the frame's centre.
int PathCursors(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  constexpr UINT kSelect = 7007, kSelectPoint = 7008;
  PageGeometry g;
  POINT first{};
  double scale = 0;
  if (!OpenPathPointsScaled(kwe, program, file, x, y, &g, &first, &scale)) return 1;
  const LONG side = LONG(std::lround(100 * scale));
  const POINT edge{first.x + side / 2, first.y}, centre{first.x + side / 2, first.y - side / 2};
  const POINT empty{first.x - side / 4, first.y + side / 4};
  for (const UINT mode : {kSelectPoint, kSelect}) {
    RunCommand(kwe, mode);
    Repaint(kwe);
    const HCURSOR plain = CursorAt(g.canvas, empty), over = CursorAt(g.canvas, edge);
    const HCURSOR moving = CursorAt(g.canvas, centre);
    std::printf("mode %u: cursors %p beside, %p on the edge, %p on the centre\n", mode,
                static_cast<void*>(plain), static_cast<void*>(over), static_cast<void*>(moving));
    Check(over != plain && over == moving,
          mode == kSelect ? "in Select mode the outline shows the frame centre's cursor"
                          : "in Select point mode the outline shows the move cursor");
  }
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 10b. The path editor over a heavy page: its first point dragged 20 points
// right in five drags, then one Undo. After the drags and after the Undo
// the canvas, drawn over the kept rendering of the page, is what a fresh
// rendering of the same view shows.
int PathBackground(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  PageGeometry g;
  POINT first{};
  double scale = 0;
  if (!OpenPathPointsScaled(kwe, program, file, x, y, &g, &first, &scale)) return 1;
  const LONG step = LONG(std::lround(4 * scale));
  for (int i = 0; i < 5; ++i) {
    Drag(g.canvas, POINT{first.x + i * step, first.y}, POINT{first.x + (i + 1) * step, first.y}, 4);
    Repaint(kwe);
  }
  const CanvasPixels dragged = GrabCanvas(g.canvas);
  SaveScreen(file + u".dragged.bmp");  // for a person to look at
  Check(FreshCanvas(kwe, g.canvas).bgra == dragged.bgra,
        "after the drags the canvas is what a fresh rendering shows");
  kwe.Command(kEditUndo);
  Check(RepaintUntil(kwe, [&] { return GrabCanvas(g.canvas).bgra != dragged.bgra; }),
        "Undo takes the last drag back");
  const CanvasPixels undone = GrabCanvas(g.canvas);
  Check(FreshCanvas(kwe, g.canvas).bgra == undone.bgra,
        "after the Undo the canvas is what a fresh rendering shows");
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
  // The mode command is sent and would overtake the posted Add Graphics:
  // it waits for the path editor, or the drag draws the editor's first mode.
  Check(WaitFor([&] { return EditorBarShows(kwe); }, kWindowMs), "the path editor opens");
  bool zoomed = WaitFor([&] { return ShownZoom(kwe) == 100; }, kWindowMs);
  Check(zoomed, "the new path is drawn at 100%");
  RunCommand(kwe, kDrawRoundRect);  // sent: in force before the sent drag
  Repaint(kwe);
  g = Geometry(kwe, 612, 792);  // the property window made room
  Drag(g.canvas, g.ToClient(x0, y0), g.ToClient(x1, y1), 8);
  bool drawn = RepaintUntil(kwe, [&] {
    POINT any{};
    return FindColourPixel(g.canvas, kOutlineColour, &any);
  });
  Check(drawn, "the rounded rectangle is drawn");
  // The grey beside the page is set off from it by a line.
  const POINT beside = g.ToClient(0, 396);
  Check(g.originX > 1 && ScreenPixel(g.canvas, POINT{beside.x - 1, beside.y}) == RGB(0, 0, 0),
        "a line runs along the page's side");
  SaveScreen(file + u".drawn.bmp");  // for a person to look at
  kwe.Command(kPathSaveAndExit);
  RECT client{};
  ::GetClientRect(g.canvas, &client);
  Check(RepaintUntil(kwe, [&] { return AnyPixelOf(g.canvas, kAntsColour, client); }),
        "the new path is the selected object after the editor's save command");
  SaveScreen(file + u".selected.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// A guide of the page canvas, added by a double click on the ruler, goes
// while a new path is drawn in place and comes back when the path editor is
// left.
int PathGuides(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  constexpr UINT kViewRulers = 32930;
  constexpr COLORREF kGuideColour = RGB(0, 0, 250);
  RunCommand(kwe, kViewRulers);
  HWND ruler = FindTitled(kwe.ChildFrames()[0], u"HRulerView");
  if (!Check(ruler && WaitFor([&] { return ::IsWindowVisible(ruler) != 0; }, kWindowMs),
             "View > Rulers shows the rulers"))
    return 1;
  const POINT at{120, 5};
  Mouse(ruler, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Mouse(ruler, WM_LBUTTONUP, 0, at);
  Mouse(ruler, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(ruler, WM_LBUTTONUP, 0, at);
  HWND canvas = Geometry(kwe, 612, 792).canvas;
  auto guideShown = [&] {
    RECT client{};
    ::GetClientRect(canvas, &client);
    return AnyPixelOf(canvas, kGuideColour, client);
  };
  Check(RepaintUntil(kwe, guideShown), "a double click on the ruler adds a guide");
  kwe.Command(kAddGraphics);
  Check(RepaintUntil(kwe, [&] { return !guideShown(); }), "the path editor hides the guide");
  SaveScreen(file + u".drawing.bmp");  // for a person to look at
  kwe.Command(kPathSaveAndExit);
  Check(RepaintUntil(kwe, guideShown), "leaving the path editor shows the guide again");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12. A dash pattern through the Path layer: the path is selected, the
// "Dash" row's button drops the dash dialog down, its count becomes 2 and
// its entries 5 and 2; Save.
int PathDash(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  HWND layer = ClickUntilLayerShows(kwe, g.canvas, g.ToClient(x, y));
  if (!Check(layer != nullptr, "the property window shows a layer")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  const int dashRow = 6;
  if (!Check(PressRowButton(layer, dashRow), "the Dash row shows its button")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  HWND dialog = nullptr;
  auto dashDialog = [&] {
    for (HWND w = ::GetWindow(layer, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
      if (::IsWindowVisible(w) && ::GetDlgItem(w, 1108)) return (dialog = w) != nullptr;
    }
    return false;
  };
  if (!Check(WaitFor(dashDialog, kWindowMs), "the dash dialog drops down")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  SetItemText(dialog, 1108, u"2");
  HWND grid = ::GetDlgItem(dialog, 1);
  if (!Check(grid != nullptr, "the dialog has its grid")) return 1;
  Repaint(kwe);
  // The grid's columns stay as the dialog sets them: a drag from the border
  // between name and value moves nothing.
  Drag(grid, POINT{kGridNameWidth, kGridRowHeight / 2}, POINT{kGridNameWidth + 60, kGridRowHeight / 2});
  ClickRow(grid, 1, false);
  RECT edit{};
  ::GetWindowRect(::GetDlgItem(grid, kGridEdit), &edit);
  ::MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&edit), 2);
  if (!Check(std::abs(edit.left - kGridNameWidth) <= 2, "the value column stays at 100 after a drag"))
    std::printf("  the row's edit starts at %ld\n", edit.left);
  ClickRow(grid, 0, false);
  EnterRow(grid, 1, "5", 2, false);  // DashArray[0]
  EnterRow(grid, 2, "2", 0, false);  // DashArray[1]
  Repaint(kwe);
  SaveScreen(file + u".dash.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12b. The "Dash" row: a count typed (new dashes of 1), then a whole
// pattern pasted as the row shows one, each one undo step; a text that is
// neither is refused with the row's rule and changes nothing; Save.
int PathDashTyped(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  HWND layer = ClickUntilLayerShows(kwe, g.canvas, g.ToClient(x, y));
  if (!Check(layer != nullptr, "the property window shows a layer")) return 1;
  const int dashRow = 6, widthRow = 2;
  const WString three = u"Count:3;Array: [ 1.00  1.00  1.00 ] Offset:0.00";
  const WString pattern = u"Count:2;Array: [ 6.00  3.00 ] Offset:1.00";
  auto rowShows = [&](const WString& text) {
    return WaitFor([&] { return RowText(layer, dashRow) == text; }, kWindowMs);
  };
  EnterRow(layer, dashRow, "3", widthRow);
  Check(rowShows(three), "a typed count gives the path three dashes");
  PasteIntoRow(layer, dashRow, "Count:2;Array: [ 6 3 ] Offset:1", widthRow);
  Check(rowShows(pattern), "a pasted pattern is taken and shown as the row's summary");
  EnterRow(layer, dashRow, "x", widthRow);
  HWND refusal = nullptr;
  if (Check(WaitFor([&] { return (refusal = kwe.AnyDialog()) != nullptr; }, kWindowMs),
            "a text that is no count or pattern is refused with a message")) {
    WaitFor([&] { return !DialogTexts(refusal).empty(); }, kWindowMs);
    Check(DialogTexts(refusal).find(u"Integer number greater than or equal 0") != WString::npos,
          "the message gives the row's rule");
    PressButton(refusal, IDOK);
  }
  WaitFor([&] { return kwe.AnyDialog() == nullptr; }, kWindowMs);
  Check(rowShows(pattern), "the refused text leaves the pattern");
  kwe.Command(kEditUndo);
  Check(rowShows(three), "one Undo takes the pattern back");
  kwe.Command(kEditUndo);
  Check(rowShows(u"0"), "a second one the count");
  kwe.Command(kEditRedo);
  kwe.Command(kEditRedo);
  Check(rowShows(pattern), "Redo sets both again");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Opens the document and clicks the clipped object at (x, y from the top)
// until its layer shows; the layer's grid, or null.
HWND OpenClippedLayer(Editor& kwe, const WString& program, const WString& file, double x,
                      double y, PageGeometry* g) {
  if (!OpenForEditing(kwe, program, file)) return nullptr;
  *g = Geometry(kwe, 612, 792);
  if (!Check(g->canvas != nullptr, "the document window has a canvas")) return nullptr;
  HWND layer = ClickUntilLayerShows(kwe, g->canvas, g->ToClient(x, y));
  Check(layer != nullptr, "a click on the square shows its layer");
  return layer;
}

// Whether the clipping tool shows a clip path's outline; one of its pixels.
bool ShowsClipOutline(Editor& kwe, const PageGeometry& g, const WString& file, POINT* outline) {
  bool opened =
      RepaintUntil(kwe, [&] { return FindColourPixel(g.canvas, kOutlineColour, outline); });
  if (!Check(opened, "the clipping tool shows the clip path's outline")) {
    SaveScreen(file + u".failed.bmp");
    return false;
  }
  return true;
}

// In the open clipping tool: a click on the clip outline at the point, the
// first point of its clip path dragged 20 points right, the editor's save
// command, Save and the end of the program.
int DragFirstClipPoint(Editor& kwe, const PageGeometry& g, const WString& file, POINT outline) {
  Click(g.canvas, outline);
  POINT first{};
  bool marked = RepaintUntil(kwe, [&] { return FindColour(g.canvas, kFirstPointColour, &first); });
  if (!Check(marked, "a click on the outline shows the clip path's points")) return 1;
  const double zoom = ShownZoom(kwe);
  const LONG distance = LONG(std::lround(20 * g.dpi / 72 * zoom / 100));
  Drag(g.canvas, first, POINT{first.x + distance, first.y}, 10);
  SaveScreen(file + u".clip.bmp");  // for a person to look at
  kwe.Command(kPathSaveAndExit);
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 13. The clip path of a red square (clipped by the triangle (100 400)
// (200 400) (150 500)) through the "Clipping" row's edit button: the
// clipping tool opens, the triangle's first point is dragged 20 points
// right, the editor's save command and Save.
int ClipDrag(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  PageGeometry g;
  HWND layer = OpenClippedLayer(kwe, program, file, x, y, &g);
  if (!layer) return 1;
  const int clippingRow = 16;
  if (!Check(PressRowButton(layer, clippingRow), "the Clipping row shows its edit button"))
    return 1;
  POINT outline{};
  if (!ShowsClipOutline(kwe, g, file, &outline)) return 1;
  return DragFirstClipPoint(kwe, g, file, outline);
}

// 14. The red square clipped by a wide pentagon and within it by the
// triangle: in the "Clipping" row "Clip Layer 2" is chosen and its edit
// button pressed. The clipping tool shows the triangle's outline alone (as
// tall as it is wide, where the pentagon is more than twice as wide as
// tall); the triangle's first point is dragged 20 points right, the
// editor's save command and Save.
int ClipLayer(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  PageGeometry g;
  HWND layer = OpenClippedLayer(kwe, program, file, x, y, &g);
  if (!layer) return 1;
  const int clippingRow = 16;
  ClickRow(layer, clippingRow);
  HWND list = ShownGridControl(layer, kGridList);
  const LRESULT entries = list ? ::SendMessageW(list, CB_GETCOUNT, 0, 0) : -1;
  std::printf("the Clipping row's list has %ld entries\n", long(entries));
  if (!Check(entries == 3,
             "the Clipping row lists its two layers")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  ::SendMessageW(list, CB_SETCURSEL, 2, 0);  // "Clip Layer 2"
  if (!Check(PressEditButton(layer), "the Clipping row shows its edit button")) return 1;
  POINT outline{};
  if (!ShowsClipOutline(kwe, g, file, &outline)) return 1;
  Repaint(kwe);
  CanvasPixels pixels = GrabCanvas(g.canvas);
  LONG left = pixels.width, right = -1, top = pixels.height, bottom = -1;
  for (LONG py = 0; py < pixels.height; ++py) {
    for (LONG px = 0; px < pixels.width; ++px) {
      if (pixels.At(px, py) != kOutlineColour) continue;
      left = std::min(left, px), right = std::max(right, px);
      top = std::min(top, py), bottom = std::max(bottom, py);
    }
  }
  const LONG wide = right - left + 1, tall = bottom - top + 1;
  std::printf("clip outlines span %ld x %ld pixels\n", long(wide), long(tall));
  if (!Check(right >= left && wide * 2 < tall * 3, "only the triangle's outline shows")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  return DragFirstClipPoint(kwe, g, file, outline);
}

// The handles of the shading editor.
constexpr COLORREF kShadingHandleColour = RGB(255, 0, 0);

// 15. Page 1 of two holds the object at (x, y from the top); it opens in
// the editor of the kind ("path", "clip" or "shading"). The status bar's
// page list is disabled meanwhile; a search whose only match is on page 2
// changes the page all the same: the editor ends before page 2 shows, and
// the program runs on.
int PageChangeUnderEditor(Editor& kwe, const WString& program, const WString& file,
                          const WString& kind, double x, double y) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  HWND box = FindDescendant(kwe.MainWindow(), kFindBox);
  if (!Check(g.canvas && pages && box, "the canvas, the page list and the search box are there"))
    return 1;
  const COLORREF marker = kind == u"shading" ? kShadingHandleColour : kOutlineColour;
  auto editorShows = [&] {
    POINT pixel{};
    return FindColourPixel(g.canvas, marker, &pixel);
  };
  const POINT at = g.ToClient(x, y);
  if (kind == u"clip") {
    HWND layer = ClickUntilLayerShows(kwe, g.canvas, at);
    const int clippingRow = 16;
    Check(layer && PressRowButton(layer, clippingRow), "the Clipping row shows its edit button");
  } else {
    Check(ClickUntilSelected(g.canvas, at, 200), "a click selects the object");
    kwe.Command(kEditObject);
  }
  if (!Check(RepaintUntil(kwe, editorShows), "the object opens in its editor")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  Check(EditorBarShows(kwe), "the editor's bar shows");
  Check(!::IsWindowEnabled(pages), "the status bar's page list is disabled meanwhile");
  RunCommand(kwe, kFindCommand);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Elsewhere"), SMTO_NORMAL,
                        kWindowMs, &result);
  ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  const bool shown = WaitFor([&] { return ControlText(pages) == u"2 of 2"; }, kWindowMs);
  if (!Check(shown && RepaintUntil(kwe, [&] { return !editorShows(); }),
             "the search shows page 2, where it found the word, without the editor's marks")) {
    std::printf("  the page list shows \"%s\"\n", Narrow(ControlText(pages)).c_str());
    SaveScreen(file + u".failed.bmp");
  }
  Check(WaitFor([&] { return !EditorBarShows(kwe); }, kWindowMs), "the editor has ended: its bar goes");
  Check(kwe.IsRunning(), "the program runs on");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The shown toolbars of the main window: their rectangles on the screen,
// top to bottom and left to right.
BOOL CALLBACK CollectToolbar(HWND window, LPARAM rects) {
  WCHAR name[32] = {};
  ::GetClassNameW(window, name, 32);
  RECT r{};
  if (::IsWindowVisible(window) && FromW(name) == u"ToolbarWindow32" && ::GetWindowRect(window, &r))
    reinterpret_cast<std::vector<RECT>*>(rects)->push_back(r);
  return TRUE;
}

std::vector<RECT> ShownToolbars(Editor& kwe) {
  std::vector<RECT> rects;
  ::EnumChildWindows(kwe.MainWindow(), CollectToolbar, reinterpret_cast<LPARAM>(&rects));
  std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  return rects;
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
    return ::EqualRect(&x, &y) != 0;
  });
}

void PrintRects(const char* what, const std::vector<RECT>& rects) {
  std::printf("  %s:", what);
  for (const RECT& r : rects)
    std::printf(" (%ld %ld %ld %ld)", long(r.left), long(r.top), long(r.right), long(r.bottom));
  std::printf("\n");
}

// 16. The toolbars of the page stand where they stood after the shading
// editor and the path editor have come and gone: Add Shading or Add
// Graphics, then the editor's save command.
int ToolbarsAfterEditor(Editor& kwe, const WString& program, const WString& file) {
  constexpr UINT kAddShading = 7504;
  if (!OpenForEditing(kwe, program, file)) return 1;
  Repaint(kwe);
  const std::vector<RECT> before = ShownToolbars(kwe);
  for (const UINT start : {kAddShading, kAddGraphics}) {
    kwe.Command(start);
    if (!Check(WaitFor([&] { return EditorBarShows(kwe); }, kWindowMs), "the editor opens"))
      return 1;
    kwe.Command(kPathSaveAndExit);
    Check(WaitFor([&] { return !EditorBarShows(kwe); }, kWindowMs), "its save command ends it");
    Repaint(kwe);
    const std::vector<RECT> after = ShownToolbars(kwe);
    if (!Check(SameRects(before, after), "the toolbars stand where they stood before")) {
      PrintRects("before", before);
      PrintRects("after", after);
      SaveScreen(file + u".after.bmp");
    }
  }
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunPathShadeScenario(Editor& kwe, const WString& scenario, const WString& program,
                         const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario == u"path-drag" || scenario == u"path-drag-open")
    return PathDrag(kwe, program, arg(0), Number(arg(1)), Number(arg(2)),
                    scenario == u"path-drag-open");
  if (scenario == u"path-guides") return PathGuides(kwe, program, arg(0));
  if (scenario == u"path-cursors")
    return PathCursors(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"toolbars-after-editor") return ToolbarsAfterEditor(kwe, program, arg(0));
  if (scenario == u"path-background") return PathBackground(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"path-dash-typed")
    return PathDashTyped(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"path-dash")
    return PathDash(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"clip-drag")
    return ClipDrag(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"clip-layer")
    return ClipLayer(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"page-change-path" || scenario == u"page-change-clip" ||
      scenario == u"page-change-shading")
    return PageChangeUnderEditor(kwe, program, arg(0), scenario.substr(12), Number(arg(1)),
                                 Number(arg(2)));
  if (scenario == u"path-new")
    return PathNew(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                   Number(arg(4)));
  return -1;
}

}  // namespace e2e

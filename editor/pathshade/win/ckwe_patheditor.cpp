// Construction, loading, view fitting, coordinates, the drawing modes and
// writing back; the select modes, hit tests and painting are in
// ckwe_patheditor_select.cpp.
#include "editor/pathshade/win/ckwe_patheditor.h"

#include <algorithm>
#include <cmath>

#include "classlib/cdc.h"
#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/pathshade/kwe_figureclient.h"
#include "editor/pathshade/kwe_figureshapes.h"
#include "editor/pathshade/kwe_pathwriteback.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"

namespace {

// Room left around the figures when the view is fitted to them, in pixels.
constexpr int kFitMarginX = 250;
constexpr int kFitMarginY = 200;
// Subtracted from both client width and height when no clip copy exists and FitClipToWindow
// measures the object's bounding box instead of the figures.
constexpr int kClipFitMargin = 300;
// The least zoom a fit may choose: a client smaller than the margins
// would otherwise give a zero or negative ratio.
constexpr float kLeastFitRatio = 0.1f;
// Scroll margin beside figures wider than the client, and before a clip
// without figures.
constexpr int kScrollMargin = 20;
constexpr int kCornerScrollMargin = 150;

// Pairs a mode command with its toolbar index. The indexes 8 and 9 also stand as literals where
// the editor switches to a select mode by itself (EndShape, LoadPath, FinishPointByPoint), so a
// change of the table must be made there too.
struct ModeEntry {
  UINT command;
  int toolbarIndex;
};
const ModeEntry kModes[] = {
    {KWE_CMD_DRAW_LINE, 0},      {KWE_CMD_DRAW_RECTANGLE, 1}, {KWE_CMD_DRAW_ROUNDRECT, 2},
    {KWE_CMD_DRAW_ELLIPSE, 3},   {KWE_CMD_DRAW_POLYLINE, 4},  {KWE_CMD_DRAW_POLYGON, 5},
    {KWE_CMD_DRAW_POLYBEZIER, 6}, {KWE_CMD_DRAW_CURVE, 7},    {KWE_CMD_SELECT_SUBPATH, 8},
    {KWE_CMD_SELECT_POINT, 9},
};

}  // namespace

// The result -1 doubles as the test for "not a mode command", with which OnModeCommand turns away
// other ids.
int KWE_PathToolbarIndex(UINT command) {
  for (const ModeEntry& entry : kModes) {
    if (entry.command == command) return entry.toolbarIndex;
  }
  return -1;
}

CKWE_PathEditor::CKWE_PathEditor(IKWE_Tool* tool, CKWE_PageEditor* editor,
                                 CKWE_SelectionItem* item)
    : CKWE_SubEditor(tool, KWE_TOOL_PATH), m_pEditor(editor), m_pItem(item) {
  CPDF_PageObject* object = item ? item->m_pObject : nullptr;
  if (object && object->GetType() == PDF_PAGEOBJ_PATH) {
    // Cloned before fill and stroke are cleared below: the destructor, Suspend and WriteBackPath
    // take the original values from this copy. A null item or an object of another type leaves no
    // copy and stays untouched.
    m_pStartCopy = object->Clone();
    // The page renders nothing for the path while its figures are shown.
    auto* path = static_cast<CPDF_PathObject*>(object);
    path->fill_type = PDF_FILL_NONE;
    path->stroke = 0;
  }
  Reset();
}

CKWE_PathEditor::CKWE_PathEditor(IKWE_Tool* tool, CKWE_PageEditor* editor,
                                 CPDF_PageObject* clipped)
    : CKWE_SubEditor(tool, KWE_TOOL_CLIP), m_pEditor(editor), m_pClipped(clipped) {
  // Counted now because DetachClipPaths later empties the object's clip; SetClipPathIndex still
  // passes this number on afterwards.
  if (clipped) m_nClipPathsAtOpening = clipped->clip_path.GetPathCount();
  Reset();
}

CKWE_PathEditor::CKWE_PathEditor(IKWE_Tool* tool, CKWE_PageEditor* editor, int kind)
    : CKWE_SubEditor(tool, kind), m_pEditor(editor) {
  Reset();
}

CKWE_PathEditor::~CKWE_PathEditor() {
  DropBackground();
  // Resume must come before the fill and stroke are put back. It clears both again as part of
  // returning to the editing state, so in the opposite order the path would stay invisible on the
  // page.
  if (m_bSuspended) Resume();
  // An editor that ends without writing back leaves the object as it was.
  if (m_pStartCopy && m_pItem && m_pItem->m_pObject) {
    auto* path = static_cast<CPDF_PathObject*>(m_pItem->m_pObject);
    const auto* start = static_cast<const CPDF_PathObject*>(m_pStartCopy);
    path->fill_type = start->fill_type;
    path->stroke = start->stroke;
  }
  delete m_pStartCopy;
  // WriteBackPath clears m_pItem once it has handed over or dropped a new path. An item still here
  // therefore belongs to the editor, together with its object.
  if (m_bNewPath && m_pItem) {
    delete m_pItem->m_pObject;
    m_pItem->m_pObject = nullptr;
    delete m_pItem;
  }
  // WriteBackClip deletes the copy and nulls the pointer, so a copy found here means the clip is
  // still detached and the object has to get its original paths back.
  if (m_pClipped && m_pClipCopy) KWE_RestoreClipPaths(m_pClipped, *m_pClipCopy);
  delete m_pClipCopy;
  delete m_pPreview;
  delete m_pSuspendedState;
}

void CKWE_PathEditor::Reset() {
  m_nSaveDecision = KWE_DECIDE_LATER;
  m_bSquare = false;
  m_core.ResetFigures();
  m_bMoved = false;
  m_nFrameMode = KWE_FRAME_SCALE;
  m_bDrawing = m_bHandleDrag = m_bFigureDrag = false;
  m_bFigureStarted = false;
  m_nHitPoint = m_nPreviewPoint = -1;
  delete m_pPreview;
  m_pPreview = nullptr;
  // Quarter turns of the page as the display matrix shows it.
  CQZ_AffineMatrix d = m_pEditor ? m_pEditor->View().PageToDeviceMatrix() : CQZ_AffineMatrix();
  // The signs alone decide, so the zoom has no influence. An unturned page has a > 0 and d < 0,
  // because page y grows upwards and device y downwards. EndShape passes the result to
  // KWE_BuildShape.
  if (d.a > 0 && d.d < 0)
    m_nPageRotation = 0;
  else if (d.b > 0 && d.c > 0)
    m_nPageRotation = 1;
  else if (d.a < 0 && d.d > 0)
    m_nPageRotation = 2;
  else
    m_nPageRotation = 3;
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->EnableZoomCombo(TRUE);
  m_nToolbarIndex = 0;
  m_nMode = KWE_CMD_DRAW_LINE;
  m_frame.SetMode(KWE_FRAME_SCALE);
}

// Loading.
void CKWE_PathEditor::LoadClipPaths(int index) {
  if (m_nKind != KWE_TOOL_CLIP || !m_pClipped) return;
  const CPDF_ClipPath& clip = m_pClipped->clip_path;
  const int count = clip.GetPathCount();
  // An index past the end is treated like -1: all clip paths are loaded, each tagged with its own
  // index.
  if (index >= count) index = -1;
  for (int i = 0; i < count; ++i) {
    if (index < 0 || i == index) LoadPath(clip.GetPath(i), i);
  }
  SetClipPathIndex(index);
  // Comes after the loop, since clip refers to the object's own clip path, which this call
  // empties. It comes before the fitting, since FitClipToWindow measures the figures only when the
  // clip copy exists.
  DetachClipPaths();
  FitClipToWindow();
}

// Appends the figures of the path to the list and leaves the editor in point selection with
// nothing selected. A path without data adds no figures but switches the mode all the same. The
// result is 0 in every case.
int CKWE_PathEditor::LoadPath(const CPDF_Path& path, int tag) {
  if (const CQZ_VectorPath* data = path.GetPath())
    KWE_LoadFigures(*data, tag, &m_core.GetFigureList());
  m_core.DeselectCurrent();
  m_nToolbarIndex = 9;
  m_nMode = KWE_CMD_SELECT_POINT;
  return 0;
}

// Returns 1 when there is something to edit and 0 otherwise. An item with a path object has its
// figures loaded; an item without an object gets a new, empty path; an item with another kind of
// object is refused.
int CKWE_PathEditor::LoadPathObject() {
  CPDF_PageObject* object = m_pItem ? m_pItem->m_pObject : nullptr;
  if (!m_pItem) return 0;
  if (object) {
    if (object->GetType() != PDF_PAGEOBJ_PATH) return 0;
    LoadPath(static_cast<CPDF_PathObject*>(object)->path, -1);
    if (m_pEditor) {
      // The zoom goes to 100 first because FitZoomRatio measures the figures in device pixels at
      // the current zoom. Only from 100 percent is the ratio times 100 the wanted percentage.
      m_pEditor->SetTemporaryZoom(100);
      m_pEditor->SetTemporaryZoom(int(FitZoomRatio() * 100));
      InvalidateCanvas();
      ScrollToPath();
    }
    return 1;
  }
  // A new path object: drawn from nothing in Line mode.
  m_bNewPath = true;
  auto* path = new CPDF_PathObject;
  if (!path) return 0;
  path->fill_type = PDF_FILL_NONE;
  path->stroke = 1;
  // The path is in no object list yet. The item holds it until WriteBackPath adds it to the page
  // or drops it, or the destructor deletes both.
  m_pItem->Attach(path, -1, nullptr);
  m_core.DeselectCurrent();
  m_nToolbarIndex = 0;
  m_nMode = KWE_CMD_DRAW_LINE;
  InvalidateCanvas();
  if (m_pEditor) m_pEditor->SetTemporaryZoom(100);
  return 1;
}

void CKWE_PathEditor::SetClipPathIndex(int index) {
  m_core.SetClipPathIndex(index, m_nClipPathsAtOpening);
}

void CKWE_PathEditor::DetachClipPaths() {
  if (!m_pClipped || m_pClipped->clip_path.IsNull()) return;
  delete m_pClipCopy;
  m_pClipCopy = m_pClipped->Clone();
  const int count = m_pClipped->clip_path.GetPathCount();
  // Index 0 is deleted each time because the remaining paths move down; the count was read
  // beforehand since it shrinks along the way.
  for (int i = 0; i < count; ++i) m_pClipped->clip_path.DeletePath(0);
}

// View fitting.
bool CKWE_PathEditor::HasCanvas() const {
  return m_pEditor && m_pEditor->GetCanvas() && ::IsWindow(m_pEditor->GetCanvas()->m_hWnd);
}

HWND CKWE_PathEditor::CanvasWindow() const {
  return HasCanvas() ? m_pEditor->GetCanvas()->m_hWnd : nullptr;
}

// Gives the factor by which the current zoom must grow for the figures to fill the client less its
// margins. Figures of 400 by 300 pixels in a client of 1050 by 650 give 800/400 = 2 and 450/300 =
// 1.5, so the result is 1.5. Without a canvas or any points it is 1.
float CKWE_PathEditor::FitZoomRatio() {
  CQZ_RectI bounds;
  if (!HasCanvas() || !GetAllFiguresBounds(&bounds, false)) return 1.0f;
  RECT client{};
  ::GetClientRect(CanvasWindow(), &client);
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  // A vertical line has no width and a horizontal one no height. The 1 put in for that axis avoids
  // a division by zero and also keeps the result from rising above 1.
  const float rx = w ? float(client.right - kFitMarginX) / float(w) : 1.0f;
  const float ry = h ? float(client.bottom - kFitMarginY) / float(h) : 1.0f;
  return std::max(std::min(rx, ry), kLeastFitRatio);
}

void CKWE_PathEditor::FitClipToWindow() {
  if (!m_pEditor || !m_pClipped) return;
  m_pEditor->SetTemporaryZoom(100);
  float ratio = 1.0f;
  // With a clip copy the loaded figures are measured, otherwise the clipped object's bounding box.
  // A box of 200 by 100 pixels in a client of 700 by 450 gives 400/200 = 2 and 150/100 = 1.5, so
  // the zoom becomes 150 percent.
  if (m_pClipCopy) {
    ratio = FitZoomRatio();
  } else if (HasCanvas()) {
    const CQZ_RectI box = m_pEditor->View().PageRectToDevice(m_pClipped->bbox);
    RECT client{};
    ::GetClientRect(CanvasWindow(), &client);
    const int w = std::max(1, box.right - box.left), h = std::max(1, box.bottom - box.top);
    ratio = std::max(std::min(float(client.right - kClipFitMargin) / float(w),
                              float(client.bottom - kClipFitMargin) / float(h)),
                     kLeastFitRatio);
  }
  m_pEditor->SetTemporaryZoom(int(ratio * 100));
  ScrollToPath();
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->EnableZoomCombo(TRUE);
}

void CKWE_PathEditor::ScrollToPath() {
  if (!HasCanvas()) return;
  CKWE_PageCanvas* canvas = m_pEditor->GetCanvas();
  CQZ_RectI bounds;
  if (!GetAllFiguresBounds(&bounds, false)) {
    // A clip or a shading without outline: the object's lower left corner.
    const CPDF_PageObject* object = m_nKind == KWE_TOOL_PATH ? nullptr : EditedObject();
    if (object) {
      int x = 0, y = 0;
      m_pEditor->View().PageToDevice(object->bbox.left, object->bbox.bottom, &x, &y);
      // A corner at device point 400, 500 scrolls to 250, 350, which leaves 150 pixels above and
      // to the left of it.
      canvas->ScrollToPosition(x - kCornerScrollMargin, y - kCornerScrollMargin);
    }
    return;
  }
  RECT client{};
  ::GetClientRect(CanvasWindow(), &client);
  // Centres figures that fit the client and otherwise shows their start behind a small margin. A
  // start of 500 with size 200 in a room of 600 scrolls to 500 - 200 = 300, leaving 200 pixels on
  // both sides; with size 700 it scrolls to 480.
  auto axis = [](int start, int size, int room) {
    if (size < room) return std::max(0, start - (room - size) / 2);
    return start - kScrollMargin;
  };
  canvas->ScrollToPosition(axis(bounds.left, bounds.right - bounds.left, client.right),
                           axis(bounds.top, bounds.bottom - bounds.top, client.bottom));
}

void CKWE_PathEditor::OnFitToWindow() {
  if (!m_pEditor) return;
  if (m_nKind == KWE_TOOL_CLIP) return FitClipToWindow();
  m_pEditor->SetTemporaryZoom(100);
  m_pEditor->SetTemporaryZoom(int(FitZoomRatio() * 100));
  InvalidateCanvas();
  ScrollToPath();
}

// Coordinates.
int CKWE_PathEditor::ScrollX() const { return m_pEditor ? int(m_pEditor->View().ScrollX()) : 0; }
int CKWE_PathEditor::ScrollY() const { return m_pEditor ? int(m_pEditor->View().ScrollY()) : 0; }

// The figures of a path object keep the path's own coordinates, so its matrix leads to the page.
// For the other tools the matrix stays as constructed, and figure coordinates are page
// coordinates.
CQZ_AffineMatrix CKWE_PathEditor::FigureToPage() const {
  CQZ_AffineMatrix m;
  if (m_nKind == KWE_TOOL_PATH && m_pItem && m_pItem->m_pObject &&
      m_pItem->m_pObject->GetType() == PDF_PAGEOBJ_PATH)
    m = static_cast<CPDF_PathObject*>(m_pItem->m_pObject)->matrix;
  return m;
}

// The path's matrix is applied first, then the page's. The result ignores scrolling; whoever needs
// client coordinates subtracts the scroll position separately.
CQZ_AffineMatrix CKWE_PathEditor::FigureToDevice() const {
  CQZ_AffineMatrix m = FigureToPage();
  if (m_pEditor) m.Concat(m_pEditor->View().PageToDeviceMatrix());
  return m;
}

// The way back from ClientPoint: the scroll offset is added before the inverse matrix is applied,
// because the matrix knows only unscrolled device coordinates.
void CKWE_PathEditor::ClientToPathPoint(float x, float y, float* fx, float* fy) const {
  CQZ_AffineMatrix inverse;
  inverse.SetReverse(FigureToDevice());
  inverse.Transform(x + float(ScrollX()), y + float(ScrollY()), *fx, *fy);
}

POINT CKWE_PathEditor::ClientPoint(const KWE_EditPoint* point) const {
  int x = 0, y = 0;
  KWE_FigurePointToClient(*point, FigureToDevice(), ScrollX(), ScrollY(), &x, &y);
  return POINT{x, y};
}

// With client set the bounds follow the scroll position, as InvalidateRect needs them. Without it
// they are unscrolled, as fitting and ScrollToPosition need them.
CQZ_RectI CKWE_PathEditor::GetFigureBounds(const CKWE_EditableSubpath& figure, bool client) const {
  return KWE_FigureClientBounds(figure, FigureToDevice(), client ? ScrollX() : 0,
                                client ? ScrollY() : 0);
}

// A current figure with points decides the bounds alone; only without one are all figures united.
// The result is false, and bounds is left untouched, when no figure has a point.
bool CKWE_PathEditor::GetAllFiguresBounds(CQZ_RectI* bounds, bool client) const {
  if (CKWE_EditableSubpath* current = m_core.GetCurrent()) {
    if (current->GetCount() > 0) {
      *bounds = GetFigureBounds(*current, client);
      return true;
    }
  }
  bool any = false;
  for (const CKWE_EditableSubpath* figure : m_core.Figures()) {
    if (figure->GetCount() == 0) continue;
    const CQZ_RectI r = GetFigureBounds(*figure, client);
    // The first figure with points sets the rectangle. Uniting it with the caller's initial value
    // could pull in an area where no figure lies.
    if (!any) {
      *bounds = r;
      any = true;
      continue;
    }
    bounds->left = std::min(bounds->left, r.left);
    bounds->top = std::min(bounds->top, r.top);
    bounds->right = std::max(bounds->right, r.right);
    bounds->bottom = std::max(bounds->bottom, r.bottom);
  }
  return any;
}

// The rectangle is widened by grow pixels on each side. Most callers pass kScrollMargin, so a
// change of that constant also changes how much is repainted.
void CKWE_PathEditor::InvalidateFigure(const CKWE_EditableSubpath* figure, int grow) {
  if (!figure || !HasCanvas()) return;
  const CQZ_RectI r = GetFigureBounds(*figure, true);
  const RECT rect{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
  ::InvalidateRect(CanvasWindow(), &rect, TRUE);
}

void CKWE_PathEditor::InvalidateCanvas() {
  if (HasCanvas()) ::InvalidateRect(CanvasWindow(), nullptr, TRUE);
}

// Falls back to the system arrow when there is no tool manager or the cursor fails to load. The
// handle is kept because BeginShape sets the same cursor again.
void CKWE_PathEditor::SetCursorRes(UINT id) {
  CKWE_ToolMgr* mgr = m_pEditor ? m_pEditor->GetToolMgr() : nullptr;
  HCURSOR cursor = mgr ? mgr->LoadCursorRes(id) : nullptr;
  if (!cursor) cursor = ::LoadCursorW(nullptr, IDC_ARROW);
  m_hCursor = cursor;
  ::SetCursor(cursor);
}

// Mode commands.
void CKWE_PathEditor::OnModeCommand(UINT command) {
  // Ignored while a shape is being drawn: the rubber shape and the next mouse events depend on the
  // mode, so a switch would erase a different shape from the one on screen.
  if (m_bDrawing || KWE_PathToolbarIndex(command) < 0) return;
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  m_nMode = command;
  if (command == KWE_CMD_SELECT_SUBPATH) {
    if (current) {
      m_nFrameMode = KWE_FRAME_SCALE;
      InvalidateFigure(current, kScrollMargin);
    }
    return;
  }
  if (command == KWE_CMD_SELECT_POINT) {
    InvalidateFigure(current, kScrollMargin);
    return;
  }
  EnterDrawingMode(command);
}

// Drawing starts with nothing selected, because the point-by-point code takes the current figure
// for the one under construction.
void CKWE_PathEditor::EnterDrawingMode(UINT command) {
  m_nMode = command;
  SetCursorRes(KWE_CURSOR_DRAW);
  if (CKWE_EditableSubpath* current = m_core.GetCurrent()) {
    InvalidateFigure(current, kScrollMargin);
    m_core.DeselectCurrent();
  }
}

// Names the shapes drawn by press, drag and release. The mouse handlers use -1 as the sign that
// the mode works differently.
int CKWE_PathEditor::ShapeOfMode() const {
  switch (m_nMode) {
    case KWE_CMD_DRAW_LINE: return KWE_SHAPE_LINE;
    case KWE_CMD_DRAW_RECTANGLE: return KWE_SHAPE_RECTANGLE;
    case KWE_CMD_DRAW_ROUNDRECT: return KWE_SHAPE_ROUNDRECT;
    case KWE_CMD_DRAW_ELLIPSE: return KWE_SHAPE_ELLIPSE;
    default: return -1;
  }
}

// In these modes every click adds a segment until a double click or the drawing menu ends the
// figure; releasing the button does nothing.
bool CKWE_PathEditor::IsPointByPointMode() const {
  return m_nMode == KWE_CMD_DRAW_POLYLINE || m_nMode == KWE_CMD_DRAW_POLYGON ||
         m_nMode == KWE_CMD_DRAW_POLYBEZIER || m_nMode == KWE_CMD_DRAW_CURVE;
}

bool CKWE_PathEditor::IsBezierMode() const {
  return m_nMode == KWE_CMD_DRAW_POLYBEZIER || m_nMode == KWE_CMD_DRAW_CURVE;
}

// Rubber drawing: XOR with a 1-pixel black pen, so drawing twice erases.
void CKWE_PathEditor::DrawRubber(HDC dc) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  // With a black pen this operation inverts the pixels under the line: white becomes black, and
  // the second pass makes it white again.
  const int rop = ::SetROP2(dc, R2_NOTXORPEN);
  const int x0 = m_rubberStart.x, y0 = m_rubberStart.y, x1 = m_rubberEnd.x, y1 = m_rubberEnd.y;
  switch (m_nMode) {
    case KWE_CMD_DRAW_RECTANGLE:
      ::Rectangle(dc, x0, y0, x1, y1);
      break;
    case KWE_CMD_DRAW_ELLIPSE:
      if (m_bSquare) {
        // The longer side counts for both directions: a drag from 10,10 to 60,40 gives side 50 and
        // a circle reaching to 60,60.
        const int side = std::max(x1 - x0, y1 - y0);
        ::Ellipse(dc, x0, y0, x0 + side, y0 + side);
      } else {
        ::Ellipse(dc, x0, y0, x1, y1);
      }
      break;
    case KWE_CMD_DRAW_ROUNDRECT:
      ::RoundRect(dc, x0, y0, x1, y1, std::abs(x1 - x0) / 3, std::abs(y1 - y0) / 3);
      break;
    // Covers Line mode and also the point-by-point modes, where the rubber is the segment from the
    // last point to the cursor.
    default:
      ::MoveToEx(dc, x0, y0, nullptr);
      ::LineTo(dc, x1, y1);
      break;
  }
  ::SetROP2(dc, rop);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

// Each call toggles the shape on screen. Callers have to erase with the old end point, mode and
// square flag, change them, and only then call again; a change in between leaves a stray outline
// behind.
void CKWE_PathEditor::XorRubber() {
  if (!HasCanvas()) return;
  HDC dc = ::GetDC(CanvasWindow());
  DrawRubber(dc);
  ::ReleaseDC(CanvasWindow(), dc);
}

void CKWE_PathEditor::BeginShape(CPoint point) {
  ::SetCapture(CanvasWindow());
  ::SetCursor(m_hCursor);
  m_bDrawing = true;
  // Both ends start at the press point, so the first erasing call in OnMouseMove works on a shape
  // of zero size and leaves no mark.
  m_rubberStart = m_rubberEnd = point;
}

void CKWE_PathEditor::EndShape(CPoint point) {
  ::ReleaseCapture();
  m_bDrawing = false;
  // The last rubber end is compared too: if a shape was last drawn elsewhere, it still has to be
  // erased even though the release lands on the starting point.
  if (point == m_rubberStart && m_rubberEnd == m_rubberStart) return;  // a click draws nothing
  XorRubber();
  m_rubberEnd = point;
  int x1 = m_rubberEnd.x, y1 = m_rubberEnd.y;
  if (m_nMode == KWE_CMD_DRAW_ELLIPSE && m_bSquare)
    KWE_SquareRubberEnd(m_rubberStart.x, m_rubberStart.y, &x1, &y1);
  auto toFigure = [this](float x, float y, float* fx, float* fy) {
    ClientToPathPoint(x, y, fx, fy);
  };
  // The shape is laid out in client pixels, and toFigure turns its points into path coordinates.
  // ShapeOfMode has to be read here, before the mode changes to subpath selection below.
  CKWE_EditableSubpath* figure = KWE_BuildShape(ShapeOfMode(), m_rubberStart.x, m_rubberStart.y,
                                                x1, y1, m_nPageRotation, toFigure);
  m_rubberStart = m_rubberEnd = CPoint(0, 0);
  if (!figure) return;
  figure->m_nTag = m_core.TakeTag();
  // Taken before the figure joins the list, so that the snapshot holds the state without it.
  m_core.TakeSnapshot();
  m_core.AddDrawnFigure(figure);
  m_nMode = KWE_CMD_SELECT_SUBPATH;
  m_nToolbarIndex = 8;
  m_nFrameMode = KWE_FRAME_SCALE;
  InvalidateFigure(figure, kScrollMargin);
}

// The first click creates the figure with its move point, makes it current and captures the mouse;
// every later click appends one segment to that figure.
void CKWE_PathEditor::AddPointByPoint(CPoint point) {
  auto toFigure = [this](float x, float y, float* fx, float* fy) {
    ClientToPathPoint(x, y, fx, fy);
  };
  if (!m_bFigureStarted) {
    // The snapshot is taken at the first click only and PushStep follows in FinishPointByPoint, so
    // the clicks in between make no history entries of their own.
    m_core.TakeSnapshot();
    m_rubberStart = m_rubberEnd = point;
    m_bFigureStarted = true;
    m_bDrawing = true;
    auto* figure = new CKWE_EditableSubpath;
    if (!figure) return;
    float fx = 0, fy = 0;
    ClientToPathPoint(float(point.x), float(point.y), &fx, &fy);
    figure->AppendPoint(QZ_PT_MOVETO, fx, fy);
    figure->m_nTag = m_core.TakeTag();
    m_core.GetFigureList().push_back(figure);
    m_core.SelectFigure(figure);
    ::SetCapture(CanvasWindow());
    return;
  }
  CKWE_EditableSubpath* figure = m_core.GetCurrent();
  if (!figure) return;
  XorRubber();
  if (IsBezierMode()) {
    KWE_AppendStraightBezier(figure, m_rubberStart.x, m_rubberStart.y, m_rubberEnd.x,
                             m_rubberEnd.y, toFigure);
  } else {
    float fx = 0, fy = 0;
    ClientToPathPoint(float(point.x), float(point.y), &fx, &fy);
    figure->AppendPoint(QZ_PT_LINETO, fx, fy);
  }
  // The next segment begins where this one ended, again with a rubber line of zero length.
  m_rubberStart = m_rubberEnd = point;
  InvalidateFigure(figure, kScrollMargin);
}

// A one-point figure (a double click that started and ended it) is kept
// open: closing its move point would make no figure at all.
void CKWE_PathEditor::FinishPointByPoint(bool close) {
  CKWE_EditableSubpath* figure = m_core.GetCurrent();
  ReleaseDrawing();
  if (!figure) return;
  if (close && figure->GetCount() > 1) figure->Close();
  m_nMode = KWE_CMD_SELECT_POINT;
  m_nToolbarIndex = 9;
  m_core.SelectFigure(figure);
  m_core.PushStep();
  InvalidateCanvas();
}

// Ends the mouse capture and the drawing state but leaves the figure and the mode alone;
// FinishPointByPoint sets the mode afterwards.
void CKWE_PathEditor::ReleaseDrawing() {
  ::ReleaseCapture();
  m_rubberStart = m_rubberEnd = CPoint(0, 0);
  m_bDrawing = false;
  m_bFigureStarted = false;
}

// The right click first adds a segment to the clicked point and then shows the menu, so the point
// stays whatever is chosen.
void CKWE_PathEditor::OnDrawingMenu(CPoint point) {
  CKWE_EditableSubpath* figure = m_core.GetCurrent();
  if (!figure || !m_bFigureStarted) return;
  auto toFigure = [this](float x, float y, float* fx, float* fy) {
    ClientToPathPoint(x, y, fx, fy);
  };
  XorRubber();
  if (IsBezierMode()) {
    KWE_AppendStraightBezier(figure, m_rubberStart.x, m_rubberStart.y, point.x, point.y,
                             toFigure);
  } else {
    float fx = 0, fy = 0;
    ClientToPathPoint(float(point.x), float(point.y), &fx, &fy);
    figure->AppendPoint(QZ_PT_LINETO, fx, fy);
  }
  m_rubberStart = m_rubberEnd = point;
  InvalidateFigure(figure, kScrollMargin);
  const int choice = TrackMenu(KWE_MENU_DRAWING, point);
  if (choice == int(KWE_CMD_FINISH) || choice == int(KWE_CMD_CLOSE_AND_FINISH)) {
    FinishPointByPoint(choice == int(KWE_CMD_CLOSE_AND_FINISH));
    return;
  }
  // With any other result the figure is still under construction and the next click goes on from
  // the point just added.
  if (choice != int(KWE_CMD_CLOSE_AND_CONTINUE)) {
    InvalidateCanvas();
    return;
  }
  // Back to the first point; drawing goes on from there.
  const KWE_EditPoint* first = figure->GetPoint(0);
  const POINT start = ClientPoint(first);
  if (IsBezierMode()) {
    KWE_AppendStraightBezier(figure, start.x, start.y, point.x, point.y, toFigure);
    // The end point takes the first point's exact coordinates, since the way through whole client
    // pixels would have rounded them.
    KWE_EditPoint* last = figure->GetPoint(figure->GetCount() - 1);
    last->x = first->x;
    last->y = first->y;
  } else {
    figure->AppendPoint(QZ_PT_LINETO, first->x, first->y);
  }
  m_rubberStart = m_rubberEnd = CPoint(start.x, start.y);
  InvalidateFigure(figure, kScrollMargin);
}

// Keys.
void CKWE_PathEditor::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_DELETE) OnDeleteSubpath();
  // Holding Ctrl repeats the key message, and the check of m_bSquare lets only the first one
  // through. The old outline is erased before the flag changes, because DrawRubber reads the flag.
  if (m_nMode == KWE_CMD_DRAW_ELLIPSE && m_bDrawing && ::GetKeyState(VK_CONTROL) < 0 &&
      !m_bSquare) {
    XorRubber();
    m_bSquare = true;
    XorRubber();
  }
}

void CKWE_PathEditor::OnKeyUp(UINT, UINT, UINT) {
  if (m_nMode == KWE_CMD_DRAW_ELLIPSE && m_bDrawing && ::GetKeyState(VK_CONTROL) >= 0 &&
      m_bSquare) {
    XorRubber();
    m_bSquare = false;
    XorRubber();
  }
}

// Mouse.
void CKWE_PathEditor::OnLButtonDown(UINT flags, CPoint point) {
  if (!HasCanvas()) return;
  // The mode picks one of four ways: shapes by dragging, figures point by point, subpath selection
  // and, as the remaining case, point selection. Moving and releasing the mouse follow the same
  // order.
  if (ShapeOfMode() >= 0) return BeginShape(point);
  if (IsPointByPointMode()) return AddPointByPoint(point);
  if (m_nMode == KWE_CMD_SELECT_SUBPATH) return PressSelect(flags, point);
  PressSelectPoint(point);
}

void CKWE_PathEditor::OnMouseMove(UINT flags, CPoint point) {
  if (!HasCanvas()) return;
  if (ShapeOfMode() >= 0 || IsPointByPointMode()) {
    SetCursorRes(KWE_CURSOR_DRAW);
    if (!m_bDrawing) return;
    // Erases with the old end and square flag before either changes; the second call then draws
    // the new outline.
    XorRubber();
    m_bSquare = (flags & MK_CONTROL) != 0;
    m_rubberEnd = point;
    XorRubber();
    return;
  }
  if (m_nMode == KWE_CMD_SELECT_SUBPATH) return MoveSelect(flags, point);
  MoveSelectPoint(point);
}

void CKWE_PathEditor::OnLButtonUp(UINT, CPoint point) {
  if (!HasCanvas()) return;
  if (ShapeOfMode() >= 0) {
    // A release without a press that began a shape is ignored.
    if (m_bDrawing) EndShape(point);
    return;
  }
  if (IsPointByPointMode()) return;
  if (m_nMode == KWE_CMD_SELECT_SUBPATH) return ReleaseSelect(point);
  ReleaseSelectPoint(point);
}

void CKWE_PathEditor::OnLButtonDblClk(UINT, CPoint) {
  if (!IsPointByPointMode() || !m_bDrawing || !m_core.GetCurrent()) return;
  if (m_nMode != KWE_CMD_DRAW_POLYLINE) XorRubber();
  // The first press of the double click has already added its point, so nothing is appended here.
  // Polygon and Curve are closed, Polyline and Polybezier stay open.
  FinishPointByPoint(m_nMode == KWE_CMD_DRAW_POLYGON || m_nMode == KWE_CMD_DRAW_CURVE);
}

void CKWE_PathEditor::OnRButtonDown(UINT, CPoint point) {
  if (!HasCanvas()) return;
  if (IsPointByPointMode() && m_core.GetCurrent() && m_bFigureStarted) return OnDrawingMenu(point);
  // With a figure selected, only point selection has a menu; in subpath selection a right click
  // then does nothing.
  if (!m_core.GetCurrent()) return OnExitMenu(point);
  if (m_nMode == KWE_CMD_SELECT_POINT) OnPointMenu(point);
}

// Figure commands.
void CKWE_PathEditor::OnDeleteSubpath() {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  // A figure under construction is also the current one, so without the check of m_bDrawing the
  // Delete key would remove it in the middle of drawing.
  if (m_bDrawing || !current) return;
  // Done before the deletion, because the area to repaint is worked out from the figure's points.
  InvalidateFigure(current, 40);
  m_core.DeleteCurrent();
  DropPreview();
}

void CKWE_PathEditor::Undo() {
  m_core.Undo();
  InvalidateCanvas();
}

void CKWE_PathEditor::Redo() {
  m_core.Redo();
  InvalidateCanvas();
}

void CKWE_PathEditor::Copy() { m_core.Copy(); }

int CKWE_PathEditor::Cut() {
  const bool cut = m_core.Cut();
  InvalidateCanvas();
  return cut ? 1 : 0;
}

void CKWE_PathEditor::Paste() {
  m_core.Paste();
  InvalidateCanvas();
}

// Zooming in is possible below 6400 percent and zooming out above 10 percent, the latter matching
// kLeastFitRatio.
int CKWE_PathEditor::CanZoomIn() {
  return m_pEditor && m_pEditor->GetZoomPercent() * 0.01 < 64.0 ? 1 : 0;
}

int CKWE_PathEditor::CanZoomOut() {
  return m_pEditor && m_pEditor->GetZoomPercent() * 0.01 > 0.1 ? 1 : 0;
}

// Returns 1 when the editor may end and 0 when it must stay. The answer is stored, so the user is
// asked once; after Cancel it stays undecided and the next call asks again. With changes but no
// canvas to ask on, the editor stays open.
int CKWE_PathEditor::QueryEndEdit() {
  if (!m_core.HasChanges() || m_nSaveDecision != KWE_DECIDE_LATER) return 1;
  if (!HasCanvas()) return 0;
  const int answer =
      ::MessageBoxW(CanvasWindow(), L"The graphics data have been changed, do you want to save it?",
                    L"Pagewright", MB_ICONINFORMATION | MB_YESNOCANCEL);
  if (answer == IDCANCEL) return 0;
  m_nSaveDecision = answer == IDYES ? KWE_DECIDE_SAVE : KWE_DECIDE_DISCARD;
  return 1;
}

// Saving while the editor is open: the object shows what is being edited,
// with its fill, stroke and clip, and goes back to being edited afterwards.
// The object a save writes while the editor is open: the clipped object,
// or the edited path once it is in the list; null for a new path.
CPDF_PageObject* CKWE_PathEditor::SavedObject() const {
  if (m_nKind == KWE_TOOL_CLIP) return m_pClipped;
  return m_pItem && !m_bNewPath ? m_pItem->m_pObject : nullptr;
}

// The item is the selection's, which lets go of it with the object.
void CKWE_PathEditor::ForgetEditedObject() {
  if (m_nKind == KWE_TOOL_CLIP)
    m_pClipped = nullptr;
  else if (!m_bNewPath)
    m_pItem = nullptr;
  m_nSaveDecision = KWE_DECIDE_DISCARD;
}

void CKWE_PathEditor::Suspend() {
  // A second call must not clone again: the copy would then hold the object as saved, and Resume
  // could no longer return to the editing state.
  if (m_bSuspended) return;
  CPDF_PageObject* object = SavedObject();
  if (!object) return;
  delete m_pSuspendedState;
  m_pSuspendedState = object->Clone();
  if (!m_pSuspendedState) return;
  m_bSuspended = true;
  if (m_nKind == KWE_TOOL_CLIP) {
    // The original clip comes back first, and changed figures are written over it from a copy, so
    // that the editor's own list is not the one handed to KWE_WriteClipFigures.
    if (m_pClipCopy) KWE_RestoreClipPaths(object, *m_pClipCopy);
    if (m_core.HasChanges()) {
      KWE_FigureList figures;
      KWE_CopyFigures(m_core.Figures(), &figures);
      KWE_WriteClipFigures(object, &figures, m_core.IsSingleClip(), m_core.GetTagCounter());
      KWE_FreeFigures(&figures);
    }
  } else if (object->GetType() == PDF_PAGEOBJ_PATH && m_pStartCopy) {
    auto* path = static_cast<CPDF_PathObject*>(object);
    const auto* start = static_cast<const CPDF_PathObject*>(m_pStartCopy);
    path->fill_type = start->fill_type;
    path->stroke = start->stroke;
    if (m_core.HasChanges()) KWE_WritePathFigures(path, m_core.Figures());
  }
  if (m_core.HasChanges() && m_pEditor && m_pEditor->GetDocument())
    m_pEditor->GetDocument()->SetModified(true);
}

void CKWE_PathEditor::Resume() {
  if (!m_bSuspended) return;
  m_bSuspended = false;
  DropBackground();  // painted while the object showed as saved
  CPDF_PageObject* object = SavedObject();
  // The object is null after ForgetEditedObject. The kept state then stays allocated until the
  // next Suspend or the destructor frees it.
  if (!object || !m_pSuspendedState) return;
  // For the clip tool this brings back the emptied clip, so the object is again shown without the
  // paths being edited.
  object->clip_path = m_pSuspendedState->clip_path;
  if (object->GetType() == PDF_PAGEOBJ_PATH && m_nKind == KWE_TOOL_PATH) {
    auto* path = static_cast<CPDF_PathObject*>(object);
    const auto* kept = static_cast<const CPDF_PathObject*>(m_pSuspendedState);
    path->path = kept->path;
    path->bbox = kept->bbox;
    // Cleared again after the path data is restored, because the page must not paint the path
    // beneath its figures.
    path->fill_type = PDF_FILL_NONE;
    path->stroke = 0;
  }
  delete m_pSuspendedState;
  m_pSuspendedState = nullptr;
}

// Writing back.
void CKWE_PathEditor::WriteBackPath() {
  if (!m_pItem) return;
  auto* object = m_pItem->m_pObject && m_pItem->m_pObject->GetType() == PDF_PAGEOBJ_PATH
                     ? static_cast<CPDF_PathObject*>(m_pItem->m_pObject)
                     : nullptr;
  // The copy changes hands here, so the destructor no longer restores from it. Each way out below
  // either deletes it or passes it to RecordModifyUndo.
  CPDF_PageObject* startCopy = m_pStartCopy;
  m_pStartCopy = nullptr;
  // Fill and stroke return even when the changes are discarded, since they were cleared merely for
  // editing.
  if (object && !m_bNewPath && startCopy) {
    const auto* start = static_cast<const CPDF_PathObject*>(startCopy);
    object->fill_type = start->fill_type;
    object->stroke = start->stroke;
  }
  // Deletes a new path together with its item, as no object list holds them; for an existing
  // object it does nothing.
  auto dropNewPath = [&] {
    if (!m_bNewPath) return;
    delete m_pItem->m_pObject;
    m_pItem->m_pObject = nullptr;
    delete m_pItem;
    m_pItem = nullptr;
  };
  // An undecided editor is treated like a discarded one. The object's path data has not been
  // touched up to here, so an existing path keeps its old outline.
  if (m_nSaveDecision != KWE_DECIDE_SAVE || !object || !m_pEditor) {
    delete startCopy;
    dropNewPath();
    return;
  }
  CPDF_PageObjectHolder* holder = m_pEditor->GetObjectHolder();
  const bool changed = m_core.HasChanges();
  if (KWE_WritePathFigures(object, m_core.Figures()) == 0) {
    delete startCopy;
    if (m_bNewPath) return dropNewPath();
    // Nothing visible is left: the object goes, as one delete step.
    const int position = m_pItem->m_nIndex;
    m_pItem = nullptr;  // the selection's item goes with the selection
    m_pEditor->Selection().Clear(false, true);
    // The node is looked up again by position because clearing the selection took the item with
    // it; a fresh item then lets DeleteSelection do the removal.
    KWE_POSITION node = holder ? KWE_GetListNodeAt(*holder, position) : nullptr;
    CKWE_SelectionItem* item = node ? KWE_CreateSelectionItem(object, node, position) : nullptr;
    if (item && m_pEditor->Selection().Add(item))
      m_pEditor->DeleteSelection();
    else
      delete item;
    return;
  }
  if (m_bNewPath) {
    CKWE_ToolMgr* mgr = m_pEditor->GetToolMgr();
    // A new path takes the tool manager's current colour, line and general settings; stroke and
    // fill are then fixed to an outline without fill.
    if (mgr) {
      object->color_state = mgr->m_colorState;
      object->graph_state = mgr->m_graphState;
      object->general_state = mgr->m_generalState;
    }
    object->stroke = 1;
    object->fill_type = PDF_FILL_NONE;
    object->CalcBoundingBox();
    // The new path goes on top as the one selected object, one insert step.
    CKWE_SelectionItem* item = m_pItem;
    // Cleared before the item is handed over: m_bNewPath is still set, and the destructor would
    // otherwise delete an object that is now on the page.
    m_pItem = nullptr;
    m_pEditor->AddNewObject(item);
    return;
  }
  if (changed && startCopy) {
    // The start copy serves as the state before the edit. It was cloned before fill and stroke
    // were cleared, so undoing brings back a visible path.
    m_pEditor->RecordModifyUndo({m_pItem->m_nIndex}, {startCopy});
    return;
  }
  delete startCopy;
}

void CKWE_PathEditor::WriteBackClip() {
  if (!m_pClipped || !m_pEditor) return;
  // Restored before anything else, so that the object has its original clip when the editor
  // discards, and when CollectSelection copies the state for undo.
  if (m_pClipCopy) KWE_RestoreClipPaths(m_pClipped, *m_pClipCopy);
  delete m_pClipCopy;
  m_pClipCopy = nullptr;
  // Undecided means unchanged: the clip stays as it was restored, so that
  // no figures reach the object without an undo step.
  if (m_nSaveDecision != KWE_DECIDE_SAVE) return;
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  const bool changed = m_core.HasChanges();
  // Collected before the figures are written, so that the copies hold the old clip.
  if (changed) m_pEditor->CollectSelection(&positions, &copies);
  KWE_FigureList& figures = m_core.GetFigureList();
  m_core.DeselectCurrent();
  KWE_WriteClipFigures(m_pClipped, &figures, m_core.IsSingleClip(), m_core.GetTagCounter());
  // A shading's bounding box is recalculated because its clip has just been replaced.
  if (m_pClipped->GetType() == PDF_PAGEOBJ_SHADING)
    static_cast<CPDF_ShadingObject*>(m_pClipped)->CalcBoundingBox();
  if (changed) m_pEditor->RecordModifyUndo(std::move(positions), std::move(copies));
}

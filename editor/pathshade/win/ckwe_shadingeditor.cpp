/*
 * Edits one axial or radial shading in place, or draws a new one: the figures of the path editor
 * become its clip, and handles on the canvas set its axis and circles. Mouse input goes to the
 * handles first, then to the gradient drag, then to the path editor, whose undo stack is compared
 * before and after to learn whether a step was recorded. Geometry and object are held by m_edit;
 * this code turns client points into its calls and keeps the page editor's selection in step.
 * QueryEndEdit settles the save decision that EndEdit then carries out.
 */
#include "editor/pathshade/win/ckwe_shadingeditor.h"

#include <algorithm>
#include <cmath>

#include "base/qz_round.h"
#include "classlib/cdc.h"
#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/pathshade/ckwe_figureeditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "render/win/cqz_hdcdevice.h"

namespace {

// Pairs a mode command with its button on the shading toolbar. The indices are not consecutive (2
// is followed by 4), so a row's place in the table cannot stand in for toolbarIndex.
struct ModeEntry {
  UINT command;
  int toolbarIndex;
};
const ModeEntry kShadingModes[] = {
    {KWE_CMD_DRAW_LINE, 0},      {KWE_CMD_LINEAR_SHADING, 1},  {KWE_CMD_RADIAL_SHADING, 2},
    {KWE_CMD_DRAW_RECTANGLE, 4}, {KWE_CMD_DRAW_ROUNDRECT, 5},  {KWE_CMD_DRAW_ELLIPSE, 6},
    {KWE_CMD_DRAW_POLYLINE, 7},  {KWE_CMD_DRAW_POLYGON, 8},    {KWE_CMD_DRAW_POLYBEZIER, 9},
    {KWE_CMD_DRAW_CURVE, 10},    {KWE_CMD_SELECT_SUBPATH, 11}, {KWE_CMD_SELECT_POINT, 12},
};

// Handle cursors.
constexpr UINT kCursorPointHandle = 7015;
constexpr UINT kCursorAxis = 208;
constexpr UINT kCursorCircle = 7014;
// The handles: opaque red, discs of 2 pixels at the ends.
constexpr uint32_t kHandleArgb = 0xFFFF0000;
// Passed as the fill colour of unfilled outlines, where the fill mode 0 given with it keeps the
// inside unpainted.
constexpr uint32_t kNoFillArgb = 0xFFFFFFFF;
constexpr float kDiscRadius = 2;
constexpr int kAxisOutlinePen = 2;
// The ring regions reach this far outside and inside a circle (pixels).
constexpr int kRingOutside = 6;
constexpr int kRingInside = 2;
// What a released handle repaints of the object's box: 40 pixels narrower
// and 20 taller on each side, with the box itself.
constexpr int kBoxInset = 40;
constexpr int kBoxOutset = 20;

const wchar_t kChangedQuestion[] = L"The shading have been changed, do you want to save it?";

// Strokes the points in the handle colour and, when filled, fills them with it too. The points are
// already client pixels, hence the identity matrix. If the path cannot hold them, nothing is
// drawn.
void DrawHandlePath(CQZ_HdcDevice* device, const std::vector<QZ_PathPoint>& points, bool filled) {
  CQZ_VectorPath path;
  if (!path.SetPointCount(int(points.size()))) return;
  for (size_t i = 0; i < points.size(); ++i)
    path.SetPoint(int(i), points[i].x, points[i].y, points[i].flag);
  CQZ_StrokeStyle style;
  CQZ_AffineMatrix identity;
  device->DrawPath(&path, &identity, &style, filled ? kHandleArgb : kNoFillArgb, kHandleArgb,
                   filled ? 1 : 0);
}

// Draws with whatever pen and raster operation the caller has selected, so a second call with the
// same circle can erase the first. PolyBezier ignores the point flags: it takes one start point
// and then three points for each curve, and the circle's points must come in that order.
void XorCircle(HDC dc, float cx, float cy, float radius) {
  const std::vector<QZ_PathPoint> points = KWE_HandleCirclePoints(cx, cy, radius);
  std::vector<POINT> gdi;
  for (const QZ_PathPoint& p : points)
    gdi.push_back(POINT{QZ_DeviceCoord(p.x), QZ_DeviceCoord(p.y)});
  ::PolyBezier(dc, gdi.data(), DWORD(gdi.size()));
}

}  // namespace

// The linear search doubles as the test for a mode command: GetCommandState takes -1 to mean that
// the command is no mode. KWE_CMD_DRAW_RECTANGLE, for example, gives 4.
int KWE_ShadingToolbarIndex(UINT command) {
  for (const ModeEntry& entry : kShadingModes) {
    if (entry.command == command) return entry.toolbarIndex;
  }
  return -1;
}

// m_core comes from the base class, so it exists before m_edit is given its address. A missing
// editor or document is passed on as null, and Open refuses to start in that case.
CKWE_ShadingEditor::CKWE_ShadingEditor(IKWE_Tool* tool, CKWE_PageEditor* editor,
                                       IKWE_GradientSource* gradient)
    : CKWE_PathEditor(tool, editor, KWE_TOOL_SHADING),
      m_edit(editor && editor->GetDocument() ? editor->GetDocument()->GetPDFDocument() : nullptr,
             editor ? editor->GetObjectHolder() : nullptr, &m_core, gradient) {
  m_nMode = KWE_CMD_DRAW_RECTANGLE;
}

// The three regions exist from construction on and are replaced during handle drags; whichever
// ones are held last are freed here.
CKWE_ShadingEditor::~CKWE_ShadingEditor() {
  ::DeleteObject(m_startRing);
  ::DeleteObject(m_endRing);
  ::DeleteObject(m_axisBand);
}

// An item must carry a shading object that m_edit accepts; on false, KWE_OpenShadingEditor closes
// the editor again. An existing shading starts in point selection, fitted to the window, while a
// new one starts with the rectangle tool so that its outline can be drawn first.
bool CKWE_ShadingEditor::Open(CKWE_SelectionItem* item) {
  if (!m_pEditor || !m_pEditor->GetDocument()) return false;
  if (item) {
    CPDF_PageObject* object = item->m_pObject;
    if (!object || object->GetType() != PDF_PAGEOBJ_SHADING ||
        !m_edit.Open(static_cast<CPDF_ShadingObject*>(object)))
      return false;
    m_nMode = KWE_CMD_SELECT_POINT;
    OnFitToWindow();
  } else {
    m_edit.OpenNew();
    m_nMode = KWE_CMD_DRAW_RECTANGLE;
    m_pEditor->SetTemporaryZoom(100);
  }
  InvalidateCanvas();
  return true;
}

// Commands.
int CKWE_ShadingEditor::OnCommand(UINT command) {
  // The result tells the tool whether to leave: 1 comes from the two exit commands alone, after
  // the save choice has been noted, because leaving asks QueryEndEdit at once. Everything else is
  // carried out here and returns 0.
  switch (command) {
    case KWE_CMD_LINEAR_SHADING:
    case KWE_CMD_RADIAL_SHADING:
      // OnLButtonUp chooses its branch by the mode, so switching to a gradient mode in mid-drawing
      // would end an unfinished figure as a gradient axis.
      if (m_bDrawing) return 0;
      m_nNewType = command == KWE_CMD_RADIAL_SHADING ? KWE_SHADING_RADIAL : KWE_SHADING_AXIAL;
      m_nMode = command;
      return 0;
    case KWE_CMD_DRAW_ELLIPSE:
      if (m_bDrawing)
        EllipseWhileDrawing();
      else
        OnModeCommand(command);
      return 0;
    case KWE_CMD_DELETE_SUBPATH:
      DeleteFigure();
      return 0;
    case KWE_CMD_FIT_TO_WINDOW:
      OnFitToWindow();
      return 0;
    case KWE_CMD_EXIT_WITHOUT_SAVING:
      ClearSaveOnExit();
      return 1;
    case KWE_CMD_SAVE_AND_EXIT:
      SetSaveOnExit();
      return 1;
    default:
      OnModeCommand(command);
      return 0;
  }
}

// A mode button is pressed when its index equals that of the current mode; the test for index >= 0
// keeps two commands outside the table from matching as -1 and -1. For an unknown command the
// result is false and enabled is left unwritten, so the caller must not use it.
bool CKWE_ShadingEditor::GetCommandState(UINT command, bool* enabled, bool* pressed) const {
  const int index = KWE_ShadingToolbarIndex(command);
  *pressed = index >= 0 && index == KWE_ShadingToolbarIndex(m_nMode);
  if (index >= 0) {
    *enabled = true;
    return true;
  }
  switch (command) {
    // At least one figure has to remain: with two figures and a current one the command is
    // enabled, with a single figure it is not. DeleteFigure applies the same limit, since the
    // Delete key reaches it without this check.
    case KWE_CMD_DELETE_SUBPATH:
      *enabled = m_core.GetCurrent() && m_core.Figures().size() > 1;
      return true;
    case KWE_CMD_FIT_TO_WINDOW:
    case KWE_CMD_EXIT_WITHOUT_SAVING:
    case KWE_CMD_SAVE_AND_EXIT:
      *enabled = true;
      return true;
    default:
      return false;
  }
}

// Returns 0 and repaints nothing when m_edit does not take the style.
int CKWE_ShadingEditor::ApplyGradientStyle() {
  if (!m_edit.ApplyStyle()) return 0;
  InvalidateCanvas();
  return 1;
}

// The path editor does the deletion, and the mark taken before it shows whether a step was
// recorded, in which case the clip has to be rebuilt.
void CKWE_ShadingEditor::DeleteFigure() {
  if (m_core.Figures().size() <= 1) return;
  const StepMark before = Mark();
  OnDeleteSubpath();
  AfterFigureStep(before);
}

// The undo stack.
CKWE_ShadingEditor::StepMark CKWE_ShadingEditor::Mark() {
  CKWE_UndoManager& steps = m_core.UndoStack();
  // Count and position alone could come out the same when one entry takes the place of another, so
  // the address of the top entry is compared as well.
  return StepMark{steps.GetCount(), steps.m_nPos, steps.GetAt(steps.GetCount() - 1)};
}

// Returns true when the handling since the mark recorded a step. The clip is rebuilt first because
// the selection's bounds and the repaint both depend on the object's new outline.
bool CKWE_ShadingEditor::AfterFigureStep(const StepMark& before) {
  if (Mark() == before) return false;
  m_edit.RebuildClip();
  if (m_pEditor) m_pEditor->Selection().RecalcBounds();
  InvalidateCanvas();
  return true;
}

void CKWE_ShadingEditor::Undo() {
  if (!m_core.CanUndo() || !m_pEditor) return;
  // The step may take the object away: nothing may refer to it then.
  m_pEditor->Selection().Clear(false, true);
  m_edit.Undo();
  // Selects the object again if the step left one, perhaps a different one; otherwise the
  // selection stays empty.
  SyncSelection();
  InvalidateCanvas();
}

void CKWE_ShadingEditor::Redo() {
  if (!m_core.CanRedo() || !m_pEditor) return;
  m_pEditor->Selection().Clear(false, true);
  m_edit.Redo();
  SyncSelection();
  InvalidateCanvas();
}

// Returns early when the selection is already right, so it can be called freely after any change
// of the object. Otherwise it builds a new item from the object's node and its place in the page's
// list.
void CKWE_ShadingEditor::SyncSelection() {
  if (!m_pEditor) return;
  CKWE_Selection& selection = m_pEditor->Selection();
  CPDF_ShadingObject* object = m_edit.GetShadingObject();
  if (selection.GetCount() == 1 && selection.GetItem(0)->m_pObject == object) return;
  selection.Clear(false, true);
  CPDF_PageObjectHolder* holder = m_pEditor->GetObjectHolder();
  if (!object || !holder) return;
  KWE_POSITION node = holder->GetObjectList().Find(object);
  int position = 0;
  // Counts the nodes before the object: the third object in the list gets position 2.
  for (KWE_POSITION n = holder->GetObjectList().GetHead(); n && n != node; n = n->next) ++position;
  CKWE_SelectionItem* item = m_pEditor->MakeSelectionItem(object, node, position);
  // The selection takes the item over only when Add succeeds; a refused item is still ours to
  // delete.
  if (item && !selection.Add(item)) delete item;
}

// Coordinates and handles.
bool CKWE_ShadingEditor::IsGradientMode() const {
  return m_nMode == KWE_CMD_LINEAR_SHADING || m_nMode == KWE_CMD_RADIAL_SHADING;
}

// Chains shading space to the page, the page to the device at the current zoom, and then subtracts
// the scroll offset. With a horizontal scroll of 100, a device x of 250 becomes client x 150.
// EndGradientDrag uses the inverse of this matrix, so both directions agree.
CQZ_AffineMatrix CKWE_ShadingEditor::ShadingToClient() {
  CQZ_AffineMatrix m = m_edit.ShadingToPage();
  if (!m_pEditor) return m;
  m.Concat(m_pEditor->View().PageToDeviceMatrix());
  m.e -= float(ScrollX());
  m.f -= float(ScrollY());
  return m;
}

// Computed anew from the geometry on each call, so the handles follow zoom, scrolling and a drag
// without being stored.
KWE_ShadingHandles CKWE_ShadingEditor::Handles() {
  return KWE_ShadingHandlesOf(m_edit.Geometry(), ShadingToClient());
}

// A geometry of type -1 has no handles to offer, and neither has an editor without an object.
int CKWE_ShadingEditor::HitTestHandles(CPoint point) {
  if (!m_edit.GetShadingObject() || m_edit.Geometry().type == -1) return KWE_SHADING_HIT_NONE;
  return KWE_HitTestShadingHandles(Handles(), float(point.x), float(point.y));
}

// With no handle under the pointer the cursor is left alone, so that OnMouseMove keeps the one the
// path editor has just chosen.
void CKWE_ShadingEditor::SetHandleCursor(int code) {
  switch (code) {
    case KWE_SHADING_HIT_START:
    case KWE_SHADING_HIT_END:
      return SetCursorRes(kCursorPointHandle);
    case KWE_SHADING_HIT_AXIS:
      return SetCursorRes(kCursorAxis);
    case KWE_SHADING_HIT_START_CIRCLE:
    case KWE_SHADING_HIT_END_CIRCLE:
      return SetCursorRes(kCursorCircle);
    default:
      return;
  }
}

// Moves the held handle by the step from m_lastHandle to the point, starting from the geometry
// shown now. Both have to advance together: updating one without the other would count part of the
// movement twice or lose it.
KWE_ShadingGeometry CKWE_ShadingEditor::MovedGeometry(CPoint point) {
  return KWE_MoveShadingHandle(m_edit.Geometry(), m_nHandle, float(point.x), float(point.y),
                               float(m_lastHandle.x), float(m_lastHandle.y), ShadingToClient());
}

// The XOR outline of a handle drag: drawn twice it is gone.
void CKWE_ShadingEditor::XorHandles() {
  if (!HasCanvas()) return;
  const KWE_ShadingHandles h = Handles();
  HDC dc = ::GetDC(CanvasWindow());
  // With a black pen this operation inverts the pixels beneath, so the outline shows on light and
  // dark ground, and inverting again restores them. The outline depends on the current geometry,
  // so erasing must happen before the geometry changes.
  const int rop = ::SetROP2(dc, R2_NOTXORPEN);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  HPEN thin = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, thin);
  if (h.radial) {
    XorCircle(dc, h.sx, h.sy, h.startRadius);
    XorCircle(dc, h.ex, h.ey, h.endRadius);
  }
  // The thin pen may be deleted only when it is no longer selected, so both pens are freed
  // together after the old one is back in the device context.
  HPEN wide = ::CreatePen(PS_SOLID, kAxisOutlinePen, RGB(0, 0, 0));
  ::SelectObject(dc, wide);
  ::MoveToEx(dc, QZ_DeviceCoord(h.sx), QZ_DeviceCoord(h.sy), nullptr);
  ::LineTo(dc, QZ_DeviceCoord(h.ex), QZ_DeviceCoord(h.ey));
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(thin);
  ::DeleteObject(wide);
  ::SetROP2(dc, rop);
  ::ReleaseDC(CanvasWindow(), dc);
}

void CKWE_ShadingEditor::DragHandle(CPoint point) {
  // The first move has no outline to erase. It builds the regions at the handles' old place
  // instead, which ReleaseHandle needs to repaint that place after the geometry has moved on.
  if (m_bHandleOutline) {
    XorHandles();
  } else {
    m_bHandleOutline = true;
    BuildHandleRegions();
  }
  // This belongs between the two XorHandles calls: the first erases the outline at the old
  // geometry, the second draws it at the new one. m_lastHandle follows only afterwards, because
  // MovedGeometry still measures from the previous point.
  m_edit.ShowGeometry(MovedGeometry(point));
  XorHandles();
  m_lastHandle = point;
  SetHandleCursor(m_nHandle);
}

// A press and release without a move still writes the handle and records
// a step.
void CKWE_ShadingEditor::ReleaseHandle(CPoint point) {
  ::ReleaseCapture();
  if (m_bHandleOutline) XorHandles();
  m_bHandleOutline = false;
  // Repaints the regions of the old place; once the geometry is written they are rebuilt and the
  // new place is repainted too.
  InvalidateHandleRegions();
  // If the new geometry cannot be written, the geometry is read back, so that the handles do not
  // stay where the drag had shown them.
  if (m_nHandle > 0 && !m_edit.WriteGeometry(MovedGeometry(point))) m_edit.ReadGeometry();
  BuildHandleRegions();
  InvalidateHandleRegions();
  // Cleared only now, since MovedGeometry needs to know which handle was held.
  m_nHandle = KWE_SHADING_HIT_NONE;
  m_bHandleCapture = false;
  if (m_pEditor) m_pEditor->Selection().RecalcBounds();
  InvalidateObjectBox();
}

namespace {

// The band of a circle: from 2 pixels inside to 6 outside.
HRGN RingRegion(float cx, float cy, float radius) {
  const int x = QZ_DeviceCoord(cx), y = QZ_DeviceCoord(cy);
  const int outer = QZ_DeviceCoord(radius) + kRingOutside;
  // A radius of 50 gives an outer edge of 56 and an inner one of 48. A radius of 1 would make the
  // inner edge negative; held at 0, it leaves a full disc without a hole.
  const int inner = std::max(0, QZ_DeviceCoord(radius) - kRingInside);
  HRGN ring = ::CreateEllipticRgn(x - outer, y - outer, x + outer, y + outer);
  HRGN hole = ::CreateEllipticRgn(x - inner, y - inner, x + inner, y + inner);
  ::CombineRgn(ring, ring, hole, RGN_XOR);
  ::DeleteObject(hole);
  // The caller owns the returned region; Replace takes it over.
  return ring;
}

// Extends the given region in place by a square centred on the point and reaching
// KWE_AXIS_BAND_MARGIN pixels to each side.
void AddSquare(HRGN region, float cx, float cy) {
  const int x = QZ_DeviceCoord(cx), y = QZ_DeviceCoord(cy), m = KWE_AXIS_BAND_MARGIN;
  HRGN square = ::CreateRectRgn(x - m, y - m, x + m, y + m);
  ::CombineRgn(region, region, square, RGN_OR);
  ::DeleteObject(square);
}

// Takes ownership of the new region and frees the one it displaces, so repeated drags do not pile
// up GDI objects.
void Replace(HRGN* region, HRGN by) {
  ::DeleteObject(*region);
  *region = by;
}

}  // namespace

// Built from the geometry shown at the moment of the call, which is why a drag calls it once
// before the change and once after it. The rings are rebuilt for a radial shading alone.
void CKWE_ShadingEditor::BuildHandleRegions() {
  const KWE_ShadingHandles h = Handles();
  if (h.radial) {
    Replace(&m_startRing, RingRegion(h.sx, h.sy, h.startRadius));
    Replace(&m_endRing, RingRegion(h.ex, h.ey, h.endRadius));
  }
  KWE_BandPoint band[KWE_AXIS_BAND_POINTS];
  KWE_AxisBand(h, band);
  POINT points[KWE_AXIS_BAND_POINTS];
  for (int i = 0; i < KWE_AXIS_BAND_POINTS; ++i) points[i] = {band[i].x, band[i].y};
  HRGN axis = ::CreatePolygonRgn(points, KWE_AXIS_BAND_POINTS, ALTERNATE);
  // The band's narrow ends do not hold the point handles whole.
  AddSquare(axis, h.sx, h.sy);
  AddSquare(axis, h.ex, h.ey);
  Replace(&m_axisBand, axis);
}

// InvalidateRgn does not take the regions over; they stay with the editor for the next drag.
void CKWE_ShadingEditor::InvalidateHandleRegions() {
  if (!HasCanvas()) return;
  for (HRGN region : {m_axisBand, m_startRing, m_endRing})
    ::InvalidateRgn(CanvasWindow(), region, TRUE);
}

void CKWE_ShadingEditor::InvalidateObjectBox() {
  CPDF_PageObject* object = m_edit.GetShadingObject();
  if (!object || !m_pEditor || !HasCanvas()) return InvalidateCanvas();
  // For a client box from 100 to 300 across and 100 to 200 down, the second rectangle runs from
  // 140 to 260 across and 80 to 220 down. Without an object or page editor the whole canvas is
  // repainted.
  const CQZ_RectI box = m_pEditor->PageRectToClientRect(object->bbox);
  const RECT whole{box.left, box.top, box.right, box.bottom};
  const RECT tall{box.left + kBoxInset, box.top - kBoxOutset, box.right - kBoxInset,
                  box.bottom + kBoxOutset};
  ::InvalidateRect(CanvasWindow(), &whole, TRUE);
  ::InvalidateRect(CanvasWindow(), &tall, TRUE);
}

// Mouse.
void CKWE_ShadingEditor::OnLButtonDown(UINT flags, CPoint point) {
  if (!HasCanvas()) return;
  ::SetFocus(CanvasWindow());
  m_bPressed = true;
  // Handles are tested before anything else in every mode, so a press on one moves the gradient
  // even while an outline tool is chosen. The mouse is captured so that the drag goes on outside
  // the window.
  const int hit = HitTestHandles(point);
  if (hit > 0) {
    m_nHandle = hit;
    m_lastHandle = point;
    m_bHandleCapture = true;
    ::SetCapture(CanvasWindow());
    SetHandleCursor(hit);
    return;
  }
  m_bHandleCapture = false;
  // In a gradient mode the press starts a rubber band, which OnLButtonUp hands to EndGradientDrag.
  if (IsGradientMode()) return BeginShape(point);
  CKWE_PathEditor::OnLButtonDown(flags, point);
}

void CKWE_ShadingEditor::OnMouseMove(UINT flags, CPoint point) {
  if (!HasCanvas()) return;
  if (m_bHandleCapture && m_nHandle > 0) return DragHandle(point);
  if (IsGradientMode()) {
    // A handle shows its own cursor, the rest of the canvas the drawing one.
    const int hit = m_bDrawing ? KWE_SHADING_HIT_NONE : HitTestHandles(point);
    if (hit > 0)
      SetHandleCursor(hit);
    else
      SetCursorRes(KWE_CURSOR_DRAW);
    if (!m_bDrawing) return;
    // The first call erases the band at the old end point, the second draws it at the new one, so
    // the end point must change between them.
    XorRubber();
    m_rubberEnd = point;
    XorRubber();
    return;
  }
  CKWE_PathEditor::OnMouseMove(flags, point);
  // Comes after the path editor's handling so that a handle's cursor replaces the one set there.
  if (!m_bDrawing) SetHandleCursor(HitTestHandles(point));
}

void CKWE_ShadingEditor::OnLButtonUp(UINT flags, CPoint point) {
  if (!HasCanvas()) return;
  // A held handle takes the release whatever the mode is, just as it took the press.
  if (m_bHandleCapture) return ReleaseHandle(point);
  if (!m_bPressed) return;
  if (IsGradientMode()) {
    if (m_bDrawing) EndGradientDrag(point);
    return;
  }
  // Asked before the path editor handles the release, so that a mode change made there cannot
  // alter the answer.
  const bool shape = ShapeOfMode() >= 0;
  const StepMark before = Mark();
  CKWE_PathEditor::OnLButtonUp(flags, point);
  // A drawn outline shape: ready for the gradient drag.
  if (AfterFigureStep(before) && shape) ReadyForGradient();
}

void CKWE_ShadingEditor::OnLButtonDblClk(UINT flags, CPoint point) {
  // A double click may finish a figure. If that recorded a step, the clip follows and the next
  // drag sets the gradient; otherwise the mode stays as it is.
  const StepMark before = Mark();
  CKWE_PathEditor::OnLButtonDblClk(flags, point);
  if (AfterFigureStep(before)) ReadyForGradient();
}

// Ellipse is taken while drawing too. A figure drawn click by click is
// finished first, as a double click finishes it, so that it keeps its undo
// step; a dragged shape or gradient axis goes on as an ellipse from the
// same start, its rubber band drawn again as one.
void CKWE_ShadingEditor::EllipseWhileDrawing() {
  if (IsPointByPointMode()) {
    OnLButtonDblClk(0, m_rubberEnd);
    // Finishing the figure may have switched to the Linear mode, so the ellipse is chosen after
    // it. If the double click did not end the drawing, the mode is left alone.
    if (!m_bDrawing) OnModeCommand(KWE_CMD_DRAW_ELLIPSE);
    return;
  }
  // The band must be erased in its old form before the mode changes, or the second XorRubber would
  // leave remains of it.
  XorRubber();
  EnterDrawingMode(KWE_CMD_DRAW_ELLIPSE);
  XorRubber();
}

// The Linear mode as its button shows it: the drag makes an axial shading.
void CKWE_ShadingEditor::ReadyForGradient() {
  m_nMode = KWE_CMD_LINEAR_SHADING;
  // Set together with the mode because EndGradientDrag takes the type from here, and an earlier
  // Radial command may have left it radial.
  m_nNewType = KWE_SHADING_AXIAL;
}

void CKWE_ShadingEditor::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Delete is dealt with here, with its limit of one remaining figure and the rebuilt clip; the
  // path editor then receives key 0 instead of the key itself.
  if (key == VK_DELETE) DeleteFigure();
  CKWE_PathEditor::OnKeyDown(0, repeat, flags);  // the Ctrl constraint of the ellipse
}

void CKWE_ShadingEditor::OnRButtonDown(UINT flags, CPoint point) {
  if (!HasCanvas()) return;
  const bool drawing = IsPointByPointMode() && m_core.GetCurrent() && m_bFigureStarted;
  // With no current figure there is nothing for the path editor's menu to act on, so the menu for
  // leaving the shading is offered.
  if (!drawing && !m_core.GetCurrent()) return OnShadingExitMenu(point);
  const StepMark before = Mark();
  CKWE_PathEditor::OnRButtonDown(flags, point);
  AfterFigureStep(before);
}

void CKWE_ShadingEditor::OnShadingExitMenu(CPoint point) {
  // Dismissing the menu matches neither command and leaves the editor open. A choice notes the
  // save decision first, so that leaving the tool does not ask again.
  const int choice = TrackMenu(KWE_MENU_SHADING_EXIT, point);
  if (choice == int(KWE_CMD_SHADING_SAVE_AND_EXIT))
    SetSaveOnExit();
  else if (choice == int(KWE_CMD_SHADING_EXIT_WITHOUT_SAVING))
    ClearSaveOnExit();
  else
    return;
  CKWE_ToolMgr* mgr = m_pEditor ? m_pEditor->GetToolMgr() : nullptr;
  // Leaving the tool deletes this editor: nothing may follow.
  if (mgr) mgr->SetToolMode(m_pEditor->m_nKind, m_pEditor->GetCanvas(), nullptr);
}

// The gradient drag.
void CKWE_ShadingEditor::EndGradientDrag(CPoint point) {
  ::ReleaseCapture();
  m_bDrawing = false;
  const CPoint start = m_rubberStart;
  // A click without movement has no axis and changes nothing; only the rubber points are reset
  // below.
  if (point != start) {
    XorRubber();
    if (m_edit.GetShadingObject()) {
      CQZ_AffineMatrix toShading;
      // An existing shading has its own space, so the client points go back through the inverse of
      // the matrix that places its handles. A new one has no such space yet, and CreateShading
      // works in the path's coordinates.
      toShading.SetReverse(ShadingToClient());
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      toShading.Transform(float(start.x), float(start.y), x0, y0);
      toShading.Transform(float(point.x), float(point.y), x1, y1);
      m_edit.Redefine(m_nNewType, x0, y0, x1, y1);
    } else {
      CreateShading(start, point);
    }
  }
  m_rubberStart = m_rubberEnd = CPoint(0, 0);
  if (m_pEditor) m_pEditor->Selection().RecalcBounds();
  InvalidateCanvas();
}

// Turns the dragged axis into a new shading object clipped by the figures drawn so far, with the
// tool manager's current graphic states as its defaults. If m_edit makes no object, mode and
// document stay unchanged.
void CKWE_ShadingEditor::CreateShading(CPoint start, CPoint end) {
  CKWE_Page* page = m_pEditor ? m_pEditor->GetPage() : nullptr;
  CKWE_ToolMgr* mgr = m_pEditor ? m_pEditor->GetToolMgr() : nullptr;
  if (!page) return;
  m_pEditor->Selection().Clear(true, true);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ClientToPathPoint(float(start.x), float(start.y), &x0, &y0);
  ClientToPathPoint(float(end.x), float(end.y), &x1, &y1);
  CPDF_GraphicStates defaults;
  if (mgr) {
    defaults.graph_state = mgr->m_graphState;
    defaults.general_state = mgr->m_generalState;
  }
  if (!m_edit.CreateShading(m_nNewType, x0, y0, x1, y1, page->GetPageWidth(), page->GetPageHeight(),
                            defaults))
    return;
  SyncSelection();
  if (CKWE_PDFDocument* document = m_pEditor->GetDocument()) document->SetModified(true);
  // Leaves the gradient mode, so that the next drag edits the outline instead of giving the new
  // shading another axis.
  m_nMode = KWE_CMD_SELECT_SUBPATH;
}

// Saving while the editor is open: the page's content is written from the
// object as it is edited now, and a change marks the document modified, so
// that the save writes the page.
void CKWE_ShadingEditor::Suspend() {
  // Must come before GenerateContent, which writes the page from the object in the state this call
  // leaves it in.
  m_edit.Suspend();
  CKWE_Page* page = m_pEditor ? m_pEditor->GetPage() : nullptr;
  if (page) page->GenerateContent();
  CKWE_PDFDocument* document = m_pEditor ? m_pEditor->GetDocument() : nullptr;
  if (document && m_core.HasChanges()) document->SetModified(true);
}

// Ending.
int CKWE_ShadingEditor::QueryEndEdit() {
  // There is nothing to ask when no change was made, when the decision is already taken, or when
  // no object is left.
  if (!m_core.HasChanges() || m_nSaveDecision != KWE_DECIDE_LATER || !m_edit.GetShadingObject())
    return 1;
  // The question needs a window; without one the editor refuses to end, so changes are not dropped
  // unasked.
  if (!HasCanvas()) return 0;
  const int answer = ::MessageBoxW(CanvasWindow(), kChangedQuestion, L"Pagewright",
                                   MB_ICONINFORMATION | MB_YESNOCANCEL);
  if (answer == IDCANCEL) return 0;
  m_nSaveDecision = answer == IDYES ? KWE_DECIDE_SAVE : KWE_DECIDE_DISCARD;
  return 1;
}

const CPDF_PageObject* CKWE_ShadingEditor::EditedObject() const {
  return m_edit.GetShadingObject();
}

// For an object that is taken away from outside: with the decision set to discard, QueryEndEdit
// asks nothing and EndEdit has no edited object to save.
void CKWE_ShadingEditor::ForgetEditedObject() {
  m_edit.LoseObject();
  m_nSaveDecision = KWE_DECIDE_DISCARD;
}

int CKWE_ShadingEditor::EndEdit() {
  if (!m_pEditor) return 1;
  CKWE_PageEditor* page = m_pEditor;
  // Read before End runs, as End may change what IsNew reports. A new shading that was discarded
  // makes the result 0.
  const bool discardedNew = m_edit.IsNew() && m_nSaveDecision == KWE_DECIDE_DISCARD;
  m_pEditor->Selection().Clear(false, true);
  // End settles the object and names the undo step that the page editor has to record, with the
  // position in the page and, for a modification, the state before it.
  const KWE_ShadingEndResult end = m_edit.End(m_nSaveDecision);
  switch (end.step) {
    case KWE_SHADING_STEP_INSERT:
      RecordInsert(end.position);
      break;
    case KWE_SHADING_STEP_MODIFY:
      SyncSelection();
      m_pEditor->RecordModifyUndo({end.position}, {end.before});
      break;
    case KWE_SHADING_STEP_DELETE:
      RecordDelete(end.position);
      break;
    default:
      break;
  }
  SyncSelection();
  // The page editor deletes this editor: nothing may follow.
  page->EndSubEditor();
  return discardedNew ? 0 : 1;
}

// The undo step gets a clone, so later changes to the object on the page do not reach the recorded
// one. The selection is brought up to date first because the step is given it as well.
void CKWE_ShadingEditor::RecordInsert(int position) {
  CPDF_ShadingObject* object = m_edit.GetShadingObject();
  CPDF_PageObjectHolder* holder = m_pEditor->GetObjectHolder();
  CPDF_PageObject* copy = object ? object->Clone() : nullptr;
  if (!copy || !holder) return;
  SyncSelection();
  m_pEditor->AddUndo(new CKWE_ObjectUndo(KWE_UNDO_INSERT, true, {}, {position}, {}, {copy}, holder,
                                         &m_pEditor->Selection()));
  if (CKWE_PDFDocument* document = m_pEditor->GetDocument()) document->SetModified(true);
}

// The object is back as it was opened; deleting the selection records the
// step with it.
void CKWE_ShadingEditor::RecordDelete(int) {
  SyncSelection();
  if (m_pEditor->Selection().GetCount() != 1) return;
  m_pEditor->DeleteSelection();
  // Drops the deleted object, so that the last SyncSelection in EndEdit does not look for it.
  m_edit.ForgetObject();
}

// Painting: the page with the edited shading, the handles and the outline,
// drawn offscreen and copied at once.
void CKWE_ShadingEditor::OnPaint(CDC* cdc) {
  if (!HasCanvas() || !m_pEditor->GetPage()) return;
  HDC dc = cdc->m_hDC;
  RECT client{};
  ::GetClientRect(CanvasWindow(), &client);
  HDC memory = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
  // The previous bitmap is kept because it has to be selected back before ours can be deleted.
  // What is drawn later covers what came before: background, page frame, page, handles, outline.
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::FillRect(memory, &client, ::GetSysColorBrush(COLOR_BTNSHADOW));
  m_pEditor->PaintPageFrame(CDC::FromHandle(memory));
  RenderPage(memory);
  DrawHandles(memory);
  DrawOverlays(memory);
  ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

void CKWE_ShadingEditor::RenderPage(HDC dc) {
  const KWE_PageLayout& layout = m_pEditor->GetLayout();
  CQZ_HdcDevice device(dc);
  // The page's origin is moved by the scroll offset: an origin of 20 scrolled by 100 is drawn at
  // -80.
  m_pEditor->GetPage()->Render(&device, int(layout.originX) - ScrollX(),
                               int(layout.originY) - ScrollY(), int(layout.extentX),
                               int(layout.extentY), 0);
}

// The two end points are filled discs, while the circles of a radial shading and the axis are
// plain outlines. Nothing is drawn until a shading dictionary with a known geometry exists.
void CKWE_ShadingEditor::DrawHandles(HDC dc) {
  if (!m_edit.GetDictionary() || m_edit.Geometry().type == -1) return;
  const KWE_ShadingHandles h = Handles();
  CQZ_HdcDevice device(dc);
  DrawHandlePath(&device, KWE_HandleCirclePoints(h.sx, h.sy, kDiscRadius), true);
  DrawHandlePath(&device, KWE_HandleCirclePoints(h.ex, h.ey, kDiscRadius), true);
  if (h.radial) {
    DrawHandlePath(&device, KWE_HandleCirclePoints(h.sx, h.sy, h.startRadius), false);
    DrawHandlePath(&device, KWE_HandleCirclePoints(h.ex, h.ey, h.endRadius), false);
  }
  DrawHandlePath(&device, {{h.sx, h.sy, QZ_PT_MOVETO}, {h.ex, h.ey, QZ_PT_LINETO}}, false);
}

IKWE_ShadingEditor* KWE_OpenShadingEditor(IKWE_Tool* tool, CKWE_PageEditor* page,
                                          CKWE_SelectionItem* item, IKWE_GradientSource* gradient) {
  if (!page) return nullptr;
  auto* editor = new CKWE_ShadingEditor(tool, page, gradient);
  if (!editor) return nullptr;
  // The editor is installed before Open, which already works on the page editor's view. From here
  // on the page editor owns it, so a failed Open is undone with EndSubEditor and not with delete.
  page->SetSubEditor(editor);
  if (editor->Open(item)) return editor;
  page->EndSubEditor();
  return nullptr;
}

// Checks the kind before the cast, so sub-editors of other tools give null.
IKWE_ShadingEditor* KWE_AsShadingEditor(CKWE_SubEditor* editor) {
  if (!editor || editor->m_nKind != KWE_TOOL_SHADING) return nullptr;
  return dynamic_cast<CKWE_ShadingEditor*>(editor);
}

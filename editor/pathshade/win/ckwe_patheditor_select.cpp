// The select modes of the path editor (a figure with its transform frame,
// or single points and whole figures), its menus, hit tests and painting.
#include <algorithm>
#include <cmath>

#include "classlib/cdc.h"
#include "editor/objedit/win/ckwe_finddlg.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/objedit/win/kwe_framehandles.h"
#include "editor/pathshade/kwe_figureclient.h"
#include "editor/pathshade/kwe_figureshapes.h"
#include "editor/pathshade/win/ckwe_patheditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/cmenuex.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_undomanager.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "render/win/cqz_hdcdevice.h"

namespace {

// Screen colours (COLORREF).
constexpr COLORREF kOutlineColour = RGB(255, 0, 255);
// Drawn with R2_NOTXORPEN, so it shows as this green over white and as another colour over
// anything else.
constexpr COLORREF kPreviewColour = RGB(0, 255, 0);
constexpr COLORREF kMarkerPen = RGB(0, 0, 255);
constexpr COLORREF kOnCurveFill = RGB(0, 0, 255);
constexpr COLORREF kControlFill = RGB(255, 0, 0);
constexpr COLORREF kFirstFill = RGB(255, 255, 0);
constexpr COLORREF kCentreFill = RGB(0, 255, 0);
constexpr COLORREF kHitColour = RGB(255, 0, 0);
// The veil over the page while a path is edited, as an ARGB value.
constexpr uint32_t kVeilArgb = 0x5023FFFF;
// Hit tolerances in client pixels: the hit pen's width and the point square.
constexpr int kHitPenWidth = 6;
// The pixels around a click that its outline test draws into.
constexpr int kHitAreaSide = 2 * kHitPenWidth + 1;
// Half the side of both the drawn marker and the square PointHit tests, so changing it keeps what
// is seen and what can be grabbed in step.
constexpr int kPointHalf = 4;
// A scale handle must stay this far from the anchoring edges.
constexpr float kScaleGuard = 2;
// Areas repainted around a changed figure.
constexpr int kGrowSmall = 20;
constexpr int kGrowLarge = 40;

// Point hit answers.
enum : int {
  kHitNone = -1,
  kHitCentre = 0,
  kHitFirst = 1,
  kHitInner = 2,
  kHitLast = 3,
};

// The type field also carries the QZ_PT_CLOSEFIGURE flag, which is tested on its own; masking lets
// a closing curve point still compare equal to QZ_PT_BEZIERTO.
int TypeOf(const KWE_EditPoint* p) { return p->type & QZ_PT_TYPE; }

// The square is half open and centred on the mouse: with x = 100 it takes points from 96 to 103,
// which is 8 pixels.
bool InSquare(int x, int y, POINT p) {
  return p.x >= x - kPointHalf && p.x < x + kPointHalf && p.y >= y - kPointHalf &&
         p.y < y + kPointHalf;
}

void Marker(HDC dc, POINT p, COLORREF fill) {
  // The border comes from whatever pen the caller has selected. The brush is deselected before it
  // is deleted, because GDI does not delete an object that is still selected into a DC.
  HBRUSH brush = ::CreateSolidBrush(fill);
  HGDIOBJ old = ::SelectObject(dc, brush);
  ::Rectangle(dc, p.x - kPointHalf, p.y - kPointHalf, p.x + kPointHalf, p.y + kPointHalf);
  ::SelectObject(dc, old);
  ::DeleteObject(brush);
}

}  // namespace

// Hit tests.
bool CKWE_PathEditor::FigureHit(int x, int y, const CKWE_EditableSubpath& figure, int* kind,
                                int* index) const {
  *kind = 0;
  *index = 0;
  // The hit is found by drawing: each segment goes into a tiny bitmap with a wide pen, and the
  // clicked pixel is read back after each one. kind and index are already 0 here, so the early
  // returns leave them defined.
  HWND window = CanvasWindow();
  if (!window || figure.GetCount() < 2) return false;
  RECT client{};
  ::GetClientRect(window, &client);
  if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) return false;
  // A cheap test against the figure's box, widened by the pen, spares the GDI work for figures far
  // from the click.
  if (!KWE_OutlineMayCover(GetFigureBounds(figure, true), kHitPenWidth, x, y)) return false;
  // The outline is drawn into a few pixels around the click: the viewport
  // origin puts the clicked pixel at their centre.
  HDC screen = ::GetDC(window);
  HDC dc = ::CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap; one
  // compatible with that could not store kHitColour.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kHitAreaSide, kHitAreaSide);
  ::ReleaseDC(window, screen);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  // The fill comes before the viewport origin moves, since the rectangle is given in logical
  // coordinates and would otherwise land beside the bitmap.
  const RECT area{0, 0, kHitAreaSide, kHitAreaSide};
  ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetViewportOrgEx(dc, kHitAreaSide / 2 - x, kHitAreaSide / 2 - y, nullptr);
  HPEN pen = ::CreatePen(PS_SOLID, kHitPenWidth, kHitColour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // GetPixel takes logical coordinates, so x, y reads the centre: with a side of 13 the origin is
  // 6 - x, and x maps to pixel 6.
  auto hit = [&] { return ::GetPixel(dc, x, y) == kHitColour; };
  bool found = false;
  const int n = figure.GetCount();
  const POINT first = ClientPoint(figure.GetPoint(0));
  // The loop stops at the first segment that colours the pixel, so where segments cross or meet
  // the earlier one is reported.
  for (int i = 0; i + 1 < n && !found; ++i) {
    const KWE_EditPoint* next = figure.GetPoint(i + 1);
    const POINT from = ClientPoint(figure.GetPoint(i));
    ::MoveToEx(dc, from.x, from.y, nullptr);
    // A curve needs its two control points and its end point. If fewer than three points are left,
    // the code below treats them as straight lines, as DrawOutline does.
    if (TypeOf(next) == QZ_PT_BEZIERTO && i + 3 < n) {
      const POINT curve[3] = {ClientPoint(next), ClientPoint(figure.GetPoint(i + 2)),
                              ClientPoint(figure.GetPoint(i + 3))};
      ::PolyBezierTo(dc, curve, 3);
      if ((found = hit())) {
        *kind = KWE_SEGMENT_BEZIER;
        *index = i + 1;
      } else if (figure.GetPoint(i + 3)->type & QZ_PT_CLOSEFIGURE) {
        ::LineTo(dc, first.x, first.y);
        // A hit on the closing line after a curve is reported as a Bezier segment with the index
        // of the curve's end point, i + 3, whereas a hit on the curve itself gives i + 1.
        if ((found = hit())) {
          *kind = KWE_SEGMENT_BEZIER;
          *index = i + 3;
        }
      }
      // Together with the loop's own step this moves on three points, so the next segment starts
      // at the curve's end point.
      i += 2;
      continue;
    }
    const POINT to = ClientPoint(next);
    ::LineTo(dc, to.x, to.y);
    if ((found = hit())) {
      *kind = KWE_SEGMENT_LINE;
      *index = i + 1;
    } else if (next->type & QZ_PT_CLOSEFIGURE) {
      ::LineTo(dc, first.x, first.y);
      // The closing edge after a line gets index n, one past the last point. In a closed figure of
      // four lines-only points the edges are 1, 2 and 3, and the edge back to point 0 is 4.
      if ((found = hit())) {
        *kind = KWE_SEGMENT_LINE;
        *index = n;
      }
    }
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return found;
}

int CKWE_PathEditor::PointHit(int x, int y, const CKWE_EditableSubpath* figure, int* index,
                              int* control) const {
  // index and control may be null. They are written for a hit on a point but not for kHitCentre or
  // kHitNone, so callers that read them must preset them.
  if (!figure || figure->GetCount() == 0) return kHitNone;
  const int n = figure->GetCount();
  auto answer = [&](int result, int at, int number) {
    if (index) *index = at;
    if (control) *control = number;
    return result;
  };
  // The first point is tested before the last, so when both ends of a figure coincide the answer
  // is kHitFirst. The centre comes after all points, so a point lying over the centre can still be
  // grabbed.
  if (InSquare(x, y, ClientPoint(figure->GetPoint(0)))) return answer(kHitFirst, 0, 0);
  if (InSquare(x, y, ClientPoint(figure->GetPoint(n - 1)))) return answer(kHitLast, n - 1, 0);
  // Control points answer 1 or 2 in control, on-curve points 0. With 7 points forming two curves,
  // i = 1 tests points 1 and 2 as controls and then 3 as an end point; i = 4 tests 4 and 5, and
  // the loop breaks because point 6 was already tested as the last point.
  for (int i = 1; i <= n - 2; ++i) {
    if (TypeOf(figure->GetPoint(i)) == QZ_PT_BEZIERTO && i + 1 < n) {
      if (InSquare(x, y, ClientPoint(figure->GetPoint(i)))) return answer(kHitInner, i, 1);
      if (InSquare(x, y, ClientPoint(figure->GetPoint(i + 1)))) return answer(kHitInner, i + 1, 2);
      i += 2;
      if (i > n - 2) break;
    }
    if (InSquare(x, y, ClientPoint(figure->GetPoint(i)))) return answer(kHitInner, i, 0);
  }
  const CQZ_RectI b = GetFigureBounds(*figure, true);
  // The centre of the client box is computed exactly as DrawPoints computes it for its marker; the
  // two must stay alike.
  if (InSquare(x, y, POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2})) return kHitCentre;
  return kHitNone;
}

int CKWE_PathEditor::FrameHandleAt(int x, int y) const {
  // The box is that of the current figure, not of the preview, so during a drag the handles are
  // still looked for round the figure's old place.
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (!current) return KWE_HANDLE_NONE;
  const CQZ_RectI b = GetFigureBounds(*current, true);
  return m_nFrameMode == KWE_FRAME_SCALE
             ? CKWE_TransformFrame::HitTestScaleHandle(x, y, b.left, b.top, b.right, b.bottom)
             : CKWE_TransformFrame::HitTestRotateHandle(x, y, b.left, b.top, b.right, b.bottom);
}

void CKWE_PathEditor::SetFrameCursor(int x, int y) {
  const int handle = FrameHandleAt(x, y);
  // Off the handles the cursor is left as it is, so that the callers can choose another one.
  if (handle == KWE_HANDLE_NONE) return;
  const int cursor = CKWE_TransformFrame::CursorForHandle(m_nFrameMode, handle);
  if (cursor) SetCursorRes(UINT(cursor));
}

// Select mode: the current figure with its frame.
void CKWE_PathEditor::PickFigure(CPoint point) {
  // The first figure in list order with its outline under the click wins. A click inside a figure
  // but away from its outline does not pick it.
  for (CKWE_EditableSubpath* figure : m_core.GetFigureList()) {
    int kind = 0, index = 0;
    if (!FigureHit(point.x, point.y, *figure, &kind, &index)) continue;
    m_core.SelectFigure(figure);
    InvalidateFigure(figure, kGrowSmall);
    return;
  }
}

void CKWE_PathEditor::BeginFigureDrag(CPoint point) {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  // The drag works on a copy while the current figure stays unchanged until the release, so giving
  // up the drag needs no more than deleting the copy. m_bFigureStarted tells whether the copy has
  // been drawn on the screen yet.
  m_bFigureDrag = true;
  m_bFigureStarted = false;
  m_lastMouse = point;
  delete m_pPreview;
  m_pPreview = current->Copy();
  // On commit the copy takes the place of the current figure, so it is marked selected now to
  // bring its frame or point markers back.
  if (m_pPreview) m_pPreview->m_bSelected = 1;
}

void CKWE_PathEditor::PressSelect(UINT, CPoint point) {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (current && current->m_bSelected) {
    ::SetCapture(CanvasWindow());
    SetFrameCursor(point.x, point.y);
    m_press = m_lastMouse = point;
    DropPreview();
    m_nFrameHandle = FrameHandleAt(point.x, point.y);
    int kind = 0, index = 0;
    const bool onOutline = FigureHit(point.x, point.y, *current, &kind, &index);
    // A press off both the frame and the outline lets the figure go. Its area is invalidated while
    // it is still current, and the same click may then pick another figure at the end of the
    // method.
    if (m_nFrameHandle == KWE_HANDLE_NONE && !onOutline) {
      InvalidateFigure(current, kGrowLarge);
      m_core.DeselectCurrent();
    } else if (m_nFrameHandle == KWE_HANDLE_NONE || m_nFrameHandle == KWE_HANDLE_CENTRE ||
               onOutline) {
      // The outline takes precedence over the frame: a press that hits both a corner handle and
      // the outline moves the figure instead of scaling or turning it.
      m_nFrameHandle = KWE_HANDLE_CENTRE;
      BeginFigureDrag(point);
      // DrawOverlays draws handles for a selected figure only, so clearing the flag keeps them
      // from being repainted at the old place during the drag.
      current->m_bSelected = 0;
    } else {
      // m_bFigureDrag is not set here, so releasing a handle on the pressed pixel does not switch
      // the frame mode in ReleaseSelect.
      m_bHandleDrag = true;
      m_bFigureStarted = false;
      m_pPreview = current->Copy();
      if (m_pPreview) m_pPreview->m_bSelected = 1;
      current->m_bSelected = 0;
    }
  }
  // Not an else: this also runs right after the deselection above, so one click can change from
  // one figure to another.
  if (!m_core.GetCurrent()) PickFigure(point);
}

void CKWE_PathEditor::XorPreview() {
  if (!m_pPreview || !HasCanvas()) return;
  HDC dc = ::GetDC(CanvasWindow());
  HPEN pen = ::CreatePen(PS_SOLID, 2, kPreviewColour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  // Drawing the same outline a second time with this mode restores the pixels. Callers therefore
  // draw, erase with unchanged geometry, change the preview and draw again; changing it before
  // erasing would leave the old outline behind.
  const int rop = ::SetROP2(dc, R2_NOTXORPEN);
  DrawOutline(dc, *m_pPreview);
  ::SetROP2(dc, rop);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::ReleaseDC(CanvasWindow(), dc);
}

void CKWE_PathEditor::DragPreviewBy(CPoint point) {
  // The first move just shows the copy. m_lastMouse stays at the press, so no distance is lost:
  // pressed at x = 100 and moved to 103 and then 110, the second move shifts by the full 10
  // pixels.
  if (!m_bFigureStarted) {
    XorPreview();
    m_bFigureStarted = true;
    m_bMoved = false;
    return;
  }
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Both ends are converted and then subtracted, so the shift is in figure units and the offsets
  // of scroll and page origin cancel out.
  ClientToPathPoint(float(m_lastMouse.x), float(m_lastMouse.y), &x0, &y0);
  ClientToPathPoint(float(point.x), float(point.y), &x1, &y1);
  XorPreview();
  m_pPreview->Offset(x1 - x0, y1 - y0);
  XorPreview();
  // ReleaseSelectPoint commits a figure drag only when this is set.
  m_bMoved = true;
  m_lastMouse = point;
}

void CKWE_PathEditor::ScalePreview(CPoint point) {
  // The box is taken from the preview as already scaled, so each move applies a further factor.
  // With a box from 100 to 200 and the right handle at 250 the factor is 1.5; a next move to 275
  // gives 175 / 150.
  const CQZ_RectI b = GetFigureBounds(*m_pPreview, true);
  const float minX = float(b.left), minY = float(b.top), maxX = float(b.right),
              maxY = float(b.bottom);
  const float x = float(point.x), y = float(point.y);
  const int h = m_nFrameHandle;
  // The handles count row by row: 1 to 3 along the top, 4 and 5 at the left and right, 6 to 8
  // along the bottom.
  const bool left = h == 1 || h == 4 || h == 6, right = h == 3 || h == 5 || h == 8;
  const bool top = h == 1 || h == 2 || h == 3, bottom = h == 6 || h == 7 || h == 8;
  // The edge opposite the handle stays fixed; an axis that the handle does not scale is anchored
  // at its middle.
  const float ax = left ? maxX : right ? minX : (minX + maxX) / 2;
  const float ay = top ? maxY : bottom ? minY : (minY + maxY) / 2;
  // Moves that come too close to the fixed edge are ignored, which keeps the factors above zero
  // and the figure from flipping. With the left handle and maxX = 200, x = 197 still scales and
  // 198 does not.
  if ((left && x + kScaleGuard >= maxX) || (right && x - kScaleGuard <= minX) ||
      (top && y + kScaleGuard >= maxY) || (bottom && y - kScaleGuard <= minY))
    return;
  float sx = 1, sy = 1;
  // A box without width or height keeps the factor 1 on that axis, which avoids a division by
  // zero.
  if (maxX > minX) {
    if (left) sx = (maxX - x) / (maxX - minX);
    if (right) sx = (x - minX) / (maxX - minX);
  }
  if (maxY > minY) {
    if (top) sy = (maxY - y) / (maxY - minY);
    if (bottom) sy = (y - minY) / (maxY - minY);
  }
  // The factors were measured along the client axes but are applied through the page matrix; for
  // these two rotations the axes change places.
  if (m_nPageRotation == 1 || m_nPageRotation == 3) std::swap(sx, sy);
  if (!m_bFigureStarted) {
    XorPreview();
    m_bFigureStarted = true;
    return;
  }
  float fx = 0, fy = 0;
  ClientToPathPoint(ax, ay, &fx, &fy);
  XorPreview();
  m_pPreview->Scale(sx, sy, fx, fy, FigureToPage());
  XorPreview();
}

void CKWE_PathEditor::ShearOrRotatePreview(CPoint point) {
  const CQZ_RectI b = GetFigureBounds(*m_pPreview, true);
  const float minX = float(b.left), minY = float(b.top), maxX = float(b.right),
              maxY = float(b.bottom);
  const float x = float(point.x), y = float(point.y);
  const int h = m_nFrameHandle;
  // The first move fixes the centre of rotation for the whole drag. Taking it anew from the box
  // each time would let it wander, because the box changes shape as the figure turns.
  if (!m_bFigureStarted) {
    m_rotateX = (minX + maxX) / 2;
    m_rotateY = (minY + maxY) / 2;
    XorPreview();
    m_bFigureStarted = true;
    m_lastMouse = point;
    return;
  }
  const float lastX = float(m_lastMouse.x), lastY = float(m_lastMouse.y);
  m_lastMouse = point;
  float fx = 0, fy = 0;
  XorPreview();
  // Handles in the middle of a side shear the figure; the corners, in the branch below, rotate it.
  if (h == 2 || h == 4 || h == 5 || h == 7) {
    float shearB = 0, shearC = 0, ax = minX, ay = maxY;
    const float height = maxY - minY, width = maxX - minX;
    // The edge opposite the handle is the anchor. Pulling the top edge 10 pixels along a box 50
    // high gives 0.2; the bottom edge lies on the other side of its anchor, hence the minus sign
    // there.
    if (h == 2 && height) shearC = (x - lastX) / height;
    if (h == 7) {
      ay = minY;
      if (height) shearC = -(x - lastX) / height;
    }
    if (h == 4) {
      ax = maxX;
      if (width) shearB = (y - lastY) / width;
    }
    if (h == 5 && width) shearB = -(y - lastY) / width;
    if (m_nPageRotation == 1 || m_nPageRotation == 3) {
      const float oldB = shearB;
      shearB = -shearC;
      shearC = -oldB;
    }
    ClientToPathPoint(ax, ay, &fx, &fy);
    m_pPreview->Shear(shearB, shearC, fx, fy, FigureToPage());
  } else {
    // The angle is the step since the last move, old direction minus new. As client y grows
    // downward, a counterclockwise turn on the screen is positive: from right of the centre to
    // above it gives 0 - (-pi/2) = pi/2.
    const float angle = std::atan2(lastY - m_rotateY, lastX - m_rotateX) -
                        std::atan2(y - m_rotateY, x - m_rotateX);
    ClientToPathPoint(m_rotateX, m_rotateY, &fx, &fy);
    m_pPreview->Rotate(angle, fx, fy, FigureToPage());
  }
  XorPreview();
}

// Without a drag the outline of the current figure shows that it moves.
bool CKWE_PathEditor::OverCurrentOutline(CPoint point) const {
  const CKWE_EditableSubpath* current = m_core.GetCurrent();
  int kind = 0, segment = 0;
  return current && FigureHit(point.x, point.y, *current, &kind, &segment);
}

void CKWE_PathEditor::MoveSelect(UINT, CPoint point) {
  SetFrameCursor(point.x, point.y);
  // Without a preview no drag is under way, and the outline gets the move cursor that a press
  // there would lead to.
  if (!m_pPreview && FrameHandleAt(point.x, point.y) == KWE_HANDLE_NONE &&
      OverCurrentOutline(point))
    SetCursorRes(UINT(CKWE_TransformFrame::CursorForHandle(m_nFrameMode, KWE_HANDLE_CENTRE)));
  if (!m_pPreview) return;
  // Snapping applies to moving and scaling in scale mode; turning and shearing, and moves made in
  // rotate mode, follow the raw mouse position. The cursor above was chosen from the unsnapped
  // point.
  if (m_nFrameMode == KWE_FRAME_SCALE && HasCanvas()) {
    int x = point.x, y = point.y;
    if (m_pEditor->SnapClientPoint(&x, &y)) point = CPoint(x, y);
  }
  if (m_nFrameHandle == KWE_HANDLE_CENTRE) return DragPreviewBy(point);
  if (m_nFrameMode == KWE_FRAME_SCALE) return ScalePreview(point);
  ShearOrRotatePreview(point);
}

void CKWE_PathEditor::CommitPreview() {
  CKWE_EditableSubpath* old = m_core.GetCurrent();
  if (!old || !m_pPreview) return DropPreview();
  // The old place is invalidated before ReplaceCurrent, after which the old figure must not be
  // used any more.
  InvalidateFigure(old, kGrowLarge);
  CKWE_EditableSubpath* preview = m_pPreview;
  // The member is cleared without a delete because the core takes over the figure; leaving it set
  // would have DropPreview delete a figure now in use.
  m_pPreview = nullptr;
  m_core.ReplaceCurrent(preview);
  InvalidateFigure(m_core.GetCurrent(), kGrowLarge);
}

void CKWE_PathEditor::DropPreview() {
  // Frees the copy only. An outline that XorPreview left on the screen is not erased here.
  delete m_pPreview;
  m_pPreview = nullptr;
}

void CKWE_PathEditor::ReleaseSelect(CPoint point) {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (current) {
    ::ReleaseCapture();
    if (m_bFigureDrag && point == m_press) {
      // A click on the body switches between scale and rotate handles.
      m_nFrameMode = m_nFrameMode == KWE_FRAME_SCALE ? KWE_FRAME_ROTATE : KWE_FRAME_SCALE;
      DropPreview();
      // PressSelect cleared the flag for the drag; as no copy replaces the figure in this branch,
      // it has to be set again by hand.
      current->m_bSelected = 1;
      InvalidateFigure(current, kGrowLarge);
    } else if (m_pPreview) {
      // This also runs for a handle pressed and released without a move: the unchanged copy then
      // replaces the figure, and its own flag restores the selection.
      CommitPreview();
    }
  }
  m_bFigureStarted = m_bFigureDrag = m_bHandleDrag = false;
}

// Select point mode: points and whole figures.
void CKWE_PathEditor::PressSelectPoint(CPoint point) {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (current && current->m_bSelected) {
    ::SetCapture(CanvasWindow());
    m_press = point;
    // Preset because PointHit leaves both untouched when it answers with the centre or nothing.
    int index = -1, control = 0;
    const int hit = PointHit(point.x, point.y, current, &index, &control);
    int kind = 0, segment = 0;
    if (hit == kHitCentre) {
      SetCursorRes(KWE_CURSOR_MOVE);
      BeginFigureDrag(point);
    } else if (hit != kHitNone) {
      SetCursorRes(KWE_CURSOR_POINT);
      m_bHandleDrag = true;
      m_bFigureStarted = false;
      // Two indexes are needed: m_nHitPoint counts in the current figure and is what MovePoint
      // gets on release, while m_nPreviewPoint counts in the separate figure built for the
      // preview.
      m_nHitPoint = index;
      m_nControl = control;
      DropPreview();
      m_pPreview = KWE_BuildPointPreview(*current, index, control, &m_nPreviewPoint);
      current->m_bSelected = 0;
    } else if (FigureHit(point.x, point.y, *current, &kind, &segment)) {
      BeginFigureDrag(point);
    } else {
      InvalidateFigure(current, kGrowLarge);
      m_core.DeselectCurrent();
      ::ReleaseCapture();
    }
  }
  if (!m_core.GetCurrent()) PickFigure(point);
}

void CKWE_PathEditor::MoveSelectPoint(CPoint point) {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  const int hit = PointHit(point.x, point.y, current, nullptr, nullptr);
  // A drag under way keeps its cursor even when the mouse has run ahead of the marker it started
  // on.
  if (hit == kHitCentre || m_bFigureDrag)
    SetCursorRes(KWE_CURSOR_MOVE);
  else if (hit != kHitNone || m_bHandleDrag)
    SetCursorRes(KWE_CURSOR_POINT);
  else if (OverCurrentOutline(point))
    SetCursorRes(KWE_CURSOR_MOVE);
  if (!m_pPreview) return;
  if (m_bFigureDrag) return DragPreviewBy(point);
  if (!m_bHandleDrag) return;
  // As the point is later set to the mouse position itself and not shifted by a distance, this
  // first move can draw the preview without applying anything.
  if (!m_bFigureStarted) {
    XorPreview();
    m_bFigureStarted = true;
    return;
  }
  KWE_EditPoint* dragged = m_pPreview->GetPoint(m_nPreviewPoint);
  if (!dragged) return;
  // The erase must come first, since the next call writes the new coordinates straight into the
  // preview's point.
  XorPreview();
  ClientToPathPoint(float(point.x), float(point.y), &dragged->x, &dragged->y);
  XorPreview();
}

void CKWE_PathEditor::ReleaseSelectPoint(CPoint) {
  ::ReleaseCapture();
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (m_bHandleDrag && m_pPreview && current) {
    const KWE_EditPoint* dragged = m_pPreview->GetPoint(m_nPreviewPoint);
    InvalidateFigure(current, kGrowLarge);
    // The coordinates are read from the preview before it is dropped. A click without a mouse move
    // leaves m_bFigureStarted false and so does not change the point.
    if (dragged && m_bFigureStarted) m_core.MovePoint(m_nHitPoint, dragged->x, dragged->y);
    current->m_bSelected = 1;
    DropPreview();
    InvalidateFigure(current, kGrowLarge);
  } else if (m_bFigureDrag && m_bMoved && m_pPreview && current) {
    if (HasCanvas() && m_pEditor->GetCanvas()->IsSnapToGrid()) {
      // The preview's top-left corner lands on the grid.
      const CQZ_RectI b = GetFigureBounds(*m_pPreview, true);
      float fx = 0, fy = 0, px = 0, py = 0, sx = 0, sy = 0;
      ClientToPathPoint(float(b.left), float(b.top), &fx, &fy);
      // The grid is applied in page space: the corner goes from figure to page, is snapped there,
      // and comes back through the inverse matrix. If it was at 12 in figure units and returns at
      // 10, the whole figure shifts by -2.
      FigureToPage().Transform(fx, fy, px, py);
      if (m_pEditor->GetCanvas()->SnapToGrid(px, py, &sx, &sy)) {
        CQZ_AffineMatrix inverse;
        inverse.SetReverse(FigureToPage());
        float gx = 0, gy = 0;
        inverse.Transform(sx, sy, gx, gy);
        m_pPreview->Offset(gx - fx, gy - fy);
      }
    }
    CommitPreview();
  } else {
    if (current && m_bFigureDrag) current->m_bSelected = 1;
    DropPreview();
  }
  m_nHitPoint = m_nPreviewPoint = -1;
  m_nControl = -1;
  m_bFigureStarted = m_bFigureDrag = m_bHandleDrag = false;
}

// Menus.
// Owner-drawn with the pictures of the program's other context menus.
int CKWE_PathEditor::TrackMenu(UINT menuId, CPoint point) {
  CImageList lists[3];  // outlive the menu, which destroys their images
  CMenuEx menu;
  // The answer 0 stands both for a menu that could not be loaded and for one closed without a
  // choice, so callers compare with the commands they know.
  if (!CMainFrame::LoadContextMenu(&menu, menuId, lists)) return 0;
  CMenuEx* popup = menu.GetSubMenu(0);
  if (!popup) return 0;
  // The point arrives in client pixels, but TrackPopupMenu places the menu in screen coordinates.
  POINT screen{point.x, point.y};
  ::ClientToScreen(CanvasWindow(), &screen);
  return ::TrackPopupMenu(popup->m_hMenu, TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_RIGHTBUTTON,
                          screen.x, screen.y, 0, CanvasWindow(), nullptr);
}

void CKWE_PathEditor::OnPointMenu(CPoint point) {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (!current) return;
  const int hit = PointHit(point.x, point.y, current, nullptr, nullptr);
  int kind = 0, index = 0;
  // An end point of an open figure offers closing it. Other points get no menu, and the segment
  // menu below needs a click on the outline away from the points.
  if (!current->IsClosed() && (hit == kHitFirst || hit == kHitLast)) {
    if (TrackMenu(KWE_MENU_CLOSE, point) == int(KWE_CMD_CLOSE_FIGURE)) {
      m_core.CloseCurrent();
      InvalidateFigure(current, kGrowSmall);
    }
    return;
  }
  if (hit != kHitNone || !FigureHit(point.x, point.y, *current, &kind, &index)) return;
  const int choice = TrackMenu(KWE_MENU_SEGMENT, point);
  if (choice == int(KWE_CMD_ADD_POINT)) {
    float fx = 0, fy = 0;
    ClientToPathPoint(float(point.x), float(point.y), &fx, &fy);
    // kind and index are passed on as FigureHit numbered them, including n for a closing edge, so
    // both sides must keep to the same numbering.
    m_core.InsertPoint(fx, fy, kind, index);
    InvalidateCanvas();
  } else if (choice == int(KWE_CMD_DELETE_SEGMENT)) {
    // Done before the deletion, because current is not to be relied on after it; the whole canvas
    // is then repainted.
    InvalidateFigure(current, kGrowSmall);
    m_core.DeleteSegment(kind, index);
    InvalidateCanvas();
  }
}

void CKWE_PathEditor::OnExitMenu(CPoint point) {
  const int choice = TrackMenu(KWE_MENU_EXIT, point);
  // This also covers a dismissed menu, which answers 0: the editor stays open and its save
  // decision is unchanged.
  if (choice != int(KWE_CMD_LEAVE_SAVE) && choice != int(KWE_CMD_LEAVE_DISCARD)) return;
  // The decision has to be stored before the tool changes, since the change ends this editor.
  if (choice == int(KWE_CMD_LEAVE_SAVE))
    SetSaveOnExit();
  else
    ClearSaveOnExit();
  CKWE_ToolMgr* mgr = m_pEditor ? m_pEditor->GetToolMgr() : nullptr;
  // Leaving the tool deletes this editor: nothing may follow.
  if (mgr) mgr->SetToolMode(m_pEditor->m_nKind, m_pEditor->GetCanvas(), nullptr);
}

void CKWE_PathEditor::OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) {
  // TrackMenu names the canvas window as the menu's owner, so Windows sends the messages for the
  // owner-drawn items there; this one and the measuring below are handed on to CMenuEx.
  CMenuEx::RefreshMenu(menu, index, sysMenu);
}

void CKWE_PathEditor::OnMeasureItem(int, LPMEASUREITEMSTRUCT measure) {
  CMenuEx::MeasureMenuItem(measure);
}

// Painting.
void CKWE_PathEditor::DrawOutline(HDC dc, const CKWE_EditableSubpath& figure) const {
  // Pen and drawing mode come from the caller, which lets the same walk serve both the lasting
  // outlines and the XOR preview. It splits points into segments as FigureHit does, so that what
  // is drawn is also what can be hit.
  const int n = figure.GetCount();
  if (n == 0) return;
  const POINT first = ClientPoint(figure.GetPoint(0));
  ::MoveToEx(dc, first.x, first.y, nullptr);
  for (int i = 0; i + 1 < n; ++i) {
    const KWE_EditPoint* next = figure.GetPoint(i + 1);
    if (TypeOf(next) == QZ_PT_BEZIERTO && i + 3 < n) {
      const POINT curve[3] = {ClientPoint(next), ClientPoint(figure.GetPoint(i + 2)),
                              ClientPoint(figure.GetPoint(i + 3))};
      ::PolyBezierTo(dc, curve, 3);
      if (figure.GetPoint(i + 3)->type & QZ_PT_CLOSEFIGURE) ::LineTo(dc, first.x, first.y);
      i += 2;
      continue;
    }
    const POINT to = ClientPoint(next);
    ::LineTo(dc, to.x, to.y);
    if (next->type & QZ_PT_CLOSEFIGURE) ::LineTo(dc, first.x, first.y);
  }
}

// Markers of segment starts and control points are drawn where they fall
// inside the client area, whatever its size.
void CKWE_PathEditor::DrawPoints(HDC dc, const CKWE_EditableSubpath& figure) const {
  const int n = figure.GetCount();
  if (n == 0) return;
  RECT client{};
  ::GetClientRect(CanvasWindow(), &client);
  // Bounds are inclusive here, so a marker whose centre lies just on the right or bottom limit is
  // still drawn and clipped by the DC.
  auto inside = [&](POINT p) {
    return p.x >= 0 && p.x <= client.right && p.y >= 0 && p.y <= client.bottom;
  };
  HPEN pen = ::CreatePen(PS_SOLID, 1, kMarkerPen);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  for (int i = 0; i + 1 < n; ++i) {
    const POINT start = ClientPoint(figure.GetPoint(i));
    if (inside(start)) Marker(dc, start, kOnCurveFill);
    if (TypeOf(figure.GetPoint(i + 1)) == QZ_PT_BEZIERTO && i + 3 < n) {
      const POINT c1 = ClientPoint(figure.GetPoint(i + 1));
      const POINT c2 = ClientPoint(figure.GetPoint(i + 2));
      // If either control point is visible both are drawn, with their guide lines, as a line may
      // cross the client area even when one of its ends is outside.
      if (inside(c1) || inside(c2)) {
        HPEN guide = ::CreatePen(PS_DOT, 1, kControlFill);
        HGDIOBJ old = ::SelectObject(dc, guide);
        const POINT end = ClientPoint(figure.GetPoint(i + 3));
        ::MoveToEx(dc, start.x, start.y, nullptr);
        ::LineTo(dc, c1.x, c1.y);
        ::MoveToEx(dc, end.x, end.y, nullptr);
        ::LineTo(dc, c2.x, c2.y);
        ::SelectObject(dc, old);
        ::DeleteObject(guide);
        // Drawn after the guide pen is gone, so the markers get the solid blue border and cover
        // the ends of the guide lines.
        Marker(dc, c1, kControlFill);
        Marker(dc, c2, kControlFill);
      }
      i += 2;
    }
  }
  // The loop marks segment starts and so leaves out the last point. The first point follows, so
  // its own colour stays on top where both ends coincide, matching the order in PointHit.
  Marker(dc, ClientPoint(figure.GetPoint(n - 1)), kOnCurveFill);
  Marker(dc, ClientPoint(figure.GetPoint(0)), kFirstFill);
  const CQZ_RectI b = GetFigureBounds(figure, true);
  Marker(dc, POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, kCentreFill);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

void CKWE_PathEditor::DrawFrameHandles(HDC dc) {
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (!current) return;
  const CQZ_RectI b = GetFigureBounds(*current, true);
  // The frame is set anew from the current figure at each paint, so it needs no updating when the
  // figure or the zoom changes.
  m_frame.SetRect(nullptr, b.left, b.top, b.right, b.bottom, false);
  m_frame.SetMode(m_nFrameMode);
  KWE_DrawFrameHandles(dc, m_frame);
}

void CKWE_PathEditor::DrawOverlays(HDC dc) {
  CKWE_PageCanvas* canvas = m_pEditor->GetCanvas();
  if (canvas->IsGridShown()) {
    CDC* cdc = CDC::FromHandle(dc);
    canvas->DrawGrid(cdc);
  }
  HPEN pen = ::CreatePen(PS_SOLID, 2, kOutlineColour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The current figure is included, so during a drag its old outline stays visible beside the
  // preview.
  for (const CKWE_EditableSubpath* figure : m_core.Figures()) DrawOutline(dc, *figure);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  // A drag keeps its figure current while the figure is deselected.
  if (!m_pPreview) m_core.FindCurrent();
  // The repaint goes over the rubber line, so its stored end is put back on its start and it has
  // no length until the next move.
  if (IsPointByPointMode()) m_rubberEnd = m_rubberStart;
  CKWE_EditableSubpath* current = m_core.GetCurrent();
  if (!current || !current->m_bSelected) return;
  if (m_nMode == KWE_CMD_SELECT_POINT) DrawPoints(dc, *current);
  if (m_nMode == KWE_CMD_SELECT_SUBPATH) DrawFrameHandles(dc);
}

int CKWE_PathEditor::DrawBackground(CDC* cdc) {
  if (!HasCanvas()) return 0;
  RECT client{};
  ::GetClientRect(CanvasWindow(), &client);
  // The kept rendering covers the whole client: nothing to clear first.
  if (!BackgroundFresh(client)) PaintPaper(cdc->m_hDC, client);
  return 1;
}

void CKWE_PathEditor::PaintPaper(HDC dc, const RECT& client) {
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNSHADOW));
  const KWE_PageLayout& layout = m_pEditor->GetLayout();
  // The layout's origin is counted without scrolling: an origin of 20 scrolled by 50 puts the left
  // edge at -30.
  const int left = int(layout.originX) - ScrollX(), top = int(layout.originY) - ScrollY();
  const RECT page{left, top, left + int(layout.extentX + 0.5f), top + int(layout.extentY + 0.5f)};
  ::FillRect(dc, &page, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // Lines set the page off where the grey shows beside it: one pixel outside
  // its sides, two pixels above and below it.
  auto line = [dc](int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
  };
  if (layout.originX > 0) {
    line(page.left - 1, page.top, page.left - 1, page.bottom);
    line(page.right, page.top, page.right, page.bottom);
  }
  if (layout.originY > 0) {
    // LineTo leaves out its end pixel, so ending at page.right + 1 makes the line reach the column
    // of the right-hand side line.
    line(page.left - 1, page.top - 2, page.right + 1, page.top - 2);
    line(page.left - 1, page.bottom + 1, page.right + 1, page.bottom + 1);
  }
}

// The veil over the part of the page inside the client area tells the page
// apart from the figures being edited.
void CKWE_PathEditor::PaintPage(HDC dc, const RECT& client) {
  m_pEditor->DrawPage(dc);
  const KWE_PageLayout& layout = m_pEditor->GetLayout();
  const int left = std::max(0, int(layout.originX) - ScrollX());
  const int top = std::max(0, int(layout.originY) - ScrollY());
  const int right = std::min(int(client.right), int(layout.originX + layout.extentX) - ScrollX());
  const int bottom =
      std::min(int(client.bottom), int(layout.originY + layout.extentY) - ScrollY());
  // When the page is scrolled wholly out of view the clipped rectangle turns inside out, and no
  // veil is drawn.
  if (right > left && bottom > top) {
    CQZ_HdcDevice device(dc);
    device.FillRect(CQZ_RectI{left, top, right, bottom}, kVeilArgb);
  }
}

namespace {

void MatrixValues(const CQZ_AffineMatrix& m, float out[6]) {
  const float values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
  std::copy(values, values + 6, out);
}

}  // namespace

bool CKWE_PathEditor::BackgroundFresh(const RECT& client) {
  const Background& kept = m_background;
  if (!kept.bitmap) return false;
  float matrix[6];
  MatrixValues(m_pEditor->View().PageToDeviceMatrix(), matrix);
  CKWE_Page* page = m_pEditor->GetPage();
  const CKWE_UndoManager* undo = page ? page->GetUndoManager() : nullptr;
  // A step in any view of the page changes what the page shows.
  const bool sameSteps =
      !undo || (undo->GetCount() == kept.undoCount && undo->m_nPos == kept.undoPos);
  // The floats are compared exactly on purpose: an unchanged view yields the same values again,
  // and the smallest change of zoom or position has to cause a new rendering.
  return std::equal(matrix, matrix + 6, kept.matrix) && kept.scrollX == ScrollX() &&
         kept.scrollY == ScrollY() && ::EqualRect(&client, &kept.client) && sameSteps;
}

bool CKWE_PathEditor::RenderBackground(HDC dc, const RECT& client) {
  // The old rendering goes first, so a failure below leaves none behind and OnPaint paints
  // directly.
  DropBackground();
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
  HDC memory = bitmap ? ::CreateCompatibleDC(dc) : nullptr;
  if (!memory) {
    if (bitmap) ::DeleteObject(bitmap);
    return false;
  }
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  // The new bitmap has undefined contents, so the paper goes in before the page is drawn over it.
  PaintPaper(memory, client);
  PaintPage(memory, client);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  Background& kept = m_background;
  // The bitmap was deselected above before being kept, because it can be selected into just one DC
  // at a time and OnPaint selects it again.
  kept.bitmap = bitmap;
  MatrixValues(m_pEditor->View().PageToDeviceMatrix(), kept.matrix);
  kept.scrollX = ScrollX();
  kept.scrollY = ScrollY();
  kept.client = client;
  CKWE_Page* page = m_pEditor->GetPage();
  const CKWE_UndoManager* undo = page ? page->GetUndoManager() : nullptr;
  kept.undoCount = undo ? undo->GetCount() : -1;
  kept.undoPos = undo ? undo->m_nPos : -1;
  return true;
}

void CKWE_PathEditor::DropBackground() {
  if (m_background.bitmap) ::DeleteObject(m_background.bitmap);
  // Resetting the whole struct clears the handle too, so it cannot be deleted twice and
  // BackgroundFresh answers false.
  m_background = Background();
}

// The page is rendered only when the view or the page changed; every other
// repaint (each step of a drag) copies the kept rendering and draws the
// figures over it.
void CKWE_PathEditor::OnPaint(CDC* cdc) {
  if (!HasCanvas()) return;
  HDC dc = cdc->m_hDC;
  RECT client{};
  ::GetClientRect(CanvasWindow(), &client);
  // Rendering is tried only when the kept bitmap is stale. If it fails, the page goes straight
  // onto the DC, over the paper that DrawBackground lays in the stale case.
  if (!BackgroundFresh(client) && !RenderBackground(dc, client)) {
    PaintPage(dc, client);
  } else {
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_background.bitmap);
    ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  // Highlights and overlays go onto the DC after the copy and never into the kept bitmap, so they
  // can change without the page being rendered again.
  KWE_HighlightRects(m_pEditor->GetToolMgr(), m_pEditor->GetCanvas(), dc);
  DrawOverlays(dc);
}

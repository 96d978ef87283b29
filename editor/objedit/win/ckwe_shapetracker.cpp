/*
 * Turns one mouse drag on the page canvas into a new path object. Arming picks the shape and its
 * paint flags, the press fixes the start point and captures the mouse, moves redraw an inverted
 * outline, and the release converts both points to page space and adds the object. The mouse
 * handlers share one state number, whose parity tells armed from dragging.
 */
#include "editor/objedit/win/ckwe_shapetracker.h"

#include "editor/objedit/kwe_shapepath.h"
#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

HWND CanvasWindow(CKWE_ObjectEditor* owner) {
  CKWE_PageCanvas* canvas = owner ? owner->GetCanvas() : nullptr;
  return canvas && ::IsWindow(canvas->m_hWnd) ? canvas->m_hWnd : nullptr;
}

// Works by thresholds: state 4 fails <= 2, passes <= 4 and gives a rectangle. Idle (0) would come
// out as a line, so the shape must be asked for before the state is reset.
int ShapeOf(int state) {
  if (state <= CKWE_ShapeTracker::kLineDragging) return KWE_SHAPE_LINE;
  if (state <= CKWE_ShapeTracker::kRectangleDragging) return KWE_SHAPE_RECTANGLE;
  return KWE_SHAPE_ELLIPSE;
}

}  // namespace

void CKWE_ShapeTracker::ArmLine() {
  m_nState = kLineArmed;
  m_bStroke = true;
  m_bFill = false;
}

void CKWE_ShapeTracker::ArmRectangle(bool fill, bool stroke) {
  m_nState = kRectangleArmed;
  m_bFill = fill;
  m_bStroke = stroke;
}

void CKWE_ShapeTracker::ArmEllipse(bool fill, bool stroke) {
  m_nState = kEllipseArmed;
  m_bFill = fill;
  m_bStroke = stroke;
}

int CKWE_ShapeTracker::OnButtonDown(int x, int y) {
  if (m_nState == kIdle) return 0;
  m_nStartX = m_nCurrentX = x;
  m_nStartY = m_nCurrentY = y;
  HWND window = CanvasWindow(m_pOwner);
  if (!window) return 0;
  ::SetCapture(window);
  if (m_nState & 1) ++m_nState;
  return 1;
}

void CKWE_ShapeTracker::DrawShape(void* context, int x, int y) const {
  HDC dc = static_cast<HDC>(context);
  switch (ShapeOf(m_nState)) {
    case KWE_SHAPE_LINE:
      ::MoveToEx(dc, m_nStartX, m_nStartY, nullptr);
      ::LineTo(dc, x, y);
      break;
    case KWE_SHAPE_RECTANGLE: {
      const POINT outline[5] = {
          {m_nStartX, m_nStartY}, {m_nStartX, y}, {x, y}, {x, m_nStartY}, {m_nStartX, m_nStartY}};
      ::Polyline(dc, outline, 5);
      break;
    }
    // Equal radial end points make Arc draw the whole ellipse in the box of the two corners.
    default:
      ::Arc(dc, m_nStartX, m_nStartY, x, y, 0, 0, 0, 0);
      break;
  }
}

int CKWE_ShapeTracker::OnMouseMove(int x, int y) {
  if (m_nState == kIdle) return 0;
  HWND window = CanvasWindow(m_pOwner);
  if (!window) return 0;
  if (m_nState & 1) return 1;
  HDC dc = ::GetDC(window);
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  // R2_NOT inverts the pixels whatever the pen's colour, so drawing the same outline twice
  // restores them.
  const int oldRop = ::SetROP2(dc, R2_NOT);
  const int oldX = m_nCurrentX, oldY = m_nCurrentY;
  m_nCurrentX = x;
  m_nCurrentY = y;
  DrawShape(dc, oldX, oldY);  // erases the shape drawn last
  DrawShape(dc, x, y);
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::ReleaseDC(window, dc);
  return 1;
}

int CKWE_ShapeTracker::OnButtonUp(int x, int y) {
  if (m_nState == kIdle || !m_pOwner || !m_pOwner->GetToolMgr()) return 0;
  ::ReleaseCapture();
  if (m_nState & 1) {
    m_nState = kIdle;  // the press went elsewhere
    return 1;
  }
  m_nCurrentX = x;
  m_nCurrentY = y;
  // A click without movement adds nothing; a flat drag from (10,10) to (50,10) still builds. The
  // state is cleared only afterwards because BuildShape reads the shape from it.
  if (x != m_nStartX || y != m_nStartY) BuildShape();
  m_nState = kIdle;
  return 1;
}

// Relies on OnButtonUp having tested the owner and its tool manager.
void CKWE_ShapeTracker::BuildShape() {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  m_pOwner->ClientToPage(m_nStartX, m_nStartY, &x0, &y0);
  m_pOwner->ClientToPage(m_nCurrentX, m_nCurrentY, &x1, &y1);
  CKWE_ToolMgr* mgr = m_pOwner->GetToolMgr();
  CPDF_GraphicStates defaults;
  defaults.color_state = mgr->m_colorState;
  defaults.graph_state = mgr->m_graphState;
  defaults.general_state = mgr->m_generalState;
  CPDF_PathObject* path =
      KWE_CreateShapeObject(ShapeOf(m_nState), x0, y0, x1, y1, m_bFill, m_bStroke, defaults);
  if (path) m_pOwner->AddObjectOnTop(path);
}

/*
 * Paints a ruler beside the page canvas and lets guides be pulled out of it with the mouse.
 * Painting turns unit, zoom and origin into ticks and labels; pointer moves add a marker line on
 * the ruler and, while the left button is down, a preview line on the canvas. Both lines are drawn
 * with an XOR pen and removed by drawing them again at the same place, so the stored last
 * positions must match what is on screen. A drag runs press, move, release, and the release clears
 * its state.
 */
#include "editor/shell/canvas/win/cpdf_rulerview.h"

#include "classlib/gdi_objects.h"
#include "editor/shell/canvas/kwe_ruler_scale.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/canvas/win/ikwe_canvasview.h"

namespace {

constexpr COLORREF kMouseLineColor = RGB(150, 150, 150);
constexpr COLORREF kGuidePreviewColor = RGB(255, 105, 55);
constexpr double kPointsPerInch = 72.0;
// Where the ticks start across the ruler, as parts of its thickness.
constexpr double kHalfTickStart = 0.6;
constexpr double kMinorTickStart = 0.85;

}  // namespace

IMPLEMENT_DYNCREATE(CPDF_RulerView, CWnd)

BEGIN_MESSAGE_MAP(CPDF_RulerView, CWnd)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void CPDF_RulerView::SetZoom(double dZoom) {
  // A zero or negative zoom is ignored and the previous one stays in force.
  if (dZoom > 0) m_dZoom = dZoom;
}

// Hands back the previous unit so that a caller can restore it; the ruler is not repainted here.
int CPDF_RulerView::SetUnit(int nUnit) {
  int nOld = m_nUnit;
  m_nUnit = nUnit;
  return nOld;
}

// Takes the ruler to lie directly against the canvas, so only the axis across the ruler shifts, by
// its thickness. On a horizontal ruler 20 pixels high, y = 50 becomes 30; a point still over the
// ruler comes out negative.
CPoint CPDF_RulerView::ToCanvas(CPoint point) const {
  CRect rc;
  GetWindowRect(&rc);
  if (m_nOrientation == kHorizontal) return CPoint(point.x, point.y + rc.top - rc.bottom);
  return CPoint(point.x + rc.left - rc.right, point.y);
}

void CPDF_RulerView::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CBrush brush(m_crBack);
  CPen pen(PS_SOLID, 0, m_crLine);
  CBrush* pOldBrush = dc.SelectObject(&brush);
  CPen* pOldPen = dc.SelectObject(&pen);
  dc.SetMapMode(MM_TEXT);
  dc.SetBkMode(TRANSPARENT);
  dc.Rectangle(&rc);
  DrawScale(&dc, rc);
  dc.SelectObject(pOldPen);
  dc.SelectObject(pOldBrush);
  // Painting has wiped the marker line, so the next move must not XOR the old position, which
  // would draw a stray line instead of erasing one.
  m_bNoLastLine = TRUE;
}

void CPDF_RulerView::DrawScale(CDC* pDC, const CRect& rc) {
  KWE_RulerSpacing spacing;
  // Without a usable spacing the ruler keeps just its background and frame.
  if (!KWE_AdaptRulerSpacing(m_nUnit, m_dZoom, &spacing)) return;
  BOOL bHorizontal = m_nOrientation == kHorizontal;
  // Screen resolution alone: at 96 dpi this is 96 / 72 = 1.33 pixels per point. The zoom has
  // already gone into the spacing.
  double dPixelsPerPoint =
      pDC->GetDeviceCaps(bHorizontal ? LOGPIXELSX : LOGPIXELSY) / kPointsPerInch;
  int nLength = bHorizontal ? rc.Width() : rc.Height();
  int nThickness = bHorizontal ? rc.Height() : rc.Width();

  LOGFONTW lf = {};
  pDC->GetCurrentFont()->GetLogFont(&lf);
  lf.lfWidth = 0;
  lf.lfWeight = FW_DONTCARE;
  lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
  // Angles are in tenths of a degree, so 900 turns the labels to read upwards.
  if (!bHorizontal) lf.lfEscapement = lf.lfOrientation = 900;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = pDC->SelectObject(&font);
  pDC->SetTextAlign(bHorizontal ? TA_BOTTOM : TA_LEFT);

  for (const KWE_RulerTick& tick : KWE_RulerTicks(spacing, dPixelsPerPoint, m_nOrigin, nLength)) {
    double dStart = tick.kind == KWE_TICK_LABEL  ? 0
                    : tick.kind == KWE_TICK_HALF ? kHalfTickStart
                                                 : kMinorTickStart;
    // With a thickness of 20, label ticks start at 0, half ticks at 12 and minor ticks at 17; all
    // run to the far edge.
    int nAcross = static_cast<int>(nThickness * dStart);
    if (bHorizontal) {
      pDC->MoveTo(rc.left + tick.position, rc.top + nAcross);
      pDC->LineTo(rc.left + tick.position, rc.bottom);
    } else {
      pDC->MoveTo(rc.left + nAcross, rc.top + tick.position);
      pDC->LineTo(rc.right, rc.top + tick.position);
    }
    if (tick.kind != KWE_TICK_LABEL) continue;
    CString label(KWE_RulerLabel(tick.value).c_str());
    if (bHorizontal)
      pDC->TextOut(rc.left + tick.position + 2,
                   rc.top + static_cast<int>(nThickness * kMinorTickStart), label);
    else
      pDC->TextOut(rc.left - 2, rc.top + tick.position - 1, label);
  }
  // The local font must leave the device context before it is destroyed on return.
  pDC->SelectObject(pOldFont);
}

void CPDF_RulerView::DrawMouseLine(int nX, int nY) {
  CClientDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CPen pen(PS_SOLID, 1, kMouseLineColor);
  CPen* pOld = dc.SelectObject(&pen);
  int nOldRop = dc.SetROP2(R2_XORPEN);
  auto line = [&](int x, int y) {
    if (m_nOrientation == kHorizontal) {
      dc.MoveTo(x, rc.top);
      dc.LineTo(x, rc.bottom);
    } else {
      dc.MoveTo(rc.left, y);
      dc.LineTo(rc.right, y);
    }
  };
  if (m_bNoLastLine)
    m_bNoLastLine = FALSE;
  else
    line(m_nLastX, m_nLastY);
  line(nX, nY);
  m_nLastX = nX;
  m_nLastY = nY;
  dc.SetROP2(nOldRop);
  dc.SelectObject(pOld);
}

// The line crosses the canvas parallel to the ruler, unlike the marker line, which runs across the
// ruler.
void CPDF_RulerView::DrawGuidePreview(CPoint point) {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return;
  CRect rcCanvas;
  m_pCanvas->GetClientRect(&rcCanvas);
  if (rcCanvas.IsRectEmpty()) return;
  CClientDC dc(m_pCanvas);
  CPen pen(PS_SOLID, 0, kGuidePreviewColor);
  CPen* pOld = dc.SelectObject(&pen);
  int nOldRop = dc.SetROP2(R2_XORPEN);
  auto line = [&](int x, int y) {
    if (m_nOrientation == kHorizontal) {
      dc.MoveTo(rcCanvas.left, y);
      dc.LineTo(rcCanvas.right, y);
    } else {
      dc.MoveTo(x, rcCanvas.top);
      dc.LineTo(x, rcCanvas.bottom);
    }
  };
  if (m_bGuideShown) line(m_nGuideX, m_nGuideY);
  CPoint at = ToCanvas(point);
  line(at.x, at.y);
  m_bGuideShown = TRUE;
  m_nGuideX = at.x;
  m_nGuideY = at.y;
  dc.SetROP2(nOldRop);
  dc.SelectObject(pOld);
}

void CPDF_RulerView::OnMouseMove(UINT, CPoint point) {
  if (m_bPressed) {
    DrawGuidePreview(point);
    m_bDragged = TRUE;
  }
  DrawMouseLine(point.x, point.y);
  Default();
}

void CPDF_RulerView::OnLButtonDown(UINT, CPoint) {
  // Capture keeps the moves and the release coming here once the pointer has left the ruler for
  // the canvas.
  SetCapture();
  m_bPressed = TRUE;
  Default();
}

void CPDF_RulerView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (GetCapture() == this) ::ReleaseCapture();
  // A press and release without a move between them adds no guide.
  if (m_bPressed && m_bDragged) {
    CPoint at = ToCanvas(point);
    if (IKWE_CanvasView* pView = IKWE_CanvasView::OfParent(this))
      pView->OnRulerDragEnd(nFlags, at.x, at.y);
    if (m_pCanvas && m_pCanvas->m_hWnd) {
      int nIndex = m_nOrientation == kHorizontal ? m_pCanvas->AddHorizontalGuide(at.y)
                                                 : m_pCanvas->AddVerticalGuide(at.x);
      // A negative index means no guide was added; repainting the canvas removes the preview line
      // still on it.
      if (nIndex < 0) m_pCanvas->Invalidate(TRUE);
    }
  }
  m_bDragged = FALSE;
  m_bGuideShown = FALSE;
  m_bPressed = FALSE;
  m_nGuideX = 0;
  m_nGuideY = 0;
  Default();
}

// Adds the guide that crosses the ruler, the opposite direction to a drag. That axis is shared
// with the canvas, so the point needs no conversion.
void CPDF_RulerView::OnLButtonDblClk(UINT, CPoint point) {
  if (!m_pCanvas || !m_pCanvas->m_hWnd) return;
  if (m_nOrientation == kHorizontal)
    m_pCanvas->AddVerticalGuide(point.x);
  else
    m_pCanvas->AddHorizontalGuide(point.y);
}

void CPDF_RulerView::OnRButtonUp(UINT, CPoint point) {
  IKWE_CanvasView* pView = IKWE_CanvasView::OfParent(this);
  if (!pView) return;
  ClientToScreen(&point);
  pView->ShowRulerMenu(this, point);
}

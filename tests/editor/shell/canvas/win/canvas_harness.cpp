/*
 * Builds the real window tree the canvas is tested in and converts between page and client
 * coordinates for the recording editor. The frame holds the view, whose creation makes both rulers
 * and the canvas; only then can the editor be installed. Scroll messages are logged by the editor
 * and handed back to the canvas, whose scroll positions then feed every later paint and
 * conversion. Size changes and ruler switches both go through one layout routine.
 */
#include "canvas_harness.h"

#include "editor/shell/canvas/canvas_resource.h"
#include "editor/shell/canvas/kwe_ruler_scale.h"

namespace {
constexpr double kPageWidth = 400;
constexpr double kPageHeight = 500;
constexpr double kPageLeft = 40;
constexpr double kPageTop = 20;
constexpr int kScrollStep = 20;
}  // namespace

double RecordingEditor::OffsetX() const {
  // The position is in scroll bar units and the factor turns it into pixels: position 50 at factor
  // 1 puts the page edge at 40 - 50 = -10.
  return kPageLeft - m_canvas->GetScrollPos(SB_HORZ) * m_canvas->GetScrollFactor(FALSE);
}

double RecordingEditor::OffsetY() const {
  return kPageTop - m_canvas->GetScrollPos(SB_VERT) * m_canvas->GetScrollFactor(TRUE);
}

void RecordingEditor::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  Log("vscroll " + std::to_string(code));
  m_canvas->ScrollVertical(code, m_canvas->GetScrollPos(SB_VERT), static_cast<int>(pos),
                           kScrollStep);
}

void RecordingEditor::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  Log("hscroll " + std::to_string(code));
  m_canvas->ScrollHorizontal(code, m_canvas->GetScrollPos(SB_HORZ), static_cast<int>(pos),
                             kScrollStep);
}

void RecordingEditor::OnPaint(CDC* pDC) {
  CRect rc;
  m_canvas->GetClientRect(&rc);
  pDC->FillSolidRect(&rc, RGB(128, 128, 128));
  // The corner is cut to whole pixels before the size is added, so scrolling can't change the
  // painted page's width or height.
  int left = static_cast<int>(OffsetX()), top = static_cast<int>(OffsetY());
  CRect page(left, top, left + static_cast<int>(kPageWidth * Zoom()),
             top + static_cast<int>(kPageHeight * Zoom()));
  pDC->FillSolidRect(&page, RGB(255, 255, 255));
  // The grid has to follow the white fill, which would otherwise cover it.
  if (m_canvas->IsGridShown()) m_canvas->DrawGrid(pDC);
  if (whilePainting) whilePainting();
}

// Page y grows upward from the bottom edge, so y is flipped: unscrolled at 100 percent, client y
// 20 is page y 500 and client y 520 is page y 0. Without a canvas window it returns 0 and leaves
// the outputs untouched.
int RecordingEditor::ClientToPageChecked(int x, int y, float* px, float* py) {
  if (!m_canvas->m_hWnd) return 0;
  *px = static_cast<float>((x - OffsetX()) / Zoom());
  *py = static_cast<float>(kPageHeight - (y - OffsetY()) / Zoom());
  return 1;
}

// The inverse mapping, cut to whole pixels, so a round trip can be off by a pixel.
int RecordingEditor::PageToClientChecked(float px, float py, int* x, int* y) {
  if (!m_canvas->m_hWnd) return 0;
  *x = static_cast<int>(OffsetX() + px * Zoom());
  *y = static_cast<int>(OffsetY() + (kPageHeight - py) * Zoom());
  return 1;
}

BEGIN_MESSAGE_MAP(HarnessView, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL HarnessView::CreateHarness(int width, int height) {
  if (!m_frame.CreateEx(0, nullptr, L"Canvas harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        width, height, nullptr, nullptr))
    return FALSE;
  CRect rc;
  m_frame.GetClientRect(&rc);
  // OnCreate runs inside this call, so the rulers and the canvas exist once it returns.
  if (!Create(nullptr, L"view", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, &m_frame, 1))
    return FALSE;
  editor = new RecordingEditor(&canvas, &log);
  canvas.SetEditor(editor);
  canvas.SetScrollRangeScaled(TRUE, 0, 600, TRUE);
  canvas.SetScrollRangeScaled(FALSE, 0, 300, TRUE);
  canvas.UpdateRulers();
  m_frame.UpdateWindow();
  return TRUE;
}

void HarnessView::DestroyHarness() {
  // Destroying the frame takes the view, rulers and canvas windows with it; the check lets a
  // repeated call do nothing.
  if (m_frame.m_hWnd) m_frame.DestroyWindow();
}

int HarnessView::OnCreate(LPCREATESTRUCT) {
  // A placeholder size; Layout gives the children their real places when the view gets its size.
  CRect none(0, 0, 10, 10);
  hRuler.Create(nullptr, L"HRulerView", WS_CHILD | WS_VISIBLE, none, this, IDW_KWE_HRULER);
  vRuler.Create(nullptr, L"VRulerView", WS_CHILD | WS_VISIBLE, none, this, IDW_KWE_VRULER);
  hRuler.SetOrientation(CPDF_RulerView::kHorizontal);
  vRuler.SetOrientation(CPDF_RulerView::kVertical);
  hRuler.SetUnit(KWE_RULER_POINTS);
  vRuler.SetUnit(KWE_RULER_POINTS);
  hRuler.SetCanvas(&canvas);
  vRuler.SetCanvas(&canvas);
  canvas.Create(nullptr, L"canvas", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, none, this,
                2);
  return 0;
}

// With a thickness of 17, a 500 x 400 view puts the canvas at (17, 17) with 483 x 383 pixels.
// Hidden rulers make the thickness 0 and the canvas fills the view.
void HarnessView::Layout(int cx, int cy) {
  int t = rulersShown ? Thickness() : 0;
  hRuler.ShowWindow(rulersShown ? SW_SHOW : SW_HIDE);
  vRuler.ShowWindow(rulersShown ? SW_SHOW : SW_HIDE);
  hRuler.MoveWindow(t, 0, cx - t, t);
  vRuler.MoveWindow(0, t, t, cy - t);
  canvas.MoveWindow(t, t, cx - t, cy - t);
}

void HarnessView::OnSize(UINT, int cx, int cy) { Layout(cx, cy); }

BOOL HarnessView::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  // The view clips its children, so with rulers shown this fill reaches just the corner square
  // between them.
  pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void HarnessView::ShowRulers(BOOL bShow) {
  rulersShown = bShow;
  guidesShown = bShow;
  CRect rc;
  GetClientRect(&rc);
  // The view's own size hasn't changed, so no size message would trigger the new layout.
  Layout(rc.Width(), rc.Height());
}

// The values are kept here for GetRulerOrigins and also passed to the rulers, so both have to be
// updated together.
void HarnessView::SetRulerOrigins(int x, int y) {
  originX = x;
  originY = y;
  hRuler.SetOrigin(x);
  vRuler.SetOrigin(y);
  hRuler.Invalidate();
  vRuler.Invalidate();
}

void HarnessView::SetRulerZoom(double z) {
  zoom = z;
  hRuler.SetZoom(z);
  vRuler.SetZoom(z);
  hRuler.Invalidate();
  vRuler.Invalidate();
}

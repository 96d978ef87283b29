/*
 * Paints a small picture of the sheet. Bind supplies the settings and layout, Refresh has the
 * layout recomputed for the drawing rectangle and invalidates the window, and OnPaint then draws
 * each page of the sheet, clipped to that rectangle, before the border. Until Bind is called only
 * the background and border appear.
 */
#include "editor/services/print/win/ckwe_printpreviewctrl.h"

#include <memory>

#include "classlib/cdc.h"
#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ikwe_printtarget.h"
#include "editor/services/print/kwe_printpreview.h"
#include "render/win/cqz_hdcdevice.h"

IMPLEMENT_DYNAMIC(CKWE_PrintPreviewCtrl, CStatic)

BEGIN_MESSAGE_MAP(CKWE_PrintPreviewCtrl, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

// Inset of the drawing rectangle, and the sheet's border.
constexpr int kDrawInset = 2;
constexpr int32_t kBorderWidth = 2;
// All three channels are equal, so COLORREF's blue-green-red order makes no difference here.
constexpr COLORREF kBorderColour = 0x666666;

void DrawOutline(HDC hdc, const CQZ_RectI& rect, int32_t width, COLORREF colour) {
  const CQZ_RectI r = KWE_FrameOutline(rect, width);
  HPEN pen = ::CreatePen(PS_SOLID, width, colour);
  // The old pen is put back before the delete, because GDI does not delete a pen that is still
  // selected.
  HGDIOBJ old = ::SelectObject(hdc, pen);
  // Polyline does not close a figure, so the first corner is repeated as the fifth point.
  const POINT corners[] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  ::Polyline(hdc, corners, 5);
  ::SelectObject(hdc, old);
  ::DeleteObject(pen);
}

}  // namespace

// Relies on m_background being declared before m_brush: members are initialised in that order, and
// the brush needs the colour.
CKWE_PrintPreviewCtrl::CKWE_PrintPreviewCtrl() : m_brush(::CreateSolidBrush(m_background)) {}

CKWE_PrintPreviewCtrl::~CKWE_PrintPreviewCtrl() {
  if (m_brush) ::DeleteObject(m_brush);
}

void CKWE_PrintPreviewCtrl::Bind(CKWE_PrintSettings* settings, CKWE_PrintLayout* layout) {
  m_settings = settings;
  m_layout = layout;
}

// A 200 by 100 client area gives 2, 2, 198, 98. Without a window the client rectangle is all zeros
// and the result is inverted: 2, 2, -2, -2.
CQZ_RectI CKWE_PrintPreviewCtrl::GetDrawRect() const {
  RECT client = {};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  CQZ_RectI rect;
  rect.left = client.left + kDrawInset;
  rect.top = client.top + kDrawInset;
  rect.right = client.right - kDrawInset;
  rect.bottom = client.bottom - kDrawInset;
  return rect;
}

void CKWE_PrintPreviewCtrl::Refresh() {
  if (!m_layout || !m_settings) return;
  // A false result means no repaint, and the picture on screen stays.
  if (!KWE_RefreshPreview(m_layout, GetDrawRect())) return;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CKWE_PrintPreviewCtrl::OnEraseBkgnd(CDC* pDC) {
  const CQZ_RectI r = GetDrawRect();
  const RECT rect = {r.left, r.top, r.right, r.bottom};
  ::FillRect(pDC->GetSafeHdc(), &rect, m_brush);
  return static_cast<BOOL>(Default());
}

HBRUSH CKWE_PrintPreviewCtrl::CtlColor(CDC* pDC, UINT) {
  ::SetBkColor(pDC->GetSafeHdc(), m_background);
  // The control keeps ownership of the brush and deletes it in its destructor.
  return m_brush;
}

void CKWE_PrintPreviewCtrl::OnPaint() {
  PAINTSTRUCT paint;
  HDC hdc = ::BeginPaint(m_hWnd, &paint);
  const CQZ_RectI area = GetDrawRect();
  RECT fill = {area.left, area.top, area.right, area.bottom};
  ::FillRect(hdc, &fill, m_brush);
  if (m_layout && m_settings && m_layout->GetSource()) {
    // A region leaves out its right and bottom edges, so the added 1 lets column area.right and
    // row area.bottom be drawn. SelectClipRgn copies the region, which is why it can be deleted at
    // once.
    HRGN clip = ::CreateRectRgn(area.left, area.top, area.right + 1, area.bottom + 1);
    ::SelectClipRgn(hdc, clip);
    ::DeleteObject(clip);
    for (int32_t index : KWE_GetPreviewPages(m_layout)) {
      const KWE_PrintPageSlot* slot = m_layout->FindPageSlot(index);
      const CQZ_RectI rect = KWE_GetPreviewPageRect(m_layout, area, index);
      std::unique_ptr<CQZ_HdcDevice> device(new CQZ_HdcDevice(hdc));
      m_layout->RenderPage(device.get(), rect, index, slot ? slot->turned : 0);
      // Destroyed before the outline is drawn, so the device is finished with hdc when GDI draws
      // on it directly.
      device.reset();
      if (m_settings->page_frame) DrawOutline(hdc, rect, 1, RGB(0, 0, 0));
    }
  }
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // The border follows the client edge, outside the page clip, so the clip has to be widened
  // first.
  HRGN whole = ::CreateRectRgn(client.left, client.top, client.right + 1, client.bottom + 1);
  ::SelectClipRgn(hdc, whole);
  ::DeleteObject(whole);
  CQZ_RectI border;
  border.left = client.left;
  border.top = client.top;
  border.right = client.right;
  border.bottom = client.bottom;
  DrawOutline(hdc, border, kBorderWidth, kBorderColour);
  ::EndPaint(m_hWnd, &paint);
}

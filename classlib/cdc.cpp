/*
 * Ties CDC objects to Windows device contexts. Attach records a handle in the calling thread's map
 * and Detach takes it out; creating a DC or borrowing a window's goes through these two. m_bOwnsDC
 * tells the destructor whether to delete the DC, while the window DC classes detach and give
 * theirs back in their own destructors, so the base finds nothing left. The rest forwards to GDI,
 * with helpers for solid fills and drag outlines.
 */
#include "classlib/cdc.h"

#include "classlib/cexception.h"
#include "classlib/cwnd.h"
#include "classlib/thread_state.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

using classlib_detail::CurrentThreadState;

CDC::~CDC() {
  if (m_bOwnsDC) {
    DeleteDC();
  } else {
    Detach();
  }
}

CDC* CDC::FromHandle(HDC hDC) { return CurrentThreadState().dcs->FromHandle(hDC); }

void CDC::DeleteTempMap() { CurrentThreadState().dcs->DeleteTemporary(); }

BOOL CDC::Attach(HDC hDC) {
  // Null is refused before the current DC is let go, so the create functions can pass their result
  // on unchecked.
  if (!hDC) return FALSE;
  Detach();
  m_hDC = m_hAttribDC = hDC;
  CurrentThreadState().dcs->SetPermanent(hDC, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) CurrentThreadState().dcs->RemovePermanent(h);
  m_hDC = m_hAttribDC = nullptr;
  m_bOwnsDC = FALSE;
  return h;
}

BOOL CDC::DeleteDC() {
  // Leaves the map before the handle dies, since Windows may hand the same value out again.
  HDC h = Detach();
  return h ? ::DeleteDC(h) : FALSE;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  if (!Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr))) return FALSE;
  // Has to follow Attach, whose Detach call clears the flag.
  m_bOwnsDC = TRUE;
  return TRUE;
}

BOOL CDC::CreateDC(const WCHAR* pszDriver, const WCHAR* pszDevice, const WCHAR* pszOutput,
                   const DEVMODEW* pInit) {
  if (!Attach(::CreateDCW(pszDriver, pszDevice, pszOutput, pInit))) return FALSE;
  m_bOwnsDC = TRUE;
  return TRUE;
}

BOOL CDC::CreateIC(const WCHAR* pszDriver, const WCHAR* pszDevice, const WCHAR* pszOutput,
                   const DEVMODEW* pInit) {
  if (!Attach(::CreateICW(pszDriver, pszDevice, pszOutput, pInit))) return FALSE;
  m_bOwnsDC = TRUE;
  return TRUE;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CGdiObject* CDC::SelectGdiObject(CGdiObject* pObject) {
  if (!pObject) return nullptr;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground) {
  return CPalette::FromHandle(::SelectPalette(m_hDC, *pPalette, bForceBackground));
}

CPoint CDC::SetViewportOrg(int x, int y) {
  // Stays (0, 0) if the call fails; the origin, extent and position functions below do likewise.
  POINT old = {0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::GetViewportOrg() const {
  POINT p = {0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &p);
  return p;
}

CPoint CDC::OffsetViewportOrg(int x, int y) {
  POINT old = {0, 0};
  ::OffsetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old = {0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::GetWindowOrg() const {
  POINT p = {0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &p);
  return p;
}

CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE old = {0, 0};
  ::SetViewportExtEx(m_hDC, cx, cy, &old);
  return old;
}

CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE old = {0, 0};
  ::SetWindowExtEx(m_hDC, cx, cy, &old);
  return old;
}

CPoint CDC::SetBrushOrg(int x, int y) {
  POINT old = {0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old = {0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::GetCurrentPosition() const {
  POINT p = {0, 0};
  ::GetCurrentPositionEx(m_hAttribDC, &p);
  return p;
}

void CDC::FillSolidRect(const RECT* r, COLORREF c) {
  // An opaque ExtTextOut without text paints the rectangle in the background colour, which needs
  // no brush; the old colour is put back.
  COLORREF old = ::SetBkColor(m_hDC, c);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  RECT r = {x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}

void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The first two strips stop one pixel short, leaving the top right and bottom left corners to
  // bottomRight. For 10 by 5 at (0, 0), the top covers x 0 to 8 and the left y 0 to 3.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CSize CDC::GetTextExtent(const WCHAR* psz, int nCount) const {
  SIZE s = {0, 0};
  ::GetTextExtentPoint32W(m_hAttribDC, psz, nCount, &s);
  return s;
}

CSize CDC::GetOutputTextExtent(const WCHAR* psz, int nCount) const {
  SIZE s = {0, 0};
  ::GetTextExtentPoint32W(m_hDC, psz, nCount, &s);
  return s;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->m_hWnd) {
  // When a constructor throws, the destructor does not run, so EndPaint is only called after a
  // successful BeginPaint.
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) {
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

CBrush* CDC::GetHalftoneBrush() {
  static CBrush* s_brush = [] {
    static const WORD kPattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, kPattern);
    auto* brush = new CBrush;  // lives as long as the process
    // A pattern brush keeps its own copy of the bitmap, which can be deleted right away.
    brush->Attach(::CreatePatternBrush(bitmap));
    ::DeleteObject(bitmap);
    return brush;
  }();
  return s_brush;
}

namespace {

void InvertFrame(HDC hdc, const RECT* r, SIZE size, HBRUSH brush) {
  if (!r || ::IsRectEmpty(r)) return;
  HGDIOBJ old = ::SelectObject(hdc, brush);
  int w = r->right - r->left;
  int h = r->bottom - r->top;
  // The side strips cover only the height between the top and bottom ones; a corner inverted twice
  // would vanish. With a height of 50 and size.cy 3, inner is 44.
  int inner = h - 2 * size.cy;
  ::PatBlt(hdc, r->left, r->top, w, size.cy, PATINVERT);
  ::PatBlt(hdc, r->left, r->bottom - size.cy, w, size.cy, PATINVERT);
  if (inner > 0) {
    ::PatBlt(hdc, r->left, r->top + size.cy, size.cx, inner, PATINVERT);
    ::PatBlt(hdc, r->right - size.cx, r->top + size.cy, size.cx, inner, PATINVERT);
  }
  ::SelectObject(hdc, old);
}

}  // namespace

void CDC::DrawDragRect(const RECT* lpRect, SIZE size, const RECT* lpRectLast, SIZE sizeLast,
                       CBrush* pBrush, CBrush* pBrushLast) {
  CBrush* halftone = GetHalftoneBrush();
  // The old frame goes first: a second PATINVERT with the same rectangle, size and brush restores
  // the pixels. A null pBrushLast means pBrush, and the halftone brush only if that is null too.
  InvertFrame(m_hDC, lpRectLast, sizeLast,
              static_cast<HBRUSH>((pBrushLast ? pBrushLast
                                   : pBrush   ? pBrush
                                              : halftone)
                                      ->m_hObject));
  InvertFrame(m_hDC, lpRect, size, static_cast<HBRUSH>((pBrush ? pBrush : halftone)->m_hObject));
}

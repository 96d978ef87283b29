/*
 * Hosts several panel windows in one dockable bar and lets the user switch, reorder, fold and drag
 * them by tabs. The tab list and the current index are the shared state: layout gives the tabs
 * their rectangles, and drawing a tab also shows or hides its panel. Painting records the close
 * button and handle rectangles that hit testing reads later. A press runs a nested message loop
 * that swaps tabs or hands the bar to its dock context. Creation must come before EnableDocking,
 * since it supplies the owner frame.
 */
#include "editor/shell/docking/win/cqz_dockcontainer.h"

#include <algorithm>

#include "classlib/afx_globals.h"
#include "classlib/cframewnd.h"
#include "editor/shell/docking/win/cqz_dockcontext.h"

IMPLEMENT_DYNAMIC(CQZ_DockContainer, CQZ_ControlBar)

BEGIN_MESSAGE_MAP(CQZ_DockContainer, CQZ_ControlBar)
ON_WM_CREATE()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// A tab's length: its title's extent plus this, plus kIconRoom with an icon.
const int kTabPadding = 20;
const int kIconRoom = 28;
// The drag band: a tab dragged further from the strip leaves the container.
const int kTabDragBand = 30;
// The caption of the side style, and the depth below which a container is collapsed.
const int kCaptionHeight = 24;
const int kCollapsedDepth = 20;
const int kHandleDepth = 9;
const int kHandleHitDepth = 18;
const int kHandleLength = 72;
// Cuts of an over-long tab title: two characters at a time, at most ten times.
const int kTitleCutStep = 2;
const int kTitleMaxCuts = 10;

// The sum is clamped before the cast, which would otherwise wrap: 250 + 12 gives 255, not 6.
BYTE AddClamped(int value, int delta) { return static_cast<BYTE>(std::max(0, std::min(255, value + delta))); }

// A system colour with delta added to each channel, kept within a byte.
COLORREF Shade(COLORREF color, int delta) {
  return RGB(AddClamped(GetRValue(color), delta), AddClamped(GetGValue(color), delta),
             AddClamped(GetBValue(color), delta));
}

// With ETO_OPAQUE and no text, ExtTextOutW just fills the rectangle with the background colour, so
// no brush is needed.
void FillSolid(HDC hdc, const CRect& rect, COLORREF color) {
  COLORREF old = ::SetBkColor(hdc, color);
  ::ExtTextOutW(hdc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  ::SetBkColor(hdc, old);
}

void Frame3D(HDC hdc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  FillSolid(hdc, CRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
  FillSolid(hdc, CRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
  FillSolid(hdc, CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
  FillSolid(hdc, CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
}

int TextWidth(HDC hdc, const CString& text) {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(hdc, text, text.GetLength(), &size);
  return size.cx;
}

}  // namespace

void CQZ_CaptionButton::Draw(CDC* pDC, BOOL) {
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  if (m_bPressed) {
    Frame3D(*pDC, GetRect(), shadow, light);
  } else if (m_bHot) {
    Frame3D(*pDC, GetRect(), light, shadow);
  }
}

void CQZ_CloseButton::Draw(CDC* pDC, BOOL bFocus) {
  CQZ_CaptionButton::Draw(pDC, bFocus);
  HDC hdc = *pDC;
  const COLORREF ink = ::GetSysColor(COLOR_3DDKSHADOW);
  CFont marlett;
  // CreatePointFont counts in tenths of a point, so the size shrinks as the resolution grows: 75
  // at 96 dpi and 50 at 144 dpi both come to 10 pixels.
  int size = ::MulDiv(75, 96, pDC->GetDeviceCaps(LOGPIXELSX));
  if (marlett.CreatePointFont(size, L"Marlett", pDC)) {
    HGDIOBJ old = ::SelectObject(hdc, marlett.m_hObject);
    // Font creation succeeds even when Windows substitutes another face, in which the letter would
    // show as a plain r; hence the check.
    WCHAR face[LF_FACESIZE] = {};
    ::GetTextFaceW(hdc, LF_FACESIZE, face);
    if (::lstrcmpiW(face, L"Marlett") == 0) {  // its "r" is the close glyph
      int oldMode = ::SetBkMode(hdc, TRANSPARENT);
      COLORREF oldColor = ::SetTextColor(hdc, ink);
      ::TextOutW(hdc, m_ptPos.x + 2, m_ptPos.y + 2, L"r", 1);
      ::SetTextColor(hdc, oldColor);
      ::SetBkMode(hdc, oldMode);
      ::SelectObject(hdc, old);
      return;
    }
    ::SelectObject(hdc, old);
  }
  // Without the symbol face the cross is drawn with two strokes.
  HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldPen = ::SelectObject(hdc, pen);
  // LineTo leaves out its end point, so both strokes cover 7 pixels, x to x + 6. The second pass,
  // one pixel further right, thickens the cross.
  for (int d = 0; d < 2; ++d) {
    const int x = m_ptPos.x + 3 + d, y = m_ptPos.y + 3;
    ::MoveToEx(hdc, x, y, nullptr);
    ::LineTo(hdc, x + 7, y + 7);
    ::MoveToEx(hdc, x + 6, y, nullptr);
    ::LineTo(hdc, x - 1, y + 7);
  }
  ::SelectObject(hdc, oldPen);
  ::DeleteObject(pen);
}

// Cuts a title wider than nWidth, then takes off two more characters for the dots: 20 characters
// that fit after three cuts become 14, then 12 plus "...". After ten cuts the loop gives up, even
// if the text is still too wide.
CString QZ_CutTabTitle(const CString& text, int nWidth, HDC hdc) {
  CString shown = text;
  int cuts = 0;
  while (TextWidth(hdc, shown) > nWidth && cuts < kTitleMaxCuts) {
    shown = shown.Left(shown.GetLength() - kTitleCutStep);
    ++cuts;
  }
  if (cuts > 0) shown = shown.Left(shown.GetLength() - kTitleCutStep) + L"...";
  return shown;
}

void CQZ_DockTab::Draw(CQZ_DockContainer*, CDC* pDC, BOOL bSelected) {
  const CRect r = m_rect;
  DrawBackground(pDC, CRect(r.left, r.top + 2, r.right, r.bottom), bSelected);
  int x = r.left + 5;
  if (m_nWidth > kIconRoom && m_hIcon) {
    ::DrawIconEx(*pDC, r.left + 5, r.top + 11, m_hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    if (m_nStyle == kQZ_TabStyleTop) x = r.left + 27;
  }
  DrawTitle(pDC, m_strTitle, x, r.top + 8, r.right - 2, r.bottom);
}

// Besides painting, this shows the selected tab's panel and hides an unselected one. Tab switching
// relies on it, so a tab that is not drawn leaves its panel as it was.
void CQZ_DockTab::DrawBackground(CDC* pDC, CRect rect, BOOL bSelected) {
  HDC hdc = *pDC;
  const bool top = m_nStyle == kQZ_TabStyleTop;
  if (bSelected) {
    COLORREF base = Shade(::GetSysColor(COLOR_BTNHIGHLIGHT), -15);
    if (top) {
      // The top moves down by 6 and the other sides grow by 2. A 23-pixel strip leaves 17 rows,
      // which brighten from 208 to 240 when the highlight is 255.
      rect.InflateRect(2, -6, 2, 2);
      for (int row = 0; rect.top + row < rect.bottom; ++row) {
        FillSolid(hdc, CRect(rect.left, rect.top + row, rect.right, rect.top + row + 1),
                  Shade(base, -(32 - 2 * row)));
      }
    } else {
      // n is how far below the top a column starts. Dropping by one a column down to 3, it slants
      // the upper left corner: a tab 23 pixels wide starts at 11 and reaches 3 in the ninth
      // column.
      int n = rect.Width() / 2;
      rect.InflateRect(2, 6, 0, 0);
      for (int column = 0; rect.left + column < rect.right; ++column) {
        FillSolid(hdc, CRect(rect.left + column, rect.top + n, rect.left + column + 1, rect.bottom),
                  Shade(base, -(33 - column)));
        if (n > 3) --n;
      }
    }
    if (m_pWnd && !m_pWnd->IsWindowVisible()) m_pWnd->ShowWindow(SW_SHOWNOACTIVATE);
    return;
  }
  // In the top style an unselected tab paints no background, so the strip's gradient from
  // PaintTabs shows through.
  if (!top) {
    int n = rect.Width() / 2;
    rect.InflateRect(2, 6, 0, 0);
    COLORREF color = Shade(::GetSysColor(COLOR_BTNSHADOW), 20);
    for (int column = 0; rect.left + column < rect.right; ++column) {
      FillSolid(hdc, CRect(rect.left + column, rect.top + n, rect.left + column + 1, rect.bottom), color);
      if (n > 3) --n;
    }
  }
  if (m_pWnd && m_pWnd->IsWindowVisible()) m_pWnd->ShowWindow(SW_HIDE);
}

void CQZ_DockTab::DrawTitle(CDC* pDC, const CString& text, int x, int y, int right, int bottom) {
  HDC hdc = *pDC;
  CString shown = QZ_CutTabTitle(text, m_nWidth, hdc);
  int oldMode = ::SetBkMode(hdc, TRANSPARENT);
  if (m_nStyle == kQZ_TabStyleTop) {
    CRect box(x, y, right, bottom);
    ::DrawTextW(hdc, shown, shown.GetLength(), &box, DT_SINGLELINE | DT_VCENTER);
  } else {
    LOGFONTW lf = {};
    ::GetObjectW(::GetCurrentObject(hdc, OBJ_FONT), sizeof(lf), &lf);
    lf.lfEscapement = lf.lfOrientation = 900;  // reading upwards
    HFONT rotated = ::CreateFontIndirectW(&lf);
    HGDIOBJ old = ::SelectObject(hdc, rotated);
    ::TextOutW(hdc, x - 3, bottom - 20, shown, shown.GetLength());
    ::SelectObject(hdc, old);
    ::DeleteObject(rotated);
  }
  ::SetBkMode(hdc, oldMode);
}

// The small docked minimums leave room for the folded sizes of ToggleExpanded. The saved sizes
// start as the defaults, so unfolding works before any fold has saved one.
CQZ_DockContainer::CQZ_DockContainer() {
  m_sizeMinHorz = CSize(9, 9);
  m_sizeMinVert = CSize(12, 9);
  m_sizeMinFloat = CSize(200, 300);
  m_sizeSavedVert = m_sizeVert;
  m_sizeSavedHorz = m_sizeHorz;
}

// The window goes before the tabs, because messages sent during its destruction can reach handlers
// that walk m_tabs. The context list owns nothing and is merely cleared; the tabs are owned here.
CQZ_DockContainer::~CQZ_DockContainer() {
  for (CQZ_DockContext* context : m_dockContexts) context->DestroyCreatedBars();
  m_dockContexts.clear();
  if (m_hWnd) DestroyWindow();
  for (CQZ_DockTab* tab : m_tabs) delete tab;
  m_tabs.clear();
}

CQZ_DockContext* CQZ_DockContainer::GetDockContext() const {
  return dynamic_cast<CQZ_DockContext*>(m_pDockContext);
}

int CQZ_DockContainer::OnCreate(LPCREATESTRUCT lpcs) {
  // Kept for EnableDocking, which passes it to the dock context it creates.
  m_pOwnerFrame = CWnd::FromHandle(lpcs->hwndParent);
  if (CQZ_ControlBar::OnCreate(lpcs) == -1) return -1;
  m_font.CreatePointFont(85, L"Tahoma");
  SetFont(&m_font, TRUE);
  m_bFocus = FALSE;
  return 0;
}

void CQZ_DockContainer::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle;
  if (!m_pDockContext) {
    auto* context = new CQZ_DockContext(this, m_pOwnerFrame);
    m_pDockContext = context;  // the control bar owns and deletes it
    m_dockContexts.push_back(context);
  }
  if (!CControlBar::GetOwner()) SetOwner(GetParent());
}

BOOL CQZ_DockContainer::IsCaptionShown() const { return !IsFloating(); }

void CQZ_DockContainer::GetTabClientRect(CRect* pRect, int nWithStrip) const {
  GetClientRect(pRect);
  if (nWithStrip != 1) return;
  if (m_nTabStyle == kQZ_TabStyleTop) {
    pRect->top += kQZ_TabStripSize;
  } else {
    pRect->left += kQZ_TabStripSize;
  }
}

// Wraps pWnd in a new tab that this container owns. The style also becomes the container's, so the
// last call decides where the strip lies. A title 60 pixels wide gives a tab of 60 + 28 + 20 = 108
// with an icon, 80 without.
BOOL CQZ_DockContainer::AddBar(CWnd* pWnd, const WCHAR* pszTitle, const WCHAR* pszName,
                               UINT nIconId, int nStyle) {
  m_nTabStyle = nStyle;
  auto* tab = new CQZ_DockTab;
  tab->m_pWnd = pWnd;
  tab->m_strTitle = pszTitle;
  tab->m_strName = pszName;
  tab->m_nStyle = nStyle;
  pWnd->SetParent(this);
  tab->m_bShown = (GetStyle() & WS_VISIBLE) != 0;
  HDC hdc = ::GetDC(m_hWnd);
  tab->m_nWidth = TextWidth(hdc, tab->m_strTitle);
  ::ReleaseDC(m_hWnd, hdc);
  if (nIconId) {
    tab->m_nWidth += kIconRoom;
    tab->m_hIcon = ::LoadIconW(AfxResourceHandle(), MAKEINTRESOURCEW(nIconId));
  }
  tab->m_nWidth += kTabPadding;
  CRect panel;
  GetTabClientRect(&panel, m_tabs.size() > 1 ? 1 : 0);
  pWnd->MoveWindow(&panel);
  pWnd->ShowWindow(SW_HIDE);
  m_tabs.push_back(tab);
  RelayoutTabs();
  return TRUE;
}

void CQZ_DockContainer::ShowContainer(BOOL bShow, BOOL bDelay) {
  if (CQZ_DockTab* tab = FindTab(m_nCurTab)) tab->m_bShown = bShow;
  CFrameWnd* site = m_pDockSite ? m_pDockSite : GetParentFrame();
  if (site) site->ShowControlBar(this, bShow, bDelay);
}

void CQZ_DockContainer::SelectTab(const WCHAR* pszName) {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    if (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_tabs[i]->m_strName, -1,
                         pszName, -1) == CSTR_EQUAL) {
      SetCurrentTab(static_cast<int>(i));
      return;
    }
  }
}

// Does not touch the panels itself: the repaint it requests swaps them through DrawBackground. The
// current index returns at once, so code that removes the current tab must first set m_nCurTab to
// -1 to get a new selection.
void CQZ_DockContainer::SetCurrentTab(int nIndex) {
  CQZ_DockTab* tab = FindTab(nIndex);
  if (nIndex == m_nCurTab || !tab) return;
  if (CQZ_DockTab* old = FindTab(m_nCurTab)) old->m_bShown = FALSE;
  m_nCurTab = nIndex;
  m_strTitle = tab->m_strTitle;
  SetWindowText(m_strTitle);
  SendMessage(WM_NCPAINT, 1);
  Invalidate(TRUE);
}

CQZ_DockTab* CQZ_DockContainer::FindTab(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_tabs.size())) return nullptr;
  return m_tabs[static_cast<size_t>(nIndex)];
}

// Takes over a tab that another container has given up; an existing selection stays.
BOOL CQZ_DockContainer::AttachTab(CQZ_DockTab* pTab) {
  if (!pTab) return FALSE;
  pTab->m_pWnd->SetParent(this);
  pTab->m_bShown = (GetStyle() & WS_VISIBLE) != 0;
  m_tabs.push_back(pTab);
  RelayoutTabs();
  return TRUE;
}

// Hands the current tab to the caller, who then owns it; the last tab is refused. The index
// becomes -1 so that RelayoutTabs selects the first remaining tab, as the old index may now name
// another tab or none.
CQZ_DockTab* CQZ_DockContainer::DetachCurrentTab() {
  CQZ_DockTab* tab = FindTab(m_nCurTab);
  if (m_tabs.size() <= 1 || !tab) return nullptr;
  tab->m_pWnd->ShowWindow(SW_HIDE);
  m_tabs.erase(m_tabs.begin() + m_nCurTab);
  m_nCurTab = -1;
  RelayoutTabs();
  return tab;
}

// The other list is emptied before the tabs are attached here, so that no tab sits in two lists
// that would both delete it. The emptied container is hidden, not destroyed.
BOOL CQZ_DockContainer::AttachAllFrom(CQZ_DockContainer* pOther) {
  std::vector<CQZ_DockTab*> moved;
  moved.swap(pOther->m_tabs);
  pOther->m_nCurTab = -1;
  for (CQZ_DockTab* tab : moved) AttachTab(tab);
  pOther->ShowWindow(SW_HIDE);
  if (pOther->m_pDockSite) pOther->m_pDockSite->FloatControlBar(pOther, CPoint(0, 0), 0);
  RelayoutTabs();
  return TRUE;
}

// With no current tab (-1) this selects the first one; on an empty list the index stays -1.
void CQZ_DockContainer::RelayoutTabs() {
  RecalcTabLayout();
  if (m_nCurTab == -1) SetCurrentTab(0);
  Invalidate(FALSE);
}

CRect CQZ_DockContainer::StripRect() const {
  CRect client;
  GetClientRect(&client);
  if (m_nTabStyle == kQZ_TabStyleTop) {
    client.bottom = client.top + kQZ_TabStripSize;
  } else {
    client.right = client.left + kQZ_TabStripSize;
  }
  return client;
}

void CQZ_DockContainer::RecalcTabLayout() {
  if (m_tabs.empty()) return;
  CRect client;
  GetClientRect(&client);
  // A lone tab of style 0 needs no strip: its panel covers the whole client area and is shown
  // directly.
  if (m_tabs.size() == 1 && m_nTabStyle == 0) {
    m_tabs[0]->m_pWnd->MoveWindow(&client);
    m_tabs[0]->m_pWnd->ShowWindow(SW_SHOWNOACTIVATE);
    return;
  }
  const bool top = m_nTabStyle == kQZ_TabStyleTop;
  CRect strip = top ? CRect(client.left + 2, client.top, client.right - 6, client.top + 23)
                    : CRect(client.left + 2, client.top + 2, client.left + 25, client.bottom - 1);
  CRect panel;
  GetTabClientRect(&panel, 1);
  int at = top ? strip.left : strip.top;
  // A pixel between neighbouring tabs belongs to neither: in the top style, lengths 108 and 80
  // give x from 2 to 109 and from 110 to 189, right edges excluded. All panels share one
  // rectangle.
  for (CQZ_DockTab* tab : m_tabs) {
    tab->m_rect = top ? CRect(at, strip.top, at + tab->m_nWidth - 1, strip.bottom)
                      : CRect(strip.left, at, strip.right, at + tab->m_nWidth - 1);
    at += tab->m_nWidth;
    tab->m_pWnd->MoveWindow(&panel);
  }
}

void CQZ_DockContainer::PaintTabs(CDC* pDC) {
  HDC hdc = *pDC;
  CRect strip = StripRect();
  if (m_nTabStyle == kQZ_TabStyleTop) {
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int k = 1; strip.top + k - 1 < strip.bottom; ++k) {
      FillSolid(hdc, CRect(strip.left, strip.top + k - 1, strip.right, strip.top + k), Shade(light, -3 * k));
    }
    m_btnClose.m_ptPos = CPoint(strip.right - 25, strip.top + 6);
    m_btnClose.Draw(pDC, m_bFocus);
    m_rcCloseDrawn = m_btnClose.GetRect();
    // Tells OnNcHitTest that this button's rectangle is in client coordinates, not window ones.
    m_bCloseInWindow = FALSE;
  } else {
    FillSolid(hdc, strip, ::GetSysColor(COLOR_BTNSHADOW));
  }
  HGDIOBJ old = ::SelectObject(hdc, m_font.m_hObject ? m_font.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    m_tabs[i]->Draw(this, pDC, static_cast<int>(i) == m_nCurTab);
  }
  ::SelectObject(hdc, old);
}

void CQZ_DockContainer::OnPaint() {
  CPaintDC dc(this);
  if (!m_tabs.empty()) PaintTabs(&dc);
}

void CQZ_DockContainer::OnSize(UINT, int, int) {
  RecalcTabLayout();
  Invalidate(FALSE);
}

int CQZ_DockContainer::TabFromPoint(CPoint clientPoint) const {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    if (m_tabs[i]->m_rect.PtInRect(clientPoint)) return static_cast<int>(i);
  }
  return -1;
}

// Converts to window coordinates, the system in which PaintNcExtra records the handle rectangles.
CPoint CQZ_DockContainer::HandlePoint(CPoint clientPoint) const {
  CRect window;
  GetWindowRect(&window);
  ClientToScreen(&clientPoint);
  return CPoint(clientPoint.x - window.left, clientPoint.y - window.top);
}

// The handle is tested first and reported as HTCLIENT, so that a press reaches OnLButtonDown and
// folds the container instead of starting an edge drag. Edges found by the base class win over the
// close button.
LRESULT CQZ_DockContainer::OnNcHitTest(CPoint point) {
  CRect window;
  GetWindowRect(&window);
  CPoint inWindow(point.x - window.left, point.y - window.top);
  if (m_rcHandleHit.PtInRect(inWindow)) return HTCLIENT;
  LRESULT base = CQZ_ControlBar::OnNcHitTest(point);
  if (base != HTCLIENT) return base;
  CPoint probe = inWindow;
  if (!m_bCloseInWindow) {
    probe = point;
    ScreenToClient(&probe);
  }
  if (!m_rcCloseDrawn.IsRectEmpty() && m_rcCloseDrawn.PtInRect(probe)) return HTCLOSE;
  return HTCLIENT;
}

void CQZ_DockContainer::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (nHitTest == HTCLOSE) return;  // the close button acts on release
  CQZ_ControlBar::OnNcLButtonDown(nHitTest, point);
}

void CQZ_DockContainer::OnNcLButtonUp(UINT nHitTest, CPoint) {
  if (nHitTest == HTCLOSE) ShowContainer(FALSE, FALSE);
  Default();
}

void CQZ_DockContainer::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_rcHandleHit.PtInRect(HandlePoint(point))) return;
  CQZ_ControlBar::OnMouseMove(nFlags, point);
}

// Tries the handle, then the tabs, then the rest of the client area. The tab is selected and
// m_bFromTab set before the loop starts, because the drag acts on the current tab and the context.
void CQZ_DockContainer::OnLButtonDown(UINT, CPoint point) {
  if (m_rcHandleHit.PtInRect(HandlePoint(point))) {
    ToggleExpanded();
    return;
  }
  SetFocus();
  CQZ_DockContext* context = GetDockContext();
  int tab = TabFromPoint(point);
  if (tab >= 0) {
    if (context) context->m_bFromTab = TRUE;
    SetCurrentTab(tab);
    TrackTabDrag();
    return;
  }
  if (context) context->m_bFromTab = FALSE;
  if (m_pDockBar && !m_bCollapsed) {
    TrackTabDrag();
    return;
  }
  Default();
}

void CQZ_DockContainer::OnLButtonDblClk(UINT, CPoint) {
  if (m_pDockBar && !IsFloating() && !m_bCollapsed && m_pDockContext) {
    m_pDockContext->ToggleDocking();
    return;
  }
  Default();
}

// Loops for as long as this window holds the mouse capture, so releasing it, here or in
// OnTabDragMove, is what ends the drag. Messages other than moves, button release and Escape are
// dispatched, which keeps painting alive.
void CQZ_DockContainer::TrackTabDrag() {
  SetCapture();
  while (::GetCapture() == m_hWnd) {
    MSG msg;
    // Zero means WM_QUIT, which is posted again so that the outer loop ends too.
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        CPoint point(msg.lParam);
        ::ClientToScreen(msg.hwnd, &point);
        OnTabDragMove(point);
        break;
      }
      case WM_LBUTTONUP:
        ::ReleaseCapture();
        break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          ::ReleaseCapture();
          break;
        }
        ::DispatchMessageW(&msg);
        break;
      default:
        ::DispatchMessageW(&msg);
        break;
    }
  }
}

void CQZ_DockContainer::OnTabDragMove(CPoint screenPoint) {
  CPoint point = screenPoint;
  ScreenToClient(&point);
  CRect band;
  GetClientRect(&band);
  if (m_nTabStyle == kQZ_TabStyleTop) {
    band.bottom = band.top + kTabDragBand;
  } else {
    band.right = band.left + kTabDragBand;
  }
  // Capture is given up before the docking drag, because holding it keeps TrackTabDrag looping.
  if (!band.PtInRect(point)) {
    ::ReleaseCapture();
    BeginDockDrag(screenPoint);
    return;
  }
  int over = TabFromPoint(point);
  if (over < 0 || over == m_nCurTab || m_nCurTab < 0) return;
  // The two tabs trade places and those between stay put: dragging A onto C in A B C gives C B A.
  // The current index then follows the dragged tab.
  std::swap(m_tabs[static_cast<size_t>(over)], m_tabs[static_cast<size_t>(m_nCurTab)]);
  m_tabs[static_cast<size_t>(m_nCurTab)]->m_bShown = TRUE;
  m_tabs[static_cast<size_t>(over)]->m_bShown = FALSE;
  m_nCurTab = over;
  RelayoutTabs();
}

void CQZ_DockContainer::BeginDockDrag(CPoint screenPoint) {
  CQZ_DockContext* context = GetDockContext();
  if (!context) return;
  context->StartDrag(screenPoint);
  context->m_bFromTab = FALSE;
}

BOOL CQZ_DockContainer::PreTranslateMessage(MSG* pMsg) {
  if (m_bTracking) return CQZ_ControlBar::PreTranslateMessage(pMsg);  // Escape ends an edge drag
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    return FALSE;
  }
  return CQZ_ControlBar::PreTranslateMessage(pMsg);
}

// The folded state is derived from the depth at every layout, so squeezing the bar below 20 pixels
// by its edge folds it too. ToggleExpanded's depths of 12 and 11 also lie below that limit.
CSize CQZ_DockContainer::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CQZ_ControlBar::CalcFixedLayout(bStretch, bHorz);
  m_bCollapsed = (bHorz ? size.cy : size.cx) < kCollapsedDepth;
  return size;
}

// Exchanges the docked size of the current orientation with a folded one and has the frame lay out
// again. A bar folded by dragging its edge saved nothing then, so it unfolds to the size saved
// last or the default.
void CQZ_DockContainer::ToggleExpanded() {
  if (!m_bCollapsed) {
    if (IsVertDocked()) {
      m_sizeSavedVert = m_sizeVert;
      m_sizeVert = CSize(12, 0);
      m_bCollapsed = TRUE;
    } else if (IsHorzDocked()) {
      m_sizeSavedHorz = m_sizeHorz;
      m_sizeHorz = CSize(11, 11);
      m_bCollapsed = TRUE;
    }
  } else {
    if (IsVertDocked()) {
      m_sizeVert = m_sizeSavedVert;
    } else if (IsHorzDocked()) {
      m_sizeHorz = m_sizeSavedHorz;
    }
    m_bCollapsed = FALSE;
  }
  if (m_pDockSite) m_pDockSite->RecalcLayout();
}

// Takes caption and handle space off the rectangle, after the base class. In the side style a
// container in the left dock bar loses 4 on the left, 24 at the top, 9 on the right and 4 below;
// in the bottom bar the top loses 9 + 24 = 33.
void CQZ_DockContainer::GetEdgeRect(CRect& rect, UINT nDockBarId) {
  CQZ_ControlBar::GetEdgeRect(rect, nDockBarId);
  if (!IsCaptionShown()) return;
  const bool side = m_nTabStyle != kQZ_TabStyleTop;
  const int c = side ? kCaptionHeight : 0;
  const int h = side ? kHandleDepth : 3;
  CRect inset(0, 0, 0, 0);
  switch (nDockBarId) {
    case kQZ_DockBarTop:
      inset = CRect(4, c + 2, 4, h);
      break;
    case kQZ_DockBarBottom:
      inset = CRect(4, h + c, 4, 4);
      break;
    case kQZ_DockBarLeft:
      inset = CRect(4, c, h, 4);
      break;
    case kQZ_DockBarRight:
      inset = CRect(h, c, 4, 4);
      break;
    default:
      return;
  }
  rect.left += inset.left;
  rect.top += inset.top;
  rect.right -= inset.right;
  rect.bottom -= inset.bottom;
}

void CQZ_DockContainer::FillHandle(CDC* pDC, const CRect& rect) {
  FillSolid(*pDC, rect, Shade(::GetSysColor(COLOR_BTNFACE), 12));
}

void CQZ_DockContainer::FillTriangle(CDC* pDC, const POINT* pPoints) {
  HRGN region = ::CreatePolygonRgn(pPoints, 3, ALTERNATE);
  ::FillRgn(*pDC, region, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ::DeleteObject(region);
}

void CQZ_DockContainer::PaintNcExtra(CDC* pDC, int left, int top, int right, int bottom) {
  if (!IsCaptionShown() || m_nTabStyle == kQZ_TabStyleTop) {
    // Empty rectangles contain no point, so clicks stop matching a handle painted earlier.
    m_rcHandle.SetRectEmpty();
    m_rcHandleHit.SetRectEmpty();
    return;
  }
  if (bottom > top && !m_bCollapsed) PaintCaption(pDC, left, top, right, bottom);
  if (m_sizeMinVert.cx > 12 || m_sizeMinVert.cy > 12) {
    m_rcHandle.SetRectEmpty();
    return;
  }
  // On a side bar the handle starts a third of the way down: a client area from 24 to 396 puts it
  // at 148 to 220.
  const int third = top + (bottom - top) / 3;
  const int centre = left + (right - left) / 2;
  CRect handle, hit;
  UINT edges = BF_TOP | BF_BOTTOM;
  switch (m_nDockBarId) {
    case kQZ_DockBarLeft:
      handle = CRect(right, third, right + kHandleDepth, third + kHandleLength);
      hit = CRect(right, third, right + kHandleHitDepth, third + kHandleLength);
      break;
    case kQZ_DockBarRight:
      handle = CRect(left - kHandleDepth, third, left, third + kHandleLength);
      hit = CRect(left - kHandleHitDepth, third, left, third + kHandleLength);
      break;
    case kQZ_DockBarTop:
      handle = CRect(centre - 36, bottom, centre + 36, bottom + kHandleDepth);
      hit = CRect(centre - 36, bottom, centre + 36, bottom + kHandleHitDepth);
      edges = BF_LEFT | BF_RIGHT;
      break;
    case kQZ_DockBarBottom:
      handle = CRect(centre - 36, top - 33, centre + 36, top - 24);
      hit = CRect(centre - 36, top - 42, centre + 36, top - 22);
      edges = BF_LEFT | BF_RIGHT;
      break;
    default:
      return;
  }
  FillHandle(pDC, handle);
  CRect etched = handle;
  ::DrawEdge(*pDC, &etched, EDGE_ETCHED, edges);
  const int l = handle.left, t = handle.top, r = handle.right, b = handle.bottom;
  const int mid = (t + b) / 2, m = (l + r) / 2;
  POINT points[3];
  auto set = [&points](POINT a, POINT bb, POINT c) {
    points[0] = a;
    points[1] = bb;
    points[2] = c;
  };
  // The arrow points the way the panel will move: towards the frame's edge when open, inwards when
  // folded. On the left its tip is at l when open and at r - 2 when folded.
  switch (m_nDockBarId) {
    case kQZ_DockBarLeft:
      if (m_bCollapsed) set({l + 1, mid - 6}, {l + 1, mid + 6}, {r - 2, mid});
      else set({r - 3, mid - 6}, {r - 3, mid + 6}, {l, mid});
      break;
    case kQZ_DockBarRight:
      if (m_bCollapsed) set({r - 1, mid - 6}, {r - 1, mid + 6}, {l + 2, mid});
      else set({l + 2, mid - 6}, {l + 2, mid + 6}, {r - 1, mid});
      break;
    case kQZ_DockBarTop:
      if (m_bCollapsed) set({m - 6, t}, {m + 6, t}, {m, b - 3});
      else set({m - 6, b - 2}, {m + 6, b - 2}, {m, t});
      break;
    default:
      if (m_bCollapsed) set({m - 6, b - 1}, {m + 6, b - 1}, {m, t + 1});
      else set({m - 6, t + 1}, {m + 6, t + 1}, {m, b - 1});
      break;
  }
  FillTriangle(pDC, points);
  m_rcHandle = handle;
  m_rcHandleHit = hit;
}

void CQZ_DockContainer::PaintCaption(CDC* pDC, int left, int top, int right, int) {
  CRect caption(left, top - kCaptionHeight, right, top);
  if (m_nDockBarId == kQZ_DockBarLeft) caption.right += kHandleDepth;
  if (m_nDockBarId == kQZ_DockBarRight) caption.left -= kHandleDepth;
  COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // The brightest channel limits the starting shade, so none is cut off at 255 and the tint holds.
  // A face of 240, 240, 240 starts from 15, and its rows run from 254 down to 231; a darker face
  // starts from 24 and ends at its own colour.
  int s = std::min({kCaptionHeight, 255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face)});
  for (int y = caption.top; y < caption.bottom; ++y) {
    --s;
    FillSolid(*pDC, CRect(caption.left, y, caption.right, y + 1), Shade(face, s));
  }
  m_btnClose.m_ptPos = CPoint(caption.right - 20, top - 19);
  m_btnClose.Draw(pDC, m_bFocus);
  m_rcCloseDrawn = m_btnClose.GetRect();
  m_bCloseInWindow = TRUE;
}

// Serves as a poll: focus and cursor are compared with the state last painted, and nothing is
// redrawn while they agree.
void CQZ_DockContainer::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  if (!IsCaptionShown()) return;
  HWND focus = ::GetFocus();
  BOOL hasFocus = focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // Asking through WM_NCHITTEST reuses OnNcHitTest, so the button lights up where a click would
  // hit it.
  bool overClose = SendMessage(WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y)) == HTCLOSE;
  bool buttonDown = ::GetKeyState(VK_LBUTTON) < 0;
  BOOL pressed = overClose && buttonDown;
  BOOL hot = overClose && !buttonDown;
  if (hasFocus == m_bFocus && pressed == m_btnClose.m_bPressed && hot == m_btnClose.m_bHot) return;
  m_bFocus = hasFocus;
  m_btnClose.m_bPressed = pressed;
  m_btnClose.m_bHot = hot;
  SendMessage(WM_NCPAINT, 1);
  // The top strip's button lies in the client area, which WM_NCPAINT does not repaint.
  if (!m_bCloseInWindow && !m_rcCloseDrawn.IsRectEmpty()) InvalidateRect(&m_rcCloseDrawn, FALSE);
}

/*
 * Draws a button entirely by itself and tracks the pointer to give it a hover look. Both ways of
 * attaching a window force the owner-draw style, so painting arrives in DrawItem, which lays
 * background, frame, icon, caption and focus mark over each other in that order. The mouse
 * handlers keep m_bMouseOnButton in step with the mouse capture, and the painting methods read
 * that flag to choose colours, icon and frame. The button owns its icons, its cursor and a cached
 * copy of the parent's pixels, which is dropped whenever it may no longer match the screen.
 */
#include "editor/shell/widgets/win/ckwe_flatbutton.h"

#include "classlib/afx_globals.h"

IMPLEMENT_DYNAMIC(CKWE_FlatButton, CButton)
IMPLEMENT_DYNAMIC(CKWE_IconButton, CKWE_FlatButton)

BEGIN_MESSAGE_MAP(CKWE_FlatButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
ON_WM_KILLFOCUS()
ON_WM_SETCURSOR()
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONDBLCLK()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Tool id of the button's whole client rectangle in its tooltip.
const UINT_PTR kButtonTool = 1;
// Room between an icon and the button's edge or its caption.
const int kIconGap = 3;
// The focus rectangle sits this far inside the button.
const int kFocusInset = 3;

// Draws a line one pixel wide; LineTo leaves out the end point, so callers pass an end one pixel
// beyond the last one they want.
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = ::SelectObject(hdc, pen);
  ::MoveToEx(hdc, x1, y1, nullptr);
  ::LineTo(hdc, x2, y2);
  ::SelectObject(hdc, old);
  ::DeleteObject(pen);
}

}  // namespace

// The hover colours start equal to the normal ones, so hovering changes no colour until a setter
// makes them differ.
CKWE_FlatButton::CKWE_FlatButton()
    : m_crFace(::GetSysColor(COLOR_BTNFACE)),
      m_crText(::GetSysColor(COLOR_BTNTEXT)),
      m_crHoverFace(::GetSysColor(COLOR_BTNFACE)),
      m_crHoverText(::GetSysColor(COLOR_BTNTEXT)) {}

CKWE_FlatButton::~CKWE_FlatButton() {
  DestroyIcons();
  if (m_hCursor) ::DestroyCursor(m_hCursor);
  FreeBackground();
}

void CKWE_FlatButton::DestroyIcons() {
  // SetIcons stores the first icon in both members when no second is given, and one handle must be
  // destroyed only once.
  if (m_hIcon2 && m_hIcon2 != m_hIcon) ::DestroyIcon(m_hIcon2);
  if (m_hIcon) ::DestroyIcon(m_hIcon);
  m_hIcon = m_hIcon2 = nullptr;
}

// The old bitmap goes back into the memory DC first, because a bitmap cannot be deleted while it
// is selected. Clearing the handles lets this run again, as it does in the destructor after
// OnDestroy, and makes the next transparent paint take a new copy.
void CKWE_FlatButton::FreeBackground() {
  if (m_dcBk) {
    ::SelectObject(m_dcBk, m_pbmpOldBk);
    ::DeleteDC(m_dcBk);
  }
  if (m_bmpBk) ::DeleteObject(m_bmpBk);
  m_dcBk = nullptr;
  m_bmpBk = nullptr;
  m_pbmpOldBk = nullptr;
}

void CKWE_FlatButton::OnDestroy() {
  FreeBackground();
  Default();
}

void CKWE_FlatButton::PreSubclassWindow() {
  // The button type is a number within the mask and not a set of flags: BS_OWNERDRAW (0x0B) also
  // contains the bit of BS_DEFPUSHBUTTON (0x01), so the whole field is compared and replaced.
  m_bIsDefault = (GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
}

// Runs only for a button made through Create, before its window exists; a control taken over from
// a dialog gets the style in PreSubclassWindow.
BOOL CKWE_FlatButton::PreCreateWindow(CREATESTRUCT& cs) {
  m_bIsDefault = (cs.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

// The icons are loaded without LR_SHARED, so they belong to the button and DestroyIcons may
// destroy them. An id of 0 loads nothing, and SetIcons then uses the first icon for both states.
BOOL CKWE_FlatButton::SetIconRes(UINT nIcon, UINT nIcon2) {
  auto load = [](UINT id) -> HICON {
    if (!id) return nullptr;
    return static_cast<HICON>(
        ::LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  };
  return SetIcons(load(nIcon), load(nIcon2));
}

// Takes ownership of both handles. The icons held so far are destroyed first, so the caller must
// not pass one of them again. Returns FALSE when there is no first icon.
BOOL CKWE_FlatButton::SetIcons(HICON hIcon, HICON hIcon2) {
  DestroyIcons();
  m_hIcon = hIcon;
  m_hIcon2 = hIcon2 ? hIcon2 : hIcon;
  m_cxIcon = m_cyIcon = 0;
  ICONINFO info = {};
  if (m_hIcon && ::GetIconInfo(m_hIcon, &info)) {
    // The hot spot of an icon is its centre, so a 32 x 32 icon reports 16, 16 and doubling gives
    // its size.
    m_cxIcon = static_cast<BYTE>(info.xHotspot * 2);
    m_cyIcon = static_cast<BYTE>(info.yHotspot * 2);
    // GetIconInfo creates these bitmaps for the caller, who must delete them; a monochrome icon
    // has no colour bitmap.
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
  }
  Repaint(TRUE);
  return m_hIcon != nullptr;
}

void CKWE_FlatButton::SetBtnCursor(HCURSOR hCursor) {
  // Setting the same cursor again must not destroy it.
  if (m_hCursor && m_hCursor != hCursor) ::DestroyCursor(m_hCursor);
  m_hCursor = hCursor;
}

// A tooltip is a top-level window, costly to make: it is made when the
// pointer first reaches the button, the only time it can show.
void CKWE_FlatButton::InitToolTip() {
  if (m_ToolTip.m_hWnd) return;
  m_ToolTip.Create(this);
  // Stays inactive until ApplyTip has a text to show.
  m_ToolTip.Activate(FALSE);
  if (!m_strTip.IsEmpty()) ApplyTip();
}

void CKWE_FlatButton::ApplyTip() {
  // The tool is registered once; later calls only change its text and activation.
  if (m_ToolTip.GetToolCount() == 0) {
    CRect client;
    GetClientRect(&client);
    m_ToolTip.AddTool(this, m_strTip, &client, kButtonTool);
  }
  m_ToolTip.UpdateTipText(m_strTip, this, kButtonTool);
  m_ToolTip.Activate(m_bTipActive);
}

void CKWE_FlatButton::SetTooltip(const WCHAR* pszText, BOOL bActivate) {
  if (!pszText) return;
  m_strTip = pszText;
  m_bTipActive = bActivate;
  // Before the tooltip window exists the text just waits in m_strTip, and InitToolTip applies it.
  if (m_ToolTip.m_hWnd) ApplyTip();
}

void CKWE_FlatButton::SetTooltipRes(UINT nText, BOOL bActivate) {
  CString text;
  // A missing or empty string resource leaves the present tip as it is.
  if (text.LoadString(nText) && !text.IsEmpty()) SetTooltip(text, bActivate);
}

void CKWE_FlatButton::Enable() {
  EnableWindow(TRUE);
  // RedrawWindow repaints at once instead of waiting for the next paint message.
  RedrawWindow();
}

void CKWE_FlatButton::Disable() {
  EnableWindow(FALSE);
  RedrawWindow();
}

void CKWE_FlatButton::ResetFaceColor(BOOL bRepaint) { SetFaceColor(::GetSysColor(COLOR_BTNFACE), bRepaint); }
void CKWE_FlatButton::ResetTextColor(BOOL bRepaint) { SetTextColor(::GetSysColor(COLOR_BTNTEXT), bRepaint); }
void CKWE_FlatButton::ResetHoverFaceColor(BOOL bRepaint) {
  SetHoverFaceColor(::GetSysColor(COLOR_BTNFACE), bRepaint);
}
void CKWE_FlatButton::ResetHoverTextColor(BOOL bRepaint) {
  SetHoverTextColor(::GetSysColor(COLOR_BTNTEXT), bRepaint);
}
void CKWE_FlatButton::SetFaceColor(COLORREF color, BOOL bRepaint) {
  m_crFace = color;
  Repaint(bRepaint);
}
void CKWE_FlatButton::SetTextColor(COLORREF color, BOOL bRepaint) {
  m_crText = color;
  Repaint(bRepaint);
}
// The hover colours also serve the pressed look, even when the pointer is not marked as being over
// the button.
void CKWE_FlatButton::SetHoverFaceColor(COLORREF color, BOOL bRepaint) {
  m_crHoverFace = color;
  Repaint(bRepaint);
}
void CKWE_FlatButton::SetHoverTextColor(COLORREF color, BOOL bRepaint) {
  m_crHoverText = color;
  Repaint(bRepaint);
}

BOOL CKWE_FlatButton::PreTranslateMessage(MSG* pMsg) {
  // A tooltip takes nothing but the pointer's messages.
  if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) {
    InitToolTip();
    m_ToolTip.RelayEvent(pMsg);
  }
  return CButton::PreTranslateMessage(pMsg);
}

void CKWE_FlatButton::CancelHover() {
  if (!m_bMouseOnButton) return;
  m_bMouseOnButton = FALSE;
  Invalidate();
}

// Hovering is tracked through the mouse capture: the first move over the button captures the
// mouse, so moves outside it still arrive here and show that the pointer has left. Only the flat
// look needs this.
void CKWE_FlatButton::OnMouseMove(UINT nFlags, CPoint point) {
  Default();
  if (!m_bIsFlat) return;
  const bool leftDown = (nFlags & MK_LBUTTON) != 0;
  // A drag that began elsewhere and passes over the button must not light it up.
  if (leftDown && !m_bMouseOnButton) return;
  if (::GetCapture() != m_hWnd) {
    // GetActiveWindow is null while another thread's window is active, so a button in the
    // background does not take the capture.
    if (::GetActiveWindow() && (::GetWindow(m_hWnd, GW_OWNER) || ::GetParent(m_hWnd))) {
      m_bMouseOnButton = TRUE;
      SetCapture();
      Invalidate();
    }
    return;
  }
  CPoint screen = point;
  ClientToScreen(&screen);
  if (::WindowFromPoint(screen) != m_hWnd) {
    // The flag is cleared before the capture is released, so OnCaptureChanged finds it unset and
    // returns early. While the left button is down the capture stays, because the press under way
    // still needs it.
    CancelHover();
    if (!leftDown) ::ReleaseCapture();
  }
}

// Ends the hover look when another window takes the capture, since no move outside the button
// would arrive to end it.
void CKWE_FlatButton::OnCaptureChanged(CWnd*) {
  Default();
  if (!m_bMouseOnButton) return;
  m_bMouseOnButton = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate();
}

void CKWE_FlatButton::OnKillFocus(CWnd*) {
  Default();
  if (m_bIsFlat) CancelHover();
}

BOOL CKWE_FlatButton::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_hCursor) {
    ::SetCursor(m_hCursor);
    // TRUE stops further processing, which would set the class cursor again.
    return TRUE;
  }
  return static_cast<BOOL>(Default());
}

void CKWE_FlatButton::OnSysColorChange() {
  Default();
  // The copied pixels still show the parent in its former colours; the next paint copies them
  // anew.
  FreeBackground();
}

// The second click of a quick pair is turned into a plain button press, so fast clicking presses
// the button each time.
void CKWE_FlatButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// A null brush keeps the system from filling the background, which PaintBackground supplies.
HBRUSH CKWE_FlatButton::CtlColor(CDC*, UINT) {
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CKWE_FlatButton::PaintBackground(CDC* pDC, const CRect& rect, BOOL bPressed) {
  HDC hdc = *pDC;
  if (!m_bDrawTransparent) {
    HBRUSH brush = ::CreateSolidBrush(m_bMouseOnButton || bPressed ? m_crHoverFace : m_crFace);
    ::FillRect(hdc, &rect, brush);
    ::DeleteObject(brush);
    return;
  }
  CRect client;
  GetClientRect(&client);
  HWND parent = ::GetParent(m_hWnd);
  CRect inParent = client;
  ::MapWindowPoints(m_hWnd, parent, reinterpret_cast<POINT*>(&inParent), 2);
  // The parent's pixels are taken once for each place: a button moved
  // elsewhere (a property row's buttons follow the edited row) would show
  // the pixels of its former place.
  if (m_dcBk && inParent != m_rcBk) FreeBackground();
  // The copy is kept because, once the button has drawn itself, the parent's DC could return the
  // button's own icon and caption too.
  if (!m_dcBk) {
    m_rcBk = inParent;
    HDC parentDC = ::GetDC(parent);
    m_dcBk = ::CreateCompatibleDC(parentDC);
    m_bmpBk = ::CreateCompatibleBitmap(parentDC, client.Width(), client.Height());
    m_pbmpOldBk = ::SelectObject(m_dcBk, m_bmpBk);
    ::BitBlt(m_dcBk, 0, 0, client.Width(), client.Height(), parentDC, inParent.left, inParent.top,
             SRCCOPY);
    ::ReleaseDC(parent, parentDC);
  }
  ::BitBlt(hdc, 0, 0, client.Width(), client.Height(), m_dcBk, 0, 0, SRCCOPY);
}

// Fills the face whatever m_bDrawTransparent says, so SetTransparent has no effect here.
void CKWE_IconButton::PaintBackground(CDC* pDC, const CRect& rect, BOOL bPressed) {
  HBRUSH brush = ::CreateSolidBrush(m_bMouseOnButton || bPressed ? m_crHoverFace : m_crFace);
  ::FillRect(*pDC, &rect, brush);
  ::DeleteObject(brush);
}

void CKWE_FlatButton::FrameRect3D(HDC hdc, const CRect& r, int topLeft, int bottomRight) {
  COLORREF tl = ::GetSysColor(topLeft);
  COLORREF br = ::GetSysColor(bottomRight);
  Line(hdc, r.left, r.bottom - 1, r.left, r.top, tl);
  Line(hdc, r.left, r.top, r.right - 1, r.top, tl);
  Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom - 1, br);
  // The end lies one pixel left of the rectangle because LineTo omits it: for a 20 x 20 rectangle
  // at 0, 0 the line runs from x 19 down to 0. The bottom left corner thus takes the bottom right
  // colour.
  Line(hdc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, br);
}

void CKWE_FlatButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  HDC hdc = lpDIS->hDC;
  const BOOL pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
  const BOOL focused = (lpDIS->itemState & ODS_FOCUS) != 0;
  const BOOL disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
  CRect rect = lpDIS->rcItem;
  ::SetBkMode(hdc, TRANSPARENT);
  if (!m_bIsFlat && (focused || m_bIsDefault)) {
    ::FrameRect(hdc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The raised or sunken frame then lies inside the black border.
    rect.DeflateRect(1, 1);
  }
  PaintBackground(pDC, rect, pressed);
  if (!pressed) {
    if (!m_bIsFlat) {
      Line(hdc, rect.left, rect.bottom - 1, rect.left, rect.top, ::GetSysColor(COLOR_BTNHIGHLIGHT));
      Line(hdc, rect.left, rect.top, rect.right, rect.top, ::GetSysColor(COLOR_BTNHIGHLIGHT));
      Line(hdc, rect.left + 1, rect.bottom - 2, rect.left + 1, rect.top + 1, ::GetSysColor(COLOR_3DLIGHT));
      Line(hdc, rect.left + 1, rect.top + 1, rect.right - 1, rect.top + 1, ::GetSysColor(COLOR_3DLIGHT));
      Line(hdc, rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1, ::GetSysColor(COLOR_3DDKSHADOW));
      Line(hdc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, ::GetSysColor(COLOR_3DDKSHADOW));
      Line(hdc, rect.left + 1, rect.bottom - 2, rect.right - 2, rect.bottom - 2, ::GetSysColor(COLOR_BTNSHADOW));
      Line(hdc, rect.right - 2, rect.top + 1, rect.right - 2, rect.bottom - 1, ::GetSysColor(COLOR_BTNSHADOW));
    } else if (m_bMouseOnButton && m_bDrawFlatFrame) {
      FrameRect3D(hdc, rect, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
  } else if (!m_bIsFlat) {
    HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::FrameRect(hdc, &rect, shadow);
    ::DeleteObject(shadow);
  } else if (m_bDrawFlatFrame) {
    FrameRect3D(hdc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  }
  CString title;
  if (m_bShowText) GetWindowText(title);
  CRect caption = lpDIS->rcItem;
  // Comes before the caption, because it narrows the area in which the caption is centred.
  if (m_hIcon) DrawIcon(pDC, title, lpDIS->rcItem, &caption, pressed, disabled);
  if (!title.IsEmpty()) {
    CRect measured = caption;
    ::DrawTextW(hdc, title, -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    // A text 40 wide in a caption area 60 wide starts 10 from its left edge.
    CRect centred(CPoint(caption.left + (caption.Width() - measured.Width()) / 2,
                         caption.top + (caption.Height() - measured.Height()) / 2),
                  measured.Size());
    if (pressed) centred.OffsetRect(1, 1);
    ::SetTextColor(hdc, disabled ? ::GetSysColor(COLOR_GRAYTEXT)
                                 : (m_bMouseOnButton || pressed ? m_crHoverText : m_crText));
    ::DrawTextW(hdc, title, -1, &centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  if (focused && (!m_bIsFlat || m_bDrawFlatFocus)) {
    CRect focus = lpDIS->rcItem;
    focus.DeflateRect(kFocusInset, kFocusInset);
    ::DrawFocusRect(hdc, &focus);
  }
}

// Without a caption the icon is centred whatever the alignment. With one, a 16 pixel icon on the
// left starts at 3 and moves the caption's left edge to 19; above, it starts at the top and moves
// the caption's top down by 16.
void CKWE_FlatButton::DrawIcon(CDC* pDC, const CString& title, const CRect& rcItem, CRect* rpTitle,
                               BOOL bPressed, BOOL bDisabled) {
  const int w = m_cxIcon;
  const int h = m_cyIcon;
  const bool hasTitle = !title.IsEmpty();
  CRect client;
  GetClientRect(&client);
  int x = rcItem.left + (rcItem.Width() - w) / 2;
  int y = rcItem.top + (rcItem.Height() - h) / 2;
  switch (m_nAlign) {
    case kIconAbove:
      if (hasTitle) {
        y = rcItem.top;
        rpTitle->top += h;
      }
      break;
    case kIconRight:
      if (hasTitle) {
        x = client.right - (w + kIconGap);
        rpTitle->left = rcItem.left + kIconGap;
        rpTitle->right -= w + kIconGap;
      }
      break;
    default:
      if (hasTitle) {
        x = rcItem.left + kIconGap;
        rpTitle->left += w + kIconGap;
      }
      break;
  }
  if (bPressed) {
    ++x;
    ++y;
  }
  // The first icon is the one for hovering and pressing; the second shows while the button is
  // idle.
  HICON icon = (m_bMouseOnButton || bPressed) ? m_hIcon : m_hIcon2;
  UINT state = DST_ICON | (bDisabled ? DSS_DISABLED : DSS_NORMAL);
  ::DrawStateW(*pDC, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, w, h, state);
}

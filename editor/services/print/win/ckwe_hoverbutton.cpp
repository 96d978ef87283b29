/*
 * Turns a button of a dialog template into an owner-drawn image button that keeps its hover, check
 * and default state in its own flags. PreSubclassWindow switches the window over, and SetBitmaps
 * takes the images and builds a mask for each. The message handlers change the flags and
 * invalidate the window; DrawItem reads the flags and paints face, frame, image, caption and focus
 * mark in that order. A hover starts in OnMouseMove alone and ends through EndHover, whichever
 * message ends it.
 */
#include "editor/services/print/win/ckwe_hoverbutton.h"

#include <commctrl.h>

#include "classlib/cdc.h"

IMPLEMENT_DYNAMIC(CKWE_HoverButton, CButton)

BEGIN_MESSAGE_MAP(CKWE_HoverButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_KILLFOCUS()
ON_WM_CANCELMODE()
ON_WM_ACTIVATE()
ON_WM_ENABLE()
ON_WM_GETDLGCODE()
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

// The widest tip the (inactive) tooltip would show.
constexpr int kTooltipWidth = 400;
// Space between the image and the edge when the button has a caption.
constexpr int kImageMargin = 3;

}  // namespace

CKWE_HoverButton::CKWE_HoverButton() {
  const Colours system = {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT)};
  m_hoverColours = m_normalColours = m_focusColours = system;
}

CKWE_HoverButton::~CKWE_HoverButton() {
  FreeImages();
  if (m_hTooltip) ::DestroyWindow(m_hTooltip);
}

// Notes what the template asked for before the style is overwritten: BS_OWNERDRAW takes the place
// of the bits that tell a check box or a default push button, so later handlers can learn these
// only from the members set here.
void CKWE_HoverButton::PreSubclassWindow() {
  const DWORD style = GetStyle();
  m_nButtonType = style & 0x1F;
  if (m_nButtonType & BS_CHECKBOX) m_bCheckBox = TRUE;
  if (m_nButtonType == BS_DEFPUSHBUTTON) {
    m_bDefault = TRUE;
    m_nButtonType = BS_PUSHBUTTON;
  }
  ::SetWindowLongW(m_hWnd, GWL_STYLE, (style & ~0x0FUL) | BS_OWNERDRAW);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CButton::PreSubclassWindow();
}

// Deletes the bitmaps as well as the masks: the button owns each handle it has stored. Resetting
// the entry lets this run again, from SetBitmaps and then the destructor, without deleting a
// handle twice.
void CKWE_HoverButton::FreeImages() {
  for (Image& image : m_images) {
    if (image.bitmap) ::DeleteObject(image.bitmap);
    if (image.mask) ::DeleteObject(image.mask);
    image = Image();
  }
  m_bHasDisabled = FALSE;
}

// Changes the bitmap it is given: pixels in the transparent colour end up black. The handle is
// stored before anything can fail, so that FreeImages in SetBitmaps also deletes the bitmap that
// caused the error.
DWORD CKWE_HoverButton::StoreImage(Image* image, HBITMAP bitmap, COLORREF transparent) {
  image->bitmap = bitmap;
  image->transparent = transparent;
  BITMAP info = {};
  if (!::GetObjectW(bitmap, sizeof info, &info)) return kNoSize;
  image->width = info.bmWidth;
  image->height = info.bmHeight;
  image->mask = ::CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  if (!image->mask) return kNoMask;
  HDC source = ::CreateCompatibleDC(nullptr);
  HDC mask = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = ::SelectObject(source, bitmap);
  HGDIOBJ oldMask = ::SelectObject(mask, image->mask);
  // The mask is 1 where the bitmap has the transparent colour; those pixels
  // of the bitmap then become black, so that the image ORs onto the face.
  const COLORREF oldBack = ::SetBkColor(source, transparent);
  ::BitBlt(mask, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // A one-bit bitmap copied into a colour one paints its 0 bits in the destination's text colour
  // and its 1 bits in the background colour. With white text on black, the AND keeps the image's
  // pixels (0, white) and clears the transparent ones (1, black).
  const COLORREF oldText = ::SetTextColor(source, RGB(255, 255, 255));
  ::SetBkColor(source, RGB(0, 0, 0));
  ::BitBlt(source, 0, 0, info.bmWidth, info.bmHeight, mask, 0, 0, SRCAND);
  ::SetTextColor(source, oldText);
  ::SetBkColor(source, oldBack);
  ::SelectObject(source, oldSource);
  ::SelectObject(mask, oldMask);
  ::DeleteDC(source);
  ::DeleteDC(mask);
  return kOk;
}

DWORD CKWE_HoverButton::SetBitmaps(HBITMAP normal, COLORREF normal_transparent,
                                   HBITMAP alternative, COLORREF alternative_transparent,
                                   HBITMAP disabled, COLORREF disabled_transparent) {
  // The old images go first, so the handles passed in must not be ones the button already holds.
  FreeImages();
  const struct {
    HBITMAP bitmap;
    COLORREF transparent;
  } given[kImageCount] = {{normal, normal_transparent},
                          {alternative, alternative_transparent},
                          {disabled, disabled_transparent}};
  for (int i = 0; i < kImageCount; ++i) {
    if (!given[i].bitmap) continue;
    const DWORD result = StoreImage(&m_images[i], given[i].bitmap, given[i].transparent);
    if (result != kOk) {
      FreeImages();
      return result;
    }
  }
  m_bHasDisabled = disabled != nullptr;
  if (m_hWnd) Invalidate();
  return kOk;
}

void CKWE_HoverButton::EndHover() {
  if (m_bFlat && m_bHovered) {
    m_bHovered = FALSE;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
}

void CKWE_HoverButton::OnMouseMove(UINT nFlags, CPoint point) {
  Default();
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  HWND under = ::WindowFromPoint(screen);
  // A move with the left button down starts no hover, so a drag that began elsewhere does not
  // raise the button, nor does one that left it and came back.
  if (((nFlags & MK_LBUTTON) && !m_bHovered) || !m_bFlat) return;
  if (under == m_hWnd) {
    if (!m_bHovered) {
      m_bHovered = TRUE;
      Invalidate();
      // One request brings one WM_MOUSELEAVE, so it is made anew for each hover; without it the
      // button could stay raised after the pointer has gone.
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
      ::TrackMouseEvent(&track);
    }
  } else {
    EndHover();
  }
}

void CKWE_HoverButton::OnMouseLeave() { EndHover(); }

void CKWE_HoverButton::OnKillFocus(CWnd*) {
  Default();
  EndHover();
}

void CKWE_HoverButton::OnCancelMode() {
  Default();
  EndHover();
}

void CKWE_HoverButton::OnActivate(UINT nState, CWnd*, BOOL) {
  Default();
  if (nState == WA_INACTIVE) EndHover();
}

void CKWE_HoverButton::OnEnable(BOOL bEnable) {
  Default();
  if (!bEnable) EndHover();
}

// The window style says only owner-drawn, so the dialog manager learns from m_bDefault whether
// this is the default button.
UINT CKWE_HoverButton::OnGetDlgCode() {
  const UINT code = static_cast<UINT>(Default());
  return code | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void CKWE_HoverButton::OnSysColorChange() { Default(); }

// Dialogs move the default mark with BM_SETSTYLE, which would also end the owner drawing. The mark
// goes into m_bDefault and the type bits are forced back: BS_DEFPUSHBUTTON (1) and BS_PUSHBUTTON
// (0) both become 0x0B, BS_OWNERDRAW.
LRESULT CKWE_HoverButton::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  const UINT type = static_cast<UINT>(wParam) & 0x0F;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) m_bDefault = type == BS_DEFPUSHBUTTON;
  return DefWindowProc(BM_SETSTYLE, (wParam & ~0x14) | BS_OWNERDRAW, lParam);
}

// An indeterminate state is stored as checked, so OnGetCheck answers 0 or 1 and never
// BST_INDETERMINATE.
LRESULT CKWE_HoverButton::OnSetCheck(WPARAM wParam, LPARAM) {
  if (m_bCheckBox) {
    m_bChecked = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
    Invalidate();
  }
  return 0;
}

LRESULT CKWE_HoverButton::OnGetCheck(WPARAM, LPARAM) { return m_bChecked; }

// An owner-drawn button does not toggle by itself, so the state flips here, before the parent
// hears of the click; a parent that then asks for the check gets the new state.
BOOL CKWE_HoverButton::OnClicked() {
  ::SetFocus(m_hWnd);
  if (m_bCheckBox) {
    m_bChecked = !m_bChecked;
    Invalidate();
  }
  return FALSE;  // the parent gets the click too
}

HBRUSH CKWE_HoverButton::CtlColor(CDC*, UINT) {
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CKWE_HoverButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A double click counts as a second click.
  if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
  return CButton::WindowProc(message, wParam, lParam);
}

BOOL CKWE_HoverButton::PreTranslateMessage(MSG* pMsg) {
  if (!m_hTooltip && m_hWnd) {
    // A tooltip with no tool text: it is made and fed, and never shows.
    m_hTooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                   nullptr, nullptr);
    if (m_hTooltip) {
      ::SendMessageW(m_hTooltip, TTM_ACTIVATE, FALSE, 0);
      ::SendMessageW(m_hTooltip, TTM_SETMAXTIPWIDTH, 0, kTooltipWidth);
    }
  }
  if (m_hTooltip) ::SendMessageW(m_hTooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
  return CButton::PreTranslateMessage(pMsg);
}

void CKWE_HoverButton::DrawBackground(CDC* pDC, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(pDC->GetSafeHdc(), &rect, brush);
  ::DeleteObject(brush);
}

void CKWE_HoverButton::DrawFrame(CDC* pDC, const RECT& rect, BOOL pressed) {
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
  pDC->Draw3dRect(&rect, pressed ? dark : light, pressed ? light : dark);
}

void CKWE_HoverButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  // A checked check box counts as pressed for as long as it stays checked, so the sunken frame is
  // its check mark.
  m_bPressed = (lpDIS->itemState & ODS_SELECTED) != 0 || (m_bCheckBox && m_bChecked);
  m_bFocused = (lpDIS->itemState & ODS_FOCUS) != 0;
  m_bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
  RECT item = lpDIS->rcItem;
  ::SetBkMode(lpDIS->hDC, TRANSPARENT);
  if (!m_bFlat && (m_bFocused || m_bDefault)) {
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    ::FrameRect(lpDIS->hDC, &item, black);
    ::InflateRect(&item, -1, -1);
  }
  const Colours& colours =
      m_bHovered || m_bPressed ? m_hoverColours : (m_bFocused ? m_focusColours : m_normalColours);
  DrawBackground(pDC, item, colours.background);
  if (!m_bPressed && !m_bFlat) {
    ::DrawEdge(lpDIS->hDC, &item, EDGE_RAISED, BF_RECT);
  } else if (!m_bPressed && m_bHovered && m_bFrameWhenFlat) {
    DrawFrame(pDC, item, FALSE);
  } else if (m_bPressed && !m_bFlat) {
    HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::FrameRect(lpDIS->hDC, &item, shadow);
    ::DeleteObject(shadow);
  } else if (m_bPressed && m_bFrameWhenFlat) {
    DrawFrame(pDC, item, TRUE);
  }
  const BOOL hasCaption = ::GetWindowTextLengthW(m_hWnd) > 0;
  // The image comes before the caption: DrawCaption changes the text and background colours of the
  // device context, and the one-bit mask is painted in just these two colours.
  DrawImage(pDC, item, hasCaption, m_bPressed, m_bDisabled);
  if (hasCaption) DrawCaption(pDC, item, m_bPressed, m_bDisabled);
  if (m_bFocused && (!m_bFlat || m_bFocusWhenFlat)) {
    RECT focus = item;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(lpDIS->hDC, &focus);
  }
}

void CKWE_HoverButton::DrawImage(CDC* pDC, const RECT& item, BOOL hasCaption, BOOL pressed,
                                 BOOL disabled) {
  // The alternative image, when there is one, is the idle look, and the normal image takes over on
  // hover or press. A check box ignores the hover here, so its image changes only between
  // unchecked and pressed or checked.
  int slot = kNormal;
  if (disabled && m_bHasDisabled) {
    slot = kDisabled;
  } else if (m_images[kAlternative].bitmap && !pressed && (m_bCheckBox || !m_bHovered)) {
    slot = kAlternative;
  }
  const Image& image = m_images[slot];
  if (!image.bitmap) return;
  const int width = item.right - item.left, height = item.bottom - item.top;
  // Centred first; a caption then moves the image along one axis. In a face 24 wide, an image 16
  // wide starts 4 from the left, or 3 when it is aligned left of a caption.
  int x = item.left + (width - image.width) / 2;
  int y = item.top + (height - image.height) / 2;
  if (hasCaption) {
    if (m_nAlign == kImageLeft) x = item.left + kImageMargin;
    if (m_nAlign == kImageAbove) y = item.top + kImageMargin;
    if (m_nAlign == kImageRight) x = item.right - kImageMargin - image.width;
  }
  if (pressed && !m_bCheckBox) {
    ++x;
    ++y;
  }
  HDC hdc = pDC->GetSafeHdc();
  if (disabled && !m_bHasDisabled) {
    ::DrawStateW(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(image.bitmap), 0, x, y,
                 image.width, image.height, DST_BITMAP | DSS_DISABLED);
    return;
  }
  // Given black text on a white background in the device context, the mask blacks out the image's
  // place and keeps the face around it; the image, black where it is transparent, is then ORed in.
  HDC memory = ::CreateCompatibleDC(hdc);
  HGDIOBJ old = ::SelectObject(memory, image.mask);
  ::BitBlt(hdc, x, y, image.width, image.height, memory, 0, 0, SRCAND);
  ::SelectObject(memory, image.bitmap);
  ::BitBlt(hdc, x, y, image.width, image.height, memory, 0, 0, SRCPAINT);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

void CKWE_HoverButton::DrawCaption(CDC* pDC, const RECT& item, BOOL pressed, BOOL disabled) {
  WCHAR text[256] = {};
  ::GetWindowTextW(m_hWnd, text, 256);
  RECT rect = item;
  if (pressed) ::OffsetRect(&rect, 1, 1);
  HDC hdc = pDC->GetSafeHdc();
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // The etched look needs the highlight copy first, one pixel right and down; drawn second, it
  // would cover the shadow text.
  if (disabled) {
    RECT shifted = rect;
    ::OffsetRect(&shifted, 1, 1);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::DrawTextW(hdc, text, -1, &shifted, format);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNSHADOW));
    ::DrawTextW(hdc, text, -1, &rect, format);
    return;
  }
  const Colours& colours = m_bHovered || pressed ? m_hoverColours : m_normalColours;
  ::SetTextColor(hdc, colours.text);
  ::SetBkColor(hdc, colours.background);
  ::DrawTextW(hdc, text, -1, &rect, format);
}

/*
 * Wraps the Windows toolbar control as a control bar; the buttons live in the control and are read
 * and changed by messages. LoadToolBar takes ids and image size from a resource, then adds the
 * buttons, sets the sizes and loads the bitmap, in that order because SetBitmap derives its image
 * count from the button size. Both layout methods go through WrapButtons, which stores row breaks
 * in the buttons' state and measures the result. OnUpdateCmdUI passes each button that is not a
 * separator to its command handlers through ToolCmdUI, which writes back changed styles.
 */
#include "classlib/ctoolbar.h"

#include <algorithm>
#include <vector>

#include "classlib/afx_globals.h"
#include "classlib/cframewnd.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// The toolbar resource type and its header: version, image size, count, ids.
const WCHAR* const kToolBarResourceType = MAKEINTRESOURCEW(241);
// Read straight from the resource bytes, so the order and size of the four WORDs must stay as they
// are. The command ids follow directly, one WORD each, with 0 for a separator.
struct ToolBarResourceHeader {
  WORD wVersion;
  WORD wWidth;
  WORD wHeight;
  WORD wItemCount;
};
// Room the control puts around an image in a button.
const int kButtonMargin = 7;
const int kSeparatorWidth = 8;
// Serves as a row width that leads to no wrapping, and as the length reported for a stretched bar.
const int kUnbounded = 32767;

// The button styles of TBBS_* to the control's state byte and back.
BYTE StateOfStyle(UINT nStyle) {
  // The enabled bit is inverted so that a style without state bits means an enabled button: 0
  // gives TBSTATE_ENABLED (4), and 0x0400 gives state 0, which is disabled.
  return static_cast<BYTE>(((nStyle >> 8) & 0xFF) ^ TBSTATE_ENABLED);
}
// The low byte is the control's style and the next byte its state, with the enabled bit flipped
// back. A round trip through StateOfStyle keeps every state bit.
UINT StyleOf(const TBBUTTON& b) {
  return b.fsStyle | (static_cast<UINT>(b.fsState ^ TBSTATE_ENABLED) << 8);
}

// Updates one button from its command handlers.
class ToolCmdUI : public CCmdUI {
 public:
  explicit ToolCmdUI(CToolBar* bar) : m_bar(bar) {}
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    UINT style = m_bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
    if (!bOn) style |= TBBS_DISABLED;
    Apply(style);
  }
  // Both bits are cleared first, so checked and indeterminate exclude each other; a value other
  // than 1 or 2 leaves the button unchecked.
  void SetCheck(int nCheck) override {
    UINT style =
        m_bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) style |= TBBS_CHECKED;
    if (nCheck == 2) style |= TBBS_INDETERMINATE;
    Apply(style);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(const WCHAR*) override {}

 private:
  // Sends nothing when the style is unchanged, which spares the control needless work on repeated
  // updates.
  void Apply(UINT style) {
    if (style != m_bar->GetButtonStyle(static_cast<int>(m_nIndex))) {
      m_bar->SetButtonStyle(static_cast<int>(m_nIndex), style);
    }
  }
  CToolBar* m_bar;
};

}  // namespace

// With no width remembered yet, the first LM_MRUWIDTH layout puts all buttons in one row.
CToolBar::CToolBar() : m_nMRUWidth(kUnbounded) {}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

// The CBRS_ bits of dwStyle describe the bar and are masked out of the window style; from
// dwCtrlStyle the low 16 bits, the control's own styles, are used. The CCS_ styles stop the
// control from placing and sizing itself, which is left to the bar's layout.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                        UINT nID) {
  PrepareCreate(pParentWnd, dwStyle);
  SetBorders(rcBorders);
  // The control always has its tooltip (it is made only at creation);
  // CBRS_TOOLTIPS activates it.
  DWORD style = (dwStyle & ~CBRS_ALL) | WS_CHILD | (dwCtrlStyle & 0xFFFF) | CCS_NOPARENTALIGN |
                CCS_NOMOVEY | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID)) {
    return FALSE;
  }
  // The control needs the structure size before any button is added, as it identifies the TBBUTTON
  // version by it.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  // Directs the control's notifications to the owner, which may differ from the parent window.
  if (GetOwner()) SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(GetOwner()->m_hWnd));
  OnBarStyleChange(0, m_dwStyle);
  return TRUE;
}

void CToolBar::OnBarStyleChange(DWORD, DWORD dwNewStyle) {
  HWND tip = reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS));
  if (tip) ::SendMessageW(tip, TTM_ACTIVATE, (dwNewStyle & CBRS_TOOLTIPS) != 0, 0);
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
  // The control's wrapper adds no state to CWnd: it only sends messages to the same window.
  return *reinterpret_cast<CToolBarCtrl*>(const_cast<CToolBar*>(this));
}

// SetBitmap later takes the image width to be the button width less kButtonMargin, so callers
// should keep that difference between the two sizes.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCEW(nIDResource)); }

// The toolbar resource and its bitmap share one name. A failed lookup leaves header null and size
// 0, which the check below turns into FALSE.
BOOL CToolBar::LoadToolBar(const WCHAR* pszResourceName) {
  HINSTANCE instance = AfxResourceHandle();
  HRSRC found = ::FindResourceW(instance, pszResourceName, kToolBarResourceType);
  HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
  const auto* header =
      loaded ? static_cast<const ToolBarResourceHeader*>(::LockResource(loaded)) : nullptr;
  DWORD size = found ? ::SizeofResource(instance, found) : 0;
  if (!header || size < sizeof(ToolBarResourceHeader) || header->wVersion != 1) return FALSE;
  // The item count is bounded by the resource's own size.
  size_t count =
      std::min<size_t>(header->wItemCount, (size - sizeof(ToolBarResourceHeader)) / sizeof(WORD));
  // The ids start right after the 8-byte header. A 14-byte resource holds (14 - 8) / 2 = 3 of
  // them, even if its count says 10.
  const auto* items = reinterpret_cast<const WORD*>(header + 1);
  std::vector<UINT> ids(items, items + count);
  // SetButtons deletes the old buttons first, so a failure here or later does not bring them back.
  if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  CSize image(header->wWidth, header->wHeight);
  // Must precede LoadBitmap. A 16 by 15 image gives buttons of 23 by 22.
  SetSizes(CSize(image.cx + kButtonMargin, image.cy + kButtonMargin), image);
  return LoadBitmap(pszResourceName);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }

BOOL CToolBar::LoadBitmap(const WCHAR* pszResourceName) {
  HANDLE image =
      ::LoadImageW(AfxResourceHandle(), pszResourceName, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
  return SetBitmap(static_cast<HBITMAP>(image));
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  if (!hbmImageWell) return FALSE;
  BITMAP info = {};
  ::GetObjectW(hbmImageWell, sizeof(info), &info);
  DWORD imageSize = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
  // Recovers the image width from the button width: 23 gives 16, so a bitmap 128 wide counts as 8
  // images. The lower bound of 1 keeps the division below valid.
  int imageWidth = std::max(1, LOWORD(imageSize) - kButtonMargin);
  // With a null instance the control takes the second member as a bitmap handle, not a resource
  // id.
  TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
  return SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(std::max(1, info.bmWidth / imageWidth)),
                     reinterpret_cast<LPARAM>(&add)) != -1;
}

// Replaces all buttons. A null array makes nIDCount separators, to be filled in later with
// SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  while (SendMessage(TB_DELETEBUTTON, 0)) {
  }
  std::vector<TBBUTTON> buttons(static_cast<size_t>(std::max(0, nIDCount)));
  int image = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    TBBUTTON& b = buttons[i];
    UINT id = lpIDArray ? lpIDArray[i] : 0;
    b.idCommand = static_cast<int>(id);
    b.fsState = TBSTATE_ENABLED;
    b.iString = -1;
    if (id == 0) {
      b.fsStyle = TBSTYLE_SEP;
      // For a separator the control reads iBitmap as its width in pixels.
      b.iBitmap = kSeparatorWidth;
    } else {
      b.fsStyle = TBSTYLE_BUTTON;
      // The image index advances for real buttons alone, so ids 100, 0, 101 use images 0 and 1 and
      // the bitmap needs no gap for the separator.
      b.iBitmap = image++;
    }
  }
  m_nCount = nIDCount;
  if (buttons.empty()) return TRUE;
  return static_cast<BOOL>(
      SendMessage(TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())));
}

int CToolBar::ButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

TBBUTTON CToolBar::Button(int nIndex) const {
  // Zeroed first, so an index the control rejects yields id 0 rather than stack contents.
  TBBUTTON b = {};
  SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b));
  return b;
}

// Gives the first match or -1. Separators made by SetButtons have id 0, so searching for 0 finds
// the first of them.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < ButtonCount(); ++i) {
    if (static_cast<UINT>(Button(i).idCommand) == nIDFind) return i;
  }
  return -1;
}

UINT CToolBar::GetItemID(int nIndex) const { return static_cast<UINT>(Button(nIndex).idCommand); }

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

UINT CToolBar::GetButtonStyle(int nIndex) const { return StyleOf(Button(nIndex)); }

// TBIF_BYINDEX matters because separators share an id. The whole state byte is replaced, including
// the row break, so start from GetButtonStyle to keep the bits that should not change.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  TBBUTTONINFOW info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE;
  info.fsStyle = static_cast<BYTE>(nStyle & 0xFF);
  info.fsState = StateOfStyle(nStyle);
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

// Takes a raw TBSTATE_ byte, without the inverted enabled bit of the TBBS_ styles, and leaves the
// button's style alone.
void CToolBar::SetState(int nIndex, BYTE state) {
  TBBUTTONINFOW info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_STATE;
  info.fsState = state;
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  TBBUTTON b = Button(nIndex);
  nID = static_cast<UINT>(b.idCommand);
  nStyle = StyleOf(b);
  iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  // Starting from the existing button carries over the fields not given here, such as its string
  // index.
  TBBUTTON b = Button(nIndex);
  b.idCommand = static_cast<int>(nID);
  b.fsStyle = static_cast<BYTE>(nStyle & 0xFF);
  b.fsState = StateOfStyle(nStyle);
  b.iBitmap = iImage;
  // Replacing the button also makes the control measure a separator's new width.
  SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex));
  SendMessage(TB_INSERTBUTTONW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b));
}

BOOL CToolBar::SetButtonText(int nIndex, const WCHAR* pszText) {
  TBBUTTONINFOW info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = const_cast<WCHAR*>(pszText);
  return static_cast<BOOL>(
      SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info)));
}

CString CToolBar::GetButtonText(int nIndex) const {
  // Stays empty if the control supplies no text; 256 includes the terminator.
  WCHAR buffer[256] = {};
  TBBUTTONINFOW info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = buffer;
  info.cchText = 256;
  SendMessage(TB_GETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
  return CString(buffer);
}

// Takes the furthest right and bottom edges of the visible buttons, measured from the client
// origin, and adds the insets to get a window size.
CSize CToolBar::ButtonBounds() const {
  CRect bounds(0, 0, 0, 0);
  for (int i = 0; i < ButtonCount(); ++i) {
    if (Button(i).fsState & TBSTATE_HIDDEN) continue;
    CRect r;
    GetItemRect(i, &r);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  CRect insets = NonClientInsets();
  return CSize(bounds.right + insets.left + insets.right,
               bounds.bottom + insets.top + insets.bottom);
}

// Breaks the buttons into rows no wider than nWidth, or one visible button per row when bColumn is
// set. nWidth excludes the insets, but the returned size includes them.
CSize CToolBar::WrapButtons(int nWidth, bool bColumn) {
  int count = ButtonCount();
  std::vector<int> widths(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TBBUTTON b = Button(i);
    // Old breaks go first, so the widths below are measured without a previous layout's rows.
    if (b.fsState & TBSTATE_WRAP) SetState(i, static_cast<BYTE>(b.fsState & ~TBSTATE_WRAP));
  }
  for (int i = 0; i < count; ++i) {
    CRect r;
    GetItemRect(i, &r);
    widths[static_cast<size_t>(i)] = (Button(i).fsState & TBSTATE_HIDDEN) ? 0 : r.Width();
  }
  int x = 0;
  for (int i = 0; i < count; ++i) {
    int w = widths[static_cast<size_t>(i)];
    // Testing x > 0 gives a button wider than nWidth a row of its own. With widths 23, 23, 8, 23
    // and nWidth 60, x reaches 54 and 54 + 23 exceeds 60, so the fourth button starts a new row.
    bool breakHere = i > 0 && (bColumn ? w > 0 : (x > 0 && x + w > nWidth));
    if (breakHere) {
      TBBUTTON previous = Button(i - 1);
      // The control breaks after a button with this bit, so it goes on the last button of the
      // finished row.
      SetState(i - 1, static_cast<BYTE>(previous.fsState | TBSTATE_WRAP));
      x = 0;
    }
    x += w;
  }
  return ButtonBounds();
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = WrapButtons(kUnbounded, !bHorz);
  if (bStretch) {
    if (bHorz) {
      size.cx = kUnbounded;
    } else {
      size.cy = kUnbounded;
    }
  }
  return size;
}

// nLength is a height with LM_LENGTHY and otherwise a width. Docked modes return early and leave
// m_nMRUWidth alone. Each call changes the breaks in the control, even without LM_COMMIT.
CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  if (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) {
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
  }
  CRect insets = NonClientInsets();
  int outside = insets.left + insets.right;
  CSize size;
  if (dwMode & LM_MRUWIDTH) {
    size = WrapButtons(m_nMRUWidth - outside, false);
  } else if (dwMode & LM_LENGTHY) {
    // The most rows (the narrowest bar) whose height still fits nLength.
    int total = WrapButtons(kUnbounded, false).cx - outside;
    int rows = std::max(1, ButtonCount());
    for (; rows > 1; --rows) {
      // Rounds up, so a total of 100 over 3 rows tries width 34. Whole buttons may need more rows
      // than that, hence the check of the measured height.
      size = WrapButtons((total + rows - 1) / rows, false);
      if (size.cy <= nLength) break;
    }
    // No count above 1 fitted, or there is at most one button, so size is too tall or unset and a
    // single row is laid out.
    if (rows == 1) size = WrapButtons(kUnbounded, false);
  } else {
    size = WrapButtons(std::max(0, nLength - outside), false);
  }
  // The stored width includes the insets, which is why the LM_MRUWIDTH case subtracts them.
  if (dwMode & LM_COMMIT) m_nMRUWidth = size.cx;
  return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  ToolCmdUI ui(this);
  int count = ButtonCount();
  ui.m_nIndexMax = static_cast<UINT>(count);
  for (int i = 0; i < count; ++i) {
    TBBUTTON b = Button(i);
    if (b.fsStyle & TBSTYLE_SEP) continue;
    // Set before DoUpdate, because ToolCmdUI finds the button to change through m_nIndex.
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_nID = static_cast<UINT>(b.idCommand);
    ui.m_pOther = this;
    ui.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// Gives the command id under the point, or -1 for a separator or a place outside the buttons.
int CToolBar::HitTestCommand(CPoint point) const {
  int index = static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
  if (index < 0 || index >= ButtonCount()) return -1;
  TBBUTTON b = Button(index);
  return (b.fsStyle & TBSTYLE_SEP) ? -1 : b.idCommand;
}

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const {
  int id = HitTestCommand(point);
  if (id <= 0) return -1;
  if (pTI) {
    pTI->hwnd = m_hWnd;
    pTI->uId = static_cast<UINT_PTR>(id);
    GetItemRect(CommandToIndex(static_cast<UINT>(id)), &pTI->rect);
    // The tooltip asks for the text by notification when it is about to show.
    pTI->lpszText = LPSTR_TEXTCALLBACKW;
  }
  return id;
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  // A button is pressed by the control; anywhere else the bar is dragged.
  if (SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)) >= 0) {
    Default();
  } else {
    CControlBar::OnLButtonDown(nFlags, point);
  }
}

// Makes the same split as OnLButtonDown, so the second press of a quick double click on a button
// still reaches the control.
void CToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)) >= 0) {
    Default();
  } else {
    CControlBar::OnLButtonDblClk(nFlags, point);
  }
}

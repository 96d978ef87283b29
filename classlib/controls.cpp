/*
 * Implements the parts of the control wrappers that need more than a single message. Most methods
 * fill a zeroed item structure, set mask bits for the fields that count, and send it to the
 * control's window, whose answer is passed back. Text is read either after asking the control for
 * its length or, where it reports none, through ReadGrowing. The tooltip methods share ToolInfo,
 * so that a tool is named the same way when it is added, changed and removed. Owner-drawn controls
 * get their parent's drawing messages through OnChildNotify.
 */
#include "classlib/controls.h"

#include "classlib/afx_globals.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

namespace classlib_detail {

// WS_CHILD is added here, so callers pass only the styles special to their control.
BOOL CreateControl(CWnd* pControl, const WCHAR* pszClass, const WCHAR* pszText, DWORD dwStyle,
                   const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle) {
  return pControl->CreateEx(dwExStyle, pszClass, pszText, dwStyle | WS_CHILD, rect, pParentWnd,
                            nID);
}

}  // namespace classlib_detail

namespace {

// An item's text read through a growing buffer: the controls report no length.
template <typename Read>
CString ReadGrowing(Read read) {
  CString text;
  // Tries 256, 1024, 4096 and so on up to 1048576 characters. Text longer than the last size comes
  // back cut off.
  for (int size = 256; size <= (1 << 20); size *= 4) {
    WCHAR* buffer = text.GetBuffer(size);
    // Leaves an empty string if the read fails without touching the buffer.
    buffer[0] = 0;
    int got = read(buffer, size);
    text.ReleaseBuffer();
    // A result that fills the buffer may have been cut, so it is read again: 255 characters in a
    // buffer of 256 cause another round with 1024, while 254 are known to be complete.
    if (got < size - 1) break;
  }
  return text;
}

}  // namespace

BOOL COwnerDrawnControl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* pResult) {
  // The message map goes first; the virtual functions below run only for what it leaves unhandled.
  if (ReflectChildNotify(message, wParam, lParam, pResult)) return TRUE;
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      break;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      break;
    case WM_COMPAREITEM:
      // The control sorts by this value, so it must not be overwritten by the TRUE that the other
      // messages answer with.
      if (pResult) *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
      break;
    default:
      return FALSE;
  }
  if (pResult) *pResult = TRUE;
  return TRUE;
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  // CB_GETLBTEXT takes no buffer size, so the length has to be known before the buffer is handed
  // over. It is negative for an index that does not exist, and the result is then an empty string.
  int length = GetLBTextLen(nIndex);
  if (length < 0) {
    rString.Empty();
    return;
  }
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex),
              reinterpret_cast<LPARAM>(rString.GetBuffer(length)));
  rString.ReleaseBuffer(length);
}

void CListBox::GetText(int nIndex, CString& rString) const {
  // The same order as in CComboBox::GetLBText: LB_GETTEXT does not limit what it writes either.
  int length = GetTextLen(nIndex);
  if (length < 0) {
    rString.Empty();
    return;
  }
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex),
              reinterpret_cast<LPARAM>(rString.GetBuffer(length)));
  rString.ReleaseBuffer(length);
}

int CListCtrl::InsertColumn(int nCol, const WCHAR* pszHeading, int nFormat, int nWidth,
                            int nSubItem) {
  LVCOLUMNW column = {};
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = nFormat;
  column.pszText = const_cast<WCHAR*>(pszHeading);
  // A width or subitem of -1 means not given: its mask bit stays clear and the control ignores the
  // field.
  if (nWidth != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return static_cast<int>(
      SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::InsertItem(int nItem, const WCHAR* pszItem, int nImage) {
  LVITEMW item = {};
  // With an image of -1 the image bit is left out, so the -1 stored in iImage is not read.
  item.mask = LVIF_TEXT | (nImage != -1 ? LVIF_IMAGE : 0);
  item.iItem = nItem;
  item.pszText = const_cast<WCHAR*>(pszItem);
  item.iImage = nImage;
  // The control may place the item elsewhere when it sorts, so callers should use the returned
  // index rather than nItem.
  return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const WCHAR* pszText) {
  LVITEMW item = {};
  // This message takes the item's index in wParam and needs no mask; only the subitem and the text
  // matter in the structure.
  item.iSubItem = nSubItem;
  item.pszText = const_cast<WCHAR*>(pszText);
  return static_cast<BOOL>(
      SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // The control answers with the number of characters copied, which is what ReadGrowing needs to
  // notice a cut text.
  return ReadGrowing([&](WCHAR* buffer, int size) {
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = buffer;
    item.cchTextMax = size;
    return static_cast<int>(
        SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
  });
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  item.lParam = static_cast<LPARAM>(dwData);
  return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = nItem;
  // A result of 0 can mean a failed read or a stored 0; callers that must tell them apart need
  // GetItem.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEMW item = {};
  // Only the bits in nMask change. A state of 0 with LVIS_SELECTED in the mask deselects the item
  // and leaves its focus alone.
  item.state = nState;
  item.stateMask = nMask;
  return static_cast<BOOL>(
      SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int first = GetNextItem(-1, LVNI_SELECTED);
  // A position here is the item's index plus one, not an address, so that item 0 differs from
  // null: item 0 gives 1, and no selection (-1) gives null.
  return reinterpret_cast<POSITION>(static_cast<INT_PTR>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  // Undoes the plus one and looks for the selected item after this one. With items 3 and 7
  // selected, position 4 returns 3 and becomes 8; the next call returns 7 and sets null. Since
  // positions are indexes, inserting or deleting items during the loop shifts what they refer to.
  int item = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
  int next = GetNextItem(item, LVNI_SELECTED);
  pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
  return item;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  LVHITTESTINFO info = {};
  info.pt = pt;
  // The item is -1 when the point hits none; the flags are still filled in and tell where the
  // point lies.
  int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (pFlags) *pFlags = info.flags;
  return item;
}

HTREEITEM CTreeCtrl::InsertItem(const WCHAR* pszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = hParent;
  insert.hInsertAfter = hInsertAfter;
  // Only the text is marked as given; the overload with image indexes marks those as well.
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<WCHAR*>(pszItem);
  return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(const WCHAR* pszItem, int nImage, int nSelectedImage,
                                HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = hParent;
  insert.hInsertAfter = hInsertAfter;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<WCHAR*>(pszItem);
  insert.item.iImage = nImage;
  insert.item.iSelectedImage = nSelectedImage;
  return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  return ReadGrowing([&](WCHAR* buffer, int size) {
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = buffer;
    item.cchTextMax = size;
    // The tree reports only success, so the length is measured from the buffer. Returning 0 on
    // failure also stops ReadGrowing after one round.
    if (!GetItem(&item)) return 0;
    return AfxWcsLen(buffer);
  });
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const WCHAR* pszItem) {
  TVITEMW item = {};
  item.mask = TVIF_TEXT;
  item.hItem = hItem;
  item.pszText = const_cast<WCHAR*>(pszItem);
  return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEMW item = {};
  item.mask = TVIF_PARAM;
  item.hItem = hItem;
  // As in the list control, 0 stands for both a failed read and a stored 0.
  return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEMW item = {};
  item.mask = TVIF_PARAM;
  item.hItem = hItem;
  item.lParam = static_cast<LPARAM>(dwData);
  return SetItem(&item);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEMW item = {};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = hItem;
  // On failure both outputs keep the values the caller had in them.
  if (!GetItem(&item)) return FALSE;
  nImage = item.iImage;
  nSelectedImage = item.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  TVITEMW item = {};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = hItem;
  item.iImage = nImage;
  item.iSelectedImage = nSelectedImage;
  return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  TVITEMW item = {};
  item.mask = TVIF_STATE;
  item.hItem = hItem;
  item.stateMask = nStateMask;
  // The control may report bits beyond those asked for, so the result is masked again.
  return GetItem(&item) ? (item.state & nStateMask) : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  TVITEMW item = {};
  item.mask = TVIF_STATE;
  item.hItem = hItem;
  item.state = nState;
  // Bits outside the mask keep their value: TVIS_BOLD in both arguments makes the item bold, and a
  // state of 0 with the same mask undoes it.
  item.stateMask = nStateMask;
  return SetItem(&item);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO info = {};
  info.pt = pt;
  HTREEITEM item =
      reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (pFlags) *pFlags = info.flags;
  return item;
}

LONG CTabCtrl::InsertItem(int nItem, const WCHAR* pszItem, int nImage) {
  TCITEMW item = {};
  // The image is always marked as given, so a tab without one has to pass -1.
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = const_cast<WCHAR*>(pszItem);
  item.iImage = nImage;
  return static_cast<LONG>(
      SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // A popup owned by the parent, always on top so that it shows over floating windows.
  BOOL created =
      CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, SafeHwnd(pParentWnd), nullptr);
  if (created) {
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return created;
}

// Builds the pair of window and id by which the control recognises a tool. Id 0 means the whole
// window: its handle becomes the id and its parent the owning window. Any other id names an area
// inside pWnd. Later calls must pass the same window and id as AddTool, or the control will not
// find the tool.
TOOLINFOW CToolTipCtrl::ToolInfo(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = SafeHwnd(pWnd);
  if (nIDTool == 0) {  // the whole window is the tool
    info.hwnd = pWnd ? ::GetParent(pWnd->m_hWnd) : nullptr;
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(SafeHwnd(pWnd));
  } else {
    info.uId = nIDTool;
  }
  return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, const WCHAR* pszText, const RECT* pRectTool,
                           UINT_PTR nIDTool) {
  if (!pWnd) return FALSE;
  TOOLINFOW info = ToolInfo(pWnd, nIDTool);
  // With this flag the tooltip watches the window's mouse messages itself, so nobody has to relay
  // them.
  info.uFlags |= TTF_SUBCLASS;
  info.hinst = AfxResourceHandle();
  info.lpszText = const_cast<WCHAR*>(pszText);
  if (pRectTool) {
    info.rect = *pRectTool;
  } else if (nIDTool != 0) {
    // An area tool without a rectangle covers the client area as it is now. It does not follow
    // later resizing; SetToolRect must be called for that. A whole-window tool needs no rectangle.
    pWnd->GetClientRect(&info.rect);
  }
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, const RECT* pRectTool, UINT_PTR nIDTool) {
  CString text;
  text.LoadString(nIDText);
  return AddTool(pWnd, text, pRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOW info = ToolInfo(pWnd, nIDTool);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const WCHAR* pszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOW info = ToolInfo(pWnd, nIDTool);
  // The module handle lets pszText be a string resource id instead of a pointer, as in AddTool.
  info.hinst = AfxResourceHandle();
  info.lpszText = const_cast<WCHAR*>(pszText);
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
  CString text;
  text.LoadString(nIDText);
  UpdateTipText(text, pWnd, nIDTool);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, const RECT* pRect) {
  TOOLINFOW info = ToolInfo(pWnd, nIDTool);
  // The rectangle is in client coordinates of pWnd, must not be null, and matters only for tools
  // with a nonzero id.
  info.rect = *pRect;
  SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFOW* pInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
  *pInfo = ToolInfo(pWnd, nIDTool);
  pInfo->lpszText = nullptr;  // no text buffer: the text is not asked for
  return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(pInfo)));
}

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!classlib_detail::CreateControl(this, TOOLBARCLASSNAMEW, nullptr, dwStyle, rect, pParentWnd,
                                      nID)) {
    return FALSE;
  }
  // The toolbar must learn the structure's size before any button or bitmap is added, since it
  // tells structure versions apart by it.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID) {
  // With a module handle the second field is a resource id; the other overload passes a null
  // module, which makes it a bitmap handle. Both return the index of the first new image, or -1 on
  // failure.
  TBADDBITMAP bitmap = {AfxResourceHandle(), nBitmapID};
  return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons),
                                      reinterpret_cast<LPARAM>(&bitmap)));
}

int CToolBarCtrl::AddBitmap(int nNumButtons, HBITMAP hBitmap) {
  TBADDBITMAP bitmap = {nullptr, reinterpret_cast<UINT_PTR>(hBitmap)};
  return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons),
                                      reinterpret_cast<LPARAM>(&bitmap)));
}

CString CStatusBarCtrl::GetText(int nPane, int* pType) const {
  DWORD info = static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTHW, static_cast<WPARAM>(nPane)));
  // The answer packs two values: the length in the low word and the drawing type in the high one,
  // so 0x01000005 means 5 characters of type 0x0100. SB_GETTEXTW takes no buffer size, so this
  // length must come first.
  int length = LOWORD(info);
  CString text;
  SendMessage(SB_GETTEXTW, static_cast<WPARAM>(nPane),
              reinterpret_cast<LPARAM>(text.GetBuffer(length)));
  text.ReleaseBuffer(length);
  if (pType) *pType = HIWORD(info);
  return text;
}

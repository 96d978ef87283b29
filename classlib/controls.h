// The standard and common controls as window objects: thin members over the
// controls' messages. Create makes the control as a child (WS_CHILD is
// added); a control in a dialog template is bound with DDX_Control or
// SubclassDlgItem. Owner-drawn controls call their DrawItem, MeasureItem
// and CompareItem when the parent's requests are reflected to them.
#pragma once

#include "classlib/cimagelist.h"
#include "classlib/cwnd.h"

namespace classlib_detail {
// Creates a control window of a system class for the object.
BOOL CreateControl(CWnd* pControl, const WCHAR* pszClass, const WCHAR* pszText, DWORD dwStyle,
                   const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle = 0);
}  // namespace classlib_detail

// A control whose items its owner draws.
class COwnerDrawnControl : public CWnd {
 public:
  // The default draws nothing, so a class that gives its control an owner-draw style has to
  // override this to make its items appear.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  // For fixed-height owner drawing Windows asks for the size once, while the control is being
  // created. In a dialog that happens before WM_INITDIALOG, so an object bound later does not get
  // the request.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  // The answer is negative, zero or positive, as the first item sorts before, with or after the
  // second. The default of 0 calls all items equal and so gives a sorted control no useful order.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
  // The place to free memory that an item's data points to, as the control frees only its own
  // record of the item.
  virtual void DeleteItem(LPDELETEITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Text, icon or bitmap label. The style given at creation (SS_ICON, SS_BITMAP) decides which of
// the image members has an effect.
class CStatic : public COwnerDrawnControl {
  DECLARE_DYNAMIC(CStatic)
 public:
  // The default id 0xFFFF is -1 in 16 bits, the customary id of labels that are not looked up, so
  // many labels may share it.
  BOOL Create(const WCHAR* pszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID = 0xFFFF) {
    return classlib_detail::CreateControl(this, L"STATIC", pszText, dwStyle, rect, pParentWnd, nID);
  }
  // Returns the bitmap shown before, or null. The caller stays responsible for freeing the
  // replaced handle.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
  }
  // STM_SETICON takes the handle in wParam, whereas the STM_SETIMAGE used by SetBitmap takes the
  // image type there and the handle in lParam.
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
};

// Push buttons, check boxes, radio buttons and group boxes are all this one window class, told
// apart by the BS_ style bits.
class CButton : public COwnerDrawnControl {
  DECLARE_DYNAMIC(CButton)
 public:
  BOOL Create(const WCHAR* pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID) {
    return classlib_detail::CreateControl(this, L"BUTTON", pszCaption, dwStyle, rect, pParentWnd,
                                          nID);
  }
  // 0 is unchecked, 1 checked and 2 the grey third state of a three-state box; a push button gives
  // 0.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
  // A set of bits, to be tested with masks rather than compared: a checked box that has the focus
  // gives BST_CHECKED | BST_FOCUS, 1 | 8 = 9.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  // Changes only the pressed look; the check mark stays as it is and no click is reported to the
  // parent.
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
  // The low word of the window style belongs to the control class, the high word to WS_ flags. For
  // example 0x50000003 (visible child, automatic check box) gives 3, BS_AUTOCHECKBOX.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  // Replaces the BS_ bits as a whole, so flags to be kept must be passed again; WS_ flags are not
  // set this way.
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
    SendMessage(BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
  }
  // The button shows the image according to its BS_BITMAP or BS_ICON style. The previous handle is
  // returned so that the caller can free it.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
  }
  // Same message as SetBitmap; the image type in wParam tells the control how to read the handle,
  // so type and handle must always agree.
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
};

// Positions are zero-based character indexes into the whole text, and line numbers are zero-based
// too. Several members accept -1 for the current line or selection.
class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, L"EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  // nEnd is the position after the last selected character: with "cde" selected in "abcdef" the
  // result is 2 and 5. Equal values mean there is only a caret.
  void GetSel(int& nStart, int& nEnd) const {
    DWORD start = 0, end = 0;
    // The limits are fetched through pointers because the message's return value packs them into
    // 16 bits each, which cannot express positions above 65535.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStart = static_cast<int>(start);
    nEnd = static_cast<int>(end);
  }
  // SetSel(0, -1) selects all the text, and a start of -1 removes the selection.
  void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStart), nEnd);
    // EM_SETSEL does not scroll by itself, so without this step the new caret position could stay
    // out of view.
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
  }
  // With nothing selected the text is inserted at the caret. Unless bCanUndo is TRUE, the user
  // cannot undo the change.
  void ReplaceSel(const WCHAR* pszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(pszNewText));
  }
  // The limit applies to what the user enters; text already there or set by the program is not cut
  // to it.
  void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
  // Sends the same message as SetLimitText. The default of 0 stands for the largest limit the
  // control supports, not for an empty field.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  // Gives the index of the line's first character, or -1 when the line number is past the last
  // line. The default -1 means the line holding the caret.
  int LineIndex(int nLine = -1) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
  }
  int LineLength(int nCharIndex = -1) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nCharIndex)));
  }
  // The reverse of LineIndex: any character index in a line gives that line's number. -1 asks for
  // the caret's line, or the line where the selection starts.
  int LineFromChar(int nIndex = -1) const {
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
  }
  // In a single-line control the answer is the first visible character instead of a line.
  int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  // The message wants the horizontal amount in wParam and the vertical in lParam, the reverse of
  // the parameter order here. Only multiline controls scroll this way.
  void LineScroll(int nLines, int nChars = 0) {
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
  }
  // The undo can itself be undone, so a second call brings the change back.
  BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
  BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
  // After this CanUndo answers FALSE until the text is edited again.
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  // Deletes only the selection, without putting it on the clipboard; it does not empty the
  // control.
  void Clear() { SendMessage(WM_CLEAR); }
  // Stops the user's editing only; the program can still set the text. The result tells whether
  // the call worked, not the former state.
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
  }
  // The control sets this flag when the user edits. It stays set until the program clears it with
  // SetModify(FALSE), typically after saving.
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) {
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
  }
  // The character replaces the text only on screen; the control keeps the real text. Passing 0
  // shows the text again.
  void SetPasswordChar(WCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
  // Both flags are given, so both margins change in one call. The widths are in pixels, left in
  // the low word: 4 and 6 become 0x00060004.
  void SetMargins(UINT nLeft, UINT nRight) {
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
  }
  int CharFromPos(CPoint pt) const {
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)));
  }
  // The control answers with x in the low word and y in the high word of one value, which CPoint
  // takes apart. A character scrolled out of view can have negative coordinates.
  CPoint PosFromChar(UINT nChar) const {
    return CPoint(static_cast<DWORD>(SendMessage(EM_POSFROMCHAR, nChar)));
  }
};

// An edit or static field with a drop-down list. Item calls use zero-based indexes, and most
// report failure as CB_ERR (-1), so results need checking before they serve as an index.
class CComboBox : public COwnerDrawnControl {
  DECLARE_DYNAMIC(CComboBox)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, L"COMBOBOX", nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  // In a sorted box the string goes to its sorted place, so the returned index is the one to use
  // afterwards. An owner-drawn box without CBS_HASSTRINGS stores the pointer itself as the item's
  // data, and what it points to must then outlive the item.
  int AddString(const WCHAR* psz) { return Int(CB_ADDSTRING, 0, psz); }
  // An index of -1 appends. The string goes exactly where asked, even when the box has the sort
  // style.
  int InsertString(int nIndex, const WCHAR* psz) { return Int(CB_INSERTSTRING, nIndex, psz); }
  // Returns how many items remain, or -1 for a bad index. Items behind the deleted one move down
  // by one, so loops that delete should run from the end.
  int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  // -1 clears the selection and the edit field. The parent gets no CBN_SELCHANGE for a change made
  // here, so dependent state must be updated by the caller.
  int SetCurSel(int nSelect) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
  }
  // The length excludes the terminating null, so a buffer needs one character more. A bad index
  // gives -1.
  int GetLBTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
  }
  void GetLBText(int nIndex, CString& rString) const;
  // Finds the next item that begins with psz, ignoring case. The search starts behind nStartAfter
  // and wraps round to the top; -1 searches from the first item.
  int FindString(int nStartAfter, const WCHAR* psz) const {
    return Int(CB_FINDSTRING, nStartAfter, psz);
  }
  // Like FindString, but the whole item must match; case is still ignored.
  int FindStringExact(int nStartAfter, const WCHAR* psz) const {
    return Int(CB_FINDSTRINGEXACT, nStartAfter, psz);
  }
  // Searches by prefix as FindString does and selects the hit. When nothing matches it returns -1
  // and leaves the selection alone.
  int SelectString(int nStartAfter, const WCHAR* psz) {
    return Int(CB_SELECTSTRING, nStartAfter, psz);
  }
  // A bad index gives CB_ERR, which looks the same as a stored value of -1.
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
  }
  // On a bad index this is a pointer with all bits set, not null, so a null test does not detect
  // the failure.
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  // The box stores only the pointer's value. Whoever set it must free the object when the item
  // goes away.
  int SetItemDataPtr(int nIndex, void* p) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p));
  }
  void ShowDropDown(BOOL bShowIt = TRUE) {
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
  }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  // The rectangle is that of the opened list, in screen coordinates.
  void GetDroppedControlRect(RECT* r) const {
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(r));
  }
  // Sets a minimum width in pixels; the list is still never narrower than the box itself.
  int SetDroppedWidth(UINT nWidth) {
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth));
  }
  // Limits what can be typed into the edit field. List strings chosen by the user may be longer.
  BOOL LimitText(int nMaxChars) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
  }
  // The positions are packed into 16 bits each. (0, -1) becomes 0xFFFF0000 and selects everything;
  // a start of -1 removes the selection.
  BOOL SetEditSel(int nStart, int nEnd) {
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStart, nEnd)));
  }
  // An index of -1 sets the height of the selection field. For the list, index 0 sets all items at
  // once, except with variable-height owner drawing, where each item has its own.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(
        SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
  }
  int GetItemHeight(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
  }

 private:
  // Common path of the members that pass a string. Widening w to WPARAM extends the sign, so -1
  // arrives with all bits set, as the control expects for "from the start" or "at the end".
  int Int(UINT message, int w, const WCHAR* psz) const {
    return static_cast<int>(
        SendMessage(message, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(psz)));
  }
};

// Much like CComboBox, but with LB_ messages, whose numbers differ, so the two sets must not be
// mixed. Some members work only in single-selection boxes and others only in multiple-selection
// ones.
class CListBox : public COwnerDrawnControl {
  DECLARE_DYNAMIC(CListBox)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, L"LISTBOX", nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  // The returned index is the item's real place, which in a sorted box need not be the end;
  // negative values are errors.
  int AddString(const WCHAR* psz) { return Int(LB_ADDSTRING, 0, psz); }
  int InsertString(int nIndex, const WCHAR* psz) { return Int(LB_INSERTSTRING, nIndex, psz); }
  int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  // Meant for single-selection boxes, where -1 means nothing is selected. For multiple selection
  // use GetSelItems.
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  // For single-selection boxes only. Passing -1 clears the selection and also returns -1, which is
  // then not an error.
  int SetCurSel(int nSelect) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
  }
  // Positive when selected, 0 when not and -1 on a bad index, so test for > 0 rather than for
  // nonzero.
  int GetSel(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex)));
  }
  // For multiple-selection boxes only. The flag travels in wParam and the index in lParam; an
  // index of -1 applies the flag to every item.
  int SetSel(int nIndex, BOOL bSelect = TRUE) {
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
  }
  // Gives -1 in a single-selection box, so check the sign before sizing a buffer with it.
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  // rgIndex must have room for nMaxItems integers. Callers usually ask GetSelCount first; the
  // result is the number of indexes written.
  int GetSelItems(int nMaxItems, int* rgIndex) const {
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems),
                                        reinterpret_cast<LPARAM>(rgIndex)));
  }
  int GetTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
  }
  void GetText(int nIndex, CString& rString) const;
  int FindString(int nStartAfter, const WCHAR* psz) const {
    return Int(LB_FINDSTRING, nStartAfter, psz);
  }
  int FindStringExact(int nStartAfter, const WCHAR* psz) const {
    return Int(LB_FINDSTRINGEXACT, nStartAfter, psz);
  }
  int SelectString(int nStartAfter, const WCHAR* psz) {
    return Int(LB_SELECTSTRING, nStartAfter, psz);
  }
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
  }
  // As with the combo box, a bad index gives an all-ones pointer, not null.
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* p) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p));
  }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  // Scrolls so that the item is at the top, or as near to it as the end of the list allows.
  int SetTopIndex(int nIndex) {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
  }
  // The rectangle is in client coordinates, and it is computed even for an item that is scrolled
  // out of view.
  int GetItemRect(int nIndex, RECT* r) const {
    return static_cast<int>(
        SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(r)));
  }
  // Index 0 sets the common height. Only a box with variable-height owner drawing takes the index
  // of a single item.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(
        SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
  }
  int GetItemHeight(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
  }
  // The item nearest the point; bOutside is set when the point lies outside every item.
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    // The index is in the low word and the outside flag in the high word: 0x00010007 means item 7
    // is nearest but the point is outside. The index therefore has only 16 bits.
    DWORD result = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(result);
    return LOWORD(result);
  }
  // Moves the focus rectangle, not the selection. With bScroll TRUE the list scrolls only until
  // the item is at least partly visible; with FALSE, until it is fully visible.
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
  }
  int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
  // A list box does not measure its strings, so the caller has to supply the widest item's width
  // in pixels for the horizontal scroll bar to work.
  void SetHorizontalExtent(int cxExtent) {
    SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent));
  }

 private:
  int Int(UINT message, int w, const WCHAR* psz) const {
    return static_cast<int>(
        SendMessage(message, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(psz)));
  }
};

// Rows are items and columns are subitems; subitem 0 is the item's own label. Items are addressed
// by index, which changes as others are inserted, deleted or sorted.
class CListCtrl : public COwnerDrawnControl {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, WC_LISTVIEWW, nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  int InsertColumn(int nCol, const WCHAR* pszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  BOOL DeleteColumn(int nCol) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
  }
  int GetColumnWidth(int nCol) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
  }
  // Besides a width in pixels, cx may be LVSCW_AUTOSIZE (-1) to fit the contents or
  // LVSCW_AUTOSIZE_USEHEADER (-2) to fit the heading as well.
  BOOL SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), cx));
  }
  int InsertItem(int nItem, const WCHAR* pszItem, int nImage = -1);
  // The mask in pItem says which fields count, and iSubItem must be 0; other columns are filled
  // afterwards with SetItemText. A sorted list may place the item elsewhere, so use the returned
  // index; -1 means failure.
  int InsertItem(const LVITEMW* pItem) {
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  // Takes a row index, unlike the inherited DeleteItem notification handler, whose name it hides.
  // Later rows move down by one: to remove rows 2 and 5, delete 5 first.
  BOOL DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  BOOL SetItemText(int nItem, int nSubItem, const WCHAR* pszText);
  CString GetItemText(int nItem, int nSubItem) const;
  // Set mask, iItem and iSubItem before the call. For text also give pszText and cchTextMax, then
  // read through pszText, since the control may point it at a buffer of its own.
  BOOL GetItem(LVITEMW* pItem) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  BOOL SetItem(const LVITEMW* pItem) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  // Only the bits named in nMask are reported, for example LVIS_SELECTED.
  UINT GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
  }
  // The search begins behind nItem, which is itself left out; -1 therefore starts at the first
  // row. Returns -1 when no further item matches nFlags.
  int GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), nFlags));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // Selected items in order: the position is the item index plus one.
  POSITION GetFirstSelectedItemPosition() const;
  // The offset of one keeps item 0 (position 1) distinct from a null POSITION, which can then mark
  // the end of the walk.
  int GetNextSelectedItem(POSITION& pos) const;
  // With bPartialOK TRUE an item that is partly visible counts as visible and nothing scrolls.
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(
        SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
  }
  BOOL GetItemRect(int nItem, RECT* r, UINT nCode) const {
    // The message reads from r->left which part of the item is wanted (LVIR_BOUNDS, LVIR_LABEL and
    // so on) and then overwrites it with the result, so this must come before the send and r
    // cannot be null.
    r->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(r)));
  }
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  // Null detaches the list, and the former handle is returned. A list view without
  // LVS_SHAREIMAGELISTS destroys its image lists with itself, so a list that others share or free
  // needs that style.
  HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
  }
  // The zero mask in wParam makes dwNewStyle replace all extended styles. To add one, combine it
  // with GetExtendedStyle first; the previous set is returned.
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(
        SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
  }
  DWORD GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
  }
  BOOL SetBkColor(COLORREF cr) {
    return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
  }
  BOOL SetTextColor(COLORREF cr) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
  }
  // Colours only the area behind the text; the rest of the control follows SetBkColor, so the two
  // are usually set together.
  BOOL SetTextBkColor(COLORREF cr) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
  }
  // The callback gets the item data of two rows plus dwData, not row indexes, so SetItemData must
  // have given the rows meaningful values first. Rows change their indexes, while their data moves
  // with them.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData),
                                         reinterpret_cast<LPARAM>(pfnCompare)));
  }
  // Both ends are included. The rows are only marked for painting, and appear with the next paint
  // or UpdateWindow.
  BOOL RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
  }
};

// Items are addressed by handle, which stays valid until the item is deleted, unlike the row
// indexes of a list view. Moving through the tree goes through GetNextItem, with null meaning
// there is no such item.
class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, WC_TREEVIEWW, nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  // hParent and hInsertAfter in the structure place the item, and the mask tells which fields are
  // filled in. Null means failure.
  HTREEITEM InsertItem(const TVINSERTSTRUCTW* pInsert) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pInsert)));
  }
  HTREEITEM InsertItem(const WCHAR* pszItem, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(const WCHAR* pszItem, int nImage, int nSelectedImage,
                       HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  // Deletes the item's whole subtree too, so handles kept for its descendants become invalid as
  // well.
  BOOL DeleteItem(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
  }
  // TVI_ROOT stands for the invisible parent of the top-level items, so deleting it empties the
  // tree.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  // nCode names the relation to hItem. For relations that concern the whole tree, such as the root
  // or the selection, hItem is ignored and the callers pass null.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
  }
  // The first top-level item; the others follow through GetNextSiblingItem. A full walk takes
  // GetChildItem for each item and then its siblings until null.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  // hItem must itself be visible for the answer to have a meaning.
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const {
    return GetNextItem(hItem, TVGN_NEXTVISIBLE);
  }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  // nCode chooses the effect: TVGN_CARET selects, TVGN_DROPHILITE marks a drop target and
  // TVGN_FIRSTVISIBLE scrolls the item to the top.
  BOOL Select(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
  }
  BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
  // Draws the item as a drop target without changing the real selection. Pass null at the end of a
  // drag to remove the mark.
  BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
  // Set hItem and mask first, and for text also a buffer and its size.
  BOOL GetItem(TVITEMW* pItem) const {
    return static_cast<BOOL>(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  BOOL SetItem(const TVITEMW* pItem) {
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, const WCHAR* pszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  // Counts only children really inserted. An item that shows an expand button through cChildren
  // but is filled on demand gives FALSE until then.
  BOOL ItemHasChildren(HTREEITEM hItem) const { return GetChildItem(hItem) != nullptr; }
  // The expanding notifications are sent only the first time an item is expanded by this message,
  // while TVIS_EXPANDEDONCE is not yet set. Code that fills branches on demand depends on this.
  BOOL Expand(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
  }
  // Expands the parents where needed. The result is TRUE only if the tree scrolled without
  // expanding anything, so FALSE is not a sign of failure.
  BOOL EnsureVisible(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
  }
  // The message takes its item handle from the start of the same RECT that receives the answer; on
  // 64-bit Windows the handle covers left and top. Use r only after TRUE; an item that is not
  // visible gives FALSE.
  BOOL GetItemRect(HTREEITEM hItem, RECT* r, BOOL bTextOnly) const {
    *reinterpret_cast<HTREEITEM*>(r) = hItem;
    return static_cast<BOOL>(
        SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(r)));
  }
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  // A tree view does not destroy its image lists, so the list must outlive its use here and be
  // freed by its owner.
  HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
  }
  void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
  // Without TVS_NONEVENHEIGHT an odd height is rounded down, 21 to 20. Passing -1 restores the
  // default, and the previous height is returned.
  SHORT SetItemHeight(SHORT cyHeight) {
    return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(cyHeight)));
  }
  // Returns the previous colour, not a success flag as the list view does; -1 means the system
  // colour was in use.
  COLORREF SetBkColor(COLORREF cr) {
    return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
  }
  COLORREF SetTextColor(COLORREF cr) {
    return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
  }
  // The tree needs the TVS_EDITLABELS style and the keyboard focus. The returned edit window
  // exists only while editing lasts; null means editing did not start.
  HWND EditLabel(HTREEITEM hItem) {
    return reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(hItem)));
  }
  HWND GetEditControl() const { return reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)); }
  // Sorts only the direct children of hItem by their text; deeper levels need calls of their own.
  BOOL SortChildren(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
  }
};

// Shows only the tabs. The pages are separate windows that the owner places with AdjustRect and
// switches when the selection changes.
class CTabCtrl : public COwnerDrawnControl {
  DECLARE_DYNAMIC(CTabCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, WC_TABCONTROLW, nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  LONG InsertItem(int nItem, const WCHAR* pszItem, int nImage = -1);
  // Hides the inherited DeleteItem handler for owner-drawn items; this one removes the tab at an
  // index and shifts later tabs down.
  BOOL DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // Returns the previously selected tab. No TCN_SELCHANGE is sent, so the caller must switch the
  // visible page itself.
  int SetCurSel(int nItem) {
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
  }
  BOOL GetItem(int nItem, TCITEMW* pItem) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEMW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
  }
  BOOL SetItem(int nItem, TCITEMW* pItem) {
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEMW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
  }
  BOOL GetItemRect(int nItem, RECT* r) const {
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(r)));
  }
  // Converts r in place. FALSE turns the control's window rectangle into the area left for a page;
  // TRUE turns a wanted page area into the window rectangle it needs.
  void AdjustRect(BOOL bLarger, RECT* r) {
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(r));
  }
  // The caller fills in the point; the control adds the flags and returns the tab's index, or -1.
  int HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
  }
  HIMAGELIST SetImageList(CImageList* pImageList) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TCM_SETIMAGELIST, 0,
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
  }
  // Width goes in the low word and height in the high word, 100 by 20 as 0x00140064. The former
  // size comes back packed the same way.
  CSize SetItemSize(CSize size) {
    return CSize(static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy))));
  }
  void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
  int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
  // -1 restores the default minimum; the previous minimum is returned.
  int SetMinTabWidth(int cx) { return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, cx)); }
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, PROGRESS_CLASSW, nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  // Goes through SetRange32 so that both forms take one path; the short limits widen without loss.
  void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
  void SetRange32(int nLower, int nUpper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
  }
  void GetRange(int& nLower, int& nUpper) const {
    PBRANGE range = {};
    // A return value can carry just one limit, so both are read from the structure; TRUE only
    // selects which one is returned as well.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
  }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // Returns the position before the change. A value outside the range is brought to the nearest
  // limit.
  int SetPos(int nPos) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos)));
  }
  int OffsetPos(int nPos) {
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos)));
  }
  int SetStep(int nStep) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep)));
  }
  // Advances by the SetStep amount and returns the old position. Going past the upper limit starts
  // the bar over, so a loop should not take more steps than the range holds.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, TRACKBAR_CLASSW, nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  // The lower limit is set without redrawing, so at most one redraw happens, after both ends are
  // in place.
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
    SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
  }
  void GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
  }
  int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  // TRUE makes the thumb move on screen at once; with FALSE the value would change without being
  // drawn.
  void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
  // Works only with the TBS_AUTOTICKS style. A frequency of 10 on the range 0 to 100 marks every
  // tenth value.
  void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
  BOOL SetTic(int nTic) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic)); }
  // Removes the marks in between; those at the two ends of the range stay.
  void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(bRedraw)); }
  // The distance for Page Up, Page Down and clicks beside the thumb; SetLineSize sets that for the
  // arrow keys. Both return the former value.
  int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
  int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
  int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
  int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
};

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, UPDOWN_CLASSW, nullptr, dwStyle, rect, pParentWnd,
                                          nID);
  }
  void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
  // The lower limit may be the larger number; the up arrow then makes the position smaller.
  void SetRange32(int nLower, int nUpper) {
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
  }
  // The control writes straight into the caller's integers, so no temporaries are needed.
  void GetRange(int& nLower, int& nUpper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower),
                reinterpret_cast<LPARAM>(&nUpper));
  }
  // The position; out of range the control's own answer (with its error flag) is ignored.
  int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
  int SetPos(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
  // The buddy is the window, usually an edit control, whose text can follow the position. The
  // former buddy is returned.
  CWnd* SetBuddy(CWnd* pWndBuddy) {
    return FromHandle(reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(SafeHwnd(pWndBuddy)))));
  }
  CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
  // 10 or 16; hexadecimal positions are shown unsigned. Returns the former base, or 0 if nBase is
  // not accepted.
  int SetBase(int nBase) {
    return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase)));
  }
  // pAccel is an array of nAccel entries sorted by time. {0, 1} and {2, 5} step by 1 at first and
  // by 5 once the arrow has been held for two seconds.
  BOOL SetAccel(int nAccel, UDACCEL* pAccel) {
    return static_cast<BOOL>(
        SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
  }
};

// A tooltip control owned by a window. Its tools are windows (nIDTool 0:
// the whole window, shown by handle) or rectangles of a window with an id.
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // Text from a string resource (nIDText) or given; LPSTR_TEXTCALLBACK asks the owner.
  BOOL AddTool(CWnd* pWnd, UINT nIDText, const RECT* pRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, const WCHAR* pszText = LPSTR_TEXTCALLBACKW,
               const RECT* pRectTool = nullptr, UINT_PTR nIDTool = 0);
  // Window and id together identify a tool, so they must be the same pair that was given to
  // AddTool; the same holds for the members below.
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(const WCHAR* pszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, const RECT* pRect);
  BOOL GetToolInfo(TOOLINFOW* pInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
  // Hands a mouse message of a tool's window to the tooltip.
  void RelayEvent(MSG* pMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg)); }
  // One value sets all three delays in proportion: 500 ms gives 500 before showing, 5000 until
  // hiding and 100 when moving to the next tool.
  void SetDelayTime(UINT nDelay) {
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
  }
  // The first argument names the delay to set (TTDT_INITIAL, TTDT_AUTOPOP, TTDT_RESHOW), and iTime
  // is the time in milliseconds.
  void SetDelayTime(DWORD dwDuration, int iTime) {
    SendMessage(TTM_SETDELAYTIME, dwDuration, iTime);
  }
  // Setting a width also turns on multi-line tips: longer text wraps and line breaks are honoured.
  // -1 goes back to no limit.
  int SetMaxTipWidth(int iWidth) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
  }
  void Pop() { SendMessage(TTM_POP); }
  void Update() { SendMessage(TTM_UPDATE); }

 private:
  static TOOLINFOW ToolInfo(CWnd* pWnd, UINT_PTR nIDTool);
};

// Some members take a button's zero-based index and others its command id (nID); CommandToIndex
// converts from id to index.
class CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddBitmap(int nNumButtons, UINT nBitmapID);
  int AddBitmap(int nNumButtons, HBITMAP hBitmap);
  // The toolbar must have been told the size of TBBUTTON with TB_BUTTONSTRUCTSIZE before any
  // button is added.
  BOOL AddButtons(int nNumButtons, const TBBUTTON* pButtons) {
    return static_cast<BOOL>(SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(nNumButtons),
                                         reinterpret_cast<LPARAM>(pButtons)));
  }
  BOOL InsertButton(int nIndex, const TBBUTTON* pButton) {
    return static_cast<BOOL>(SendMessage(TB_INSERTBUTTONW, static_cast<WPARAM>(nIndex),
                                         reinterpret_cast<LPARAM>(pButton)));
  }
  BOOL DeleteButton(int nIndex) {
    return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex)));
  }
  int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
  BOOL GetButton(int nIndex, TBBUTTON* pButton) const {
    return static_cast<BOOL>(
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pButton)));
  }
  int CommandToIndex(UINT nID) const {
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nID));
  }
  BOOL GetButtonInfo(UINT nID, TBBUTTONINFOW* pInfo) const {
    // The message returns the button's index, or -1 if the id is unknown. Comparing with -1
    // matters, since a plain cast would make index 0 look like failure and -1 like success.
    return SendMessage(TB_GETBUTTONINFOW, nID, reinterpret_cast<LPARAM>(pInfo)) != -1;
  }
  BOOL SetButtonInfo(UINT nID, TBBUTTONINFOW* pInfo) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFOW, nID, reinterpret_cast<LPARAM>(pInfo)));
  }
  // Takes an index and fails for a hidden button, whereas GetRect below takes a command id.
  BOOL GetItemRect(int nIndex, RECT* r) const {
    return static_cast<BOOL>(
        SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(r)));
  }
  BOOL GetRect(UINT nID, RECT* r) const {
    return static_cast<BOOL>(SendMessage(TB_GETRECT, nID, reinterpret_cast<LPARAM>(r)));
  }
  BOOL EnableButton(UINT nID, BOOL bEnable = TRUE) { return Flag(TB_ENABLEBUTTON, nID, bEnable); }
  BOOL CheckButton(UINT nID, BOOL bCheck = TRUE) { return Flag(TB_CHECKBUTTON, nID, bCheck); }
  BOOL PressButton(UINT nID, BOOL bPress = TRUE) { return Flag(TB_PRESSBUTTON, nID, bPress); }
  BOOL HideButton(UINT nID, BOOL bHide = TRUE) { return Flag(TB_HIDEBUTTON, nID, bHide); }
  BOOL IsButtonEnabled(UINT nID) const {
    return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, nID));
  }
  BOOL IsButtonChecked(UINT nID) const {
    return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, nID));
  }
  BOOL IsButtonPressed(UINT nID) const {
    return static_cast<BOOL>(SendMessage(TB_ISBUTTONPRESSED, nID));
  }
  BOOL IsButtonHidden(UINT nID) const {
    return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, nID));
  }
  // An unknown id gives -1, in which every bit is set, so check for it before testing single state
  // bits.
  int GetState(UINT nID) const { return static_cast<int>(SendMessage(TB_GETSTATE, nID)); }
  // Replaces all TBSTATE_ bits. To change one, start from GetState; otherwise a button may lose
  // TBSTATE_ENABLED.
  BOOL SetState(UINT nID, UINT nState) {
    return static_cast<BOOL>(SendMessage(TB_SETSTATE, nID, nState));
  }
  BOOL SetButtonSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
  }
  // Has to be called before the first bitmap is added.
  BOOL SetBitmapSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
  }
  CSize GetButtonSize() const { return CSize(static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE))); }
  // Call after the parent's size or the button or bitmap size has changed, so that the bar fits
  // itself again.
  void AutoSize() { SendMessage(TB_AUTOSIZE); }
  // Replaces the whole set of extended styles and returns the former one.
  DWORD SetExtendedStyle(DWORD dwExStyle) {
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwExStyle)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
  HIMAGELIST SetImageList(CImageList* p) { return ImageList(TB_SETIMAGELIST, p); }
  HIMAGELIST SetHotImageList(CImageList* p) { return ImageList(TB_SETHOTIMAGELIST, p); }
  HIMAGELIST SetDisabledImageList(CImageList* p) { return ImageList(TB_SETDISABLEDIMAGELIST, p); }
  HWND GetToolTips() const { return reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)); }
  // Set the tooltip before adding buttons, because buttons already present are not registered with
  // it.
  void SetToolTips(CToolTipCtrl* pTip) {
    SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(SafeHwnd(pTip)));
  }
  // Zero or more is the index of the button under the point. A negative result means the point is
  // on no button, and its absolute value is a separator or the nearest button.
  int HitTest(POINT* pt) const {
    return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(pt)));
  }
  int GetHotItem() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
  int SetHotItem(int nHot) {
    return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(nHot)));
  }
  // Changes only which window gets the toolbar's notifications; its place in the window tree stays
  // the same.
  void SetOwner(CWnd* pWnd) { SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(SafeHwnd(pWnd))); }
  void GetMaxSize(SIZE* pSize) const {
    SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(pSize));
  }
  // nRows is a request. With bLarger TRUE the bar may use more rows if the exact number does not
  // work out, and r receives the resulting bounds.
  void SetRows(int nRows, BOOL bLarger, RECT* r) {
    SendMessage(TB_SETROWS, MAKEWPARAM(nRows, bLarger), reinterpret_cast<LPARAM>(r));
  }
  int GetRows() const { return static_cast<int>(SendMessage(TB_GETROWS)); }

 private:
  // Shared by the four on/off members above. Only the low word of b is sent, so pass TRUE or FALSE
  // rather than an arbitrary nonzero value.
  BOOL Flag(UINT message, UINT nID, BOOL b) {
    return static_cast<BOOL>(SendMessage(message, nID, MAKELPARAM(b, 0)));
  }
  // Shared by the three image list setters. Null removes the list, and the former handle is
  // returned; the toolbar does not free it.
  HIMAGELIST ImageList(UINT message, CImageList* p) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(message, 0, reinterpret_cast<LPARAM>(p ? p->m_hImageList : nullptr)));
  }
};

class CStatusBarCtrl : public COwnerDrawnControl {
  DECLARE_DYNAMIC(CStatusBarCtrl)
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return classlib_detail::CreateControl(this, STATUSCLASSNAMEW, nullptr, dwStyle, rect,
                                          pParentWnd, nID);
  }
  // Despite the name, pWidths holds each pane's right edge in client coordinates: {100, 250, -1}
  // makes panes 0 to 100, 100 to 250 and the rest of the bar.
  BOOL SetParts(int nParts, const int* pWidths) {
    return static_cast<BOOL>(
        SendMessage(SB_SETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pWidths)));
  }
  // Copies at most nParts right edges, but returns the total number of panes, which can be larger.
  int GetParts(int nParts, int* pParts) const {
    return static_cast<int>(
        SendMessage(SB_GETPARTS, static_cast<WPARAM>(nParts), reinterpret_cast<LPARAM>(pParts)));
  }
  BOOL SetText(const WCHAR* pszText, int nPane, int nType) {
    // The pane number fills the low byte and the drawing type the bits above it: pane 2 with
    // SBT_NOBORDERS gives 0x0102. With SBT_OWNERDRAW the pointer is not read as text but handed on
    // to the drawing code.
    return static_cast<BOOL>(SendMessage(SB_SETTEXTW, static_cast<WPARAM>(nPane | nType),
                                         reinterpret_cast<LPARAM>(pszText)));
  }
  CString GetText(int nPane, int* pType = nullptr) const;
  BOOL GetRect(int nPane, RECT* r) const {
    return static_cast<BOOL>(
        SendMessage(SB_GETRECT, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(r)));
  }
  // The new height shows only after the bar receives a WM_SIZE.
  void SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(nMin)); }
  // Simple mode shows one text across the whole bar; the panes and their texts are kept and return
  // with FALSE.
  BOOL SetSimple(BOOL bSimple = TRUE) {
    return static_cast<BOOL>(SendMessage(SB_SIMPLE, static_cast<WPARAM>(bSimple)));
  }
  BOOL SetIcon(int nPane, HICON hIcon) {
    return static_cast<BOOL>(
        SendMessage(SB_SETICON, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(hIcon)));
  }
  // pBorders must have room for three integers: the horizontal border, the vertical border and the
  // gap between panes.
  BOOL GetBorders(int* pBorders) const {
    return static_cast<BOOL>(SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(pBorders)));
  }
};

/*
 * Lays live child controls over panes of the status bar and passes what the user does with them to
 * the client. Controls are recorded with their pane identifiers, so PlaceControls can find the
 * pane again after panes are inserted or the bar is resized. Page and zoom state comes in through
 * SetPageInfo and SetZoom; clicks, list selections and Enter go out through m_pClient, which most
 * handlers need along with an active document. CreatePaneControls has to run on a bar that already
 * has its text pane, and before the state calls can show anything.
 */
#include "editor/shell/bars/win/ckwe_statusbar.h"

#include <algorithm>
#include <string>

#include "base/qz_stageclock.h"
#include "classlib/afx_globals.h"
#include "classlib/cwinapp.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/kwe_status_text.h"
#include "editor/shell/bars/win/ikwe_statusbarclient.h"
#include "editor/shell/frame/ikwe_tool.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"

namespace {

// The child frame's page commands behind the four buttons.
constexpr UINT kFirstPageCommand = 5177;
// The numbers do not follow the button order (next comes before previous, and 5180 is not used
// here), so a command is looked up in kNavButtons, not computed from the button.
constexpr UINT kNextPageCommand = 5178;
constexpr UINT kPreviousPageCommand = 5179;
constexpr UINT kLastPageCommand = 5181;
constexpr int kListDropHeight = 500;
constexpr int kFontHeight = 14;

struct NavButton {
  UINT nID;
  UINT nCommand;
  UINT nIconOff;
  UINT nIconOn;
};
// The row order is also the index into m_pNav and m_nNavShown: first, previous, next, last.
// Reordering the rows means reordering the AddIconButtonPane calls in CreatePaneControls too.
const NavButton kNavButtons[4] = {
    {IDC_KWE_FIRST_PAGE, kFirstPageCommand, IDI_KWE_FIRST_OFF, IDI_KWE_FIRST_ON},
    {IDC_KWE_PREVIOUS_PAGE, kPreviousPageCommand, IDI_KWE_PREVIOUS_OFF, IDI_KWE_PREVIOUS_ON},
    {IDC_KWE_NEXT_PAGE, kNextPageCommand, IDI_KWE_NEXT_OFF, IDI_KWE_NEXT_ON},
    {IDC_KWE_LAST_PAGE, kLastPageCommand, IDI_KWE_LAST_OFF, IDI_KWE_LAST_ON},
};

// Gives -1 for an identifier that is not a page button; callers test for that before they index
// the arrays.
int NavIndex(UINT nID) {
  for (int i = 0; i < 4; ++i)
    if (kNavButtons[i].nID == nID) return i;
  return -1;
}

// The pointer lives only as long as the string. A temporary passed here lasts to the end of the
// full expression, so use the result within the same call and do not store it.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// Enabling or disabling a control paints it at once; the bar's controls
// change in groups (a document opened, the tool left and entered again), so
// a control that changes is painted with the next paint instead.
void EnableWithoutPainting(HWND control, BOOL enable) {
  // Both sides are negated so that any nonzero BOOL compares equal to TRUE. A control already in
  // the wanted state is left alone and causes no repaint.
  if (!control || !::IsWindowEnabled(control) == !enable) return;
  ::SendMessageW(control, WM_SETREDRAW, FALSE, 0);
  ::EnableWindow(control, enable);
  ::SendMessageW(control, WM_SETREDRAW, TRUE, 0);
  ::RedrawWindow(control, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Entries a closed page box holds past the current page: the arrow keys
// and the wheel step through them with the list closed.
constexpr int kPageEntriesAhead = 64;

std::u16string WindowText(const CWnd* pWnd) {
  CString text;
  pWnd->GetWindowText(text);
  return reinterpret_cast<const char16_t*>(text.GetString());
}

}  // namespace

// The lists.

IMPLEMENT_DYNAMIC(CKWE_StatusCombo, CComboBox)

BEGIN_MESSAGE_MAP(CKWE_StatusCombo, CComboBox)
ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

BOOL CKWE_StatusCombo::PreTranslateMessage(MSG* pMsg) {
  // In an editable drop-down the focus is in the inner edit, so the key usually arrives with the
  // edit's handle; hence the IsChild test. Returning TRUE ends the key's handling here.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    m_pBar->OnComboEnter(static_cast<UINT>(GetDlgCtrlID()));
    return TRUE;
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

// Returning TRUE from a reflected handler stops the notification from going on to the parent's own
// message map.
BOOL CKWE_StatusCombo::OnSelChange() {
  m_pBar->OnComboSelChange(static_cast<UINT>(GetDlgCtrlID()));
  return TRUE;
}

BOOL CKWE_StatusCombo::OnDropDown() {
  m_pBar->OnComboDropDown(static_cast<UINT>(GetDlgCtrlID()));
  return TRUE;
}

// The bar.

IMPLEMENT_DYNAMIC(CKWE_StatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CKWE_StatusBar, CStatusBar)
ON_WM_SIZE()
ON_COMMAND_RANGE(IDC_KWE_FIRST_PAGE, IDC_KWE_LAST_PAGE, OnNavButton)
ON_UPDATE_COMMAND_UI_RANGE(IDC_KWE_FIRST_PAGE, IDC_KWE_LAST_PAGE, OnUpdateNavButton)
ON_COMMAND(IDC_KWE_SHOW_COMMENTS, OnShowComments)
ON_UPDATE_COMMAND_UI(IDC_KWE_SHOW_COMMENTS, OnUpdateShowComments)
END_MESSAGE_MAP()

CKWE_StatusBar::CKWE_StatusBar() {
  // The font is made before any control exists and stays a member because SetFont does not copy
  // it: it has to outlive the controls that use it.
  m_font.CreateFont(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Tahoma");
}

CKWE_StatusBar::~CKWE_StatusBar() {
  // The windows go first, while the bar's members still exist. Destroying a list's window also
  // deletes the list object through PostNcDestroy, so the lists are not deleted below; the buttons
  // have no such override here and are.
  for (const PaneControl& control : m_controls) {
    if (!::IsWindow(control.hWnd)) continue;
    ::ShowWindow(control.hWnd, SW_HIDE);
    if (control.bDestroy) ::DestroyWindow(control.hWnd);
  }
  for (CKWE_IconButton*& button : m_pNav) {
    delete button;
    button = nullptr;
  }
  delete m_pShowComments;
}

// An index equal to the pane count is allowed and means append. With 3 panes, 0 to 3 pass and 4 is
// refused, as is an identifier already in the bar.
BOOL CKWE_StatusBar::CanAddPane(int nIndex, UINT nID) {
  int nCount = static_cast<int>(GetStatusBarCtrl().SendMessage(SB_GETPARTS, 0, 0));
  if (nIndex >= 0 && nIndex <= nCount && CommandToIndex(nID) < 0) return TRUE;
  AfxMessageBox(L"Pane index out of range\nor pane with same ID already exists in the status bar",
                MB_ICONERROR);
  return FALSE;
}

// The control is recorded only after its pane exists, so the placements made by InsertPane and
// SetPaneWidth do not touch it yet. The last PlaceControls gives it its first real position.
BOOL CKWE_StatusBar::AddControlPane(int nIndex, UINT nID, CWnd* pControl, int cxWidth) {
  if (!InsertPane(nID, nIndex)) return FALSE;
  SetPaneWidth(nIndex, cxWidth);
  m_controls.push_back({pControl->m_hWnd, nID, TRUE});
  PlaceControls();
  return TRUE;
}

BOOL CKWE_StatusBar::AddIconButtonPane(int nIndex, UINT nID, CKWE_IconButton** ppButton,
                                       DWORD dwStyle, UINT nIcon, UINT nIcon2, int cxWidth) {
  // Tested before the window is created, so a refused pane leaves no stray control behind.
  // InsertPane repeats the test without a message.
  if (!CanAddPane(nIndex, nID)) return FALSE;
  auto* button = new CKWE_IconButton;
  if (!button->Create(L"", dwStyle, CRect(0, 0, 0, 0), this, nID)) {
    delete button;
    return FALSE;
  }
  if (nIcon && nIcon2) button->SetIconRes(nIcon, nIcon2);
  *ppButton = button;
  return AddControlPane(nIndex, nID, button, cxWidth);
}

BOOL CKWE_StatusBar::AddButtonPane(int nIndex, UINT nID, CButton** ppButton, DWORD dwStyle,
                                   const WCHAR* pszText, int cxWidth) {
  if (!CanAddPane(nIndex, nID)) return FALSE;
  auto* button = new CButton;
  if (!button->Create(pszText, dwStyle, CRect(0, 0, 0, 0), this, nID)) {
    delete button;
    return FALSE;
  }
  button->SetFont(&m_font);
  *ppButton = button;
  return AddControlPane(nIndex, nID, button, cxWidth);
}

BOOL CKWE_StatusBar::AddComboPane(int nIndex, UINT nID, CKWE_StatusCombo** ppCombo, int cxWidth) {
  if (!CanAddPane(nIndex, nID)) return FALSE;
  auto* combo = new CKWE_StatusCombo(this);
  // CBS_DROPDOWN gives an editable box, which OnPageEnter and OnZoomEnter rely on. CBS_SORT is
  // absent, so entries keep the order they were added in and an index can stand for a page or a
  // zoom entry.
  DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN;
  if (!combo->Create(dwStyle, CRect(0, 0, cxWidth, kListDropHeight), this, nID)) {
    delete combo;
    return FALSE;
  }
  combo->SetFont(&m_font);
  *ppCombo = combo;
  return AddControlPane(nIndex, nID, combo, cxWidth);
}

// On a bad index the record is left untouched.
BOOL CKWE_StatusBar::GetPaneRecord(int nIndex, PaneRecord* pRecord) const {
  if (nIndex < 0) return FALSE;
  int nCount = static_cast<int>(GetStatusBarCtrl().SendMessage(SB_GETPARTS, 0, 0));
  if (nIndex >= nCount) return FALSE;
  GetPaneInfo(nIndex, pRecord->nID, pRecord->nStyle, pRecord->cxWidth);
  pRecord->strText = GetPaneText(nIndex);
  return TRUE;
}

BOOL CKWE_StatusBar::SetPaneRecord(int nIndex, const PaneRecord& record) {
  int nCount = static_cast<int>(GetStatusBarCtrl().SendMessage(SB_GETPARTS, 0, 0));
  if (nIndex < 0 || nIndex >= nCount) return FALSE;
  SetPaneInfo(nIndex, record.nID, record.nStyle, record.cxWidth);
  SetPaneText(nIndex, record.strText);
  // The control is found by the record's identifier, not by the index, and follows the record's
  // SBPS_DISABLED bit.
  if (CWnd* pControl = ControlOf(record.nID))
    pControl->EnableWindow(!(record.nStyle & SBPS_DISABLED));
  return TRUE;
}

BOOL CKWE_StatusBar::InsertPane(UINT nID, int nIndex) {
  int nCount = static_cast<int>(GetStatusBarCtrl().SendMessage(SB_GETPARTS, 0, 0));
  if (nIndex < 0 || nIndex > nCount || CommandToIndex(nID) >= 0) return FALSE;
  // SetIndicators replaces the whole set of panes, so identifiers, styles, widths and texts are
  // saved first and put back afterwards. Inserting at 1 among 3 panes moves the old 1 and 2 to 2
  // and 3; their controls follow because they are tied to identifiers.
  std::vector<PaneRecord> panes(static_cast<size_t>(nCount));
  for (int i = 0; i < nCount; ++i) GetPaneRecord(i, &panes[static_cast<size_t>(i)]);
  PaneRecord fresh;
  fresh.nID = nID;
  panes.insert(panes.begin() + nIndex, fresh);
  std::vector<UINT> ids;
  for (const PaneRecord& pane : panes) ids.push_back(pane.nID);
  if (!SetIndicators(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  for (size_t i = 0; i < panes.size(); ++i) {
    SetPaneInfo(static_cast<int>(i), panes[i].nID, panes[i].nStyle, panes[i].cxWidth);
    SetPaneText(static_cast<int>(i), panes[i].strText);
  }
  PlaceControls();
  return TRUE;
}

void CKWE_StatusBar::SetPaneWidth(int nIndex, int cxWidth) {
  // The identifier and style are read first because SetPaneInfo writes all three values at once.
  UINT nID = 0, nStyle = 0;
  int cxOld = 0;
  GetPaneInfo(nIndex, nID, nStyle, cxOld);
  SetPaneInfo(nIndex, nID, nStyle, cxWidth);
  PlaceControls();
}

// FromHandle may return a temporary object, so callers use the result at once and do not keep it.
CWnd* CKWE_StatusBar::ControlOf(UINT nID) const {
  for (const PaneControl& control : m_controls)
    if (control.nID == nID) return CWnd::FromHandle(control.hWnd);
  return nullptr;
}

void CKWE_StatusBar::EnablePaneControl(int nIndex, BOOL bEnable) {
  if (CWnd* pControl = ControlOf(GetItemID(nIndex))) pControl->EnableWindow(bEnable);
}

void CKWE_StatusBar::PlaceControls() {
  if (!m_hWnd || m_controls.empty()) return;
  int nEdge = ::GetSystemMetrics(SM_CXEDGE);
  int nCount = static_cast<int>(GetStatusBarCtrl().SendMessage(SB_GETPARTS, 0, 0));
  CRect client;
  GetClientRect(&client);
  HDWP hDWP = ::BeginDeferWindowPos(static_cast<int>(m_controls.size()));
  for (const PaneControl& control : m_controls) {
    // The index is looked up anew on each pass, since insertions shift panes. A control whose pane
    // or window is gone is skipped.
    int nIndex = CommandToIndex(control.nID);
    if (nIndex < 0 || !::IsWindow(control.hWnd)) continue;
    CRect rc;
    GetItemRect(nIndex, &rc);
    // The last pane's right edge is worked out here instead of taken from the item rectangle. A
    // stretching pane runs to the client edge, less room for a size grip. A fixed one uses its
    // width: left 300, width 100 and edge 2 give right 406, and the control then spans 302 to 404
    // after deflating.
    if (nIndex == nCount - 1) {
      UINT nID = 0, nStyle = 0;
      int cxWidth = 0;
      GetPaneInfo(nIndex, nID, nStyle, cxWidth);
      if (nStyle & SBPS_STRETCH) {
        rc.right = client.right;
        if (GetStatusBarCtrl().GetStyle() & SBARS_SIZEGRIP)
          rc.right -= ::GetSystemMetrics(SM_CXSMICON) + nEdge;
      } else {
        rc.right = rc.left + cxWidth + 3 * nEdge;
      }
    }
    UINT nStyle = GetPaneStyle(nIndex);
    if (nStyle & SBPS_NOBORDERS)
      rc.DeflateRect(nEdge, 1);
    else
      rc.DeflateRect(nEdge, nEdge);
    // A drop-down list is as tall as its edit; its height asks for the list.
    int nHeight = rc.Height();
    if (dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(control.hWnd))) nHeight = kListDropHeight;
    // DeferWindowPos may return a different handle, so the result has to replace the old one
    // before the next call.
    hDWP = ::DeferWindowPos(hDWP, control.hWnd, nullptr, rc.left, rc.top, rc.Width(), nHeight,
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  ::EndDeferWindowPos(hDWP);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CKWE_StatusBar::OnSize(UINT nType, int cx, int cy) {
  // The base class has to handle the new size first, because PlaceControls reads the pane
  // rectangles that result from it.
  CStatusBar::OnSize(nType, cx, cy);
  PlaceControls();
}

// Page and zoom state.

void CKWE_StatusBar::CreatePaneControls() {
  // Each add uses the next index, so pane 0 has to exist already and the calls have to stay in
  // ascending order; an index past the end is refused with a message box.
  CString comments;
  comments.LoadString(IDS_KWE_SHOW_COMMENTS);
  DWORD dwButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
  AddButtonPane(1, IDC_KWE_SHOW_COMMENTS, &m_pShowComments,
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, comments, 120);
  AddIconButtonPane(2, IDC_KWE_FIRST_PAGE, &m_pNav[0], dwButton, IDI_KWE_FIRST_OFF,
                    IDI_KWE_FIRST_ON, 20);
  AddIconButtonPane(3, IDC_KWE_PREVIOUS_PAGE, &m_pNav[1], dwButton, IDI_KWE_PREVIOUS_OFF,
                    IDI_KWE_PREVIOUS_ON, 20);
  AddComboPane(4, IDC_KWE_PAGE_LIST, &m_pPageList, 200);
  AddIconButtonPane(5, IDC_KWE_NEXT_PAGE, &m_pNav[2], dwButton, IDI_KWE_NEXT_OFF,
                    IDI_KWE_NEXT_ON, 20);
  AddIconButtonPane(6, IDC_KWE_LAST_PAGE, &m_pNav[3], dwButton, IDI_KWE_LAST_OFF,
                    IDI_KWE_LAST_ON, 20);
  AddComboPane(7, IDC_KWE_ZOOM_LIST, &m_pZoomList, 100);
  if (m_pZoomList)
    for (int i = 0; i < KWE_ZOOM_TABLE_SIZE; ++i) m_pZoomList->AddString(W(KWE_ZoomEntryText(i)));
  EnableShowComments(TRUE);
  EnableNavigation(FALSE);
  EnableZoomCombo(FALSE);
}

BOOL CKWE_StatusBar::ResetPageControls() {
  // Emptying the list is what makes the next SetPageInfo refill it: m_nPageCount keeps its old
  // value, so a new document with the same page count would otherwise look unchanged.
  if (m_pPageList) m_pPageList->ResetContent();
  EnableShowComments(FALSE);
  EnableNavigation(FALSE);
  EnableZoomCombo(FALSE);
  if (m_pZoomList) m_pZoomList->SetCurSel(-1);
  return TRUE;
}

void CKWE_StatusBar::SelectZoom(int nZoomIndex, double dZoomPercent) {
  if (!m_pZoomList) return;
  // A percent of -1 means that nZoomIndex names a list entry. For other values the selection is
  // cleared first, since clearing it also empties the edit, and then the number is written as
  // text. Neither call sends CBN_SELCHANGE, so the client is not called back.
  if (dZoomPercent == -1) {
    m_pZoomList->SetCurSel(nZoomIndex);
  } else {
    m_pZoomList->SetCurSel(-1);
    m_pZoomList->SetWindowText(W(KWE_ZoomPercentText(dZoomPercent)));
  }
}

void CKWE_StatusBar::SetPageInfo(int nPageIndex, int nPageCount, int nZoomIndex,
                                 double dZoomPercent) {
  CQZ_StageScope stage(QZ_STAGE_PANELS);
  SelectZoom(nZoomIndex, dZoomPercent);
  if (m_pPageList) {
    // A move to another page of the same document keeps the entries.
    const bool kept = nPageCount == m_nPageCount && m_pPageList->GetCount() > 0;
    if (kept) {
      AppendPageEntries(ClosedPageEntries(nPageIndex));
    } else {
      FillPageList(nPageIndex, nPageCount);
    }
    // The entry has to exist before it can be selected, which is why the list was extended above.
    // With 500 pages, index 9 needs 10 entries and finds at least 74.
    m_pPageList->SetCurSel(nPageIndex);
  }
  EnableNavigation(nPageCount > 1);
  EnableShowComments(TRUE);
  // Stored after the comparison above has used the old count. The page and zoom indexes are what a
  // refused typed text goes back to.
  m_nCurrentPage = nPageIndex;
  m_nPageCount = nPageCount;
  m_nZoomIndex = nZoomIndex;
}

void CKWE_StatusBar::FillPageList(int nPageIndex, int nPageCount) {
  m_pPageList->SetRedraw(FALSE);
  m_pPageList->ResetContent();
  // Set before the entries are made: it caps ClosedPageEntries and is the "N" in each entry's
  // text.
  m_nPageCount = nPageCount;
  AddPageEntries(ClosedPageEntries(nPageIndex));
  m_pPageList->SetRedraw(TRUE);
  m_pPageList->Invalidate();
}

int CKWE_StatusBar::ClosedPageEntries(int nPageIndex) const {
  // Index 9 wants 9 + 1 + 64 = 74 entries: 74 of 500 pages, but 20 of 20. A negative index counts
  // as 0. The sum is 64-bit so that a very large index cannot overflow.
  const int64_t wanted = int64_t(std::max(nPageIndex, 0)) + 1 + kPageEntriesAhead;
  return int(std::min<int64_t>(wanted, m_nPageCount));
}

void CKWE_StatusBar::AddPageEntries(int last) {
  // Entry i holds page i + 1, so counting starts at the first missing page and a repeated call
  // adds nothing.
  for (int n = m_pPageList->GetCount() + 1; n <= last; ++n)
    m_pPageList->AddString(W(KWE_PageEntryText(n, m_nPageCount)));
}

void CKWE_StatusBar::AppendPageEntries(int last) {
  // Leaving early avoids a needless repaint when the entries are already there.
  if (m_pPageList->GetCount() >= last) return;
  m_pPageList->SetRedraw(FALSE);
  AddPageEntries(last);
  m_pPageList->SetRedraw(TRUE);
  m_pPageList->Invalidate();
}

void CKWE_StatusBar::OnComboDropDown(UINT nID) {
  if (nID == IDC_KWE_PAGE_LIST && m_pPageList) AppendPageEntries(m_nPageCount);
}

void CKWE_StatusBar::SetZoom(int nZoomIndex, double dZoomPercent) {
  SelectZoom(nZoomIndex, dZoomPercent);
}

void CKWE_StatusBar::EnableNavigation(BOOL bEnable) {
  // The range test relies on the four button identifiers lying between the first and last page
  // identifiers, as the message map ranges do.
  for (const PaneControl& control : m_controls)
    if ((control.nID >= IDC_KWE_FIRST_PAGE && control.nID <= IDC_KWE_LAST_PAGE) ||
        control.nID == IDC_KWE_PAGE_LIST)
      EnableWithoutPainting(control.hWnd, bEnable);
}

void CKWE_StatusBar::EnableZoomCombo(BOOL bEnable) {
  if (m_pZoomList) EnableWithoutPainting(m_pZoomList->m_hWnd, bEnable);
}

void CKWE_StatusBar::EnableShowComments(BOOL bEnable) {
  if (m_pShowComments) EnableWithoutPainting(m_pShowComments->m_hWnd, bEnable);
}

// OnUpdateNavButton can disable single buttons, so this may be FALSE even after
// EnableNavigation(TRUE).
BOOL CKWE_StatusBar::IsNavigationEnabled() const {
  if (!IsPageComboEnabled()) return FALSE;
  for (CKWE_IconButton* button : m_pNav)
    if (!button || !button->IsWindowEnabled()) return FALSE;
  return TRUE;
}

BOOL CKWE_StatusBar::IsPageComboEnabled() const {
  return m_pPageList && m_pPageList->IsWindowEnabled();
}

BOOL CKWE_StatusBar::IsShowCommentsChecked() const {
  return m_pShowComments && m_pShowComments->GetCheck() == BST_CHECKED;
}

void CKWE_StatusBar::SetShowComments(BOOL bShow) {
  if (!m_pClient || !m_pClient->HasActiveDocument() || !m_pShowComments) return;
  // SetCheck sends no click notification, so the client has to be told separately.
  m_pShowComments->SetCheck(bShow ? BST_CHECKED : BST_UNCHECKED);
  m_pClient->SetShowComments(bShow);
}

// Commands of the controls.

void CKWE_StatusBar::OnNavButton(UINT nID) {
  int n = NavIndex(nID);
  if (n < 0 || !m_pClient || !m_pClient->HasActiveDocument()) return;
  m_pClient->PageCommand(kNavButtons[n].nCommand);
}

void CKWE_StatusBar::OnUpdateNavButton(CCmdUI* pCmdUI) {
  int n = NavIndex(pCmdUI->m_nID);
  if (n < 0) return;
  BOOL bEnable = m_pClient && m_pClient->GetToolMode() == KWE_TOOL_OBJECT &&
                 m_pClient->CanNavigate(kNavButtons[n].nCommand);
  pCmdUI->Enable(bEnable);
  // The icon is loaded only when the state changes, as update handlers run again and again.
  // m_nNavShown starts at -1, so the first update sets an icon in either state.
  if (m_pNav[n] && m_nNavShown[n] != (bEnable ? 1 : 0)) {
    m_nNavShown[n] = bEnable ? 1 : 0;
    m_pNav[n]->SetIconRes(bEnable ? kNavButtons[n].nIconOn : kNavButtons[n].nIconOff);
  }
}

void CKWE_StatusBar::OnShowComments() {
  if (!m_pClient || !m_pClient->HasActiveDocument() || !m_pShowComments) return;
  // BS_CHECKBOX does not toggle itself on a click, so the new state is the opposite of the one
  // shown and is set here.
  BOOL bShow = m_pShowComments->GetCheck() != BST_CHECKED;
  m_pShowComments->SetCheck(bShow ? BST_CHECKED : BST_UNCHECKED);
  m_pClient->SetShowComments(bShow);
}

void CKWE_StatusBar::OnUpdateShowComments(CCmdUI* pCmdUI) {
  // Without a client the mode is KWE_TOOL_NONE, which leaves the box disabled.
  int nMode = m_pClient ? m_pClient->GetToolMode() : KWE_TOOL_NONE;
  pCmdUI->Enable(nMode == KWE_TOOL_OBJECT || nMode == KWE_TOOL_LAYOUT);
}

void CKWE_StatusBar::OnComboSelChange(UINT nID) {
  if (!m_pClient || !m_pClient->HasActiveDocument()) return;
  if (nID == IDC_KWE_PAGE_LIST && m_pPageList) {
    int nSel = m_pPageList->GetCurSel();
    // List indexes count from 0 and GotoPage from 1: entry 4 is page 5. No selection (-1) is
    // ignored.
    if (nSel >= 0) m_pClient->GotoPage(nSel + 1);
  } else if (nID == IDC_KWE_ZOOM_LIST && m_pZoomList) {
    int nSel = m_pZoomList->GetCurSel();
    if (nSel >= 0) m_pClient->SetZoomPercent(KWE_ZoomEntryPercent(nSel));
  }
}

void CKWE_StatusBar::OnComboEnter(UINT nID) {
  // This guard covers OnPageEnter and OnZoomEnter, which use m_pClient without testing it.
  if (!m_pClient || !m_pClient->HasActiveDocument()) return;
  if (nID == IDC_KWE_PAGE_LIST)
    OnPageEnter();
  else if (nID == IDC_KWE_ZOOM_LIST)
    OnZoomEnter();
}

void CKWE_StatusBar::OnPageEnter() {
  KWE_TypedPage typed = KWE_ParseTypedPage(WindowText(m_pPageList), m_nPageCount);
  if (!typed.valid) {
    // The box shows the current page again before the message opens, so the refused text is not
    // left behind it.
    m_pPageList->SetCurSel(m_nCurrentPage);
    AfxMessageBox(W(KWE_NoSuchPageMessage(typed.quoted)), MB_OK);
    return;
  }
  m_pClient->GotoPage(typed.page_number);
  m_nCurrentPage = typed.page_number - 1;
}

void CKWE_StatusBar::OnZoomEnter() {
  double dPercent = 0;
  if (!KWE_ParseTypedZoom(WindowText(m_pZoomList), &dPercent)) {
    // A refused zoom is put back without a message; an index of -1 clears the box.
    m_pZoomList->SetCurSel(m_nZoomIndex);
    return;
  }
  m_pClient->SetZoomPercent(dPercent);
  // A typed zoom names no entry of the list: a later refused text puts
  // back the entry the editor selects next, not a guess from the number.
  m_nZoomIndex = -1;
}

CKWE_StatusBar* KWE_GetStatusBar() {
  CWinApp* pApp = AfxApp();
  CWnd* pMain = pApp ? pApp->m_pMainWnd : nullptr;
  if (!pMain || !pMain->m_hWnd) return nullptr;
  // TRUE limits the search to permanent window objects, and the cast gives null if the window with
  // this identifier is of another class.
  return dynamic_cast<CKWE_StatusBar*>(pMain->GetDescendantWindow(IDW_KWE_STATUS_BAR, TRUE));
}

/*
 * Runs a set of dialog pages inside the system's modal property sheet. DoModal turns the added
 * pages into PROPSHEETPAGEW records, each with its page object in lParam, and PageProc uses that
 * pointer to bind the object when the page's WM_INITDIALOG arrives. From then on the sheet speaks
 * to a page through PSN_ notifications, which OnNotify turns into virtual calls whose answers go
 * back as dialog results. The sheet keeps bare pointers, so the pages must outlive DoModal.
 */
#include "classlib/cpropertysheet.h"

#include "classlib/afx_globals.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// A dialog procedure's return value only says that a message was handled, so the sheet reads the
// real answer from DWLP_MSGRESULT.
void SetDialogResult(HWND hWnd, LRESULT* pResult, LRESULT value) {
  *pResult = value;
  ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, value);
}

}  // namespace

CPropertyPage::CPropertyPage() : m_psp() {
  m_psp.dwSize = sizeof(m_psp);
  m_psp.hInstance = AfxResourceHandle();
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage() {
  m_lpszTemplateName = MAKEINTRESOURCEW(nIDTemplate);
  m_nIDHelp = nIDTemplate;
  m_psp.pszTemplate = m_lpszTemplateName;
  if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
    m_psp.dwFlags |= PSP_USETITLE;
    // The title borrows the text of m_strCaption, which therefore has to stay unchanged while the
    // record is in use.
    m_psp.pszTitle = m_strCaption;
  }
}

// Answers FALSE to everything but WM_INITDIALOG, since the subclassed window brings later messages
// to the page object.
INT_PTR CALLBACK CPropertyPage::PageProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* record = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
  auto* page = reinterpret_cast<CPropertyPage*>(record->lParam);
  // A page that already has a window is not bound twice.
  if (!page || page->m_hWnd) return TRUE;
  page->SubclassWindow(hWnd);
  try {
    return page->OnInitDialog();
  } catch (CException* e) {  // must not cross the dialog manager's frames
    e->ReportError();
    e->Delete();
    return TRUE;
  }
}

BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive) {
    m_bFirstSetActive = FALSE;  // OnInitDialog has shown the members
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
  // The sheet's window is the parent of each page's window and owns the Apply button that these
  // messages switch.
  HWND sheet = ::GetParent(m_hWnd);
  if (sheet) {
    ::SendMessageW(sheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd),
                   0);
  }
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  switch (header->code) {
    case PSN_SETACTIVE:
      SetDialogResult(m_hWnd, pResult, OnSetActive() ? 0 : -1);
      return TRUE;
    case PSN_KILLACTIVE:
      // The sheet expects TRUE to refuse, so the answer is inverted: a failed UpdateData gives
      // FALSE here and TRUE to the sheet, and the page stays.
      SetDialogResult(m_hWnd, pResult, OnKillActive() ? FALSE : TRUE);
      return TRUE;
    case PSN_APPLY:
      SetDialogResult(m_hWnd, pResult, OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
      return TRUE;
    case PSN_RESET:
      OnReset();
      SetDialogResult(m_hWnd, pResult, 0);
      return TRUE;
    case PSN_QUERYCANCEL:
      SetDialogResult(m_hWnd, pResult, OnQueryCancel() ? FALSE : TRUE);
      return TRUE;
    default:
      return CDialog::OnNotify(wParam, lParam, pResult);
  }
}

CPropertySheet::CPropertySheet(const WCHAR* pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_psh(), m_strCaption(pszCaption), m_pParentWnd(pParentWnd) {
  m_psh.dwSize = sizeof(m_psh);
  m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(static_cast<const WCHAR*>(nullptr), pParentWnd, iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

// Before the window exists this is the start page. Afterwards the current page is found by its
// window handle, and -1 means that no added page owns it.
int CPropertySheet::GetActiveIndex() const {
  if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
  HWND current = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_pages[static_cast<size_t>(i)]->m_hWnd == current) return i;
  }
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (!m_hWnd) {
    // The index is stored unchecked and takes effect when DoModal opens the sheet.
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  return static_cast<BOOL>(::SendMessageW(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

void CPropertySheet::SetTitle(const WCHAR* pszText, UINT nStyle) {
  m_strCaption = pszText;
  m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
  if (m_hWnd) ::SendMessageW(m_hWnd, PSM_SETTITLEW, nStyle, reinterpret_cast<LPARAM>(pszText));
}

INT_PTR CPropertySheet::DoModal() {
  // The records are rebuilt on each call. All are pushed before ppsp takes the vector's address,
  // because growth could move them.
  m_records.clear();
  for (CPropertyPage* page : m_pages) {
    PROPSHEETPAGEW record = page->m_psp;
    record.dwSize = sizeof(record);
    record.pfnDlgProc = &CPropertyPage::PageProc;
    record.lParam = reinterpret_cast<LPARAM>(page);
    // Each run creates new page windows, so the first activation again follows OnInitDialog.
    page->m_bFirstSetActive = TRUE;
    m_records.push_back(record);
  }
  CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxMainWnd();
  m_psh.dwFlags |= PSH_PROPSHEETPAGE;
  m_psh.dwFlags &= ~PSH_MODELESS;
  // Owning the sheet by the last active popup keeps it above a dialog that is already open.
  m_psh.hwndParent = owner ? ::GetLastActivePopup(owner->m_hWnd) : nullptr;
  m_psh.hInstance = AfxResourceHandle();
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = static_cast<UINT>(m_records.size());
  m_psh.ppsp = m_records.data();
  // The sheet is the first window the call makes: bound before its first
  // message, it sees its own activation (which the pages' set-up causes).
  HookWindowCreate();
  INT_PTR result = ::PropertySheetW(&m_psh);
  UnhookWindowCreate();
  if (m_hWnd) Detach();
  // Both 0 (cancelled) and -1 (failed) come back as IDCANCEL.
  return result > 0 ? IDOK : IDCANCEL;
}

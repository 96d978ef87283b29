/*
 * Lets the user type a page number and accepts it only if it passes the check against the page
 * count. The caller sets both numbers before DoModal, OnInitDialog puts them into the controls,
 * OnOK checks the typed text, and GetPageIndex reads it afterwards.
 */
#include "editor/shell/document/win/ckwe_gotopagedlg.h"

#include "classlib/afx_globals.h"
#include "classlib/engine_strings.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/kwe_pagenumber.h"

CKWE_GotoPageDlg::CKWE_GotoPageDlg(CWnd* pParent) : CDialog(IDD_KWE_GOTOPAGE, pParent) {}

void CKWE_GotoPageDlg::SetPageNumbers(int currentPage, int pageCount) {
  m_strPage.Format(L"%d", currentPage);
  m_strCount.Format(L"%d", pageCount);
}

int CKWE_GotoPageDlg::GetPageIndex() const {
  // The user counts from 1, the program from 0: "5" gives index 4.
  return KWE_LeadingNumber(Utf8FromCString(m_strPage)) - 1;
}

void CKWE_GotoPageDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KWE_GOTOPAGE_COUNT, m_stcCount);
  DDX_Text(pDX, IDC_KWE_GOTOPAGE_EDIT, m_strPage);
}

BOOL CKWE_GotoPageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_KWE_GOTOPAGE_EDIT, m_strPage);
  SetDlgItemText(IDC_KWE_GOTOPAGE_COUNT, m_strCount);
  return TRUE;
}

void CKWE_GotoPageDlg::OnOK() {
  // The typed text must be in m_strPage before the check and the message below use it.
  if (!UpdateData(TRUE)) return;
  CString count;
  GetDlgItemText(IDC_KWE_GOTOPAGE_COUNT, count);
  int pageCount = KWE_LeadingNumber(Utf8FromCString(count));
  if (!KWE_IsValidPageNumber(Utf8FromCString(m_strPage), pageCount)) {
    CString message;
    AfxFormatString1(message, IDS_KWE_NO_SUCH_PAGE, m_strPage);
    AfxMessageBox(message, MB_OK);
    return;
  }
  EndDialog(IDOK);
}

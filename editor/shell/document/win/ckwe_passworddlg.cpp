#include "editor/shell/document/win/ckwe_passworddlg.h"

#include "editor/shell/document/document_resource.h"

CKWE_PasswordDlg::CKWE_PasswordDlg(CWnd* pParent) : CDialog(IDD_KWE_PASSWORD, pParent) {}

CKWE_PasswordDlg::~CKWE_PasswordDlg() { WipePassword(); }

void CKWE_PasswordDlg::WipePassword() {
  int length = m_strPassword.GetLength();
  if (length > 0) {
    WCHAR* text = m_strPassword.GetBuffer(length);
    SecureZeroMemory(text, sizeof(WCHAR) * length);
    m_strPassword.ReleaseBuffer(0);
  }
  m_strPassword.Empty();
}

void CKWE_PasswordDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_KWE_PASSWORD_EDIT, m_strPassword);
}

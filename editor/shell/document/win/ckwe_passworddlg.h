// The password dialog of an encrypted document: a padlock, one masked edit;
// after OK the caller reads the typed text and wipes it when done.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/cstring.h"

class CKWE_PasswordDlg : public CDialog {
 public:
  explicit CKWE_PasswordDlg(CWnd* pParent = nullptr);
  // Wipes the typed text.
  ~CKWE_PasswordDlg() override;

  // A padlock icon of the size, drawn here (the caller destroys it).
  static HICON CreateLockIcon(int size);

  // Overwrites the typed text with zeros and empties it.
  void WipePassword();

  CString m_strPassword;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  HICON m_hLockIcon = nullptr;
};

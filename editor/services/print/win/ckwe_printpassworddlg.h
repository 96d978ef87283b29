// The document-open password prompt of a file printed by path.
#pragma once

#include "classlib/cstring.h"
#include "editor/services/print/win/ckwe_printmoduledialog.h"

class CKWE_PrintPasswordDlg : public CKWE_PrintModuleDialog {
 public:
  explicit CKWE_PrintPasswordDlg(CWnd* parent = nullptr);
  // Wipes the typed password.
  ~CKWE_PrintPasswordDlg() override;

  BOOL OnInitDialog() override;

  CString m_password;  // edit 18200
  CString m_unused;    // stays empty

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// Runs the prompt without a parent and copies the typed password (UTF-8,
// cut to capacity - 1 bytes) into buffer; false on Cancel.
bool KWE_AskPrintPassword(char* buffer, int capacity);

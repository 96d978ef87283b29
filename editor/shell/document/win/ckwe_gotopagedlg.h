// The go-to-page dialog: a page number between 1 and the page count; any
// other number is refused with a message and the dialog stays open.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/controls.h"
#include "classlib/cstring.h"

class CKWE_GotoPageDlg : public CDialog {
 public:
  explicit CKWE_GotoPageDlg(CWnd* pParent = nullptr);

  // The number shown at the start (the current page index + 1) and the
  // page count.
  void SetPageNumbers(int currentPage, int pageCount);
  // The accepted number as a 0-based page index.
  int GetPageIndex() const;

  CStatic m_stcCount;
  CString m_strPage;
  CString m_strCount;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

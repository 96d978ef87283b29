// The page combo of the page preview: Enter in its edit part goes to the
// typed page number.
#pragma once

#include "classlib/controls.h"

class CKWE_PagePreviewDlg;

class CKWE_PageNumberCombo : public CComboBox {
 public:
  // 0 tells no dialog; 1 an Import Pages dialog, 2 an Export Pages dialog.
  enum { kNoDialog = 0, kImportDialog = 1, kExportDialog = 2 };

  void SetMode(int mode, CKWE_PagePreviewDlg* owner) {
    m_nMode = mode;
    m_pOwner = owner;
  }
  int GetMode() const { return m_nMode; }
  // Enter with a number selects that page's entry (the owning dialog hears
  // of it: a selection made by program does not notify it by itself); a
  // number that names no entry is reported.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 private:
  int m_nMode = kNoDialog;
  CKWE_PagePreviewDlg* m_pOwner = nullptr;
};

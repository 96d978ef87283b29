// The property grid's in-place editors: an edit box for text rows (which
// keeps a typed number within the row's limits while it is typed) and a
// drop-down list for choice rows. Enter, Esc and the loss of the focus end
// an edit; the grid's data exchange commits it.
#pragma once

#include "base/cqz_string8.h"
#include "classlib/controls.h"

class CKWE_PropertyGrid;

// Row texts are UTF-8; the windows show UTF-16.
CString KWE_FromUtf8(const char* text);
CQZ_String8 KWE_ToUtf8(const WCHAR* text);
// Ctrl+A pressed in an edit: it selects the edit's whole text, before the
// frame's accelerator for Select All of page objects takes the key. True
// when the key was taken.
bool KWE_SelectAllOnCtrlA(const MSG* msg, CEdit* edit);

class CKWE_InPlaceEdit : public CEdit {
  DECLARE_DYNAMIC(CKWE_InPlaceEdit)
 public:
  CKWE_InPlaceEdit() = default;
  void Begin(int nRow, int nColumn) {
    m_nRow = nRow;
    m_nColumn = nColumn;
  }
  int m_nRow = -1;
  int m_nColumn = -1;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  CKWE_PropertyGrid* Grid() const;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnChange();
  afx_msg void OnVScrollNotify();
  afx_msg void OnEditCopy() { SendMessage(WM_COPY); }
  afx_msg void OnEditCut() { SendMessage(WM_CUT); }
  afx_msg void OnEditPaste() { SendMessage(WM_PASTE); }
  afx_msg void OnEditUndo() { SendMessage(EM_UNDO); }
  DECLARE_MESSAGE_MAP()
};

class CKWE_InPlaceCombo : public CComboBox {
  DECLARE_DYNAMIC(CKWE_InPlaceCombo)
 public:
  CKWE_InPlaceCombo() = default;
  void Begin(int nRow, int nColumn) {
    m_nRow = nRow;
    m_nColumn = nColumn;
  }
  int m_nRow = -1;
  int m_nColumn = -1;
  BOOL m_bChanged = FALSE;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  CKWE_PropertyGrid* Grid() const;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnSelChange() { m_bChanged = TRUE; }
  DECLARE_MESSAGE_MAP()
};

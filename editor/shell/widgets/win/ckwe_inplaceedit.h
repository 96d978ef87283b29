// The property grid's in-place editors: an edit box for text rows (which
// keeps a typed number within the row's limits while it is typed) and a
// drop-down list for choice rows. Enter, Esc and the loss of the focus end
// an edit; the grid's data exchange commits it.
#pragma once

#include "classlib/controls.h"

class CKWE_PropertyGrid;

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
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  CKWE_PropertyGrid* Grid() const;
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnChange();
  afx_msg BOOL OnVScrollNotify();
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
  // The list's focus handling: its own window or its edit part lost it.
  void OnFocusLeft(HWND hNewFocus);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg BOOL OnSelChange();
  afx_msg BOOL OnCloseKillFocus();
  DECLARE_MESSAGE_MAP()
};

// The base of the modeless child dialogs a grid row's Edit button shows
// inside the grid (the colour panes derive from it). Enter and Esc inside a
// pane leave it open.
#pragma once

#include "classlib/cdialog.h"

class CKWE_PropertyGrid;

class CKWE_PaneDlg : public CDialog {
  DECLARE_DYNAMIC(CKWE_PaneDlg)
 public:
  CKWE_PaneDlg(UINT nIDTemplate, CWnd* pParentWnd);
  // The selection item that fills the pane; the grid's owner sets it from
  // its value-changed callback.
  virtual void SetOwner(void* pOwner) { m_pOwner = pOwner; }
  void* GetOwner() const { return m_pOwner; }

  int m_nFixedWidth = 0;  // 0: a percentage of the grid's client width
  int m_nFixedHeight = 0;
  int m_nWidthPercent = 0;  // 0 or less: 80
  int m_nHeightPercent = 0;  // 0 or less: 30
  UINT m_nTemplateId;
  CKWE_PropertyGrid* m_pGrid = nullptr;  // set when attached to a row
  int m_nRow = -1;

  void OnOK() override {}
  void OnCancel() override {}

 protected:
  void* m_pOwner = nullptr;
};

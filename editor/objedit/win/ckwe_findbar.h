// The dockable "Search" bar: a dialog bar that hosts the find dialog and
// draws its own gripper. The controller owns it; the main frame creates it.
#pragma once

#include "classlib/cdialogbar.h"

class CKWE_FindDlg;
class CKWE_ToolMgr;

class CKWE_FindBar : public CDialogBar {
  DECLARE_DYNAMIC(CKWE_FindBar)
 public:
  explicit CKWE_FindBar(CKWE_ToolMgr* mgr) : m_pMgr(mgr) {}
  ~CKWE_FindBar() override;
  CKWE_FindDlg* GetFindDlg() const { return m_pFindDlg; }

 protected:
  void DrawGripper(CDC* pDC, const CRect& rect) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnFind();
  DECLARE_MESSAGE_MAP()

 private:
  CKWE_ToolMgr* m_pMgr;
  CKWE_FindDlg* m_pFindDlg = nullptr;
};

// The controller's find bar: a CKWE_FindBar.
CDialogBar* KWE_CreateFindBar(CKWE_ToolMgr* mgr);

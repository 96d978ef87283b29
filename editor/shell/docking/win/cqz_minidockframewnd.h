// The floating frame of docking containers: closing it hides its
// containers (their current tabs are marked hidden) and keeps the frame;
// Enter and Escape go to the current tab's window.
#pragma once

#include "classlib/cminidockframewnd.h"

class CQZ_MiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(CQZ_MiniDockFrameWnd)
 public:
  CQZ_MiniDockFrameWnd() = default;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};

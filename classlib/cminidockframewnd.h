// The floating frame of control bars: a small tool window holding a
// floating dock bar; its size follows the bars inside and its title is the
// bar's. Closing it hides its bars (they keep their places).
#pragma once

#include "classlib/cdockbar.h"
#include "classlib/cdockcontext.h"
#include "classlib/cframewnd.h"

class CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)
 public:
  CMiniDockFrameWnd();
  // A frame owned by pParent; dwBarStyle's CBRS_FLOAT_MULTI lets it hold several bars.
  virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  // Sizes the frame around its dock bar.
  void RecalcLayout(BOOL bNotify = TRUE) override;

  CDockBar m_wndDockBar;

 protected:
  afx_msg void OnClose();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* pMMI);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  DECLARE_MESSAGE_MAP()
};

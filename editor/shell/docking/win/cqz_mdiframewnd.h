// The MDI frame base of the editor's main window: it makes the four dock
// bars as CQZ_DockBar, floats bars in CQZ_MiniDockFrameWnd and tells the
// dock drag which sides already hold a visible bar.
#pragma once

#include "classlib/cmdiframewnd.h"

class CQZ_MDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CQZ_MDIFrameWnd)
 public:
  CQZ_MDIFrameWnd() = default;

  // Makes the dock bars of the sides in dwDockStyle that are missing; a
  // failed creation throws the class library's resource exception.
  void EnableDocking(DWORD dwDockStyle);
  // A dock bar whose style shares a bit with dwDockStyle holds a visible bar.
  BOOL IsSideOccupied(DWORD dwDockStyle);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()
};

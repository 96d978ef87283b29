// The drag of a docking container. Besides the class library's docking and
// floating it merges a container dropped on another container's tab strip
// into that container, makes a new "New Bar" container from a single tab
// dragged out, and docks only on a side of the frame that holds no visible
// bar (otherwise the container floats). The loop ends cleanly on the
// button's release, Escape, the right button, a lost capture or a target
// destroyed under the drag.
#pragma once

#include <vector>

#include "classlib/cdockcontext.h"

class CQZ_DockContainer;

// The over-dock style of a drop on another container's tab strip.
constexpr DWORD kQZ_OverTabStrip = 1;
// Control id and style of a container made from a dragged-out tab.
constexpr UINT kQZ_NewBarId = 12345;
constexpr DWORD kQZ_NewBarStyle = 0x52002800;

class CQZ_DockContext : public CDockContext {
 public:
  CQZ_DockContext(CQZ_DockContainer* pBar, CWnd* pOwnerFrame);
  ~CQZ_DockContext() override;

  void StartDrag(CPoint pt) override;
  virtual BOOL Track();
  virtual void Move(CPoint pt);
  virtual void EndDrag(CPoint pt);
  DWORD CanDock(CPoint pt);
  BOOL FindTargetContainer(CPoint pt);
  CQZ_DockContainer* CreateBarFromTab();
  void DrawFocusRect();
  void DestroyCreatedBars();

  BOOL m_bFromTab = FALSE;
  CQZ_DockContainer* m_pTarget = nullptr;
  CWnd* m_pOwnerFrame;
  std::vector<CQZ_DockContainer*> m_createdBars;  // owned
  CRect m_rectTarget;

 protected:
  CQZ_DockContainer* Container() const;
  // The target still exists as the container found (it may have been
  // destroyed while the loop dispatched messages).
  BOOL IsTargetAlive() const;
  void Cancel();
  // Ctrl forces a floating drop, Shift flips the orientation.
  void OnModifierKey(int nChar, BOOL bDown);

  HWND m_hWndTarget = nullptr;
};

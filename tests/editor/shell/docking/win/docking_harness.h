// A frame like the editor's main window: two docking containers in the left
// column (the second below the first), one at the right, each holding a
// panel as a tab. The frame answers two messages the drag tests post into a
// running drag: one takes the mouse capture away, one destroys a container.
#pragma once

#include <memory>
#include <vector>

#include "classlib/controls.h"
#include "editor/shell/docking/win/cqz_dockcontainer.h"
#include "editor/shell/docking/win/cqz_dockcontext.h"
#include "editor/shell/docking/win/cqz_mdiframewnd.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

const UINT kTakeCapture = WM_APP + 1;
const UINT kDestroyBar = WM_APP + 2;  // LPARAM: the container

class HarnessFrame : public CQZ_MDIFrameWnd {
 protected:
  afx_msg LRESULT OnTakeCapture(WPARAM, LPARAM);
  afx_msg LRESULT OnDestroyBar(WPARAM, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class DockingHarness {
 public:
  DockingHarness();
  ~DockingHarness();
  bool Build();
  // Lays the frame out and paints everything now.
  void Settle();

  HarnessFrame* frame = nullptr;
  CQZ_DockContainer bookmarks;  // left, tab style 2
  CQZ_DockContainer properties;  // left, below the first, tab style 2
  CQZ_DockContainer layers;  // right, the side style with caption and collapse handle
  CListBox outline;
  CKWE_PropertyGrid grid;
  CListBox layerList;

  CDockBar* Dock(UINT id) const;
};

// Posts a mouse message for a screen point to the window the drag loop reads.
void PostMouse(const CWnd& target, UINT message, CPoint screen);
CRect WindowRectOf(const CWnd& wnd);
CRect RectIn(const CWnd& wnd, const CWnd& parent);

// What the status bar's live controls ask of the program: the page and zoom
// of the active document window, its comments, and whether the page buttons
// apply. The main frame implements it and gives itself to its status bar.
#pragma once

#include "classlib/classlib_base.h"

class IKWE_StatusBarClient {
 public:
  virtual ~IKWE_StatusBarClient() = default;
  // A document window is active.
  virtual BOOL HasActiveDocument() = 0;
  // Shows a page of the active document (1-based).
  virtual void GotoPage(int nPageNumber) = 0;
  virtual void SetZoomPercent(double dPercent) = 0;
  virtual void SetShowComments(BOOL bShow) = 0;
  // Performs one of the child frame's page commands (first, previous, next,
  // last page).
  virtual void PageCommand(UINT nCommand) = 0;
  // Whether a navigation button's page command (first, previous, next,
  // last page) applies now: the object tool is current, a view is active
  // and its page editor can go there from the page it shows.
  virtual BOOL CanNavigate(UINT nCommand) = 0;
  // The tool mode of the controller (KWE_TOOL_*).
  virtual int GetToolMode() = 0;
};

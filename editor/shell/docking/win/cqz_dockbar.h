// The frame's dock bars for docking containers: Enter and Escape are left
// to the panels' controls.
#pragma once

#include "classlib/cdockbar.h"

class CQZ_DockBar : public CDockBar {
  DECLARE_DYNAMIC(CQZ_DockBar)
 public:
  CQZ_DockBar() = default;
  BOOL PreTranslateMessage(MSG* pMsg) override;
};

// A WM_KEYDOWN of Enter or Escape, which docking windows leave untranslated.
BOOL QZ_IsEnterOrEscape(const MSG* pMsg);

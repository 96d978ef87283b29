// The editor's toolbar: the class library's toolbar with its own gripper,
// a column of short strokes in a warm grey.
#pragma once

#include "classlib/ctoolbar.h"
#include "classlib/gdi_objects.h"

class CKWE_ToolBar : public CToolBar {
  DECLARE_DYNAMIC(CKWE_ToolBar)
 public:
  CKWE_ToolBar();

  CFont m_font;  // created empty; set by the owner
  COLORREF m_crMenuText;
  COLORREF m_crFace;
  COLORREF m_crHighlight;

  // Drawn while the non-client area is painted, after the standard borders
  // and background: the editor's gripper for a docked bar with CBRS_GRIPPER.
  void DrawGripper(CDC* pDC, const CRect& rect) override;
};

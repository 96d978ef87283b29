// The property grid's row buttons (Edit, Remove, Help): flat buttons over
// the grid's pixels that end the row's edit when the focus leaves the
// row's editor controls.
#pragma once

#include "editor/shell/widgets/win/ckwe_flatbutton.h"

class CKWE_ColorButton : public CKWE_FlatButton {
  DECLARE_DYNAMIC(CKWE_ColorButton)
 public:
  CKWE_ColorButton() { m_bDrawTransparent = TRUE; }
  ~CKWE_ColorButton() override = default;

 protected:
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()
};

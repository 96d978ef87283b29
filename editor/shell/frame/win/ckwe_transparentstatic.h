// A static control whose text is drawn over whatever lies behind it.
#pragma once

#include "classlib/controls.h"

class CKWE_TransparentStatic : public CStatic {
 public:
  CKWE_TransparentStatic() = default;

 protected:
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

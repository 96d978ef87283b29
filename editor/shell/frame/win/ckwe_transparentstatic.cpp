/*
 * Draws a static control's text straight over its parent by answering its reflected colour message
 * with a hollow brush.
 */
#include "editor/shell/frame/win/ckwe_transparentstatic.h"

#include "classlib/cdc.h"

BEGIN_MESSAGE_MAP(CKWE_TransparentStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HBRUSH CKWE_TransparentStatic::CtlColor(CDC* pDC, UINT) {
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

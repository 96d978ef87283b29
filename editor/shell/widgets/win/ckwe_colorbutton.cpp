/*
 * Reports a row button's loss of focus to the property grid that is its parent, after the flat
 * button has dropped its hover look.
 */
#include "editor/shell/widgets/win/ckwe_colorbutton.h"

#include "editor/shell/widgets/win/ckwe_propertygrid.h"

IMPLEMENT_DYNAMIC(CKWE_ColorButton, CKWE_FlatButton)

BEGIN_MESSAGE_MAP(CKWE_ColorButton, CKWE_FlatButton)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CKWE_ColorButton::OnKillFocus(CWnd* pNewWnd) {
  CKWE_FlatButton::OnKillFocus(pNewWnd);
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
  if (grid) grid->OnEditorFocusLost(this, SafeHwnd(pNewWnd));
}

/*
 * Keeps the template id, so that the grid can create the window later.
 */
#include "editor/shell/widgets/win/ckwe_panedlg.h"

IMPLEMENT_DYNAMIC(CKWE_PaneDlg, CDialog)

CKWE_PaneDlg::CKWE_PaneDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_nTemplateId(nIDTemplate) {}

/*
 * Links a panel to its image tool and through it to the active canvas, and fits a hosted child
 * dialog to the bar.
 */
#include "editor/image/win/ckwe_panelbar.h"

#include "editor/image/win/ckwe_imagetool.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"

BOOL CKWE_PanelBar::Attach(CKWE_ImageTool* tool) {
  m_pTool = tool;
  m_nShown = 0;
  return m_hWnd != nullptr;
}

void CKWE_PanelBar::FocusCanvas() const {
  CKWE_ToolMgr* mgr = m_pTool ? m_pTool->GetController() : nullptr;
  CKWE_PageCanvas* canvas = mgr ? mgr->GetActiveView() : nullptr;
  if (canvas && canvas->m_hWnd) ::SetFocus(canvas->m_hWnd);
}

BOOL CKWE_PanelBar::HostDialog(CDialog* dialog, UINT templateId) {
  if (!dialog->Create(templateId, this)) return FALSE;
  CRect client;
  GetClientRect(&client);
  dialog->MoveWindow(client, FALSE);
  dialog->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CKWE_PanelBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Enter and Esc arrive with code 0, which equals BN_CLICKED, and end here, so the base class
  // never treats them as OK or Cancel.
  if (KWE_IsDialogKeyCommand(wParam) && HIWORD(wParam) == BN_CLICKED) return TRUE;
  return CDialogBar::OnCommand(wParam, lParam);
}

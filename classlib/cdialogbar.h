// Dialog bars: a control bar made from a dialog template (a child dialog
// with the template's controls). Its size is the template's; stretched it
// runs along the whole frame. The controls' commands go to the owner frame
// unless the bar handles them, and their states follow the idle update.
#pragma once

#include "classlib/ccontrolbar.h"

class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar() = default;
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, const WCHAR* pszTemplateName, UINT nStyle, UINT nID);
  // From a template in memory (the caller's; it may go after the call).
  BOOL CreateIndirect(CWnd* pParentWnd, const DLGTEMPLATE* pTemplate, UINT nStyle, UINT nID);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}  // the controls are updated by the bar

  CSize m_sizeDefault;  // the template's client size

 private:
  // The bar's size, styles and identifier once the dialog window exists.
  BOOL FinishCreate(UINT nStyle, UINT nID);
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

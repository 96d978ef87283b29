/*
 * Makes control bars whose windows come from dialog templates. Both ways of creating one run
 * PrepareCreate, create the window between the hook calls and end in FinishCreate, which records
 * the template's size and turns the window into a plain child. CalcFixedLayout later builds the
 * bar's size on that record.
 */
#include "classlib/cdialogbar.h"

#include "classlib/afx_globals.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

INT_PTR CALLBACK CDialogBar::DialogProc(HWND, UINT message, WPARAM, LPARAM) {
  // TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; all else gets default
  // handling.
  return message == WM_INITDIALOG;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return Create(pParentWnd, MAKEINTRESOURCEW(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, const WCHAR* pszTemplateName, UINT nStyle, UINT nID) {
  PrepareCreate(pParentWnd, nStyle);
  HookWindowCreate();
  HWND created = ::CreateDialogParamW(AfxResourceHandle(), pszTemplateName, SafeHwnd(pParentWnd),
                                      &CDialogBar::DialogProc, 0);
  UnhookWindowCreate();
  return created && FinishCreate(nStyle, nID);
}

BOOL CDialogBar::CreateIndirect(CWnd* pParentWnd, const DLGTEMPLATE* pTemplate, UINT nStyle,
                                UINT nID) {
  if (!pTemplate) return FALSE;
  PrepareCreate(pParentWnd, nStyle);
  HookWindowCreate();
  HWND created = ::CreateDialogIndirectParamW(AfxResourceHandle(), pTemplate,
                                              SafeHwnd(pParentWnd), &CDialogBar::DialogProc, 0);
  UnhookWindowCreate();
  return created && FinishCreate(nStyle, nID);
}

BOOL CDialogBar::FinishCreate(UINT nStyle, UINT nID) {
  CRect client;
  GetClientRect(&client);
  // Measured before the frame styles go: the window keeps its outer size, so the client area grows
  // once the frame is removed.
  m_sizeDefault = client.Size();
  // The template's frame gives way to the bar's borders; visibility follows nStyle.
  DWORD style = GetStyle() & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_VISIBLE);
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style | WS_CHILD | (nStyle & WS_VISIBLE)));
  ::SetWindowLongW(
      m_hWnd, GWL_EXSTYLE,
      ::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  SetDlgCtrlID(static_cast<int>(nID));
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // The stretched length replaces the sum instead of adding to it. If the base gives 4 by 4 and
  // the template 200 by 30, the bar is 204 by 34, or 32767 by 34 when stretched horizontally.
  CSize size = CControlBar::CalcFixedLayout(FALSE, bHorz) + m_sizeDefault;
  if (bStretch) {
    if (bHorz) {
      size.cx = 32767;
    } else {
      size.cy = 32767;
    }
  }
  return size;
}

// Dialog boxes made from dialog templates (resources or templates in
// memory). A modal dialog disables its owner and runs its own message loop
// until EndDialog; a modeless one (a pane or a page inside a parent) lives
// in the thread's loop. Either way the dialog manager moves the focus with
// Tab and turns Enter and Esc into IDOK and IDCANCEL, which OnOK and
// OnCancel answer; OnInitDialog shows the members and OnOK saves them
// through the window's data exchange.
#pragma once

#include "classlib/cdataexchange.h"
#include "classlib/cwnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(const WCHAR* pszTemplateName, CWnd* pParentWnd = nullptr);

  // Modal use: a template from memory instead of the resource; the memory
  // stays the caller's and must outlive DoModal.
  BOOL InitModalIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd = nullptr);
  BOOL InitModalIndirect(HGLOBAL hTemplate, CWnd* pParentWnd = nullptr);
  // IDOK, IDCANCEL or EndDialog's value; -1 when the dialog cannot be made.
  virtual INT_PTR DoModal();

  // Modeless use: the dialog's window is made at once (a child dialog when
  // its template has WS_CHILD).
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(const WCHAR* pszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(HGLOBAL hTemplate, CWnd* pParentWnd = nullptr);

  // Ends a modal dialog with nResult (after the current message); a
  // modeless dialog is hidden.
  void EndDialog(int nResult);
  BOOL IsModal() const { return m_bModal; }

  virtual BOOL OnInitDialog();  // shows the members (UpdateData(FALSE)); TRUE sets the focus
  virtual void OnOK();          // saves the members, then ends with IDOK
  virtual void OnCancel();      // ends with IDCANCEL
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }
  void MapDialogRect(RECT* r) const { ::MapDialogRect(m_hWnd, r); }

  // The system's dialog procedure hands WM_INITDIALOG to the object here.
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // The template of the dialog: the resource's, or the one given in memory.
  const DLGTEMPLATE* LockTemplate() const;
  BOOL CreateFromTemplate(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd);
  // The window a modal dialog is owned by (and disables while it runs).
  HWND ModalOwner() const;
  // Runs messages until EndDialog.
  void RunModalLoop();

  afx_msg void OnIdOK() { OnOK(); }
  afx_msg void OnIdCancel() { OnCancel(); }
  afx_msg void OnClose() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

  const WCHAR* m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  const DLGTEMPLATE* m_lpDialogTemplate = nullptr;
  HGLOBAL m_hDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 private:
  BOOL m_bModal = FALSE;
  BOOL m_bEndModal = FALSE;
  INT_PTR m_nModalResult = -1;
};

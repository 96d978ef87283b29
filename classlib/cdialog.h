// Dialog boxes made from dialog templates (resources or templates in
// memory). A modal dialog disables its owner and runs its own message loop
// until EndDialog; a modeless one (a pane or a page inside a parent) lives
// in the thread's loop. Either way the dialog manager moves the focus with
// Tab and turns Enter and Esc into IDOK and IDCANCEL, which OnOK and
// OnCancel answer. Data exchange (DoDataExchange with the DDX_ functions)
// moves values between member variables and the controls.
#pragma once

#include "classlib/cexception.h"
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

  // Moves data between the controls and the members: TRUE saves the
  // controls into the members (and validates), FALSE shows the members.
  // FALSE when a value failed validation (the user has been told).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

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
  virtual void DoDataExchange(class CDataExchange* pDX);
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

// The state of one data exchange: its direction, the dialog, and the
// control last prepared (which gets the focus when a value fails).
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
      : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  // The control nIDC of the dialog; a missing control is a fault of the
  // program's templates and fails the exchange.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Ends the exchange: the last prepared control gets the focus.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// Binds the member control to control nIDC (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Text of a control as a string, an integer or a number. Integers and
// numbers that do not parse fail the exchange with a message.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// Check box state: 0, 1 or 2 (indeterminate).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button of the radio group that starts at nIDC
// (-1 for none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The index of a combo box's or list box's selection (-1 for none).
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Thrown by CDataExchange::Fail and caught by UpdateData: the user has
// already been told.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException() = default;
};

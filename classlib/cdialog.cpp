#include "classlib/cdialog.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "classlib/afx_globals.h"
#include "classlib/cframewnd.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CUserException, CException)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnIdOK)
ON_COMMAND(IDCANCEL, OnIdCancel)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

const DLGTEMPLATE* LockResourceTemplate(const WCHAR* name) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = ::FindResourceW(module, name, reinterpret_cast<const WCHAR*>(RT_DIALOG));
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  return loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)),
      m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const WCHAR* pszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(pszTemplateName), m_pParentWnd(pParentWnd) {}

BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = pTemplate;
  m_pParentWnd = pParentWnd;
  return pTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hTemplate, CWnd* pParentWnd) {
  m_hDialogTemplate = hTemplate;
  m_pParentWnd = pParentWnd;
  return hTemplate != nullptr;
}

const DLGTEMPLATE* CDialog::LockTemplate() const {
  if (m_lpDialogTemplate) return m_lpDialogTemplate;
  if (m_hDialogTemplate) return static_cast<const DLGTEMPLATE*>(::GlobalLock(m_hDialogTemplate));
  return m_lpszTemplateName ? LockResourceTemplate(m_lpszTemplateName) : nullptr;
}

HWND CDialog::ModalOwner() const {
  CWnd* start = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND top = CWnd::SafeHwnd(start);
  while (top && (::GetWindowLongW(top, GWL_STYLE) & WS_CHILD)) top = ::GetParent(top);
  // A dialog opened from a dialog is owned by that one.
  return top ? ::GetLastActivePopup(top) : nullptr;
}

BOOL CDialog::CreateFromTemplate(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd) {
  if (!pTemplate) return FALSE;
  HookWindowCreate();
  HWND created = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), pTemplate,
                                              CWnd::SafeHwnd(pParentWnd), &CDialog::DialogProc, 0);
  UnhookWindowCreate();
  if (m_hDialogTemplate) ::GlobalUnlock(m_hDialogTemplate);
  return created != nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CDialog* dialog = dynamic_cast<CDialog*>(FromHandlePermanent(hWnd));
  if (!dialog) return TRUE;
  try {
    return dialog->OnInitDialog();
  } catch (CException* e) {  // must not cross the dialog manager's frames
    e->ReportError();
    e->Delete();
    return TRUE;
  }
}

INT_PTR CDialog::DoModal() {
  const DLGTEMPLATE* dialogTemplate = LockTemplate();
  if (!dialogTemplate) return -1;
  HWND owner = ModalOwner();
  bool reenableOwner = owner && ::IsWindowEnabled(owner);
  if (reenableOwner) ::EnableWindow(owner, FALSE);
  m_bModal = TRUE;
  m_bEndModal = FALSE;
  m_nModalResult = -1;
  if (CreateFromTemplate(dialogTemplate, FromHandle(owner)) && !m_bEndModal) {
    ShowWindow(SW_SHOWNORMAL);
    RunModalLoop();
  }
  // The owner comes back before the dialog goes, so that it is activated.
  if (reenableOwner) ::EnableWindow(owner, TRUE);
  if (m_hWnd) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
  }
  m_bModal = FALSE;
  return m_nModalResult;
}

void CDialog::RunModalLoop() {
  bool idle = true;
  while (!m_bEndModal && m_hWnd) {
    MSG msg;
    if (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // One idle call per burst of messages; then wait for the next one.
      ::SendMessageW(m_hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, 0);
      idle = false;
      continue;
    }
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
      m_nModalResult = IDCANCEL;
      break;
    }
    bool ours = msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd);
    if (!(ours && WalkPreTranslateTree(m_hWnd, &msg))) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    idle = idle || msg.message != WM_PAINT;
  }
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(const WCHAR* pszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = pszTemplateName;
  if (IS_INTRESOURCE(pszTemplateName))
    m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(pszTemplateName));
  return CreateIndirect(LockResourceTemplate(pszTemplateName), pParentWnd);
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  return CreateFromTemplate(pTemplate, pParentWnd);
}

BOOL CDialog::CreateIndirect(HGLOBAL hTemplate, CWnd* pParentWnd) {
  m_hDialogTemplate = hTemplate;
  const DLGTEMPLATE* locked = static_cast<const DLGTEMPLATE*>(::GlobalLock(hTemplate));
  return locked && CreateIndirect(locked, pParentWnd);
}

void CDialog::EndDialog(int nResult) {
  if (m_bModal) {
    m_nModalResult = nResult;
    m_bEndModal = TRUE;
    PostMessage(WM_NULL);  // wakes the modal loop if it is waiting
  } else if (m_hWnd) {
    ::EndDialog(m_hWnd, nResult);
  }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  try {
    DoDataExchange(&exchange);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl)
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!IsKeyMessage(pMsg->message) || !m_hWnd) return FALSE;
  // The dialog manager would take every key, so the frames around a child
  // dialog see them first (their accelerators).
  if (GetStyle() & WS_CHILD) {
    for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame()) {
      if (frame->PreTranslateMessage(pMsg)) return TRUE;
    }
  }
  return ::IsDialogMessageW(m_hWnd, pMsg);
}

// Data exchange.

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!control) Fail();
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw new CUserException;
}

namespace {

CString ControlText(HWND control) {
  CString text;
  CWnd::FromHandle(control)->GetWindowText(text);
  return text;
}

// The text as ASCII without surrounding blanks; false when it holds other characters.
bool AsciiText(const CString& text, std::string& out) {
  CString trimmed(text);
  trimmed.Trim();
  out.clear();
  for (int i = 0; i < trimmed.GetLength(); ++i) {
    WCHAR ch = trimmed[i];
    if (ch == 0 || ch > 0x7F) return false;
    out += static_cast<char>(ch);
  }
  return true;
}

bool ParseInteger(const CString& text, long long minValue, long long maxValue, long long& value) {
  std::string ascii;
  if (!AsciiText(text, ascii) || ascii.empty()) return false;
  if (minValue >= 0 && ascii[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(ascii.c_str(), &end, 10);
  return errno == 0 && *end == 0 && value >= minValue && value <= maxValue;
}

bool ParseReal(const CString& text, double& value) {
  std::string ascii;
  if (!AsciiText(text, ascii) || ascii.empty()) return false;
  char* end = nullptr;
  value = std::strtod(ascii.c_str(), &end);
  return *end == 0 && std::isfinite(value);
}

[[noreturn]] void FailWith(CDataExchange* pDX, const WCHAR* message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  pDX->Fail();
}

void ExchangeInteger(CDataExchange* pDX, int nIDC, long long minValue, long long maxValue,
                     long long& value, const WCHAR* format, const WCHAR* complaint) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    if (!ParseInteger(ControlText(control), minValue, maxValue, value)) FailWith(pDX, complaint);
  } else {
    CString text;
    text.Format(format, value);
    ::SetWindowTextW(control, text);
  }
}

void ExchangeReal(CDataExchange* pDX, int nIDC, double& value, const WCHAR* format) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    if (!ParseReal(ControlText(control), value)) FailWith(pDX, L"Please enter a number.");
  } else {
    CString text;
    text.Format(format, value);
    ::SetWindowTextW(control, text);
  }
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  rControl.SubclassWindow(pDX->PrepareCtrl(nIDC));
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = ControlText(control);
  } else {
    ::SetWindowTextW(control, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  long long wide = value;
  ExchangeInteger(pDX, nIDC, INT_MIN, INT_MAX, wide, L"%lld", L"Please enter an integer.");
  value = static_cast<int>(wide);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  long long wide = value;
  ExchangeInteger(pDX, nIDC, 0, UINT_MAX, wide, L"%lld", L"Please enter a positive integer.");
  value = static_cast<UINT>(wide);
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  double wide = value;
  ExchangeReal(pDX, nIDC, wide, L"%.6g");
  if (pDX->m_bSaveAndValidate && std::fabs(wide) > 3.402823466e38) {
    FailWith(pDX, L"Please enter a number.");  // beyond the range of a float
  }
  value = static_cast<float>(wide);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  ExchangeReal(pDX, nIDC, value, L"%.15g");
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    int state = value < 0 || value > 2 ? 0 : value;
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
  }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group runs until the next control that starts a group.
  for (HWND h = control; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != control && (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(::SendMessageW(control, LB_GETCURSEL, 0, 0));
  } else {
    ::SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

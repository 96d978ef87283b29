/*
 * Moves values between a window's members and its controls, in both directions through the same
 * calls. UpdateData runs DoDataExchange with a CDataExchange on the stack; the DDX_ functions
 * called there first prepare a control, so that the exchange remembers where it stands, and then
 * read or write it. A value that does not parse shows a message and reaches Fail, whose
 * CUserException unwinds to UpdateData and becomes FALSE.
 */
#include "classlib/cdataexchange.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "classlib/afx_globals.h"

IMPLEMENT_DYNAMIC(CUserException, CException)

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  try {
    DoDataExchange(&exchange);
  } catch (CUserException* e) {
    // Fail throws a heap object by pointer, so it is released here; other exception types pass
    // through to the caller.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!control) Fail();
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears the flag for every control.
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
    // A NUL is refused too: it would end the C string early, and "12", NUL, "x" would pass as 12.
    if (ch == 0 || ch > 0x7F) return false;
    out += static_cast<char>(ch);
  }
  return true;
}

bool ParseInteger(const CString& text, long long minValue, long long maxValue, long long& value) {
  std::string ascii;
  if (!AsciiText(text, ascii) || ascii.empty()) return false;
  // Catches "-0", which would otherwise parse to 0 and pass the range check of an unsigned field.
  if (minValue >= 0 && ascii[0] == '-') return false;
  char* end = nullptr;
  // strtoll reports overflow through errno and never clears it, so a stale value must go first.
  // The whole text must be consumed: "12x" stops at x and fails.
  errno = 0;
  value = std::strtoll(ascii.c_str(), &end, 10);
  return errno == 0 && *end == 0 && value >= minValue && value <= maxValue;
}

bool ParseReal(const CString& text, double& value) {
  std::string ascii;
  if (!AsciiText(text, ascii) || ascii.empty()) return false;
  char* end = nullptr;
  value = std::strtod(ascii.c_str(), &end);
  // isfinite turns away "inf" and "nan", which strtod accepts, and "1e999", which overflows to
  // infinity.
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
  // Works on a wide copy: a refused entry throws before the assignment, so the member keeps its
  // old value.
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
  // 1e39 is a valid double and gets past ParseReal, but must not reach the cast to float.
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
  // Saving starts from -1, the result when no button is checked; when loading, a value of -1
  // matches no index and clears every button.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group runs until the next control that starts a group.
  for (HWND h = control; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // The first control normally carries WS_GROUP itself, so it is exempt from the test.
    if (h != control && (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
    // Other controls in the group take no index: with radio, label, radio, the second radio is 1.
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
    // CB_ERR is -1, so no selection is stored as -1, and sending -1 back clears the selection.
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

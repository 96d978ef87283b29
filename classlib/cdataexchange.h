// Data exchange: a window's DoDataExchange moves values between its member
// variables and its controls with the DDX_ functions, in the direction
// UpdateData asks for; a value that does not parse ends the exchange.
#pragma once

#include "classlib/cexception.h"
#include "classlib/cwnd.h"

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

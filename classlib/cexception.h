// Exceptions of the class library. They are thrown as pointers to objects
// made with new; the catcher ends them with Delete().
#pragma once

#include "classlib/cobject.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException() = default;
  // Copies the message (at most nMaxError characters with the terminator)
  // into the buffer; FALSE when the exception has none.
  virtual BOOL GetErrorMessage(WCHAR* pszError, UINT nMaxError,
                               UINT* pnHelpContext = nullptr) const;
  // Shows the message in a message box; nMessageID is used when it has none.
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) const;
  void Delete() { delete this; }
};

// A resource (window, GDI object, string, menu) could not be created or loaded.
class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CResourceException() = default;
  BOOL GetErrorMessage(WCHAR* pszError, UINT nMaxError,
                       UINT* pnHelpContext = nullptr) const override;
};

// A WinINet call failed; m_dwError is its error code (ERROR_INTERNET_*).
class CInternetException : public CException {
  DECLARE_DYNAMIC(CInternetException)
 public:
  explicit CInternetException(DWORD dwError) : m_dwError(dwError) {}
  BOOL GetErrorMessage(WCHAR* pszError, UINT nMaxError,
                       UINT* pnHelpContext = nullptr) const override;

  DWORD m_dwError;
  DWORD_PTR m_dwContext = 0;
};

[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);

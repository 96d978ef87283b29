/*
 * Supplies message texts for the library's exceptions, shows them and throws two of the kinds.
 * ReportError asks the virtual GetErrorMessage for a text, so a derived class changes what the
 * user sees by overriding that one method. The AfxThrow functions create the objects that later go
 * through this path.
 */
#include "classlib/cexception.h"

#include "classlib/afx_globals.h"
#include "classlib/cstring.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CInternetException, CException)

namespace {

BOOL CopyMessage(const WCHAR* text, WCHAR* pszError, UINT nMaxError) {
  // Without room for even a terminator the answer is FALSE. Otherwise a long text is cut to
  // nMaxError - 1 characters and still counts as success.
  if (!pszError || nMaxError == 0) return FALSE;
  lstrcpynW(pszError, text, static_cast<int>(nMaxError));
  return TRUE;
}

}  // namespace

BOOL CException::GetErrorMessage(WCHAR* pszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (pszError && nMaxError) *pszError = 0;
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) const {
  WCHAR message[512];
  // The exception's own text wins, then the caller's string id, then the fixed sentence.
  if (GetErrorMessage(message, ARRAYSIZE(message))) return AfxMessageBox(message, nType);
  if (nMessageID) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox(L"An unknown error has occurred.", nType);
}

BOOL CResourceException::GetErrorMessage(WCHAR* pszError, UINT nMaxError,
                                         UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  return CopyMessage(L"A required resource was unavailable.", pszError, nMaxError);
}

BOOL CInternetException::GetErrorMessage(WCHAR* pszError, UINT nMaxError,
                                         UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!pszError || nMaxError == 0) return FALSE;
  // WinINet's own codes have their texts in its module, the others in the system's.
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                             ::GetModuleHandleW(L"wininet.dll"), m_dwError, 0, pszError, nMaxError,
                             nullptr);
  if (n == 0) {
    n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         m_dwError, 0, pszError, nMaxError, nullptr);
  }
  // Neither table knows the code: 12999, for example, would read "Internet error 12999."
  if (n == 0) {
    CString text;
    text.Format(L"Internet error %u.", static_cast<unsigned>(m_dwError));
    return CopyMessage(text, pszError, nMaxError);
  }
  return TRUE;
}

void AfxThrowResourceException() { throw new CResourceException; }

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
  // With dwError 0 the thread's last error is taken, so no other system call may come between the
  // failure and this one.
  CInternetException* e = new CInternetException(dwError ? dwError : ::GetLastError());
  e->m_dwContext = dwContext;
  throw e;
}

/*
 * Runs HTTP requests through three levels of WinINet handles: a session opens a connection, and a
 * connection opens a request. Each level wraps its new handle in an object that closes it once. On
 * a request, headers are added first, then SendRequest sends it, and only after that do the
 * status, the response headers and the body become available. Opening, sending and reading throw
 * on failure, while adding headers and querying return FALSE.
 */
#include "classlib/cinternetsession.h"

IMPLEMENT_DYNAMIC(CInternetSession, CObject)
IMPLEMENT_DYNAMIC(CHttpConnection, CObject)
IMPLEMENT_DYNAMIC(CHttpFile, CObject)

CInternetSession::CInternetSession(const WCHAR* pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType,
                                   const WCHAR* pstrProxyName, const WCHAR* pstrProxyBypass,
                                   DWORD dwFlags)
    : m_dwContext(dwContext) {
  m_hSession = ::InternetOpenW(pstrAgent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags);
  // When this throws, the destructor does not run, but there is no handle to close either.
  if (!m_hSession) AfxThrowInternetException(dwContext, ::GetLastError());
}

void CInternetSession::Close() {
  // Clearing the handle afterwards lets an explicit Close be followed by the destructor's without
  // closing it twice.
  if (m_hSession) ::InternetCloseHandle(m_hSession);
  m_hSession = nullptr;
}

CHttpConnection* CInternetSession::GetHttpConnection(const WCHAR* pstrServer, INTERNET_PORT nPort,
                                                     const WCHAR* pstrUserName,
                                                     const WCHAR* pstrPassword) {
  HINTERNET connection = ::InternetConnectW(m_hSession, pstrServer, nPort, pstrUserName,
                                            pstrPassword, INTERNET_SERVICE_HTTP, 0, m_dwContext);
  if (!connection) AfxThrowInternetException(m_dwContext, ::GetLastError());
  // The connection takes over the new handle and closes it; of the session it gets only a pointer.
  return new CHttpConnection(this, connection, pstrServer, nPort, m_dwContext);
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, HINTERNET hConnection,
                                 const WCHAR* pstrServer, INTERNET_PORT nPort, DWORD_PTR dwContext)
    : m_pSession(pSession),
      m_hConnection(hConnection),
      m_strServerName(pstrServer),
      m_nPort(nPort),
      m_dwContext(dwContext) {}

void CHttpConnection::Close() {
  if (m_hConnection) ::InternetCloseHandle(m_hConnection);
  m_hConnection = nullptr;
}

CHttpFile* CHttpConnection::OpenRequest(const WCHAR* pstrVerb, const WCHAR* pstrObjectName,
                                        const WCHAR* pstrReferer, DWORD_PTR dwContext,
                                        const WCHAR** ppstrAcceptTypes, const WCHAR* pstrVersion,
                                        DWORD dwFlags) {
  // This only prepares the request; nothing goes to the server until SendRequest.
  HINTERNET file = ::HttpOpenRequestW(m_hConnection, pstrVerb, pstrObjectName, pstrVersion,
                                      pstrReferer, ppstrAcceptTypes, dwFlags, dwContext);
  if (!file) AfxThrowInternetException(dwContext, ::GetLastError());
  return new CHttpFile(file, dwContext);
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, const WCHAR* pstrObjectName,
                                        const WCHAR* pstrReferer, DWORD_PTR dwContext,
                                        const WCHAR** ppstrAcceptTypes, const WCHAR* pstrVersion,
                                        DWORD dwFlags) {
  // Indexed by the HTTP_VERB_ values, so the order must match that enum: HTTP_VERB_PUT is 3 and
  // picks PUT.
  static const WCHAR* const kVerbs[] = {L"POST", L"GET", L"HEAD", L"PUT", L"DELETE"};
  // The check must come before the lookup, since a value such as 5 would read past the table.
  if (nVerb < HTTP_VERB_POST || nVerb > HTTP_VERB_DELETE) {
    AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
  }
  return OpenRequest(kVerbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes,
                     pstrVersion, dwFlags);
}

CHttpFile::CHttpFile(HINTERNET hFile, DWORD_PTR dwContext)
    : m_hFile(hFile), m_dwContext(dwContext) {}

void CHttpFile::Close() {
  if (m_hFile) ::InternetCloseHandle(m_hFile);
  m_hFile = nullptr;
}

BOOL CHttpFile::AddRequestHeaders(const WCHAR* pstrHeaders, DWORD dwFlags, int dwHeadersLen) {
  // The default length of -1 becomes the largest DWORD, which tells WinINet to measure the
  // zero-terminated text itself.
  return ::HttpAddRequestHeadersW(m_hFile, pstrHeaders, static_cast<DWORD>(dwHeadersLen), dwFlags);
}

BOOL CHttpFile::SendRequest(const WCHAR* pstrHeaders, DWORD dwHeadersLen, void* lpOptional,
                            DWORD dwOptionalLen) {
  if (!::HttpSendRequestW(m_hFile, pstrHeaders, dwHeadersLen, lpOptional, dwOptionalLen)) {
    AfxThrowInternetException(m_dwContext, ::GetLastError());
  }
  return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, DWORD* lpdwIndex) const {
  // The first call passes no buffer and is expected to fail, leaving the needed size in bytes. Any
  // other outcome, such as a header the response does not have, empties str and returns FALSE.
  DWORD bytes = 0;
  ::HttpQueryInfoW(m_hFile, dwInfoLevel, nullptr, &bytes, lpdwIndex);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) {
    str.Empty();
    return FALSE;
  }
  // This size counts the terminating zero, but a successful call reports the length without it.
  // For "text/html" the first call gives 20 bytes, so room for 10 characters; the second gives 18,
  // so the string is released with 9.
  int length = static_cast<int>(bytes / sizeof(WCHAR));
  BOOL found = ::HttpQueryInfoW(m_hFile, dwInfoLevel, str.GetBuffer(length), &bytes, lpdwIndex);
  str.ReleaseBuffer(found ? static_cast<int>(bytes / sizeof(WCHAR)) : 0);
  return found;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
  DWORD size = sizeof(dwStatusCode);
  // The number flag makes WinINet convert the status text, so the caller gets 404 as a DWORD and
  // not as characters.
  return ::HttpQueryInfoW(m_hFile, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatusCode,
                          &size, nullptr);
}

UINT CHttpFile::Read(void* lpBuf, UINT nCount) {
  UINT total = 0;
  auto* out = static_cast<BYTE*>(lpBuf);
  // One InternetReadFile call may deliver less than asked for. With nCount 1000 and a first piece
  // of 600 bytes, the next call asks for 400 at offset 600. If a later piece fails, the exception
  // leaves the earlier bytes in the buffer but their count is lost.
  while (total < nCount) {
    DWORD got = 0;
    if (!::InternetReadFile(m_hFile, out + total, nCount - total, &got)) {
      AfxThrowInternetException(m_dwContext, ::GetLastError());
    }
    if (got == 0) break;  // the end of the data
    total += got;
  }
  return total;
}

// HTTP over WinINet: a session, a connection to one server and the files
// (requests) opened on it. Failures throw CInternetException with the
// system's error code; the objects close their handles when deleted.
#pragma once

#include "classlib/cexception.h"
#include "classlib/cstring.h"

// After windows.h, which it builds on.
#include <wininet.h>

#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG
#define LOCAL_INTERNET_ACCESS INTERNET_OPEN_TYPE_DIRECT

class CHttpConnection;
class CHttpFile;

// The root of the handle chain: connections are opened from its handle and given its context
// value, so it should outlive them.
class CInternetSession : public CObject {
  DECLARE_DYNAMIC(CInternetSession)
 public:
  // The default access type takes the proxy settings from the system's configuration; the proxy
  // name and bypass list matter only with INTERNET_OPEN_TYPE_PROXY. The context defaults to 1
  // because WinINet makes no status callbacks for a context of 0.
  explicit CInternetSession(const WCHAR* pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                            DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS,
                            const WCHAR* pstrProxyName = nullptr,
                            const WCHAR* pstrProxyBypass = nullptr, DWORD dwFlags = 0);
  // Within a destructor the virtual call reaches this class's Close, not an override in a derived
  // class, which must do its own cleanup.
  ~CInternetSession() override { Close(); }
  virtual void Close();

  // A new connection the caller deletes.
  CHttpConnection* GetHttpConnection(const WCHAR* pstrServer,
                                     INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     const WCHAR* pstrUserName = nullptr,
                                     const WCHAR* pstrPassword = nullptr);
  // Fits only options whose value is a DWORD, such as the timeouts in milliseconds; the size
  // passed is always 4 bytes. Failure is returned, not thrown.
  BOOL SetOption(DWORD dwOption, DWORD dwValue) {
    return ::InternetSetOptionW(m_hSession, dwOption, &dwValue, sizeof(dwValue));
  }
  operator HINTERNET() const { return m_hSession; }
  DWORD_PTR GetContext() const { return m_dwContext; }

 private:
  HINTERNET m_hSession = nullptr;
  DWORD_PTR m_dwContext;
};

class CHttpConnection : public CObject {
  DECLARE_DYNAMIC(CHttpConnection)
 public:
  // The values are indexes into OpenRequest's verb table; a new verb needs an entry there at the
  // same position and a wider range check.
  enum { HTTP_VERB_POST = 0, HTTP_VERB_GET, HTTP_VERB_HEAD, HTTP_VERB_PUT, HTTP_VERB_DELETE };

  CHttpConnection(CInternetSession* pSession, HINTERNET hConnection, const WCHAR* pstrServer,
                  INTERNET_PORT nPort, DWORD_PTR dwContext);
  ~CHttpConnection() override { Close(); }
  virtual void Close();

  // A new request the caller deletes; it is sent by SendRequest.
  CHttpFile* OpenRequest(const WCHAR* pstrVerb, const WCHAR* pstrObjectName,
                         const WCHAR* pstrReferer = nullptr, DWORD_PTR dwContext = 1,
                         const WCHAR** ppstrAcceptTypes = nullptr,
                         const WCHAR* pstrVersion = nullptr,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
  // Turns the verb number into its text and calls the overload above; a number outside the enum
  // throws ERROR_INVALID_PARAMETER.
  CHttpFile* OpenRequest(int nVerb, const WCHAR* pstrObjectName, const WCHAR* pstrReferer = nullptr,
                         DWORD_PTR dwContext = 1, const WCHAR** ppstrAcceptTypes = nullptr,
                         const WCHAR* pstrVersion = nullptr,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
  CInternetSession* GetSession() const { return m_pSession; }
  const CString& GetServerName() const { return m_strServerName; }
  operator HINTERNET() const { return m_hConnection; }

 private:
  // Not owned: Close and the destructor leave the session alone, so GetSession is valid only while
  // the session lives.
  CInternetSession* m_pSession;
  HINTERNET m_hConnection;
  CString m_strServerName;
  INTERNET_PORT m_nPort;
  DWORD_PTR m_dwContext;
};

// One request and its response. It keeps no pointer to its connection, only its own handle and the
// context reported with its exceptions.
class CHttpFile : public CObject {
  DECLARE_DYNAMIC(CHttpFile)
 public:
  CHttpFile(HINTERNET hFile, DWORD_PTR dwContext);
  ~CHttpFile() override { Close(); }
  virtual void Close();

  // By default a header is added only if the request has none of that name; otherwise the call
  // fails and returns FALSE.
  BOOL AddRequestHeaders(const WCHAR* pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW,
                         int dwHeadersLen = -1);
  // Returns TRUE or throws. Success means that the exchange took place, not that the server
  // agreed: a 404 also returns TRUE, so check QueryInfoStatusCode.
  BOOL SendRequest(const WCHAR* pstrHeaders = nullptr, DWORD dwHeadersLen = 0,
                   void* lpOptional = nullptr, DWORD dwOptionalLen = 0);
  // For a header that occurs several times, start an index at 0 and call again with it until
  // FALSE; WinINet moves the index on after each one found. A null index gives the first.
  BOOL QueryInfo(DWORD dwInfoLevel, CString& str, DWORD* lpdwIndex = nullptr) const;
  BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
  // Reads up to nCount bytes (fewer only at the end of the data).
  UINT Read(void* lpBuf, UINT nCount);
  operator HINTERNET() const { return m_hFile; }

 private:
  // Owned, and null after Close, so requests must not be sent or read from then on.
  HINTERNET m_hFile;
  DWORD_PTR m_dwContext;
};

// An HTTP GET through the session, its connection and its request, against
// a one-answer server on the loopback address; a refused connection throws.
#include <winsock2.h>

#include <string>

#include "classlib/cinternetsession.h"
#include "support/win_gtest.h"

namespace {

// Accepts one connection, keeps the request's first line and answers with a body.
class OneAnswerServer {
 public:
  // The socket is bound and listening before the constructor returns, so a client can connect at
  // once: the system queues the connection until the thread reaches accept.
  OneAnswerServer() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // sin_port stays 0, so bind lets the system pick a free port; getsockname then writes the
    // chosen one back into the same structure, from which m_port is taken.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int size = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    ::listen(m_listener, 1);
    // A Windows thread: threads the system does not know cannot call it.
    m_thread = ::CreateThread(nullptr, 0, &OneAnswerServer::Run, this, 0, nullptr);
  }
  ~OneAnswerServer() {
    ::closesocket(m_listener);  // ends a wait that never got its client
    ::WaitForSingleObject(m_thread, 5000);
    ::CloseHandle(m_thread);
    ::WSACleanup();
  }
  INTERNET_PORT Port() const { return m_port; }
  std::string RequestLine() {
    ::WaitForSingleObject(m_thread, 5000);
    // The thread writes this string without a lock, so it is read only after the wait for the
    // thread's end, which lasts at most five seconds.
    return m_requestLine;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<OneAnswerServer*>(self)->Serve();
    return 0;
  }
  void Serve() {
    SOCKET client = ::accept(m_listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    std::string request;
    char buffer[1024];
    // One recv may return only part of the headers, so the pieces are gathered and searched as a
    // whole for the blank line that ends them.
    while (request.find("\r\n\r\n") == std::string::npos) {
      int got = ::recv(client, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    m_requestLine = request.substr(0, request.find("\r\n"));
    // The length counts the body: 8 for the opening tag, 1 for the digit, 9 for the closing tag.
    // The send leaves out the array's final zero.
    const char answer[] = "HTTP/1.0 200 OK\r\nContent-Length: 18\r\n\r\n<status>1</status>";
    ::send(client, answer, sizeof(answer) - 1, 0);
    ::closesocket(client);
  }
  SOCKET m_listener;
  INTERNET_PORT m_port = 0;
  HANDLE m_thread;
  std::string m_requestLine;
};

TEST(Internet, GetRequestReadsStatusLengthAndBody) {
  OneAnswerServer server;
  CInternetSession session(L"KWE", 0, PRE_CONFIG_INTERNET_ACCESS);
  CHttpConnection* connection = session.GetHttpConnection(L"127.0.0.1", server.Port());
  CHttpFile* file = connection->OpenRequest(
      CHttpConnection::HTTP_VERB_GET, L"/check.php?at=2008-10-18 03:10:29", nullptr, 1, nullptr,
      nullptr, INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT);
  EXPECT_TRUE(file->AddRequestHeaders(L"Accept: text/*\r\n"));
  EXPECT_TRUE(file->SendRequest());
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  CString length;
  EXPECT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length));
  EXPECT_EQ(length, CString(L"18"));
  char body[32] = {};
  EXPECT_EQ(file->Read(body, 18), 18u);  // the whole body, however it arrives
  EXPECT_STREQ(body, "<status>1</status>");
  EXPECT_EQ(file->Read(body, 8), 0u);  // the end of the data
  delete file;
  delete connection;
  std::string line = server.RequestLine();
  // Searching backwards from position 0 can match only at the start, so 0 means the line has this
  // prefix. The prefix stops before the space in the query, leaving its encoding untested.
  EXPECT_EQ(line.rfind("GET /check.php?at=2008-10-18", 0), 0u) << line;
}

TEST(Internet, ARefusedConnectionThrowsTheSystemError) {
  CInternetSession session(L"KWE", 0, PRE_CONFIG_INTERNET_ACCESS);
  CHttpConnection* connection = session.GetHttpConnection(L"127.0.0.1", 1);
  CHttpFile* file = connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/");
  // Stays 0 if nothing is thrown, so the comparison after the catch also fails when SendRequest
  // returns normally.
  DWORD error = 0;
  try {
    file->SendRequest();
  } catch (CInternetException* e) {
    error = e->m_dwError;
    WCHAR message[256] = {};
    EXPECT_TRUE(e->GetErrorMessage(message, 256));
    e->Delete();
  }
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
  delete file;
  delete connection;
}

}  // namespace

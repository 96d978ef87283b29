// The update check against an HTTP server of the test on 127.0.0.1: the
// request it sends, the three kinds of answer, answers that are not to be
// shown, a server that never answers, and the product page that opens only
// when it is a web address.
#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "editor/shell/dialogs/win/kwe_updatequery.h"
#include "support/win_gtest.h"

namespace {

// One connection at a time: reads the request, then sends the reply (or
// nothing, holding the connection open until the test ends).
class LoopbackServer {
 public:
  // Starts listening before the thread is created, so a client may connect as soon as the
  // constructor returns. With silent set, the reply is not sent and the client is left waiting.
  explicit LoopbackServer(std::string reply, bool silent = false)
      : reply_(std::move(reply)), silent_(silent) {
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    // The port stays 0, so the system picks a free one and tests running side by side do not
    // collide. getsockname below reads back the port that was chosen.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 4);
    // A Windows thread: winsock needs one, not a bare pthread.
    thread_ = ::CreateThread(nullptr, 0, &LoopbackServer::ServeThread, this, 0, nullptr);
  }
  ~LoopbackServer() {
    // The order matters. The flag ends the silent wait and the accept loop, and closing the
    // listener makes a blocked accept fail. The thread uses this object's members, so it must have
    // ended before they are destroyed.
    stop_ = true;
    ::closesocket(listener_);
    ::WaitForSingleObject(thread_, INFINITE);
    ::CloseHandle(thread_);
    ::WSACleanup();
  }
  std::u16string Address() const {
    std::string text = "http://127.0.0.1:" + std::to_string(port_);
    return std::u16string(text.begin(), text.end());
  }
  // Returns a copy of the latest request, taken under the lock because the server thread writes
  // it.
  std::string Request() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
  }

 private:
  static DWORD WINAPI ServeThread(void* self) {
    static_cast<LoopbackServer*>(self)->Serve();
    return 0;
  }
  void Serve() {
    while (!stop_) {
      SOCKET client = ::accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      // A client that never sends its whole request does not hold the thread.
      const DWORD receiveMs = 10000;
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&receiveMs),
                   sizeof(receiveMs));
      std::string request;
      char buffer[4096];
      // Reads until the blank line that ends the headers; a GET has no body to wait for. The loop
      // also ends on a closed connection, an error or the receive timeout, and then whatever has
      // arrived is kept.
      while (request.find("\r\n\r\n") == std::string::npos) {
        int got = ::recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0) break;
        request.append(buffer, got);
      }
      {
        // Stored before the reply goes out, so a test whose check has received its answer finds
        // the request here.
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = request;
      }
      if (silent_) {
        while (!stop_) ::Sleep(20);
      } else {
        ::send(client, reply_.data(), static_cast<int>(reply_.size()), 0);
      }
      ::closesocket(client);
    }
  }

  std::string reply_;
  bool silent_;
  SOCKET listener_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string request_;
  HANDLE thread_ = nullptr;
};

// Builds a whole reply. A non-null length replaces the true Content-Length, so the header can
// disagree with the body.
std::string Http(int status, const std::string& body, const char* length = nullptr) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/xml\r\n";
  // The string made by to_string lives until the end of this statement, which is long enough for
  // its c_str() to be copied.
  head += std::string("Content-Length: ") + (length ? length : std::to_string(body.size()).c_str()) +
          "\r\nConnection: close\r\n\r\n";
  return head + body;
}

// Takes the place of the message box and the browser: it records each call and returns the preset
// answer at once, so a check runs through without a user.
class RecordingUI : public IKWE_UpdateUI {
 public:
  struct Shown {
    std::u16string text, caption;
    UINT type;
  };
  int ShowMessage(HWND, const std::u16string& text, const std::u16string& caption,
                  UINT type) override {
    shown.push_back({text, caption, type});
    return answer;
  }
  void OpenPage(const std::u16string& address) override { opened.push_back(address); }
  int answer = IDOK;
  std::vector<Shown> shown;
  std::vector<std::u16string> opened;
};

// Points the check at the server's own port. The timeout of 1500 ms keeps the test with a silent
// server short.
KWE_UpdateConfig ConfigFor(const LoopbackServer& server) {
  KWE_UpdateConfig config;
  config.server = server.Address();
  config.info_page = u"https://updates.example.org/info";
  config.user_agent = u"KWE-test";
  config.timeout_ms = 1500;
  return config;
}

const char kNewer[] =
    "<?xml version=\"1.0\"?><update><status>1</status><hint>A new build</hint>"
    "<version>2.3.0</version><build>0301</build></update>";

TEST(UpdateCheck, NewerBuildAsksAndOpensTheProductPage) {
  LoopbackServer server(Http(200, kNewer));
  RecordingUI ui;
  KWE_CheckForUpdate(ConfigFor(server), nullptr, &ui);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].caption, u"Check for update ...");
  EXPECT_EQ(ui.shown[0].type, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_NE(ui.shown[0].text.find(u"Zelto Pagewright V2.3.0 Build0301"), std::u16string::npos);
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(ui.opened[0], u"https://updates.example.org/info");

  std::string request = server.Request();
  // rfind from position 0 can match only at the start, so this is a prefix test. The space at the
  // end of the pattern shows that the address ends right after the encoded time.
  EXPECT_EQ(request.rfind("GET /editorversion/checkupdate.php?publish_time=2008-10-18%2003:10:29 ",
                          0),
            0u)
      << request;
  EXPECT_NE(request.find("User-Agent: KWE-test"), std::string::npos);
  EXPECT_NE(request.find("Accept: text/*"), std::string::npos);
}

TEST(UpdateCheck, CancelOrANonWebPageOpensNothing) {
  LoopbackServer server(Http(200, kNewer));
  RecordingUI ui;
  ui.answer = IDCANCEL;
  KWE_CheckForUpdate(ConfigFor(server), nullptr, &ui);
  EXPECT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.opened.empty());

  // The same server answers the second check, since its loop accepts again. Here the answer is OK,
  // so only the file: address can keep the page from opening.
  RecordingUI ok;
  KWE_UpdateConfig config = ConfigFor(server);
  config.info_page = u"file:///c:/windows/system32/calc.exe";
  KWE_CheckForUpdate(config, nullptr, &ok);
  EXPECT_EQ(ok.shown.size(), 1u);
  EXPECT_TRUE(ok.opened.empty());
}

TEST(UpdateCheck, SameBuildShowsTheHintWithOkOnly) {
  LoopbackServer server(Http(200, "<r><status>0</status><hint>Up to date</hint></r>"));
  RecordingUI ui;
  KWE_CheckForUpdate(ConfigFor(server), nullptr, &ui);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, u"Up to date");
  EXPECT_EQ(ui.shown[0].type, static_cast<UINT>(MB_OK));
}

// The 500 reply carries well-formed XML with status 1, so it must be the HTTP status that stops
// it. The oversized body exceeds KWE_UPDATE_MAX_ANSWER because the tags come on top of that many x
// characters.
TEST(UpdateCheck, ErrorStatusEmptyAndOversizedAnswersEndSilently) {
  struct Case {
    const char* name;
    std::string reply;
  } cases[] = {
      {"server error", Http(500, "<r><status>1</status></r>")},
      {"zero length", Http(200, "", "0")},
      {"oversized", Http(200, "<r><status>1</status><hint>" +
                                  std::string(KWE_UPDATE_MAX_ANSWER, 'x') + "</hint></r>")},
      {"not xml", Http(200, "hello")},
  };
  for (const Case& c : cases) {
    LoopbackServer server(c.reply);
    RecordingUI ui;
    KWE_CheckForUpdate(ConfigFor(server), nullptr, &ui);
    EXPECT_TRUE(ui.shown.empty()) << c.name;
  }
}

TEST(UpdateCheck, LyingContentLengthNeverDecidesTheRead) {
  const char body[] = "<r><status>0</status><hint>short</hint></r>";
  // A negative length, one too large for 32 bits, and 4294967295, the largest unsigned 32-bit
  // value, which reads as -1 when taken as signed.
  for (const char* length : {"-5", "99999999999", "4294967295"}) {
    LoopbackServer server(Http(200, body, length));
    RecordingUI ui;
    KWE_CheckForUpdate(ConfigFor(server), nullptr, &ui);
    // Either the short answer is shown or the check ends; it never waits
    // for gigabytes or allocates them.
    if (!ui.shown.empty()) {
      EXPECT_EQ(ui.shown[0].text, u"short") << length;
    }
  }
}

TEST(UpdateCheck, ServerThatNeverAnswersTimesOutWithAMessage) {
  LoopbackServer server("", true);
  RecordingUI ui;
  DWORD start = ::GetTickCount();
  KWE_CheckForUpdate(ConfigFor(server), nullptr, &ui);
  // Unsigned subtraction gives the right span even if the tick count wraps to 0 in between. The
  // limit of 20 seconds is wide against the 1500 ms timeout, so a slow machine does not fail the
  // test.
  DWORD elapsed = ::GetTickCount() - start;
  EXPECT_LT(elapsed, 20000u);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].type, static_cast<UINT>(MB_OK));
}

// No server is started. The check has to end without a message for an empty address and for
// schemes other than http and https.
TEST(UpdateCheck, OnlyHttpAndHttpsServersAreAsked) {
  RecordingUI ui;
  KWE_UpdateConfig config;
  for (const char16_t* server : {u"", u"ftp://127.0.0.1", u"file://127.0.0.1/x"}) {
    config.server = server;
    KWE_CheckForUpdate(config, nullptr, &ui);
  }
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace

/*
 * Asks the configured update server over HTTP or HTTPS about news for this build and shows the
 * user its answer. CKWE_ToolMgr reads the settings and starts the check; the query fetches a
 * bounded body, the answer is parsed into a message, and the product page opens if the user
 * agrees. The steps run one after another on the calling thread, so the caller waits for the
 * network. Network errors travel as CInternetException up to KWE_QueryUpdateServer, which shows
 * them; other failures end the check without a message.
 */
#include "editor/shell/dialogs/win/kwe_updatequery.h"

#include <memory>
#include <vector>

#include "classlib/cinternetsession.h"
#include "editor/shell/app/kwe_commandline.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/app/win/kwe_registry.h"

namespace {

// char16_t and WCHAR are both 16 bits wide on Windows, so the text is passed without conversion;
// the pointer is good as long as the string lives unchanged.
const WCHAR* W(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

// The longest error text shown for a network failure.
constexpr UINT kErrorChars = 256;

class CDefaultUpdateUI : public IKWE_UpdateUI {
 public:
  int ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                  UINT type) override {
    return ::MessageBoxW(owner, W(text), W(caption), type);
  }
  void OpenPage(const std::u16string& address) override {
    ::ShellExecuteW(nullptr, L"open", W(address), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

// Set on the session and again on the request, which does not take them
// from its session everywhere.
void SetTimeouts(HINTERNET handle, DWORD ms) {
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT}) {
    ::InternetSetOptionW(handle, option, &ms, sizeof(ms));
  }
}

// False when the answer is longer than the bound.
bool ReadBounded(CHttpFile* file, std::string* body) {
  // One byte of room beyond the bound tells a body that just fits from a longer one: exactly
  // KWE_UPDATE_MAX_ANSWER bytes pass, one more is refused.
  std::vector<char> buffer(KWE_UPDATE_MAX_ANSWER + 1);
  UINT got = file->Read(buffer.data(), static_cast<UINT>(buffer.size()));
  if (got > KWE_UPDATE_MAX_ANSWER) return false;
  body->assign(buffer.data(), got);
  return !body->empty();
}

// A Content-Length of 0 ends the check; its absence does not (the body is
// read up to the bound whatever the header says).
bool SaysEmpty(CHttpFile* file) {
  CString length;
  if (!file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length)) return false;
  return length.Trim() == L"0";
}

bool Request(const KWE_UpdateConfig& config, const KWE_UpdateServer& server,
             const KWE_PublishTime& published, std::string* body) {
  // The three objects are destroyed in reverse order, file before connection before session, also
  // when an exception skips the Close calls below.
  CInternetSession session(W(config.user_agent), 0, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr,
                           0);
  SetTimeouts(session, config.timeout_ms);
  std::unique_ptr<CHttpConnection> connection(
      session.GetHttpConnection(W(server.host), server.port, nullptr, nullptr));
  // Without automatic redirects a 3xx answer keeps its status and fails the test for 200 below;
  // the reload flag asks the server instead of the cache.
  DWORD flags = INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT |
                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_RELOAD;
  if (server.secure) flags |= INTERNET_FLAG_SECURE;
  std::u16string path = KWE_UpdateRequestPath(published);
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, W(path),
                                                          nullptr, 1, nullptr, nullptr, flags));
  SetTimeouts(*file, config.timeout_ms);
  // The agent goes into the header block as it is, so a caller that fills the config itself must
  // keep line breaks out of it.
  std::u16string headers = u"Accept: text/*\r\nUser-Agent: " + config.user_agent + u"\r\n";
  file->AddRequestHeaders(W(headers), HTTP_ADDREQ_FLAG_ADD_IF_NEW);
  bool ok = false;
  if (file->SendRequest()) {
    DWORD status = 0;
    if (file->QueryInfoStatusCode(status) && status == HTTP_STATUS_OK && !SaysEmpty(file.get()))
      ok = ReadBounded(file.get(), body);
  }
  file->Close();
  connection->Close();
  session.Close();
  return ok;
}

bool ValidText(const std::u16string& text) {
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

KWE_UpdateConfig KWE_ReadUpdateConfig() {
  CKWE_RegistrySettings settings(HKEY_LOCAL_MACHINE, KWE_SETTINGS_KEY);
  KWE_UpdateConfig config;
  // Taken as read here: KWE_ParseUpdateServer and KWE_IsWebAddress judge the two addresses when
  // they are used.
  config.server = settings.ReadWide("UpdateServer");
  config.info_page = settings.ReadWide("ProductInfoPage");
  std::u16string agent = settings.ReadWide("UpdateUserAgent");
  // A header value with a line break would add headers of its own.
  if (!agent.empty() && ValidText(agent)) config.user_agent = agent;
  return config;
}

IKWE_UpdateUI* KWE_DefaultUpdateUI() {
  static CDefaultUpdateUI ui;
  return &ui;
}

bool KWE_QueryUpdateServer(const KWE_UpdateConfig& config, const KWE_PublishTime& published,
                           std::string* body, IKWE_UpdateUI* ui, HWND owner) {
  KWE_UpdateServer server;
  if (!KWE_ParseUpdateServer(config.server, &server)) return false;
  try {
    return Request(config, server, published, body);
  } catch (CInternetException* e) {
    WCHAR message[kErrorChars] = {};
    e->GetErrorMessage(message, kErrorChars);
    // An MFC exception caught by pointer is freed by Delete, so its text is copied out first.
    e->Delete();
    std::u16string text(reinterpret_cast<const char16_t*>(message));
    ui->ShowMessage(owner, text, u"Check Update ...", MB_OK);
    return false;
  }
}

void KWE_CheckForUpdate(const KWE_UpdateConfig& config, HWND owner, IKWE_UpdateUI* ui) {
  std::string body;
  if (!KWE_QueryUpdateServer(config, KWE_THIS_BUILD_PUBLISHED, &body, ui, owner)) return;
  KWE_UpdateAnswer answer;
  if (!KWE_ParseUpdateAnswer(reinterpret_cast<const uint8_t*>(body.data()), body.size(), &answer))
    return;
  KWE_UpdateMessage message = KWE_MakeUpdateMessage(answer);
  UINT type = message.offer_page ? MB_OKCANCEL : MB_OK;
  int choice = ui->ShowMessage(owner, message.text, message.caption, type);
  // ShellExecute would open files and programs as well, hence the address test before the page
  // opens.
  if (message.offer_page && choice == IDOK && KWE_IsWebAddress(config.info_page))
    ui->OpenPage(config.info_page);
}

void CKWE_ToolMgr::CheckForUpdate() {
  KWE_CheckForUpdate(KWE_ReadUpdateConfig(), GetMainWindowHandle(), KWE_DefaultUpdateUI());
}

// The update check on Windows: the request to the update server through
// WinINet, made on the user-interface thread with a timeout, and the
// message the answer gives. What the user sees goes through a seam so the
// check can be driven from a test.
#pragma once

#include <string>

#include <windows.h>

#include "editor/shell/dialogs/kwe_updatecheck.h"

// The settings of the check: the server ("host", "http://host[:port]" or
// "https://..."), the product information page and the User-Agent value.
struct KWE_UpdateConfig {
  std::u16string server;
  std::u16string info_page;
  std::u16string user_agent = u"KWE";
  DWORD timeout_ms = KWE_UPDATE_TIMEOUT_MS;
};
// From the editor's settings key: "UpdateServer", "ProductInfoPage" and
// "UpdateUserAgent" (absent values keep the defaults above).
KWE_UpdateConfig KWE_ReadUpdateConfig();

class IKWE_UpdateUI {
 public:
  virtual ~IKWE_UpdateUI() = default;
  // A message box; IDOK, IDCANCEL.
  virtual int ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                          UINT type) = 0;
  // Opens an http or https address in the browser.
  virtual void OpenPage(const std::u16string& address) = 0;
};
// Message boxes and the shell's "open".
IKWE_UpdateUI* KWE_DefaultUpdateUI();

// The body of a 200 answer, at most KWE_UPDATE_MAX_ANSWER bytes (a longer
// one gives false); false too for any other status, an empty body, a server
// setting that is not an http or https address, or a network failure, whose
// message the user is shown.
bool KWE_QueryUpdateServer(const KWE_UpdateConfig& config, const KWE_PublishTime& published,
                           std::string* body, IKWE_UpdateUI* ui, HWND owner);
// The whole check: the request, the answer's message, the product page
// when the user asks for it (only an http or https address opens).
void KWE_CheckForUpdate(const KWE_UpdateConfig& config, HWND owner, IKWE_UpdateUI* ui);

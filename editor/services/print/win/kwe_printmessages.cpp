/*
 * Shows a system error, a module string or a literal text in a message box without an owner
 * window.
 */
#include "editor/services/print/win/kwe_printmessages.h"

#include <cstdio>

#include "classlib/engine_strings.h"
#include "editor/services/print/kwe_printstrings.h"

namespace {

const WCHAR kProgramTitle[] = L"Pagewright";

}  // namespace

void KWE_ShowLastError() {
  const DWORD code = GetLastError();
  if (code == 0) return;
  // The system allocates the buffer and stores its address here, hence the cast below and the
  // LocalFree at the end.
  WCHAR* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<WCHAR*>(&text), 0, nullptr);
  if (!text) return;
  MessageBoxW(nullptr, text, kProgramTitle, MB_OK | MB_ICONINFORMATION);
  LocalFree(text);
}

void KWE_ShowPrintMessage(int32_t string_id, int32_t value, UINT icon) {
  CString text = CStringFromString16(KWE_LoadPrintStringW(string_id));
  if (text.Find(L'%') >= 0) {
    // The one conversion the module's messages hold is a decimal number.
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    const int at = text.Find(L'%');
    // The search starts at the percent sign, so an earlier letter d is passed over. With 3, "Copy
    // %d" becomes "Copy 3"; with no d after the sign, the text stays as it is.
    const int end = text.Find(L'd', at);
    if (end > at) text = text.Left(at) + CStringFromUtf8(number) + text.Mid(end + 1);
  }
  MessageBoxW(nullptr, text, kProgramTitle, MB_OK | icon);
}

void KWE_ShowPrintText(const WCHAR* text) {
  MessageBoxW(nullptr, text, kProgramTitle, MB_OK | MB_ICONINFORMATION);
}

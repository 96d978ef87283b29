/*
 * Builds the missing-data notice by formatting the address into the sentence and joining it below
 * the message.
 */
#include "editor/shell/app/win/kwe_cjkmessage.h"

CString KWE_CjkDataMessageText(const CString& message, const CString& sentence,
                               const std::u16string& address) {
  if (address.empty()) return message;
  CString line;
  line.Format(sentence, reinterpret_cast<const WCHAR*>(address.c_str()));
  CString text = message;
  text += L"\n\n";
  text += line;
  return text;
}

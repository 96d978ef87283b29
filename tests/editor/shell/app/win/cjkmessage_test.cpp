// The CJK data message: the message, an empty line and the sentence naming
// the download address.
#include <windows.h>

#include <string>

#include "editor/shell/app/win/kwe_cjkmessage.h"
#include "support/win_gtest.h"

namespace {

std::u16string Text(const CString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.GetString()), text.GetLength());
}

TEST(CjkDataMessage, AnEmptyLineThenTheSentenceWithTheAddress) {
  const CString text = KWE_CjkDataMessageText(L"The data file is missing.", L"Get it from %s.",
                                              u"https://example.org/cjk");
  EXPECT_EQ(Text(text), u"The data file is missing.\n\nGet it from https://example.org/cjk.");
}

TEST(CjkDataMessage, WithoutAnAddressTheMessageAlone) {
  const CString text = KWE_CjkDataMessageText(L"The data file is missing.", L"Get it from %s.",
                                              std::u16string());
  EXPECT_EQ(Text(text), u"The data file is missing.");
}

}  // namespace

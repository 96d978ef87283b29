// libFuzzer entry of the plain-text clipboard readers (text any program may
// put on the clipboard): the first byte chooses CF_UNICODETEXT or CF_TEXT,
// the rest is the block, read and cut into lines of the standard
// Helvetica's codes as a paste does.
#include <cstddef>
#include <cstdint>

#include "editor/objedit/kwe_clipboard.h"
#include "pdf/font/cpdf_font.h"
#include "tests/support/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  test_support::StartFuzzEngine();
  static CPDF_Font* font = CPDF_Font::GetStockFont(CQZ_String8("Helvetica"));
  const bool wide = data[0] & 1;
  const CQZ_String16 text =
      wide ? KWE_ReadClipboardUnicode(data + 1, size - 1)
           : CQZ_String16::FromLocal(KWE_ReadClipboardAnsi(data + 1, size - 1).c_str());
  KWE_TextLines lines = KWE_SplitTextLines(text, font, KWE_MAX_PASTE_LINES);
  (void)lines;
  return 0;
}

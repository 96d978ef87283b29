/*
 * Reads the number at the start of a CMap word; there is no error result, and a word without
 * digits gives 0.
 */
#include "pdf/cmap/pdf_cmapwords.h"

#include "pdf/parser/pdf_syntax.h"

uint32_t PDF_CMapStringToCode(CQZ_String8View word) {
  const int32_t length = word.GetLength();
  uint32_t code = 0;
  if (length > 0 && word.GetAt(0) == '<') {
    for (int32_t i = 1; i < length && i <= PDF_MAX_CMAP_CODE_DIGITS; ++i) {
      // The closing ">" ends the number here, so <8140> gives 0x8140.
      if (!PDF_IsHexDigit(word.GetAt(i))) break;
      code = code * 16 + static_cast<uint32_t>(PDF_HexDigitValue(word.GetAt(i)));
    }
    return code;
  }
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t ch = word.GetAt(i);
    if (ch < '0' || ch > '9') break;
    code = code * 10 + (ch - '0');
  }
  return code;
}

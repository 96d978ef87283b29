// The upper halves of the single-byte Windows code pages that fonts added to
// documents state as Differences: Thai, Central European, Cyrillic, Greek,
// Turkish, Hebrew, Arabic and Baltic.
#pragma once

#include <cstdint>

struct PDF_CodePageTable {
  int32_t charset;         // Windows charset
  uint16_t unicodes[128];  // the codes 0x80 to 0xFF; 0 where nothing is assigned
};

// The 128 Unicode values of the charset's code page for the codes 0x80 to
// 0xFF; null for a charset outside the table.
const uint16_t* PDF_GetCodePageUpperHalf(int32_t charset);

// PDF text strings: PDFDocEncoding, or UTF-16 after a byte-order mark, to and
// from wide text.
#pragma once

#include <cstdint>

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"

struct CQZ_CodePageConverter;

// UTF-16 after FE FF (big-endian) or FF FE (little-endian), language escapes
// (0x001B ... 0x001B) dropped; otherwise the converter when given, else
// PDFDocEncoding.
CQZ_String16 PDF_DecodeText(const uint8_t* bytes, uint32_t length,
                            const CQZ_CodePageConverter* converter = nullptr);
CQZ_String16 PDF_DecodeText(const CQZ_String8& bytes,
                            const CQZ_CodePageConverter* converter = nullptr);
// PDFDocEncoding when every character has a code (unless UTF-16 is forced),
// else FE FF and big-endian UTF-16. A negative length measures up to the
// terminating 0.
CQZ_String8 PDF_EncodeText(const char16_t* text, int32_t length, bool force_utf16);
CQZ_String8 PDF_EncodeText(const CQZ_String16& text, bool force_utf16);

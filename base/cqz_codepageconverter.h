// Conversion between the two string kinds through a code page. The default
// converter uses the OS seam with the ANSI code page setting of the seam.
#pragma once

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"

struct CQZ_CodePageConverter {
  CQZ_String16 (*ToWide)(const CQZ_CodePageConverter* converter, const CQZ_String8& text);
  CQZ_String8 (*ToNarrow)(const CQZ_CodePageConverter* converter, const CQZ_String16& text);
};

// The one static default record {QZ_LocalToWide, QZ_WideToLocal}.
const CQZ_CodePageConverter* QZ_GetDefaultCodePageConverter();

// Text in the ANSI code page to UTF-16 and back; the empty string when the
// text is empty or cannot be converted. Unmappable characters become U+FFFD
// or '?' as the seam's conversion decides.
CQZ_String16 QZ_LocalToWide(const CQZ_CodePageConverter* converter, const CQZ_String8& text);
CQZ_String8 QZ_WideToLocal(const CQZ_CodePageConverter* converter, const CQZ_String16& text);

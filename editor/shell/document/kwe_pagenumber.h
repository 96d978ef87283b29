// The go-to-page dialog's check of a typed page number.
#pragma once

#include "base/cqz_string8.h"

// The value of the leading decimal digits (after leading blanks); 0 when the
// text starts with none. Values too large for an int saturate.
int KWE_LeadingNumber(const CQZ_String8& text);
// Whether the typed text names a page of a document of pageCount pages:
// 1 to pageCount.
bool KWE_IsValidPageNumber(const CQZ_String8& text, int pageCount);

// Numbers as CMaps and ToUnicode maps write them.
#pragma once

#include <cstdint>

#include "base/cqz_string8view.h"

// Hexadecimal digits a code may have: four bytes.
constexpr int32_t PDF_MAX_CMAP_CODE_DIGITS = 8;

// A word beginning with "<" read as hexadecimal up to the first byte that is
// no hexadecimal digit, at most PDF_MAX_CMAP_CODE_DIGITS of them; any other
// word as a decimal number up to its first non-digit (wrapping at 32 bits).
uint32_t PDF_CMapStringToCode(CQZ_String8View word);

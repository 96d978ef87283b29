// Font-name rules of the font mapper: the standard 14 fonts and their
// aliases, name normalisation and code-page charsets.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

constexpr int32_t QZ_STANDARD_FONT_COUNT = 14;

// Windows charsets the mapper decides between.
constexpr int32_t QZ_CHARSET_ANSI = 0;
constexpr int32_t QZ_CHARSET_DEFAULT = 1;
constexpr int32_t QZ_CHARSET_SYMBOL = 2;
constexpr int32_t QZ_CHARSET_SHIFTJIS = 128;
constexpr int32_t QZ_CHARSET_HANGUL = 129;
constexpr int32_t QZ_CHARSET_GB2312 = 134;
constexpr int32_t QZ_CHARSET_CHINESEBIG5 = 136;

// Name of standard font index 0 to 13 (0 Courier ... 12 Symbol, 13
// ZapfDingbats); null outside.
const char* QZ_GetStandardFontNameAt(int32_t index);

// The standard index of an alias of the standard 14 fonts (ASCII case
// ignored), with name replaced by the standard name; -1 and name unchanged
// when it is none.
int32_t QZ_GetStandardFontName(CQZ_String8* name);

// Name without spaces, '-' and ',', lower-cased (ASCII); a subset tag before
// a '+' is dropped, keeping the real name after it.
CQZ_String8 QZ_NormalizeFontName(CQZ_String8View name);

// 932 Shift-JIS, 936 GB2312, 949 Hangul, 950 Big5; ANSI for any other.
int32_t QZ_CodePageToCharset(uint32_t code_page);

// The Windows charset of every Windows ANSI code page (874 Thai, 932 to 950
// CJK, 1250 to 1258, 1361 Johab); ANSI for any other.
int32_t QZ_AnsiCodePageToCharset(uint32_t code_page);
// The reverse: the ANSI code page of a charset; 0 for the ANSI, default and
// symbol charsets and any charset without one.
uint32_t QZ_CharsetToAnsiCodePage(int32_t charset);

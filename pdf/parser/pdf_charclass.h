// Character classes of PDF syntax, shared by the lexer, the word parser, the
// cross-reference rebuild and name encoding.
#pragma once

#include <cstdint>

enum : char {
  PDF_CHAR_WHITESPACE = 'W',  // 00 09 0A 0C 0D 20 and 80 (0B is regular)
  PDF_CHAR_DELIMITER = 'D',   // % ( ) / < > [ ] { }
  PDF_CHAR_NUMERIC = 'N',     // + - . 0-9
  PDF_CHAR_REGULAR = 'R',     // everything else
};

extern const char PDF_CharClass[256];

inline bool PDF_IsWhitespace(uint8_t ch) { return PDF_CharClass[ch] == PDF_CHAR_WHITESPACE; }
inline bool PDF_IsDelimiter(uint8_t ch) { return PDF_CharClass[ch] == PDF_CHAR_DELIMITER; }
inline bool PDF_IsNumeric(uint8_t ch) { return PDF_CharClass[ch] == PDF_CHAR_NUMERIC; }
inline bool PDF_IsRegular(uint8_t ch) { return PDF_CharClass[ch] == PDF_CHAR_REGULAR; }
// Bytes that continue a name or an ordinary word.
inline bool PDF_IsWordChar(uint8_t ch) { return PDF_IsRegular(ch) || PDF_IsNumeric(ch); }

// The text form of a text object: one line of text in the ANSI code page in
// which every character of the object is its ANSI character (or an escaped
// char code) and every kerning item a bracketed number. The writer turns an
// object into that line; CKWE_TextStringParser reads such a line against a
// font back into the byte strings and kerning values an object is built
// from.
//
//   text      := run ( "[" number "]" run )*      (or empty)
//   character := plain | "\\" | "\<" | "\[" | "\x" HH | "<" hex digits ">"
//
// Raw codes ("\x" and "<...>") must lie in the font's code space: a code the
// font cannot write as bytes and read back unchanged fails the parse.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"

class CPDF_Font;
class CPDF_TextObject;

// The object's text form; kerning items become "[%.2f]" with kerning and
// are left out without. Empty for null.
CQZ_String8 KWE_TextObjectToString(bool withKerning, const CPDF_TextObject* text);
// The same with kerning, the value of each kerning item also appended to
// kernings as "%f".
CQZ_String8 KWE_TextObjectToForm(const CPDF_TextObject* text, std::vector<CQZ_String8>* kernings);
// Character items of the object (kerning items not counted); 0 for null.
int KWE_CountTextChars(const CPDF_TextObject* text);
// Whether a code is one the font writes as bytes and reads back unchanged.
bool KWE_IsCodeInFontSpace(const CPDF_Font* font, uint32_t code);
// The font's code for a typed character, -1 when the font cannot write it:
// it has no code for the character, or its embedded program has no glyph
// for that code (a subset holding only the characters a document used),
// so that the code would draw nothing or the missing-glyph box.
int32_t KWE_CodeForTypedChar(CPDF_Font* font, char16_t unit);

// Longest hexadecimal code between "<" and ">": eight digits fill 32 bits,
// and no font has codes wider than four bytes.
constexpr int32_t KWE_MAX_HEX_CODE_DIGITS = 8;

class CKWE_TextStringParser {
 public:
  // Tokens of the text form.
  enum Token : int { kEnd = 0, kChar = 1, kKerning = 2, kHexCode = 3 };

  // Converts length bytes of text (all of it for -1) from the ANSI code
  // page; parsing starts at unit start. A non-empty text that converts to
  // nothing cannot be parsed.
  CKWE_TextStringParser(const CQZ_String8& text, int32_t start, int32_t length, CPDF_Font* font);
  CKWE_TextStringParser(const CKWE_TextStringParser&) = delete;
  CKWE_TextStringParser& operator=(const CKWE_TextStringParser&) = delete;

  // 1 when the whole text parsed; 0 otherwise, with the segments and
  // kernings read up to the failure kept.
  int Parse();

  // One byte string of encoded codes per run, and the number text of each
  // bracketed number between them, in order.
  const std::vector<CQZ_String8>& GetSegments() const { return m_segments; }
  const std::vector<CQZ_String8>& GetKernings() const { return m_kernings; }
  // The kerning after each segment as a number (atof), 0 where none follows.
  std::vector<float> GetKerningValues() const;
  // Whether any segment holds at least one byte.
  bool HasChars() const;
  // Sets the object's content to the parsed segments; false when there
  // are none or the object refuses them.
  bool ApplyTo(CPDF_TextObject* text) const;

 private:
  bool NextToken();
  bool ReadHexCode();
  bool ReadEscape();
  bool AppendRun();
  bool ParseKerning();

  CQZ_String16 m_text;
  int32_t m_nLength = 0;
  int32_t m_nPosition = 0;  // -1 when the conversion failed
  Token m_token = kEnd;
  int64_t m_nCode = 0;  // -1 when the font has no code for the character
  CPDF_Font* m_pFont;
  std::vector<CQZ_String8> m_segments;
  std::vector<CQZ_String8> m_kernings;
};

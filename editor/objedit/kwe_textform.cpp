/*
 * Writes a text object as one editable line and reads such a line back into encoded byte strings
 * and kerning values. Writing walks the object's items once, in order. Reading works with one
 * token held ahead: Parse alternates between AppendRun, which collects codes until another kind of
 * token turns up, and ParseKerning, which takes the number between two runs. Position, token and
 * code pass between these steps in members, so Parse has to run before the segments and kernings
 * are asked for.
 */
#include "editor/objedit/kwe_textform.h"

#include <cstdlib>

#include "base/iqz_os.h"
#include "editor/objedit/kwe_editorutils.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

int HexValue(char16_t unit) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  return -1;
}

// Exponents are left out: in "[1e3]" the scan stops at "e", and ParseKerning then fails because it
// finds no "]" there.
bool IsNumberUnit(char16_t unit) {
  return (unit >= '0' && unit <= '9') || unit == '+' || unit == '-' || unit == '.';
}

}  // namespace

namespace {

CQZ_String8 TextForm(const CPDF_TextObject* text, bool withKerning,
                     std::vector<CQZ_String8>* kernings) {
  CQZ_String8 out;
  if (!text) return out;
  CPDF_Font* font = text->text_state ? text->text_state->font : nullptr;
  for (int32_t i = 0; i < text->CountItems(); ++i) {
    uint32_t code = 0;
    float x = 0, y = 0;
    text->GetItemInfo(i, code, x, y);
    if (code != PDF_KERNING_CODE) {
      KWE_CharCodeToText(code, &out, font, true);
      continue;
    }
    if (!withKerning) continue;
    CQZ_String8 number;
    // For a kerning item x holds the kerning value. A value of -120.5 is written as "[-120.50]" in
    // the line and as "-120.500000" in kernings, which keeps more decimals.
    number.Format("[%.2f]", static_cast<double>(x));
    out += number;
    if (kernings) {
      number.Format("%f", static_cast<double>(x));
      kernings->push_back(number);
    }
  }
  return out;
}

}  // namespace

CQZ_String8 KWE_TextObjectToString(bool withKerning, const CPDF_TextObject* text) {
  return TextForm(text, withKerning, nullptr);
}

CQZ_String8 KWE_TextObjectToForm(const CPDF_TextObject* text, std::vector<CQZ_String8>* kernings) {
  return TextForm(text, true, kernings);
}

int KWE_CountTextChars(const CPDF_TextObject* text) { return text ? text->CountChars() : 0; }

int32_t KWE_CodeForTypedChar(CPDF_Font* font, char16_t unit) {
  if (!font) return -1;
  const int32_t code = font->CharCodeFromUnicode(unit);
  // Code 0 counts as no code here, just like a negative answer.
  if (code <= 0) return -1;
  // A font without a program of its own is drawn by a full system face; a
  // Type 3 font draws its own procedures. Glyph 0 is the missing-glyph box.
  if (!font->IsEmbedded() || font->IsType3Font()) return code;
  const uint32_t typed = static_cast<uint32_t>(code);
  return font->GlyphFromCharCode(typed) > 0 && font->IsGlyphAvailable(typed) ? code : -1;
}

bool KWE_IsCodeInFontSpace(const CPDF_Font* font, uint32_t code) {
  if (!font || code == PDF_KERNING_CODE) return false;
  CQZ_String8 bytes;
  // The code is written and read back; it must return as the same number and use up exactly the
  // bytes written, otherwise it would turn into other characters once stored in a string.
  if (font->AppendCharBytes(&bytes, code) <= 0) return false;
  int32_t offset = 0;
  const uint32_t back = font->GetNextChar(bytes.raw_str(), bytes.GetLength(), offset);
  return back == code && offset == bytes.GetLength();
}

CKWE_TextStringParser::CKWE_TextStringParser(const CQZ_String8& text, int32_t start,
                                             int32_t length, CPDF_Font* font)
    : m_nPosition(start), m_pFont(font) {
  // The length counts bytes of the ANSI text, so the cut is made before the conversion. The start
  // position counts units of the converted text.
  if (length < 0 || length > text.GetLength()) length = text.GetLength();
  if (length == 0) return;
  CQZ_String8 bytes = text.Left(length);
  if (!QZ_GetOS()->DecodeCodePage(QZ_GetAnsiCodePage(), bytes.AsView(), &m_text) ||
      m_text.IsEmpty()) {
    m_nPosition = -1;
    return;
  }
  m_nLength = m_text.GetLength();
}

// An empty text succeeds without any segment. Otherwise runs and kernings must alternate,
// beginning and ending with a run: "A[50]B" gives two segments and one kerning, while "[50]A" and
// "A[50]" fail.
int CKWE_TextStringParser::Parse() {
  if (m_nPosition < 0 || !m_pFont) return 0;
  if (m_nLength == 0) return 1;
  if (!NextToken()) return 0;
  while (true) {
    if (!AppendRun()) return 0;
    if (m_token == kEnd) return 1;
    if (m_token != kKerning || !ParseKerning()) return 0;
  }
}

bool CKWE_TextStringParser::NextToken() {
  if (m_nPosition >= m_nLength) {
    m_token = kEnd;
    return true;
  }
  const char16_t unit = m_text[m_nPosition];
  if (unit == '[') {
    m_token = kKerning;
    ++m_nPosition;
    return true;
  }
  // "<" and "\" open a code or an escape, so as plain characters they have to be typed "\<" and
  // "\\".
  if (unit == '<') return ReadHexCode();
  m_token = kChar;
  if (unit == '\\') return ReadEscape();
  // A character the font cannot write still makes a token, with code -1; AppendRun is what turns
  // it into a failure.
  m_nCode = KWE_CodeForTypedChar(m_pFont, unit);
  ++m_nPosition;
  return true;
}

bool CKWE_TextStringParser::ReadHexCode() {
  m_token = kHexCode;
  ++m_nPosition;
  uint32_t value = 0;
  int32_t digits = 0;
  while (m_nPosition < m_nLength && m_text[m_nPosition] != '>') {
    const int digit = HexValue(m_text[m_nPosition++]);
    // A unit that is no hex digit counts as 0 but still takes a place: "<4G>" reads as 0x40.
    value = value << 4 | static_cast<uint32_t>(digit < 0 ? 0 : digit);
    ++digits;
  }
  if (m_nPosition < m_nLength) ++m_nPosition;  // the closing ">"
  // Beyond eight digits the shift has pushed the leading ones out of the 32 bits, so the digit
  // count is tested as well as the value.
  const bool fits = digits <= KWE_MAX_HEX_CODE_DIGITS && KWE_IsCodeInFontSpace(m_pFont, value);
  m_nCode = fits ? static_cast<int64_t>(value) : -1;
  return true;
}

bool CKWE_TextStringParser::ReadEscape() {
  if (m_nPosition + 1 >= m_nLength) return false;
  const char16_t next = m_text[m_nPosition + 1];
  if (next == '<' || next == '[' || next == '\\') {
    m_nCode = KWE_CodeForTypedChar(m_pFont, next);
    m_nPosition += 2;
    return true;
  }
  // "\x" takes exactly two digits, and all four units must be present. For "\x41" high is 4 and
  // low is 1, so the value is 4 << 4 | 1 = 0x41.
  if (next != 'x' || m_nPosition + 3 >= m_nLength) return false;
  const int high = HexValue(m_text[m_nPosition + 2]);
  const int low = HexValue(m_text[m_nPosition + 3]);
  if (high < 0 || low < 0) return false;
  const uint32_t value = static_cast<uint32_t>(high << 4 | low);
  m_nCode = KWE_IsCodeInFontSpace(m_pFont, value) ? static_cast<int64_t>(value) : -1;
  m_nPosition += 4;
  return true;
}

// Leaves the first token after the run in m_token for Parse to judge. On failure the unfinished
// run is dropped, and only runs completed earlier stay in m_segments.
bool CKWE_TextStringParser::AppendRun() {
  if (m_token != kChar && m_token != kHexCode) return false;
  CQZ_String8 run;
  while (m_token == kChar || m_token == kHexCode) {
    if (m_nCode < 0) return false;
    m_pFont->AppendChar(&run, static_cast<uint32_t>(m_nCode));
    if (!NextToken()) return false;
  }
  m_segments.push_back(run);
  return true;
}

bool CKWE_TextStringParser::ParseKerning() {
  CQZ_String8 number;
  while (m_nPosition < m_nLength && IsNumberUnit(m_text[m_nPosition]))
    number += static_cast<char>(m_text[m_nPosition++]);
  if (m_nPosition >= m_nLength || m_text[m_nPosition] != ']') return false;
  ++m_nPosition;
  // Loads the token that AppendRun expects to find, and comes before the push so that a kerning
  // followed by a malformed token is not recorded.
  if (!NextToken()) return false;
  m_kernings.push_back(number);
  return true;
}

std::vector<float> CKWE_TextStringParser::GetKerningValues() const {
  // Sized by the segments, not the kernings: after a full parse there is one kerning fewer, and
  // the last segment keeps 0.
  std::vector<float> values(m_segments.size(), 0.0f);
  for (size_t i = 0; i < m_kernings.size() && i < values.size(); ++i)
    values[i] = static_cast<float>(std::atof(m_kernings[i].c_str()));
  return values;
}

bool CKWE_TextStringParser::HasChars() const {
  for (const CQZ_String8& segment : m_segments)
    if (!segment.IsEmpty()) return true;
  return false;
}

bool CKWE_TextStringParser::ApplyTo(CPDF_TextObject* text) const {
  if (!text || m_segments.empty()) return false;
  std::vector<float> kernings = GetKerningValues();
  return text->SetSegments(m_segments.data(), kernings.data(),
                           static_cast<int32_t>(m_segments.size()));
}

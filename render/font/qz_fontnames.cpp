/*
 * Turns font names and code pages into the small numbers the mapper decides with. An alias is
 * looked up by binary search in a sorted table, whose index leads to one of the fourteen standard
 * names. Normalising is a separate path that reduces a name to a bare lower-case form, so that two
 * spellings can be compared for equality. Code pages and charsets are converted through one shared
 * pair table, read in either direction, while a shorter switch covers just the four CJK pages.
 * Apart from the constant tables there is no state, so calls may come in any order.
 */
#include "render/font/qz_fontnames.h"

#include <cstring>

namespace {

// The position is the standard index that kAliases refers to, so the order must not change. The
// families differ: Courier and Helvetica put bold oblique before oblique (2 and 3, 6 and 7), but
// Times puts italic before bold italic (10 and 11).
const char* const kStandardFontNames[QZ_STANDARD_FONT_COUNT] = {
    "Courier",     "Courier-Bold",   "Courier-BoldOblique",   "Courier-Oblique",
    "Helvetica",   "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",          "Times-BoldItalic",
    "Symbol",      "ZapfDingbats"};

// One spelling of a standard font, with the position of its standard name in kStandardFontNames.
// Several spellings may share an index, as "ArialMT" and "Helvetica" share 4.
struct QZ_FontAlias {
  const char* alias;
  int32_t index;
};

// Sorted by ASCII case-insensitive comparison for the binary search.
const QZ_FontAlias kAliases[] = {{"Arial", 4},
                                 {"Arial,Bold", 5},
                                 {"Arial,BoldItalic", 6},
                                 {"Arial,Italic", 7},
                                 {"Arial-Bold", 5},
                                 {"Arial-BoldItalic", 6},
                                 {"Arial-BoldItalicMT", 6},
                                 {"Arial-BoldMT", 5},
                                 {"Arial-Italic", 7},
                                 {"Arial-ItalicMT", 7},
                                 {"ArialBold", 5},
                                 {"ArialBoldItalic", 6},
                                 {"ArialItalic", 7},
                                 {"ArialMT", 4},
                                 {"ArialMT,Bold", 5},
                                 {"ArialMT,BoldItalic", 6},
                                 {"ArialMT,Italic", 7},
                                 {"Courier", 0},
                                 {"Courier,Bold", 1},
                                 {"Courier,BoldItalic", 2},
                                 {"Courier,Italic", 3},
                                 {"Courier-Bold", 1},
                                 {"Courier-BoldOblique", 2},
                                 {"Courier-Oblique", 3},
                                 {"CourierBold", 1},
                                 {"CourierBoldItalic", 2},
                                 {"CourierItalic", 3},
                                 {"CourierNew", 0},
                                 {"CourierNew,Bold", 1},
                                 {"CourierNew,BoldItalic", 2},
                                 {"CourierNew,Italic", 3},
                                 {"CourierNew-Bold", 1},
                                 {"CourierNew-BoldItalic", 2},
                                 {"CourierNew-Italic", 3},
                                 {"CourierNewBold", 1},
                                 {"CourierNewBoldItalic", 2},
                                 {"CourierNewItalic", 3},
                                 {"CourierNewPS-BoldItalicMT", 2},
                                 {"CourierNewPS-BoldMT", 1},
                                 {"CourierNewPS-ItalicMT", 3},
                                 {"CourierNewPSMT", 0},
                                 {"Helvetica", 4},
                                 {"Helvetica,Bold", 5},
                                 {"Helvetica,BoldItalic", 6},
                                 {"Helvetica,Italic", 7},
                                 {"Helvetica-Bold", 5},
                                 {"Helvetica-BoldItalic", 6},
                                 {"Helvetica-BoldOblique", 6},
                                 {"Helvetica-Italic", 7},
                                 {"Helvetica-Oblique", 7},
                                 {"HelveticaBold", 5},
                                 {"HelveticaBoldItalic", 6},
                                 {"HelveticaItalic", 7},
                                 {"Symbol", 12},
                                 {"SymbolMT", 12},
                                 {"Times-Bold", 9},
                                 {"Times-BoldItalic", 11},
                                 {"Times-Italic", 10},
                                 {"Times-Roman", 8},
                                 {"TimesBold", 9},
                                 {"TimesBoldItalic", 11},
                                 {"TimesItalic", 10},
                                 {"TimesNewRoman", 8},
                                 {"TimesNewRoman,Bold", 9},
                                 {"TimesNewRoman,BoldItalic", 11},
                                 {"TimesNewRoman,Italic", 10},
                                 {"TimesNewRoman-Bold", 9},
                                 {"TimesNewRoman-BoldItalic", 11},
                                 {"TimesNewRoman-Italic", 10},
                                 {"TimesNewRomanBold", 9},
                                 {"TimesNewRomanBoldItalic", 11},
                                 {"TimesNewRomanItalic", 10},
                                 {"TimesNewRomanPS", 8},
                                 {"TimesNewRomanPS-Bold", 9},
                                 {"TimesNewRomanPS-BoldItalic", 11},
                                 {"TimesNewRomanPS-BoldItalicMT", 11},
                                 {"TimesNewRomanPS-BoldMT", 9},
                                 {"TimesNewRomanPS-Italic", 10},
                                 {"TimesNewRomanPS-ItalicMT", 10},
                                 {"TimesNewRomanPSMT", 8},
                                 {"TimesNewRomanPSMT,Bold", 9},
                                 {"TimesNewRomanPSMT,BoldItalic", 11},
                                 {"TimesNewRomanPSMT,Italic", 10},
                                 {"ZapfDingbats", 13}};

// Works on ASCII alone and ignores the locale, so bytes above 127 come back unchanged.
char LowerAscii(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch;
}

// Orders like strcmp after lower-casing both sides, and must agree with the order of kAliases or
// the binary search misses entries. A name that is a prefix of the other sorts first: "Arial"
// against "Arial,Bold" runs out after five equal characters and gives -1.
int CompareNoCase(CQZ_String8View name, const char* alias) {
  const int32_t alias_length = static_cast<int32_t>(strlen(alias));
  for (int32_t i = 0; i < name.GetLength() && i < alias_length; ++i) {
    // Compared as unsigned bytes, so a non-ASCII byte sorts after every ASCII character whether or
    // not plain char is signed.
    const unsigned char a =
        static_cast<unsigned char>(LowerAscii(static_cast<char>(name.GetAt(i))));
    const unsigned char b = static_cast<unsigned char>(LowerAscii(alias[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (name.GetLength() == alias_length) return 0;
  return name.GetLength() < alias_length ? -1 : 1;
}

}  // namespace

// The range check lets a caller pass on the -1 of a failed alias lookup and get null back.
const char* QZ_GetStandardFontNameAt(int32_t index) {
  return index >= 0 && index < QZ_STANDARD_FONT_COUNT ? kStandardFontNames[index] : nullptr;
}

// Halves the range of kAliases until an entry compares equal, and only then writes to name.
// "arialmt,bold" meets the entry with index 5, so name becomes "Helvetica-Bold" and 5 is returned.
// Spaces are not skipped: "CourierNew" gives 0 but "Courier New" gives -1.
int32_t QZ_GetStandardFontName(CQZ_String8* name) {
  int32_t low = 0;
  int32_t high = static_cast<int32_t>(sizeof(kAliases) / sizeof(kAliases[0])) - 1;
  // The range includes both ends, so it is empty once low passes high; moving an end beyond middle
  // each time guarantees that the loop finishes.
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int order = CompareNoCase(name->AsView(), kAliases[middle].alias);
    if (order == 0) {
      const int32_t index = kAliases[middle].index;
      *name = kStandardFontNames[index];
      return index;
    }
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}

// "ABCDEF+Arial-Bold" starts after the '+' at 6 and becomes "arialbold", the same as "Arial,Bold"
// or "Arial Bold". The result can be empty, for an empty name or one with nothing after its '+'.
CQZ_String8 QZ_NormalizeFontName(CQZ_String8View name) {
  int32_t start = 0;
  // Starting at 1 keeps a leading '+' as part of the name. Only the first later '+' ends a tag,
  // and the tag's length and letters are not checked, so "A+B+C" becomes "b+c".
  for (int32_t i = 1; i < name.GetLength(); ++i) {
    if (name.GetAt(i) == '+') {
      start = i + 1;
      break;
    }
  }
  CQZ_String8 normal;
  for (int32_t i = start; i < name.GetLength(); ++i) {
    const char ch = static_cast<char>(name.GetAt(i));
    if (ch != ' ' && ch != '-' && ch != ',') normal += LowerAscii(ch);
  }
  return normal;
}

// Narrower than QZ_AnsiCodePageToCharset: 1251 gives ANSI here but 204 there. Use this one where
// only the CJK charsets should stand out.
int32_t QZ_CodePageToCharset(uint32_t code_page) {
  switch (code_page) {
    case 932:
      return QZ_CHARSET_SHIFTJIS;
    case 936:
      return QZ_CHARSET_GB2312;
    case 949:
      return QZ_CHARSET_HANGUL;
    case 950:
      return QZ_CHARSET_CHINESEBIG5;
    default:
      return QZ_CHARSET_ANSI;
  }
}

namespace {

struct QZ_CharsetCodePage {
  uint32_t code_page;
  int32_t charset;
};

// No code page and no charset appears twice, which makes the two lookups below exact inverses for
// these entries; a new row must keep that. 1252 has no row because the ANSI default already
// answers for it.
const QZ_CharsetCodePage kAnsiCodePages[] = {
    {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},  {1250, 238}, {1251, 204},
    {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130},
};

}  // namespace

// 1250 gives 238; 1252 and unknown pages such as 0 run through the table and give ANSI.
int32_t QZ_AnsiCodePageToCharset(uint32_t code_page) {
  for (const QZ_CharsetCodePage& entry : kAnsiCodePages) {
    if (entry.code_page == code_page) return entry.charset;
  }
  return QZ_CHARSET_ANSI;
}

// 238 gives 1250. The ANSI charset gives 0 and not 1252, so a round trip starting from 1252 does
// not return to it.
uint32_t QZ_CharsetToAnsiCodePage(int32_t charset) {
  for (const QZ_CharsetCodePage& entry : kAnsiCodePages) {
    if (entry.charset == charset) return entry.code_page;
  }
  return 0;
}

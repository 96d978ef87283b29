// The built-in encodings of simple fonts: their Unicode tables and glyph
// names, the Encoding names that select them, and the lookups through the
// charmap encodings of font programs.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

// Predefined encoding ids, as simple fonts store their base encoding.
enum PDF_EncodingId : int32_t {
  PDF_ENCODING_BUILTIN = 0,  // the font program's own encoding
  PDF_ENCODING_WINANSI = 1,
  PDF_ENCODING_MACROMAN = 2,
  PDF_ENCODING_MACEXPERT = 3,
  PDF_ENCODING_STANDARD = 4,
  PDF_ENCODING_ADOBE_SYMBOL = 5,
  PDF_ENCODING_ZAPFDINGBATS = 6,
  PDF_ENCODING_PDFDOC = 7,
  PDF_ENCODING_MS_SYMBOL = 8,  // the Adobe Symbol table without code 0xA0
};

// Charmap encoding tags of font programs (four letters, big-endian).
constexpr uint32_t PDF_CHARMAP_ADOBE_STANDARD = 0x41444F42;  // 'ADOB'
constexpr uint32_t PDF_CHARMAP_ADOBE_EXPERT = 0x41444245;    // 'ADBE'
constexpr uint32_t PDF_CHARMAP_ADOBE_CUSTOM = 0x41444243;    // 'ADBC'
constexpr uint32_t PDF_CHARMAP_ADOBE_LATIN1 = 0x6C617431;    // 'lat1'
constexpr uint32_t PDF_CHARMAP_APPLE_ROMAN = 0x61726D6E;     // 'armn'
constexpr uint32_t PDF_CHARMAP_MS_SYMBOL = 0x73796D62;       // 'symb'
constexpr uint32_t PDF_CHARMAP_UNICODE = 0x756E6963;         // 'unic'

// The 256 Unicode values (0: no character) of ids 1 to 8; null otherwise.
const uint16_t* PDF_GetEncodingTable(int32_t id);

// The glyph name of a code in the id's table; null for codes below the
// table's first named code (32, or 24 for PDFDocEncoding), for unnamed
// codes, for id 8 and for ids outside 1 to 8.
const char* PDF_GetEncodingGlyphName(int32_t id, int32_t code);

// "WinAnsiEncoding" 1, "MacRomanEncoding" 2, "MacExpertEncoding" 3,
// "PDFDocEncoding" 7; false, and *id unchanged, for any other name.
bool PDF_EncodingIdFromName(CQZ_String8View name, int32_t* id);

// The glyph name of a code: the Differences entry (differences: 256 names
// or null) when not empty, else the base encoding's name; null for codes
// outside 0 to 255 and when there is none.
const char* PDF_GetGlyphName(int32_t base_id, const CQZ_String8* differences, int32_t code);

// The first code 0 to 255 whose entry equals unicode; 0 when none does.
int32_t PDF_FindCodeInTable(const uint16_t* table, uint32_t unicode);

// A code of a font charmap to Unicode and back, by the charmap's encoding
// tag; 0 for tags without a table. The first also takes the number 7 for
// PDFDocEncoding, the second the custom tag (PDFDocEncoding) and the
// symbol tag (Microsoft Symbol).
uint32_t PDF_UnicodeFromCharmapCode(uint32_t charmap_tag, uint32_t code);
uint32_t PDF_CharCodeFromUnicodeByCharmap(uint32_t charmap_tag, uint32_t unicode);

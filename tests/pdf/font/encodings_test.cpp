/*
 * Checks the encoding tables, which take a code to a character or a glyph name, and the lookups
 * built on them. Whole tables are compared with lists that a Python script prints from fontTools,
 * installed fonts or the cp1252 codec, and each such loop counts its lines so that an empty list
 * cannot pass. The character tables and the name tables are then checked against each other, and
 * fixed cases cover the edges: unknown ids, codes outside 0 to 255, names without an encoding and
 * characters without a code.
 */
#include "pdf/font/pdf_encodings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pdf/font/pdf_glyphnames.h"
#include "support/python_oracle.h"

namespace {

// The code -> glyph name lists of independent sources: fontTools' Standard
// encoding, and the built-in encodings of the URW Symbol and Dingbats fonts
// (the Symbol font adds its own "apple" at 0x80, which the encoding lacks).
std::string OracleNames(const char* source) {
  // The source name arrives as sys.argv[1]. The table holds lambdas, so only the font that was
  // asked for is opened and parsed. Each output line is a code and a name, which the caller reads
  // back with >>.
  return test_support::RunSystemPython(R"(
import sys
from fontTools.encodings.StandardEncoding import StandardEncoding
from fontTools.t1Lib import T1Font
def t1(name):
    f = T1Font('/usr/share/fonts/type1/urw-base35/%s.t1' % name)
    f.parse()
    return list(f.font['Encoding'])
names = {'standard': lambda: StandardEncoding,
         'symbol': lambda: t1('StandardSymbolsPS'),
         'dingbats': lambda: t1('D050000L')}[sys.argv[1]]()
if sys.argv[1] == 'symbol': names[0x80] = '.notdef'
for code in range(32, 256):
    print(code, names[code])
)",
                                       source);
}

TEST(Encodings, GlyphNamesMatchIndependentTables) {
  struct Case {
    const char* source;
    int32_t id;
  } const cases[] = {{"standard", PDF_ENCODING_STANDARD},
                     {"symbol", PDF_ENCODING_ADOBE_SYMBOL},
                     {"dingbats", PDF_ENCODING_ZAPFDINGBATS}};
  for (const Case& c : cases) {
    std::istringstream oracle(OracleNames(c.source));
    int code;
    std::string name;
    int checked = 0;
    while (oracle >> code >> name) {
      const char* ours = PDF_GetEncodingGlyphName(c.id, code);
      // A code without a glyph is null in the tables but ".notdef" in the lists, so null is turned
      // into that name before comparing.
      EXPECT_EQ(ours ? ours : ".notdef", name) << c.source << " code " << code;
      ++checked;
    }
    // The script prints codes 32 to 255, which makes 256 - 32 = 224 lines.
    EXPECT_EQ(checked, 224) << c.source;
  }
}

TEST(Encodings, WinAnsiIsCodePage1252) {
  // Bytes that cp1252 leaves undefined, such as 0x81, are printed as 0, the value the table holds
  // for a code without a character.
  std::istringstream oracle(test_support::RunSystemPython(R"(
for code in range(32, 256):
    try:
        print(code, ord(bytes([code]).decode('cp1252')))
    except UnicodeDecodeError:
        print(code, 0)
)"));
  const uint16_t* table = PDF_GetEncodingTable(PDF_ENCODING_WINANSI);
  int code;
  int unicode;
  int checked = 0;
  while (oracle >> code >> unicode) {
    if (code == 0x7F) unicode = 0;  // DEL is no character of the encoding
    EXPECT_EQ(table[code], unicode) << "code " << code;
    ++checked;
  }
  EXPECT_EQ(checked, 224);
}

// Every named code's value is the value of its name, but for the listed
// characters the names do not tell apart.
TEST(Encodings, UnicodeTablesAgreeWithTheirGlyphNames) {
  // The loop steps through the ids as numbers, so it relies on every id between these two having a
  // table.
  for (int32_t id = PDF_ENCODING_WINANSI; id <= PDF_ENCODING_PDFDOC; ++id) {
    const uint16_t* table = PDF_GetEncodingTable(id);
    for (int32_t code = 0; code < 256; ++code) {
      const char* name = PDF_GetEncodingGlyphName(id, code);
      if (!name) {
        EXPECT_EQ(table[code], 0) << "id " << id << " code " << code;
        continue;
      }
      // For Dingbats, only the space is compared with the name lookup. Its codes without a name
      // have already been held to 0 above.
      if (id == PDF_ENCODING_ZAPFDINGBATS && CQZ_String8View(name) != "space") continue;
      const bool own = (id == PDF_ENCODING_WINANSI && (code == 0xA0 || code == 0xAD)) ||
                       (id == PDF_ENCODING_MACROMAN && code == 0xCA);
      // The three special codes share a glyph name with another code, so the name lookup would
      // give that other character. The soft hyphen at 0xAD has to be U+00AD, and the other two,
      // no-break spaces, U+00A0.
      EXPECT_EQ(table[code], own ? (code == 0xAD ? 0xAD : 0xA0) : PDF_UnicodeFromGlyphName(name))
          << "id " << id << " code " << code << " " << name;
    }
  }
}

TEST(Encodings, TablesAndNamesByIdAndCode) {
  // Ids 0 and 9 lie just outside the known ones and give null, so callers have to check before
  // indexing.
  EXPECT_EQ(PDF_GetEncodingTable(0), nullptr);
  EXPECT_EQ(PDF_GetEncodingTable(9), nullptr);
  EXPECT_EQ(PDF_GetEncodingGlyphName(PDF_ENCODING_WINANSI, 10), nullptr);
  EXPECT_STREQ(PDF_GetEncodingGlyphName(PDF_ENCODING_PDFDOC, 24), "breve");
  EXPECT_EQ(PDF_GetEncodingGlyphName(PDF_ENCODING_PDFDOC, 23), nullptr);
  EXPECT_STREQ(PDF_GetEncodingGlyphName(PDF_ENCODING_PDFDOC, 0xA0), "Euro");
  EXPECT_STREQ(PDF_GetEncodingGlyphName(PDF_ENCODING_MACEXPERT, 0x41 + 0x20), "Asmall");
  // Microsoft Symbol has a character table, used below, but no glyph name for this code. The next
  // two lines show that codes on either side of 0 to 255 give null as well.
  EXPECT_EQ(PDF_GetEncodingGlyphName(PDF_ENCODING_MS_SYMBOL, 0x41), nullptr);
  EXPECT_EQ(PDF_GetEncodingGlyphName(PDF_ENCODING_WINANSI, 256), nullptr);
  EXPECT_EQ(PDF_GetEncodingGlyphName(PDF_ENCODING_WINANSI, -1), nullptr);

  // Microsoft Symbol is Adobe Symbol without the Euro.
  const uint16_t* adobe = PDF_GetEncodingTable(PDF_ENCODING_ADOBE_SYMBOL);
  const uint16_t* microsoft = PDF_GetEncodingTable(PDF_ENCODING_MS_SYMBOL);
  EXPECT_EQ(adobe[0xA0], 0x20AC);
  EXPECT_EQ(microsoft[0xA0], 0);
  for (int code = 0; code < 256; ++code) {
    if (code != 0xA0) {
      EXPECT_EQ(adobe[code], microsoft[code]) << code;
    }
  }
  // MacRoman as the PDF encoding has it: no math symbols, the old currency.
  const uint16_t* mac = PDF_GetEncodingTable(PDF_ENCODING_MACROMAN);
  EXPECT_EQ(mac[0xDB], 0x00A4);
  EXPECT_EQ(mac[0xAD], 0);
  EXPECT_EQ(mac[0x80], 0x00C4);
}

TEST(Encodings, EncodingNames) {
  struct Case {
    const char* name;
    bool known;
    int32_t id;
  } const cases[] = {{"WinAnsiEncoding", true, 1},
                     {"MacRomanEncoding", true, 2},
                     {"MacExpertEncoding", true, 3},
                     {"PDFDocEncoding", true, 7},
                     {"StandardEncoding", false, 99},
                     {"winansiencoding", false, 99},
                     {"", false, 99}};
  for (const Case& c : cases) {
    // The 99 is a marker: an unknown name has to return false and leave the caller's id as it was.
    // The cases also show that the match depends on case and that StandardEncoding is not accepted
    // by name.
    int32_t id = 99;
    EXPECT_EQ(PDF_EncodingIdFromName(c.name, &id), c.known) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
}

TEST(Encodings, GlyphNameOfACodeWithDifferences) {
  // Only entry 65 is filled. An empty entry, like a null array, falls back to the encoding's own
  // name, so 66 is "B" under WinAnsi but null under the built-in encoding, which has no names.
  // Codes 256 and -5 lie outside the array and give null.
  CQZ_String8 differences[256];
  differences[65] = "Alpha";
  EXPECT_STREQ(PDF_GetGlyphName(PDF_ENCODING_WINANSI, differences, 65), "Alpha");
  EXPECT_STREQ(PDF_GetGlyphName(PDF_ENCODING_WINANSI, differences, 66), "B");
  EXPECT_STREQ(PDF_GetGlyphName(PDF_ENCODING_WINANSI, nullptr, 65), "A");
  EXPECT_EQ(PDF_GetGlyphName(PDF_ENCODING_BUILTIN, differences, 66), nullptr);
  EXPECT_EQ(PDF_GetGlyphName(PDF_ENCODING_WINANSI, differences, 256), nullptr);
  EXPECT_EQ(PDF_GetGlyphName(PDF_ENCODING_WINANSI, differences, -5), nullptr);
}

TEST(Encodings, CharmapTags) {
  struct Case {
    uint32_t tag;
    uint32_t code;
    uint32_t unicode;
  } const forward[] = {
      {PDF_CHARMAP_ADOBE_STANDARD, 0xA4, 0x2044},  // fraction
      {PDF_CHARMAP_ADOBE_EXPERT, 0x61, 0xF761},    // Asmall
      {PDF_CHARMAP_APPLE_ROMAN, 0x80, 0x00C4},    {PDF_CHARMAP_ADOBE_LATIN1, 0x80, 0x20AC},
      {PDF_CHARMAP_UNICODE, 0x4E00, 0x4E00},      {7, 0x18, 0x02D8},  // PDFDocEncoding by number
      {PDF_CHARMAP_MS_SYMBOL, 0x41, 0},           {PDF_CHARMAP_ADOBE_LATIN1, 300, 0},
  };
  for (const Case& c : forward) {
    EXPECT_EQ(PDF_UnicodeFromCharmapCode(c.tag, c.code), c.unicode) << std::hex << c.tag;
  }
  // The same struct read the other way: the character is the input and 0 means that it has no
  // code. The directions are not mirror images. Microsoft Symbol finds 0x41 for Alpha but gives no
  // character for 0x41 above, and tag 7 decodes 0x18 but does not encode U+02D8.
  const Case backward[] = {
      {PDF_CHARMAP_ADOBE_LATIN1, 0x80, 0x20AC},
      {PDF_CHARMAP_ADOBE_CUSTOM, 0x18, 0x02D8},  // PDFDocEncoding
      {PDF_CHARMAP_MS_SYMBOL, 0x41, 0x0391},     // Alpha
      {PDF_CHARMAP_MS_SYMBOL, 0, 0x20AC},        // no Euro in Microsoft Symbol
      {PDF_CHARMAP_UNICODE, 0x4E00, 0x4E00},
      {7, 0, 0x02D8},
      {PDF_CHARMAP_ADOBE_STANDARD, 0, 0x4E00},
  };
  for (const Case& c : backward) {
    EXPECT_EQ(PDF_CharCodeFromUnicodeByCharmap(c.tag, c.unicode), c.code) << std::hex << c.tag;
  }
}

}  // namespace

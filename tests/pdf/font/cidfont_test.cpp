/*
 * Loads font dictionaries, nearly all of them Type0, and checks what the CID font makes of a code:
 * its CID, glyph, character, width, vertical origin, box and outline. A test builds its font with
 * Type0() and reaches the CID-only calls through CID(); where an entry needs a stream, it edits
 * font.dict and creates the font again. Several expected glyph numbers and boxes are read from the
 * same face by a fontTools script, independently of the code under test. The ANSI code page and
 * the system font mapper are shared state, changed before the fonts that depend on them are
 * loaded.
 */
#include "pdf/font/cpdf_cidfont.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "base/iqz_os.h"
#include "base/qz_round.h"
#include "font_test_support.h"
#include "pdf/cmap/cpdf_cmap.h"
#include "pdf/font/pdf_vertsubst.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_winfontmapper.h"
#include "render/font/qz_fontenginelock.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

using font_test::LoadedFont;
using font_test::MakeFont;

// Fonts over the Liberation faces with the built-in CMaps registered.
class CIDFontTest : public font_test::FontTest {
 protected:
  void SetUp() override {
    font_test::FontTest::SetUp();
    CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_GB1();
    CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_Japan1();
  }

  // Null stands both for a font that did not load and for one that is not a CID font, so a single
  // ASSERT_NE on the result covers the two. The pointer is borrowed: the LoadedFont keeps
  // ownership and must outlive it, and font.font.reset() leaves an earlier result dangling.
  static CPDF_CIDFont* CID(const LoadedFont& font) {
    return font.font && font->IsCIDFont() ? static_cast<CPDF_CIDFont*>(font.font.get()) : nullptr;
  }
  // A Type0 font of the Encoding and the descendant's entries.
  static LoadedFont Type0(const std::string& encoding, const std::string& descendant,
                          const std::vector<uint8_t>& program = {}) {
    // Tests of substitutes leave the program at its empty default; tests of embedded fonts pass
    // the bytes of a whole face.
    return font_test::MakeType0Font(encoding, descendant, program);
  }
};

// A TrueType font of three glyphs whose Johab charmap maps 0xB0A1 to the
// first and whose Wansung charmap maps it to the second, made by fonttools.
std::vector<uint8_t> KoreanCharmapsFont() {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's font.
  const std::string path = "/tmp/pw_korean_charmaps_" + std::to_string(getpid()) + ".ttf";
  // All three glyphs share one outline and one width, so only the glyph index can show which
  // charmap was used. The order of names fixes those indices: .notdef is 0, johab 1 and wansung 2.
  test_support::RunSystemPython(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
names = [".notdef", "johab", "wansung"]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41: "johab"})
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((500, 500)); pen.closePath()
fb.setupGlyf({n: pen.glyph() for n in names})
fb.setupHorizontalMetrics({n: (600, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "K", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
cmap = fb.font["cmap"]
for encoding, glyph in ((6, "johab"), (5, "wansung")):
    table = CmapSubtable.newSubtable(4)
    table.platformID, table.platEncID, table.language = 3, encoding, 0
    table.cmap = {0xB0A1: glyph}
    cmap.tables.append(table)
fb.save(sys.argv[1])
)",
                                path);
  std::vector<uint8_t> bytes = font_test::ReadFileBytes(path);
  std::remove(path.c_str());
  return bytes;
}

// The length is passed explicitly because two-byte codes may hold zero bytes: "\x30\x42\x00\x41"
// would end after two bytes if it were read as a C string.
std::u16string Decode(CPDF_Font* font, const std::string& bytes) {
  return pdf_test::ToStd(
      font->DecodeString(CQZ_String8View(bytes.data(), static_cast<int32_t>(bytes.size()))));
}

TEST_F(CIDFontTest, FontsWithoutOneDescendantOrAnEncodingDoNotLoad) {
  // Each dictionary breaks one condition: two descendants, none, a dictionary in place of the
  // array, an array whose element is a number, no Encoding, and an Encoding that is neither a name
  // nor a stream. Loading has to give null for each, not a half-built font.
  for (const char* dict : {
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< >> << >>] >>",
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [] >>",
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts << >> >>",
           "<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [5] >>",
           "<< /Subtype /Type0 /DescendantFonts [<< >>] >>",
           "<< /Subtype /Type0 /Encoding 12 /DescendantFonts [<< >>] >>",
       }) {
    EXPECT_EQ(MakeFont(dict).font, nullptr) << dict;
  }
}

TEST_F(CIDFontTest, IdentityEmbeddedTrueTypeDrawsTheCIDAsGlyph) {
  const LoadedFont font = Type0("/Identity-H",
                                "/Subtype /CIDFontType2 /BaseFont /ABCDEF+Arial /CIDToGIDMap "
                                "/Identity /W [1 [500 600] 10 20 700 30 [800] [1 2 3] 40 50 60]",
                                font_test::ReadFileBytes(font_test::kLiberationSans));
  CPDF_CIDFont* cid = CID(font);
  ASSERT_NE(cid, nullptr);
  ASSERT_TRUE(cid->IsEmbedded());
  EXPECT_FALSE(cid->IsVertWriting());
  // The first byte is zero, so the string needs its length. Under Identity-H the four bytes are
  // two big-endian codes, 0x0024 and 0x0102, and each code is its own CID.
  const std::string text("\x00\x24\x01\x02", 4);
  int32_t offset = 0;
  EXPECT_EQ(cid->GetNextChar(reinterpret_cast<const uint8_t*>(text.data()), 4, offset), 0x24u);
  EXPECT_EQ(cid->CountChars(reinterpret_cast<const uint8_t*>(text.data()), 4), 2);
  EXPECT_EQ(cid->GlyphFromCharCode(0x24), 0x24);
  EXPECT_EQ(cid->GlyphFromCharCode(0x0102), 0x0102);
  EXPECT_TRUE(cid->IsGlyphAvailable(0x24));
  // W is read from left to right: "1 [500 600]" sets CIDs 1 and 2, "10 20 700" sets the whole
  // range with both ends, and "30 [800]" sets CID 30. The stray "[1 2 3]" then stops the reading,
  // so "40 50 60" never counts and CID 45 has the default 1000, not 60. CIDs 3 and 21 lie just
  // past an entry and have the default too.
  const struct {
    uint32_t cid;
    int32_t width;
  } widths[] = {{1, 500},   {2, 600},  {3, 1000}, {10, 700}, {20, 700},
                {21, 1000}, {30, 800}, {45, 1000}};  // the array where a first CID belongs ends W
  for (const auto& w : widths) EXPECT_EQ(cid->GetCharWidthF(w.cid), w.width) << w.cid;

  // The script rounds as C++ integer division does, toward zero, where Python's // rounds down.
  // With 2048 units per em, a coordinate of -10 gives n = -10000 + 1024 = -8976, which conv turns
  // into -4; a plain // would give -5 and the boxes would differ by one.
  std::istringstream oracle(font_test::RunFontTools(font_test::kLiberationSans, R"(
f = TTFont(FONT)
upem = f['head'].unitsPerEm
def conv(u):
    n = u * 1000 + upem // 2
    return -((-n) // upem) if n < 0 else n // upem
g = f['glyf'][f.getGlyphName(0x24)]
print(conv(g.xMin), conv(g.xMax), conv(g.yMin))
)"));
  int32_t left, right, bottom;
  ASSERT_TRUE(oracle >> left >> right >> bottom);
  CQZ_RectI box;
  cid->GetCharBBox(0x24, box);
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.right, right);
  EXPECT_EQ(box.bottom, bottom);
}

TEST_F(CIDFontTest, CIDToGIDMapStreamsMapOnlyTheCIDsTheyHold) {
  LoadedFont font = Type0("/Identity-H", "/Subtype /CIDFontType2 /BaseFont /Arial");
  CPDF_Dictionary* child = font.dict->GetDict()->GetArray("DescendantFonts")->GetDict(0);
  // Each CID takes two bytes, high byte first, at offset 2 * CID. CID 1 reads bytes 2 and 3 and
  // gets 36; CID 4 reads the last pair, 1 and 2, and gets 0x0102. CID 5 would start at byte 10,
  // just past the end, so it has no glyph and gives -1.
  child->SetAt("CIDToGIDMap", font_test::NewStream({0, 0, 0, 36, 0, 37, 0, 38, 1, 2}));
  CPDF_Dictionary* descriptor = new CPDF_Dictionary;
  descriptor->SetAt("FontFile2",
                    font_test::NewStream(font_test::ReadFileBytes(font_test::kLiberationSans)));
  child->SetAt("FontDescriptor", descriptor);
  // The font made by Type0() was loaded before the map and the program were in the dictionary, so
  // it is replaced by one created from the edited dictionary. CID() has to be called after this,
  // as the old object is gone.
  font.font.reset(CPDF_Font::CreateFontFromDict(nullptr, font.dict->GetDict()));
  CPDF_CIDFont* cid = CID(font);
  ASSERT_NE(cid, nullptr);
  EXPECT_EQ(cid->GlyphFromCharCode(1), 36);
  EXPECT_EQ(cid->GlyphFromCharCode(4), 0x0102);
  EXPECT_EQ(cid->GlyphFromCharCode(5), -1);
  EXPECT_EQ(cid->GlyphFromCharCode(0xFFFF), -1);
}

// A CFF program wrapped as OpenType whose glyphs are not keyed by CID is
// indexed through the CIDToGIDMap as a TrueType one is; without a map the CID
// is the glyph.
TEST_F(CIDFontTest, CIDToGIDMapStreamsIndexOpenTypeProgramsNotKeyedByCID) {
  const char* const kOpenTypeCff = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
  for (const bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "with a map" : "without a map");
    LoadedFont font = Type0("/Identity-H", "/Subtype /CIDFontType0 /BaseFont /C059-Roman");
    CPDF_Dictionary* child = font.dict->GetDict()->GetArray("DescendantFonts")->GetDict(0);
    // The map holds CIDs 0 to 2 only. CID 3 therefore gives -1 with the map, but glyph 3 without
    // it, where the CID is used directly.
    if (mapped) child->SetAt("CIDToGIDMap", font_test::NewStream({0, 0, 0, 36, 0, 37}));
    CPDF_Dictionary* descriptor = new CPDF_Dictionary;
    CPDF_Stream* program = font_test::NewStream(font_test::ReadFileBytes(kOpenTypeCff));
    // The Subtype of the FontFile3 stream is what declares the program to be OpenType and not a
    // bare CFF font.
    program->GetDict()->SetAtName("Subtype", "OpenType");
    descriptor->SetAt("FontFile3", program);
    child->SetAt("FontDescriptor", descriptor);
    font.font.reset(CPDF_Font::CreateFontFromDict(nullptr, font.dict->GetDict()));
    CPDF_CIDFont* cid = CID(font);
    ASSERT_NE(cid, nullptr);
    ASSERT_TRUE(cid->IsEmbedded());
    EXPECT_EQ(cid->GlyphFromCharCode(1), mapped ? 36 : 1);
    EXPECT_EQ(cid->GlyphFromCharCode(2), mapped ? 37 : 2);
    EXPECT_EQ(cid->GlyphFromCharCode(3), mapped ? -1 : 3);
  }
}

// CIDs of an Identity ordering in a font that is not embedded are glyph
// numbers of a face that is not there: the substitute draws the character
// the ToUnicode names.
TEST_F(CIDFontTest, IdentityCIDsOfAMissingFaceDrawTheirToUnicodeCharacters) {
  LoadedFont font = Type0(
      "/Identity-H",
      "/Subtype /CIDFontType2 /BaseFont /Arial,Bold "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
  // Code 0x0247 stands for U+041D and code 0x0003 for the space. Neither number is the glyph's
  // index in the substitute, so the right glyph can be reached only by way of the character.
  font.dict->GetDict()->SetAt(
      "ToUnicode", font_test::NewStream(font_test::Bytes(
                       "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                       "2 beginbfchar <0247> <041D> <0003> <0020> endbfchar")));
  font.font.reset(CPDF_Font::CreateFontFromDict(nullptr, font.dict->GetDict()));
  CPDF_CIDFont* cid = CID(font);
  ASSERT_NE(cid, nullptr);
  ASSERT_FALSE(cid->IsEmbedded());
  // The bold Liberation face is opened because the BaseFont asks for Arial,Bold. Its own cmap
  // gives the expected glyph numbers, so they follow whatever version of the face is installed.
  std::istringstream oracle(font_test::RunFontTools(
      std::string(font_test::kLiberationFolder) + "/LiberationSans-Bold.ttf", R"(
f = TTFont(FONT)
cmap = f.getBestCmap()
print(f.getGlyphID(cmap[0x41D]), f.getGlyphID(cmap[0x20]))
)"));
  int32_t en = 0, space = 0;
  ASSERT_TRUE(oracle >> en >> space);
  EXPECT_EQ(cid->GlyphFromCharCode(0x0247), en);
  EXPECT_EQ(cid->GlyphFromCharCode(0x0003), space);
}

TEST_F(CIDFontTest, VerticalMetrics) {
  // With neither DW nor DW2 the defaults apply: the width is 1000, so the origin lies 500 across,
  // and the vertical values are 880 for the origin's height and -1000 for the advance.
  const LoadedFont plain = Type0("/Identity-V", "/Subtype /CIDFontType0 /BaseFont /X");
  ASSERT_NE(CID(plain), nullptr);
  EXPECT_TRUE(CID(plain)->IsVertWriting());
  int16_t vx = 0, vy = 0;
  CID(plain)->GetVertOrigin(1, vx, vy);
  EXPECT_EQ(vx, 500);
  EXPECT_EQ(vy, 880);
  EXPECT_EQ(CID(plain)->GetVertWidth(1), -1000);

  const LoadedFont given =
      Type0("/Identity-V", "/Subtype /CIDFontType0 /BaseFont /X /DW 801 /DW2 [900 -1100]");
  CID(given)->GetVertOrigin(7, vx, vy);
  EXPECT_EQ(vx, 400);
  EXPECT_EQ(vy, 900);
  EXPECT_EQ(CID(given)->GetVertWidth(7), -1100);
  EXPECT_EQ(CID(given)->GetCharWidthF(7), 801);
}

TEST_F(CIDFontTest, TextOfPredefinedAndEmbeddedCMaps) {
  const LoadedFont sjis =
      Type0("/90ms-RKSJ-H",
            "/Subtype /CIDFontType2 /BaseFont /MS-Gothic "
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>");
  ASSERT_NE(CID(sjis), nullptr);
  EXPECT_EQ(CID(sjis)->GetCharset(), PDF_CHARSET_JAPAN1);
  EXPECT_TRUE(sjis->IsUnicodeCompatible());
  // The literals are split because a hex escape takes in every hex digit that follows it: "\xA0A"
  // would be one escape, not the byte 0xA0 and the letter A. The text mixes code lengths, with two
  // bytes, one byte and two bytes giving three characters.
  EXPECT_EQ(Decode(sjis.font.get(),
                   "\x82\xA0"
                   "A\x88\x9F"),
            u"\u3042A\u4E9C");
  EXPECT_EQ(sjis->CharCodeFromUnicode(u'\u3042'), 0x82A0);
  EXPECT_EQ(pdf_test::ToStd(sjis->EncodeString(CQZ_String16(u"\u3042A"))),
            "\x82\xA0"
            "A");

  // In this encoding the two-byte code is the UTF-16 value itself, so U+3042 is code 0x3042 in
  // both directions. Its CID is a separate number, which only has to differ from 0, the CID of a
  // missing character.
  const LoadedFont ucs2 = Type0("/UniJIS-UCS2-H", "/Subtype /CIDFontType2 /BaseFont /X");
  ASSERT_NE(CID(ucs2), nullptr);
  EXPECT_EQ(Decode(ucs2.font.get(), std::string("\x30\x42\x00\x41", 4)), u"\u3042A");
  EXPECT_EQ(ucs2->CharCodeFromUnicode(u'\u3042'), 0x3042);
  EXPECT_NE(CID(ucs2)->CIDFromCharCode(0x3042), 0);

  LoadedFont embedded = Type0("/Identity-H", "/Subtype /CIDFontType0 /BaseFont /X");
  // The Encoding name is replaced by a CMap stream. The descendant has no CIDSystemInfo, so GB1
  // can come only from the one inside the CMap. The codespace is one byte wide, so "AB" counts as
  // two codes, and the range from 0x20 starts at CID 1: 'A' is 0x41 - 0x20 + 1 = 34.
  embedded.dict->GetDict()->SetAt(
      "Encoding", font_test::NewStream(font_test::Bytes(
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 0 >> def "
                      "1 begincodespacerange <00> <FF> endcodespacerange "
                      "1 begincidrange <20> <7E> 1 endcidrange")));
  embedded.font.reset(CPDF_Font::CreateFontFromDict(nullptr, embedded.dict->GetDict()));
  ASSERT_NE(CID(embedded), nullptr);
  EXPECT_EQ(CID(embedded)->GetCharset(), PDF_CHARSET_GB1);
  EXPECT_EQ(CID(embedded)->CIDFromCharCode('A'), 'A' - 0x20 + 1);
  EXPECT_EQ(embedded->CountChars(reinterpret_cast<const uint8_t*>("AB"), 2), 2);
}

TEST_F(CIDFontTest, ChineseTrueTypeFontsOnChineseSystemsReadAsGBK) {
  // The code page is saved here and put back before the third font is loaded, as that font has to
  // see the ordinary setting. The checks on the first two run after the restore, so they also show
  // that the choice is made at load time and then stays.
  const uint32_t code_page = QZ_GetAnsiCodePage();
  QZ_SetAnsiCodePage(936);
  const std::string simsun = "\xCB\xCE\xCC\xE5";
  const LoadedFont gbk =
      MakeFont("<< /Type /Font /Subtype /TrueType /BaseFont <" + std::string("CBCECCE5") + "> >>");
  // The name and the code page are the same as for the first font. With its own program embedded
  // the font stays a plain TrueType font.
  const LoadedFont embedded = MakeFont(
      "<< /Type /Font /Subtype /TrueType /BaseFont <CBCECCE5> /FontDescriptor << /Flags 32 >> >>",
      font_test::ReadFileBytes(font_test::kLiberationSans));
  QZ_SetAnsiCodePage(code_page);
  const LoadedFont elsewhere =
      MakeFont("<< /Type /Font /Subtype /TrueType /BaseFont <CBCECCE5> >>");

  ASSERT_NE(CID(gbk), nullptr);
  EXPECT_EQ(gbk->GetBaseFont(), CQZ_String8(simsun.c_str()));
  // No Widths are given, so the width follows the kind of code: 500 for a printable single byte, 0
  // for a control code and 1000 for a two-byte code.
  EXPECT_EQ(gbk->GetCharWidthF('A'), 500);
  EXPECT_EQ(gbk->GetCharWidthF(0x0A), 0);
  EXPECT_EQ(gbk->GetCharWidthF(0xB0A1), 1000);
  // GB1 gives its one-byte Latin CIDs the full-width characters.
  EXPECT_EQ(Decode(gbk.font.get(),
                   "\xB0\xA1"
                   "A"),
            u"\u554A\uFF21");
  ASSERT_NE(embedded.font, nullptr);
  EXPECT_EQ(embedded->GetFontType(), PDF_FONT_TRUETYPE);
  ASSERT_NE(elsewhere.font, nullptr);
  EXPECT_EQ(elsewhere->GetFontType(), PDF_FONT_TRUETYPE);
}

TEST_F(CIDFontTest, KoreanCodingSelectsTheWansungCharmap) {
  const std::vector<uint8_t> program = KoreanCharmapsFont();
  ASSERT_FALSE(program.empty());
  for (const char* cmap : {"/KSC-EUC-H", "/KSCms-UHC-H"}) {
    LoadedFont font = Type0(cmap, "/Subtype /CIDFontType2 /BaseFont /K", program);
    ASSERT_NE(CID(font), nullptr) << cmap;
    FT_Face face = font->GetFont()->GetFace();
    ASSERT_NE(face, nullptr);
    // The charmap is read and used under the engine lock. The lock is declared after the font, so
    // it is released before the font is destroyed at the end of each round.
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    ASSERT_NE(face->charmap, nullptr);
    EXPECT_EQ(face->charmap->encoding, FT_ENCODING_WANSUNG) << cmap;
    // Glyph 2 is wansung; the Johab charmap would give 1 for the same code and a charmap without
    // the code would give 0.
    EXPECT_EQ(FT_Get_Char_Index(face, 0xB0A1), 2u) << cmap;
  }
}

TEST_F(CIDFontTest, GlyphBoxTopIsTheBearing) {
  const LoadedFont font = Type0("/Identity-H", "/Subtype /CIDFontType2 /BaseFont /ABCDEF+Arial",
                                font_test::ReadFileBytes(font_test::kLiberationSans));
  ASSERT_NE(CID(font), nullptr);
  std::istringstream oracle(font_test::RunFontTools(font_test::kLiberationSans, R"(
f = TTFont(FONT)
upem = f['head'].unitsPerEm
for name in ('A', 'H', 'l'):
    g = f['glyf'][name]
    print(f.getGlyphID(name), (g.yMax * 1000 + upem // 2) // upem)
)"));
  int32_t glyph, top;
  int32_t checked = 0;
  while (oracle >> glyph >> top) {
    CQZ_RectI box;
    font->GetCharBBox(static_cast<uint32_t>(glyph), box);
    EXPECT_EQ(box.top, top) << glyph;
    ++checked;
  }
  // If the script printed nothing, the loop would not run and the test would pass without
  // comparing a box. The count rules that out.
  EXPECT_EQ(checked, 3);
}

TEST_F(CIDFontTest, JapaneseVerticalSubstitutionTable) {
  // CIDs 7887 to 7939 are 53 entries, and the backslash, CID 97, comes on top of them.
  ASSERT_GT(PDF_JAPAN1_VERT_TABLE_COUNT, 53);
  // Strictly rising CIDs also rule out duplicates, so a CID has at most one entry.
  for (int32_t i = 1; i < PDF_JAPAN1_VERT_TABLE_COUNT; ++i) {
    ASSERT_LT(PDF_JAPAN1_VERT_TABLE[i - 1].cid, PDF_JAPAN1_VERT_TABLE[i].cid) << i;
  }
  // A matrix takes (x, y) to (a * x + c * y + e, b * x + d * y + f). For CID 7891 that is (y +
  // 118, 882 - x), a quarter turn clockwise. The offsets are compared within 1 because they are
  // whole numbers here but fractions in the table: 55 / 127 of an em is 433.07, written as 433.
  const struct {
    uint16_t cid;
    float a, b, c, d, e, f;
  } known[] = {
      {97, -126.0f / 127, 0, 0, 1, 433, 0},  // the backslash: the slash mirrored
      {7887, 1, 0, 0, 1, 598, 701},          // vertical ideographic comma
      {7891, 0, -1, 1, 0, 118, 882},         // prolonged sound mark, turned
      {7918, 1, 0, 0, 1, 126, 126},          // small a, moved up and right
  };
  for (const auto& k : known) {
    const PDF_VertSubstEntry* entry = PDF_FindJapan1VertEntry(k.cid);
    ASSERT_NE(entry, nullptr) << k.cid;
    const CQZ_AffineMatrix m = PDF_VertSubstMatrix(*entry);
    EXPECT_FLOAT_EQ(m.a, k.a) << k.cid;
    EXPECT_FLOAT_EQ(m.b, k.b) << k.cid;
    EXPECT_FLOAT_EQ(m.c, k.c) << k.cid;
    EXPECT_FLOAT_EQ(m.d, k.d) << k.cid;
    EXPECT_NEAR(m.e, k.e, 1) << k.cid;
    EXPECT_NEAR(m.f, k.f, 1) << k.cid;
  }
  // Every vertical form of the basic vertical CMap is covered; ideographs
  // and the horizontal punctuation are not.
  for (uint16_t cid = 7887; cid <= 7939; ++cid) EXPECT_NE(PDF_FindJapan1VertEntry(cid), nullptr);
  // 7886 and 7940 are the neighbours of the covered range, 96 is the one below the backslash, and
  // 0 and 65535 are the ends of the type's range.
  for (uint16_t cid : {0, 1, 96, 634, 1125, 7886, 7940, 20316, 65535}) {
    EXPECT_EQ(PDF_FindJapan1VertEntry(cid), nullptr) << cid;
  }
  // A quarter turn keeps the em box.
  float left = 0, right = 1000, top = 880, bottom = -120;
  // TransformRect changes its four arguments in place. A turn with the offsets of CID 7891 would
  // take this box to left -2, right 998, top 882 and bottom -118, which is why a tolerance of 3 is
  // allowed.
  PDF_VertSubstMatrix(*PDF_FindJapan1VertEntry(7899)).TransformRect(left, right, top, bottom);
  EXPECT_NEAR(left, 0, 3);
  EXPECT_NEAR(right, 1000, 3);
  EXPECT_NEAR(top, 880, 3);
  EXPECT_NEAR(bottom, -120, 3);
}

TEST_F(CIDFontTest, VerticalSubstitutionsServeOnlyJapaneseSubstitutes) {
  const std::string japan1 = " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >>";
  const LoadedFont substitute =
      Type0("/Identity-V", "/Subtype /CIDFontType2 /BaseFont /Arial" + japan1);
  const LoadedFont embedded =
      Type0("/Identity-V", "/Subtype /CIDFontType2 /BaseFont /Arial" + japan1,
            font_test::ReadFileBytes(font_test::kLiberationSans));
  const LoadedFont chinese = Type0("/Identity-V",
                                   "/Subtype /CIDFontType2 /BaseFont /Arial /CIDSystemInfo << "
                                   "/Registry (Adobe) /Ordering (GB1) >>");
  ASSERT_NE(CID(substitute), nullptr);
  ASSERT_NE(CID(embedded), nullptr);
  ASSERT_NE(CID(chinese), nullptr);
  // The pointers are compared, so the font has to hand out the table's own entry and not a copy.
  // The other two fonts differ from this one only in the embedded program or in the ordering, and
  // each of those is enough to turn the substitution off.
  EXPECT_EQ(CID(substitute)->FindVertSubstEntry(7887), PDF_FindJapan1VertEntry(7887));
  EXPECT_EQ(CID(substitute)->FindVertSubstEntry(1125), nullptr);
  EXPECT_EQ(CID(embedded)->FindVertSubstEntry(7887), nullptr);
  EXPECT_EQ(CID(chinese)->FindVertSubstEntry(7887), nullptr);

  // CID 97 (backslash) is drawn with the substitute's slash (CID 16),
  // mirrored about x = 216.5: the box's left and right swap through it.
  CQZ_RectI slash, backslash;
  substitute->GetCharBBox(16, slash);
  substitute->GetCharBBox(97, backslash);
  ASSERT_LT(slash.left, slash.right);
  const float a = -126.0f / 127;
  const float e = 55 * 1000.0f / 127;
  // Because a is negative, the slash's right edge becomes the left edge of the backslash. A slash
  // from 0 to 278 would give left 157 and right 433. Without the swap the box would have left
  // greater than right.
  EXPECT_EQ(backslash.left, QZ_Round(a * slash.right + e));
  EXPECT_EQ(backslash.right, QZ_Round(a * slash.left + e));
  EXPECT_EQ(backslash.top, slash.top);
  EXPECT_EQ(backslash.bottom, slash.bottom);
}

// Japanese substitutes have no presentation forms: vertical CIDs draw the
// glyph of their horizontal character, which the substitution table then
// turns or moves.
TEST_F(CIDFontTest, JapaneseSubstitutesDrawVerticalFormsWithHorizontalGlyphs) {
  // The mapper is handed the address of this lookup and is installed in the shared font manager,
  // which lives on after the test body. Being static, the lookup does too.
  static CQZ_FontFolderLookup ipa(CQZ_String8("/usr/share/fonts/opentype/ipafont-gothic"));
  // The mapper has to be in place before Type0() loads the font, or the substitute would not be
  // sought in the IPA folder.
  QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &ipa));
  const LoadedFont font = Type0("/Identity-V",
                                "/Subtype /CIDFontType2 /BaseFont /IPAGothic /CIDSystemInfo << "
                                "/Registry (Adobe) /Ordering (Japan1) >>");
  ASSERT_NE(CID(font), nullptr);
  ASSERT_FALSE(font->IsEmbedded());
  FT_Face face = font->GetFont()->GetFace();
  ASSERT_NE(face, nullptr);
  const struct {
    uint32_t cid;
    char16_t drawn;
  } cases[] = {
      {7887, u'\u3001'},  // vertical ideographic comma: the comma, moved
      {7891, u'\u30FC'},  // vertical prolonged sound mark: the mark, turned
      {7899, u'\uFF08'},  // vertical parenthesis: the parenthesis, turned
      {7918, u'\u3041'},  // vertical small a: small a, moved
      {634, u'\u3001'},   // the horizontal comma itself
      {97, u'/'},         // the backslash: the slash, mirrored
  };
  for (const auto& c : cases) {
    FT_UInt expected;
    {
      // Selecting a charmap changes the face that the font itself uses, so it is done under the
      // engine lock. The inner block ends the lock before GlyphFromCharCode is called, which
      // leaves that call free to take it.
      CQZ_LockGuard engine(QZ_GetFontEngineLock());
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      expected = FT_Get_Char_Index(face, c.drawn);
    }
    // Index 0 means that the face lacks the character, and two missing glyphs would compare as
    // equal.
    ASSERT_NE(expected, 0u) << c.cid;
    EXPECT_EQ(CID(font)->GlyphFromCharCode(c.cid), static_cast<int32_t>(expected)) << c.cid;
  }
  // Text keeps the collection's characters.
  EXPECT_EQ(pdf_test::ToStd(font->UnicodeFromCharCode(7887)), u"\uFE11");
  // The box of the vertical prolonged sound mark is the horizontal mark's
  // (CID 660) turned a quarter clockwise: (x, y) to (y + 118, 882 - x).
  CQZ_RectI horizontal, turned;
  font->GetCharBBox(660, horizontal);
  font->GetCharBBox(7891, turned);
  ASSERT_LT(horizontal.left, horizontal.right);
  // Each edge comes from the other axis. A mark with x from 80 to 920 and y from 340 to 420 turns
  // into left 458, right 538, top 802 and bottom -38: the smallest x gives the top, since y
  // becomes 882 - x.
  EXPECT_NEAR(turned.left, horizontal.bottom + 118, 1);
  EXPECT_NEAR(turned.right, horizontal.top + 118, 1);
  EXPECT_NEAR(turned.top, 882 - horizontal.left, 1);
  EXPECT_NEAR(turned.bottom, 882 - horizontal.right, 1);
}

}  // namespace

TEST_F(CIDFontTest, VerticalTextRunsDownTheColumnFromEachGlyphsOrigin) {
  const LoadedFont font = Type0("/Identity-V",
                                "/Subtype /CIDFontType2 /BaseFont /ABCDEF+Arial /CIDToGIDMap "
                                "/Identity /DW2 [800 -1200]",
                                font_test::ReadFileBytes(font_test::kLiberationSans));
  ASSERT_NE(CID(font), nullptr);
  CPDF_TextObject text;
  CPDF_TextStateData* state = text.text_state.GetWritable();
  state->font = font.font.get();
  state->font_size = 10;
  // "A", kerning 100 (one unit up the column), "B".
  const CQZ_String8 strings[] = {CQZ_String8("\0\x24", 2), CQZ_String8("\0\x25", 2)};
  const float kernings[] = {100, 0};
  ASSERT_TRUE(text.SetSegments(strings, kernings, 2));
  // The advance across starts at 1 so that the check for 0 proves it was written.
  float advance_x = 1, advance_y = 0;
  text.CalcPositionData(&advance_x, &advance_y, 1);
  EXPECT_EQ(advance_x, 0);
  // Each glyph moves the pen by -1200 / 1000 * 10 = -12, and the kerning adds 100 / 1000 * 10 = 1
  // in the same direction, so the whole run comes to -25.
  EXPECT_FLOAT_EQ(advance_y, -12 - 1 - 12);
  // Origins: half the default width left, 8 down from the pen.
  const struct {
    int32_t item;
    float x, y;
  } origins[] = {{0, -5, -8}, {2, -5, -13 - 8}};
  for (const auto& origin : origins) {
    uint32_t code;
    float x, y;
    text.GetItemInfo(origin.item, code, x, y);
    EXPECT_FLOAT_EQ(x, origin.x) << origin.item;
    EXPECT_FLOAT_EQ(y, origin.y) << origin.item;
  }
  float extents[4];
  // The extents hold a start and an end for each glyph: "A" ends at -12, and "B" runs from -13,
  // after the kerning, to -25.
  text.GetCharExtents(extents);
  EXPECT_FLOAT_EQ(extents[1], -12);
  EXPECT_FLOAT_EQ(extents[2], -13);
  EXPECT_FLOAT_EQ(extents[3], -25);
  // The box holds both glyphs across the column's width and down from the
  // first glyph's top.
  EXPECT_GE(text.bbox.left, -5);
  EXPECT_LE(text.bbox.right, 5);
  EXPECT_LT(text.bbox.top, 0);
  EXPECT_LE(text.bbox.bottom, -21);  // "B" stands on its origin
}

TEST_F(CIDFontTest, GlyphPathsComeFromTheFontsOwnProgramOnly) {
  const std::string descendant = "/Subtype /CIDFontType2 /BaseFont /Arial /CIDToGIDMap /Identity";
  const LoadedFont embedded =
      Type0("/Identity-H", descendant, font_test::ReadFileBytes(font_test::kLiberationSans));
  const LoadedFont substitute = Type0("/Identity-H", descendant);
  // The raw path returned is owned by the caller, so it goes straight into a unique_ptr. The null
  // check below wraps its result as well, so that an unexpected path would still be freed.
  std::unique_ptr<CQZ_VectorPath> glyph(embedded->GetGlyphPath(0x24, 0));
  ASSERT_NE(glyph, nullptr);
  EXPECT_GT(glyph->GetPointCount(), 3);
  EXPECT_EQ(std::unique_ptr<CQZ_VectorPath>(substitute->GetGlyphPath(0x24, 0)), nullptr);
}

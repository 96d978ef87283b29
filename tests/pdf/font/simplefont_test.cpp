/*
 * Checks simple fonts from dictionary to result: widths, metrics, glyph choice, and text in both
 * directions. Most tests build a dictionary as text, let MakeFont embed a program where one is
 * wanted, and query the font by character code. Expected values come from fontTools reading the
 * same face, or from small tables whose rows differ in one or two entries. FontTest sets up the
 * engine and the substitute faces before each test, and fonts made by MakeFont must be gone before
 * it tears them down.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "font_test_support.h"
#include "pdf/font/cpdf_simplefont.h"
#include "pdf/font/cpdf_type1font.h"
#include "pdf/font/pdf_encodings.h"

namespace {

using font_test::FontTest;
using font_test::LoadedFont;
using font_test::MakeFont;

// "code a b c" lines of an oracle into code -> values.
std::map<uint32_t, std::vector<int32_t>> ReadTable(const std::string& text) {
  std::map<uint32_t, std::vector<int32_t>> table;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    uint32_t code;
    if (!(fields >> code)) continue;
    // An entry appears only once a value is read, so a line with nothing but a code leaves none.
    // Lines that repeat a code add to the same list.
    int32_t value;
    while (fields >> value) table[code].push_back(value);
  }
  return table;
}

TEST_F(FontTest, StandardFontsAreSharedByAliasWithTheirOwnEncodings) {
  CPDF_Font* helvetica = CPDF_Font::GetStockFont("Helvetica");
  ASSERT_NE(helvetica, nullptr);
  // The pointers are compared, not the names: an alias must lead to the very same font object.
  EXPECT_EQ(CPDF_Font::GetStockFont("Arial"), helvetica);
  EXPECT_TRUE(helvetica->IsStandardFont());
  EXPECT_TRUE(helvetica->IsUnicodeCompatible());
  EXPECT_EQ(helvetica->GetBaseFont(), CQZ_String8("Helvetica"));
  EXPECT_EQ(CPDF_Font::GetStockFont("NoSuchFont"), nullptr);

  // Byte E9 decodes to U+00E9 and byte 80 to U+20AC, and encoding brings both back. The space
  // before the 5 also ends the hex escape, which would otherwise take the 5 as a further digit.
  const CQZ_String16 text = helvetica->DecodeString("Caf\xE9 \x80 5");
  EXPECT_EQ(pdf_test::ToStd(text), u"Caf\u00E9 \u20AC 5");
  EXPECT_EQ(pdf_test::ToStd(helvetica->EncodeString(text)), "Caf\xE9 \x80 5");
  EXPECT_GT(helvetica->GetCharWidthF('W'), helvetica->GetCharWidthF('i'));

  CPDF_Font* courier = CPDF_Font::GetStockFont("Courier-Bold");
  ASSERT_NE(courier, nullptr);
  // The fixed width holds for codes at both ends of the table too, not just for letters.
  for (uint32_t code : {0u, 32u, 87u, 105u, 255u}) EXPECT_EQ(courier->GetCharWidthF(code), 600);

  CPDF_Font* symbol = CPDF_Font::GetStockFont("Symbol");
  ASSERT_NE(symbol, nullptr);
  // GetBaseEncoding is reached through the simple font class, so the cast relies on the stock
  // Symbol font being one.
  EXPECT_EQ(static_cast<CPDF_SimpleFont*>(symbol)->GetBaseEncoding(), PDF_ENCODING_ADOBE_SYMBOL);
  EXPECT_FALSE(symbol->IsUnicodeCompatible());
  EXPECT_EQ(pdf_test::ToStd(symbol->UnicodeFromCharCode('a')), u"\u03B1");
  EXPECT_EQ(symbol->CharCodeFromUnicode(u'\u03B2'), 'b');
}

TEST_F(FontTest, WidthsArraysStayInsideTheCodeTable) {
  // A code takes the width at index code - FirstChar. With FirstChar 32, code 34 reads index 2 and
  // gets 102; with FirstChar -5, code 0 reads index 5 and gets 105, and the five entries before it
  // are skipped. Codes outside the range get MissingWidth, or 0 without one. The rows with
  // 2147483647 and -8 probe the range arithmetic at its limits.
  const struct {
    const char* entries;
    // The number of array entries, whose values count up from 100, so that a width reveals the
    // index it was read from.
    int widths;
    uint32_t code;
    int32_t width;
  } cases[] = {
      {"/FirstChar 32 /LastChar 40", 3, 34, 102},  // LastChar cut to the array's end
      {"/FirstChar 32 /LastChar 40", 3, 35, 0},
      {"/FirstChar 250", 10, 255, 105},  // stops at 255
      {"/FirstChar 250", 10, 249, 0},
      {"/FirstChar -5", 10, 0, 105},  // nothing before code 0
      {"/FirstChar -5", 10, 4, 109},
      {"/FirstChar -5", 10, 5, 0},
      {"/FirstChar 65 /LastChar 66 /FontDescriptor << /MissingWidth 333 >>", 5, 66, 101},
      {"/FirstChar 65 /LastChar 66 /FontDescriptor << /MissingWidth 333 >>", 5, 67, 333},
      {"/FirstChar 2147483647 /LastChar 2147483647", 3, 255, 0},
      {"/FirstChar 0 /LastChar -8", 4, 3, 0},  // ends before it starts
  };
  for (const auto& c : cases) {
    std::string widths;
    for (int i = 0; i < c.widths; ++i) widths += std::to_string(100 + i) + " ";
    const LoadedFont font =
        MakeFont(std::string("<< /Type /Font /Subtype /TrueType /BaseFont /Arial ") + c.entries +
                 " /Widths [" + widths + "] >>");
    ASSERT_NE(font.font, nullptr);
    EXPECT_EQ(font->GetCharWidthF(c.code), c.width) << c.entries << " code " << c.code;
  }
}

TEST_F(FontTest, DescriptorMetricsAndFlags) {
  // A positive Descent of 200 is taken as a missing sign and negated, while a small one such as 10
  // is kept. A negative ItalicAngle loses its fraction, -12.5 becoming -12, and sets the italic
  // flag; a positive one is stored as 0 and sets nothing. Without Flags the font counts as
  // nonsymbolic.
  const struct {
    const char* descriptor;
    int32_t descent;
    int32_t italic_angle;
    uint32_t flags;
  } cases[] = {
      {"/Descent 200", -200, 0, PDF_FONT_NONSYMBOLIC},
      {"/Descent -210 /Flags 4", -210, 0, PDF_FONT_SYMBOLIC},
      {"/Descent 10 /ItalicAngle -12.5", 10, -12, PDF_FONT_NONSYMBOLIC | PDF_FONT_ITALIC},
      {"/Descent -1 /ItalicAngle 15", -1, 0, PDF_FONT_NONSYMBOLIC},
  };
  for (const auto& c : cases) {
    const LoadedFont font = MakeFont(
        std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Unknown /FontDescriptor << ") +
        c.descriptor + " /Ascent 700 /StemV 80 /FontBBox [-10 -220 1000 900] >> >>");
    ASSERT_NE(font.font, nullptr);
    EXPECT_EQ(font->GetDescent(), c.descent) << c.descriptor;
    EXPECT_EQ(font->GetItalicAngle(), c.italic_angle) << c.descriptor;
    // The fixed-pitch bit is masked out, so these rows say nothing about whether it is set.
    EXPECT_EQ(font->GetFlags() & ~PDF_FONT_FIXEDPITCH, c.flags) << c.descriptor;
    EXPECT_EQ(font->GetAscent(), 700);
    EXPECT_EQ(font->GetFontBBox().bottom, -220);
    EXPECT_EQ(font->GetFontBBox().top, 900);
  }
}

TEST_F(FontTest, EmbeddedTrueTypeMatchesAnIndependentReader) {
  const LoadedFont font = MakeFont(
      "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial "
      "/Encoding /WinAnsiEncoding /FontDescriptor << /Flags 32 >> >>",
      font_test::ReadFileBytes(font_test::kLiberationSans));
  ASSERT_NE(font.font, nullptr);
  ASSERT_TRUE(font->IsEmbedded());
  // The subset tag before the plus sign is not part of the reported name.
  EXPECT_EQ(font->GetBaseFont(), CQZ_String8("Arial"));

  // The conv function adds half an em and then cuts toward zero, so the two signs round
  // differently: at 2048 units per em, 1000 becomes 488 but -1000 becomes -487. Key 1000 holds the
  // metrics of the whole face and cannot clash with a one-byte code.
  const auto oracle = ReadTable(font_test::RunFontTools(font_test::kLiberationSans, R"(
f = TTFont(FONT)
upem = f['head'].unitsPerEm
def conv(u):
    n = u * 1000 + upem // 2
    return -((-n) // upem) if n < 0 else n // upem
cmap = f.getBestCmap()
h = f['head']
print(1000, conv(h.xMin), conv(h.yMax), conv(h.xMax), conv(h.yMin),
      conv(f['hhea'].ascent), conv(f['hhea'].descent))
for code in list(range(32, 127)) + [0x80, 0x93, 0xE9, 0xFC]:
    ch = ord(bytes([code]).decode('cp1252'))
    name = cmap[ch]
    g = f['glyf'][name]
    box = (conv(g.xMin), conv(g.yMax), conv(g.xMax), conv(g.yMin)) if g.numberOfContours else (0, 0, 0, 0)
    advance = f['hmtx'][name][0]
    print(code, ch, f.getGlyphID(name), conv(advance), *box, advance * 1000 // upem)
)"));
  // The 95 printable ASCII codes, four codes above them and the metrics line. A failed oracle run
  // stops here, before at() would throw.
  ASSERT_EQ(oracle.size(), 100u);
  const std::vector<int32_t>& metrics = oracle.at(1000);
  EXPECT_EQ(font->GetFontBBox().left, metrics[0]);
  EXPECT_EQ(font->GetFontBBox().top, metrics[1]);
  EXPECT_EQ(font->GetFontBBox().right, metrics[2]);
  EXPECT_EQ(font->GetFontBBox().bottom, metrics[3]);
  EXPECT_EQ(font->GetAscent(), metrics[4]);
  EXPECT_EQ(font->GetDescent(), metrics[5]);
  // Each list holds the Unicode value, the glyph id, the rounded advance, the box as left, top,
  // right and bottom, and last the truncated advance.
  for (const auto& [code, values] : oracle) {
    if (code == 1000) continue;
    EXPECT_EQ(pdf_test::ToStd(font->UnicodeFromCharCode(code)),
              std::u16string(1, static_cast<char16_t>(values[0])))
        << code;
    EXPECT_EQ(font->GlyphFromCharCode(code), values[1]) << code;
    EXPECT_EQ(font->GetCharWidthF(code), values[2]) << code;
    // This width is cut where GetCharWidthF rounds. An advance of 1366 at 2048 units per em is
    // 666.99, which gives 666 here and 667 there.
    EXPECT_EQ(font->GetGlyphWidth(code), values[7]) << code;
    EXPECT_TRUE(font->IsGlyphAvailable(code));
    // A glyph without contours, such as the space, is expected to have a box of zeros.
    CQZ_RectI box;
    font->GetCharBBox(code, box);
    EXPECT_EQ(box.left, values[3]) << code;
    EXPECT_EQ(box.top, values[4]) << code;
    EXPECT_EQ(box.right, values[5]) << code;
    EXPECT_EQ(box.bottom, values[6]) << code;
  }
}

// The Liberation face with a symbol charmap beside its Unicode one, in
// which the codes of A and B are swapped.
class SymbolCharmapFont : public FontTest {
 protected:
  // Runs once for the suite, so that the tests share one Python run. The process id in the file
  // name keeps test processes running at the same time apart.
  static void SetUpTestSuite() {
    const std::string path = "/tmp/pw_symbolcmap_" + std::to_string(getpid()) + ".ttf";
    // The source face is spliced into the script because its one argument is the path to save to.
    // Platform 3 with encoding 0 marks a symbol charmap, whose codes sit at F000 plus the byte:
    // F041 for A.
    test_support::RunSystemPython(R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
f = TTFont(')" + std::string(font_test::kLiberationSans) +
                                      R"(')
symbol = CmapSubtable.newSubtable(4)
symbol.platformID, symbol.platEncID, symbol.language = 3, 0, 0
symbol.cmap = {0xF020: f.getBestCmap()[0x20], 0xF041: 'B', 0xF042: 'A'}
f['cmap'].tables.append(symbol)
f.save(sys.argv[1])
)",
                                  path);
    program_ = new std::vector<uint8_t>(font_test::ReadFileBytes(path));
    // The bytes are in memory by now, so the file need not outlive the setup.
    std::remove(path.c_str());
  }
  static void TearDownTestSuite() { delete program_; }

  // Owned by the suite. Each font embeds its own copy, since NewStream copies the bytes.
  static std::vector<uint8_t>* program_;
};
std::vector<uint8_t>* SymbolCharmapFont::program_ = nullptr;

// Only the first row goes through the symbol charmap: its Differences name A for code 65, yet the
// lookup of F041 yields the glyph of B. The same symbolic flag without Differences gives the
// ordinary A, and the nonsymbolic rows follow the name in their Differences.
TEST_F(SymbolCharmapFont, DifferencesSendSymbolicFontsThroughTheSymbolCharmap) {
  ASSERT_GT(program_->size(), 1000u);
  // A nonsymbolic font without an Encoding supplies the true glyphs of A and B to compare with.
  const LoadedFont reference =
      MakeFont("<< /Type /Font /Subtype /TrueType /BaseFont /X /FontDescriptor << /Flags 32 >> >>",
               *program_);
  const int32_t glyph_a = reference->GlyphFromCharCode('A');
  const int32_t glyph_b = reference->GlyphFromCharCode('B');
  ASSERT_GT(glyph_a, 0);
  // With equal glyphs the rows below could not tell one charmap from the other.
  ASSERT_NE(glyph_a, glyph_b);
  const struct {
    // The text starts inside the FontDescriptor and closes it itself, so that Encoding lands in
    // the font dictionary.
    const char* entries;
    int32_t glyph;
  } cases[] = {
      {"/Flags 4 >> /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /A] >>", glyph_b},
      {"/Flags 4 >> /Encoding /WinAnsiEncoding", glyph_a},
      {"/Flags 32 >> /Encoding << /Differences [65 /B] >>", glyph_b},
      {"/Flags 32 >> /Encoding << /Differences [65 /A] >>", glyph_a},
  };
  for (const auto& c : cases) {
    const LoadedFont font =
        MakeFont(std::string("<< /Type /Font /Subtype /TrueType /BaseFont /X /FontDescriptor << ") +
                     c.entries + " >>",
                 *program_);
    ASSERT_TRUE(font->IsEmbedded());
    EXPECT_EQ(font->GlyphFromCharCode('A'), c.glyph) << c.entries;
  }
}

TEST_F(FontTest, AllCapLettersTakeTheCapitalGlyphAndWidth) {
  std::string widths;
  // Code 97 has its own entry of 500, so a width of 667 for it can only come from the capital.
  for (uint32_t code = 65; code <= 122; ++code) widths += code == 'A' ? "667 " : "500 ";
  // Flags 65568 is 65536, the all-cap bit, plus 32 for nonsymbolic.
  const LoadedFont font =
      MakeFont("<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 65 /Widths [" +
               widths + "] /Encoding /WinAnsiEncoding /FontDescriptor << /Flags 65568 >> >>");
  ASSERT_NE(font.font, nullptr);
  ASSERT_NE(font->GetFont()->GetFace(), nullptr);
  EXPECT_EQ(font->GlyphFromCharCode('a'), font->GlyphFromCharCode('A'));
  EXPECT_EQ(font->GetCharWidthF('a'), 667);
  EXPECT_EQ(font->GetCharWidthF('b'), 500);
  EXPECT_EQ(font->GlyphFromCharCode('b'), font->GlyphFromCharCode('B'));
}

TEST_F(FontTest, EmbeddedType1FindsGlyphsByTheirNames) {
  // Each glyph is drawn before its width is read because fontTools learns the width by running the
  // charstring.
  const auto oracle = test_support::RunSystemPython(R"(
import sys
from fontTools.t1Lib import T1Font
from fontTools.pens.boundsPen import BoundsPen
f = T1Font(sys.argv[1]); f.parse()
gs = f.getGlyphSet()
for name in ('B', 'A', 'space', 'Adieresis'):
    g = gs[name]; g.draw(BoundsPen(gs)); print(g.width)
)",
                                                    font_test::kNimbusSansType1);
  std::istringstream in(oracle);
  int32_t width_b, width_a, width_space, width_adieresis;
  ASSERT_TRUE(in >> width_b >> width_a >> width_space >> width_adieresis);
  // The Differences swap two letters, code 65 naming B and 66 naming A, so a lookup by code
  // instead of by name would return the wrong widths. Code 201 follows on from 200 and gets the
  // unknown name.
  const LoadedFont font = MakeFont(
      "<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular /Encoding << /Differences [65 "
      "/B "
      "/A 200 /Adieresis /nosuchglyph] >> /FontDescriptor << /Flags 32 >> >>",
      font_test::ReadFileBytes(font_test::kNimbusSansType1), "FontFile");
  ASSERT_TRUE(font->IsEmbedded());
  EXPECT_EQ(font->GetCharWidthF('A'), width_b);
  EXPECT_EQ(font->GetCharWidthF('B'), width_a);
  EXPECT_EQ(font->GetCharWidthF(' '), width_space);
  EXPECT_EQ(font->GetCharWidthF(200), width_adieresis);
  EXPECT_EQ(pdf_test::ToStd(font->UnicodeFromCharCode('A')), u"B");
  EXPECT_EQ(pdf_test::ToStd(font->UnicodeFromCharCode(200)), u"\u00C4");
  EXPECT_EQ(pdf_test::ToStd(font->UnicodeFromCharCode(201)), u"");  // a name it does not know
}

TEST_F(FontTest, RefusedOrBrokenProgramsFallBackToASubstitute) {
  std::vector<uint8_t> program = font_test::ReadFileBytes(font_test::kLiberationSans);
  // From pure noise to ever longer cuts of a real face: 12 bytes hold just the header, while the
  // longer ones keep some of the tables but not the whole file.
  const std::vector<std::vector<uint8_t>> broken = {
      std::vector<uint8_t>(100, 0x41),
      std::vector<uint8_t>(program.begin(), program.begin() + 12),
      std::vector<uint8_t>(program.begin(), program.begin() + 3000),
      std::vector<uint8_t>(program.begin(), program.begin() + program.size() / 2),
  };
  for (const auto& bytes : broken) {
    const LoadedFont font = MakeFont(
        "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding "
        "/FontDescriptor << /Flags 32 >> >>",
        bytes);
    ASSERT_NE(font.font, nullptr);
    // A cut program may still be accepted, and both outcomes pass. If it is refused, a substitute
    // face must have taken its place.
    if (!font->IsEmbedded()) {
      EXPECT_NE(font->GetFont()->GetFace(), nullptr);
    }
    // The results are not compared; the loop shows that each one-byte code can be queried on such
    // a font.
    for (uint32_t code = 0; code < 256; ++code) {
      CQZ_RectI box;
      font->GetCharBBox(code, box);
      font->GetCharWidthF(code);
      font->GlyphFromCharCode(code);
    }
  }
}

TEST_F(FontTest, ToUnicodeComesFirstAndCodesWithoutTextStandForThemselves) {
  const LoadedFont font =
      MakeFont("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  ASSERT_NE(font.font, nullptr);
  // The map is added to the dictionary after the font is made but before the first decode, so this
  // relies on the font reading ToUnicode no earlier than that.
  font->GetFontDict()->SetAt(
      "ToUnicode",
      font_test::NewStream(font_test::Bytes("beginbfchar <41> <0066006C> <01> <0042> endbfchar")));
  // The length is given because the text holds control bytes. Code 41 becomes the two letters fl
  // and 01 becomes B through the map, Z comes from the encoding, and 02 has neither and stands for
  // itself.
  EXPECT_EQ(pdf_test::ToStd(font->DecodeString(CQZ_String8View("A\x01Z\x02", 4))), u"flBZ\x02");
  // The map is searched before the encoding, which would have answered 42 hex.
  EXPECT_EQ(font->CharCodeFromUnicode(u'B'), 1);
  EXPECT_EQ(font->CharCodeFromUnicode(u'Z'), 'Z');
  EXPECT_EQ(font->CharCodeFromUnicode(u'\u4E00'), -1);
  // A character without a code is left out of the result, with nothing put in its place.
  EXPECT_EQ(pdf_test::ToStd(font->EncodeString(CQZ_String16(u"BZ\u4E00"))), "\x01Z");
}

}  // namespace

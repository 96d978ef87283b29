/*
 * Checks the mapping between glyph names and Unicode values in both directions. The forward lookup
 * is compared with the glyph list of fontTools and with hand-picked uni and u forms, the reverse
 * lookup with fixed names where several share a value.
 */
#include "pdf/font/pdf_glyphnames.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/python_oracle.h"

namespace {

TEST(GlyphNames, EveryNameOfTheGlyphListHasItsValue) {
  std::istringstream oracle(test_support::RunSystemPython(R"(
import fontTools.agl as agl
for name, values in agl.LEGACY_AGL2UV.items():
    print(name, values[0])
)"));
  std::string name;
  uint32_t unicode;
  int checked = 0;
  // The oracle prints decimal values, one name and value per line, so plain stream extraction
  // reads them.
  while (oracle >> name >> unicode) {
    EXPECT_EQ(PDF_UnicodeFromGlyphName(name.c_str()), unicode) << name;
    ++checked;
  }
  // An oracle that printed nothing would skip the loop and pass without this count.
  EXPECT_GT(checked, 4000);
}

// The uni form wants four upper-case digits; the u form refuses three or seven. A suffix after the
// dot is ignored for these forms, but A.sc yields 0.
TEST(GlyphNames, UniAndUForms) {
  struct Case {
    const char* name;
    uint32_t unicode;
  } const cases[] = {
      {"uni20AC", 0x20AC},
      {"uni20ac", 0},
      {"uni20AC.sc", 0x20AC},
      {"uni20A", 0},
      {"uni20AC20AD", 0},
      {"u1F600", 0x1F600},
      {"u20AC", 0x20AC},
      {"u20AC.alt", 0x20AC},
      {"u20A", 0},
      {"u1234567", 0},
      {"A.sc", 0},
      {"Euro", 0x20AC},
      {"dalethatafpatah", 0x05D3},  // a name of several code points: the first
      {"", 0},
      {"notaglyphname", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PDF_UnicodeFromGlyphName(c.name), c.unicode) << c.name;
}

TEST(GlyphNames, ReverseLookupTakesTheFirstNameInByteOrder) {
  struct Case {
    uint32_t unicode;
    const char* name;
  } const cases[] = {
      {0x0041, "A"},          {0x0020, "space"},  // before "spacehackarabic"
      {0x00B7, "middot"},                         // before "periodcentered"
      {0x03A9, "Omegagreek"},                     // "Omega" stands for U+2126
      {0x2126, "Ohm"},                            // before "Omega"
      {0x05D3, "afii57667"},  // before "dalet"; "dalethatafpatah" and the like are never chosen
      {0x0000, ""},           {0xFFFF, ""},      {0x1F600, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(PDF_GlyphNameFromUnicode(c.unicode).c_str(), c.name) << std::hex << c.unicode;
  }
}

}  // namespace

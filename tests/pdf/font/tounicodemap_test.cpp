#include "pdf/font/cpdf_tounicodemap.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/cmap/pdf_cmapwords.h"
#include "tests/pdf/pdf_test_support.h"

namespace {

std::u16string Text(const CPDF_ToUnicodeMap& map, uint32_t code) {
  return pdf_test::ToStd(map.Lookup(code));
}

TEST(CMapWords, CodesInHexadecimalOrDecimal) {
  const struct {
    const char* word;
    uint32_t code;
  } cases[] = {
      {"<0041>", 0x41}, {"<8140>", 0x8140}, {"<00410042FF>", 0x00410042},
      {"<12zz>", 0x12}, {"<>", 0},          {"65", 65},
      {"12ab", 12},     {"4294967297", 1},  // wraps at 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(PDF_CMapStringToCode(c.word), c.code) << c.word;
}

TEST(ToUnicodeMap, CharsAndRangesOfSingleAndSeveralUnits) {
  CPDF_ToUnicodeMap map;
  map.LoadText(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "2 beginbfchar <01> <0041> <02> <00660069> endbfchar\n"
      "3 beginbfrange <10> <12> <0061>\n"
      "<20> <22> [<0058> <00660066> <005A>]\n"
      "<30> <31> <D835DC00> endbfrange\n"
      "1 beginbfchar <0041> <> endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end");
  EXPECT_EQ(Text(map, 0x01), u"A");
  EXPECT_EQ(Text(map, 0x02), u"fi");
  EXPECT_EQ(Text(map, 0x10), u"a");
  EXPECT_EQ(Text(map, 0x12), u"c");
  EXPECT_EQ(Text(map, 0x13), u"");
  EXPECT_EQ(Text(map, 0x20), u"X");
  EXPECT_EQ(Text(map, 0x21), u"ff");
  EXPECT_EQ(Text(map, 0x22), u"Z");
  // A surrogate pair counts up in its last unit.
  EXPECT_EQ(Text(map, 0x30), u"\U0001D400");
  EXPECT_EQ(Text(map, 0x31), u"\U0001D401");
  EXPECT_EQ(Text(map, 0x41), u"");  // an empty destination is ignored

  uint32_t code = 0;
  ASSERT_TRUE(map.ReverseLookup(u'b', &code));
  EXPECT_EQ(code, 0x11u);
  EXPECT_FALSE(map.ReverseLookup(u'q', &code));
}

TEST(ToUnicodeMap, RangesStayWithinTheLastByteAndLaterEntriesWin) {
  CPDF_ToUnicodeMap map;
  map.LoadText(
      "beginbfrange <0110> <02FF> <0100> endbfrange\n"  // ends at 01FF, not 02FF
      "beginbfrange <0220> <0210> <0041> endbfrange\n"  // ends before it starts
      "beginbfrange <05F0> <05FF> <FFF8> endbfrange\n"  // stops at the last unit
      "beginbfchar <0111> <0042> endbfchar");
  EXPECT_EQ(Text(map, 0x0110), u"\u0100");
  EXPECT_EQ(Text(map, 0x0111), u"B");
  EXPECT_EQ(Text(map, 0x01FF), u"\u01EF");
  EXPECT_EQ(Text(map, 0x0200), u"");
  EXPECT_EQ(Text(map, 0x0210), u"");
  EXPECT_EQ(Text(map, 0x05F6), u"\uFFFE");
  EXPECT_EQ(Text(map, 0x05F7), u"\uFFFF");
  EXPECT_EQ(Text(map, 0x05F8), u"");
}

TEST(ToUnicodeMap, HostileMapsStayBounded) {
  // U+FFFF as a single unit must not be taken as a stored-string index.
  CPDF_ToUnicodeMap single;
  single.LoadText("beginbfchar <01> <FFFF> <02> <0041FFFF> endbfchar");
  EXPECT_EQ(Text(single, 1), u"\uFFFF");
  EXPECT_EQ(Text(single, 2), u"A\uFFFF");

  // Far more multi-unit strings than the store holds: later ones are lost,
  // earlier ones stay right.
  std::string text = "beginbfrange ";
  for (int high = 0; high < 0x1000; ++high) {
    char range[64];
    snprintf(range, sizeof(range), "<%04X00> <%04XFF> <00410042> ", high, high);
    text += range;
  }
  text += "endbfrange";
  CPDF_ToUnicodeMap strings;
  strings.LoadText(CQZ_String8View(text.data(), static_cast<int32_t>(text.size())));
  EXPECT_EQ(Text(strings, 0x000000), u"AB");
  EXPECT_EQ(Text(strings, 0x000001), u"AC");
  EXPECT_EQ(Text(strings, 0x0FFFFF), u"");

  // Codes beyond the cap are dropped.
  std::string many = "beginbfrange ";
  for (int high = 0; high < 0x1100; ++high) {
    char range[64];
    snprintf(range, sizeof(range), "<%04X00> <%04XFF> <0041> ", high, high);
    many += range;
  }
  many += "endbfrange";
  CPDF_ToUnicodeMap capped;
  capped.LoadText(CQZ_String8View(many.data(), static_cast<int32_t>(many.size())));
  EXPECT_EQ(Text(capped, 0x000000), u"A");
  EXPECT_EQ(Text(capped, 0x0FFFFF), u"ŀ");
  EXPECT_EQ(Text(capped, 0x100000), u"");

  // A destination longer than a character keeps its first units.
  CPDF_ToUnicodeMap longest;
  const std::string long_text = "beginbfchar <01> <" + std::string(4 * 200, 'A') + "> endbfchar";
  longest.LoadText(long_text.c_str());
  EXPECT_EQ(longest.Lookup(1).GetLength(), PDF_MAX_TOUNICODE_DESTINATION_UNITS);

  // Truncated and malformed sections end quietly.
  for (const char* broken :
       {"beginbfchar <01>", "beginbfrange <01> <02>", "beginbfrange <01> <05> [",
        "beginbfrange <01> <05> [<0041> <0042>", "endbfchar <01> <0041>"}) {
    CPDF_ToUnicodeMap map;
    map.LoadText(broken);
    EXPECT_EQ(Text(map, 1), std::string(broken).find("[<0041>") != std::string::npos ? u"A" : u"")
        << broken;
  }
}

}  // namespace

// Reading the editor settings from text values: defaults for what is
// missing, empty or out of range, and the parsing of integers and numbers.
#include <gtest/gtest.h>

#include <map>

#include "editor/shell/app/kwe_settings.h"

namespace {

// Serves settings from a map, so the reader is tested without the registry. A name that is not in
// the map returns false and leaves the text alone, which reports the value as missing. A name
// mapped to "" returns true with empty text, so the two cases reach KWE_ReadSettings separately.
class FakeSource : public IKWE_SettingsSource {
 public:
  explicit FakeSource(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  bool ReadText(const char* name, std::string* text) override {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    *text = it->second;
    return true;
  }

 private:
  std::map<std::string, std::string> values_;
};

// Runs one complete read over the given values. Each call has its own source and settings, so
// nothing carries over between checks, and any name left out of the map shows its default.
KWE_Settings Read(std::map<std::string, std::string> values) {
  FakeSource source(std::move(values));
  KWE_Settings settings;
  // 99 differs from the default, so the 0 expected in the first test proves that the reader wrote
  // the member.
  settings.m_nSelectionMode = 99;  // every value is read afresh
  KWE_ReadSettings(&source, &settings);
  return settings;
}

TEST(Settings, NoValuesGiveTheDefaults) {
  KWE_Settings s = Read({});
  EXPECT_EQ(s.m_nUndoLimit, 1000000);
  EXPECT_EQ(s.m_nSelectionMode, 0);
  EXPECT_EQ(s.m_nDefColorCS, KWE_CS_DEVICE_RGB);
  // The default page is 531 by 666 with its lower left corner at 0, 0; top is the larger vertical
  // value.
  EXPECT_EQ(s.m_rcNewMediaBox.left, 0);
  EXPECT_EQ(s.m_rcNewMediaBox.bottom, 0);
  EXPECT_EQ(s.m_rcNewMediaBox.right, 531);
  EXPECT_EQ(s.m_rcNewMediaBox.top, 666);
  EXPECT_EQ(s.m_rcNewCropBox.right, 531);
  EXPECT_EQ(s.m_rcNewCropBox.top, 666);
  EXPECT_EQ(s.m_bShowPropertySheet, 1);
  EXPECT_EQ(s.m_bShowBookmark, 1);
  EXPECT_EQ(s.m_bShowComments, 0);
  EXPECT_EQ(s.m_bShowPageDialog, 1);
  EXPECT_EQ(s.m_bFontDefault, 1);
  EXPECT_EQ(s.m_bInsertBefore, 0);
}

// The source reports these values as present, so the reader itself has to notice the empty text
// before parsing it. Parsed as a number, an empty BufferSize would give 0 and be raised to 300
// instead of taking the default of 1000000.
TEST(Settings, EmptyTextCountsAsMissing) {
  KWE_Settings s = Read({{"BufferSize", ""}, {"ShowPageDialog", ""}, {"MediaboxW", ""}});
  EXPECT_EQ(s.m_nUndoLimit, 1000000);
  EXPECT_EQ(s.m_bShowPageDialog, 1);
  EXPECT_EQ(s.m_rcNewMediaBox.right, 531);
}

// The limit is held between 300 and 50000000. The comparison is unsigned: -5 becomes 4294967291
// and so meets the upper bound, not the lower. "abc" has no digits, counts as 0 and is raised to
// 300, and a number too long for 32 bits ends at the upper bound.
TEST(Settings, UndoLimitIsClampedAsUnsigned) {
  struct Case {
    const char* text;
    int32_t limit;
  } cases[] = {
      {"100", 300},       {"99999999", 50000000}, {"-5", 50000000},
      {"abc", 300},       {"  4096 bytes", 4096}, {"99999999999999999999", 50000000},
  };
  for (const Case& c : cases) EXPECT_EQ(Read({{"BufferSize", c.text}}).m_nUndoLimit, c.limit) << c.text;
}

// Only SelectionMode turns -1 into its default 0; -2 and 77 pass through, and ClipAction keeps
// even -1. For DefColorCS, 0 and 2 give RGB while the other numbers tried give CMYK. A flag is
// stored as 0 or 1: 7 becomes 1 and -3 becomes 0.
TEST(Settings, ChoicesAreKeptAsReadExceptNoChoice) {
  struct Case {
    const char* name;
    const char* text;
    int32_t expected;
    // A pointer to member lets one table check different settings; a new row needs only the name,
    // the text, the result and the member.
    int32_t KWE_Settings::*member;
  } cases[] = {
      {"SelectionMode", "-1", 0, &KWE_Settings::m_nSelectionMode},
      {"SelectionMode", "-2", -2, &KWE_Settings::m_nSelectionMode},
      {"SelectionMode", "4", 4, &KWE_Settings::m_nSelectionMode},
      {"SelectionMode", "77", 77, &KWE_Settings::m_nSelectionMode},
      {"ClipAction", "2", 2, &KWE_Settings::m_nClipAction},
      {"ClipAction", "3", 3, &KWE_Settings::m_nClipAction},
      {"ClipAction", "-1", -1, &KWE_Settings::m_nClipAction},
      {"DefColorCS", "0", KWE_CS_DEVICE_RGB, &KWE_Settings::m_nDefColorCS},
      {"DefColorCS", "2", KWE_CS_DEVICE_RGB, &KWE_Settings::m_nDefColorCS},
      {"DefColorCS", "1", KWE_CS_DEVICE_CMYK, &KWE_Settings::m_nDefColorCS},
      {"DefColorCS", "3", KWE_CS_DEVICE_CMYK, &KWE_Settings::m_nDefColorCS},
      {"DefColorCS", "5", KWE_CS_DEVICE_CMYK, &KWE_Settings::m_nDefColorCS},
      {"DefColorCS", "-3", KWE_CS_DEVICE_CMYK, &KWE_Settings::m_nDefColorCS},
      {"InsertBefore", "-3", 0, &KWE_Settings::m_bInsertBefore},
      {"InsertBefore", "7", 1, &KWE_Settings::m_bInsertBefore},
      {"ShowBookmark", "0", 0, &KWE_Settings::m_bShowBookmark},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read({{c.name, c.text}}).*c.member, c.expected) << c.name << "=" << c.text;
  }
}

// The box hangs from its top edge: MediaboxY is the top, and the bottom is the top less the
// height, so 800 and 300 give 500. The right edge is left plus width, 10 + 595 = 605, but only
// when a width is given; otherwise it stays at 531 whatever the left is. The crop box follows the
// media box.
TEST(Settings, MediaBoxValuesBuildTheNewPageBox) {
  KWE_Settings s = Read({{"MediaboxX", "100"}});
  EXPECT_EQ(s.m_rcNewMediaBox.left, 100);
  EXPECT_EQ(s.m_rcNewMediaBox.right, 531);  // not left + 531
  s = Read({{"MediaboxY", "800"}, {"MediaboxH", "300"}});
  EXPECT_EQ(s.m_rcNewMediaBox.top, 800);
  EXPECT_EQ(s.m_rcNewMediaBox.bottom, 500);
  s = Read({{"MediaboxH", "200.5"}});
  EXPECT_EQ(s.m_rcNewMediaBox.top, 666);
  EXPECT_FLOAT_EQ(s.m_rcNewMediaBox.bottom, 465.5f);
  s = Read({{"MediaboxX", "10"}, {"MediaboxW", "595"}});
  EXPECT_EQ(s.m_rcNewMediaBox.right, 605);
  EXPECT_EQ(s.m_rcNewCropBox.right, 605);
}

// Sides and corners beyond the largest page would make a page too large to
// draw: they keep the bound and fall back.
TEST(Settings, BadMediaBoxNumbersFallBackToTheDefaults) {
  // The list mixes finite numbers beyond the bound, values that are not finite, one too large for
  // a double and text without a number. All four values are bad at once, so the whole default box
  // must come back.
  for (const char* bad : {"1e30", "inf", "nan", "99999", "-99999", "1e400", "pt"}) {
    KWE_Settings s = Read({{"MediaboxX", bad}, {"MediaboxY", bad}, {"MediaboxW", bad},
                           {"MediaboxH", bad}});
    EXPECT_EQ(s.m_rcNewMediaBox.left, 0) << bad;
    EXPECT_EQ(s.m_rcNewMediaBox.top, 666) << bad;
    EXPECT_EQ(s.m_rcNewMediaBox.right, 531) << bad;
    EXPECT_EQ(s.m_rcNewMediaBox.bottom, 0) << bad;
  }
  // A zero or negative side is no page either; a negative corner is.
  EXPECT_EQ(Read({{"MediaboxW", "0"}}).m_rcNewMediaBox.right, 531);
  EXPECT_EQ(Read({{"MediaboxH", "-10"}}).m_rcNewMediaBox.bottom, 0);
  // Corners may be negative because only the sides must be positive: -10 + 100 puts the right edge
  // at 90.
  KWE_Settings s = Read({{"MediaboxX", "-10"}, {"MediaboxY", "-20"}, {"MediaboxW", "100"}});
  EXPECT_EQ(s.m_rcNewMediaBox.left, -10);
  EXPECT_EQ(s.m_rcNewMediaBox.top, -20);
  EXPECT_EQ(s.m_rcNewMediaBox.right, 90);
}

// Both parsers skip leading spaces and stop at the first character that does not belong to the
// number. Without digits the integer parser gives 0, so its caller cannot tell "x7" from "0"; the
// number parser reports that case by returning false.
TEST(Settings, LeadingNumbersAreParsedLikeText) {
  EXPECT_EQ(KWE_ParseLeadingInteger(" -42x"), -42);
  EXPECT_EQ(KWE_ParseLeadingInteger("+7"), 7);
  EXPECT_EQ(KWE_ParseLeadingInteger("x7"), 0);
  EXPECT_EQ(KWE_ParseLeadingInteger("-"), 0);
  double number = 0;
  // The exponent is part of the number, 12.5 times 10, and the "pt" after it is ignored.
  EXPECT_TRUE(KWE_ParseLeadingNumber(" 12.5e1pt", &number));
  EXPECT_DOUBLE_EQ(number, 125.0);
  EXPECT_FALSE(KWE_ParseLeadingNumber("pt", &number));
}

}  // namespace

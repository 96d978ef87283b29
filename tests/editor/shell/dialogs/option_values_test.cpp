// The Options pages' values: typed numbers, the General page's settings
// through the registry seam, restored defaults and the text size store.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>

#include "editor/shell/dialogs/kwe_optionvalues.h"
#include "pdf/page/cpdf_graphicstates.h"

namespace {

// The first key of ".5" or "+2" is a number being typed, not a wrong one.
TEST(NumberText, AcceptsDigitsOnePointAndALeadingPlus) {
  // A lone "+", "." or "+." passes because more digits may follow, but empty text does not. The
  // last entry is a digit outside ASCII, which is refused.
  struct Case {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"12", true},   {u"12.5", true}, {u"+3", true},     {u".5", true},  {u"", false},
      {u"-1", false},  {u"1-", false},  {u"1.2.3", false}, {u"1e5", false}, {u"+", true},
      {u"1 2", false}, {u".", true},    {u"+.", true},     {u"\u0661", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KWE_IsValidNumberText(c.text, true, false), c.valid)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  // The second argument allows a decimal point and the third a leading minus: "-1" fails in the
  // table above and passes here, and "1.5" fails once points are off.
  EXPECT_TRUE(KWE_IsValidNumberText(u"-1", true, true));
  EXPECT_FALSE(KWE_IsValidNumberText(u"1.5", false, false));
}

TEST(NumberText, FieldValuesStayFiniteAndInRange) {
  float v = -1;
  // Four hundred nines are far beyond the largest float, so the value has to be bounded and must
  // not come out as infinity.
  std::u16string huge(400, u'9');
  EXPECT_TRUE(KWE_OptionNumber(KWE_OptionField::kFontSize, huge, &v));
  EXPECT_EQ(v, KWE_MAX_PAGE_POINTS);
  // Zero is a valid number here, but the field raises it to something positive;
  // KWE_ReadNewTextNumbers, tested below, refuses a zero size instead.
  EXPECT_TRUE(KWE_OptionNumber(KWE_OptionField::kFontSize, u"0", &v));
  EXPECT_GT(v, 0.0f);
  // A miter limit has a floor of 1, so 0.2 becomes 1.
  EXPECT_TRUE(KWE_OptionNumber(KWE_OptionField::kMiterLimit, u"0.2", &v));
  EXPECT_EQ(v, 1.0f);
  EXPECT_TRUE(KWE_OptionNumber(KWE_OptionField::kLineWidth, u"2.5", &v));
  EXPECT_EQ(v, 2.5f);
  EXPECT_TRUE(KWE_OptionNumber(KWE_OptionField::kHorizontalScale, u"0", &v));
  EXPECT_GT(v, 0.0f);
  // The line gap takes a decimal point and keeps its whole points.
  EXPECT_TRUE(KWE_OptionNumber(KWE_OptionField::kLineGap, u"2.5", &v));
  EXPECT_EQ(v, 2.0f);
  EXPECT_FALSE(KWE_OptionNumber(KWE_OptionField::kLineGap, u"2.5.1", &v));
  EXPECT_FALSE(KWE_OptionNumber(KWE_OptionField::kCharSpacing, u"-1", &v));
}

// New text: a size or scale of zero (or no number) is refused by field;
// the values read are bounded; a line gap that is no number keeps the
// fallback.
TEST(NumberText, NewTextNumbersRefuseZeroSizeAndScale) {
  struct Case {
    const char16_t *size, *scale, *gap;
    bool read;
    KWE_OptionField refused;
    float wantSize;
    int32_t wantScale, wantGap;
  };
  // For a row that is read, the refused column only repeats the value the variable starts with,
  // which shows that success leaves it alone. The scale is a whole number, and 0.5 is refused just
  // like 0. In the last row the scale is cut to 10000 and the empty gap takes the fallback 7.
  const Case cases[] = {
      {u"12.5", u"80", u"3.7", true, KWE_OptionField::kFontSize, 12.5f, 80, 3},
      {u"0", u"100", u"2", false, KWE_OptionField::kFontSize, 0, 0, 0},
      {u"0.0", u"100", u"2", false, KWE_OptionField::kFontSize, 0, 0, 0},
      {u"x", u"100", u"2", false, KWE_OptionField::kFontSize, 0, 0, 0},
      {u"10", u"0", u"2", false, KWE_OptionField::kHorizontalScale, 0, 0, 0},
      {u"10", u"0.5", u"2", false, KWE_OptionField::kHorizontalScale, 0, 0, 0},
      {u"10", u"99999999999", u"", true, KWE_OptionField::kFontSize, 10, 10000, 7},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    KWE_NewTextNumbers n;
    KWE_OptionField refused = KWE_OptionField::kFontSize;
    SCOPED_TRACE(testing::Message() << "case " << i);
    ASSERT_EQ(KWE_ReadNewTextNumbers(c.size, c.scale, c.gap, 7, &n, &refused), c.read);
    EXPECT_EQ(refused, c.refused);
    // The zeros wanted in refused rows are fillers and are not compared.
    if (!c.read) continue;
    EXPECT_EQ(n.size, c.wantSize);
    EXPECT_EQ(n.scale, c.wantScale);
    EXPECT_EQ(n.line_gap, c.wantGap);
  }
}

// Stands in for the registry when settings are written: it keeps the order of the names and the
// last text for each. A write to fail_name is recorded like the others and then reported as
// failed, so a test can see whether the writer went on after it.
class FakeSink : public IKWE_SettingsSink {
 public:
  bool WriteText(const char* name, const std::string& text) override {
    order.push_back(name);
    values[name] = text;
    // The null test must come first, since a std::string may not be compared with a null pointer.
    // back() is a string, so the names are compared by their characters and not by address.
    return !(fail_name && order.back() == fail_name);
  }
  const char* fail_name = nullptr;
  std::vector<std::string> order;
  std::map<std::string, std::string> values;
};

TEST(GeneralOptions, RoundTripThroughTheRegistryValues) {
  KWE_GeneralOptions o;
  o.undo_kilobytes = 2000;
  o.selection_mode = 3;
  o.clip_action = 1;
  o.color_space = 1;
  o.original_cs = true;
  o.no_property_sheet = true;
  o.no_bookmarks = false;
  o.show_comments = true;
  FakeSink sink;
  EXPECT_TRUE(KWE_WriteGeneral(o, &sink));
  // The names are the keys under which the values are stored, so they must stay exactly as
  // spelled, "ShowConments" included; a changed key would no longer find values saved earlier.
  const std::vector<std::string> order = {"BufferSize",  "SelectionMode",  "ClipAction",
                                          "OriginalCS",  "DefColorCS",     "FontDefault",
                                          "ShowPageDialog", "ShowPropertySheet", "ShowBookmark",
                                          "ShowConments"};
  EXPECT_EQ(sink.order, order);

  // What was written reads back as the same settings.
  class Source : public IKWE_SettingsSource {
   public:
    explicit Source(const std::map<std::string, std::string>& v) : v_(v) {}
    bool ReadText(const char* name, std::string* text) override {
      auto it = v_.find(name);
      // A missing name returns false and leaves the caller's text as it was.
      if (it == v_.end()) return false;
      *text = it->second;
      return true;
    }
    // Only a reference is held, so the sink must outlive the source; both are locals here and the
    // sink is declared first.
    const std::map<std::string, std::string>& v_;
  } source(sink.values);
  KWE_Settings read;
  KWE_ReadSettings(&source, &read);
  // The same options also go directly into a second settings object, so the undo limit can be
  // compared between the two ways: 2000 kilobytes become 2000000 bytes in both.
  KWE_Settings stored;
  KWE_StoreGeneral(o, &stored);
  EXPECT_EQ(read.m_nUndoLimit, 2000000);
  EXPECT_EQ(read.m_nUndoLimit, stored.m_nUndoLimit);
  EXPECT_EQ(read.m_nSelectionMode, 3);
  EXPECT_EQ(read.m_nClipAction, 1);
  EXPECT_EQ(read.m_nDefColorCS, KWE_CS_DEVICE_CMYK);
  EXPECT_EQ(read.m_nOriginalCS, 1);
  EXPECT_EQ(read.m_bShowPropertySheet, 0);  // stored inverted
  EXPECT_EQ(read.m_bShowBookmark, 1);
  EXPECT_EQ(read.m_bShowComments, 1);
}

TEST(GeneralOptions, UndoMemoryAndRadiosAreClampedBeforeTheyAreStoredOrWritten) {
  struct Case {
    uint32_t kilobytes;
    int32_t bytes;
  } cases[] = {{0, 0}, {50000, 50000000}, {4000000, 50000000}, {1, 1000}};
  for (const Case& c : cases) {
    KWE_GeneralOptions o;
    o.undo_kilobytes = c.kilobytes;
    // A radio value out of range goes back to the first choice, not to the nearest valid one: both
    // 9 and -4 become 0.
    o.selection_mode = 9;
    o.clip_action = -4;
    KWE_Settings s;
    KWE_StoreGeneral(o, &s);
    EXPECT_EQ(s.m_nUndoLimit, c.bytes) << c.kilobytes;
    EXPECT_EQ(s.m_nSelectionMode, 0);
    EXPECT_EQ(s.m_nClipAction, 0);
    // Entry 0 is BufferSize, the first name in the writing order, and it must carry the same
    // clamped bytes as the settings.
    EXPECT_EQ(KWE_GeneralRegistryValues(o)[0].second, std::to_string(c.bytes));
  }
}

TEST(GeneralOptions, AFailedWriteIsReportedAndTheOthersAreStillWritten) {
  FakeSink sink;
  sink.fail_name = "ClipAction";
  EXPECT_FALSE(KWE_WriteGeneral(KWE_GeneralOptions(), &sink));
  // ClipAction is the third of the ten values, so a count of ten shows that the seven after it
  // were still written.
  EXPECT_EQ(sink.order.size(), 10u);
}

TEST(GeneralOptions, FilledFromTheSettings) {
  KWE_Settings s;
  s.m_nDefColorCS = 5;  // neither RGB nor CMYK shows RGB
  s.m_nSelectionMode = -1;
  s.m_bShowBookmark = 0;
  s.m_nUndoLimit = 1999;
  KWE_GeneralOptions o = KWE_GeneralFromSettings(s);
  EXPECT_EQ(o.color_space, 0);
  EXPECT_EQ(o.selection_mode, 0);
  EXPECT_TRUE(o.no_bookmarks);
  EXPECT_FALSE(o.no_property_sheet);
  // Bytes are divided by 1000 and rounded down, so 1999 shows as 1; storing that again would give
  // 1000 bytes.
  EXPECT_EQ(o.undo_kilobytes, 1u);
}

TEST(GeneralOptions, RestoredDefaults) {
  KWE_Settings s;
  // Each field is first moved off its default, so the checks below can only pass if it was really
  // reset. The line gap is passed on its own because it is kept outside the settings object.
  s.m_nUndoLimit = 300;
  s.m_nDefColorCS = 3;
  s.m_bShowBookmark = 0;
  s.m_rcNewMediaBox = CQZ_RectF{5, 10, 5, 10};
  int32_t gap = 9;
  KWE_RestoreDefaultSettings(&s, &gap);
  EXPECT_EQ(s.m_nUndoLimit, 1000000);
  EXPECT_EQ(s.m_nDefColorCS, 2);
  EXPECT_EQ(s.m_bShowBookmark, 1);
  EXPECT_EQ(s.m_rcNewMediaBox.right, 531.0f);
  EXPECT_EQ(s.m_rcNewCropBox.top, 666.0f);
  EXPECT_EQ(s.m_rcNewCropBox.left, 0.0f);
  EXPECT_EQ(gap, 2);
}

// Length of the text matrix's first column times the font size, which is the real size along the
// baseline; SizeAcross does the same with the second column.
float SizeAlong(const CPDF_TextStateData& t) {
  return t.font_size * std::sqrt(t.matrix[0] * t.matrix[0] + t.matrix[2] * t.matrix[2]);
}
float SizeAcross(const CPDF_TextStateData& t) {
  return t.font_size * std::sqrt(t.matrix[1] * t.matrix[1] + t.matrix[3] * t.matrix[3]);
}

TEST(TextSize, ScaledMatrixGetsTheTypedSizesAndAHundredPercentEvensThem) {
  CPDF_TextStateData t;
  t.font_size = 4;
  t.matrix[0] = 3;  // already stretched along the baseline
  t.matrix[3] = 2;
  // If the other two entries are zero, the text starts 4 * 3 = 12 along and 4 * 2 = 8 across.
  // Asking for 12 at 100 percent must replace the old stretch and not multiply it.
  KWE_ApplyTextSize(&t, 12, 100);
  EXPECT_NEAR(SizeAcross(t), 12.0f, 1e-4);
  EXPECT_NEAR(SizeAlong(t), 12.0f, 1e-4);
  KWE_ApplyTextSize(&t, 10, 50);
  EXPECT_NEAR(SizeAcross(t), 10.0f, 1e-4);
  // The typed size is the one across the baseline, and the percentage applies along it: 50 percent
  // of 10 is 5.
  EXPECT_NEAR(SizeAlong(t), 5.0f, 1e-4);
}

TEST(TextSize, DegenerateMatrixStartsAgainFromTheIdentity) {
  CPDF_TextStateData t;
  // With all four entries zero both column lengths are zero, and scaling by their inverse would
  // not give a finite size.
  t.matrix[0] = t.matrix[1] = t.matrix[2] = t.matrix[3] = 0;
  KWE_ApplyTextSize(&t, 8, 100);
  EXPECT_TRUE(std::isfinite(t.font_size));
  EXPECT_NEAR(SizeAcross(t), 8.0f, 1e-4);
  EXPECT_NEAR(SizeAlong(t), 8.0f, 1e-4);
}

}  // namespace

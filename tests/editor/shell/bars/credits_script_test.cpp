// The credits' lines: kinds by marker, the tick count per line, the loop
// round the list, and the column's bounds.
#include <gtest/gtest.h>

#include "editor/shell/bars/kwe_credits_script.h"

namespace {

// The last character picks the kind, and KWE_CreditsText drops it only when it is a marker, so
// "zlib" keeps its b. An empty line has no last character and counts as normal.
TEST(CreditsScript, LineKindsByTheirLastCharacter) {
  EXPECT_EQ(KWE_CreditsStyleOf(u"Title\t").kind, KWE_CREDITS_HEADING1);
  EXPECT_EQ(KWE_CreditsStyleOf(u"Sub\n").kind, KWE_CREDITS_HEADING2);
  EXPECT_EQ(KWE_CreditsStyleOf(u"Third\r").height_index, 2);
  EXPECT_EQ(KWE_CreditsStyleOf(u"LOGO^").kind, KWE_CREDITS_PICTURE);
  KWE_CreditsLineStyle normal = KWE_CreditsStyleOf(u"zlib");
  EXPECT_EQ(normal.kind, KWE_CREDITS_NORMAL);
  EXPECT_EQ(normal.weight, 100);
  EXPECT_EQ(KWE_CreditsStyleOf(u"").kind, KWE_CREDITS_NORMAL);
  EXPECT_EQ(KWE_CreditsText(u"Title\t"), u"Title");
  EXPECT_EQ(KWE_CreditsText(u"LOGO^"), u"LOGO");
  EXPECT_EQ(KWE_CreditsText(u"zlib"), u"zlib");
}

// Three separators make four lines; the one at the end leaves an empty last line.
TEST(CreditsScript, SplitsKeepEmptyLines) {
  CKWE_CreditsScript script;
  script.SetText(u"a||b|", u'|');
  EXPECT_EQ(script.Lines(), (std::vector<std::u16string>{u"a", u"", u"b", u""}));
}

// Tick counts up to the height it is given and returns true on the tick that completes it, when
// the next line becomes current. After the last line it starts again at the first, which ends the
// first pass.
TEST(CreditsScript, ALineIsDueEveryLineHeightTicksAndTheListLoops) {
  CKWE_CreditsScript script;
  script.SetText(u"one|two", u'|');
  int taken_at = 0;
  for (int tick = 1; tick <= 12; ++tick)
    if (script.Tick(12)) taken_at = tick;
  EXPECT_EQ(taken_at, 12);
  EXPECT_EQ(script.Current(), u"one");
  // Lines ask to be measured during the first pass only; once the list has come round, their
  // widths have already been seen.
  EXPECT_TRUE(script.MeasureCurrent());
  // A taller heading takes as many more ticks.
  for (int tick = 1; tick < 21; ++tick) EXPECT_FALSE(script.Tick(21));
  EXPECT_TRUE(script.Tick(21));
  EXPECT_EQ(script.Current(), u"two");
  for (int tick = 1; tick < 12; ++tick) script.Tick(12);
  EXPECT_TRUE(script.Tick(12));
  EXPECT_EQ(script.Current(), u"one");  // round again
  EXPECT_FALSE(script.IsFirstPass());
  EXPECT_FALSE(script.MeasureCurrent());
}

// Lines are joined with a line break between them and none at the end. The script remembers its
// place: the second call asks for five lines but gets only the one left.
TEST(CreditsScript, FirstScreenTakesWhatFits) {
  CKWE_CreditsScript script;
  script.SetText(u"a|longest|bb|c", u'|');
  std::u16string longest;
  EXPECT_EQ(script.TakeFirstScreen(3, &longest), u"a\r\nlongest\r\nbb");
  EXPECT_EQ(longest, u"longest");
  EXPECT_EQ(script.TakeFirstScreen(5, &longest), u"c");  // the rest only
}

// The column grows to the wider line, never shrinks, and stops at the client width: 500 is cut to
// 300.
TEST(CreditsScript, ColumnNeverExceedsTheClientWidth) {
  EXPECT_EQ(KWE_WidenCreditsColumn(100, 80, 300), 100);
  EXPECT_EQ(KWE_WidenCreditsColumn(100, 180, 300), 180);
  EXPECT_EQ(KWE_WidenCreditsColumn(100, 500, 300), 300);
  // Halves are whole numbers, so 51 gives 25.
  EXPECT_EQ(KWE_CreditsPictureX(206, 200, 51), 81);  // 206 - 100 - 25
}

}  // namespace

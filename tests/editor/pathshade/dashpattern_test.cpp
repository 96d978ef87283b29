/*
 * Checks how dash patterns of path objects are shown as text, parsed from typed text, resized, and
 * changed one value at a time. The tests build paths that own their style, pass raw pointers to
 * the editing calls, and read the style back afterwards. The typed pattern has the same layout as
 * the summary text, so what a row shows can be entered again. When several paths are edited by
 * count, the first one in the list supplies the values for the rest.
 */
#include "editor/pathshade/kwe_dashpattern.h"

#include <gtest/gtest.h>

#include <memory>

#include "editor/pathshade/kwe_pathrows.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// An empty list gives a count of 0, the solid line that the summary shows as "0". The caller owns
// the path, so it must outlive the raw pointers the tests put in their lists.
std::unique_ptr<CPDF_PathObject> PathWithDashes(std::vector<float> dashes, float phase = 0) {
  auto path = std::make_unique<CPDF_PathObject>();
  CQZ_StrokeStyle& style = path->graph_state.GetWritable()->style;
  style.SetDashCount(int(dashes.size()));
  for (size_t i = 0; i < dashes.size(); ++i) style.dash_array[i] = dashes[i];
  style.dash_phase = phase;
  return path;
}

std::vector<float> Dashes(const CPDF_PathObject& path) {
  const CQZ_StrokeStyle& style = path.graph_state->style;
  return std::vector<float>(style.dash_array, style.dash_array + style.dash_count);
}

TEST(DashPattern, SummaryText) {
  EXPECT_EQ(KWE_FormatDashSummary(nullptr), "0");
  auto path = PathWithDashes({3, 1});
  EXPECT_EQ(KWE_FormatDashSummary(&path->graph_state->style),
            "Count:2;Array: [ 3.00  1.00 ] Offset:0.00");
}

// The first path's values are resized and then given to both paths. Going from 2 to 3 entries
// keeps 5 and 2 and fills the new entry with 1; the second path loses its four sevens. Shrinking
// cuts from the end, and a count of 0 makes the line solid again.
TEST(DashPattern, CountResizesFromTheFirstPath) {
  auto first = PathWithDashes({5, 2});
  auto second = PathWithDashes({7, 7, 7, 7}, 3);
  std::vector<CPDF_PathObject*> both{first.get(), second.get()};
  EXPECT_TRUE(KWE_SetDashCount(both, 3));
  EXPECT_EQ(Dashes(*first), (std::vector<float>{5, 2, 1}));
  EXPECT_EQ(Dashes(*second), (std::vector<float>{5, 2, 1}));
  EXPECT_EQ(second->graph_state->style.dash_phase, 3);  // phases stay
  EXPECT_TRUE(KWE_SetDashCount(both, 1));
  EXPECT_EQ(Dashes(*first), (std::vector<float>{5}));
  EXPECT_TRUE(KWE_SetDashCount(both, 0));
  EXPECT_EQ(KWE_FormatDashSummary(&first->graph_state->style), "0");
}

TEST(DashPattern, BadCountsAndValuesChangeNothing) {
  auto path = PathWithDashes({5, 2});
  std::vector<CPDF_PathObject*> one{path.get()};
  EXPECT_FALSE(KWE_SetDashCount(one, KWE_MAX_DASH_COUNT + 1));
  EXPECT_FALSE(KWE_SetDashCount(one, -1));
  // Entries are numbered from 1 here, because index 0 means the offset. Setting entry 1 to 0 turns
  // {5, 2} into {0, 2}, which still draws; setting entry 2 to 0 as well would give {0, 0} and is
  // refused.
  EXPECT_FALSE(KWE_SetDashValue(one, 1, -2));
  EXPECT_TRUE(KWE_SetDashValue(one, 1, 0));
  EXPECT_FALSE(KWE_SetDashValue(one, 2, 0));  // all zero draws nothing
  EXPECT_EQ(Dashes(*path), (std::vector<float>{0, 2}));
  auto zeros = PathWithDashes({0});
  std::vector<CPDF_PathObject*> zero{zeros.get()};
  EXPECT_FALSE(KWE_SetDashCount(zero, 1));  // its one value would stay zero
  const float ok[] = {0, 1}, allZero[] = {0, 0}, negative[] = {1, -1};
  EXPECT_TRUE(KWE_IsValidDashArray(ok, 2));
  EXPECT_FALSE(KWE_IsValidDashArray(allZero, 2));
  EXPECT_FALSE(KWE_IsValidDashArray(negative, 2));
}

// Index 0 writes the offset of both paths and leaves their entries alone.
TEST(DashPattern, OffsetChangesOnlyThePhase) {
  auto first = PathWithDashes({5, 2});
  auto second = PathWithDashes({4});
  std::vector<CPDF_PathObject*> both{first.get(), second.get()};
  EXPECT_TRUE(KWE_SetDashValue(both, 0, 1.5f));
  EXPECT_EQ(first->graph_state->style.dash_phase, 1.5f);
  EXPECT_EQ(second->graph_state->style.dash_phase, 1.5f);
  EXPECT_EQ(Dashes(*second), (std::vector<float>{4}));
  // The second path has one entry, so index 2 passes it by, and the call still succeeds because
  // the first path took the 9.
  EXPECT_TRUE(KWE_SetDashValue(both, 2, 9));  // only paths with a second entry
  EXPECT_EQ(Dashes(*first), (std::vector<float>{5, 9}));
  EXPECT_EQ(Dashes(*second), (std::vector<float>{4}));
}

TEST(PathRows, ValuesOfTheLayer) {
  // A new object has no dashes, and its width of 1 and miter limit of 10 are the initial values
  // PDF gives a graphics state.
  CPDF_PathObject plain;
  KWE_PathRowValues values = KWE_GetPathRowValues(plain);
  EXPECT_EQ(values.dash, "0");
  EXPECT_EQ(values.lineWidth, "1.0000");
  EXPECT_EQ(values.miterLimit, "10.0000");
  auto dashed = PathWithDashes({3, 1});
  dashed->fill_type = PDF_FILL_ALTERNATE;
  dashed->stroke = 0;
  values = KWE_GetPathRowValues(*dashed);
  EXPECT_EQ(values.dash, "Count:2;Array: [ 3.00  1.00 ] Offset:0.00");
  EXPECT_EQ(values.fillType, 1);
  EXPECT_EQ(values.stroke, 0);
}

}  // namespace

TEST(DashPattern, TypedRowTakesACountOrThePatternAsShown) {
  struct Case {
    const char* text;
    // True when the text was a bare number; values and phase then stay at their empty defaults,
    // and applying the result takes the entries from the first path.
    bool countOnly;
    int count;
    std::vector<float> values;
    float phase;
  };
  // The bare count is inclusive at 200, as 201 is among the refused texts. Spaces around the
  // brackets are optional, and a single zero entry is fine as long as another one is positive.
  const Case accepted[] = {
      {"3", true, 3, {}, 0},
      {" 2.7 ", true, 2, {}, 0},  // the whole part
      {"0", true, 0, {}, 0},
      {"200", true, 200, {}, 0},
      {"Count:2;Array: [ 6.00  3.00 ] Offset:1.50", false, 2, {6, 3}, 1.5f},
      {"Count:3;Array:[4 0 2]Offset:0", false, 3, {4, 0, 2}, 0},
  };
  for (const Case& c : accepted) {
    // A new object for each text keeps the values of an earlier pattern from showing up in the
    // result of a bare count.
    KWE_TypedDash dash;
    ASSERT_TRUE(KWE_ParseDashRow(c.text, &dash)) << c.text;
    EXPECT_EQ(dash.countOnly, c.countOnly) << c.text;
    EXPECT_EQ(dash.count, c.count) << c.text;
    EXPECT_EQ(dash.values, c.values) << c.text;
    EXPECT_EQ(dash.phase, c.phase) << c.text;
  }
  const char* const refused[] = {
      "201", "-1", "", "abc", "3 4", "nan",
      "Count:3;Array: [ 6  3 ] Offset:0",    // the count is not the entries'
      "Count:1;Array: [ 0 ] Offset:0",       // all zero: draws nothing
      "Count:2;Array: [ 6  -3 ] Offset:0",   // a negative dash
      "Count:2;Array: [ 6  3 ] Offset:-1",   // a negative offset
      "Count:2;Array: [ 6  3 ] Offset:0 x",  // more after the pattern
      "Count:2;Array: [ 6  3 ",              // cut short
  };
  for (const char* text : refused) {
    KWE_TypedDash dash;
    EXPECT_FALSE(KWE_ParseDashRow(text, &dash)) << text;
  }
}

TEST(DashPattern, ATypedPatternGoesToEveryPathWithItsPhase) {
  auto first = PathWithDashes({5, 2});
  // This path starts out solid, which shows that a full pattern does not depend on what a path had
  // before.
  auto second = PathWithDashes({});
  std::vector<CPDF_PathObject*> both{first.get(), second.get()};
  KWE_TypedDash dash;
  ASSERT_TRUE(KWE_ParseDashRow("Count:3;Array: [ 6 3 1 ] Offset:2", &dash));
  EXPECT_TRUE(KWE_ApplyTypedDash(both, dash));
  for (CPDF_PathObject* path : both) {
    EXPECT_EQ(Dashes(*path), (std::vector<float>{6, 3, 1}));
    EXPECT_EQ(path->graph_state->style.dash_phase, 2);
  }
  // The same object is parsed into again. Both paths now hold {6, 3, 1}, so a count of 1 leaves
  // {6} on each.
  ASSERT_TRUE(KWE_ParseDashRow("1", &dash));
  EXPECT_TRUE(KWE_ApplyTypedDash(both, dash));  // a count keeps the first path's values
  EXPECT_EQ(Dashes(*second), (std::vector<float>{6}));
  EXPECT_FALSE(KWE_ApplyTypedDash({}, dash));
}

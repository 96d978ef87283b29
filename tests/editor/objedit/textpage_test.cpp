// Text extraction of small pages: the spaces, line breaks and joins it
// inserts, the records it keeps, and its geometric queries.
#include <gtest/gtest.h>

#include "tests/editor/objedit/text_page_fixture.h"

namespace textpage_test {
namespace {

// Courier at 12 points: every glyph advances 7.2 points.
std::string Show(float x, float y, const std::string& text, const char* font = "F2") {
  // The text goes between the parentheses as it stands, so PDF escapes work in it: the C++ literal
  // "\\001" reaches the page as the octal escape for code 1. A lone parenthesis or a backslash
  // meant as text has to be passed escaped.
  return "BT /" + std::string(font) + " 12 Tf " + std::to_string(x) + " " + std::to_string(y) +
         " Td (" + text + ") Tj ET\n";
}

// The name becomes the suffix of the test's name, so it must be unique among the cases and made of
// letters and digits.
struct ExtractCase {
  const char* name;
  std::string content;
  const char* text;
};

class ExtractText : public TextPageTest, public ::testing::WithParamInterface<ExtractCase> {};

TEST_P(ExtractText, GivesThePageText) {
  // Each case gets the same form, which shows its word twice at one spot, but it is drawn only
  // where the content calls /X0.
  Extract(GetParam().content, {FormObject(Show(100, 700, "form") + Show(100, 700, "form"))});
  EXPECT_EQ(Text(), GetParam().text);
}

// "one" at 100 ends at 121.6, so "two" at 136 leaves a gap of 14.4, wide enough for a space. A TJ
// number moves the pen back by thousandths of the font size: at 12 points -300 opens 3.6 points
// and reads as a space, -100 opens 1.2 and does not, and 300 pulls the next glyph closer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractText,
    ::testing::Values(
        ExtractCase{"WordObjectsWithGapsGetOneSpaceEach",
                    Show(100, 700, "one") + Show(136, 700, "two") + Show(172, 700, "three"),
                    "one two three"},
        // "one" ends at 121.6; a gap of 1.4 is below a quarter of 7.2.
        ExtractCase{"NarrowGapGivesNoSpace", Show(100, 700, "one") + Show(123, 700, "two"),
                    "onetwo"},
        ExtractCase{"LinesGetCarriageReturnAndLineFeed",
                    Show(100, 700, "one") + Show(100, 680, "two"), "one\r\ntwo"},
        ExtractCase{"HyphenatedWordIsJoined", Show(100, 700, "exam-") + Show(100, 680, "ple"),
                    "example"},
        ExtractCase{"HyphenAfterDigitStays", Show(100, 700, "12-") + Show(100, 680, "ab"),
                    "12-\r\nab"},
        ExtractCase{"RepeatedObjectReadsOnce", Show(100, 700, "bold") + Show(100.5f, 700, "bold"),
                    "bold"},
        ExtractCase{"RepeatedObjectInUntransformedFormReadsOnce", "q /X0 Do Q", "form"},
        ExtractCase{"RepeatedObjectInTransformedFormReadsTwice", "q 1 0 0 1 10 -300 cm /X0 Do Q",
                    "form form"},
        ExtractCase{"LargeKerningIsSpace", "BT /F2 12 Tf 100 700 Td [(A) -300 (B)] TJ ET", "A B"},
        ExtractCase{"SmallKerningIsNoSpace", "BT /F2 12 Tf 100 700 Td [(A) -100 (B)] TJ ET", "AB"},
        ExtractCase{"PositiveKerningIsNoSpace", "BT /F2 12 Tf 100 700 Td [(A) 300 (B)] TJ ET",
                    "AB"},
        ExtractCase{"NoKerningSpaceAfterSpace", "BT /F2 12 Tf 100 700 Td [(A ) -300 (B)] TJ ET",
                    "A B"},
        ExtractCase{"NoKerningSpaceBeforeSpace", "BT /F2 12 Tf 100 700 Td [(A) -300 ( B)] TJ ET",
                    "A B"},
        ExtractCase{"UnmappedCodeStandsForItself", Show(100, 700, "xAy", "F3"), "xAy"},
        ExtractCase{"LigatureGivesItsLetters", Show(100, 700, "\\001", "F3"), "fi"},
        ExtractCase{"CodeZeroGivesNoText", Show(100, 700, "a\\000b", "F3"), "ab"}),
    [](const ::testing::TestParamInfo<ExtractCase>& info) { return info.param.name; });

TEST_F(TextPageTest, GeneratedCharsAreRecordsOfTheirOwn) {
  // The records are a, b, carriage return, line feed, c: the line break takes two indices of its
  // own, which callers counting chars must allow for.
  IKWE_TextPage& page = Extract(Show(100, 700, "ab") + Show(100, 680, "c"));
  ASSERT_EQ(page.CountChars(), 5);
  EXPECT_EQ(Info(2).unicode, 13);
  EXPECT_EQ(Info(3).unicode, 10);
  // A generated char has a unicode but no source on the page, hence no text object and an empty
  // box.
  for (int32_t i : {2, 3}) {
    EXPECT_EQ(Info(i).kind, KWE_CHAR_GENERATED);
    EXPECT_EQ(Info(i).text_object, nullptr);
    EXPECT_EQ(Info(i).box.right, 0);
  }
  EXPECT_EQ(Info(0).kind, KWE_CHAR_NORMAL);
  EXPECT_EQ(Info(0).font_size, 12);
  EXPECT_NEAR(Info(0).origin_x, 100, 0.01);
  EXPECT_NEAR(Info(1).origin_x, 107.2, 0.01);
}

TEST_F(TextPageTest, HyphenJoinDropsTheHyphenRecord) {
  IKWE_TextPage& page = Extract(Show(100, 700, "exam-") + Show(100, 680, "ple"));
  // "exam" and "ple" make seven records. The hyphen and the line break leave no gap in the
  // numbering, so index 4 is already the p on the lower line.
  ASSERT_EQ(page.CountChars(), 7);
  EXPECT_EQ(Info(3).unicode, 'm');
  EXPECT_EQ(Info(4).unicode, 'p');
  EXPECT_NEAR(Info(4).origin_y, 680, 0.01);
  EXPECT_EQ(Utf8(page.GetText(4, 3)), "ple");
}

TEST_F(TextPageTest, LigatureRecordsShareTheBoxWithConsecutiveText) {
  IKWE_TextPage& page = Extract(Show(100, 700, "\\001", "F3"));
  // One code on the page becomes two records, so each letter can be fetched alone, while both
  // carry the box of the single glyph.
  ASSERT_EQ(page.CountChars(), 2);
  EXPECT_EQ(Utf8(page.GetText(0, 1)), "f");
  EXPECT_EQ(Utf8(page.GetText(1, 1)), "i");
  EXPECT_EQ(Info(0).box.left, Info(1).box.left);
  EXPECT_EQ(Info(0).box.top, Info(1).box.top);
}

TEST_F(TextPageTest, CodeZeroKeepsARecordWithoutText) {
  IKWE_TextPage& page = Extract(Show(100, 700, "a\\000b", "F3"));
  // The zero code still takes index 1, so record indices and positions in the text differ from
  // here on: records 1 and 2 together give just "b".
  ASSERT_EQ(page.CountChars(), 3);
  EXPECT_EQ(Info(1).kind, KWE_CHAR_NO_UNICODE);
  EXPECT_EQ(Info(1).unicode, 0);
  EXPECT_EQ(Utf8(page.GetText(1, 2)), "b");

  // Ranges start at the text of their first record that has some.
  IKWE_TextPage& leading = Extract(Show(100, 700, "\\000\\000ab", "F3"));
  // A count of -1 runs to the last record, and a count past the end, such as 5 from record 3, is
  // cut to what is there.
  EXPECT_EQ(Utf8(leading.GetText(2, -1)), "ab");
  EXPECT_EQ(Utf8(leading.GetText(3, 5)), "b");
  EXPECT_EQ(Utf8(leading.GetText(0, 2)), "");
}

TEST_F(TextPageTest, TextInFormIsPlacedThroughTheFormMatrix) {
  // The form is shifted by 50 and -10, so text shown at (100, 700) inside it must be reported at
  // (150, 690) in page coordinates.
  Extract("q 1 0 0 1 50 -10 cm /X0 Do Q", {FormObject(Show(100, 700, "in"))});
  EXPECT_EQ(Text(), "in");
  EXPECT_NEAR(Info(0).origin_x, 150, 0.01);
  EXPECT_NEAR(Info(0).origin_y, 690, 0.01);
  EXPECT_EQ(Info(0).matrix.e, 50);
  EXPECT_GT(Info(0).box.left, 149);
}

// Text objects that give no chars (no items, only kerning, no font) and
// kernings at either end of a run never read past the items or records.
TEST_F(TextPageTest, ObjectsWithoutCharsAndEdgeKerningsAreSafe) {
  // The page is built here rather than through Extract because the odd objects have to be put into
  // its list before the text page reads it.
  page_.reset(new TestPage(Show(100, 700, "one"), {}));
  CPDF_Page& page = page_->page();
  CPDF_PageObject* first = CPDF_PageObjectHolder::GetObjectAt(page.GetObjectList().GetHead());
  // "two" between kernings; a kerning first has no number of its own.
  auto* kerned = static_cast<CPDF_TextObject*>(first->Clone());
  // There is one position fewer than codes: the number for code i stands at index i - 1. The last
  // kerning therefore takes -500, which at 12 points opens 6 points, and the first has none.
  const uint32_t two[] = {PDF_KERNING_CODE, 't', 'w', 'o', PDF_KERNING_CODE};
  const float two_positions[] = {0, 0, 0, -500};
  ASSERT_TRUE(kerned->SetData(5, two, two_positions, 136, 700));
  ASSERT_TRUE(page.AppendObject(kerned));

  // Between the two: an object emptied of its codes, one of a kerning only,
  // and one with codes but no font.
  auto* emptied = static_cast<CPDF_TextObject*>(first->Clone());
  emptied->SetEmpty();
  auto* kerning_only = static_cast<CPDF_TextObject*>(first->Clone());
  const uint32_t kerning[] = {PDF_KERNING_CODE};
  // A single code needs no positions, so the null array must not be read.
  ASSERT_TRUE(kerning_only->SetData(1, kerning, nullptr, 125, 700));
  auto* fontless = new CPDF_TextObject;
  const uint32_t codes[] = {'x', 'y'};
  const float positions[] = {7};
  ASSERT_TRUE(fontless->SetData(2, codes, positions, 300, 300));
  for (CPDF_PageObject* odd :
       {static_cast<CPDF_PageObject*>(emptied), static_cast<CPDF_PageObject*>(kerning_only),
        static_cast<CPDF_PageObject*>(fontless)})
    ASSERT_NE(page.InsertObject(page.GetObjectList().GetHead(), odd), nullptr);

  text_page_.reset(KWE_CreateTextPage(&page, 0));
  ASSERT_EQ(text_page_->ParseText(), 1);
  // The kerning after the last char reads as a space, as inside a run.
  EXPECT_EQ(Text(), "one two ");
}

TEST_F(TextPageTest, RangeRectsHaveOneRectanglePerTextObject) {
  // The generated space between the words adds no rectangle to the full range, which is why seven
  // records give two.
  IKWE_TextPage& page = Extract(Show(100, 700, "one") + Show(136, 700, "two"));
  KWE_RectArray rects;
  page.GetRangeRects(0, -1, rects);
  ASSERT_EQ(rects.GetSize(), 2);
  EXPECT_NEAR(rects[0].left, 100, 1.5);
  EXPECT_NEAR(rects[1].left, 136, 1.5);
  EXPECT_LT(rects[0].right, 136);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_LT(rects[i].bottom, 700);
    EXPECT_GT(rects[i].top, 705);
    EXPECT_LT(rects[i].top - rects[i].bottom, 14);
  }

  // Only the generated space: one all-zero rectangle.
  ASSERT_EQ(Info(3).kind, KWE_CHAR_GENERATED);
  KWE_RectArray generated;
  page.GetRangeRects(3, 1, generated);
  ASSERT_EQ(generated.GetSize(), 1);
  EXPECT_EQ(generated[0].left, 0);
  EXPECT_EQ(generated[0].top, 0);

  // A negative start is tolerated. This call also replaces the rectangles that GetRangeRect
  // indexes, leaving one.
  EXPECT_EQ(page.CountRangeRects(-5, 2), 1);
  float left = -1, top = -1, right = -1, bottom = -1;
  // Index 1 is now out of range, and the -1 values show that the outputs are then left untouched.
  page.GetRangeRect(1, left, top, right, bottom);
  EXPECT_EQ(left, -1);
  page.GetRangeRect(0, left, top, right, bottom);
  EXPECT_NEAR(left, 100, 1.5);
}

TEST_F(TextPageTest, IndexAtPosFindsTheBoxOrTheNearestWithinTolerance) {
  IKWE_TextPage& page = Extract(Show(100, 700, "one") + Show(136, 700, "two"));
  EXPECT_EQ(page.GetIndexAtPos(103, 703, 0, 0), 0);
  EXPECT_EQ(page.GetIndexAtPos(138, 703, 0, 0), 4);
  // Between the words: nothing without tolerance, the nearer char with it.
  EXPECT_EQ(page.GetIndexAtPos(126, 703, 0, 0), KWE_INDEX_NONE);
  // The point is 4.4 past the end of "one" at 121.6 and 10 short of "two" at 136, so the e wins.
  // At 134 the distances are 12.4 and 2, and the t wins.
  EXPECT_EQ(page.GetIndexAtPos(KWE_PagePoint{126, 703}, 30, 0), 2);
  EXPECT_EQ(page.GetIndexAtPos(134, 703, 30, 0), 4);
  EXPECT_EQ(page.GetIndexAtPos(400, 400, 0, 0), KWE_INDEX_NONE);
}

TEST_F(TextPageTest, NextIndexStepsOverLineBreaksAndBetweenLines) {
  IKWE_TextPage& page = Extract(Show(100, 700, "abc") + Show(100, 680, "xyz"));
  // Records 0 to 2 are "abc", 3 and 4 the line break, 5 to 7 "xyz". Directions 1 and -1 step in
  // reading order, 2 and -2 go to the line below or above.
  ASSERT_EQ(page.CountChars(), 8);
  EXPECT_EQ(page.GetNextIndex(2, 1), 5);
  EXPECT_EQ(page.GetNextIndex(5, -1), 2);
  EXPECT_EQ(page.GetNextIndex(0, -1), KWE_INDEX_NONE);
  EXPECT_EQ(page.GetNextIndex(7, 1), KWE_INDEX_PAST_END);
  // From b the step down lands on y, the char at the same horizontal place, not on the start of
  // the line.
  EXPECT_EQ(page.GetNextIndex(1, 2), 6);
  EXPECT_EQ(page.GetNextIndex(7, -2), 2);
  // The line breaks sit at the end of "abc": the last line has no next.
  EXPECT_EQ(page.GetNextIndex(6, 2), KWE_INDEX_NONE);
}

TEST_F(TextPageTest, WordBoundaryStopsAtTheFirstNonLetter) {
  IKWE_TextPage& page = Extract(Show(100, 700, "hello world"));
  EXPECT_EQ(page.GetWordBoundary(2, -1), 0);
  EXPECT_EQ(page.GetWordBoundary(2, 1), 5);
  // Going left the result is the index of the non-letter itself, here the space at 5, but 0 when
  // the text begins first. Going right it is the space or, at the end, the char count 11.
  EXPECT_EQ(page.GetWordBoundary(8, -1), 5);
  EXPECT_EQ(page.GetWordBoundary(8, 1), 11);
  EXPECT_EQ(page.GetWordBoundary(0, -1), -1);
  // Starting on a non-letter stops at once. A direction of 0 or an index outside the text gives
  // -1.
  EXPECT_EQ(page.GetWordBoundary(5, 1), 5);
  EXPECT_EQ(page.GetWordBoundary(2, 0), -1);
  EXPECT_EQ(page.GetWordBoundary(99, 1), -1);
}

TEST_F(TextPageTest, RectangleQueriesTakeTheCharsInside) {
  IKWE_TextPage& page =
      Extract(Show(100, 700, "one") + Show(136, 700, "two") + Show(100, 600, "three"));
  // Page coordinates grow upwards, so top is the larger value. The band from 690 to 720 leaves out
  // "three" at 600, and 130 to 200 leaves out "one".
  CQZ_RectF second;
  second.left = 130;
  second.right = 200;
  second.bottom = 690;
  second.top = 720;
  EXPECT_EQ(Utf8(page.GetTextInRect(second)), "two");

  CQZ_RectF all;
  all.right = 612;
  all.top = 792;
  EXPECT_EQ(Utf8(page.GetTextInRect(all)), Text());

  // The order here is left, top, right, bottom, while GetCharsInRect below takes left, right,
  // bottom, top. Swapping them compiles without complaint.
  ASSERT_EQ(page.CountRectRects(130, 720, 200, 690), 1);
  int32_t start = -1, count = -1;
  page.GetBoundaryPair(0, start, count);
  // "one" and the generated space take records 0 to 3, so "two" starts at 4. Asking for pair 1,
  // which does not exist, leaves the outputs as they were.
  EXPECT_EQ(start, 4);
  EXPECT_EQ(count, 3);
  page.GetBoundaryPair(1, start, count);
  EXPECT_EQ(start, 4);

  KWE_RectArray rects;
  page.GetCharsInRect(90, 200, 590, 720, rects);
  EXPECT_EQ(rects.GetSize(), 3);
}

TEST_F(TextPageTest, UnparsedPageAnswersNotParsed) {
  CPDF_Page unparsed;
  TextPagePtr page(KWE_CreateTextPage(&unparsed, 0));
  // A page whose content was never parsed cannot be extracted, and each query then has its own
  // answer for that: a special index, -1, an empty string or an untouched output.
  EXPECT_EQ(page->ParseText(), 0);
  EXPECT_FALSE(page->IsParsed());
  EXPECT_EQ(page->GetIndexAtPos(0, 0, 1, 1), KWE_INDEX_NOT_PARSED);
  EXPECT_EQ(page->GetNextIndex(0, 1), KWE_INDEX_NOT_PARSED);
  EXPECT_EQ(page->CountRangeRects(0, -1), -1);
  EXPECT_EQ(page->CountRectRects(0, 10, 10, 0), -1);
  EXPECT_EQ(page->GetWordBoundary(0, 1), -1);
  EXPECT_TRUE(page->GetText(0, -1).IsEmpty());
  KWE_CharInfo info;
  // The 3 is a marker: it survives only if GetCharInfo writes nothing.
  info.font_size = 3;
  page->GetCharInfo(0, info);
  EXPECT_EQ(info.font_size, 3);

  // A null page still yields a text page object, and the failure shows in ParseText.
  TextPagePtr missing(KWE_CreateTextPage(nullptr, 0));
  EXPECT_EQ(missing->ParseText(), 0);
}

}  // namespace
}  // namespace textpage_test

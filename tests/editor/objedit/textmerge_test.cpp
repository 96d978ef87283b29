/*
 * Joins text objects that share a line into one object, and cuts one object into several, checking
 * the text form, position and right edge of what comes out. Merging takes two calls:
 * KWE_GroupTextLines picks the objects that belong together and returns their indices, then
 * KWE_BuildMergedText makes a new object from those members. Splitting is a single call with a
 * list of character positions. The results are new objects that the tests must free, while the
 * loaded ones stay in place for comparison.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/objedit/kwe_textform.h"
#include "editor/objedit/kwe_textmerge.h"
#include "pdf/page/cpdf_textobject.h"
#include "tests/editor/objedit/text_objects_fixture.h"

namespace {

// "Hello" in Helvetica 12 is 27.336 wide (widths 722 556 222 222 556).
constexpr double kHelloEnd = 100 + 27.336;

class TextMergeTest : public textedit_test::TextObjectsTest {
 protected:
  // Keeps the order and count, so an index in a group also fits the list of texts passed in.
  std::vector<CPDF_PageObject*> Objects(const std::vector<CPDF_TextObject*>& texts) {
    return std::vector<CPDF_PageObject*>(texts.begin(), texts.end());
  }
  // Gives null when the texts form no group or more than one, as well as when the build itself
  // fails. A test that must tell these apart calls the two steps itself.
  std::unique_ptr<CPDF_TextObject> Merge(const std::vector<CPDF_TextObject*>& texts) {
    auto groups = KWE_GroupTextLines(Objects(texts));
    if (groups.size() != 1) return nullptr;
    std::vector<CPDF_TextObject*> members;
    for (int index : groups[0]) members.push_back(texts[index]);
    return std::unique_ptr<CPDF_TextObject>(KWE_BuildMergedText(members));
  }
  // The trailing space lets several pieces be strung together into one content stream. The font
  // argument holds both the resource name and the size.
  static std::string Place(double x, double y, const char* text, const char* font = "/F1 12") {
    return "BT " + std::string(font) + " Tf " + std::to_string(x) + " " + std::to_string(y) +
           " Td (" + text + ") Tj ET ";
  }
};

TEST_F(TextMergeTest, GapBetweenPiecesBecomesTheirKerning) {
  auto texts = Load(Place(100, 700, "Hello") + Place(kHelloEnd + 10, 700, "World"));
  double gap = 0;
  ASSERT_TRUE(KWE_GetTextGap(texts[0], texts[1], &gap));
  // Kerning counts in thousandths of the font size and a positive number moves back, so a gap of
  // 10 points at size 12 is -10 * 1000 / 12 = -833.33.
  EXPECT_NEAR(gap, -10 * 1000.0 / 12, 0.05);
  auto merged = Merge(texts);
  ASSERT_TRUE(merged);
  EXPECT_EQ(KWE_TextObjectToString(true, merged.get()), CQZ_String8("Hello[-833.33]World"));
  EXPECT_FLOAT_EQ(merged->GetPosX(), 100);
  // The last piece must not shift: its right edge is the same before and after the join.
  EXPECT_NEAR(merged->bbox.right, texts[1]->bbox.right, 0.05);
}

TEST_F(TextMergeTest, PiecesThatTouchBecomeOneRun) {
  auto texts = Load(Place(kHelloEnd, 700, "World") + Place(100, 700, "Hello"));
  // Selected right to left, joined left to right.
  auto merged = Merge(texts);
  ASSERT_TRUE(merged);
  // A gap of about zero writes no kerning, so the form has no "[0.00]" between the words.
  EXPECT_EQ(KWE_TextObjectToString(true, merged.get()), CQZ_String8("HelloWorld"));
  EXPECT_FLOAT_EQ(merged->GetPosX(), 100);
}

TEST_F(TextMergeTest, InnerKerningSurvivesTheJoin) {
  auto texts = Load("BT /F1 12 Tf 100 700 Td [(A) -120 (B)] TJ ET " + Place(200, 700, "C"));
  auto merged = Merge(texts);
  ASSERT_TRUE(merged);
  CQZ_String8 form = KWE_TextObjectToString(true, merged.get());
  // The first 12 characters end at the bracket that opens the new kerning. Its value depends on
  // the width of the B, so the right edge is checked in its place.
  EXPECT_EQ(form.Left(12), CQZ_String8("A[-120.00]B[")) << form.c_str();
  EXPECT_NEAR(merged->bbox.right, texts[1]->bbox.right, 0.05);
}

TEST_F(TextMergeTest, ObjectsThatDoNotShareALineStayApart) {
  const std::string cases[] = {
      Place(100, 700, "Hello") + Place(140, 697, "World"),  // a quarter size lower
      Place(100, 700, "Hello") + "BT /F1 12 Tf 0 1 -1 0 140 700 Tm (World) Tj ET",  // turned
      Place(100, 700, "Hello"),                             // alone
  };
  for (const std::string& content : cases) {
    auto texts = Load(content);
    EXPECT_TRUE(KWE_GroupTextLines(Objects(texts)).empty()) << content;
  }
  // The limit lies between the two drops: 3 points of 12 is 0.25 and stays apart, 2.5 points is
  // about 0.21 and still joins.
  auto texts = Load(Place(100, 700, "Hello") + Place(140, 697.5, "World"));
  EXPECT_EQ(KWE_GroupTextLines(Objects(texts)).size(), 1u);
}

// The first piece's font is the viewer's: a piece in another font or size
// joins, its characters written anew in the first piece's font and size; so
// does one whose size is written as a scale of its text matrix.
TEST_F(TextMergeTest, PiecesInOtherFontsOrSizesJoinTheFirstFont) {
  const std::string world = std::to_string(kHelloEnd);
  // Each piece starts where "Hello" ends, so no kerning is due and the expected form is the same
  // for all four. The last has font size 1 scaled by 12, which shows at size 12.
  const std::string others[] = {
      Place(kHelloEnd, 700, "World", "/F2 12"), Place(kHelloEnd, 700, "World", "/F1 14"),
      Place(kHelloEnd, 700, "World", "/F3 10"),
      "BT /F1 1 Tf 12 0 0 12 " + world + " 700 Tm (World) Tj ET",
  };
  for (const std::string& font : others) {
    auto texts = Load(Place(100, 700, "Hello") + font);
    auto merged = Merge(texts);
    ASSERT_TRUE(merged) << font;
    EXPECT_EQ(KWE_TextObjectToString(true, merged.get()), CQZ_String8("HelloWorld")) << font;
    EXPECT_EQ(merged->text_state->font, texts[0]->text_state->font);
    EXPECT_FLOAT_EQ(merged->text_state->font_size, 12);
  }
}

// Embedded fonts join by their names: two resources of one embedded font
// join, an embedded font of another name keeps its piece apart.
TEST_F(TextMergeTest, EmbeddedFontsJoinOnlyByTheirNames) {
  const std::string program =
      writer_test::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  if (program.empty()) GTEST_SKIP() << "the Liberation Sans font is missing";
  // The fonts share descriptor 9 and so one font program; the name is what tells them apart.
  auto font = [](const char* name) {
    return std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + name +
           " /FirstChar 32 /LastChar 126 /Encoding /WinAnsiEncoding /FontDescriptor 9 0 R >>";
  };
  // Object numbers follow the order of this list, starting at 1. Nothing refers to object 8, the
  // empty stream, but without it the descriptor and the font program would no longer be 9 and 10.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
      "/Font << /A 5 0 R /B 6 0 R /C 7 0 R >> >> >>",
      textpage_test::StreamObject(
          Place(100, 700, "Hello", "/A 12") + Place(160, 700, "World", "/B 12") +
          Place(100, 600, "Hello", "/A 12") + Place(160, 600, "There", "/C 12")),
      font("Arial"), font("Arial"), font("Verdana"),
      "<< /Length 0 >>\nstream\n\nendstream",
      "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 -200 1000 900] "
      "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 10 0 R >>",
      textpage_test::StreamObject(program, "/Length1 " + std::to_string(program.size())),
  };
  writer_test::OpenedPdf pdf(writer_test::BuildPdf(objects, "/Root 1 0 R"));
  ASSERT_NE(pdf.document(), nullptr);
  CPDF_DocumentResourceLoader loader(pdf.document());
  CPDF_Page page;
  page.Load(pdf.document(), pdf.document()->GetPage(0), false, &loader);
  page.ParseContent(nullptr);
  std::vector<CPDF_PageObject*> texts;
  // Page order gives the indices used below: 0 and 1 are the line at 700, 2 and 3 the line at 600.
  for (auto* node = page.GetObjectList().GetHead(); node; node = node->next)
    texts.push_back(CPDF_PageObjectHolder::GetObjectAt(node));
  ASSERT_EQ(texts.size(), 4u);
  // Pieces in fonts that are not embedded join whatever the font, so the name rule is tested only
  // if this holds.
  ASSERT_TRUE(textedit_test::FontOf(static_cast<CPDF_TextObject*>(texts[0]))->IsEmbedded());
  // Objects 2 and 3 share a line too, but their fonts /A and /C differ in name, so they form no
  // group.
  EXPECT_EQ(KWE_GroupTextLines(texts), (std::vector<std::vector<int>>{{0, 1}}));
}

TEST_F(TextMergeTest, GroupsFollowLinesAndIgnoreOtherKinds) {
  auto texts = Load(Place(100, 700, "a") + Place(100, 600, "b") + Place(150, 700, "c") +
                    Place(150, 600, "d") + Place(200, 500, "e"));
  std::vector<CPDF_PageObject*> objects = Objects(texts);
  // The null takes index 1 and moves the later objects up by one: b is 2, c is 3, d is 4. The "e"
  // is alone on its line and appears in no group.
  objects.insert(objects.begin() + 1, nullptr);  // stands for a path among them
  auto groups = KWE_GroupTextLines(objects);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (std::vector<int>{0, 3}));
  EXPECT_EQ(groups[1], (std::vector<int>{2, 4}));
}

TEST_F(TextMergeTest, PieceThatCannotBeReadBackMergesNothing) {
  auto texts = Load(Place(100, 700, "A") + Place(200, 700, "B"));
  // Text that starts with a kerning has no text form that reads back.
  CQZ_String8 segments[] = {CQZ_String8(), CQZ_String8("A")};
  float kernings[] = {-300, 0};
  ASSERT_TRUE(texts[0]->SetSegments(segments, kernings, 2));
  // Grouping still accepts the pair, so the null below comes from the build. Going through Merge
  // would hide which step refused.
  ASSERT_EQ(KWE_GroupTextLines(Objects(texts)).size(), 1u);
  std::unique_ptr<CPDF_TextObject> merged(KWE_BuildMergedText({texts[0], texts[1]}));
  EXPECT_EQ(merged, nullptr) << KWE_TextObjectToString(true, texts[0]).c_str();
}

}  // namespace

#include "editor/objedit/kwe_textsplit.h"

namespace {

class TextSplitTest : public textedit_test::TextObjectsTest {};

TEST_F(TextSplitTest, PiecesStandWhereTheirCharactersStood) {
  auto texts = Load("BT /F1 12 Tf 100 700 Td [(Hel) -100 (lo World)] TJ ET");
  // Cuts count characters and skip the kerning. The second 5 adds nothing, and 0 and 99 lie
  // outside the 11 characters' inner positions, which leaves cuts at 2 and 5 and so three pieces.
  std::vector<CPDF_TextObject*> pieces = KWE_SplitTextAt(texts[0], {2, 5, 5, 99, 0});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(KWE_TextObjectToString(true, pieces[0]), CQZ_String8("He"));
  EXPECT_EQ(KWE_TextObjectToString(true, pieces[1]), CQZ_String8("l[-100.00]lo"));
  EXPECT_EQ(KWE_TextObjectToString(true, pieces[2]), CQZ_String8(" World"));
  EXPECT_FLOAT_EQ(pieces[0]->GetPosX(), 100);
  // "He" is 722 + 556 thousandths of 12 wide.
  EXPECT_NEAR(pieces[1]->GetPosX(), 100 + 1.278 * 12, 0.01);
  // Holds only if the last piece's start takes in the -100 kerning as well as the widths before
  // it.
  EXPECT_NEAR(pieces[2]->bbox.right, texts[0]->bbox.right, 0.01);
  EXPECT_TRUE(pieces[2]->text_state == texts[0]->text_state);
  // The pieces belong to the caller.
  for (CPDF_TextObject* piece : pieces) delete piece;
  // Cuts at the two ends divide nothing, and the result is then an empty list, not one whole copy.
  EXPECT_TRUE(KWE_SplitTextAt(texts[0], {0, 11}).empty());
}

}  // namespace

/*
 * Checks the turning of text into outline paths, first for single text objects and then for whole
 * files. The object tests load a one-text page, run the converter on it and compare the resulting
 * path's box, fill and stroke with the text. The file tests write a small PDF, convert it to a
 * second file and open that again to look at its objects and fonts. A progress sink counts the
 * finished pages and can ask for cancellation partway.
 */
#include <gtest/gtest.h>

#include "editor/objedit/ckwe_texttopath.h"
#include "editor/shell/document/kwe_progress.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_textobject.h"
#include "tests/editor/objedit/text_objects_fixture.h"

namespace {

class TextToPathTest : public textedit_test::TextObjectsTest {
 protected:
  // Converts the page's only text object; the new path, or null.
  CPDF_PathObject* Convert(const std::string& content) {
    auto texts = Load(content);
    if (texts.size() != 1) return nullptr;
    // The page holds one object, so the list's head is the node of the text.
    auto* node = Page().GetObjectList().GetHead();
    std::vector<CPDF_PathObject*> paths;
    std::vector<CPDF_PageObjectHolder::Position> positions;
    CKWE_TextToPath converter;
    // Paths and positions are parallel lists: each position tells where in the page's list the
    // path of the same index belongs.
    if (!converter.ConvertTextObject(texts[0], &Page(), node, &paths, &positions)) return nullptr;
    EXPECT_EQ(paths.size(), 1u);
    EXPECT_EQ(positions[0], node->next);  // right after the text
    // Set only on success, so a test must check the path before it reads text_.
    text_ = texts[0];
    return paths[0];
  }
  // A failed conversion gives -1. Should both sides of a comparison fail, their difference of 0
  // still misses the expected shift.
  float Right(const std::string& content) {
    CPDF_PathObject* path = Convert(content);
    return path ? path->bbox.right : -1;
  }
  CPDF_TextObject* text_ = nullptr;
};

TEST_F(TextToPathTest, OutlinesCoverTheTextAndKeepItsColour) {
  CPDF_PathObject* path = Convert("BT /F1 12 Tf 0 0 1 rg 100 700 Td (AB) Tj ET");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->fill_type, PDF_FILL_WINDING);
  EXPECT_EQ(path->stroke, 0);
  EXPECT_TRUE(path->color_state == text_->color_state);
  EXPECT_GT(path->path.GetPath()->GetPointCount(), 8);
  // The glyphs lie inside the text's box: A starts at the origin, B one
  // advance (667 thousandths of 12) further.
  EXPECT_NEAR(path->bbox.left, 100, 0.5);
  // B starts at 100 + 8.004, and its outline must reach at least 6 points beyond that. A path
  // holding only the A, or both letters on one spot, would end too early.
  EXPECT_GT(path->bbox.right, 100 + 0.667 * 12 + 6);
  EXPECT_LE(path->bbox.right, text_->bbox.right + 0.5);
  EXPECT_GE(path->bbox.bottom, text_->bbox.bottom - 0.5);
  EXPECT_LE(path->bbox.top, text_->bbox.top + 0.5);
}

TEST_F(TextToPathTest, PenFollowsSpacingAndKerning) {
  const float plain = Right("BT /F1 12 Tf 100 700 Td (A A) Tj ET");
  // Word spacing acts once, on the single space, and moves the last A by 2.
  EXPECT_NEAR(Right("BT /F1 12 Tf 2 Tw 100 700 Td (A A) Tj ET") - plain, 2, 0.01);
  // Character spacing of 1 also gives 2: it is added after the first A and after the space, while
  // the part after the last glyph does not move the outline's edge.
  EXPECT_NEAR(Right("BT /F1 12 Tf 1 Tc 100 700 Td (A A) Tj ET") - plain, 2, 0.01);
  // A kerning of 100 pulls the pen back by 100 / 1000 * 12 = 1.2 points.
  EXPECT_NEAR(Right("BT /F1 12 Tf 100 700 Td [(A ) 100 (A)] TJ ET") - plain, -1.2, 0.01);
}

TEST_F(TextToPathTest, RenderModeDecidesFillAndStroke) {
  struct Case {
    int mode, fill, stroke;
  } cases[] = {{0, PDF_FILL_WINDING, 0}, {1, PDF_FILL_NONE, 1}, {2, PDF_FILL_WINDING, 1},
               {3, PDF_FILL_NONE, 0},    {5, PDF_FILL_NONE, 1}, {7, PDF_FILL_NONE, 0}};
  for (const Case& c : cases) {
    CPDF_PathObject* path =
        Convert("BT /F1 12 Tf " + std::to_string(c.mode) + " Tr 100 700 Td (A) Tj ET");
    ASSERT_TRUE(path) << c.mode;
    EXPECT_EQ(path->fill_type, c.fill) << c.mode;
    EXPECT_EQ(path->stroke, c.stroke) << c.mode;
  }
}

TEST_F(TextToPathTest, TextWithoutOutlinesMakesNoPath) {
  // Spaces move the pen but have no outline, so the conversion reports failure and the page keeps
  // its text object.
  EXPECT_EQ(Convert("BT /F1 12 Tf 100 700 Td (   ) Tj ET"), nullptr);
  EXPECT_EQ(Page().CountObjects(), 1);
}

// Counts the cancel questions and page steps of a conversion.
class Progress : public IKWE_ProgressSink {
 public:
  void SetStatusText(uint32_t id) override { statuses.push_back(id); }
  void StepPages(int delta) override { pages += delta; }
  // The first cancelAfter questions are answered no and the next one yes. With the default of 1000
  // a small document runs through.
  bool IsCancelRequested() override { return ++asked > cancelAfter; }
  std::vector<uint32_t> statuses;
  int pages = 0, asked = 0, cancelAfter = 1000;
};

class DocumentToPathTest : public font_test::FontTest {
 protected:
  // Two pages of text, the second one through a form XObject.
  void SetUp() override {
    font_test::FontTest::SetUp();
    const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const std::string page1 = "BT /F1 24 Tf 72 700 Td (Page one) Tj ET";
    const std::string form = "BT /F1 24 Tf 72 600 Td (In a form) Tj ET";
    auto stream = [](const std::string& data, const std::string& entries) {
      return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
             data + "\nendstream";
    };
    // Objects are numbered by their place in this list, starting at 1, so the references inside
    // the strings depend on the order. The font, object 7, serves both the first page and the
    // form.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
        "/Resources << /Font << /F1 7 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R "
        "/Resources << /XObject << /X0 8 0 R >> >> >>",
        stream(page1, ""),
        stream("q /X0 Do Q", ""),
        font,
        stream(form, "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                     "/Resources << /Font << /F1 7 0 R >> >>")};
    source_ = writer_test::ScratchPath("texttopath_source.pdf");
    target_ = writer_test::ScratchPath("texttopath_target.pdf");
    writer_test::WriteFile(source_, writer_test::BuildPdf(objects, "/Root 1 0 R"));
    // A target left by an earlier run would make the check that nothing was written fail.
    std::remove(target_.c_str());
  }
  std::string source_, target_;
};

TEST_F(DocumentToPathTest, EveryPageLosesItsTextAndFonts) {
  Progress progress;
  ASSERT_EQ(KWE_ConvertFileTextToPaths(source_.c_str(), target_.c_str(), &progress),
            KWE_WORKER_DONE);
  EXPECT_EQ(progress.pages, 2);
  writer_test::OpenedPdf saved(writer_test::ReadFile(target_));
  ASSERT_EQ(saved.result(), 0);
  ASSERT_EQ(saved.document()->GetPageCount(), 2);
  for (int i = 0; i < 2; ++i) {
    CPDF_Page page;
    page.Load(saved.document(), saved.document()->GetPage(i), false);
    page.ParseContent(nullptr);
    int texts = 0, paths = 0;
    // This walks the page's own list, so the second page passes only if the text of its form has
    // become paths on the page itself.
    for (auto* node = page.GetObjectList().GetHead(); node; node = node->next) {
      int type = CPDF_PageObjectHolder::GetObjectAt(node)->GetType();
      texts += type == PDF_PAGEOBJ_TEXT;
      paths += type == PDF_PAGEOBJ_PATH;
    }
    EXPECT_EQ(texts, 0) << i;
    EXPECT_GT(paths, 0) << i;
    CPDF_Dictionary* resources = saved.document()->GetPage(i)->GetDict("Resources");
    EXPECT_FALSE(resources && resources->KeyExist("Font")) << i;
  }
  // A second opinion from an external tool, asked only where it is installed.
  if (writer_test::HaveTool("pdffonts")) {
    std::string out;
    writer_test::Run("pdffonts " + writer_test::Quote(target_), &out);
    EXPECT_EQ(out.find("Helvetica"), std::string::npos) << out;
  }
}

// The counter counts the pages done: a page that cannot be read is not
// counted.
TEST_F(DocumentToPathTest, TheCounterCountsFinishedPages) {
  // Replaces the source from SetUp: the first page is valid though empty and gets counted, while
  // the second entry is a string instead of a page and makes the whole conversion fail.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
      "(not a page)"};
  writer_test::WriteFile(source_, writer_test::BuildPdf(objects, "/Root 1 0 R"));
  Progress progress;
  EXPECT_EQ(KWE_ConvertFileTextToPaths(source_.c_str(), target_.c_str(), &progress),
            KWE_WORKER_FAILED);
  EXPECT_EQ(progress.pages, 1);
}

TEST_F(DocumentToPathTest, CancelWritesNothing) {
  Progress progress;
  // The first question is answered no and the second yes, so the conversion has already started
  // when it is stopped, and still no target may appear.
  progress.cancelAfter = 1;
  EXPECT_EQ(KWE_ConvertFileTextToPaths(source_.c_str(), target_.c_str(), &progress),
            KWE_WORKER_CANCELLED);
  EXPECT_FALSE(writer_test::FileExists(target_));
  // A source that does not exist is a failure, not a cancellation, and the call accepts a null
  // progress sink.
  EXPECT_EQ(KWE_ConvertFileTextToPaths((source_ + ".missing").c_str(), target_.c_str(), nullptr),
            KWE_WORKER_FAILED);
}

}  // namespace

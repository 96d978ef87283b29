/*
 * Draws small pages, built from content text, through a render context onto a 200 by 200 canvas
 * and checks single pixels. A test parses its page, takes the display matrix, appends page and
 * matrix as a layer, then renders the layers at once or hands the context to a progressive
 * renderer that can stop and go on. The context also remembers, form by form, whether blending
 * happens inside, so the tests of that memory must reuse one context across drawings. The transfer
 * function test skips the layers and draws an object list directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "codec/iqz_pause.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using content_test::ContentPage;
using render_test::Canvas;
using render_test::Near;

const uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

// Answers yes whenever it is asked, so a renderer given this pause stops at the first point where
// it checks.
class AlwaysPause : public IQZ_Pause {
 public:
  bool NeedToPauseNow() override { return true; }
};

// count squares of 1 x 1 in rows of 100 from the bottom left, each
// separately filled.
std::string Squares(int count) {
  // The colour is set once and holds for the squares after it, as nothing here saves or restores
  // the graphics state.
  std::string content = "1 0 0 rg ";
  // Each "re f" pair becomes a page object of its own, so the object count equals count. For i =
  // 149 the text is "49 1 1 1 re f", a square at (49, 1).
  for (int i = 0; i < count; ++i)
    content += std::to_string(i % 100) + " " + std::to_string(i / 100) + " 1 1 re f ";
  return content;
}

TEST(RenderContext, LayersDrawInOrderAndAStopObjectEndsEverything) {
  ContentPage bottom("1 0 0 rg 10 10 100 100 re f 0 1 0 rg 150 150 20 20 re f");
  ContentPage top("0 0 1 rg 50 50 100 100 re f");
  // One matrix serves both layers, so a point such as (80, 80) means the same place on either
  // page.
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(bottom.page());

  Canvas both;
  CPDF_RenderContext context;
  EXPECT_EQ(context.CountLayers(), 0);
  context.Render(both.device(), nullptr, nullptr);  // nothing to draw
  EXPECT_TRUE(Near(both.At(30, 30), kWhite));
  context.AppendLayer(&bottom.page(), &matrix);
  context.AppendLayer(&top.page(), &matrix);
  context.Render(both.device(), nullptr, nullptr);
  EXPECT_TRUE(Near(both.At(30, 30), kRed));
  EXPECT_TRUE(Near(both.At(80, 80), kBlue));  // the second layer on top
  EXPECT_TRUE(Near(both.At(160, 160), 0x00FF00));

  // Stopping at the bottom layer's second object leaves it and the whole
  // top layer out.
  CQZ_Bitmap background;
  ASSERT_TRUE(background.Create(render_test::kPageSize, render_test::kPageSize, QZ_FMT_RGB));
  background.Clear(0xFF000000);
  context.GetBackground(&background, bottom.object(1), nullptr, nullptr);
  // Bitmap rows count from the top and page points from the bottom, so y = 30 reads row 169.
  auto at = [&](int x, int y) {
    return background.GetPixel(x, render_test::kPageSize - 1 - y) & 0xFFFFFF;
  };
  EXPECT_TRUE(Near(at(30, 30), kRed));
  EXPECT_TRUE(Near(at(80, 80), kRed));
  // The bitmap was cleared to black, so white here shows that GetBackground lays its own white
  // ground before drawing.
  EXPECT_TRUE(Near(at(160, 160), kWhite));
}

TEST(RenderContext, RemembersWhetherIsolatedFormsBlendInside) {
  // One isolated form with a Multiply inside, one without, each drawn twice.
  ContentPage page("/Fm1 Do /Fm2 Do /Fm1 Do /Fm2 Do", "<< /XObject << >> >>");
  const char* kForm =
      "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /I true >> "
      "/Resources << /ExtGState << /G << /BM /%s >> >> >>";
  for (const char* name : {"Fm1", "Fm2"}) {
    char dict[256];
    // The third character of the name picks the mode: Fm1 gets Multiply, Fm2 gets Normal.
    std::snprintf(dict, sizeof(dict), kForm, name[2] == '1' ? "Multiply" : "Normal");
    page.resources()->GetDict("XObject")->SetAt(
        name, content_test::NewStream("/G gs 1 0 0 rg 10 10 50 50 re f",
                                      std::string("<< ") + dict + " >>"));
  }
  // The forms were added after the page was built, so its content is parsed again for the Do
  // operators to find them.
  page.Reparse();
  ASSERT_EQ(page.page().CountObjects(), 4);
  auto form = [&](int index) {
    return static_cast<const CPDF_FormObject*>(page.object(index))->form;
  };
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(page.page());
  CPDF_RenderContext context;
  context.AppendLayer(&page.page(), &matrix);
  bool blends = false;
  // The return value tells whether an answer is kept, and blends receives the answer itself.
  // Before the first drawing there is none.
  EXPECT_FALSE(context.FindBlendsInside(form(0), blends));
  Canvas canvas;
  context.Render(canvas.device(), nullptr, nullptr);
  EXPECT_TRUE(Near(canvas.At(30, 30), kRed));
  ASSERT_TRUE(context.FindBlendsInside(form(0), blends));
  EXPECT_TRUE(blends);
  ASSERT_TRUE(context.FindBlendsInside(form(1), blends));
  // The variable still held true from the form before, so false must have been written by this
  // lookup.
  EXPECT_FALSE(blends);
}

// The answer kept for a form is the one a later drawing takes: a form found
// not to blend inside is drawn straight onto the page again, although a
// Multiply has been set inside it since (fresh, it would be drawn apart,
// its red over nothing).
TEST(RenderContext, AKeptAnswerDecidesHowTheFormIsDrawnAgain) {
  ContentPage page("0 1 0 rg 0 0 200 200 re f /Fm1 Do", "<< /XObject << >> >>");
  page.resources()->GetDict("XObject")->SetAt(
      "Fm1", content_test::NewStream("1 0 0 rg 10 10 50 50 re f",
                                     "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                     "/Group << /S /Transparency /I true >> >>"));
  page.Reparse();
  ASSERT_EQ(page.page().CountObjects(), 2);
  // Object 0 is the green ground and object 1 the form. The cast is unchecked, so the content
  // order must stay as it is.
  const CPDF_Form* form = static_cast<const CPDF_FormObject*>(page.object(1))->form;
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(page.page());
  CPDF_RenderContext context;
  context.AppendLayer(&page.page(), &matrix);
  Canvas first;
  context.Render(first.device(), nullptr, nullptr);
  EXPECT_TRUE(Near(first.At(30, 30), kRed));
  CPDF_PageObject* square = CPDF_PageObjectHolder::GetObjectAt(form->GetObjectList().GetHead());
  ASSERT_NE(square, nullptr);
  // The square is changed in place inside the parsed form, with no new parse, so the next drawing
  // meets the same form object.
  square->general_state.GetWritable()->SetBlendMode("Multiply");
  Canvas again;
  context.Render(again.device(), nullptr, nullptr);
  // Red times green is zero in each channel, hence black. Drawn apart, the square would stay red.
  EXPECT_TRUE(Near(again.At(30, 30), 0x000000));
}

TEST(RenderContext, TransferFunctionsOfTheDocumentMapColours) {
  // The render module is set up after the module manager exists. The inner block ends the
  // document, page and context before the manager is destroyed.
  ASSERT_NE(CPDF_ModuleManager::Create(), nullptr);
  ASSERT_TRUE(PDF_InitRenderModule());
  {
    CPDF_Document document(nullptr);
    ContentPage page("/GS0 gs 1 0 0 rg 10 10 50 50 re f",
                     "<< /ExtGState << /GS0 << /TR << /FunctionType 2 /Domain [0 1] /C0 [1] "
                     "/C1 [0] /N 1 >> >> >> >>");
    Canvas canvas;
    CPDF_RenderContext context;
    context.Create(&document, nullptr, nullptr);
    CQZ_AffineMatrix matrix = render_test::DisplayMatrix(page.page());
    context.DrawObjectList(canvas.device(), &page.page(), &matrix, nullptr);
    // The function gives 1 - x for each component, so (1, 0, 0) becomes (0, 1, 1).
    EXPECT_TRUE(Near(canvas.At(30, 30), 0x00FFFF));  // red inverted
  }
  CPDF_ModuleManager::Destroy();
}

TEST(ProgressiveRenderer, DrawsInBatchesBetweenPauses) {
  ContentPage page(Squares(250));
  ASSERT_EQ(page.page().CountObjects(), 250);
  Canvas canvas;
  CPDF_RenderContext context;
  context.CreateForPage(&page.page());
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(page.page());
  context.AppendLayer(&page.page(), &matrix);

  AlwaysPause pause;
  CPDF_ProgressiveRenderer renderer;
  renderer.Start(&context, canvas.device(), nullptr, &pause);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kToBeContinued);
  // Square i sits at (i % 100, i / 100): 100 drawn per call.
  EXPECT_TRUE(Near(canvas.At(99, 0), kRed));
  EXPECT_TRUE(Near(canvas.At(0, 1), kWhite));
  renderer.Continue(&pause);
  // The second call draws squares 100 to 199. The last of them sits at (99, 1), and square 200 at
  // (0, 2) is still missing.
  EXPECT_TRUE(Near(canvas.At(99, 1), kRed));
  EXPECT_TRUE(Near(canvas.At(0, 2), kWhite));
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kToBeContinued);
  renderer.Continue(&pause);
  EXPECT_TRUE(Near(canvas.At(49, 2), kRed));
  // Only 50 squares were left, so the renderer finishes although the pause object still says yes.
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kDone);

  // Starting again before Clear fails without drawing.
  renderer.Start(&context, canvas.device(), nullptr, nullptr);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kFailed);
  renderer.Clear();
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kReady);
  renderer.Start(nullptr, canvas.device(), nullptr, nullptr);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kFailed);
}

TEST(ProgressiveRenderer, ParsesContentAsItDraws) {
  // A page whose content has not been parsed: the renderer parses it and
  // draws everything without a pause object.
  ContentPage parsed(Squares(150));
  CPDF_Page page;
  // The new page borrows the dictionary and loader of parsed, which is declared first and so
  // outlives it.
  page.Load(nullptr, parsed.dict(), false, &parsed.loader());
  page.StartParse(nullptr);
  ASSERT_NE(page.GetParseState(), PDF_CONTENT_PARSED);
  Canvas canvas;
  CPDF_RenderContext context;
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(page);
  context.AppendLayer(&page, &matrix);
  CPDF_ProgressiveRenderer renderer;
  renderer.Start(&context, canvas.device(), nullptr, nullptr);
  EXPECT_EQ(renderer.GetStatus(), CPDF_ProgressiveRenderer::kDone);
  EXPECT_EQ(page.GetParseState(), PDF_CONTENT_PARSED);
  // Square 149, the last one, sits at (49, 1), so its red shows that drawing reached the end of
  // the content.
  EXPECT_TRUE(Near(canvas.At(49, 1), kRed));
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/object/cpdf_dictionary.h"
#include "render/ge/cqz_rasterdriver.h"
#include "render/pdfrender/cpdf_renderstatus.h"
#include "tests/render/pdfrender/generated_pdf.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using content_test::ContentPage;
using render_test::Canvas;
using render_test::Near;

struct Probe {
  int x, y;
  uint32_t rgb;
};

struct PageCase {
  const char* what;
  std::string content;
  std::string resources;
  std::vector<Probe> probes;
};

const uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// A form of two overlapping blue squares, 0..20 and 10..30 in form space.
const char* kSquaresForm = "0 0 1 rg 0 0 20 20 re f 10 10 20 20 re f";

TEST(RenderStatus, PathsClipsAndForms) {
  const PageCase cases[] = {
      {"fill and stroke",
       "1 0 0 rg 10 10 50 50 re f 0 0 1 RG 4 w 100 20 m 180 20 l S",
       "<<>>",
       {{35, 35, kRed}, {5, 5, kWhite}, {140, 20, kBlue}, {140, 25, kWhite}}},
      {"stroke colour and width come from the state",
       "0 1 0 RG 10 w 20 100 m 180 100 l S",
       "<<>>",
       {{100, 96, kGreen}, {100, 104, kGreen}, {100, 108, kWhite}}},
      {"even-odd fill leaves the inner square",
       "1 0 0 rg 10 10 100 100 re 40 40 40 40 re f*",
       "<<>>",
       {{20, 20, kRed}, {60, 60, kWhite}}},
      {"clip limits the fill, and ends with its state",
       "q 100 100 50 50 re W n 0 1 0 rg 80 80 100 100 re f Q 0 0 1 rg 10 10 20 20 re f",
       "<<>>",
       {{120, 120, kGreen}, {90, 90, kWhite}, {170, 170, kWhite}, {20, 20, kBlue}}},
      {"an empty clip hides everything after it",
       "q 0 0 m W n 1 0 0 rg 0 0 200 200 re f Q",
       "<<>>",
       {{100, 100, kWhite}}},
      {"default colour is black", "10 10 20 20 re f", "<<>>", {{20, 20, 0x000000}}},
      {"blend mode: red multiplied over green is black",
       "0 1 0 rg 10 10 50 50 re f /GS0 gs 1 0 0 rg 30 30 50 50 re f",
       "<< /ExtGState << /GS0 << /BM /Multiply >> >> >>",
       {{20, 20, kGreen}, {40, 40, 0x000000}, {70, 70, kRed}}},
      {"constant fill alpha on a path",
       "/GS0 gs 0 0 1 rg 10 10 50 50 re f",
       "<< /ExtGState << /GS0 << /ca 0.5 >> >> >>",
       {{30, 30, 0x8080FF}}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    ContentPage page(c.content, c.resources);
    Canvas canvas;
    render_test::RenderPage(page.page(), canvas);
    for (const Probe& p : c.probes)
      EXPECT_TRUE(Near(canvas.At(p.x, p.y), p.rgb, 3)) << "at " << p.x << ", " << p.y;
  }
}

// The page draws the form twice through Do, once opaque at (20, 20) and
// once at half opacity at (120, 120).
ContentPage* NewFormPage() {
  ContentPage* page =
      new ContentPage("q 1 0 0 1 20 20 cm /Fm1 Do Q q /GS0 gs 1 0 0 1 120 120 cm /Fm1 Do Q",
                      "<< /XObject << >> /ExtGState << /GS0 << /ca 0.5 >> >> >>");
  page->dict()
      ->GetDict("Resources")
      ->GetDict("XObject")
      ->SetAt("Fm1",
              content_test::NewStream(kSquaresForm, "<< /Subtype /Form /BBox [0 0 40 40] >>"));
  page->Reparse();
  return page;
}

TEST(RenderStatus, FormsDrawTheirContentAndFadeAsAGroup) {
  std::unique_ptr<ContentPage> page(NewFormPage());
  ASSERT_EQ(page->page().CountObjects(), 2);
  Canvas canvas;
  render_test::RenderPage(page->page(), canvas);
  EXPECT_TRUE(Near(canvas.At(25, 25), kBlue));
  EXPECT_TRUE(Near(canvas.At(35, 35), kBlue));
  EXPECT_TRUE(Near(canvas.At(45, 25), kWhite));
  // Half opacity as a whole: the overlap is no darker than either square.
  EXPECT_TRUE(Near(canvas.At(125, 125), 0x8080FF, 3));
  EXPECT_TRUE(Near(canvas.At(135, 135), 0x8080FF, 3));
  EXPECT_TRUE(Near(canvas.At(145, 145), 0x8080FF, 3));
  EXPECT_TRUE(Near(canvas.At(145, 125), kWhite));
}

TEST(RenderStatus, ColourModesTranslatePaint) {
  ContentPage page("1 0 0 rg 10 10 50 50 re f /GS0 gs 0 0 1 rg 100 100 50 50 re f",
                   "<< /ExtGState << /GS0 << /ca 0 >> >> >>");
  CPDF_RenderOptions gray;
  gray.color_mode = PDF_RENDER_COLOR_GRAY;
  gray.fore_color = 0x000000;
  gray.back_color = 0xFFFFFF;
  Canvas gray_canvas;
  render_test::RenderPage(page.page(), gray_canvas, &gray);
  EXPECT_TRUE(Near(gray_canvas.At(30, 30), 0x4C4C4C));

  // Everything white, but invisible paint stays invisible: on black the
  // red square shows white and the transparent one not at all.
  CPDF_RenderOptions white;
  white.color_mode = PDF_RENDER_COLOR_WHITE;
  Canvas white_canvas;
  white_canvas.bitmap()->Clear(0xFF000000);
  render_test::RenderPage(page.page(), white_canvas, &white);
  EXPECT_TRUE(Near(white_canvas.At(30, 30), kWhite));
  EXPECT_TRUE(Near(white_canvas.At(120, 120), 0x000000));
}

class HideAll : public IPDF_OCChecker {
 public:
  int32_t CheckOCG(const CPDF_Dictionary*) override { return 0; }
};

TEST(RenderStatus, OptionalContentHidesMarkedObjects) {
  ContentPage page("/OC /L1 BDC 1 0 0 rg 10 10 50 50 re f EMC 0 0 1 rg 100 100 50 50 re f",
                   "<< /Properties << /L1 << /Type /OCG >> >> >>");
  HideAll hide;
  CPDF_RenderOptions options;
  options.oc_checker = &hide;
  Canvas canvas;
  render_test::RenderPage(page.page(), canvas, &options);
  EXPECT_TRUE(Near(canvas.At(30, 30), kWhite));
  EXPECT_TRUE(Near(canvas.At(120, 120), kBlue));
}

TEST(RenderStatus, ObjectsWithoutColourTakeTheInitialStates) {
  // A pass whose initial states were cloned from a red-filled object paints
  // colourless content red, fill and stroke alike.
  ContentPage painter("1 0 0 rg 0 0 1 1 re f");
  CPDF_GraphicStates states;
  CPDF_RenderStatus::CloneObjStates(painter.object(0), false, states);
  ASSERT_FALSE(states.color_state.IsNull());
  EXPECT_EQ(states.color_state->fill_rgb, 0x0000FF);
  EXPECT_EQ(states.color_state->stroke_rgb, 0x0000FF);

  ContentPage page("10 10 50 50 re f");
  CPDF_PageObject* object = page.object(0);
  object->color_state.Release();
  Canvas canvas;
  CPDF_RenderContext context;
  CPDF_RenderStatus pass;
  ASSERT_TRUE(
      pass.Initialize(&context, canvas.device(), nullptr, nullptr, nullptr, &states, nullptr, 0));
  pass.RenderObjectList(&page.page(), render_test::DisplayMatrix(page.page()));
  EXPECT_TRUE(Near(canvas.At(30, 30), kRed));
}

class InitialColours : public generated_pdf::EngineSuite {};

// A colour space set alone paints in its initial colour, not in the red set
// before it, as that colour set by the device operators does: black for the
// device spaces, entry 0 of an index, the full tint of a spot colour, and
// nothing at all for a Pattern space, with or without an underlying space,
// until a pattern is set.
TEST_F(InitialColours, ASpaceSetAlonePaintsItsInitialColour) {
  const std::string tint_to_blue =
      "/DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 1] /N 1 >>";
  const std::string resources =
      "<< /ColorSpace << /Ix [/Indexed /DeviceRGB 1 <00FF00FF0000>] "
      "/Sep [/Separation /Spot " +
      tint_to_blue +
      "] "
      "/DN [/DeviceN [/Spot] " +
      tint_to_blue +
      "] /PR [/Pattern /DeviceRGB] /PRef 5 0 R /PName /Pattern >> "
      "/Pattern << /Cells 6 0 R >> >>";
  // Object 5 is a Pattern space with an underlying space through a reference;
  // object 6 an uncoloured pattern whose cell fills itself whole.
  const std::vector<std::string> objects = {
      "[/Pattern /DeviceRGB]",
      shading_test::Stream("/PatternType 1 /PaintType 2 /TilingType 1 /Resources << >> "
                           "/BBox [0 0 10 10] /XStep 10 /YStep 10",
                           "0 0 10 10 re f")};
  const std::string fill = " 0 0 100 100 re f", stroke = " 60 w 0 50 m 100 50 l S";
  const struct {
    std::string alone, explicit_colour;
    uint32_t rgb;  // or 0xFFFFFFFF: whatever the explicit colour paints
  } cases[] = {
      {"1 0 0 rg /DeviceGray cs" + fill, "0 g" + fill, 0x000000},
      {"1 0 0 RG /DeviceRGB CS" + stroke, "0 0 0 RG" + stroke, 0x000000},
      {"1 0 0 rg /DeviceCMYK cs" + fill, "0 0 0 1 k" + fill, 0xFFFFFFFF},
      {"1 0 0 rg /Ix cs" + fill, "0 1 0 rg" + fill, kGreen},
      {"1 0 0 rg /Sep cs" + fill, "0 0 1 rg" + fill, kBlue},
      {"1 0 0 RG /DN CS" + stroke, "0 0 1 RG" + stroke, kBlue},
      {"1 0 0 rg /Pattern cs" + fill, "", kWhite},
      {"1 0 0 rg /PR cs" + fill, "", kWhite},
      {"1 0 0 RG /PR CS" + stroke, "", kWhite},
      {"1 0 0 rg /PRef cs" + fill, "", kWhite},
      {"1 0 0 RG /PName CS" + stroke, "", kWhite},
      {"/PR cs 0 1 0 /Cells scn" + fill, "0 1 0 rg" + fill, kGreen},
      {"/PR CS 0 0 1 /Cells SCN" + stroke, "0 0 1 RG" + stroke, kBlue},
      {"1 0 0 rg /PR cs /DeviceRGB cs" + fill, "0 0 0 rg" + fill, 0x000000},
      {"1 0 0 RG /PR CS /DeviceRGB CS" + stroke, "0 0 0 RG" + stroke, 0x000000},
  };
  auto paint = [&](const std::string& content) {
    generated_pdf::GeneratedPage page(generated_pdf::OnePage(content, resources, objects));
    CQZ_Bitmap bitmap;
    EXPECT_TRUE(EngineReady() && page.Render(&bitmap));
    return bitmap.GetWidth() ? generated_pdf::At(bitmap, 50, 50) : 0xFFFFFFFF;
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.alone);
    const uint32_t expected = paint(test.explicit_colour);
    if (test.rgb != 0xFFFFFFFF) {
      EXPECT_TRUE(Near(expected, test.rgb));
    }
    EXPECT_TRUE(Near(paint(test.alone), expected));
  }
}

}  // namespace

namespace {

using render_test::PrinterDriver;

TEST(RenderStatus, PrintersGetTransparencyThroughABackdropBuffer) {
  // Blue multiplied over green is black; over white it stays blue. The
  // printer cannot blend, so the object is drawn into a buffer of at most
  // 300 dots per inch over the re-rendered content before it.
  std::unique_ptr<ContentPage> forms(NewFormPage());
  ContentPage blend("0 1 0 rg 10 10 100 100 re f /GS0 gs 0 0 1 rg 50 50 100 100 re f",
                    "<< /ExtGState << /GS0 << /BM /Multiply >> >> >>");
  Canvas canvas;
  canvas.device()->SetDriver(new PrinterDriver(canvas.bitmap()));
  ASSERT_EQ(canvas.device()->GetDeviceClass(), QZ_DEVICE_PRINTER);
  render_test::RenderPage(blend.page(), canvas);
  EXPECT_TRUE(Near(canvas.At(30, 30), kGreen));
  EXPECT_TRUE(Near(canvas.At(80, 80), 0x000000, 8));
  EXPECT_TRUE(Near(canvas.At(130, 130), kBlue, 8));
  EXPECT_TRUE(Near(canvas.At(170, 170), kWhite));

  Canvas form_canvas;
  form_canvas.device()->SetDriver(new PrinterDriver(form_canvas.bitmap()));
  render_test::RenderPage(forms->page(), form_canvas);
  EXPECT_TRUE(Near(form_canvas.At(35, 35), kBlue));
  EXPECT_TRUE(Near(form_canvas.At(135, 135), 0x8080FF, 8));
  EXPECT_TRUE(Near(form_canvas.At(170, 170), kWhite));
}

// The content drawn again beneath a blended object on a printer keeps the
// hidden layers hidden.
TEST(RenderStatus, PrinterBackdropsLeaveHiddenLayersOut) {
  ContentPage page(
      "/OC /L1 BDC 1 0 0 rg 0 0 200 200 re f EMC /GS0 gs 0 0 1 rg 100 0 100 200 re f",
      "<< /Properties << /L1 << /Type /OCG >> >> /ExtGState << /GS0 << /BM /Multiply >> >> >>");
  HideAll hide;
  CPDF_RenderOptions options;
  options.oc_checker = &hide;
  Canvas canvas;
  canvas.device()->SetDriver(new PrinterDriver(canvas.bitmap()));
  render_test::RenderPage(page.page(), canvas, &options);
  EXPECT_TRUE(Near(canvas.At(170, 100), kBlue, 8));
  EXPECT_TRUE(Near(canvas.At(30, 100), kWhite, 8));
}

}  // namespace

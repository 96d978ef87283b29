/*
 * Builds one-page PDFs whose graphics state carries a soft mask, then checks the mask's coverage
 * bytes, the colours of the painted page and how often the work behind a mask is done. A test
 * strings together page content, resources and extra objects; the extras are numbered from 5 in
 * the order given, so a reference such as /G 5 0 R holds only while the objects keep their places.
 * One test calls PDF_LoadSMask directly to read coverage, while the others render the page and
 * probe single pixels, with counters of the page's render cache read where colours cannot tell the
 * outcomes apart. Each test asserts EngineReady() before it builds a page.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "render/pdfrender/cpdf_pagerendercache.h"
#include "render/pdfrender/cpdf_renderoptions.h"
#include "render/pdfrender/cpdf_softmask.h"
#include "tests/render/pdfrender/generated_pdf.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using generated_pdf::At;
using generated_pdf::OnePage;
using generated_pdf::Stream;
using render_harness::CachedPage;
using render_test::Near;

class SoftMask : public generated_pdf::EngineSuite {};

// The page's graphic state GS1 carries the mask, object 5 is its group.
const char* kMaskResources = "<< /ExtGState << /GS1 6 0 R >> >>";

// The entries land inside the /Group dictionary, which is where a colour space (/CS) for the
// backdrop colour belongs. The box covers the whole 100 x 100 page, and content can select /H to
// fill at half alpha.
std::string Group(const std::string& group_entries, const std::string& content) {
  return Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency " +
                    group_entries + " >> /Resources << /ExtGState << /H << /ca 0.5 >> >> >>",
                content);
}

// The group is fixed as object 5, so the group must be the first extra object handed to OnePage.
// With empty entries the mask has no /S at all, which the tests expect to act as luminosity.
std::string MaskState(const std::string& mask_entries) {
  return "<< /SMask << /G 5 0 R " + mask_entries + " >> >>";
}

// Four colours side by side across the lower half of the group: gray 0.5,
// green, blue and white, each 25 wide.
const char* kFourColours =
    "0.5 g 0 0 25 50 re f 0 1 0 rg 25 0 25 50 re f 0 0 1 rg 50 0 25 50 re f 1 g 75 0 25 50 re f";
// An exponential function with exponent 1 running from 1 down to 0, that is 1 - x: a coverage of
// 150 becomes 105, and an unpainted 0 becomes 255.
const char* kInvert = "/TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";

// Coverage runs from 0 (hidden) to 255 (fully shown).
struct MaskProbe {
  int x, y;  // page point, y upward
  int coverage;
};

// The first string goes into the /SMask dictionary, the second into the group's /Group dictionary,
// and the content is the group's own stream.
struct MaskCase {
  const char* what;
  std::string mask_entries;
  std::string group_entries;
  std::string content;
  std::vector<MaskProbe> probes;
};

// Expected values follow from the paint: half alpha gives 128, green 255 x 59 / 100 = 150 and blue
// 255 x 11 / 100 = 28. The probes at x 12, 37, 62 and 87 sit in the middle of the four 25-wide
// bands, and y 75 lies above them, where only the backdrop counts. Black at half alpha over a
// white backdrop leaves 127. A /BC counts only when the group names its colour space; otherwise
// the backdrop stays black.
TEST_F(SoftMask, CoverageOfAlphaAndLuminosityMasks) {
  ASSERT_TRUE(EngineReady());
  // Luminosity is (R x 30 + G x 59 + B x 11) / 100 of the rendered bytes.
  const MaskCase cases[] = {
      {"alpha of a rectangle painted at half alpha",
       "/S /Alpha",
       "",
       "/H gs 0 0 1 rg 20 20 60 60 re f",
       {{50, 50, 128}, {10, 10, 0}, {90, 90, 0}}},
      {"alpha ignores colour", "/S /Alpha", "", "0 g 20 20 60 60 re f", {{50, 50, 255}}},
      {"luminosity of colours over black",
       "/S /Luminosity",
       "",
       kFourColours,
       {{12, 25, 128}, {37, 25, 150}, {62, 25, 28}, {87, 25, 255}, {50, 75, 0}}},
      {"luminosity without BC over an empty group", "/S /Luminosity", "", "", {{50, 50, 0}}},
      {"white BC in the group's gray space",
       "/S /Luminosity /BC [1]",
       "/CS /DeviceGray",
       "",
       {{50, 50, 255}}},
      {"green BC in the group's RGB space",
       "/S /Luminosity /BC [0 1 0]",
       "/CS /DeviceRGB",
       kFourColours,
       {{50, 75, 150}, {62, 25, 28}}},
      {"BC without a group space is black", "/S /Luminosity /BC [1]", "", "", {{50, 50, 0}}},
      {"a half-transparent paint over the backdrop",
       "/S /Luminosity /BC [1]",
       "/CS /DeviceGray",
       "/H gs 0 g 0 0 50 100 re f",
       {{25, 50, 127}, {75, 50, 255}}},
      {"TR inverting luminosity",
       std::string("/S /Luminosity ") + kInvert,
       "",
       kFourColours,
       {{12, 25, 127}, {37, 25, 105}, {62, 25, 227}, {87, 25, 0}, {50, 75, 255}}},
      {"TR inverting alpha",
       std::string("/S /Alpha ") + kInvert,
       "",
       "/H gs 0 0 1 rg 20 20 60 60 re f",
       {{50, 50, 127}, {10, 10, 255}}},
      {"TR Identity is no function",
       "/S /Alpha /TR /Identity",
       "",
       "0 g 20 20 60 60 re f",
       {{50, 50, 255}, {10, 10, 0}}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.what);
    generated_pdf::GeneratedPage page(
        OnePage("/GS1 gs 1 0 0 rg 0 0 100 100 re f", kMaskResources,
                {Group(c.group_entries, c.content), MaskState(c.mask_entries)}));
    ASSERT_TRUE(page.loaded());
    CPDF_Dictionary* state = page.page().GetResources()->GetDict("ExtGState")->GetDict("GS1");
    ASSERT_NE(state, nullptr);
    // The page at one pixel per point, y downward.
    CQZ_AffineMatrix matrix{1, 0, 0, -1, 0, 100};
    // The mask is loaded without painting the page, for a clip of the full page, so bitmap columns
    // and page x agree. The returned bitmap is owned here and freed at the end of each case.
    std::unique_ptr<CQZ_Bitmap> mask(PDF_LoadSMask(page.document(), page.page().GetResources(),
                                                   nullptr, state->GetDict("SMask"),
                                                   CQZ_RectI{0, 0, 100, 100}, matrix));
    // A failed assertion leaves the whole test, so the cases after it do not run; a wrong probe
    // below only reports and goes on.
    ASSERT_NE(mask, nullptr);
    for (const MaskProbe& p : c.probes) {
      // Rows run downward while probes count upward: page y 25 is read from row 74, which spans y
      // 25 to 26. The mask holds one byte per pixel, so x indexes the row directly.
      int coverage = mask->GetScanline(99 - p.y)[p.x];
      // The slack of 2 takes in rounding, such as 127 or 128 for one half.
      EXPECT_NEAR(coverage, p.coverage, 2) << "at " << p.x << ", " << p.y;
    }
  }
}

// The state's /SMask has no /G, so there is nothing to render a mask from and the red must appear
// in full. Had the empty group in object 5 been used as an alpha mask, the page would stay white.
TEST_F(SoftMask, NoGroupNoMask) {
  ASSERT_TRUE(EngineReady());
  generated_pdf::GeneratedPage page(OnePage("/GS1 gs 1 0 0 rg 0 0 100 100 re f", kMaskResources,
                                            {Group("", ""), "<< /SMask << /S /Alpha >> >>"}));
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(page.Render(&bitmap));
  EXPECT_TRUE(Near(At(bitmap, 50, 50), 0xFF0000)) << "drawn without the mask";
}

struct PageCase {
  const char* what;
  std::string mask_entries;
  std::string group_entries;
  std::string content;
  std::string page_content;
  std::string resources;
  // In the four-colour group this point falls in the green band, where luminosity is 150.
  uint32_t inside;   // at (37, 25)
  // Above the paint of each group used here, so only the backdrop decides the coverage.
  uint32_t outside;  // at (50, 75)
  // The two tools disagree on transfer functions (one ignores TR, the other
  // leaves the backdrop untransferred): those are checked by value only.
  bool oracles = true;
};

// Colours are the paint mixed into the white page by coverage. Blue at 150 leaves red and green at
// 255 - 150 = 105, hence 0x6969FF, and a backdrop of 0.5 gives 0x8080FF. Under the inverting
// function green covers 105, so black leaves 150, or 0x969696, and the black backdrop turns into
// full coverage.
TEST_F(SoftMask, MaskedObjectsAgainstOracles) {
  ASSERT_TRUE(EngineReady());
  const PageCase cases[] = {
      {"alpha mask", "/S /Alpha", "", "/H gs 0 0 1 rg 0 0 100 50 re f",
       "/GS1 gs 1 0 0 rg 0 0 100 100 re f", kMaskResources, 0xFF8080, 0xFFFFFF},
      {"luminosity with BC", "/S /Luminosity /BC [0.5]", "/CS /DeviceGray", kFourColours,
       "/GS1 gs 0 0 1 rg 0 0 100 100 re f", kMaskResources, 0x6969FF, 0x8080FF},
      {"luminosity with TR", std::string("/S /Luminosity ") + kInvert, "", kFourColours,
       "/GS1 gs 0 g 0 0 100 100 re f", kMaskResources, 0x969696, 0x000000, false},
      {"a masked form", "/S /Alpha", "", "/H gs 0 0 1 rg 0 0 100 50 re f", "/GS1 gs /Fm Do",
       "<< /ExtGState << /GS1 6 0 R >> /XObject << /Fm 7 0 R >> >>", 0xFF8080, 0xFFFFFF},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The plain red form is object 7 in each case's file, but only the masked form case names it
    // in its resources.
    const std::string bytes = OnePage(
        c.page_content, c.resources,
        {Group(c.group_entries, c.content), MaskState(c.mask_entries),
         Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "1 0 0 rg 0 0 100 100 re f")});
    generated_pdf::GeneratedPage page(bytes);
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(page.Render(&bitmap));
    EXPECT_TRUE(Near(At(bitmap, 37, 25), c.inside, 3));
    EXPECT_TRUE(Near(At(bitmap, 50, 75), c.outside, 3));
    if (!c.oracles) continue;
    generated_pdf::ExpectOraclesAgree(bitmap, page, 6, 0.01);
  }
}

// Translucent paint keeps its opacity through an alpha mask in every colour
// mode: the mask's group is drawn white with its alpha kept.
TEST_F(SoftMask, ConstantOpacityInEveryColourMode) {
  ASSERT_TRUE(EngineReady());
  generated_pdf::GeneratedPage page(
      OnePage("/GS1 gs 1 0 0 rg 0 0 100 100 re f", kMaskResources,
              {Group("", "/H gs 0 0 1 rg 0 0 100 50 re f"), MaskState("/S /Alpha")}));
  // One page serves all three modes, so a mask kept from an earlier mode would show up as a wrong
  // colour in a later one.
  for (int32_t mode : {PDF_RENDER_COLOR_NORMAL, PDF_RENDER_COLOR_GRAY, PDF_RENDER_COLOR_TWOCOLOR}) {
    SCOPED_TRACE(mode);
    CPDF_RenderOptions options;
    options.color_mode = mode;
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(page.Render(&bitmap, &options));
    // The expected colour starts from what the mode turns opaque red into, so the check does not
    // depend on how a mode maps colours.
    uint32_t paint = options.TranslateColor(0xFFFF0000) & 0xFFFFFF;
    uint32_t half = 0;
    // Averages each channel with white, rounding up: 0 gives 128 and 255 stays 255, so plain red
    // becomes 0xFF8080.
    for (int shift = 0; shift < 24; shift += 8)
      half |= ((((paint >> shift) & 0xFF) + 255 + 1) / 2) << shift;
    EXPECT_TRUE(Near(At(bitmap, 50, 25), half, 3));
    EXPECT_TRUE(Near(At(bitmap, 50, 75), 0xFFFFFF));
  }
}

// A printer cannot read its pixels back: the masked object is drawn into a
// buffer over the page content rendered again up to it.
TEST_F(SoftMask, PrintersDrawMaskedObjectsOverTheirBackdrop) {
  // The green fill comes before the masked red, so a buffer started from white instead of the
  // earlier content would give a pink tint rather than a mix with green.
  ASSERT_TRUE(EngineReady());
  generated_pdf::GeneratedPage page(
      OnePage("0 1 0 rg 0 0 100 100 re f /GS1 gs 1 0 0 rg 0 0 100 100 re f", kMaskResources,
              {Group("", "/H gs 0 0 1 rg 0 0 100 50 re f"), MaskState("/S /Alpha")}));
  shading_test::Canvas canvas;
  // The printer driver has to be in place before RenderOurs draws through the canvas's device.
  canvas.device()->SetDriver(new render_test::PrinterDriver(canvas.bitmap()));
  shading_test::Image image = shading_test::RenderOurs(page.path(), canvas);
  // RenderOurs returns an image without pixels when the page fails to load, and At() below would
  // then index an empty vector.
  ASSERT_EQ(image.width, generated_pdf::kPageSize);
  // This image counts rows from the top, unlike the page points passed to At(bitmap, ...): row 75
  // is in the lower half of the page, where the mask covers one half.
  EXPECT_TRUE(Near(image.At(50, 75), 0x808000, 3)) << "red at half over green";
  EXPECT_TRUE(Near(image.At(50, 25), 0x00FF00)) << "outside the mask";
}

// The state's mask is the alpha of an empty group, so it hides whatever it applies to. The first
// case proves that with a plain image; the second adds an opaque /SMask to the image (object 8),
// and the red shows because that mask replaces the state's.
TEST_F(SoftMask, AnImageWithItsOwnMaskIgnoresTheStates) {
  ASSERT_TRUE(EngineReady());
  const std::string image_entries =
      "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB"
      " /BitsPerComponent 8";
  const std::string opaque = Stream(
      "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray"
      " /BitsPerComponent 8",
      "\xff");
  // The explicit length of 3 keeps the two zero bytes of the red pixel, which would otherwise end
  // the string.
  const struct {
    const char* what;
    std::string image;
    uint32_t rgb;
  } cases[] = {
      {"the state's empty mask hides an image", Stream(image_entries, std::string("\xff\0\0", 3)),
       0xFFFFFF},
      {"its own mask wins", Stream(image_entries + " /SMask 8 0 R", std::string("\xff\0\0", 3)),
       0xFF0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    generated_pdf::GeneratedPage page(
        OnePage("/GS1 gs 100 0 0 100 0 0 cm /Im Do",
                "<< /ExtGState << /GS1 6 0 R >> /XObject << /Im 7 0 R >> >>",
                {Group("", ""), MaskState("/S /Alpha"), c.image, opaque}));
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(page.Render(&bitmap));
    EXPECT_TRUE(Near(At(bitmap, 50, 50), c.rgb));
  }
}

// Object 5 uses state 6, whose mask is object 5 again, so rendering has to break the cycle to
// return at all. The probe lies above the group's fill, where coverage is 0 however the inner use
// is resolved.
TEST_F(SoftMask, AGroupMaskedByItsOwnMaskEnds) {
  ASSERT_TRUE(EngineReady());
  // The group's content uses the state that carries the mask itself.
  generated_pdf::GeneratedPage page(OnePage(
      "/GS1 gs 1 0 0 rg 0 0 100 100 re f", kMaskResources,
      {Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>"
              " /Resources << /ExtGState << /GS1 6 0 R >> >>",
              "/GS1 gs 0 g 0 0 100 50 re f"),
       MaskState("/S /Alpha")}));
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(page.Render(&bitmap));
  EXPECT_TRUE(Near(At(bitmap, 50, 75), 0xFFFFFF));
}

// A skipped group and one drawn through a mask of zeros leave the same white page, so the colours
// alone cannot tell them apart; the count of cache entries does.
TEST_F(SoftMask, AGroupItsMaskHidesEverywhereIsNotDrawn) {
  ASSERT_TRUE(EngineReady());
  // A group of one red image over the page, masked by object 5; the image
  // is decoded into the page's cache only when the group is drawn.
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8",
      std::string("\xFF\0\0", 3));
  const std::string group =
      Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >>"
             " /Resources << /XObject << /Im 8 0 R >> >>",
             "100 0 0 100 0 0 cm /Im Do");
  // The luminosity cases pass no /S. Black over the full page then covers nothing, though as an
  // alpha mask it would show the whole group.
  struct Case {
    const char* what;
    std::string mask_group, mask_entries;
    bool drawn;
    uint32_t lower, upper;  // colours at (50, 25) and (50, 75)
  } cases[] = {
      {"luminosity of black", Group("", "0 g 0 0 100 100 re f"), "", false, 0xFFFFFF, 0xFFFFFF},
      {"alpha of nothing painted", Group("", ""), "/S /Alpha", false, 0xFFFFFF, 0xFFFFFF},
      {"luminosity of white over the lower half", Group("", "1 g 0 0 100 50 re f"), "", true,
       0xFF0000, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    generated_pdf::GeneratedPage page(
        OnePage("/GS1 gs /Fm Do", "<< /ExtGState << /GS1 6 0 R >> /XObject << /Fm 7 0 R >> >>",
                {c.mask_group, MaskState(c.mask_entries), group, image}));
    ASSERT_TRUE(page.loaded());
    // The counts below are read from this page's cache, and a new one for each case keeps earlier
    // cases out of them.
    CachedPage cached(page.document());
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(render_harness::RenderPage(cached.page, generated_pdf::kDpi, &bitmap));
    EXPECT_TRUE(Near(At(bitmap, 50, 25), c.lower));
    EXPECT_TRUE(Near(At(bitmap, 50, 75), c.upper));
    ASSERT_NE(cached.page.GetRenderCache(), nullptr);
    EXPECT_EQ(cached.page.GetRenderCache()->CountEntries(), c.drawn ? 1 : 0)
        << "the group's image is decoded only when the mask shows some of the group";
  }
}

// Each object a mask covers renders the mask's group again: the page parses
// each group once, for all of its objects and every later paint, and within
// its limit of groups parses the ones beyond it at each use.
TEST_F(SoftMask, APageParsesEachMaskGroupOnce) {
  // Parses within the limit happen once, however many uses follow. The two masks beyond it are
  // parsed at each use: 2 masks x 2 objects x 2 paints adds 8 to PDF_PAGE_MASK_FORMS.
  ASSERT_TRUE(EngineReady());
  // Mask i: object 5 + 2i its state, 6 + 2i its group, white over the lower
  // half; each mask covers two red squares, one in each half.
  struct Case {
    const char* what;
    int masks;
    int parses;  // after two paints
  } cases[] = {
      {"one mask of two objects", 1, 1},
      {"two masks", 2, 2},
      {"masks beyond the page's limit", PDF_PAGE_MASK_FORMS + 2, PDF_PAGE_MASK_FORMS + 2 * 2 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content, states;
    std::vector<std::string> objects;
    // State and group must be pushed in this order to match the numbers written into the
    // references: mask 1 is state 7 with group 8. The masks paint the same two squares, so the
    // expected colours do not change with their number.
    for (int i = 0; i < c.masks; ++i) {
      const std::string state = "/M" + std::to_string(i);
      content += state + " gs 1 0 0 rg 10 10 20 20 re f 10 70 20 20 re f\n";
      states += state + " " + std::to_string(5 + 2 * i) + " 0 R ";
      objects.push_back("<< /SMask << /S /Luminosity /G " + std::to_string(6 + 2 * i) +
                        " 0 R >> >>");
      objects.push_back(Group("", "1 g 0 0 100 50 re f"));
    }
    generated_pdf::GeneratedPage page(
        OnePage(content, "<< /ExtGState << " + states + ">> >>", objects));
    ASSERT_TRUE(page.loaded());
    // Kept outside the paint loop so that both paints share one cache; a page made for each paint
    // would parse the groups anew.
    CachedPage cached(page.document());
    for (int paint = 0; paint < 2; ++paint) {
      CQZ_Bitmap bitmap;
      ASSERT_TRUE(render_harness::RenderPage(cached.page, generated_pdf::kDpi, &bitmap));
      // The probes are the centres of the squares, which span x 10 to 30 and y 10 to 30 or 70 to
      // 90.
      EXPECT_TRUE(Near(At(bitmap, 20, 20), 0xFF0000)) << "paint " << paint << " under the white";
      EXPECT_TRUE(Near(At(bitmap, 20, 80), 0xFFFFFF)) << "paint " << paint << " under the black";
    }
    ASSERT_NE(cached.page.GetRenderCache(), nullptr);
    EXPECT_EQ(cached.page.GetRenderCache()->GetMaskForms().CountParses(), c.parses);
  }
}

}  // namespace

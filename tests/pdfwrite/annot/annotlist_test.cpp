/*
 * Checks how the annotation list of a page gathers, completes and draws annotations. Each test
 * writes a small PDF as text, loads its first page, builds a CPDF_AnnotList on it, and then either
 * samples pixels of a canvas or reads the annotation dictionaries back. A list is not a passive
 * view: using one can give a direct annotation an object number, fill in a button's state and
 * replace an appearance stream, so the order of building a list and looking at the document
 * matters. The colour of an appearance tells which stream was chosen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/annot/cpdf_annot.h"
#include "pdfwrite/annot/cpdf_annotlist.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderoptions.h"
#include "tests/pdfwrite/annot/annot_test_support.h"
#include "tests/render/pdfrender/render_test_support.h"

namespace {

using annot_test::LoadedPage;
using annot_test::OnePageFile;
using annot_test::Stream;
using render_test::Canvas;
using render_test::Near;

// Colours as 0xRRGGBB, the form in which Canvas::At gives a pixel.
const uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Objects 4, 5 and 6: appearances of 10 x 10 filled red, green and blue.
std::vector<std::string> ColourAppearances() {
  std::vector<std::string> streams;
  // Each form fills its whole box, so any pixel inside the annotation tells which stream was
  // drawn.
  for (const char* colour : {"1 0 0", "0 1 0", "0 0 1"})
    streams.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]",
                             std::string(colour) + " rg 0 0 10 10 re f"));
  return streams;
}

// The page's annotations drawn as the page canvas draws them.
void Display(LoadedPage& loaded, Canvas& canvas, bool widgets = true,
             const CPDF_RenderOptions* options = nullptr) {
  // A new list for each call, so that two displays of one page do not share a list.
  CPDF_AnnotList list(&loaded.page());
  CQZ_AffineMatrix matrix = render_test::DisplayMatrix(loaded.page());
  list.DisplayAnnots(&loaded.page(), canvas.device(), &matrix, widgets, options);
}

struct AppearanceCase {
  const char* what;
  std::string annot;
  uint32_t inside;  // at (40, 40)
};

// The rectangle is given with its corners swapped and still means 20 to 60 both ways. The form's
// box of 10 is stretched by 4 to fill it: unscaled it would end at 30 and leave (40, 40) white.
// The points at 21 and 18 lie on either side of the edge.
TEST(AnnotList, NormalAppearancesAreScaledIntoTheRectangleAndStatesPickTheirStream) {
  // On is green and Off is blue, so the colour names the state. AS wins over V; without AS the
  // value counts, the annotation's own or its parent's; a value that is not among the states falls
  // back to Off.
  const std::string states = " /AP << /N << /On 5 0 R /Off 6 0 R >> >>";
  const AppearanceCase cases[] = {
      {"a stream", "/AP << /N 4 0 R >>", kRed},
      {"a rollover only falls back to the normal one", "/AP << /R 5 0 R /N 4 0 R >>", kRed},
      {"AS picks its state", states + " /AS /Off /V /On", kBlue},
      {"the value without AS", states + " /V /On", kGreen},
      {"the parent's value", states + " /Parent << /V /On >>", kGreen},
      {"a value the states lack", states + " /V /Other", kBlue},
      {"neither gives Off", states, kBlue},
  };
  for (const AppearanceCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedPage loaded(OnePageFile(
        "/Annots [<< /Type /Annot /Subtype /Square /Rect [60 60 20 20] " + c.annot + " >>]",
        ColourAppearances()));
    Canvas canvas;
    Display(loaded, canvas);
    EXPECT_TRUE(Near(canvas.At(40, 40), c.inside));
    EXPECT_TRUE(Near(canvas.At(21, 21), c.inside));
    EXPECT_TRUE(Near(canvas.At(70, 70), kWhite));
    EXPECT_TRUE(Near(canvas.At(18, 40), kWhite));
  }
}

// The matrix sends (x, y) to (10 - y, x), so the painted part, x from 0 to 5, becomes y from 0 to
// 5. Stretched into the rectangle that is y from 20 to 40: (40, 25) is red and (40, 55) is not
// painted.
TEST(AnnotList, TheFormMatrixTurnsTheBoxBeforeItMeetsTheRectangle) {
  // The left half of the box, turned a quarter, is the bottom half.
  LoadedPage loaded(
      OnePageFile("/Annots [<< /Subtype /Stamp /Rect [20 20 60 60] /AP << /N 4 0 R >> >>]",
                  {Stream("/Subtype /Form /BBox [0 0 10 10] /Matrix [0 1 -1 0 10 0]",
                          "1 0 0 rg 0 0 5 10 re f")}));
  Canvas canvas;
  Display(loaded, canvas);
  EXPECT_TRUE(Near(canvas.At(40, 25), kRed));
  EXPECT_TRUE(Near(canvas.At(40, 55), kWhite));
}

struct FlagCase {
  int flags;
  bool printing;
  bool shown;
};

TEST(AnnotList, FlagsDecideWhatShowsOnScreenAndOnPaper) {
  // The values add up bits: 2 hides, 4 allows printing, 32 keeps off the screen. So 36, which is
  // 32 + 4, shows on paper only, while 6 and 34 contain 2 and show nowhere they are tried. Without
  // the 4, an annotation shows on screen but not on paper.
  const FlagCase cases[] = {
      {0, false, true}, {0, true, false}, {4, true, true},   {32, false, false},
      {36, true, true}, {6, true, false}, {2, false, false}, {34, true, false},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE("F " + std::to_string(c.flags) + (c.printing ? " printing" : " on screen"));
    LoadedPage loaded(OnePageFile("/Annots [<< /Subtype /Square /Rect [20 20 60 60] /F " +
                                      std::to_string(c.flags) + " /AP << /N 4 0 R >> >>]",
                                  ColourAppearances()));
    CPDF_RenderOptions options;
    if (c.printing) options.flags |= PDF_RENDER_PRINTING;
    Canvas canvas;
    Display(loaded, canvas, true, &options);
    EXPECT_TRUE(Near(canvas.At(40, 40), c.shown ? kRed : kWhite));

    // A print job's context gets a layer for what it shows.
    CPDF_AnnotList list(&loaded.page());
    CPDF_RenderContext context;
    context.CreateForPage(&loaded.page());
    CQZ_AffineMatrix matrix = render_test::DisplayMatrix(loaded.page());
    // Here printing is an argument of its own and no options are passed, unlike the display above,
    // which learns it from the option flags.
    list.AddToRenderContext(&loaded.page(), &context, c.printing, &matrix, true, nullptr);
    // An annotation that is not shown must leave no layer at all, not an empty one.
    EXPECT_EQ(context.CountLayers(), c.shown ? 1 : 0);
  }
}

struct BorderCase {
  const char* what;
  std::string annot;
  uint32_t on_dash;   // at (20, 22): the left edge, 1.5 above its start
  uint32_t off_dash;  // at (20, 25)
};

TEST(AnnotList, AnnotationsWithoutAppearanceDrawTheirBorder) {
  // The dashes start at the corner, at 20. With 3 on and 3 off the first gap runs from 23 to 26,
  // so 22 is on the dash and 25 is in the gap; a lone 4 becomes 4 on and 4 off, with a gap from 24
  // to 28. A fourth Border element that is not an array suppresses the border. In the last row
  // neither AS nor V is given and Off is missing, so there is no stream and the border is drawn
  // instead.
  const BorderCase cases[] = {
      {"Border width 1", "/Subtype /Link /Border [0 0 1]", kBlack, kBlack},
      {"Border width 0", "/Subtype /Link /Border [0 0 0]", kWhite, kWhite},
      {"no border entries", "/Subtype /Square", kBlack, kBlack},
      {"BS width and C colour", "/Subtype /Square /BS << /W 3 >> /C [0 0 1]", kBlue, kBlue},
      {"BS dashed without array: 3 on, 3 off", "/Subtype /Square /BS << /S /D >>", kBlack, kWhite},
      {"BS dashes padded to even", "/Subtype /Square /BS << /S /D /D [4] >>", kBlack, kWhite},
      {"Border dashes", "/Subtype /Link /Border [0 0 1 [4 3]] /C [1 0 0]", kRed, kWhite},
      {"Border of four without dashes", "/Subtype /Link /Border [0 0 1 5]", kWhite, kWhite},
      {"a popup", "/Subtype /Popup /Border [0 0 1]", kWhite, kWhite},
      {"a hidden one", "/Subtype /Link /Border [0 0 1] /F 2", kWhite, kWhite},
      {"a state dictionary without the state", "/Subtype /Square /AP << /N << /On 4 0 R >> >>",
       kBlack, kBlack},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedPage loaded(
        OnePageFile("/Annots [<< /Rect [20 20 60 60] " + c.annot + " >>]", ColourAppearances()));
    Canvas canvas;
    Display(loaded, canvas);
    EXPECT_TRUE(Near(canvas.At(20, 22), c.on_dash, 40));
    EXPECT_TRUE(Near(canvas.At(20, 25), c.off_dash, 40));
    EXPECT_TRUE(Near(canvas.At(40, 40), kWhite));  // stroked, never filled
  }
}

TEST(AnnotList, WidgetsAreDrawnInTheirOwnPassAfterTheOthers) {
  // The widget comes first in Annots and still ends on top.
  LoadedPage loaded(
      OnePageFile("/Annots [<< /Subtype /Widget /Rect [20 20 60 60] /AP << /N 4 0 R >> >> "
                  "<< /Subtype /Square /Rect [40 40 80 80] /AP << /N 6 0 R >> >>]",
                  ColourAppearances()));
  Canvas with_widgets, without;
  Display(loaded, with_widgets, true);
  Display(loaded, without, false);
  // Both rectangles cover (50, 50), so its colour tells which was drawn last; (70, 70) lies in the
  // square alone and (30, 30) in the widget alone.
  EXPECT_TRUE(Near(with_widgets.At(50, 50), kRed));
  EXPECT_TRUE(Near(with_widgets.At(70, 70), kBlue));
  EXPECT_TRUE(Near(without.At(50, 50), kBlue));
  EXPECT_TRUE(Near(without.At(30, 30), kWhite));
}

// The two empty texts hold the places of objects 5 and 6, so that the annotation is object 7 and
// the number 42 is object 8. Object 99 does not exist.
TEST(AnnotList, DirectAnnotationsBecomeObjectsOfTheirOwn) {
  // A direct dictionary, an indirect one and elements that are none.
  LoadedPage loaded(OnePageFile(
      "/Annots [<< /Subtype /Square /Rect [20 20 60 60] /AP << /N 4 0 R >> >> 7 0 R 8 0 R "
      "(text) null 99 0 R]",
      {ColourAppearances()[0], "", "", "<< /Subtype /Text /Rect [0 0 10 10] >>", "42"}));
  CPDF_Dictionary* page_dict = loaded.page().GetDict();
  {
    // The list lives in a block of its own, so the checks after it show what stays in the document
    // once the list is gone.
    CPDF_AnnotList list(&loaded.page());
    // Two of the six elements are annotations: the direct dictionary and object 7. The number, the
    // string, the null and the missing object are passed over, and the index counts annotations,
    // not array elements.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.GetAt(0)->GetSubtype().Equal("Square"));
    EXPECT_TRUE(list.GetAt(1)->GetSubtype().Equal("Text"));
    EXPECT_EQ(list.GetAt(2), nullptr);
    Canvas canvas;
    CQZ_AffineMatrix matrix = render_test::DisplayMatrix(loaded.page());
    list.DisplayAnnots(&loaded.page(), canvas.device(), &matrix, true, nullptr);
    EXPECT_TRUE(Near(canvas.At(40, 40), kRed));
  }
  // The direct dictionary is an indirect object the array refers to; the
  // rest of the array is as it was.
  const CPDF_Array* annots = page_dict->GetArray("Annots");
  // The elements passed over are not removed, and the converted dictionary keeps its place at the
  // front.
  ASSERT_EQ(annots->GetCount(), 6);
  const CPDF_Object* first = annots->GetElement(0);
  ASSERT_EQ(first->GetType(), PDF_OBJECT_REFERENCE);
  const CPDF_Object* square = first->GetDirect();
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->GetDict()->GetString("Subtype"), CQZ_String8("Square"));
  EXPECT_EQ(annots->GetElement(1)->GetType(), PDF_OBJECT_REFERENCE);
  EXPECT_EQ(annots->GetElement(3)->GetType(), PDF_OBJECT_STRING);
  // A second list finds it as it is.
  const uint32_t last = loaded.document()->GetStore()->GetLastObjNum();
  CPDF_AnnotList again(&loaded.page());
  EXPECT_EQ(again.Count(), 2);
  // The first element is a reference by now, so a second list adds no object. Otherwise the
  // document would grow each time the page is shown.
  EXPECT_EQ(loaded.document()->GetStore()->GetLastObjNum(), last);
}

struct ButtonCase {
  const char* what;
  std::string catalog;
  std::string widget;
  const char* state;  // the widget's AS afterwards, "" when none
};

// The widget has no field type of its own and is a button through its parent. The parent's AS is
// copied only if the form asks for appearances, the widget has no AS yet and it is not a push
// button, which 65536, bit 17 of Ff, makes it.
TEST(AnnotList, ANeededAppearanceGivesButtonsTheirParentsState) {
  const std::string parent = " /Parent << /FT /Btn /AS /Off >>";
  const ButtonCase cases[] = {
      {"asked for", "/AcroForm << /NeedAppearances true >>", parent, "Off"},
      {"not asked for", "/AcroForm << /NeedAppearances false >>", parent, ""},
      {"no form", "", parent, ""},
      {"its own state stays", "/AcroForm << /NeedAppearances true >>", parent + " /AS /Yes", "Yes"},
      {"push buttons are left alone", "/AcroForm << /NeedAppearances true >>",
       parent + " /Ff 65536", ""},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedPage loaded(OnePageFile("/Annots [4 0 R]",
                                  {"<< /Subtype /Widget /Rect [0 0 10 10]" + c.widget + " >>"},
                                  c.catalog));
    CPDF_AnnotList list(&loaded.page());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetAt(0)->GetAnnotDict()->GetString("AS").c_str(), std::string(c.state));
  }
}

TEST(AnnotList, ANeededAppearanceRegeneratesTextWidgetsOnly) {
  // The default appearance names Helv, which the form's resources map to object 6; a size of 0
  // leaves the font size to be worked out from the field.
  const char* form = "/DR << /Font << /Helv 6 0 R >> >> /DA (/Helv 0 Tf 0 g)";
  for (bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "asked for" : "not asked for");
    LoadedPage loaded(OnePageFile(
        "/Annots [4 0 R 5 0 R]",
        {"<< /Subtype /Widget /FT /Tx /V (Hi) /Rect [20 20 120 40] >>",
         "<< /Subtype /Square /Rect [0 0 10 10] >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        std::string("/AcroForm << ") + form + (asked ? " /NeedAppearances true" : "") + " >>"));
    CPDF_AnnotList list(&loaded.page());
    ASSERT_EQ(list.Count(), 2);
    // The widget comes without an AP entry, so a stream found here was made for it.
    EXPECT_EQ(list.GetAt(0)->GetAppearanceStream(PDF_APPEARANCE_NORMAL) != nullptr, asked);
    // The square lacks an appearance too, but it is not a form field and gets none in either case.
    EXPECT_FALSE(list.GetAt(1)->GetAnnotDict()->KeyExist("AP"));
    Canvas canvas;
    CQZ_AffineMatrix matrix = render_test::DisplayMatrix(loaded.page());
    list.DisplayAnnots(&loaded.page(), canvas.device(), &matrix, true, nullptr);
    // The text shows; without an appearance the widget is a black frame.
    int dark = 0;
    // The area lies well inside the rectangle from (20, 20) to (120, 40), so the frame drawn for a
    // widget without appearance is not counted. Of its 38 x 12 = 456 pixels more than 10 must
    // differ from white to count as text.
    for (int x = 22; x < 60; ++x)
      for (int y = 24; y < 36; ++y) dark += canvas.At(x, y) != kWhite;
    EXPECT_EQ(dark > 10, asked) << dark;
  }
}

}  // namespace

TEST(AnnotList, AStreamSharedByWidgetsIsCopiedUntilOneHolderIsLeft) {
  // Widgets 7 and 8 show stream 9; so does widget 10 on page 2 when the
  // case says so. A repaint of page 1 copies the stream for each widget of
  // it that others still share, and the last holder keeps it.
  struct Case {
    const char* what;
    const char* page2_annots;
    bool first_copies, second_copies;
  } cases[] = {
      {"only page 1 shows it", "[]", true, false},
      {"page 2 shows it too", "[10 0 R]", true, true},
  };
  const std::string widget =
      "<< /Subtype /Widget /FT /Tx /V (Hi) /Rect [0 0 20 10] /AP << /N 9 0 R >> >>";
  // Object 10 is in the file in both cases and always refers to stream 9, but in the first case no
  // page lists it, and it does not count as a holder. Widget 7 then takes a copy because widget 8
  // still uses the stream, after which widget 8 is alone with it and keeps number 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // NeedAppearances has the text widgets painted anew although they already have an appearance,
    // and that repaint is what meets the shared stream.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [7 0 R 8 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots " +
            std::string(c.page2_annots) + " >>",
        "<< /DR << /Font << /Helv 6 0 R >> >> /DA (/Helv 0 Tf 0 g) /NeedAppearances true >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        widget,
        widget,
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 20 10]", "(Old) Tj"),
        widget};
    LoadedPage loaded(writer_test::BuildPdf(objects, "/Root 1 0 R"));
    CPDF_AnnotList list(&loaded.page());
    ASSERT_EQ(list.Count(), 2);
    // Gives the object number of the stream a widget shows now; 9 means that it still has the
    // original.
    auto shown = [&](int index) {
      return list.GetAt(index)->GetAnnotDict()->GetDict("AP")->GetStream("N")->GetObjNum();
    };
    EXPECT_EQ(shown(0) != 9, c.first_copies);
    EXPECT_EQ(shown(1) != 9, c.second_copies);
    // Needed beside the checks above: two widgets that both left stream 9 could still share one
    // copy, and painting one would then change the other.
    EXPECT_NE(shown(0), shown(1));
  }
}

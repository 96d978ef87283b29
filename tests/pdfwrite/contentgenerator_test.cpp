#include "pdfwrite/cpdf_contentgenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/parser/pdf_syntax.h"
#include "writer_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;

const char kFonts[] =
    "/Font<</F1<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>"
    "/F2<</Type/Font/Subtype/Type1/BaseFont/Courier>>"
    "/F#20#28x#29<</Type/Font/Subtype/Type1/BaseFont/Times-Roman>>>>";

std::string ContentStream(const std::string& data) {
  return "<</Length " + std::to_string(data.size()) + ">>stream\n" + data + "\nendstream";
}

std::string Text(const CPDF_Object* object) {
  CQZ_TextBuilder text;
  PDF_SerializeObject(text, object);
  return std::string(reinterpret_cast<const char*>(text.GetBuffer()),
                     static_cast<size_t>(text.GetSize()));
}

// One page with the content and resources given (object 5 is the Resources
// dictionary, objects after it are extra), parsed into page objects.
class GeneratedPage {
 public:
  GeneratedPage(const std::string& content, const std::string& resources,
                const std::vector<std::string>& extra = {}, const std::string& contents = "4 0 R") {
    std::vector<std::string> objects = {
        "<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents " + contents +
            "/Resources 5 0 R>>",
        ContentStream(content), "<<" + resources + ">>"};
    objects.insert(objects.end(), extra.begin(), extra.end());
    pdf_.reset(new OpenedPdf(BuildPdf(objects, "/Root 1 0 R")));
    Parse();
  }

  void Parse(CPDF_ParseOptions options = CPDF_ParseOptions()) {
    page_.reset(new CPDF_Page);
    loader_.reset(new CPDF_DocumentResourceLoader(document()));
    page_->Load(document(), document()->GetPage(0), false, loader_.get());
    page_->ParseContent(&options);
  }

  // The regenerated content, or "failed".
  std::string Generate() {
    CPDF_ContentGenerator generator(page_.get());
    if (!generator.GenerateContent()) return "failed";
    return Content();
  }

  std::string Content() {
    CPDF_Stream* stream = document()->GetPage(0)->GetStream("Contents");
    if (!stream || !stream->GetData()) return "";
    return std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize());
  }

  CPDF_Document* document() { return pdf_->document(); }
  CPDF_Page& page() { return *page_; }
  CPDF_Dictionary* resources() { return document()->GetPage(0)->GetDict("Resources"); }

 private:
  std::unique_ptr<OpenedPdf> pdf_;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  std::unique_ptr<CPDF_Page> page_;
};

// The page objects as text: kind, box (in whole points, so that numbers
// written with six significant digits compare equal), colours and codes.
std::string Model(const CPDF_PageObjectHolder& page) {
  std::ostringstream out;
  auto round = [](float v) { return std::lround(v); };
  for (CQZ_PtrList::Node* node = page.GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    out << object->GetType() << " [" << round(object->bbox.left) << " "
        << round(object->bbox.bottom) << " " << round(object->bbox.right) << " "
        << round(object->bbox.top) << "]";
    if (const CPDF_ColorStateData* color = object->color_state.GetObject()) {
      auto family = [](const CPDF_StateColor& c) { return c.space ? c.space->GetFamily() : 0; };
      out << " fill " << family(color->fill) << ":";
      for (int i = 0; i < color->fill.count; ++i) out << " " << color->fill.values[i];
      out << " stroke " << family(color->stroke) << ":";
      for (int i = 0; i < color->stroke.count; ++i) out << " " << color->stroke.values[i];
      out << " rgb " << color->fill_rgb << " " << color->stroke_rgb;
    }
    if (const CPDF_GeneralStateData* general = object->general_state.GetObject())
      out << " alpha " << general->fill_alpha << " " << general->stroke_alpha << " op "
          << general->fill_op;
    if (const CPDF_TextStateData* text = object->text_state.GetObject())
      if (object->GetType() == PDF_PAGEOBJ_TEXT) out << " Tr " << text->render_mode;
    if (object->clip_path) out << " clip " << object->clip_path.GetPathCount();
    if (object->GetType() == PDF_PAGEOBJ_TEXT) {
      auto* text = static_cast<const CPDF_TextObject*>(object);
      for (int i = 0; i < text->CountItems(); ++i) {
        uint32_t code = 0;
        float x = 0, y = 0;
        text->GetItemInfo(i, code, x, y);
        out << " " << (code == PDF_KERNING_CODE ? -1 : static_cast<int>(code));
      }
    }
    if (object->content_mark) out << " marks " << object->content_mark->CountItems();
    out << "\n";
  }
  return out.str();
}

// The operators of the content in order, operands left out.
std::vector<std::string> Operators(const std::string& content) {
  std::vector<std::string> ops;
  size_t i = 0;
  while (i < content.size()) {
    char ch = content[i];
    if (ch == '(') {
      int depth = 0;
      for (; i < content.size(); ++i) {
        if (content[i] == '\\') {
          ++i;
          continue;
        }
        if (content[i] == '(') ++depth;
        if (content[i] == ')' && --depth == 0) break;
      }
      ++i;
    } else if (ch == '<' && i + 1 < content.size() && content[i + 1] == '<') {
      i = content.find(">>", i) + 2;
    } else if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '\'' || ch == '"') {
      size_t start = i;
      while (i < content.size() &&
             (std::isalnum(static_cast<unsigned char>(content[i])) || content[i] == '*'))
        ++i;
      ops.push_back(content.substr(start, i - start));
    } else if (ch == '/') {
      ++i;
      while (i < content.size() && !std::isspace(static_cast<unsigned char>(content[i])) &&
             !std::strchr("/[]()<>", content[i]))
        ++i;
    } else {
      ++i;
    }
  }
  return ops;
}

// Empty when q/Q, BT/ET and BMC-BDC/EMC nest within each other, BT is never
// nested, and text positioning and showing stay inside text blocks.
std::string NestingFault(const std::string& content) {
  std::vector<char> open;  // 'q', 't' (BT), 'm' (marked content)
  for (const std::string& op : Operators(content)) {
    char kind = op == "q" ? 'q' : op == "BT" ? 't' : (op == "BMC" || op == "BDC") ? 'm' : 0;
    if (kind) {
      if (kind == 't' && std::find(open.begin(), open.end(), 't') != open.end()) return "nested BT";
      if (kind == 'q' && std::find(open.begin(), open.end(), 't') != open.end())
        return "q inside BT";
      open.push_back(kind);
      continue;
    }
    char closes = op == "Q" ? 'q' : op == "ET" ? 't' : op == "EMC" ? 'm' : 0;
    if (closes) {
      if (open.empty() || open.back() != closes) return op + " closes what is not open last";
      open.pop_back();
      continue;
    }
    bool in_text = std::find(open.begin(), open.end(), 't') != open.end();
    if ((op == "Tm" || op == "TD" || op == "Td" || op == "TJ" || op == "Tj") && !in_text)
      return op + " outside BT";
  }
  return open.empty() ? "" : "left open: " + std::string(open.begin(), open.end());
}

class ContentGenerator : public ::testing::Test {};

// Contents regenerated and read again give the same objects, and the
// regenerated text nests correctly.
TEST_F(ContentGenerator, RegeneratedContentReadsAsTheSameObjects) {
  struct Case {
    const char* what;
    const char* content;
  };
  const Case cases[] = {
      {"paths with colours and line styles",
       "1 0 0 rg 0 0 1 RG 2 w 10 10 50 50 re B [3 2] 1 d 1 J 1 j 10 10 m 90 90 l S"},
      {"curves, closed figures and a transformed path",
       "q 2 0 0 2 5 5 cm 0 0 m 10 0 20 10 30 30 c h f* Q 0 0 m 5 5 l h S"},
      {"text runs with kerning, spacing and a rise",
       "BT /F1 12 Tf 2 Tc 3 Tw 10 100 Td (Hello) Tj [(A) -250 (B) 30 -20 (C)] TJ "
       "5 Ts 0 -14 TD (risen) Tj ET"},
      {"text under a scaled and rotated matrix with horizontal scaling",
       "BT /F2 10 Tf 150 Tz 0 1 -1 0 100 20 Tm (up) Tj 2 0 0 2 30 30 Tm (big) Tj ET"},
      {"clips set, changed and removed between objects",
       "q 0 0 100 100 re W n 1 0 0 rg 0 0 50 50 re f Q q 10 10 20 20 re W* n "
       "0 0 80 80 re f Q 5 5 5 5 re f"},
      {"a clip in force at the end", "q 0 0 100 100 re W n BT /F1 9 Tf 10 10 Td (x) Tj ET"},
      {"text drawn again where the text before it started",
       "BT /F1 12 Tf 10 100 Td (a) Tj 0 0 Td (b) Tj ET"},
      {"text that clips", "BT /F1 20 Tf 7 Tr 10 10 Td (Clip) Tj ET 0 0 200 200 re f"},
      {"marked content around text, paths and clips",
       "/Span <</MCID 3>> BDC BT /F1 9 Tf 1 1 Td (a) Tj ET EMC /Art BMC q 0 0 9 9 re W n "
       "/P <</MCID 4>> BDC 1 1 2 2 re f EMC 2 2 1 1 re f Q EMC BT /F1 9 Tf (b) Tj ET"},
      {"marked content opened inside a text block",
       "BT /F1 9 Tf /Span <</MCID 1>> BDC (a) Tj EMC (b) Tj ET 1 1 1 1 re f"},
      {"graphics-state dictionaries with alpha and overprint",
       "/GS1 gs 0 0 10 10 re f /GS2 gs 0 0 20 20 re f"},
      {"colours in a device CMYK and a named space",
       "/DeviceCMYK cs 0 1 0 0 scn 0 0 5 5 re f /CS1 cs 0.5 scn 1 1 5 5 re f"},
      {"spaces set without a colour, a Pattern space among them",
       "1 0 0 rg 0 1 0 RG /DeviceGray cs /CS1 CS 0 0 5 5 re B /Pattern cs 1 1 5 5 re f"},
      {"a Pattern space with an underlying space set without a pattern",
       "1 0 0 rg 0 1 0 RG /CS2 cs /CS2 CS 0 0 5 5 re B /DeviceRGB CS 1 1 5 5 re B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeneratedPage page(c.content,
                       std::string(kFonts) +
                           "/ExtGState<</GS1<</ca 0.5/CA 0.25>>/GS2<</OP true/op true/OPM 1>>>>"
                           "/ColorSpace<</CS1[/CalGray<</WhitePoint[1 1 1]>>]"
                           "/CS2[/Pattern/DeviceRGB]>>");
    std::string before = Model(page.page());
    std::string content = page.Generate();
    EXPECT_EQ(NestingFault(content), "") << content;
    page.Parse();
    EXPECT_EQ(Model(page.page()), before) << content;
    // A second generation of what the first one wrote is the same text.
    EXPECT_EQ(page.Generate(), content);
  }
}

// The origins of the page's text objects, in order.
std::vector<std::pair<float, float>> TextOrigins(const CPDF_PageObjectHolder& page) {
  std::vector<std::pair<float, float>> origins;
  for (CQZ_PtrList::Node* node = page.GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() != PDF_PAGEOBJ_TEXT) continue;
    auto* text = static_cast<const CPDF_TextObject*>(object);
    origins.emplace_back(text->GetPosX(), text->GetPosY());
  }
  return origins;
}

// Texts that share a line or a column share it in the regenerated content
// too, however the numbers written for them round: other readers break
// lines and columns, and order them, by exact positions.
TEST_F(ContentGenerator, TextsOnOneLineOrInOneColumnStayThere) {
  struct Case {
    const char* what;
    const char* content;
    size_t texts;
    std::vector<std::pair<int, int>> same_y, same_x;  // pairs of text indices
  };
  const Case cases[] = {
      {"a line whose height the text matrix cannot write exactly",
       "BT /F1 1 Tf 10 0 0 10 0 184.5 Tm (a) Tj 10 0 0 10 29.44 184.5 Tm (b) Tj "
       "10 0 0 10 32.83 184.5 Tm (c) Tj ET",
       3,
       {{0, 1}, {1, 2}},
       {}},
      {"two columns of two lines, at numbers six digits cannot hold",
       "BT /F1 9 Tf 1 0 0 1 40.00014 150.16014 Tm (w) Tj 1 0 0 1 70.00014 150.16014 Tm (c) Tj "
       "1 0 0 1 40.00014 137.16014 Tm (e) Tj 1 0 0 1 70.00014 137.16014 Tm (4) Tj ET",
       4,
       {{0, 1}, {2, 3}},
       {{0, 2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeneratedPage page(c.content, kFonts);
    const std::string content = page.Generate();
    page.Parse();
    const std::vector<std::pair<float, float>> origins = TextOrigins(page.page());
    ASSERT_EQ(origins.size(), c.texts) << content;
    for (const auto& [a, b] : c.same_y)
      EXPECT_EQ(origins[a].second, origins[b].second) << a << " and " << b << " in " << content;
    for (const auto& [a, b] : c.same_x)
      EXPECT_EQ(origins[a].first, origins[b].first) << a << " and " << b << " in " << content;
  }
}

// Texts keep the positions they were read with to the precision they were
// read in, under any matrix: six significant digits would move them by up
// to half a thousandth of a point, which other readers' ordering of lines
// and blocks can turn on.
TEST_F(ContentGenerator, TextsKeepThePrecisionOfTheirPositions) {
  // Nearer than this to where the source puts it: one step of single
  // precision at these coordinates, far below the rounding to six digits.
  constexpr float kTolerance = 1e-4f;
  const struct {
    const char* what;
    const char* content;
  } cases[] = {
      {"two texts on a line and one on the next",
       "BT /F1 9 Tf 1 0 0 1 123.45649 654.32151 Tm (a) Tj 1 0 0 1 223.45649 654.32151 Tm (b) Tj "
       "1 0 0 1 123.45649 554.32151 Tm (c) Tj ET"},
      {"a line under a scale", "BT /F1 1 Tf 9 0 0 9 123.45649 654.32151 Tm (a) Tj "
                               "9 0 0 9 323.45649 654.32151 Tm (b) Tj ET"},
      {"text placed by a cm and a Tm together",
       "q 1 0 0 1 186 761.14 cm BT /F2 8 Tf 1 0 0 1 -62.54351 -106.81849 Tm (a) Tj ET Q"},
      {"a turned line", "BT /F1 9 Tf 0 1 -1 0 123.45649 654.32151 Tm (a) Tj "
                        "0 1 -1 0 123.45649 754.32151 Tm (b) Tj ET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GeneratedPage page(c.content, kFonts);
    const std::vector<std::pair<float, float>> before = TextOrigins(page.page());
    const std::string content = page.Generate();
    page.Parse();
    const std::vector<std::pair<float, float>> after = TextOrigins(page.page());
    ASSERT_EQ(after.size(), before.size()) << content;
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_NEAR(after[i].first, before[i].first, kTolerance) << i << " in " << content;
      EXPECT_NEAR(after[i].second, before[i].second, kTolerance) << i << " in " << content;
    }
  }
}

// The line width stroked text draws with: its own under the matrix it was
// shown with.
double StrokedWidth(const CPDF_PageObject* object) {
  const float* ctm = object->text_state->ctm;
  return object->graph_state->style.line_width *
         std::sqrt(std::fabs(double(ctm[0]) * ctm[3] - double(ctm[1]) * ctm[2]));
}

TEST_F(ContentGenerator, StrokedTextUnderAScaleKeepsItsLineWidth) {
  // Outline and fake-bold text shown under scales (one with a turn, one
  // uneven), a filled text and a path under the same scale after them.
  GeneratedPage page(
      "q 2 0 0 2 0 0 cm 0.5 w BT /F1 10 Tf 1 Tr 5 5 Td (a) Tj ET "
      "BT /F1 10 Tf 0 Tr 5 20 Td (b) Tj ET 0 0 10 10 re S Q "
      "q 0 3 -3 0 100 0 cm 0.25 w BT /F1 10 Tf 2 Tr 5 5 Td (c) Tj ET Q "
      "q 4 0 0 1 0 0 cm BT /F1 10 Tf 5 Tr 5 40 Td (d) Tj ET Q",
      kFonts);
  const double widths[] = {1, 0.5, 0.5, 0.75, 2};
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(page.page().CountObjects(), 5);
    int index = 0;
    for (CQZ_PtrList::Node* node = page.page().GetObjectList().GetHead(); node;
         node = node->next, ++index) {
      const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
      const double width = object->GetType() == PDF_PAGEOBJ_TEXT &&
                                   PDF_IsStrokingTextMode(object->text_state->render_mode)
                               ? StrokedWidth(object)
                               : object->graph_state->style.line_width;
      EXPECT_NEAR(width, widths[index], 1e-4) << index;
    }
  };
  check("as read");
  std::string content = page.Generate();
  page.Parse();
  check("as written");
  EXPECT_EQ(page.Generate(), content);
}

// The operators written for small contents: only what differs, numbers in
// their shortest text, and the forms the readers need.
TEST_F(ContentGenerator, WritesOnlyWhatDiffers) {
  struct Case {
    const char* what;
    const char* content;
    const char* expected;
  };
  const Case cases[] = {
      {"an empty page", "", ""},
      {"a page whose content draws nothing stores an empty stream", "q 1 0 0 rg BT ET Q", ""},
      {"shared states written once; a rectangle as re; no cm for the identity",
       "1 0 0 rg 0 0 10 10 re f 20 20 10 10 re f",
       "/DeviceRGB cs 1 0 0 scn /DeviceGray CS 0 SCN 0 0 10 10 re\nf\n20 20 10 10 re\nf\n"},
      {"four lines without closing stay lines; other matrices wrap the path",
       "q 1 0 0 1 5 5 cm 0 0 m 10 0 l 10 10 l 0 10 l S Q",
       "/DeviceGray cs 0 scn /DeviceGray CS 0 SCN q 1 0 0 1 5 5 cm 0 0 m\n10 0 l\n10 10 l\n"
       "0 10 l\nS\nQ "},
      {"only the stroke colour differs", "0 0 1 RG 0 0 1 1 re S 1 0 0 RG 0 0 1 1 re S",
       "/DeviceGray cs 0 scn /DeviceRGB CS 0 0 1 SCN 0 0 1 1 re\nS\n/DeviceRGB CS 1 0 0 SCN "
       "0 0 1 1 re\nS\n"},
      {"a dash removed writes the empty dash", "[3 2] 0 d 0 0 m 1 1 l S [] 0 d 0 0 m 1 1 l S",
       "/DeviceGray cs 0 scn /DeviceGray CS 0 SCN [3 2 ] 0 d 0 0 m\n1 1 l\nS\n[] 0 d 0 0 m\n"
       "1 1 l\nS\n"},
      {"a rendering intent alone writes ri and no gs", "/GS4 gs 0 0 1 1 re f",
       "/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /Perceptual ri 0 0 1 1 re\nf\n"},
      {"text: a stroking clip mode shows as 1 Tr and clips what follows",
       "BT /F1 12 Tf 5 Tr 10 700 Td [(Hello) -250 (World)] TJ ET 0 0 1 1 re f",
       "BT\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /F1 12 Tf 1 Tr 10 700 TD[(Hello)-250(World)]"
       "TJ\nET\nq BT\n7 Tr 10 700 TD[(Hello)-250(World)]TJ\nET\n0 0 1 1 re\nf\nQ\n"},
      {"text that only clips, with nothing after it, stays as invisible text",
       "BT /F1 12 Tf 7 Tr 10 700 Td (a) Tj ET",
       "BT\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /F1 12 Tf 3 Tr 10 700 TD[(a)]TJ\nET\n"},
      {"text that only clips inside q and Q: what follows is not clipped by it",
       "q BT /F1 12 Tf 7 Tr 10 700 Td (a) Tj ET Q 0 0 1 1 re f",
       "BT\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /F1 12 Tf 3 Tr 10 700 TD[(a)]TJ\nET\n"
       "0 0 1 1 re\nf\n"},
      {"text that only clips what follows is written once, by the clip",
       "BT /F1 12 Tf 7 Tr 10 700 Td (a) Tj ET 0 0 1 1 re f",
       "q BT\n7 Tr /F1 12 Tf 10 700 TD[(a)]TJ\nET\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN "
       "0 0 1 1 re\nf\nQ\n"},
      {"a singular text matrix puts the origin into Tm", "BT /F1 12 Tf 0 0 0 0 30 40 Tm (a) Tj ET",
       "BT\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /F1 12 Tf 0 0 0 0 30 40 Tm\n[(a)]TJ\nET\n"},
      {"text at one place twice: the second TD goes back to the line start and no further",
       "BT /F1 1 Tf 3 0 0 3 100.0001 0 Tm (a) Tj 3 0 0 3 100.0001 0 Tm (b) Tj ET",
       "BT\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /F1 1 Tf 3 0 0 3 100.0001 0 Tm\n[(a)]TJ\n"
       "0 0 TD[(b)]TJ\nET\n"},
      {"a font name with a blank and delimiters is written escaped",
       "BT /F#20#28x#29 10 Tf (t) Tj ET",
       "BT\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /F#20#28x#29 10 Tf [(t)]TJ\nET\n"},
      {"marked content with an MCID opens before the text and closes after it",
       "/Span <</MCID 3>> BDC BT /F1 9 Tf (a) Tj ET EMC 0 0 1 1 re f",
       "/Span <</MCID 3>> BDC \nBT\n/DeviceGray cs 0 scn /DeviceGray CS 0 SCN /F1 9 Tf "
       "[(a)]TJ\nET\nEMC \n0 0 1 1 re\nf\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeneratedPage page(c.content, std::string(kFonts) + "/ExtGState<</GS4<</RI/Perceptual>>>>");
    EXPECT_EQ(page.Generate(), c.expected);
  }
}

// A block of many clipping-only glyphs clips what follows: each is written
// once, by the clip, and none again as invisible text.
TEST_F(ContentGenerator, ManyClippingGlyphsAreEachWrittenOnceByTheirClip) {
  constexpr int kGlyphs = 3000;
  std::string content = "BT /F1 2 Tf 7 Tr ";
  for (int i = 0; i < kGlyphs; ++i)
    content += "1 0 0 1 " + std::to_string(i % 100) + " " + std::to_string(i / 100) + " Tm (a) Tj ";
  content += "ET 0 0 200 200 re f";
  GeneratedPage page(content, kFonts);
  const std::string generated = page.Generate();
  EXPECT_EQ(generated.find("3 Tr"), std::string::npos);
  size_t shown = 0;
  for (size_t at = generated.find("(a)"); at != std::string::npos; at = generated.find("(a)", at + 1))
    ++shown;
  EXPECT_EQ(shown, size_t(kGlyphs));
}

// Changes without an operator go into ExtGState entries: an entry holding
// just what changed is found or made, the values the model keeps are
// written, and saving again adds no entry.
TEST_F(ContentGenerator, GraphicsStateDictionariesAreFoundOrMadeOnce) {
  GeneratedPage page("/GS1 gs 0 0 1 1 re f /GS2 gs 0 0 2 2 re f",
                     "/ExtGState<</GS1<</ca 0.5/LW 3>>/GS2<</OP true/op true/OPM 1>>>>");
  std::string content = page.Generate();
  CPDF_Dictionary* states = page.resources()->GetDict("ExtGState");
  ASSERT_NE(states, nullptr);
  // GS1 also sets the line width, which the content writes as w: a new
  // entry with the fill alpha alone; GS2 holds just what changed.
  EXPECT_NE(content.find("3 w /QZ1 gs"), std::string::npos) << content;
  EXPECT_EQ(Text(states->GetDict("QZ1")), "<</ca 0.5>>");
  EXPECT_NE(content.find("/GS2 gs"), std::string::npos) << content;
  int entries = states->GetCount();
  for (int round = 0; round < 2; ++round) {
    page.Parse();
    EXPECT_EQ(page.Generate(), content);
    EXPECT_EQ(page.resources()->GetDict("ExtGState")->GetCount(), entries);
  }
}

TEST_F(ContentGenerator, SoftMaskIsSetUnderTheMatrixItWasReadWith) {
  GeneratedPage page(
      "q 2 0 0 2 0 0 cm /GS1 gs 0 0 10 10 re f Q /GS2 gs 0 0 5 5 re f",
      "/ExtGState<</GS1<</SMask<</S/Luminosity/G 6 0 R>>>>/GS2<</SMask/None>>>>",
      {"<</Type/XObject/Subtype/Form/BBox[0 0 10 10]/Group<</S/Transparency>>/Length 0>>"
       "stream\n\nendstream"});
  std::string content = page.Generate();
  EXPECT_NE(content.find("2 0 0 2 0 0 cm /GS1 gs 0.5 0 0 0.5 0 0 cm"), std::string::npos)
      << content;
  // Removing the mask needs an entry saying so.
  EXPECT_NE(content.find("/GS2 gs"), std::string::npos) << content;
}

// A colour whose pattern cannot be named fails the generation and leaves
// the content as it was (every part of it), rather than writing an operator
// without a name.
TEST_F(ContentGenerator, UnnameableColourFailsAndKeepsTheContent) {
  GeneratedPage page("0 0 1 1 re f", "", {ContentStream("0 0 2 2 re f")}, "[4 0 R 6 0 R]");
  CPDF_PageObject* object =
      CPDF_PageObjectHolder::GetObjectAt(page.page().GetObjectList().GetHead());
  CPDF_ShadingPattern unnamed(page.document(), nullptr, false);
  CPDF_ColorStateData* color = object->color_state.GetWritable();
  color->fill.space = CPDF_ColorSpace::GetStockCS(PDF_CS_PATTERN);
  color->fill.pattern = &unnamed;
  EXPECT_EQ(page.Generate(), "failed");
  EXPECT_EQ(Text(page.document()->GetPage(0)->GetElement("Contents")), "[ 4 0 R  6 0 R ]");
  auto* second = static_cast<CPDF_Stream*>(page.document()->GetStore()->GetIndirectObject(6));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetSize(), 12u);
}

// A curve whose points were cut short ends in lines instead of reading
// past the path.
TEST_F(ContentGenerator, ShortCurveRunEndsInLines) {
  GeneratedPage page("0 0 m 10 10 l S", "");
  auto* path = static_cast<CPDF_PathObject*>(
      CPDF_PageObjectHolder::GetObjectAt(page.page().GetObjectList().GetHead()));
  CQZ_VectorPath* points = path->path.GetWritablePath();
  ASSERT_TRUE(points->SetPointCount(3));
  points->SetPoint(0, 0, 0, QZ_PT_MOVETO);
  points->SetPoint(1, 1, 2, QZ_PT_BEZIERTO);
  points->SetPoint(2, 3, 4, QZ_PT_BEZIERTO);
  std::string content = page.Generate();
  EXPECT_NE(content.find("0 0 m\n1 2 l\n3 4 l\nS\n"), std::string::npos) << content;
}

}  // namespace

namespace {

// Two adjustments with no chars between them stay two numbers.
TEST_F(ContentGenerator, ConsecutiveAdjustmentsStayTwoNumbers) {
  GeneratedPage page("BT /F1 12 Tf (x) Tj ET", kFonts);
  auto* text = static_cast<CPDF_TextObject*>(
      CPDF_PageObjectHolder::GetObjectAt(page.page().GetObjectList().GetHead()));
  const CQZ_String8 strings[] = {CQZ_String8("Hello"), CQZ_String8(), CQZ_String8("World")};
  const float kernings[] = {-250, 10};
  ASSERT_TRUE(text->SetSegments(strings, kernings, 3));
  std::string content = page.Generate();
  EXPECT_NE(content.find("[(Hello)-250 10(World)]TJ"), std::string::npos) << content;
}

// The page's texts with their forms' content drawn in place: each text's
// font and codes, in order.
std::string FlattenedTexts(GeneratedPage& page) {
  CPDF_ParseOptions flatten;
  flatten.form_objects = 0;
  page.Parse(flatten);
  std::string texts;
  for (CQZ_PtrList::Node* node = page.page().GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() != PDF_PAGEOBJ_TEXT) continue;
    auto* text = static_cast<const CPDF_TextObject*>(object);
    texts += text->text_state->font->GetBaseFont().c_str();
    texts += ":";
    for (int i = 0; i < text->CountItems(); ++i) {
      uint32_t code = 0;
      float x = 0, y = 0;
      text->GetItemInfo(i, code, x, y);
      if (code != PDF_KERNING_CODE) texts += static_cast<char>(code);
    }
    texts += " ";
  }
  page.Parse();
  return texts;
}

// A form that shows text without setting a font draws it in the font in
// force where it is drawn, or not at all when none is: the regenerated page
// leaves the form the same font, or none.
TEST_F(ContentGenerator, FormTextWithoutItsOwnFontKeepsTheFontItInherits) {
  struct Case {
    const char* what;
    const char* content;
    const char* texts;
  };
  const Case cases[] = {
      {"text set apart by q and Q before the form", "q BT /F1 9 Tf 1 1 Td (a) Tj ET Q /X1 Do",
       "Helvetica:a "},
      {"the page's font still in force at the form", "BT /F2 9 Tf 1 1 Td (a) Tj ET /X1 Do",
       "Courier:a Courier:f "},
      {"text under a clip, the form, text and the form again",
       "q 0 0 90 90 re W n BT /F1 9 Tf (a) Tj ET Q /X1 Do BT /F2 9 Tf 1 1 Td (b) Tj ET "
       "q /X1 Do Q BT /F1 9 Tf 2 2 Td (c) Tj ET",
       "Helvetica:a Courier:b Courier:f Helvetica:c "},
      {"text in marked content and after it, each set apart",
       "/P <</MCID 0>> BDC q BT /F1 9 Tf (a) Tj ET Q EMC q BT /F2 9 Tf (b) Tj ET Q /X1 Do "
       "/P <</MCID 1>> BDC q 0 0 90 90 re W n /X1 Do Q EMC",
       "Helvetica:a Courier:b "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeneratedPage page(c.content, std::string(kFonts) + "/XObject<</X1 6 0 R>>",
                       {"<</Type/XObject/Subtype/Form/BBox[0 0 50 50]/Length 19>>stream\n"
                        "BT 5 5 Td (f) Tj ET\nendstream"});
    ASSERT_EQ(FlattenedTexts(page), c.texts);
    const std::string content = page.Generate();
    EXPECT_EQ(NestingFault(content), "") << content;
    EXPECT_EQ(FlattenedTexts(page), c.texts) << content;
    EXPECT_EQ(page.Generate(), content);
  }
}

}  // namespace

namespace {

// A form's objects are read with its Matrix applied, so its regenerated
// stream undoes the Matrix first; a form without Resources of its own gets
// them rather than adding to its page's.
TEST_F(ContentGenerator, FormContentKeepsItsPlaceAndGetsItsOwnResources) {
  GeneratedPage page("/X1 Do", std::string(kFonts) + "/XObject<</X1 6 0 R>>",
                     {"<</Type/XObject/Subtype/Form/BBox[0 0 50 50]/Matrix[2 0 0 2 10 0]"
                      "/Length 39>>stream\nBT /F1 9 Tf 5 5 Td (f) Tj ET 1 1 3 3 re f\nendstream"});
  auto* form_stream = static_cast<CPDF_Stream*>(page.document()->GetStore()->GetIndirectObject(6));
  ASSERT_NE(form_stream, nullptr);
  CPDF_DocumentResourceLoader loader(page.document());
  auto model = [&](std::string* content) {
    CPDF_Form form(page.document(), page.resources(), form_stream, &loader);
    CPDF_ParseOptions options;
    form.ParseContent(nullptr, nullptr, nullptr, &options);
    std::string text = Model(form);
    if (content) {
      CPDF_ContentGenerator generator(&form);
      EXPECT_TRUE(generator.GenerateContent());
      *content = std::string(reinterpret_cast<const char*>(form_stream->GetData()),
                             form_stream->GetSize());
    }
    return text;
  };
  std::string content;
  std::string before = model(&content);
  EXPECT_EQ(content.rfind("0.5 0 0 0.5 -5 0 cm\n", 0), 0u) << content;
  EXPECT_EQ(model(nullptr), before) << content;
  CPDF_Dictionary* own = form_stream->GetStreamDict()->GetDict("Resources");
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->GetDict("Font"), nullptr);
  EXPECT_EQ(page.resources()->GetDict("Font")->GetCount(), 3);
}

}  // namespace

namespace {

// The codes of the page's first text object.
std::vector<uint32_t> CodesOfFirstText(const CPDF_PageObjectHolder& page) {
  std::vector<uint32_t> codes;
  for (CQZ_PtrList::Node* node = page.GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() != PDF_PAGEOBJ_TEXT) continue;
    auto* text = static_cast<const CPDF_TextObject*>(object);
    for (int i = 0; i < text->CountItems(); ++i) {
      uint32_t code = 0;
      float x = 0, y = 0;
      text->GetItemInfo(i, code, x, y);
      codes.push_back(code);
    }
    break;
  }
  return codes;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex = "<";
  for (unsigned char byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 15]};
  return hex + ">";
}

// Each code is written with the byte length its CMap's code space gives it:
// the text reads back as the same codes, for every multi-byte family and
// for code spaces of one to four bytes.
TEST_F(ContentGenerator, CodesKeepTheirLengthsInEveryCodeSpace) {
  const char kUtf8CMap[] =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U8 def\n"
      "7 begincodespacerange <00> <7F> <C280> <DFBF> <E0A080> <E0BFBF> <E18080> <EFBFBF>\n"
      "<F0908080> <F0BFBFBF> <F1808080> <F3BFBFBF> <F4808080> <F48FBFBF> endcodespacerange\n"
      "1 begincidrange <00> <7F> 0 endcidrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  // Codes with leading zero bytes: their values are small, their lengths
  // are their ranges'.
  const char kTwoByteCMap[] =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /W def\n"
      "2 begincodespacerange <0000> <00FF> <0100> <FFFF> endcodespacerange\n"
      "1 begincidrange <0000> <FFFF> 0 endcidrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  const char kThreeByteCMap[] =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /T def\n"
      "1 begincodespacerange <000000> <FFFFFF> endcodespacerange\n"
      "1 begincidrange <000000> <00FFFF> 0 endcidrange\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  const struct {
    const char* encoding;  // a predefined name, or empty for the embedded CMap
    const char* cmap;
    std::string bytes;
    size_t codes;
  } cases[] = {
      {"/GB-EUC-H", "", "A\xB0\xA1" "B", 3},
      {"/GBK-EUC-H", "", "\x81\x40" "A", 2},
      {"/B5pc-H", "", "\xA4\x40" "A", 2},
      {"/ETen-B5-H", "", "A\xA4\x40", 2},
      {"/90ms-RKSJ-H", "", "\x82\xA0" "A\xE0\x40", 3},
      {"/EUC-H", "", "\xA4\xA2" "A", 2},
      {"/H", "", std::string("\x24\x22\x00\x41", 4), 2},
      {"/KSC-EUC-H", "", "\xB0\xA1" "A", 2},
      {"/KSCms-UHC-H", "", "\x81\x41" "A", 2},
      {"/UniJIS-UCS2-H", "", std::string("\x30\x42\x00\x41", 4), 2},
      {"/UniGB-UTF16-H", "", std::string("\x4E\x00\x00\x41", 4), 2},
      {"/Identity-H", "", std::string("\x00\x41\x01\x02", 4), 2},
      // UTF-8 CMaps the engine does not carry read as two-byte codes and go
      // back as they were read.
      {"/UniJIS-UTF8-H", "", "A\xE3\x81\x82\xC3\xA9" "B", 4},
      {"/UniGB-UTF8-H", "", "\xE4\xB8\x80" "A", 2},
      {"", kUtf8CMap, "A\xE3\x81\x82\xC3\xA9\xF0\x9F\x98\x80", 4},
      {"", kTwoByteCMap, std::string("\x00\x41\x00\x01\x30\x42", 6), 3},
      {"", kThreeByteCMap, std::string("\x00\x00\x41\x00\x30\x42\x01\x00\x00", 9), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.encoding ? c.encoding : c.cmap);
    const std::string encoding = *c.encoding ? c.encoding : "6 0 R";
    std::vector<std::string> extra;
    if (!*c.encoding) extra.push_back(ContentStream(c.cmap));
    GeneratedPage page(
        "BT /F1 12 Tf " + Hex(c.bytes) + " Tj ET",
        "/Font<</F1<</Type/Font/Subtype/Type0/BaseFont/MSGothic/Encoding " + encoding +
            "/DescendantFonts[<</Type/Font/Subtype/CIDFontType2/BaseFont/MSGothic"
            "/CIDSystemInfo<</Registry(Adobe)/Ordering(Japan1)/Supplement 2>>>>]>>>>",
        extra);
    const std::vector<uint32_t> codes = CodesOfFirstText(page.page());
    ASSERT_EQ(codes.size(), c.codes);
    ASSERT_NE(page.Generate(), "failed");
    page.Parse();
    EXPECT_EQ(CodesOfFirstText(page.page()), codes) << page.Content();
  }
}

}  // namespace

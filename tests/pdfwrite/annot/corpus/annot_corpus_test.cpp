// The corpus's annotation and form files, page 1, against the renderings
// of pdftoppm and mutool with annotations, compared inside the annotations' rectangles
// only (page content is the render corpus's business):
// - annotations drawn from the appearances the files hold;
// - widget appearances regenerated from the field values and saved: the
//   saved file's text (pdftotext) holds the values of the visible text
//   fields, and the tools draw the new streams as we do.
// A page matches when under a quarter of the 4 x 4 pixel blocks there
// differ by more than 64 levels in their mean colour; a match rate below the floors
// kept here fails. Files are split
// over shards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdfwrite/annot/cpdf_annot.h"
#include "pdfwrite/annot/cpdf_annotlist.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "pdfwrite/form/pdf_widgetappearance.h"
#include "render/ge/cqz_outputdevice.h"
#include "tests/pdfwrite/writer_test_support.h"
#include "tests/render/pdfrender/harness/page_render.h"
#include "tests/support/corpus_manifest.h"

namespace {

constexpr float kDpi = 72;
constexpr int kBlock = 4;
constexpr int kTolerance = 64;
// A missing, misplaced or miscoloured appearance differs in most of its
// blocks; substituted glyphs and anti-aliased edges of small annotations
// in up to a fifth.
constexpr double kMaxDifferingFraction = 0.25;
constexpr double kToolSeconds = 20;
// Shares of compared pages that must match in every shard (all 61 pages
// of stored appearances and all 69 of regenerated ones matched when these
// were set).
constexpr double kMinStoredMatchRate = 0.9;
constexpr double kMinGeneratedMatchRate = 0.9;
// Field values checked in the saved file's text: short printable ones.
constexpr size_t kMaxCheckedValue = 40;

using test_support::CorpusDir;

bool IsFormOrAnnotationFile(const std::string& name) {
  for (const char* word :
       {"annotation", "appearance", "form", "field", "widget", "button", "choice"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

// The first page of a file, loaded and parsed.
class FirstPage {
 public:
  bool Open(const std::string& path) {
    if (parser_.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return false;
    CPDF_Document* document = parser_.GetDocument();
    CPDF_Dictionary* dict = document->GetPageCount() > 0 ? document->GetPage(0) : nullptr;
    if (!dict) return false;
    loader_.reset(new CPDF_DocumentResourceLoader(document));
    page_.Load(document, dict, true, loader_.get());
    page_.ParseContent(nullptr);
    return true;
  }
  CPDF_Parser& parser() { return parser_; }
  CPDF_Document* document() { return parser_.GetDocument(); }
  CPDF_Page& page() { return page_; }

 private:
  CPDF_Parser parser_;
  std::unique_ptr<CPDF_DocumentResourceLoader> loader_;
  CPDF_Page page_;
};

CQZ_AffineMatrix DisplayMatrix(CPDF_Page& page, const CQZ_Bitmap& bitmap) {
  return page.GetDisplayMatrix(0, 0, bitmap.GetWidth(), bitmap.GetHeight(), 0);
}

// The page with its annotations, as the page canvas paints it.
bool RenderWithAnnotations(CPDF_Page& page, CQZ_Bitmap* bitmap) {
  if (!render_harness::RenderPage(page, kDpi, bitmap)) return false;
  CQZ_BitmapDevice device;
  if (!device.Attach(bitmap)) return false;
  const CQZ_AffineMatrix matrix = DisplayMatrix(page, *bitmap);
  CPDF_AnnotList list(&page);
  list.DisplayAnnots(&page, &device, &matrix, true, nullptr);
  return true;
}

bool NeedsAppearances(CPDF_Document* document) {
  const CPDF_Dictionary* form = document->GetRoot()->GetDict("AcroForm");
  return form && form->GetBoolean("NeedAppearances", false);
}

// Device rectangles of the shown annotations that draw a stored appearance
// both renderers take as it is (pdftoppm makes its own for widgets of a
// form that asks for new appearances).
std::vector<CQZ_RectI> StoredAppearanceRects(CPDF_Page& page, const CQZ_Bitmap& bitmap) {
  std::vector<CQZ_RectI> rects;
  const bool regenerated = NeedsAppearances(page.GetDocument());
  const CQZ_AffineMatrix matrix = DisplayMatrix(page, bitmap);
  CPDF_AnnotList list(&page);
  for (int32_t i = 0; i < list.Count(); ++i) {
    CPDF_Annot* annot = list.GetAt(i);
    if (!PDF_IsAnnotVisible(annot->GetFlags(), false) ||
        !annot->GetAppearanceStream(PDF_APPEARANCE_NORMAL) ||
        (regenerated && annot->GetSubtype().Equal("Widget")))
      continue;
    CQZ_RectF rect = annot->GetRect();
    rect.Transform(matrix);
    rects.push_back(rect.GetOuterRect());
  }
  return rects;
}

// Blocks of pixels inside the rectangles whose mean colours differ by more
// than the tolerance in a channel: glyphs of substituted fonts differ in
// shape, not in where and in what colour they are.
render_harness::Difference CompareInside(const test_support::Pnm& ours,
                                         const test_support::Pnm& reference,
                                         const std::vector<CQZ_RectI>& rects) {
  render_harness::Difference difference;
  if (!test_support::IsWholeRgb(ours) || !test_support::IsWholeRgb(reference)) return difference;
  const int width = std::min(ours.width, reference.width);
  const int height = std::min(ours.height, reference.height);
  std::vector<bool> inside(size_t(width) * height, false);
  for (const CQZ_RectI& r : rects) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, width); ++x)
        inside[size_t(y) * width + x] = true;
  }
  for (int by = 0; by < height; by += kBlock) {
    for (int bx = 0; bx < width; bx += kBlock) {
      int count = 0;
      int sums[2][3] = {};
      for (int y = by; y < std::min(by + kBlock, height); ++y) {
        for (int x = bx; x < std::min(bx + kBlock, width); ++x) {
          if (!inside[size_t(y) * width + x]) continue;
          ++count;
          for (int c = 0; c < 3; ++c) {
            sums[0][c] += ours.pixels[(size_t(y) * ours.width + x) * 3 + c];
            sums[1][c] += reference.pixels[(size_t(y) * reference.width + x) * 3 + c];
          }
        }
      }
      if (count == 0) continue;
      ++difference.pixels;
      int delta = 0;
      for (int c = 0; c < 3; ++c)
        delta = std::max(delta, std::abs(sums[0][c] - sums[1][c]) / count);
      difference.max_delta = std::max(difference.max_delta, delta);
      if (delta > kTolerance) ++difference.differing;
    }
  }
  return difference;
}

// Page 1 of the file with annotations by both oracle tools, read back;
// those the tools fail on are left out.
std::vector<test_support::Pnm> References(const std::string& pdf, const std::string& name) {
  std::vector<test_support::Pnm> references;
  for (render_harness::Oracle oracle :
       {render_harness::Oracle::kPdftoppm, render_harness::Oracle::kMutool}) {
    const std::string ppm =
        writer_test::ScratchPath(name + "." + render_harness::OracleName(oracle) + ".ppm");
    if (!render_harness::RenderReference(oracle, pdf, 0, kDpi, ppm, kToolSeconds, true).Succeeded())
      continue;
    test_support::Pnm image = test_support::ReadPnm(ppm);
    if (test_support::IsWholeRgb(image)) references.push_back(image);
  }
  return references;
}

// The comparison with the reference that agrees best.
render_harness::Difference BestInside(const CQZ_Bitmap& bitmap,
                                      const std::vector<test_support::Pnm>& references,
                                      const std::vector<CQZ_RectI>& rects) {
  const test_support::Pnm ours = render_harness::ToPnm(bitmap);
  render_harness::Difference best;
  for (const test_support::Pnm& reference : references) {
    render_harness::Difference difference = CompareInside(ours, reference, rects);
    if (best.pixels == 0 || difference.Fraction() < best.Fraction()) best = difference;
  }
  return best;
}

struct Rate {
  int compared = 0;
  int matched = 0;
  std::vector<std::string> misses;
  void Add(const std::string& name, const render_harness::Difference& difference) {
    ++compared;
    if (difference.Within(kMaxDifferingFraction)) {
      ++matched;
    } else {
      misses.push_back(name + ": " + difference.Describe());
    }
  }
  void Check(const char* what, double floor) const {
    std::printf("%s: %d of %d pages match\n", what, matched, compared);
    for (const std::string& miss : misses) std::printf("  %s\n", miss.c_str());
    if (compared > 0) {
      EXPECT_GE(double(matched) / compared, floor) << what << " match rate fell";
    }
  }
};

Rate& StoredRate() {
  static Rate rate;
  return rate;
}
Rate& GeneratedRate() {
  static Rate rate;
  return rate;
}
int& FoundValues() {
  static int count = 0;
  return count;
}

class RateChecker : public ::testing::Environment {
 public:
  void TearDown() override {
    StoredRate().Check("stored appearances", kMinStoredMatchRate);
    GeneratedRate().Check("regenerated appearances", kMinGeneratedMatchRate);
    std::printf("field values found in the saved text: %d\n", FoundValues());
  }
};

const ::testing::Environment* const kRates = ::testing::AddGlobalTestEnvironment(new RateChecker);

// What regeneration made on the page: the widgets' rectangles and the
// values pdftotext must find.
struct Regenerated {
  std::vector<CQZ_RectF> rects;
  std::vector<std::string> values;
};

// A short printable value of a visible text field or combo box.
std::string CheckedValue(CPDF_Dictionary* widget, uint32_t flags) {
  if (!PDF_IsAnnotVisible(static_cast<uint32_t>(widget->GetInteger("F")), false) ||
      (flags & (PDF_FIELD_FLAG_PASSWORD | PDF_FIELD_FLAG_COMB)))
    return "";
  const CPDF_Object* value = PDF_GetInheritedFieldAttr(widget, "V");
  if (!value) return "";
  std::string text;
  for (char16_t c : std::u16string(value->GetUnicodeText().c_str())) {
    if (c < 0x21 || c > 0x7E) {
      if (c != ' ') return "";
      continue;
    }
    text += char(c);
  }
  return text.size() <= kMaxCheckedValue ? text : "";
}

Regenerated RegenerateWidgets(FirstPage& first) {
  Regenerated made;
  CPDF_AnnotList list(&first.page());
  for (int32_t i = 0; i < list.Count(); ++i) {
    CPDF_Dictionary* widget = list.GetAt(i)->GetAnnotDict();
    const CPDF_Object* type = PDF_GetInheritedFieldAttr(widget, "FT");
    const CPDF_Object* flags = PDF_GetInheritedFieldAttr(widget, "Ff");
    if (!PDF_GenerateWidgetAppearance(first.document(), widget)) continue;
    made.rects.push_back(list.GetAt(i)->GetRect());
    const uint32_t ff = flags ? static_cast<uint32_t>(flags->GetInteger()) : 0;
    const bool list_box = type && type->GetString().Equal("Ch") && !(ff & PDF_FIELD_FLAG_COMBO);
    const std::string value = list_box ? "" : CheckedValue(widget, ff);
    if (!value.empty()) made.values.push_back(value);
  }
  return made;
}

std::string WithoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

class AnnotCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(AnnotCorpus, StoredAppearancesDrawAsTheReferenceDoes) {
  const std::string& name = GetParam();
  if (name.empty() || !writer_test::HaveTool("pdftoppm")) GTEST_SKIP();
  const std::string pdf = CorpusDir() + "/pdf/" + name;
  FirstPage first;
  if (!first.Open(pdf)) return;
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(RenderWithAnnotations(first.page(), &bitmap)) << name;
  const std::vector<CQZ_RectI> rects = StoredAppearanceRects(first.page(), bitmap);
  if (rects.empty()) return;
  const std::vector<test_support::Pnm> references = References(pdf, name);
  if (references.empty()) return;
  StoredRate().Add(name, BestInside(bitmap, references, rects));
}

TEST_P(AnnotCorpus, RegeneratedAppearancesSaveAndDrawAsTheReferenceDoes) {
  const std::string& name = GetParam();
  if (name.empty() || !writer_test::HaveTool("pdftoppm") || !writer_test::HaveTool("pdftotext"))
    GTEST_SKIP();
  FirstPage first;
  if (!first.Open(CorpusDir() + "/pdf/" + name)) return;
  if (first.parser().GetSecurityHandler())
    return;  // saving re-encrypts; the comparison needs plain streams
  const Regenerated made = RegenerateWidgets(first);
  if (made.rects.empty()) return;
  // The saved file must show our streams, not appearances the reader makes.
  if (CPDF_Dictionary* form = first.document()->GetRoot()->GetDict("AcroForm"))
    form->SetAt("NeedAppearances", nullptr);
  const std::string saved = writer_test::ScratchPath(name);
  CPDF_FileWriter writer(first.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(saved.c_str()), 0), 1) << name;

  std::string text;
  writer_test::Run("pdftotext -f 1 -l 1 " + writer_test::Quote(saved) + " -", &text);
  for (const std::string& value : made.values) {
    const bool found = WithoutSpaces(text).find(value) != std::string::npos;
    EXPECT_TRUE(found) << name << ": \"" << value << "\" not in the saved text";
    if (found) ++FoundValues();
  }

  FirstPage reopened;
  ASSERT_TRUE(reopened.Open(saved)) << name;
  CQZ_Bitmap bitmap;
  ASSERT_TRUE(RenderWithAnnotations(reopened.page(), &bitmap)) << name;
  const std::vector<test_support::Pnm> references = References(saved, name);
  if (references.empty()) return;
  const CQZ_AffineMatrix matrix = DisplayMatrix(reopened.page(), bitmap);
  std::vector<CQZ_RectI> rects;
  for (CQZ_RectF rect : made.rects) {
    rect.Transform(matrix);
    rects.push_back(rect.GetOuterRect());
  }
  GeneratedRate().Add(name, BestInside(bitmap, references, rects));
}

INSTANTIATE_TEST_SUITE_P(Files, AnnotCorpus,
                         ::testing::ValuesIn(test_support::ListCorpusFiles(IsFormOrAnnotationFile)),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return std::to_string(info.index);
                         });

}  // namespace

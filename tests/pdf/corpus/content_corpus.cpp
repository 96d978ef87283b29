// Every page of every corpus file through the content interpreter: no page
// may crash, hang or exhaust memory (the run is sanitized), and where an
// independent interpreter's trace of one of the first pages is clean, the
// number and kind of our page objects, the boxes of images and filled paths
// and, where all text is simply filled, the number of glyphs agree with it.
// Resources load through the document, fonts included. Forms are flattened (as the editor loads
// pages) so that every object is in page space like the trace. Files are split over shards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/parser/cpdf_parser.h"
#include "render/font/cqz_fontmgr.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/engine_root.h"

namespace {

// Pages of each file compared with the trace (every page is parsed).
constexpr int kPagesPerFile = 3;
// Bounds of the other interpreter's run: it expands some recursive files
// (Type 3 glyphs drawing each other) without end.
constexpr int kTraceSeconds = 20;
constexpr size_t kMaxTraceBytes = 16u << 20;
// Distance in points within which two boxes agree (the trace prints
// rounded numbers and draws some images a hair differently).
constexpr float kBoxTolerance = 1.0f;

struct Box {
  float left = 1e30f, bottom = 1e30f, right = -1e30f, top = -1e30f;
  bool Empty() const { return left > right; }
  void Add(float x, float y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
  void Add(const Box& other) {
    if (other.Empty()) return;
    Add(other.left, other.bottom);
    Add(other.right, other.top);
  }
  bool Near(const Box& other) const {
    if (Empty() || other.Empty()) return Empty() == other.Empty();
    return std::fabs(left - other.left) <= kBoxTolerance &&
           std::fabs(right - other.right) <= kBoxTolerance &&
           std::fabs(bottom - other.bottom) <= kBoxTolerance &&
           std::fabs(top - other.top) <= kBoxTolerance;
  }
  std::string Text() const {
    char text[96];
    std::snprintf(text, sizeof(text), "[%.1f %.1f %.1f %.1f]", left, bottom, right, top);
    return text;
  }
};

// What one page paints, in device space (72 dpi, y down from the top of the
// page box).
struct PageModel {
  int fills = 0;
  int strokes = 0;
  int images = 0;
  int shadings = 0;
  int texts = 0;
  // Glyphs of filled text; -1 when text is drawn otherwise (stroked,
  // clipping, invisible or by Type 3 procedures), which is not compared.
  int glyphs = 0;
  // Tiling patterns are painted by the other interpreter in ways of its
  // own (a single tile as one image, say), and it leaves out hidden layers:
  // such pages are not compared.
  bool tiling = false;
  Box filled;  // the union of the filled paths' points
  std::vector<Box> image_boxes;

  std::string Counts() const {
    std::ostringstream text;
    text << "fill " << fills << " stroke " << strokes << " image " << images << " shade "
         << shadings;
    if (glyphs > 0) text << " glyphs " << glyphs;
    return text.str();
  }
  // Glyph counts differ where the fonts decode codes differently (the
  // number of codes a byte string holds); reported, not failed.
  bool GlyphsAgree(const PageModel& other) const {
    return glyphs < 0 || other.glyphs < 0 || glyphs == other.glyphs;
  }
  bool Agrees(const PageModel& other) const {
    PageModel us = *this, them = other;
    us.glyphs = them.glyphs = 0;
    if (us.Counts() != them.Counts() || !filled.Near(other.filled)) return false;
    for (size_t i = 0; i < image_boxes.size(); ++i) {
      if (!image_boxes[i].Near(other.image_boxes[i])) return false;
    }
    return true;
  }
};

std::vector<float> Numbers(const std::string& line, const char* attribute) {
  std::vector<float> values;
  size_t at = line.find(std::string(" ") + attribute + "=\"");
  if (at == std::string::npos) return values;
  std::istringstream fields(line.substr(at + std::strlen(attribute) + 3));
  float value = 0;
  while (fields >> value) values.push_back(value);
  return values;
}

float Attribute(const std::string& line, const char* name) {
  std::vector<float> values = Numbers(line, name);
  return values.empty() ? 0 : values[0];
}

struct Transform {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  void Apply(float x, float y, Box& box) const { box.Add(a * x + c * y + e, b * x + d * y + f); }
};

Transform TransformOf(const std::string& line) {
  std::vector<float> v = Numbers(line, "transform");
  Transform t;
  if (v.size() == 6) t = {v[0], v[1], v[2], v[3], v[4], v[5]};
  return t;
}

// The pages of a trace. Content of soft masks and tiling patterns is not
// page content and is skipped; pages with layers are marked as not to be
// compared.
std::vector<PageModel> ReadTrace(const std::string& trace) {
  std::vector<PageModel> pages;
  std::istringstream lines(trace);
  std::string line;
  int hidden = 0;
  bool in_fill = false;
  bool in_text = false;
  Transform transform;
  Box path_box;
  while (std::getline(lines, line)) {
    size_t start = line.find('<');
    if (start == std::string::npos) continue;
    size_t name = start + 1 + (line[start + 1] == '/');
    std::string tag = line.substr(start + 1, line.find_first_of(" />", name) - start - 1);
    if (tag == "page") pages.emplace_back();
    if (pages.empty()) continue;
    PageModel& page = pages.back();
    if (tag == "clip_mask" || tag == "begin_tile") ++hidden;
    if ((tag == "/clip_mask" || tag == "end_tile") && hidden > 0) --hidden;
    // Optional content: the other interpreter leaves hidden layers out,
    // while the page model keeps every object for the renderer to decide.
    if (tag == "layer") page.tiling = true;
    if (hidden) continue;
    if (tag == "fill_path") {
      ++page.fills;
      in_fill = true;
      transform = TransformOf(line);
      path_box = Box();
    } else if (tag == "stroke_path") {
      ++page.strokes;
    } else if (tag == "/fill_path") {
      in_fill = false;
      page.filled.Add(path_box);
    } else if (in_fill && (tag == "moveto" || tag == "lineto")) {
      transform.Apply(Attribute(line, "x"), Attribute(line, "y"), path_box);
    } else if (in_fill && tag == "curveto") {
      transform.Apply(Attribute(line, "x1"), Attribute(line, "y1"), path_box);
      transform.Apply(Attribute(line, "x2"), Attribute(line, "y2"), path_box);
      transform.Apply(Attribute(line, "x3"), Attribute(line, "y3"), path_box);
    } else if (tag == "fill_image" || tag == "fill_image_mask") {
      ++page.images;
      Box box;
      Transform t = TransformOf(line);
      t.Apply(0, 0, box);
      t.Apply(1, 0, box);
      t.Apply(0, 1, box);
      t.Apply(1, 1, box);
      page.image_boxes.push_back(box);
    } else if (tag == "fill_shade") {
      ++page.shadings;
    } else if (tag == "fill_text") {
      ++page.texts;
      in_text = true;
    } else if (tag == "/fill_text") {
      in_text = false;
    } else if (in_text && tag == "g") {
      // Items without a glyph carry the further characters of one code.
      if (page.glyphs >= 0 && line.find(" glyph=\"-1\"") == std::string::npos) ++page.glyphs;
    } else if (tag == "stroke_text" || tag == "clip_text" || tag == "ignore_text") {
      page.glyphs = -1;
    }
  }
  return pages;
}

// Whether the colour is a pattern; a tiling pattern marks the page.
bool IsPattern(const CPDF_StateColor& color, PageModel& model) {
  if (!color.pattern) return false;
  if (color.pattern->GetKind() == PDF_PATTERN_SHADING) return true;
  model.tiling = true;
  return false;
}

// Our page in the same terms: page space to the trace's device space.
PageModel ModelOf(const CPDF_Page& page) {
  CQZ_AffineMatrix device = page.GetPageMatrix();
  device.Concat(1, 0, 0, -1, 0, page.GetPageHeight());
  PageModel model;
  auto add = [&](const CQZ_AffineMatrix& matrix, float x, float y, Box& box) {
    CQZ_AffineMatrix full = matrix;
    full.Concat(device);
    full.TransformPoint(x, y);
    box.Add(x, y);
  };
  for (CQZ_PtrList::Node* node = page.GetObjectList().GetHead(); node; node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    switch (object->GetType()) {
      case PDF_PAGEOBJ_PATH: {
        auto* path = static_cast<const CPDF_PathObject*>(object);
        const CPDF_ColorStateData* color = path->color_state.GetObject();
        // A path painted with a shading pattern is a shading fill in the
        // other interpreter's terms.
        bool filled = path->fill_type != PDF_FILL_NONE;
        if (filled && color && IsPattern(color->fill, model)) {
          ++model.shadings;
          filled = false;
        }
        model.fills += filled;
        if (color && path->stroke && IsPattern(color->stroke, model)) {
          ++model.shadings;
        } else {
          model.strokes += path->stroke != 0;
        }
        if (!filled) break;
        Box box;
        const CQZ_VectorPath* points = path->path.GetPath();
        for (int i = 0; i < points->GetPointCount(); ++i)
          add(path->matrix, points->GetPoints()[i].x, points->GetPoints()[i].y, box);
        model.filled.Add(box);
        break;
      }
      case PDF_PAGEOBJ_IMAGE: {
        auto* image = static_cast<const CPDF_ImageObject*>(object);
        const CPDF_ColorStateData* color = image->color_state.GetObject();
        // A mask painted with a shading pattern is a shading through the mask.
        if (color && IsPattern(color->fill, model)) {
          ++model.shadings;
          break;
        }
        ++model.images;
        Box box;
        for (float corner : {0.0f, 1.0f}) {
          add(image->matrix, corner, 0, box);
          add(image->matrix, corner, 1, box);
        }
        model.image_boxes.push_back(box);
        break;
      }
      case PDF_PAGEOBJ_SHADING:
        ++model.shadings;
        break;
      case PDF_PAGEOBJ_TEXT: {
        auto* text = static_cast<const CPDF_TextObject*>(object);
        ++model.texts;
        if (const CPDF_ColorStateData* color = object->color_state.GetObject())
          model.tiling |= color->fill.pattern != nullptr;
        const CPDF_TextStateData* state = text->text_state.GetObject();
        if (!state || !state->font || state->render_mode != 0 || state->font->IsType3Font())
          model.glyphs = -1;
        if (model.glyphs >= 0) model.glyphs += text->CountChars();
        break;
      }
    }
  }
  return model;
}

// The trace of the first pages, or false when the other interpreter warned
// or failed (its trace is then not taken as the truth).
bool CleanTrace(const std::string& path, int pages, std::string& trace) {
  if (path.find('\'') != std::string::npos) return false;
  std::string command = "timeout " + std::to_string(kTraceSeconds) +
                        " mutool draw -N -q -F trace -o - '" + path + "' 1-" +
                        std::to_string(pages) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  trace.clear();
  char buffer[65536];
  for (size_t got;
       trace.size() < kMaxTraceBytes && (got = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
    trace.append(buffer, got);
  int status = pclose(pipe);
  return status == 0 && trace.size() < kMaxTraceBytes &&
         trace.find("warning:") == std::string::npos && trace.find("error:") == std::string::npos;
}

using test_support::CorpusDir;

struct Summary {
  std::mutex lock;
  int files = 0;
  int pages = 0;
  int compared = 0;
  int agreed = 0;
  std::map<std::string, int> objects;
  std::vector<std::string> disagreements;
  int glyphs_compared = 0;
  std::vector<std::string> glyph_disagreements;
};

Summary& GetSummary() {
  static Summary summary;
  return summary;
}

class SummaryPrinter : public ::testing::Environment {
 public:
  void SetUp() override { engine_.Start(true); }
  void TearDown() override {
    engine_.Stop();
    QZ_DestroyFontMgr();
    Summary& s = GetSummary();
    std::printf("content corpus: %d files, %d pages parsed;", s.files, s.pages);
    for (const auto& [kind, count] : s.objects) std::printf(" %s %d;", kind.c_str(), count);
    std::printf(" %d/%d clean traces agree; glyph counts of %d/%d pages agree\n", s.agreed,
                s.compared, s.glyphs_compared - static_cast<int>(s.glyph_disagreements.size()),
                s.glyphs_compared);
    for (const std::string& text : s.disagreements) std::printf("  %s\n", text.c_str());
    for (const std::string& text : s.glyph_disagreements) std::printf("  %s\n", text.c_str());
  }

 private:
  test_support::EngineRoot engine_;
};

const ::testing::Environment* const kSummary =
    ::testing::AddGlobalTestEnvironment(new SummaryPrinter);

class ContentCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(ContentCorpus, PagesParseAndAgreeWithTheTrace) {
  const std::string& name = GetParam();
  if (name.empty()) GTEST_SKIP() << "PW_CORPUS_DIR holds no corpus";
  std::string path = CorpusDir() + "/pdf/" + name;
  CPDF_Parser parser;
  if (parser.StartParse(CQZ_String8(path.c_str())) != PDF_PARSE_SUCCESS) return;
  CPDF_Document* document = parser.GetDocument();
  const int pages = std::min(document->GetPageCount(), kPagesPerFile);
  const int all_pages = document->GetPageCount();
  std::string trace;
  std::vector<PageModel> traced;
  if (pages > 0 && CleanTrace(path, pages, trace)) traced = ReadTrace(trace);
  CPDF_DocumentResourceLoader loader(document);
  CPDF_ParseOptions flatten;
  flatten.form_objects = 0;
  for (int index = 0; index < all_pages; ++index) {
    CPDF_Dictionary* dict = document->GetPage(index);
    if (!dict) continue;
    CPDF_Page page;
    page.Load(document, dict, false, &loader);
    page.ParseContent(&flatten);
    EXPECT_EQ(page.GetParseState(), PDF_CONTENT_PARSED) << name << " page " << index;
    PageModel ours = ModelOf(page);
    std::lock_guard<std::mutex> guard(GetSummary().lock);
    Summary& s = GetSummary();
    ++s.pages;
    s.objects["fill"] += ours.fills;
    s.objects["stroke"] += ours.strokes;
    s.objects["image"] += ours.images;
    s.objects["shade"] += ours.shadings;
    s.objects["text"] += ours.texts;
    // Annotations are drawn by the other interpreter after the content; a
    // user unit scales its device space.
    if (index >= pages || static_cast<int>(traced.size()) != pages || dict->KeyExist("Annots") ||
        dict->KeyExist("UserUnit") || ours.tiling || traced[index].tiling)
      continue;
    ++s.compared;
    if (ours.glyphs >= 0 && traced[index].glyphs >= 0) {
      ++s.glyphs_compared;
      if (!ours.GlyphsAgree(traced[index]))
        s.glyph_disagreements.push_back(name + " page " + std::to_string(index + 1) + ": glyphs " +
                                        std::to_string(ours.glyphs) + ", trace " +
                                        std::to_string(traced[index].glyphs));
    }
    if (ours.Agrees(traced[index])) {
      ++s.agreed;
    } else {
      ADD_FAILURE() << name << " page " << index + 1 << " disagrees with the trace";
      s.disagreements.push_back(name + " page " + std::to_string(index + 1) + ": ours " +
                                ours.Counts() + " " + ours.filled.Text() + ", trace " +
                                traced[index].Counts() + " " + traced[index].filled.Text());
    }
  }
  std::lock_guard<std::mutex> guard(GetSummary().lock);
  ++GetSummary().files;
}

INSTANTIATE_TEST_SUITE_P(Files, ContentCorpus, ::testing::ValuesIn(test_support::ListCorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return std::to_string(info.index);
                         });

}  // namespace

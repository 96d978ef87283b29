/*
 * Turns text objects into path objects made of their glyph outlines, either one object at a time
 * or for a whole file. The file route opens the source through a parser and then works in passes
 * over all pages: load and convert, regenerate the content, strip fonts and forms from the
 * resources, and finally write the target. The loaded pages stay in memory until the destructor,
 * because each later pass works on the objects the first one left. A failure or a cancel request
 * ends the run before the target is written.
 */
#include "editor/objedit/ckwe_texttopath.h"

#include <algorithm>
#include <memory>

#include "editor/objedit/textedit_resource.h"
#include "editor/shell/document/kwe_progress.h"
#include "pdf/font/cpdf_cidfont.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdfwrite/cpdf_contentgenerator.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

// Word spacing is added after this char code alone.
constexpr uint32_t kSpaceCode = 32;

// One char of the text: its outline, null when the font yields none, and the matrix that takes the
// outline to its final place.
struct GlyphPlacement {
  std::unique_ptr<CQZ_VectorPath> path;
  CQZ_AffineMatrix matrix;
};

// The outline of the code at one em: the font's own program, else the
// face that stands in for a font without one (as the text is drawn).
CQZ_VectorPath* LoadGlyph(CPDF_Font* font, uint32_t code) {
  const int32_t width = font->GetCharWidthF(code);
  if (CQZ_VectorPath* path = font->GetGlyphPath(code, width)) return path;
  const int32_t glyph = font->GlyphFromCharCode(code);
  // Without a glyph or a face the char has no outline. The caller skips it but still advances by
  // its width, so the chars after it keep their places.
  if (glyph < 0 || !font->GetFont()->GetFace()) return nullptr;
  return font->GetFont()->LoadGlyphPath(static_cast<uint32_t>(glyph), width);
}

bool IsVertical(CPDF_Font* font) {
  // The cast is valid only for a CID font, so that test has to come first.
  return font->IsCIDFont() && static_cast<CPDF_CIDFont*>(font)->IsVertWriting();
}

// Fill and stroke of the new path by the text's rendering mode; the modes
// that also clip (4 to 7) paint as their painting part (0 to 3).
void ApplyRenderMode(CPDF_PathObject* path, int32_t mode) {
  // The low two bits are the painting part: 4 gives 0 (fill), 5 gives 1 (stroke), 6 gives 2 (both)
  // and 7 gives 3, which paints nothing.
  const int32_t paint = mode & 3;
  path->fill_type = (paint == 0 || paint == 2) ? PDF_FILL_WINDING : PDF_FILL_NONE;
  path->stroke = (paint == 1 || paint == 2) ? 1 : 0;
}

// The page's forms were drawn into its own content, which no longer names
// them: their entries go, so that their fonts are not kept for nothing.
// Images stay.
void RemoveFormXObjects(CPDF_Dictionary* xobjects) {
  if (!xobjects) return;
  // The keys are gathered first and removed afterwards, since removing an entry during the walk
  // could upset the position it continues from.
  std::vector<CQZ_String8> forms;
  int32_t position = xobjects->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* value = xobjects->GetNextElement(position, key);
    // An entry normally refers to a stream elsewhere in the file, so the reference is resolved
    // before its dictionary is asked for the subtype.
    CPDF_Object* direct = value ? value->GetDirect() : nullptr;
    CPDF_Dictionary* dict = direct ? direct->GetDict() : nullptr;
    if (dict && dict->GetString("Subtype") == CQZ_String8("Form")) forms.push_back(key);
  }
  for (const CQZ_String8& key : forms) xobjects->RemoveAt(key.AsView());
}

}  // namespace

CKWE_TextToPath::CKWE_TextToPath() = default;

// The result of opening is dropped here; after a failure GetDocument returns null and
// ConvertDocument answers KWE_WORKER_FAILED.
CKWE_TextToPath::CKWE_TextToPath(const CQZ_String8& path) { OpenFile(path); }

// Pages go before the parser, because they were loaded from the document that the parser supplied.
CKWE_TextToPath::~CKWE_TextToPath() {
  for (CPDF_Page* page : m_pages) delete page;
  if (m_pParser) {
    m_pParser->CloseParser();
    delete m_pParser;
  }
}

int CKWE_TextToPath::OpenFile(const CQZ_String8& path) {
  // Once a file is open a further call changes nothing, even when it names another path.
  if (m_pParser) return PDF_PARSE_SUCCESS;
  m_pParser = new CPDF_Parser;
  const int result = m_pParser->StartParse(path);
  if (result != PDF_PARSE_SUCCESS) {
    delete m_pParser;
    m_pParser = nullptr;
    return result;
  }
  m_pDocument = m_pParser->GetDocument();
  return PDF_PARSE_SUCCESS;
}

bool CKWE_TextToPath::ConvertTextObject(CPDF_TextObject* text, CPDF_PageObjectHolder* holder,
                                        CPDF_PageObjectHolder::Position position,
                                        std::vector<CPDF_PathObject*>* paths,
                                        std::vector<CPDF_PageObjectHolder::Position>* positions) {
  if (!text || !holder || !text->text_state) return false;
  const CPDF_TextStateData& state = *text->text_state.GetObject();
  CPDF_Font* font = state.font;
  if (!font || font->IsType3Font()) return false;
  const bool vertical = IsVertical(font);
  const float size = state.font_size;
  const CQZ_AffineMatrix textMatrix = text->GetTextMatrix();

  // Every outline is gathered and counted first, so the path is allocated
  // once with the exact number of points.
  std::vector<GlyphPlacement> glyphs;
  // Summed in 64 bits so that a long text cannot overflow the count before it is compared with the
  // limit.
  int64_t total = 0;
  float x = 0, y = 0;
  const int32_t count = text->CountChars();
  for (int32_t i = 0; i < count; ++i) {
    uint32_t code = 0;
    float kerning = 0;
    text->GetCharAndKerning(i, code, kerning);
    GlyphPlacement glyph;
    // The placement takes ownership of the outline and frees it on every way out.
    glyph.path.reset(LoadGlyph(font, code));
    if (glyph.path) total += glyph.path->GetPointCount();
    // Scale by the font size and move to the pen position, then apply the text matrix. At size 12
    // and x = 30, an outline x of 0.5 becomes 36 before the text matrix.
    glyph.matrix.Set(size, 0, 0, size, x, y);
    glyph.matrix.Concat(textMatrix);
    glyphs.push_back(std::move(glyph));
    const float extra = code == kSpaceCode ? state.word_space : 0;
    // Widths and kerning are thousandths of the font size; the spacings are added unscaled. Width
    // 500, kerning 100, size 12 and char spacing 0.5 give (0.5 - 0.1) * 12 + 0.5 = 5.3.
    const float advance =
        (font->GetCharWidthF(code) * 0.001f - kerning * 0.001f) * size + state.char_space + extra;
    if (vertical) {
      x = 0;
      y -= advance;
    } else {
      y = 0;
      x += advance;
    }
  }
  // Text without any outline point, such as spaces alone, ends here. The upper limit also makes
  // the cast to int below lossless.
  if (total == 0 || total > QZ_PATH_MAX_POINTS) return false;

  auto* path = new CPDF_PathObject;
  CQZ_VectorPath* data = path->path.GetWritablePath();
  if (!data || !data->SetPointCount(static_cast<int>(total))) {
    delete path;
    return false;
  }
  // Runs on across all glyphs, skipping the same null outlines as the count did, so it ends
  // exactly at the total.
  int index = 0;
  for (const GlyphPlacement& glyph : glyphs) {
    if (!glyph.path) continue;
    const QZ_PathPoint* points = glyph.path->GetPoints();
    for (int j = 0; j < glyph.path->GetPointCount(); ++j) {
      float px = 0, py = 0;
      glyph.matrix.Transform(points[j].x, points[j].y, px, py);
      data->SetPoint(index++, px, py, points[j].flag);
    }
  }
  path->color_state.Assign(text->color_state);
  path->clip_path.Assign(text->clip_path);
  path->graph_state.Assign(text->graph_state);
  path->general_state.Renew();
  ApplyRenderMode(path, state.render_mode);
  path->CalcBoundingBox();

  // From a successful insert on the holder owns the path; only after a refusal is it still ours to
  // delete.
  CPDF_PageObjectHolder::Position inserted = holder->InsertObject(position, path);
  if (!inserted) {
    delete path;
    return false;
  }
  if (paths && positions) {
    paths->push_back(path);
    positions->push_back(inserted);
  }
  return true;
}

bool CKWE_TextToPath::ConvertPage(CPDF_Page* page) {
  bool keptText = false;
  auto* node = page->GetObjectList().GetHead();
  while (node) {
    // Read before the list changes: the new path is inserted right after this node and the node
    // itself is removed. The walk therefore goes on behind the new path and never visits it.
    auto* next = node->next;
    CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() == PDF_PAGEOBJ_TEXT) {
      auto* text = static_cast<CPDF_TextObject*>(object);
      CPDF_Font* font = text->text_state ? text->text_state->font : nullptr;
      if (font && font->IsType3Font()) {
        // Type 3 glyphs are content of their own, not outlines: the text
        // stays, drawn by its font.
        keptText = true;
      } else {
        // The text is removed whatever the result, so text without outlines leaves nothing behind.
        ConvertTextObject(text, page, node, nullptr, nullptr);
        page->RemoveObject(node);
      }
    }
    node = next;
  }
  return keptText;
}

void CKWE_TextToPath::RemoveFonts(const std::vector<CPDF_Page*>& keepFonts) {
  // A resources dictionary may be shared by pages (inherited or referenced):
  // its fonts stay when any page still shows text through it.
  std::vector<CPDF_Dictionary*> kept;
  for (CPDF_Page* page : keepFonts)
    if (page->GetPageResources()) kept.push_back(page->GetPageResources());
  for (CPDF_Page* page : m_pages) {
    CPDF_Dictionary* resources = page->GetPageResources();
    // Dictionaries are compared by address, which is how sharing shows. A page with kept resources
    // keeps its form entries as well as its fonts.
    if (!resources || std::find(kept.begin(), kept.end(), resources) != kept.end()) continue;
    resources->RemoveAt("Font");
    RemoveFormXObjects(resources->GetDict("XObject"));
  }
}

uint32_t CKWE_TextToPath::ConvertDocument(const CQZ_String8& target, IKWE_ProgressSink* progress) {
  if (!m_pDocument) return KWE_WORKER_FAILED;
  const int count = m_pDocument->GetPageCount();
  if (progress) progress->SetStatusText(IDS_KWE_GET_GLYPH_PATHS);
  std::vector<CPDF_Page*> keepFonts;
  // Form content joins the page, so text inside forms is converted too.
  CPDF_ParseOptions options;
  options.form_objects = 0;
  options.decode_inline_images = 0;
  for (int i = 0; i < count; ++i) {
    if (progress && progress->IsCancelRequested()) return KWE_WORKER_CANCELLED;
    CPDF_Dictionary* dict = m_pDocument->GetPage(i);
    if (!dict) return KWE_WORKER_FAILED;
    auto* page = new CPDF_Page;
    page->Load(m_pDocument, dict, false, m_pDocument->GetGlyphLoader());
    page->ParseContent(&options);
    // The list owns the page from here on, so the destructor frees it on every later return.
    m_pages.push_back(page);
    if (ConvertPage(page)) keepFonts.push_back(page);
    // The counter counts the pages done.
    if (progress) progress->StepPages(1);
  }
  // Takes the counter back to where it began, as the next pass counts the same pages again.
  if (progress) progress->StepPages(-count);
  if (progress) progress->SetStatusText(IDS_KWE_SAVE_GLYPH_PATHS);
  for (CPDF_Page* page : m_pages) {
    if (progress && progress->IsCancelRequested()) return KWE_WORKER_CANCELLED;
    CPDF_ContentGenerator generator(page);
    if (!generator.GenerateContent()) return KWE_WORKER_FAILED;
    if (progress) progress->StepPages(1);
  }
  if (progress) progress->SetStatusText(IDS_KWE_REMOVE_FONTS);
  // Must wait until every page is parsed: removing fonts from a shared dictionary earlier would
  // leave a later page without the fonts its outlines come from.
  RemoveFonts(keepFonts);
  if (progress) progress->SetStatusText(IDS_KWE_SAVING);
  CPDF_FileWriter writer(m_pDocument);
  return writer.WriteToFile(target, 0) ? KWE_WORKER_DONE : KWE_WORKER_FAILED;
}

uint32_t KWE_ConvertFileTextToPaths(const CQZ_String8& source, const CQZ_String8& target,
                                    IKWE_ProgressSink* progress) {
  // Lives only for this call; pages, parser and document are released after the target is written.
  CKWE_TextToPath converter;
  if (converter.OpenFile(source) != PDF_PARSE_SUCCESS) return KWE_WORKER_FAILED;
  return converter.ConvertDocument(target, progress);
}

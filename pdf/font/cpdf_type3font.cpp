#include "pdf/font/cpdf_type3font.h"

#include "base/qz_round.h"
#include "pdf/font/pdf_glyphnames.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_form.h"

namespace {

// Glyph procedures being parsed on this thread, across all Type 3 fonts.
thread_local int32_t t_glyph_nesting = 0;

}  // namespace

CPDF_Type3Font::~CPDF_Type3Font() {
  for (CPDF_Type3Char* glyph : chars_) delete glyph;
  for (int32_t i = 0; i < replaced_.GetSize(); ++i) delete replaced_[i];
}

bool CPDF_Type3Font::v_Load() {
  font_resources_ = font_dict_->GetDict("Resources");
  if (const CPDF_Array* matrix = font_dict_->GetArray("FontMatrix")) {
    font_matrix_ = matrix->GetMatrix();
  }
  const float a = font_matrix_.a;
  const float d = font_matrix_.d;
  if (const CPDF_Array* bbox = font_dict_->GetArray("FontBBox")) {
    font_bbox_.left = QZ_Truncate(bbox->GetNumber(0) * a * 1000);
    font_bbox_.bottom = QZ_Truncate(bbox->GetNumber(1) * d * 1000);
    font_bbox_.right = QZ_Truncate(bbox->GetNumber(2) * a * 1000);
    font_bbox_.top = QZ_Truncate(bbox->GetNumber(3) * d * 1000);
  }
  if (const CPDF_Array* widths = font_dict_->GetArray("Widths")) {
    const int64_t first = font_dict_->GetInteger("FirstChar");
    for (int32_t i = 0; i < widths->GetCount(); ++i) {
      const int64_t code = first + i;
      if (code < 0) continue;
      if (code > 255) break;
      type3_widths_[code] = QZ_Round(widths->GetNumber(i) * a * 1000);
    }
  }
  char_procs_ = font_dict_->GetDict("CharProcs");
  PDF_LoadFontEncoding(font_dict_->GetElement("Encoding"), base_font_, flags_, false, false,
                       &base_encoding_, &differences_);
  if (differences_) {
    for (int32_t code = 0; code < 256; ++code) {
      const uint32_t unicode = PDF_UnicodeFromGlyphName(differences_->names[code]) & 0xFFFF;
      encoding_.SetUnicode(code, static_cast<uint16_t>(unicode ? unicode : code));
    }
  }
  declared_bbox_ = font_bbox_;
  CheckFontMetrics();
  return true;
}

void CPDF_Type3Font::SetPageResources(CPDF_Dictionary* resources) {
  CQZ_LockGuard guard(GetLock());
  page_resources_ = resources;
}

void CPDF_Type3Font::SetResourceLoader(IPDF_ResourceLoader* loader) {
  CQZ_LockGuard guard(GetLock());
  loader_ = loader;
  if (!loader_ || metrics_from_glyphs_) return;
  // The metrics taken from glyph boxes, once there is a loader to parse the
  // glyphs with: at load none could be.
  metrics_from_glyphs_ = true;
  font_bbox_ = declared_bbox_;
  ascent_ = descent_ = 0;
  CheckFontMetrics();
}

// A glyph parsed while neither the font nor the page had resources is
// parsed once more when page resources come; only once, so that a glyph
// whose resources stay missing is not parsed again and again.
bool CPDF_Type3Font::NeedsReparse(uint32_t code) const {
  const CPDF_Type3Char* glyph = chars_[code];
  return glyph->missing_resources && !font_resources_ && page_resources_ &&
         !parsed_with_page_resources_[code];
}

CPDF_Type3Char* CPDF_Type3Font::LoadChar(uint32_t code) {
  if (code > 255) return nullptr;
  CQZ_LockGuard guard(GetLock());
  if (in_progress_[code]) return nullptr;
  if (chars_[code] && !NeedsReparse(code)) return chars_[code];
  const char* name = GetGlyphName(code);
  CPDF_Stream* procedure = name && char_procs_ ? char_procs_->GetStream(name) : nullptr;
  if (!procedure) return chars_[code];
  CPDF_Type3Char* glyph = ParseChar(code, procedure);
  if (!glyph) return chars_[code];
  if (chars_[code] && !replaced_.Add(chars_[code])) {
    delete glyph;
    return chars_[code];
  }
  chars_[code] = glyph;
  return glyph;
}

CPDF_Type3Char* CPDF_Type3Font::ParseChar(uint32_t code, CPDF_Stream* procedure) {
  if (!loader_ || t_glyph_nesting >= PDF_MAX_TYPE3_GLYPH_NESTING) return nullptr;
  CPDF_Type3Char* glyph = new CPDF_Type3Char;
  if (!glyph) return nullptr;
  CPDF_Dictionary* resources = font_resources_ ? font_resources_ : page_resources_;
  glyph->form = new CPDF_Form(document_, resources, procedure, loader_);
  if (!glyph->form) {
    delete glyph;
    return nullptr;
  }
  parsed_with_page_resources_[code] = !font_resources_ && page_resources_;
  in_progress_[code] = true;
  ++t_glyph_nesting;
  glyph->form->ParseContent(nullptr, nullptr, glyph, nullptr);
  --t_glyph_nesting;
  in_progress_[code] = false;
  ConvertMetrics(glyph);
  return glyph;
}

// Width and box from glyph space (as the content parser stored them,
// x 1000) to 1/1000 text space through the font matrix. An empty declared
// box takes the box of what the glyph draws; a glyph that draws nothing
// keeps no form.
void CPDF_Type3Font::ConvertMetrics(CPDF_Type3Char* glyph) const {
  glyph->width = QZ_Truncate(static_cast<float>(glyph->width) * font_matrix_.GetXUnit() + 0.5f);
  CQZ_RectF box;
  box.left = glyph->box_left * 0.001f;
  box.right = glyph->box_right * 0.001f;
  box.bottom = glyph->box_bottom * 0.001f;
  box.top = glyph->box_top * 0.001f;
  if (box.left >= box.right || box.bottom >= box.top) box = glyph->form->CalcBoundingBox();
  font_matrix_.TransformRect(box);
  glyph->box_left = QZ_Round(box.left * 1000);
  glyph->box_top = QZ_Round(box.top * 1000);
  glyph->box_right = QZ_Round(box.right * 1000);
  glyph->box_bottom = QZ_Round(box.bottom * 1000);
  if (glyph->form->CountObjects() == 0) {
    delete glyph->form;
    glyph->form = nullptr;
  }
}

int32_t CPDF_Type3Font::GetCharWidthF(uint32_t code) {
  if (code > 255) return 0;
  CQZ_LockGuard guard(GetLock());
  if (type3_widths_[code] != 0) return type3_widths_[code];
  const CPDF_Type3Char* glyph = LoadChar(code);
  return glyph ? glyph->width : 0;
}

void CPDF_Type3Font::GetCharBBox(uint32_t code, CQZ_RectI& box) {
  box = CQZ_RectI();
  if (const CPDF_Type3Char* glyph = LoadChar(code)) {
    box.left = glyph->box_left;
    box.top = glyph->box_top;
    box.right = glyph->box_right;
    box.bottom = glyph->box_bottom;
  }
}

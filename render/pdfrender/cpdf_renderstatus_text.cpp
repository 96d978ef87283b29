// The text part of the rendering pass.
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_renderstatus.h"
#include "render/pdfrender/cpdf_textrenderer.h"

namespace {

// Text render modes.
enum : int32_t {
  kFill = 0,
  kStroke = 1,
  kFillStroke = 2,
  kInvisible = 3,
  kFillClip = 4,
  kStrokeClip = 5,
  kFillStrokeClip = 6,
  kClip = 7,
};

bool IsPattern(const CPDF_StateColor& color) { return color.pattern != nullptr; }

}  // namespace

int32_t CPDF_RenderStatus::ProcessText(const CPDF_TextObject* text, const CQZ_AffineMatrix& matrix,
                                       CQZ_VectorPath* clip_accumulator) {
  const CPDF_TextStateData* state = text->text_state.GetObject();
  if (text->CountChars() == 0 || !state || !state->font) return 1;
  CPDF_Font* font = state->font;
  // Type 3 glyph procedures have their own renderer, not part of this pass
  // yet: such text is left undrawn.
  if (font->IsType3Font()) return 1;
  bool fill = false, stroke = false;
  if (!clip_accumulator) {
    switch (state->render_mode) {
      case kInvisible:
      case kClip:
        return 1;
      case kStroke:
      case kStrokeClip:
        stroke = true;
        break;
      case kFillStroke:
      case kFillStrokeClip:
        fill = stroke = true;
        break;
      default:
        fill = true;
    }
    // Stroking needs outlines: without a face the text is filled instead.
    if (stroke && !font->GetFont()->GetFace()) {
      stroke = false;
      fill = true;
    }
  }
  const CPDF_ColorStateData* colors = text->color_state.GetObject();
  // Pattern colours have their own renderer, not part of this pass yet:
  // such fills and strokes are left out.
  if (colors && fill && IsPattern(colors->fill)) fill = false;
  if (colors && stroke && IsPattern(colors->stroke)) stroke = false;
  if (!clip_accumulator && !fill && !stroke) return 1;
  uint32_t fill_argb = fill ? GetFillArgb(text) : 0;
  uint32_t stroke_argb = stroke ? GetStrokeArgb(text) : 0;
  CQZ_AffineMatrix text_matrix = text->GetTextMatrix();
  if (!stroke && !clip_accumulator) {
    CQZ_AffineMatrix text_to_device = text_matrix;
    text_to_device.Concat(matrix);
    return CPDF_TextRenderer::DrawNormalText(device_, text, font, state->font_size, text_to_device,
                                             fill_argb, this);
  }
  CQZ_AffineMatrix device_matrix = matrix;
  if (stroke) {
    // The line width follows the transformation the text was shown under.
    const float* ctm = state->ctm;  // a, c, b, d
    CQZ_AffineMatrix shown;
    shown.Set(ctm[0], ctm[2], ctm[1], ctm[3], 0, 0);
    if ((shown.a != 1 || shown.d != 1) && text_matrix.ConcatInverse(shown)) {
      device_matrix = shown;
      device_matrix.Concat(matrix);
    }
  }
  const CQZ_StrokeStyle* style = text->graph_state ? &text->graph_state->style : nullptr;
  CQZ_StrokeStyle default_style;
  if (stroke && !style) style = &default_style;
  return CPDF_TextRenderer::DrawTextPath(device_, text, font, state->font_size, text_matrix,
                                         &device_matrix, style, fill_argb, stroke_argb,
                                         clip_accumulator);
}

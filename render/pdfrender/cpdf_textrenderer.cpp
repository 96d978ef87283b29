#include "render/pdfrender/cpdf_textrenderer.h"

#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_renderstatus.h"

namespace {

// The document's own glyph caches, or null: the device then uses the
// global ones.
CQZ_GlyphCacheMgr* GlyphCachesOf(CPDF_Font* font) {
  CPDF_Document* document = font->GetDocument();
  CPDF_DocRenderData* data = document ? document->GetRenderData() : nullptr;
  return data ? data->GetGlyphCacheMgr() : nullptr;
}

}  // namespace

bool CPDF_CharPosList::Load(const CPDF_TextObject* text, CPDF_Font* font) {
  int32_t chars = text->CountChars();
  if (chars <= 0) return true;
  positions_ = new QZ_GlyphPosition[chars];
  if (!positions_) return false;
  // A substitute face is fitted to the widths the document gives.
  bool fitted = !font->IsType3Font() && !font->IsCIDFont() && !font->IsEmbedded();
  for (int32_t i = 0; i < text->CountItems() && count_ < chars; ++i) {
    uint32_t code;
    float x, y;
    text->GetItemInfo(i, code, x, y);
    if (code == PDF_KERNING_CODE) continue;
    QZ_GlyphPosition& position = positions_[count_++];
    position.glyph_index = uint32_t(font->GlyphFromCharCode(code));
    position.origin_x = x;
    position.origin_y = y;
    position.width = fitted ? font->GetCharWidthF(code) : 0;
  }
  return true;
}

int32_t CPDF_TextRenderer::GlyphFlags(uint32_t option_flags) {
  // The device smooths glyphs on displays unless asked for sub-pixel ones.
  int32_t flags = 0;
  if ((option_flags & PDF_RENDER_ANTIALIAS_TEXT) && (option_flags & PDF_RENDER_LCD_TEXT))
    flags |= QZ_TEXT_LCD;
  if (option_flags & PDF_RENDER_NO_DEVICE_TEXT) flags |= QZ_TEXT_NO_DEVICE_TEXT;
  return flags;
}

int32_t CPDF_TextRenderer::DrawNormalText(CQZ_OutputDevice* device, const CPDF_TextObject* text,
                                          CPDF_Font* font, float font_size,
                                          const CQZ_AffineMatrix& text_to_device,
                                          uint32_t fill_argb, const CPDF_RenderStatus* pass) {
  CPDF_CharPosList positions;
  if (!positions.Load(text, font)) return 0;
  int32_t flags = pass ? GlyphFlags(pass->GetOptions().flags) : 0;
  return device->DrawNormalText(positions.GetCount(), positions.GetPositions(), font->GetFont(),
                                GlyphCachesOf(font), font_size, &text_to_device, fill_argb, flags);
}

int32_t CPDF_TextRenderer::DrawTextPath(CQZ_OutputDevice* device, const CPDF_TextObject* text,
                                        CPDF_Font* font, float font_size,
                                        const CQZ_AffineMatrix& text_matrix,
                                        const CQZ_AffineMatrix* device_matrix,
                                        const CQZ_StrokeStyle* style, uint32_t fill_argb,
                                        uint32_t stroke_argb, CQZ_VectorPath* clip_accumulator) {
  CPDF_CharPosList positions;
  if (!positions.Load(text, font)) return 0;
  return device->DrawTextPath(positions.GetCount(), positions.GetPositions(), font->GetFont(),
                              GlyphCachesOf(font), font_size, &text_matrix, device_matrix, style,
                              fill_argb, stroke_argb, clip_accumulator);
}

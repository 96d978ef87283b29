/*
 * Turns runs of char codes into glyph positions and hands them to the output device, either as
 * cached glyph bitmaps or as outlines. Both entry routes, text objects and plain strings, fill a
 * CPDF_CharPosList: it sizes its array first, then appends one record per code. DrawGlyphs and
 * DrawOutlines then pass that array on with the font's face, the document's glyph caches and the
 * matrices. The list owns the array, so it has to outlive the device call, which it does as a
 * local of the drawing method.
 */
#include "render/pdfrender/cpdf_textrenderer.h"

#include "pdf/font/cpdf_cidfont.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/pdf_vertsubst.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_textobject.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_renderstatus.h"

namespace {

// The document's own glyph caches, or null: the device then uses the
// global ones.
CQZ_GlyphCacheMgr* GlyphCachesOf(CPDF_Font* font) {
  // A font without a document, or a document without render data, both end in null here.
  CPDF_Document* document = font->GetDocument();
  CPDF_DocRenderData* data = document ? document->GetRenderData() : nullptr;
  return data ? data->GetGlyphCacheMgr() : nullptr;
}

// A vertical form that a substitute face lacks: its horizontal glyph turned
// by the form's matrix and moved by its offset.
void AdjustVerticalForm(const CPDF_Font* font, uint32_t code, float font_size,
                        QZ_GlyphPosition& position) {
  if (!font->IsCIDFont()) return;
  const CPDF_CIDFont* cid_font = static_cast<const CPDF_CIDFont*>(font);
  if (!cid_font->IsVertWriting()) return;
  // The table is searched by CID, so the char code is mapped first; a null entry means the glyph
  // stays as it was placed.
  const PDF_VertSubstEntry* entry = cid_font->FindVertSubstEntry(cid_font->CIDFromCharCode(code));
  if (!entry) return;
  const CQZ_AffineMatrix form = PDF_VertSubstMatrix(*entry);
  // The flag goes with the four matrix terms below; the translation of the form is not part of
  // them and is added to the origin instead.
  position.adjust = 1;
  position.adjust_a = form.a;
  position.adjust_b = form.b;
  position.adjust_c = form.c;
  position.adjust_d = form.d;
  // The offset is in thousandths of the font size: form.e of 500 at size 12 moves the origin by
  // 500 * 12 / 1000 = 6 units. It is added, so the origin must already be set.
  position.origin_x += form.e * font_size / 1000;
  position.origin_y += form.f * font_size / 1000;
}

}  // namespace

// Drops the previous run before sizing the new one, so a list can be loaded again. A count of zero
// or less succeeds with a null array and a count of 0; callers must then append nothing. count_
// stays 0 here because it counts the records filled, not the room reserved.
bool CPDF_CharPosList::Reserve(int32_t count) {
  delete[] positions_;
  positions_ = nullptr;
  count_ = 0;
  if (count <= 0) return true;
  positions_ = new QZ_GlyphPosition[count];
  return positions_ != nullptr;
}

// Fills the next free record. There is no bounds check here: both loaders test count_ against the
// reserved number before each call.
void CPDF_CharPosList::Append(CPDF_Font* font, float font_size, uint32_t code, float x, float y) {
  // A substitute face is fitted to the widths the document gives.
  const bool fitted = !font->IsType3Font() && !font->IsCIDFont() && !font->IsEmbedded();
  QZ_GlyphPosition& position = positions_[count_++];
  position.glyph_index = uint32_t(font->GlyphFromCharCode(code));
  position.origin_x = x;
  position.origin_y = y;
  // Only simple fonts that are not embedded record a width; Type 3, CID and embedded fonts get 0.
  position.width = fitted ? font->GetCharWidthF(code) : 0;
  // Must come last, since it shifts the origin stored above.
  AdjustVerticalForm(font, code, font_size, position);
}

bool CPDF_CharPosList::Load(const CPDF_TextObject* text, CPDF_Font* font, float font_size) {
  const int32_t chars = text->CountChars();
  if (!Reserve(chars)) return false;
  // Items include kerning entries, so the loop runs over items while count_ moves only on real
  // codes. For the items A, kerning, B it makes three rounds and two records. The second condition
  // keeps the writes inside the reserved array.
  for (int32_t i = 0; i < text->CountItems() && count_ < chars; ++i) {
    uint32_t code;
    float x, y;
    text->GetItemInfo(i, code, x, y);  // y runs down a vertical column
    if (code != PDF_KERNING_CODE) Append(font, font_size, code, x, y);
  }
  return true;
}

// Walks the bytes twice: once to count the codes for the reservation, once to decode and place
// them along a horizontal line from 0. A code may take more than one byte, so the byte length
// cannot stand in for the count.
bool CPDF_CharPosList::LoadString(const CQZ_String8& string, CPDF_Font* font, float font_size) {
  const uint8_t* bytes = string.raw_str();
  const int32_t size = string.GetLength();
  const int32_t chars = font->CountChars(bytes, size);
  if (!Reserve(chars)) return false;
  float x = 0;
  for (int32_t offset = 0; offset < size && count_ < chars;) {
    const int32_t before = offset;
    // GetNextChar moves offset past the code it has read.
    const uint32_t code = font->GetNextChar(bytes, size, offset);
    // Without progress the same code would be appended again and again until the array was full.
    if (offset <= before) break;
    Append(font, font_size, code, x, 0);
    // Advanced after the append, so the first glyph sits at 0. Widths are in thousandths of the
    // font size: a width of 500 at size 12 puts the next glyph at 6.
    x += font_size * font->GetCharWidthF(code) * 0.001f;
  }
  return true;
}

int32_t CPDF_TextRenderer::GlyphFlags(const CPDF_RenderStatus* pass) {
  // Smoothed text asks for sub-pixel glyphs, which the device draws where
  // its pixels allow them (opaque colour of 16 bits or more); the LCD text
  // option stripes them in blue-green-red order. Text drawn outside a page
  // (no pass) is smoothed.
  if (!pass) return QZ_TEXT_LCD;
  const uint32_t options = pass->GetOptions().flags;
  int32_t flags = 0;
  // The LCD option counts only together with antialiasing; without the latter the smoothing flags
  // stay 0.
  if (options & PDF_RENDER_ANTIALIAS_TEXT)
    flags = options & PDF_RENDER_LCD_TEXT ? QZ_TEXT_LCD | QZ_TEXT_BGR_STRIPE : QZ_TEXT_LCD;
  // Added independently of the smoothing chosen above.
  if (options & PDF_RENDER_NO_DEVICE_TEXT) flags |= QZ_TEXT_NO_DEVICE_TEXT;
  return flags;
}

int32_t CPDF_TextRenderer::DrawNormalText(CQZ_OutputDevice* device, const CPDF_TextObject* text,
                                          CPDF_Font* font, float font_size,
                                          const CQZ_AffineMatrix& text_to_device,
                                          uint32_t fill_argb, const CPDF_RenderStatus* pass) {
  CPDF_CharPosList positions;
  // A failed reservation gives 0 without reaching the device; an empty text object does reach it,
  // with a count of 0.
  if (!positions.Load(text, font, font_size)) return 0;
  return DrawGlyphs(device, positions, font, font_size, text_to_device, fill_argb, pass);
}

int32_t CPDF_TextRenderer::DrawGlyphs(CQZ_OutputDevice* device, const CPDF_CharPosList& positions,
                                      CPDF_Font* font, float font_size,
                                      const CQZ_AffineMatrix& text_to_device, uint32_t fill_argb,
                                      const CPDF_RenderStatus* pass) {
  return device->DrawNormalText(positions.GetCount(), positions.GetPositions(), font->GetFont(),
                                GlyphCachesOf(font), font_size, &text_to_device, fill_argb,
                                GlyphFlags(pass));
}

// Differs from DrawNormalText in keeping the text and device matrices apart, and takes no pass, so
// the smoothing options have no part in it.
int32_t CPDF_TextRenderer::DrawTextPath(CQZ_OutputDevice* device, const CPDF_TextObject* text,
                                        CPDF_Font* font, float font_size,
                                        const CQZ_AffineMatrix& text_matrix,
                                        const CQZ_AffineMatrix* device_matrix,
                                        const CQZ_StrokeStyle* style, uint32_t fill_argb,
                                        uint32_t stroke_argb, CQZ_VectorPath* clip_accumulator) {
  CPDF_CharPosList positions;
  if (!positions.Load(text, font, font_size)) return 0;
  return DrawOutlines(device, positions, font, font_size, text_matrix, device_matrix, style,
                      fill_argb, stroke_argb, clip_accumulator);
}

int32_t CPDF_TextRenderer::DrawOutlines(CQZ_OutputDevice* device, const CPDF_CharPosList& positions,
                                        CPDF_Font* font, float font_size,
                                        const CQZ_AffineMatrix& text_matrix,
                                        const CQZ_AffineMatrix* device_matrix,
                                        const CQZ_StrokeStyle* style, uint32_t fill_argb,
                                        uint32_t stroke_argb, CQZ_VectorPath* clip_accumulator) {
  return device->DrawTextPath(positions.GetCount(), positions.GetPositions(), font->GetFont(),
                              GlyphCachesOf(font), font_size, &text_matrix, device_matrix, style,
                              fill_argb, stroke_argb, clip_accumulator);
}

void CPDF_TextRenderer::DrawTextString(CQZ_OutputDevice* device, float x, float y, CPDF_Font* font,
                                       float font_size, const CQZ_AffineMatrix* matrix,
                                       const CQZ_String8& string, uint32_t fill_argb,
                                       uint32_t stroke_argb, const CQZ_StrokeStyle* style,
                                       const CPDF_RenderStatus* pass) {
  // Type 3 glyphs are procedures, drawn only inside a page.
  if (font->IsType3Font()) return;
  CPDF_CharPosList positions;
  if (!positions.LoadString(string, font, font_size) || positions.GetCount() == 0) return;
  // A copy, because the caller's matrix is const; its scale and rotation are kept and only the
  // translation is overwritten.
  CQZ_AffineMatrix placed = matrix ? *matrix : CQZ_AffineMatrix();
  placed.e = x;
  placed.f = y;
  if (stroke_argb) {
    CQZ_StrokeStyle default_style;
    // The placed matrix already holds the whole mapping, so no device matrix is given. The fill
    // colour goes along too, so one call covers both fill and stroke. default_style lives until
    // the end of this block, past the call that points to it.
    DrawOutlines(device, positions, font, font_size, placed, nullptr,
                 style ? style : &default_style, fill_argb, stroke_argb, nullptr);
    // Without this return the string would be painted a second time as bitmaps.
    return;
  }
  DrawGlyphs(device, positions, font, font_size, placed, fill_argb, pass);
}

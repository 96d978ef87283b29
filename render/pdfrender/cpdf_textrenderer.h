// Text objects to device drawing: glyph positions of a run of char codes,
// and the two ways the device draws them (cached glyph bitmaps, glyph
// outlines filled, stroked or collected as a clip).
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "render/ge/qz_glyphposition.h"

class CPDF_Font;
class CPDF_RenderStatus;
class CPDF_TextObject;
class CQZ_GlyphCacheMgr;
class CQZ_OutputDevice;
class CQZ_String8;
class CQZ_VectorPath;
struct CQZ_AffineMatrix;
struct CQZ_StrokeStyle;

// The glyph positions of a run of codes.
class CPDF_CharPosList {
 public:
  CPDF_CharPosList() = default;
  ~CPDF_CharPosList() { delete[] positions_; }
  CPDF_CharPosList(const CPDF_CharPosList&) = delete;
  CPDF_CharPosList& operator=(const CPDF_CharPosList&) = delete;

  // One record per code of the text object (kerning items skipped), origins
  // in text space; vertical forms of substitute faces carry their matrix.
  // False when memory runs out.
  bool Load(const CPDF_TextObject* text, CPDF_Font* font, float font_size);
  // One record per char code of the string, each placed after the widths
  // of those before it.
  bool LoadString(const CQZ_String8& string, CPDF_Font* font, float font_size);

  int32_t GetCount() const { return count_; }
  const QZ_GlyphPosition* GetPositions() const { return positions_; }

 private:
  bool Reserve(int32_t count);
  void Append(CPDF_Font* font, float font_size, uint32_t code, float x, float y);

  QZ_GlyphPosition* positions_ = nullptr;
  int32_t count_ = 0;
};

class CPDF_TextRenderer {
 public:
  // Cached glyph bitmaps of the text's codes under the text-to-device
  // matrix; the pass's options pick the glyph smoothing (none: smoothed).
  // The device's answer.
  static int32_t DrawNormalText(CQZ_OutputDevice* device, const CPDF_TextObject* text,
                                CPDF_Font* font, float font_size,
                                const CQZ_AffineMatrix& text_to_device, uint32_t fill_argb,
                                const CPDF_RenderStatus* pass);
  // Glyph outlines under the text matrix and the device matrix, filled
  // and/or stroked (an ARGB of 0 leaves it out) and appended to the clip
  // accumulator in device space when one is given. The device's answer.
  static int32_t DrawTextPath(CQZ_OutputDevice* device, const CPDF_TextObject* text,
                              CPDF_Font* font, float font_size, const CQZ_AffineMatrix& text_matrix,
                              const CQZ_AffineMatrix* device_matrix, const CQZ_StrokeStyle* style,
                              uint32_t fill_argb, uint32_t stroke_argb,
                              CQZ_VectorPath* clip_accumulator);

  // A string of the font's char codes from (x, y) under the matrix (its
  // translation replaced by x, y): as outlines with a stroke when
  // stroke_argb is nonzero, else as glyph bitmaps. Type 3 fonts draw
  // nothing.
  static void DrawTextString(CQZ_OutputDevice* device, float x, float y, CPDF_Font* font,
                             float font_size, const CQZ_AffineMatrix* matrix,
                             const CQZ_String8& string, uint32_t fill_argb, uint32_t stroke_argb,
                             const CQZ_StrokeStyle* style, const CPDF_RenderStatus* pass);


 private:
  // The device's text flags for the pass's options.
  static int32_t GlyphFlags(const CPDF_RenderStatus* pass);
  static int32_t DrawGlyphs(CQZ_OutputDevice* device, const CPDF_CharPosList& positions,
                            CPDF_Font* font, float font_size,
                            const CQZ_AffineMatrix& text_to_device, uint32_t fill_argb,
                            const CPDF_RenderStatus* pass);
  static int32_t DrawOutlines(CQZ_OutputDevice* device, const CPDF_CharPosList& positions,
                              CPDF_Font* font, float font_size, const CQZ_AffineMatrix& text_matrix,
                              const CQZ_AffineMatrix* device_matrix, const CQZ_StrokeStyle* style,
                              uint32_t fill_argb, uint32_t stroke_argb,
                              CQZ_VectorPath* clip_accumulator);
};

// Turns drawing operations into PostScript for a printer that takes
// pass-through PostScript in its device pixel space (origin top-left, y
// down). The page is framed by a procedure set of short operator aliases
// inside save ... restore, written on the first operation; stroke
// parameters and the colour are written only when they change. Images go
// inline (ASCII85 over group 4, Flate, RunLength or DCT), text as Type 3
// fonts whose glyph procedures are the outlines of the engine font.
//
// A failed write to the output is sticky: nothing more is written, every
// later drawing operation answers 0 and HasFailed tells the print job.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "render/ge/cqz_strokestyle.h"

class CQZ_Bitmap;
class CQZ_BitmapSource;
class CQZ_ByteBuffer;
class CQZ_Font;
class CQZ_FaceGlyphCache;
class CQZ_GlyphCacheMgr;
class CQZ_PSOutput;
class CQZ_TextBuilder;
class CQZ_VectorPath;
struct CQZ_AffineMatrix;
struct QZ_GlyphPosition;

// DrawImage flag: the image was stored with a lossy filter in the document,
// so it may go to the printer as JPEG again.
constexpr int QZ_PS_IMAGE_LOSSY = 0x1000;
// Codes of one Type 3 font: a byte each.
constexpr int QZ_PS_FONT_CODES = 256;
// 1-bit images of more pixels than this are sent group 4 coded.
constexpr int64_t QZ_PS_G4_MIN_PIXELS = 128;
// Colour and gray image data of at least this many bytes is compressed.
constexpr int64_t QZ_PS_COMPRESS_MIN_BYTES = 1024;
// The most image bytes one image operation builds: an A3 page at 600 dpi in
// RGB is about 210 MiB; beyond this an image is first reduced to what the
// device needs, and one that is still larger is refused.
constexpr int64_t QZ_PS_MAX_IMAGE_BYTES = int64_t(256) << 20;
// Saved clip boxes kept at most, as the raster driver bounds its stack.
constexpr int QZ_PS_MAX_SAVED_CLIPS = 1 << 16;

// One Type 3 font defined on the printer: the engine glyph of each code.
struct CQZ_PSType3Font : CQZ_Allocated {
  struct Entry {
    CQZ_Font* font;
    uint32_t glyph_index;
  };
  Entry glyphs[QZ_PS_FONT_CODES];
  int count = 0;
};

class CQZ_PSGenerator : public CQZ_Allocated {
 public:
  CQZ_PSGenerator() = default;
  ~CQZ_PSGenerator();
  CQZ_PSGenerator(const CQZ_PSGenerator&) = delete;
  CQZ_PSGenerator& operator=(const CQZ_PSGenerator&) = delete;

  // The output stays the caller's and must outlive the generator.
  void Init(CQZ_PSOutput* output, int level, int width, int height);
  // Writes the procedure set when the page is not open yet; 0 when the
  // output has failed.
  int EnsureStarted();
  // Closes an open page with its restore.
  void Finish();
  bool HasFailed() const { return failed_; }
  int GetLevel() const { return level_; }

  void SaveState();
  void RestoreState(bool keep_saved);
  int GetClipBox(CQZ_RectI* rect) const;
  int SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix, int fill_mode);
  int SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                        const CQZ_StrokeStyle* style);
  // Fills (rule in the two low bits, colour not 0) and strokes (style given,
  // colour not 0); 0 for translucent colours.
  int DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
               const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
               int fill_mode);

  // Bitmaps: SetBitmap unscaled with its first row at the top,
  // StretchBitmap scaled (negative sizes mirror), DrawImage mapped from the
  // unit square (first row at y = 1) by the matrix. 0 for ARGB bitmaps and
  // for masks that are translucent or deeper than 1 bit.
  int SetBitmap(const CQZ_BitmapSource* bitmap, uint32_t argb, int left, int top);
  int StretchBitmap(const CQZ_BitmapSource* bitmap, uint32_t argb, int left, int top, int width,
                    int height, int flags);
  int DrawImage(const CQZ_BitmapSource* bitmap, uint32_t argb, const CQZ_AffineMatrix& matrix,
                int flags);

  // Glyphs of one font in character space, mapped by the matrix; the glyph
  // cache manager is the graphics module's when none is given. 0 for
  // translucent text.
  int DrawText(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font, CQZ_GlyphCacheMgr* cache,
               const CQZ_AffineMatrix* matrix, float font_size, uint32_t argb);

  // The pieces, public for the drivers and tests.
  void SetStrokeState(const CQZ_StrokeStyle* style);
  void SetColor(uint32_t argb);
  void WritePath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix);
  void Write(const CQZ_ByteBuffer& text);
  void Write(const char* text, int length = -1);

 private:
  void IntersectClipBox(const CQZ_RectI& rect);
  int DrawMonoImage(const CQZ_Bitmap* bitmap, uint32_t argb, CQZ_TextBuilder* text);
  int DrawColorImage(const CQZ_Bitmap* bitmap, int flags, CQZ_TextBuilder* text);
  void WriteASCII85(const uint8_t* data, uint32_t length);
  bool FindOrAddGlyph(CQZ_FaceGlyphCache* face_cache, CQZ_Font* font, const QZ_GlyphPosition& glyph,
                      int* font_number, int* code);
  void WriteGlyphProcedure(CQZ_FaceGlyphCache* face_cache, CQZ_Font* font,
                           const QZ_GlyphPosition& glyph, int font_number, int code);

  CQZ_PSOutput* output_ = nullptr;  // not owned
  int level_ = 2;
  CQZ_StrokeStyle cur_stroke_;
  bool stroke_valid_ = false;
  bool color_valid_ = false;
  uint32_t cur_color_ = 0;
  CQZ_RectI clip_box_;
  CQZ_TypedArray<CQZ_PSType3Font*> fonts_;  // owned
  CQZ_TypedArray<CQZ_RectI> clip_stack_;
  bool started_ = false;
  bool failed_ = false;
};

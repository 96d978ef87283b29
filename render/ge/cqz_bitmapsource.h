// Something that delivers rows of pixels in one of the seven formats of
// cqz_bitmapformat.h, with an optional palette: in-memory bitmaps, decoders
// that produce rows on demand, and converters of other sources.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "render/ge/cqz_bitmapformat.h"

class CQZ_Bitmap;
class CQZ_ClipRegion;
class IQZ_Pause;
struct CQZ_AffineMatrix;

class CQZ_BitmapSource : public CQZ_Allocated {
 public:
  CQZ_BitmapSource() = default;
  CQZ_BitmapSource(const CQZ_BitmapSource&) = delete;
  CQZ_BitmapSource& operator=(const CQZ_BitmapSource&) = delete;
  virtual ~CQZ_BitmapSource();

  // The pixel buffer, or null for sources that decode on demand.
  virtual uint8_t* GetBuffer() const { return nullptr; }
  // The bytes of one row in the source's format; row lies in 0..height-1.
  virtual const uint8_t* GetScanline(int row) const = 0;
  // Prepares rows up to the given one; true when it stopped early because the
  // pause object asked for it.
  virtual bool SkipToScanline(int row, IQZ_Pause* pause) const;
  // Writes clip_width pixels of a row resampled to dest_width pixels, starting
  // at destination pixel clip_left, mirrored when flip_x is set.
  virtual void DownSampleScanline(int row, uint8_t* dest, int dest_bpp, int dest_width, bool flip_x,
                                  int clip_left, int clip_width) const = 0;
  // Hint that rows will be asked for at a reduced size.
  virtual void SetDownSampleSize(int width, int height) const;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBPP() const { return bpp_; }
  int GetFormat() const { return QZ_MakeFormat(bpp_, kind_); }
  int GetPitch() const { return pitch_; }
  bool IsAlphaMask() const { return kind_ == QZ_KIND_MASK; }
  bool HasAlpha() const { return kind_ == QZ_KIND_ALPHA; }
  const uint32_t* GetPalette() const { return palette_; }

  // Palette of 1-bit (2 entries) and 8-bit (256 entries) sources; null means the
  // default one (black and white, or the gray ramp).
  bool BuildPalette();  // allocates the default palette when none exists
  uint32_t GetPaletteEntry(int index) const;
  bool SetPaletteEntry(int index, uint32_t argb);
  int FindPaletteIndex(uint32_t argb) const;  // -1 when the palette has no such entry
  bool CopyPalette(const uint32_t* palette);  // null frees the palette
  int PaletteSize() const { return bpp_ == 1 ? 2 : bpp_ == 8 ? 256 : 0; }

  // New bitmaps of the caller; null when the clipped area is empty, the format
  // cannot be made or memory runs out.
  CQZ_Bitmap* Clone(const CQZ_RectI* clip = nullptr) const;
  CQZ_Bitmap* CloneConvert(int format, const CQZ_RectI* clip = nullptr) const;
  CQZ_Bitmap* CloneAlphaMask(const CQZ_RectI* clip = nullptr) const;  // 32-bit sources
  CQZ_Bitmap* FlipImage(bool flip_x, bool flip_y) const;
  // The clip rectangle of this source stretched to |width| x |height| (negative
  // sizes mirror); a plain copy at the source's own size.
  CQZ_Bitmap* StretchTo(int width, int height, int flags, const CQZ_RectI* clip) const;
  // This source taken as the unit square, transformed by the matrix into an
  // axis-aligned bitmap whose first pixel lies at (left, top) on the device.
  CQZ_Bitmap* TransformTo(const CQZ_AffineMatrix& matrix, int& left, int& top, int flags,
                          const CQZ_RectI* clip) const;

  // Shrinks a transfer of width x height pixels from (src_left, src_top) of a
  // source of src_width x src_height to (dest_left, dest_top) of this one so
  // that every pixel lies inside both and inside the clip region's box. False
  // when nothing remains.
  bool GetOverlapRect(int& dest_left, int& dest_top, int& width, int& height, int src_width,
                      int src_height, int& src_left, int& src_top,
                      const CQZ_ClipRegion* clip) const;

 protected:
  void FreePalette();

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  int kind_ = 0;
  int pitch_ = 0;
  uint32_t* palette_ = nullptr;  // owned
};

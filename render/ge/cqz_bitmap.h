// The in-memory bitmap: rows top to bottom in one buffer of height x pitch
// bytes plus 4 spare bytes (so that a 24-bit pixel at the end can be read as
// one 32-bit word), owned or lent by the creator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/ge/cqz_bitmapsource.h"

class CQZ_ClipRegion;

// The largest pixel buffer one bitmap may hold: 1 GiB, a 16384 x 16384 ARGB
// surface. Sizes come from files and from the zoom; anything beyond this is a
// damaged size or a zoom no display needs, and creation fails cleanly.
constexpr size_t QZ_BITMAP_MAX_BYTES = size_t(1) << 30;

// Row pitch of the default layout (rows 4-byte aligned), or -1 when it does
// not fit the 32-bit pitch.
int64_t QZ_BitmapPitch(int64_t width, int bpp);

class CQZ_Bitmap : public CQZ_BitmapSource {
 public:
  CQZ_Bitmap() = default;
  ~CQZ_Bitmap() override;

  // Sets the size and format and a buffer: the external one when given (then
  // never freed here), else a new one of height x pitch + 4 bytes with unset
  // contents. The pitch is computed when 0. False, with no buffer, when the
  // size is not positive, the format unknown, the pitch too small, the buffer
  // beyond QZ_BITMAP_MAX_BYTES or memory short.
  bool Create(int width, int height, int format, uint8_t* external = nullptr, int pitch = 0);
  // Takes the other bitmap's buffer, palette and layout; the other is left empty.
  void TakeOver(CQZ_Bitmap* other);

  uint8_t* GetBuffer() const override { return buffer_; }
  const uint8_t* GetScanline(int row) const override {
    return buffer_ + size_t(row) * size_t(pitch_);
  }
  uint8_t* GetWritableScanline(int row) { return buffer_ + size_t(row) * size_t(pitch_); }
  void DownSampleScanline(int row, uint8_t* dest, int dest_bpp, int dest_width, bool flip_x,
                          int clip_left, int clip_width) const override;

  // Pixels. Reads expect positions inside the bitmap; writes ignore others.
  void Clear(uint32_t argb);
  uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);

  // Copies a rectangle of another source here, converting the format (a
  // palette the conversion makes replaces this one's). False when nothing
  // overlaps or the conversion is not available.
  bool TransferBitmap(int dest_left, int dest_top, int width, int height,
                      const CQZ_BitmapSource* source, int src_left, int src_top);
  // Converts in place; false (bitmap unchanged) when the conversion is not
  // available or memory is short.
  bool ConvertFormat(int format);

  // Channels: 1 red, 2 green, 3 blue, 4 alpha (the byte of an 8-bit mask).
  bool LoadChannel(int dest_channel, const CQZ_BitmapSource* source, int src_channel);
  bool FillChannel(int channel, int value);
  bool MultiplyAlphaMask(const CQZ_BitmapSource* mask);
  bool MultiplyAlpha(int alpha);
  // Recolours as a ramp from fore (for black) to back (for white) by gray level;
  // both are colour references 0x00BBGGRR.
  bool ConvertColorScale(uint32_t fore, uint32_t back);

  // Compositing of rectangles, limited by the optional clip region: another
  // source, a 1-bit or 8-bit mask painted with a colour, and a solid colour
  // (normal blending, no clip). True when done, also when nothing overlaps or
  // the colour is transparent; false when this bitmap's format cannot take it.
  bool CompositeFrom(int left, int top, int width, int height, const CQZ_BitmapSource* source,
                     int src_left, int src_top, int blend_mode, const CQZ_ClipRegion* clip);
  bool CompositeMaskFrom(int left, int top, int width, int height, const CQZ_BitmapSource* mask,
                         uint32_t argb, int src_left, int src_top, int blend_mode,
                         const CQZ_ClipRegion* clip);
  bool CompositeFill(int left, int top, int width, int height, uint32_t argb);

  // New bitmap with rows and columns exchanged, optionally mirrored; null when
  // memory is short.
  CQZ_Bitmap* SwapXY(bool mirror_x, bool mirror_y) const;

 private:
  void FreeBuffer();

  uint8_t* buffer_ = nullptr;
  bool external_ = false;
};

// A bitmap with a reference count, shared by clip regions and glyph caches.
// Its creator sets the count to 1.
class CQZ_SharedBitmap : public CQZ_Bitmap {
 public:
  int ref_count = 0;
};

// A counted reference to a shared bitmap: copies add a reference, Release and
// destruction drop it and delete the bitmap at zero.
class CQZ_SharedBitmapRef {
 public:
  CQZ_SharedBitmapRef() = default;
  // Adopts a reference the caller already counted (a new bitmap's 1).
  explicit CQZ_SharedBitmapRef(CQZ_SharedBitmap* adopted) : bitmap_(adopted) {}
  CQZ_SharedBitmapRef(const CQZ_SharedBitmapRef& other) : bitmap_(other.bitmap_) { AddRef(); }
  CQZ_SharedBitmapRef& operator=(const CQZ_SharedBitmapRef& other) {
    if (other.bitmap_ != bitmap_) {
      Release();
      bitmap_ = other.bitmap_;
      AddRef();
    }
    return *this;
  }
  ~CQZ_SharedBitmapRef() { Release(); }

  void Release() {
    if (bitmap_ && --bitmap_->ref_count <= 0) delete bitmap_;
    bitmap_ = nullptr;
  }
  CQZ_SharedBitmap* Get() const { return bitmap_; }
  explicit operator bool() const { return bitmap_ != nullptr; }

 private:
  void AddRef() {
    if (bitmap_) ++bitmap_->ref_count;
  }
  CQZ_SharedBitmap* bitmap_ = nullptr;
};

// The drawing surface the renderer and the editor draw on. It forwards every
// operation to its driver after cutting the request to the clip box, and
// falls back to simpler means when the driver cannot do something itself:
// translucent paths through a read-back copy, rectangles as rectangle fills,
// two-point fills as hairlines.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "render/ge/iqz_devicedriver.h"

class CQZ_Bitmap;
class CQZ_BitmapSource;
class CQZ_Font;
class CQZ_GlyphCacheMgr;
class CQZ_VectorPath;
class IQZ_Pause;
struct CQZ_AffineMatrix;
struct CQZ_StrokeStyle;
struct QZ_GlyphPosition;

// Glyph-mode flags of DrawNormalText.
constexpr int QZ_TEXT_LCD = 0x01;             // sub-pixel (LCD) glyphs where the device allows
constexpr int QZ_TEXT_BGR_STRIPE = 0x02;      // sub-pixels in blue-green-red order
constexpr int QZ_TEXT_NO_DEVICE_TEXT = 0x04;  // never the driver's own text output

class CQZ_OutputDevice : public CQZ_Allocated {
 public:
  CQZ_OutputDevice() = default;
  virtual ~CQZ_OutputDevice();
  CQZ_OutputDevice(const CQZ_OutputDevice&) = delete;
  CQZ_OutputDevice& operator=(const CQZ_OutputDevice&) = delete;

  // Takes the driver (the previous one is deleted) and reads its capabilities.
  void SetDriver(IQZ_DeviceDriver* driver);
  IQZ_DeviceDriver* GetDriver() const { return driver_; }

  CQZ_Bitmap* GetBitmap() const { return bitmap_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBPP() const { return bpp_; }
  int GetRenderCaps() const { return render_caps_; }
  int GetDeviceClass() const { return device_class_; }
  const CQZ_RectI& GetClipBox() const { return clip_box_; }
  int GetDeviceCaps(int id) const;

  int StartRendering();
  void EndRendering();
  void SaveState();
  void RestoreState(bool keep_saved);
  int SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix, int fill_mode);
  int SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                        const CQZ_StrokeStyle* style);
  int SetClipRect(const CQZ_RectI& rect);

  int DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
               const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
               int fill_mode);
  int SetPixel(int x, int y, uint32_t argb);
  int FillRect(const CQZ_RectI& rect, uint32_t argb);
  int DrawCosmeticLine(float x1, float y1, float x2, float y2, uint32_t argb);

  // Device pixels at (left, top) into the whole bitmap; 0 when the device
  // cannot read back.
  int GetBitmap(CQZ_Bitmap* bitmap, int left, int top);
  int SetBitmap(const CQZ_BitmapSource* source, int left, int top, int blend_mode);
  // The whole mask painted with the colour at (left, top).
  int SetBitMask(const CQZ_BitmapSource* mask, int left, int top, uint32_t argb);
  int StretchBitmap(const CQZ_BitmapSource* source, int left, int top, int width, int height,
                    int flags);
  int StretchBitMask(const CQZ_BitmapSource* mask, int left, int top, int width, int height,
                     uint32_t argb, int flags);
  int StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                  const CQZ_AffineMatrix& matrix, int flags, IQZ_DeviceBitmapJob** job);
  int ContinueBitmap(IQZ_DeviceBitmapJob* job, IQZ_Pause* pause);
  void CancelBitmap(IQZ_DeviceBitmapJob* job);

  // A bitmap the device can read back into and composite from: ARGB when the
  // device's pixels carry alpha, else RGB. False when it cannot be created.
  bool CreateCompatibleBitmap(CQZ_Bitmap* bitmap, int width, int height) const;

  // Text (defined with the glyph cache, in the font library). DrawNormalText
  // draws a run of glyphs of one font as cached glyph bitmaps put on the
  // device in one operation, or as outlines when they are large; flags are the
  // QZ_TEXT_ values. DrawTextPath fills and strokes glyph outlines and, with an
  // accumulator, appends them to it in device space (text used as a clip).
  // Both answer 1 when drawn or nothing was visible, 0 when the device refused.
  int DrawNormalText(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font,
                     CQZ_GlyphCacheMgr* cache, float font_size,
                     const CQZ_AffineMatrix* char_to_device, uint32_t argb, int flags);
  int DrawTextPath(int count, const QZ_GlyphPosition* glyphs, CQZ_Font* font,
                   CQZ_GlyphCacheMgr* cache, float font_size, const CQZ_AffineMatrix* char_to_user,
                   const CQZ_AffineMatrix* user_to_device, const CQZ_StrokeStyle* style,
                   uint32_t fill_argb, uint32_t stroke_argb, CQZ_VectorPath* clip_accumulator);

 protected:
  void InitDeviceInfo();
  void UpdateClipBox();

  CQZ_Bitmap* bitmap_ = nullptr;  // the target of bitmap devices
  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  int render_caps_ = 0;
  int device_class_ = 0;
  CQZ_RectI clip_box_;
  IQZ_DeviceDriver* driver_ = nullptr;  // owned

 private:
  int FillRectShortcut(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                       uint32_t fill_argb);
  int DrawPathThroughBitmap(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                            const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
                            int fill_mode);
  int CompositeThroughBitmap(const CQZ_BitmapSource* source, const CQZ_RectI& src_rect,
                             const CQZ_RectI& dest, int blend_mode);
};

// The output device over an in-memory bitmap, drawn by the raster driver.
class CQZ_BitmapDevice : public CQZ_OutputDevice {
 public:
  CQZ_BitmapDevice() = default;
  ~CQZ_BitmapDevice() override;

  // Draws into the caller's bitmap, which stays the caller's. False when the
  // driver cannot be made.
  bool Attach(CQZ_Bitmap* bitmap);
  // Creates and owns a bitmap of the size and format (contents unset). False
  // when the bitmap or the driver cannot be made.
  bool Create(int width, int height, int format);

 private:
  bool owns_bitmap_ = false;
};

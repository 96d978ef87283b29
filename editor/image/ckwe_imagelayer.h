// A raster layer of the image editor and the pixel operations that the
// editor, the painting tools and the filters share. Working layers are
// 24-bit (bytes blue, green, red), the floating layer is 32-bit ARGB; colours
// are COLORREF values 0x00BBGGRR. All mixing is integer arithmetic, dividing
// by 255 with truncation or shifting right by 8 exactly where each operation
// says; the two are not interchangeable.
#pragma once

#include <cstdint>
#include <memory>

#include "base/cqz_memorymanager.h"
#include "render/ge/cqz_bitmap.h"

class CKWE_BrushTip;
class CKWE_RasterSelection;
struct CKWE_StrokePoint;

// The sixteen image blend modes.
constexpr int KWE_BLEND_NONE = -1;
constexpr int KWE_BLEND_NORMAL = 0;
constexpr int KWE_BLEND_MULTIPLY = 1;
constexpr int KWE_BLEND_SCREEN = 2;
constexpr int KWE_BLEND_DARKEN = 3;
constexpr int KWE_BLEND_LIGHTEN = 4;
constexpr int KWE_BLEND_COLOR_BURN = 8;
constexpr int KWE_BLEND_COLOR_DODGE = 9;
constexpr int KWE_BLEND_OVERLAY = 10;
constexpr int KWE_BLEND_SOFT_LIGHT = 11;
constexpr int KWE_BLEND_HARD_LIGHT = 12;
constexpr int KWE_BLEND_LINEAR_DARK = 14;
constexpr int KWE_BLEND_LINEAR_LIGHT = 15;
constexpr int KWE_BLEND_DIFFERENCE = 16;
constexpr int KWE_BLEND_EXCLUSION = 17;
constexpr int KWE_BLEND_PIN_LIGHT = 22;
constexpr int KWE_BLEND_HARD_MIX = 23;

// The colour the eyedropper answers outside the layer.
constexpr uint32_t KWE_PICK_OUTSIDE = 0xC0C0C0;
// A floating pixel outside the selection: white, alpha 0.
constexpr uint32_t KWE_FLOATING_EMPTY = 0x00FFFFFF;

// A new bitmap of the editor, refused before allocation when the size is
// beyond KWE_IMAGE_MAX_PIXELS; null then or when memory is short.
std::unique_ptr<CQZ_Bitmap> KWE_CreateImageBitmap(int64_t width, int64_t height, int format);

class CKWE_ImageLayer;
// Replaces a 1-bit mask, 8-bit mask or ARGB bitmap of the layer by a 24-bit
// one; other formats stay. False when the new bitmap cannot be made (the
// layer is then unchanged).
bool KWE_ConvertLayerTo24Bit(CKWE_ImageLayer* layer);

class CKWE_ImageLayer : public CQZ_Allocated {
 public:
  CKWE_ImageLayer() = default;
  // Takes the bitmap.
  explicit CKWE_ImageLayer(CQZ_Bitmap* owned) : bitmap(owned) {}
  CKWE_ImageLayer(const CKWE_ImageLayer&) = delete;
  CKWE_ImageLayer& operator=(const CKWE_ImageLayer&) = delete;
  ~CKWE_ImageLayer() { Release(); }

  CQZ_Bitmap* bitmap = nullptr;  // owned; null in an empty layer
  int32_t x = 0;
  int32_t y = 0;

  void Release();
  // A deep copy with the same position; null when memory is short.
  CKWE_ImageLayer* Clone() const;
  int Width() const { return bitmap ? bitmap->GetWidth() : 0; }
  int Height() const { return bitmap ? bitmap->GetHeight() : 0; }

  // ---- layer pixels and blend modes
  static int BlendChannel(int top, int bottom, int mode);
  static int GetBytesPerPixel(int format);
  // Writes floating-over-base into this layer inside the clip rectangle.
  void ComposeFloating(int left, int top, int right, int bottom, const CKWE_ImageLayer* base,
                       CKWE_ImageLayer* floating, int fx, int fy, int opacity, int fill, int mode,
                       const CKWE_RasterSelection* selection);
  // Builds a new floating layer in *slot from the selected pixels; with cut
  // the lifted pixels of this layer get the colour.
  int LiftSelection(CKWE_ImageLayer** slot, const CKWE_RasterSelection* selection,
                    uint32_t colorref, int cut);
  int FillSelection(const CKWE_RasterSelection* selection, uint32_t colorref);
  uint32_t PickColor(int px, int py, int sample_size) const;
  // A new 24-bit bitmap with every pixel of the rectangle as a k x k block
  // (blocks outside the layer stay white); null when too large.
  CQZ_Bitmap* CreateZoomedCopy(int k, int left, int top, int right, int bottom) const;

  // ---- filters, flips and channel scaling
  void FlipVertical(CKWE_RasterSelection* selection);
  void FlipHorizontal(CKWE_RasterSelection* selection);
  void ScaleRed(int percent, const CKWE_RasterSelection* selection);
  void ScaleGreen(int percent, const CKWE_RasterSelection* selection);
  void ScaleBlue(int percent, const CKWE_RasterSelection* selection);
  void Dodge(float divisor, const CKWE_RasterSelection* selection);
  void Vivify(float contrast, float brightness, const CKWE_RasterSelection* selection);
  void Greyen(const CKWE_RasterSelection* selection);
  void Soften(const CKWE_RasterSelection* selection);
  void Sharpen(float amount, const CKWE_RasterSelection* selection);
  void Binarize(const CKWE_RasterSelection* selection);
  void Convex(const CKWE_RasterSelection* selection);
  void Concave(const CKWE_RasterSelection* selection);
  void Opposite(const CKWE_RasterSelection* selection);
  void DeceptiveColor(const CKWE_RasterSelection* selection);

  // ---- brush and eraser (this layer is the working layer)
  void BrushDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                uint32_t colorref, int px, int py, const CKWE_RasterSelection* selection);
  void BrushLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                 uint32_t colorref, int x0, int y0, int x1, int y1,
                 const CKWE_RasterSelection* selection);
  void BrushStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                  uint32_t colorref, int px, int py, const CKWE_RasterSelection* selection);
  int BrushSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                      uint32_t colorref, CKWE_StrokePoint* previous,
                      const CKWE_StrokePoint& current, const CKWE_RasterSelection* selection);
  void EraseBlock(const CKWE_ImageLayer* loaded, uint32_t colorref, int history, int px, int py,
                  int half, const CKWE_RasterSelection* selection);
  void EraseBlockLine(const CKWE_ImageLayer* loaded, uint32_t colorref, int history, int x0, int y0,
                      int x1, int y1, int half, const CKWE_RasterSelection* selection);
  void ErasePencilDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, const CKWE_ImageLayer* loaded,
                      CKWE_BrushTip* tip, uint32_t colorref, int history, int px, int py,
                      const CKWE_RasterSelection* selection);
  void ErasePencilLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer,
                       const CKWE_ImageLayer* loaded, CKWE_BrushTip* tip, uint32_t colorref,
                       int history, int x0, int y0, int x1, int y1,
                       const CKWE_RasterSelection* selection);
  void EraseBrushDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, const CKWE_ImageLayer* loaded,
                     CKWE_BrushTip* tip, uint32_t colorref, int history, int px, int py,
                     const CKWE_RasterSelection* selection);
  void EraseBrushLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, const CKWE_ImageLayer* loaded,
                      CKWE_BrushTip* tip, uint32_t colorref, int history, int x0, int y0, int x1,
                      int y1, const CKWE_RasterSelection* selection);
  void EraseStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, const CKWE_ImageLayer* loaded,
                  CKWE_BrushTip* tip, uint32_t colorref, int history, int px, int py,
                  const CKWE_RasterSelection* selection);
  int EraseSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, const CKWE_ImageLayer* loaded,
                      CKWE_BrushTip* tip, uint32_t colorref, int history,
                      CKWE_StrokePoint* previous, const CKWE_StrokePoint& current,
                      const CKWE_RasterSelection* selection);

  // ---- magic wand and paint bucket
  void SelectByColor(CKWE_RasterSelection* selection, int px, int py, int tolerance,
                     int contiguous);
  void PaintBucket(const CKWE_RasterSelection* selection, uint32_t colorref, int mode, int opacity,
                   int tolerance, int contiguous, int px, int py);

  // ---- clone stamp, clone brush, dodge and burn
  void CloneStampDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip, int px,
                     int py, int dx, int dy, const CKWE_RasterSelection* selection);
  void CloneStampLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip, int x0,
                      int y0, int x1, int y1, int dx, int dy,
                      const CKWE_RasterSelection* selection);
  void CloneStampStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip, int px,
                       int py, int dx, int dy, const CKWE_RasterSelection* selection);
  int CloneStampSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                           CKWE_StrokePoint* previous, const CKWE_StrokePoint& current, int dx,
                           int dy, const CKWE_RasterSelection* selection);
  void CloneBrushDab(const CKWE_ImageLayer* base, CKWE_BrushTip* tip, int px, int py, int dx,
                     int dy, const CKWE_RasterSelection* selection);
  void CloneBrushLine(const CKWE_ImageLayer* base, CKWE_BrushTip* tip, int x0, int y0, int x1,
                      int y1, int dx, int dy, const CKWE_RasterSelection* selection);
  void DodgeBurnDab(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                    uint32_t colorref, int px, int py, const CKWE_RasterSelection* selection);
  void DodgeBurnLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                     uint32_t colorref, int x0, int y0, int x1, int y1,
                     const CKWE_RasterSelection* selection);
  void DodgeBurnStart(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                      uint32_t colorref, int px, int py, const CKWE_RasterSelection* selection);
  int DodgeBurnSpacedLine(CKWE_ImageLayer* base, CKWE_ImageLayer* buffer, CKWE_BrushTip* tip,
                          uint32_t colorref, CKWE_StrokePoint* previous,
                          const CKWE_StrokePoint& current, const CKWE_RasterSelection* selection);
  static int IsPaintable(int px, int py, int width, int height,
                         const CKWE_RasterSelection* selection);
};

// One eraser pixel at byte offset `at` of the four images (working, stroke
// base, stroke buffer, as-loaded; same layout) in the tip's mode.
void KWE_ErasePixel(uint8_t* working, const uint8_t* base, uint8_t* buffer, const uint8_t* loaded,
                    const CKWE_BrushTip* tip, uint32_t colorref, int coverage, size_t at,
                    int history);
// One clone-stamp pixel at `at` from the stroke-base pixel at `source`.
void KWE_CloneStampPixel(uint8_t* working, const uint8_t* base, uint8_t* buffer,
                         const CKWE_BrushTip* tip, int coverage, size_t at, size_t source);
// One dodge or burn pixel at `at`.
void KWE_DodgeBurnPixel(uint8_t* working, const uint8_t* base, uint8_t* buffer,
                        const CKWE_BrushTip* tip, int coverage, uint32_t colorref, size_t at);
// 1 when each byte of the pixel is within the tolerance of the seed colour
// (blue << 16 | green << 8 | red, in byte order 0, 1, 2).
int KWE_ColorWithinTolerance(const uint8_t* pixel, uint32_t seed, int tolerance);

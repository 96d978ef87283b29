// The interface between an output device and what actually puts pixels
// somewhere: an in-memory bitmap, a screen or a printer. An operation a driver
// cannot do answers 0 and the device falls back to something simpler.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"

class CQZ_BitmapSource;
class CQZ_Bitmap;
class CQZ_Font;
class CQZ_GlyphCacheMgr;
class CQZ_VectorPath;
class IQZ_Pause;
struct CQZ_AffineMatrix;
struct CQZ_StrokeStyle;
struct QZ_GlyphPosition;

// Capability ids of GetDeviceCaps.
constexpr int QZ_CAPS_DEVICE_CLASS = 1;
constexpr int QZ_CAPS_WIDTH = 2;
constexpr int QZ_CAPS_HEIGHT = 3;
constexpr int QZ_CAPS_BPP = 4;
constexpr int QZ_CAPS_HORZSIZE = 5;  // millimetres
constexpr int QZ_CAPS_VERTSIZE = 6;
constexpr int QZ_CAPS_RENDER_CAPS = 7;

// Device classes.
constexpr int QZ_DEVICE_DISPLAY = 1;  // displays and in-memory rasters
constexpr int QZ_DEVICE_PRINTER = 2;

// Render capability bits.
constexpr int QZ_RC_GET_BITS = 0x01;      // pixels can be read back
constexpr int QZ_RC_WINDOWS = 0x02;       // a Windows driver
constexpr int QZ_RC_ALPHA_PATH = 0x10;    // draws translucent fills, strokes and lines itself
constexpr int QZ_RC_ALPHA_IMAGE = 0x20;   // composites ARGB bitmaps itself
constexpr int QZ_RC_ALPHA_OUTPUT = 0x40;  // the pixels carry alpha
constexpr int QZ_RC_BLEND_MODE = 0x80;    // composites with blend modes itself
constexpr int QZ_RC_SOFT_CLIP = 0x100;    // clips by coverage masks (text clips)

// Fill-mode word of paths: the rule in bits 0-1 and two option bits.
constexpr int QZ_FILL_NONE = 0;
constexpr int QZ_FILL_ALTERNATE = 1;  // even-odd
constexpr int QZ_FILL_WINDING = 2;    // non-zero
constexpr int QZ_FILL_RULE_MASK = 3;
constexpr int QZ_FILL_FULLCOVER = 4;         // no anti-aliased seams
constexpr int QZ_FILL_NO_RECT_SHORTCUT = 8;  // the device never turns the path into FillRect

// The drawing that StartBitmap begins, ended by CancelBitmap.
class IQZ_DeviceBitmapJob : public CQZ_Allocated {
 public:
  virtual ~IQZ_DeviceBitmapJob() = default;
};

class IQZ_DeviceDriver : public CQZ_Allocated {
 public:
  virtual ~IQZ_DeviceDriver() = default;

  virtual int GetDeviceCaps(int id) const = 0;
  virtual int StartRendering() { return 1; }
  virtual void EndRendering() {}

  // Clip stack: SaveState pushes the current clip; RestoreState makes the last
  // saved one current, leaving it on the stack when keep_saved is set.
  virtual void SaveState() = 0;
  virtual void RestoreState(bool keep_saved) = 0;
  // Narrow the clip by a filled path, or by the area a stroke would cover.
  virtual int SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                              int fill_mode) = 0;
  virtual int SetClipPathStroke(const CQZ_VectorPath*, const CQZ_AffineMatrix*,
                                const CQZ_StrokeStyle*) {
    return 0;
  }

  // Fills (fill_mode rule not 0) and strokes (style given, stroke colour not 0).
  virtual int DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                       const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
                       int fill_mode) = 0;
  virtual int SetPixel(int, int, uint32_t) { return 0; }
  virtual int FillRect(const CQZ_RectI&, uint32_t) { return 0; }
  virtual int DrawCosmeticLine(float, float, float, float, uint32_t) { return 0; }

  // The clip's box in device pixels; 0 when the driver keeps none.
  virtual int GetClipBox(CQZ_RectI* rect) = 0;
  // Copies device pixels at (left, top) into the whole bitmap.
  virtual int GetBitmap(CQZ_Bitmap*, int, int) { return 0; }
  // Composites src_rect of the source at (left, top); a mask is painted with argb.
  virtual int SetBitmap(const CQZ_BitmapSource* source, uint32_t argb, const CQZ_RectI& src_rect,
                        int left, int top, int blend_mode) = 0;
  // Draws the source scaled to width x height at (left, top) (negative sizes
  // mirror), only inside clip.
  virtual int StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left, int top,
                            int width, int height, const CQZ_RectI& clip, int flags) = 0;
  // Begins drawing the source mapped from the unit square by the matrix; the
  // job, when one is made, belongs to the caller until CancelBitmap.
  virtual int StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                          const CQZ_AffineMatrix& matrix, int flags, IQZ_DeviceBitmapJob** job) = 0;
  // 1 while work remains, 0 when finished.
  virtual int ContinueBitmap(IQZ_DeviceBitmapJob*, IQZ_Pause*) { return 0; }
  virtual void CancelBitmap(IQZ_DeviceBitmapJob*) {}
  virtual int DrawDeviceText(int, const QZ_GlyphPosition*, CQZ_Font*, CQZ_GlyphCacheMgr*,
                             const CQZ_AffineMatrix*, float, uint32_t) {
    return 0;
  }
};

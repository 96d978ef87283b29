// The binding to GDI+: its library is loaded from the system folder at
// start-up and its flat-API entry points fetched by name, all or none. GDI+
// counts as available only when every entry point resolved and the library
// started; otherwise every caller takes its plain GDI path. Every GDI+
// object made here lives for one call only.
#pragma once

#include <windows.h>

#include <cstdint>

// GDI+ needs the COM declarations that the lean Windows header leaves out.
#include <objidl.h>
#include <propidl.h>

#include <gdiplus.h>

class CQZ_Bitmap;
class CQZ_VectorPath;
struct CQZ_AffineMatrix;
struct CQZ_RectI;
struct CQZ_StrokeStyle;

// GDI+ rasterises in fixed point and overflows far beyond the device:
// device coordinates are kept within this range.
constexpr float QZ_GDIPLUS_MAX_COORD = 50000.0f;
// Squared device distance under which two corners of a four-point shape
// count as one, so that the shape is drawn as a one-pixel line.
constexpr float QZ_GDIPLUS_THIN_SQUARED = 2.25f;

// The entry points, in table order.
#define QZ_GDIPLUS_ENTRY_POINTS(X)                                                                 \
  X(GdipCreatePath2)                                                                               \
  X(GdipSetPenDashStyle) X(GdipSetPenDashArray) X(GdipSetPenDashCap197819) X(GdipSetPenLineJoin)   \
      X(GdipSetPenWidth) X(GdipCreateFromHDC) X(GdipSetPageUnit) X(GdipSetSmoothingMode) X(        \
          GdipCreateSolidFill) X(GdipFillPath) X(GdipDeleteBrush) X(GdipCreatePen1)                \
          X(GdipSetPenMiterLimit) X(GdipDrawPath) X(GdipDeletePen) X(GdipDeletePath) X(            \
              GdipDeleteGraphics) X(GdipCreateBitmapFromFileICM) X(GdipGetImageHeight)             \
              X(GdipGetImageWidth) X(GdipGetImagePixelFormat) X(GdipBitmapLockBits) X(             \
                  GdipGetImagePaletteSize) X(GdipGetImagePalette) X(GdipBitmapUnlockBits)          \
                  X(GdipDisposeImage) X(GdipFillRectangle) X(GdipCreateBitmapFromScan0) X(         \
                      GdipSetImagePalette) X(GdipSetInterpolationMode) X(GdipDrawImagePointsI)     \
                      X(GdipCreateBitmapFromGdiDib) X(GdiplusStartup) X(GdipDrawLineI) X(          \
                          GdipResetClip) X(GdipCreatePath) X(GdipAddPathPath)                      \
                          X(GdipSetPathFillMode) X(GdipSetClipPath) X(GdipGetClip) X(              \
                              GdipCreateRegion) X(GdipGetClipBoundsI) X(GdipSetClipRegion)         \
                              X(GdipWidenPath) X(GdipAddPathLine) X(GdipAddPathRectangle) X(       \
                                  GdipDeleteRegion) X(GdipGetDC) X(GdipReleaseDC)                  \
                                  X(GdipSetPenLineCap197819) X(GdipSetPenDashOffset) X(            \
                                      GdipResetPath) X(GdipCreateRegionPath) X(GdipCreateFont)     \
                                      X(GdipCreateFontFamilyFromName) X(GdipSetTextRenderingHint)  \
                                          X(GdipDrawDriverString) X(GdipCreateMatrix2)             \
                                              X(GdipDeleteMatrix) X(GdipSetWorldTransform)         \
                                                  X(GdipResetWorldTransform)                       \
                                                      X(GdipDeleteFontFamily) X(GdipDeleteFont)    \
                                                          X(GdipNewPrivateFontCollection) X(       \
                                                              GdipDeletePrivateFontCollection)     \
                                                              X(GdipPrivateAddMemoryFont) X(       \
                                                                  GdipSetTextContrast)             \
                                                                  X(GdipSetPixelOffsetMode) X(     \
                                                                      GdipGetImageGraphicsContext) \
                                                                      X(GdipDrawImageI) X(         \
                                                                          GdipDrawImageRectI)      \
                                                                          X(GdipDrawString) X(     \
                                                                              GdipSetPenTransform)

namespace qz_gdiplus {
using namespace Gdiplus;
using namespace Gdiplus::DllExports;
}  // namespace qz_gdiplus

class CQZ_GdiplusApi {
 public:
#define QZ_GDIPLUS_POINTER(name) decltype(&qz_gdiplus::name) m_##name = nullptr;
  QZ_GDIPLUS_ENTRY_POINTS(QZ_GDIPLUS_POINTER)
#undef QZ_GDIPLUS_POINTER
  HMODULE m_hModule = nullptr;  // null while GDI+ is unavailable

  // Loads the library at the path (the system folder's GDIPLUS.DLL when
  // null), binds every entry point and starts GDI+. Unavailable when the
  // library is missing, lacks any entry point or does not start; a library
  // that was loaded stays loaded, never shut down.
  void Load(const WCHAR* path = nullptr);
  bool IsAvailable() const { return m_hModule != nullptr; }

  // Fills (mode 1 even-odd, 2 winding) and strokes (style given, colour not
  // 0) a path mapped by the matrix, anti-aliased when asked. 1 when drawn
  // or nothing was to draw.
  int DrawPath(HDC hdc, const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
               const CQZ_StrokeStyle* style, uint32_t fill_argb, uint32_t stroke_argb,
               int fill_mode, bool anti_alias) const;
  // The whole bitmap into the rectangle (negative sizes mirror), through the
  // device context's own clip.
  int StretchBitmap(HDC hdc, const CQZ_Bitmap* bitmap, int left, int top, int width,
                    int height) const;
  // An image file read through GDI+, owned by the caller; null when GDI+
  // cannot read it.
  CQZ_Bitmap* LoadBitmapFile(const WCHAR* path) const;

 private:
  Gdiplus::GpPen* CreatePen(const CQZ_StrokeStyle* style, const CQZ_AffineMatrix* matrix,
                            uint32_t argb) const;
  void DrawBitmap(Gdiplus::GpGraphics* graphics, const CQZ_Bitmap* bitmap, const CQZ_RectI& source,
                  int left, int top, int width, int height) const;
};

// The dash pattern GDI+ draws for a style, in pen widths: (dash, gap) pairs
// with the caps' extent taken out and empty pairs folded into their
// neighbours; an odd count is repeated as a whole, as on screen. Returns the
// count written to out (room for 2 * dash_count).
int QZ_GdipDashPattern(const CQZ_StrokeStyle& style, float pen_width, float* out);
// Finds the one-pixel line a four-point shape collapses to under the
// matrix; false when no two of its first three corners nearly meet.
// Points are kept in this plain form (GDI+'s own point class is not
// trivially copyable) and handed over as PointF, whose layout it has.
struct QZ_GdipPoint {
  float X;
  float Y;
};
bool QZ_GdipFindThinLine(const QZ_GdipPoint* points, const CQZ_AffineMatrix* matrix,
                         QZ_GdipPoint* from, QZ_GdipPoint* to);

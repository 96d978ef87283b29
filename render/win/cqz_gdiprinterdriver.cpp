/*
 * Sends bitmaps to a GDI printer as opaque pixel blocks. A source that may print is first turned
 * into a plain bitmap through an accessor, then handed to the base class's DIB calls. StartBitmap
 * sorts an image by its matrix and ends in StretchBitmap, which does the mirroring; for slanted
 * images it first has QZ_TransformBitmap1bpp build a rotated copy. A result of 0 means nothing was
 * drawn here, 1 that the call is settled.
 */
#include "render/win/cqz_gdiprinterdriver.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/cqz_affinematrix.h"
#include "base/qz_round.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapaccessor.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

// Fraction bits of the sampling positions of the transformed copy.
constexpr int kFixedShift = 8;

bool Refused(const CQZ_BitmapSource* source) { return source->IsAlphaMask() || source->HasAlpha(); }

// The determinant is taken in double, and the negated test makes a NaN count as singular too.
bool IsSingular(const CQZ_AffineMatrix& m) {
  return !(std::fabs(double(m.a) * m.d - double(m.b) * m.c) > 0);
}

}  // namespace

CQZ_GdiPrinterDriver::CQZ_GdiPrinterDriver(HDC hdc)
    : CQZ_GdiDriver(hdc, QZ_DEVICE_PRINTER),
      m_nHorzSizeMM(::GetDeviceCaps(hdc, HORZSIZE)),
      m_nVertSizeMM(::GetDeviceCaps(hdc, VERTSIZE)) {}

int CQZ_GdiPrinterDriver::GetDeviceCaps(int id) const {
  if (id == QZ_CAPS_HORZSIZE) return m_nHorzSizeMM;
  if (id == QZ_CAPS_VERTSIZE) return m_nVertSizeMM;
  return CQZ_GdiDriver::GetDeviceCaps(id);
}

int CQZ_GdiPrinterDriver::SetBitmap(const CQZ_BitmapSource* source, uint32_t,
                                    const CQZ_RectI& src_rect, int left, int top, int) {
  if (Refused(source)) return 0;
  CQZ_BitmapAccessor view(source);
  return view.GetBitmap() && GdiSetDIBits(view.GetBitmap(), src_rect, left, top) ? 1 : 0;
}

int CQZ_GdiPrinterDriver::StretchBitmap(const CQZ_BitmapSource* source, uint32_t, int left, int top,
                                        int width, int height, const CQZ_RectI&, int flags) {
  if (Refused(source)) return 0;
  CQZ_BitmapAccessor view(source);
  const CQZ_Bitmap* bitmap = view.GetBitmap();
  if (!bitmap) return 0;
  // With either size negative the pixels are flipped and the corner moved, so that the same area
  // is covered: left 100 with width -40 becomes left 60 with width 40.
  if (width >= 0 && height >= 0) {
    return GdiStretchDIBits(bitmap, left, top, width, height, flags) ? 1 : 0;
  }
  // Printers get mirrored pixels, never negative sizes.
  std::unique_ptr<CQZ_Bitmap> mirrored(bitmap->FlipImage(width < 0, height < 0));
  if (!mirrored) return 0;
  if (width < 0) left += width;
  if (height < 0) top += height;
  return GdiStretchDIBits(mirrored.get(), left, top, std::abs(width), std::abs(height), flags) ? 1
                                                                                               : 0;
}

int CQZ_GdiPrinterDriver::StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                                      const CQZ_AffineMatrix& matrix, int,
                                      IQZ_DeviceBitmapJob** job) {
  *job = nullptr;
  // The job stays null on every path, because the image is finished within this call.
  if (alpha < 255 || Refused(source)) return 0;
  if (IsSingular(matrix)) return 1;  // flattened to a line: nothing shows
  const CQZ_RectI r = matrix.GetUnitRect().GetOuterRect();
  const CQZ_RectI none = {};
  // Shear of less than half a device pixel across the whole image counts as none.
  if (std::fabs(matrix.b) < 0.5f && matrix.a != 0 && std::fabs(matrix.c) < 0.5f && matrix.d != 0) {
    const int x = matrix.a < 0 ? r.right : r.left;
    // A negative width starting at the right edge asks StretchBitmap to mirror. For a rectangle
    // from 10 to 50 and a negative, x is 50 and w is -40, which it turns back into left 10, width
    // 40.
    const int w = matrix.a < 0 ? r.left - r.right : r.right - r.left;
    // The first row belongs at image y = 1: a positive d turns it upside down.
    const int y = matrix.d > 0 ? r.bottom : r.top;
    const int h = matrix.d > 0 ? r.top - r.bottom : r.bottom - r.top;
    return StretchBitmap(source, argb, x, y, w, h, none, 0);
  }
  if (std::fabs(matrix.a) < 0.5f && std::fabs(matrix.d) < 0.5f) {
    CQZ_BitmapAccessor view(source);
    if (!view.GetBitmap()) return 0;
    // The turned copy already has its final orientation, so it goes out with the positive sizes of
    // the outer rectangle.
    std::unique_ptr<CQZ_Bitmap> turned(view.GetBitmap()->SwapXY(matrix.c > 0, matrix.b < 0));
    if (!turned) return 0;
    return StretchBitmap(turned.get(), argb, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         none, 0);
  }
  if (source->GetBPP() != 1) return 0;
  std::unique_ptr<CQZ_Bitmap> transformed(QZ_TransformBitmap1bpp(source, matrix));
  if (!transformed) return 0;
  // The copy fills the whole outer rectangle, with white corners around the slanted image. The
  // clip to the mapped unit square keeps those corners off the page, and the state is restored
  // before the result is returned.
  SaveState();
  CQZ_VectorPath unit;
  unit.AppendRect(0, 0, 1, 1);
  SetClipPathFill(&unit, &matrix, QZ_FILL_WINDING);
  const int result = StretchBitmap(transformed.get(), argb, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, none, 0);
  RestoreState(false);
  return result;
}

CQZ_Bitmap* QZ_TransformBitmap1bpp(const CQZ_BitmapSource* source, const CQZ_AffineMatrix& matrix) {
  CQZ_BitmapAccessor view(source);
  const CQZ_Bitmap* bitmap = view.GetBitmap();
  const float area = matrix.GetUnitArea();
  // The area must be positive before it is divided by below; the negated test also stops a NaN.
  if (!bitmap || bitmap->GetBPP() != 1 || !(area > 0) || IsSingular(matrix)) return nullptr;
  const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
  // Scales the matrix so that the copy has about as many pixels as the source: 200 by 100 pixels
  // over an area of 80000 give k = 0.5, hence an area of 20000.
  const float k = std::sqrt(float(width) * float(height) / area);
  CQZ_AffineMatrix m2 = matrix;
  m2.Scale(k, k);
  const CQZ_RectI box = m2.GetUnitRect().GetOuterRect();
  auto* copy = new CQZ_Bitmap;
  if (!copy || !copy->Create(box.right - box.left, box.bottom - box.top, bitmap->GetFormat())) {
    delete copy;
    return nullptr;
  }
  if (bitmap->GetPalette()) copy->CopyPalette(bitmap->GetPalette());
  const bool mask = bitmap->IsAlphaMask();
  // Every bit starts as background, so the loop below writes only the pixels that differ from it.
  std::memset(copy->GetBuffer(), mask ? 0 : 0xFF, size_t(copy->GetPitch()) * copy->GetHeight());
  CQZ_AffineMatrix to_copy;
  // Maps source pixels to the scaled image. Row 0 lies at image y = 1, hence the negated c and d
  // and their sum with e and f. The translation then puts the box's corner at pixel (0, 0) of the
  // copy.
  to_copy.Set(m2.a / width, m2.b / width, -m2.c / height, -m2.d / height, m2.c + m2.e, m2.d + m2.f);
  to_copy.Translate(-box.left, -box.top);
  CQZ_AffineMatrix inverse;
  if (!inverse.SetReverse(to_copy)) {
    delete copy;
    return nullptr;
  }
  // Positions carry 8 fraction bits, so 1.5 is held as 384; 64-bit integers leave room for the
  // products.
  const int64_t scale = 1 << kFixedShift;
  const int64_t ia = QZ_Round(inverse.a * scale), ib = QZ_Round(inverse.b * scale);
  const int64_t ic = QZ_Round(inverse.c * scale), id = QZ_Round(inverse.d * scale);
  const int64_t ie = QZ_Round(inverse.e * scale), iff = QZ_Round(inverse.f * scale);
  const int64_t half = scale / 2;
  for (int j = 0; j < copy->GetHeight(); ++j) {
    uint8_t* row = copy->GetWritableScanline(j);
    for (int i = 0; i < copy->GetWidth(); ++i) {
      // Adding half before the shift rounds to the nearest pixel: 384 + 128 = 512, which shifts to
      // 2.
      const int64_t x = (ia * i + ic * j + ie + half) >> kFixedShift;
      const int64_t y = (ib * i + id * j + iff + half) >> kFixedShift;
      if (x < 0 || x >= width || y < 0 || y >= height) continue;
      // The leftmost pixel is the highest bit: x = 10 is read from byte 1, shifted down by 5.
      const bool set = (bitmap->GetScanline(int(y))[x / 8] >> (7 - x % 8)) & 1;
      const uint8_t bit = uint8_t(0x80 >> (i % 8));
      if (mask && set) row[i / 8] |= bit;
      if (!mask && !set) row[i / 8] &= uint8_t(~bit);
    }
  }
  return copy;
}

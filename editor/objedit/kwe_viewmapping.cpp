/*
 * Turns points into pixels and back for a page shown in a scrolled, zoomed canvas.
 * KWE_ComputePageLayout sizes and centres the page. KWE_ViewMapping is first given its matrix and
 * scroll position; its client conversions then add the scroll on the way to the page and subtract
 * it on the way back. The free functions at the end work without that state, from a quarter-turn
 * rotation or a zoom percentage.
 */
#include "editor/objedit/kwe_viewmapping.h"

#include <cmath>

#include "base/qz_round.h"

namespace {

// 7200 is 72 points per inch times 100 percent: 612 points at 96 dpi and 100 % give 816 pixels,
// which Origin centres in 1000 pixels at 92.
float Extent(float points, int dpi, int zoom) {
  return points * static_cast<float>(dpi) * static_cast<float>(zoom) / 7200.0f;
}

float Origin(float extent, int client) {
  return extent >= static_cast<float>(client) ? 0.0f : (static_cast<float>(client) - extent) / 2;
}

}  // namespace

KWE_PageLayout KWE_ComputePageLayout(float pageWidth, float pageHeight, int dpiX, int dpiY,
                                     int zoomPercent, int clientWidth, int clientHeight) {
  KWE_PageLayout layout;
  layout.extentX = Extent(pageWidth, dpiX, zoomPercent);
  layout.extentY = Extent(pageHeight, dpiY, zoomPercent);
  if (!std::isfinite(layout.extentX) || layout.extentX < 0) layout.extentX = 0;
  if (!std::isfinite(layout.extentY) || layout.extentY < 0) layout.extentY = 0;
  layout.originX = Origin(layout.extentX, clientWidth);
  layout.originY = Origin(layout.extentY, clientHeight);
  const int32_t wholeX = QZ_Truncate(layout.extentX);
  const int32_t wholeY = QZ_Truncate(layout.extentY);
  layout.rangeX = wholeX > clientWidth ? wholeX : 0;
  layout.rangeY = wholeY > clientHeight ? wholeY : 0;
  return layout;
}

// The sum is taken in double, because in float 0.49999997 + 0.5 would already round to 1.
// Truncation goes toward zero, so -1.7 gives -1.
int32_t KWE_RoundHalfUp(float value) { return QZ_Truncate(static_cast<double>(value) + 0.5); }

void KWE_ViewMapping::SetPageToDevice(const CQZ_AffineMatrix& matrix) {
  m_pageToDevice = matrix;
  if (!m_deviceToPage.SetReverse(matrix)) m_deviceToPage = CQZ_AffineMatrix();
}

void KWE_ViewMapping::ClientToPage(int x, int y, float* px, float* py) const {
  m_deviceToPage.Transform(static_cast<float>(x) + m_scrollX, static_cast<float>(y) + m_scrollY,
                           *px, *py);
}

void KWE_ViewMapping::PageToDevice(float px, float py, int* x, int* y) const {
  float dx = 0, dy = 0;
  m_pageToDevice.Transform(px, py, dx, dy);
  *x = KWE_RoundHalfUp(dx);
  *y = KWE_RoundHalfUp(dy);
}

// The scroll is subtracted before rounding, so its fraction counts: 10.4 less 0.6 gives 10.
void KWE_ViewMapping::PageToClient(float px, float py, int* x, int* y) const {
  float dx = 0, dy = 0;
  m_pageToDevice.Transform(px, py, dx, dy);
  *x = KWE_RoundHalfUp(dx - m_scrollX);
  *y = KWE_RoundHalfUp(dy - m_scrollY);
}

CQZ_RectI KWE_ViewMapping::PageRectToDevice(const CQZ_RectF& box) const {
  float left = box.left, right = box.right, top = box.top, bottom = box.bottom;
  m_pageToDevice.TransformRect(left, right, top, bottom);
  CQZ_RectI rect;
  // The matrix may flip or turn the box, so the edges are sorted before floor and ceil widen them:
  // 10.2 to 20.7 becomes 10 to 21.
  rect.left = QZ_Truncate(std::floor(std::fmin(left, right)));
  rect.right = QZ_Truncate(std::ceil(std::fmax(left, right)));
  rect.top = QZ_Truncate(std::floor(std::fmin(top, bottom)));
  rect.bottom = QZ_Truncate(std::ceil(std::fmax(top, bottom)));
  return rect;
}

CQZ_RectI KWE_ViewMapping::PageRectToClient(const CQZ_RectF& box) const {
  CQZ_RectI rect = PageRectToDevice(box);
  // One whole-pixel shift for both edges of an axis keeps the rectangle's size.
  const int32_t sx = QZ_Truncate(m_scrollX), sy = QZ_Truncate(m_scrollY);
  rect.left -= sx;
  rect.right -= sx;
  rect.top -= sy;
  rect.bottom -= sy;
  return rect;
}

CQZ_RectF KWE_ViewMapping::ClientRectToPage(const CQZ_RectI& rect) const {
  CQZ_RectF box{
      static_cast<float>(rect.left) + m_scrollX, static_cast<float>(rect.right) + m_scrollX,
      static_cast<float>(rect.top) + m_scrollY, static_cast<float>(rect.bottom) + m_scrollY};
  m_deviceToPage.TransformRect(box.left, box.right, box.top, box.bottom);
  box.Normalize();
  return box;
}

void KWE_ScreenDeltaToPage(int rotation, float v, bool vertical, float* dx, float* dy) {
  // The mask folds other turns into 0 to 3: -1 counts as 3, 5 as 1.
  switch (rotation & 3) {
    case 0:
      *(vertical ? dy : dx) = v;
      break;
    case 1:
      vertical ? (*dx = -v) : (*dy = v);
      break;
    case 2:
      *(vertical ? dy : dx) = -v;
      break;
    default:
      vertical ? (*dx = v) : (*dy = -v);
      break;
  }
}

void KWE_DisplayPointToPage(int rotation, float w, float h, float* x, float* y) {
  // Copies, because *x is overwritten before *y is computed. With rotation 3 and a 792 x 612
  // display, (0, 0) becomes (612, 792).
  const float dx = *x, dy = *y;
  switch (rotation & 3) {
    case 0:
      *x = dx;
      *y = h - dy;
      break;
    case 1:
      *x = dy;
      *y = dx;
      break;
    case 2:
      *x = w - dx;
      *y = dy;
      break;
    default:
      *x = h - dy;
      *y = w - dx;
      break;
  }
}

void KWE_GetScrollSize(int zoomPercent, float originX, float originY, int* a, int* b) {
  const int sa = QZ_Truncate(QZ_Truncate(*a + originX) * static_cast<double>(zoomPercent) / 100);
  const int sb = QZ_Truncate(QZ_Truncate(*b + originY) * static_cast<double>(zoomPercent) / 100);
  if (sa > *a) *a = sa;
  if (sb > *b) *b = sb;
}

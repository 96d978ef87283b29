// The arithmetic between a page and the canvas that shows it. Page space is
// the page's user space in points (y upward); device space is pixels of the
// whole page image at the current zoom (y downward); client space is device
// space minus the scroll position. A screen pixel is dpi x zoom / 7200
// points on each axis. Every result stays finite: a matrix without an
// inverse maps back through the identity, and integer results are clamped
// to the 32-bit range.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"

// Where the page lies in a client area of the given size.
struct KWE_PageLayout {
  float extentX = 0, extentY = 0;  // the page in pixels
  float originX = 0, originY = 0;  // top-left corner when the page is smaller (else 0)
  int rangeX = 0, rangeY = 0;      // scroll ranges; 0 when the page fits
};
KWE_PageLayout KWE_ComputePageLayout(float pageWidth, float pageHeight, int dpiX, int dpiY,
                                     int zoomPercent, int clientWidth, int clientHeight);

// A float taken to an int by adding 0.5 and truncating, clamped.
int32_t KWE_RoundHalfUp(float value);

class KWE_ViewMapping {
 public:
  // The device-to-page matrix becomes the inverse (the identity when there
  // is none).
  void SetPageToDevice(const CQZ_AffineMatrix& matrix);
  const CQZ_AffineMatrix& PageToDeviceMatrix() const { return m_pageToDevice; }
  const CQZ_AffineMatrix& DeviceToPageMatrix() const { return m_deviceToPage; }
  // The scroll position in device pixels (already scaled by the canvas).
  void SetScroll(float x, float y) {
    m_scrollX = x;
    m_scrollY = y;
  }
  float ScrollX() const { return m_scrollX; }
  float ScrollY() const { return m_scrollY; }

  void ClientToPage(int x, int y, float* px, float* py) const;
  void PageToClient(float px, float py, int* x, int* y) const;
  void PageToDevice(float px, float py, int* x, int* y) const;
  // The enclosing integer rectangle of the transformed box.
  CQZ_RectI PageRectToDevice(const CQZ_RectF& box) const;
  CQZ_RectI PageRectToClient(const CQZ_RectF& box) const;
  CQZ_RectF ClientRectToPage(const CQZ_RectI& rect) const;

 private:
  CQZ_AffineMatrix m_pageToDevice;
  CQZ_AffineMatrix m_deviceToPage;
  float m_scrollX = 0, m_scrollY = 0;
};

// A distance v along the screen (right and up positive) as a page offset
// for a page turned by rotation quarter turns clockwise: horizontal moves
// change dx or dy by the table of the page rotation, the other output is
// left as it was.
void KWE_ScreenDeltaToPage(int rotation, float v, bool vertical, float* dx, float* dy);
// A point in points from the top-left corner of the displayed (turned) page,
// width w and height h as displayed, into page coordinates.
void KWE_DisplayPointToPage(int rotation, float w, float h, float* x, float* y);
// a' = trunc(a + origin x) x zoom / 100, b' likewise, each raised to its
// input when smaller.
void KWE_GetScrollSize(int zoomPercent, float originX, float originY, int* a, int* b);

/*
 * Converts figure points to client pixels and builds the box used for a quick hit test. Each point
 * goes through the device matrix, then the scroll is subtracted and QZ_DeviceCoord makes the
 * integer. A caller takes the bounds first and passes them to the cover test with the pen width.
 */
#include "editor/pathshade/kwe_figureclient.h"

#include <algorithm>

#include "base/qz_round.h"

void KWE_FigurePointToClient(const KWE_EditPoint& point, const CQZ_AffineMatrix& toDevice,
                             int scrollX, int scrollY, int* x, int* y) {
  float dx = 0, dy = 0;
  toDevice.Transform(point.x, point.y, dx, dy);
  *x = QZ_DeviceCoord(double(dx) - scrollX);
  *y = QZ_DeviceCoord(double(dy) - scrollY);
}

namespace {

// The subtraction is done in double, so extreme device and scroll values cannot overflow an int.
int Scrolled(int device, int scroll) { return QZ_DeviceCoord(double(device) - scroll); }

}  // namespace

CQZ_RectI KWE_FigureClientBounds(const CKWE_EditableSubpath& figure,
                                 const CQZ_AffineMatrix& toDevice, int scrollX, int scrollY) {
  // The device pixels' box, then the scroll: the box of a figure keeps its
  // pixels as it scrolls.
  CQZ_RectI bounds{0, 0, 0, 0};
  for (int i = 0; i < figure.GetCount(); ++i) {
    int x = 0, y = 0;
    KWE_FigurePointToClient(*figure.GetPoint(i), toDevice, 0, 0, &x, &y);
    // The first point seeds the box; starting from the zero box would always include the origin.
    if (i == 0) {
      bounds = CQZ_RectI{x, y, x, y};
      continue;
    }
    bounds.left = std::min(bounds.left, x);
    bounds.top = std::min(bounds.top, y);
    bounds.right = std::max(bounds.right, x);
    bounds.bottom = std::max(bounds.bottom, y);
  }
  return CQZ_RectI{Scrolled(bounds.left, scrollX), Scrolled(bounds.top, scrollY),
                   Scrolled(bounds.right, scrollX), Scrolled(bounds.bottom, scrollY)};
}

bool KWE_OutlineMayCover(const CQZ_RectI& bounds, int penWidth, int x, int y) {
  // Half the pen beyond the points, and a pixel for rounding.
  const int reach = penWidth / 2 + 1;
  // A pen of 5 gives a reach of 5 / 2 + 1 = 3, so bounds from 10 to 20 accept x from 7 to 23.
  return x >= bounds.left - reach && x <= bounds.right + reach && y >= bounds.top - reach &&
         y <= bounds.bottom + reach;
}

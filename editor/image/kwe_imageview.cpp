/*
 * Works out scroll ranges, offsets and visible pixels one axis at a time. No state is kept between
 * calls. The start of a zoom span feeds the zoom layout, which multiplies it by 4.
 */
#include "editor/image/kwe_imageview.h"

#include <algorithm>

KWE_AxisLayout KWE_LayoutAxis(int32_t image, int32_t client) {
  KWE_AxisLayout axis;
  const int32_t d = image - client;
  if (d < 1) {
    axis.scroll = d / 2;
    return axis;
  }
  axis.scrolls = true;
  axis.extent = d;
  return axis;
}

KWE_AxisLayout KWE_LayoutZoomAxis(int32_t image, int32_t client, int32_t zoom_start) {
  KWE_AxisLayout axis;
  // The client's remainder makes the extent a multiple of 4: image 100 and client 203 give 403 -
  // 203 = 200, which is 4 times the last start, 50.
  const int32_t view = 4 * image + client % 4;
  const int32_t extent = view - client;
  if (extent <= 0) {
    axis.scroll = extent / 2;
    return axis;
  }
  axis.scrolls = true;
  axis.extent = extent;
  axis.scroll = zoom_start * 4;
  return axis;
}

void KWE_ZoomSpan(int32_t image, int32_t client, int32_t p, int32_t* start, int32_t* end) {
  const int32_t shown = client / 4, half = client / 8;
  if (image <= shown) {
    *start = 0;
    *end = image;
  } else if (p <= half) {
    *start = 0;
    *end = shown;
  } else if (p >= image - half) {
    *start = image - shown;
    *end = image;
  } else {
    *start = p - half - 1;
    *end = *start + shown;
  }
}

void KWE_ShiftZoomSpan(int32_t image, int32_t client, int32_t delta, int32_t* start,
                       int32_t* end) {
  // At least one pixel, yet never more than the image, so image - shown below cannot go negative.
  const int32_t shown = std::min(image, std::max(1, client / 4));
  int32_t s = *start + delta;
  if (s < 0) s = 0;
  if (s + shown > image) s = image - shown;
  *start = s;
  *end = s + shown;
}

int32_t KWE_ClampScroll(int32_t scroll, int32_t delta, int32_t extent) {
  return std::max(0, std::min(extent, scroll + delta));
}

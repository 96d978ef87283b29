// The image editor's view arithmetic: how an axis of the image lies in the
// window at 1:1 and enlarged four times (centred when it fits, else a
// scroll range), the rectangle of image pixels shown at zoom 4, and the
// scroll steps. Image position = (window position + scroll) / s.
#pragma once

#include <cstdint>

#include "editor/image/kwe_rect.h"

// Room left for the scroll bar that appears when the enlarged view needs it.
constexpr int32_t KWE_SCROLLBAR_ROOM = 17;
// Scroll steps in image pixels: line and page.
constexpr int32_t KWE_SCROLL_LINE = 10;
constexpr int32_t KWE_SCROLL_PAGE = 30;

// One axis: whether it scrolls, how far (extent) and the scroll offset.
struct KWE_AxisLayout {
  bool scrolls = false;
  int32_t extent = 0;
  int32_t scroll = 0;
};

// 1:1: an image narrower than the client is centred (negative offset).
KWE_AxisLayout KWE_LayoutAxis(int32_t image, int32_t client);
// Zoom 4 along one axis: the view is 4 x image plus client rem 4; the
// offset when it scrolls is the zoom rectangle's start x 4.
KWE_AxisLayout KWE_LayoutZoomAxis(int32_t image, int32_t client, int32_t zoom_start);

// The image pixels [start, end) shown at zoom 4 along one axis, around the
// pointer p (1:1 image coordinates), for a client of `client` pixels.
void KWE_ZoomSpan(int32_t image, int32_t client, int32_t p, int32_t* start, int32_t* end);
// The zoom rectangle moved by delta image pixels and kept inside the image.
void KWE_ShiftZoomSpan(int32_t image, int32_t client, int32_t delta, int32_t* start,
                       int32_t* end);
// A 1:1 scroll offset moved by delta and kept in [0, extent].
int32_t KWE_ClampScroll(int32_t scroll, int32_t delta, int32_t extent);

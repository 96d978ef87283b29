/*
 * Computes where the preview pane, its controls and the drawn page lie, and which page a button
 * leads to. The functions keep no state: the caller passes the pane rectangle from one to the
 * next, and the current page and count to the navigation.
 */
#include "editor/services/pages/kwe_pagepreview.h"

#include <cstdio>

namespace {

// Offsets of the navigation controls' left edges from the pane's centre.
constexpr int32_t kControlOffsets[KWE_PREVIEW_CONTROL_COUNT] = {-102, -66, -33, 50, 86};
// Room kept free around a page in the pane.
constexpr float kPageMargin = 5.0f;

}  // namespace

// The pane lies to the right of the old client area and is 338 pixels wide; its right edge at 349
// leaves 11 of the 360 added pixels free.
CQZ_RectI KWE_PreviewPaneRect(const CQZ_RectI& client) {
  CQZ_RectI pane;
  pane.left = client.right + 11;
  pane.top = client.top + 20;
  pane.right = client.right + 349;
  pane.bottom = client.bottom - KWE_PREVIEW_NAV_HEIGHT;
  return pane;
}

int32_t KWE_PreviewControlLeft(const CQZ_RectI& pane, KWE_PreviewControl control) {
  int32_t centre = (pane.left + pane.right) / 2;
  return centre + kControlOffsets[control];
}

CQZ_RectI KWE_PreviewPageRect(const CQZ_RectI& pane, float page_width, float page_height) {
  CQZ_RectI out = {};
  float width = static_cast<float>(pane.right - pane.left);
  float height = static_cast<float>(pane.bottom - pane.top);
  // The negated comparisons also catch a NaN size, which would pass a plain "<= 0" test.
  if (!(page_width > 0) || !(page_height > 0) || width <= kPageMargin || height <= kPageMargin)
    return out;
  float scale_h = (height - kPageMargin) / page_height;
  float scale_w = (width - kPageMargin) / page_width;
  // The smaller scale makes both sides fit. A 200 by 200 page in a 105 by 205 pane at the origin
  // gets 0.5 and is drawn from (2, 52) to (102, 152).
  float scale = scale_h < scale_w ? scale_h : scale_w;
  float drawn_w = page_width * scale, drawn_h = page_height * scale;
  out.left = static_cast<int32_t>(pane.left + (width - drawn_w) / 2);
  out.top = static_cast<int32_t>(pane.top + (height - drawn_h) / 2);
  out.right = static_cast<int32_t>(out.left + drawn_w);
  out.bottom = static_cast<int32_t>(out.top + drawn_h);
  return out;
}

int32_t KWE_PreviewNavigate(KWE_PreviewControl button, int32_t current, int32_t count) {
  if (count <= 0) return -1;
  int32_t next = -1;
  switch (button) {
    case KWE_PREVIEW_FIRST: next = 0; break;
    case KWE_PREVIEW_PREVIOUS: next = current - 1; break;
    case KWE_PREVIEW_NEXT: next = current + 1; break;
    case KWE_PREVIEW_LAST: next = count - 1; break;
    // The combo is no button and never moves the page.
    default: return -1;
  }
  // Staying on the same page also counts as no move, as when "first" is pressed on page 0.
  if (next < 0 || next > count - 1 || next == current) return -1;
  return next;
}

CQZ_String8 KWE_PageEntryText(int32_t number, int32_t count) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d/%d", number, count);
  return CQZ_String8(text);
}

int32_t KWE_LeadingNumber(const char* text) {
  int64_t value = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Tested after each digit, so the value is at most INT32_MAX before the next multiplication
    // and 64 bits suffice.
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

// The geometry and navigation of the page preview beside the Export Pages
// and Import Pages dialogs: where the pane lies, where its navigation
// controls go, where a page is drawn in it, and which page a navigation
// button shows.
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"
#include "base/cqz_string8.h"

// Pixels the dialog grows by when the preview is shown.
constexpr int32_t KWE_PREVIEW_WIDEN = 360;
// Height of the strip below the pane that holds the navigation controls.
constexpr int32_t KWE_PREVIEW_NAV_HEIGHT = 26;

// The pane in client pixels, from the client rectangle of the dialog
// before it is widened.
CQZ_RectI KWE_PreviewPaneRect(const CQZ_RectI& client);

enum KWE_PreviewControl : int32_t {
  KWE_PREVIEW_FIRST = 0,
  KWE_PREVIEW_PREVIOUS,
  KWE_PREVIEW_COMBO,
  KWE_PREVIEW_NEXT,
  KWE_PREVIEW_LAST,
  KWE_PREVIEW_CONTROL_COUNT,
};

// Left edge of a navigation control: around the pane's horizontal centre.
int32_t KWE_PreviewControlLeft(const CQZ_RectI& pane, KWE_PreviewControl control);
// Top edge of the navigation controls: 3 pixels below the pane.
inline int32_t KWE_PreviewControlTop(const CQZ_RectI& pane) { return pane.bottom + 3; }

// Where a page of the size (points) is drawn: scaled to fit 5 pixels inside
// the pane, centred, truncated to whole pixels. Empty for a page without
// size or a pane too small.
CQZ_RectI KWE_PreviewPageRect(const CQZ_RectI& pane, float page_width, float page_height);

// The page a navigation button shows, or -1 when it does not move: first
// and last go to the ends, previous and next step while they stay inside
// 0..count-1.
int32_t KWE_PreviewNavigate(KWE_PreviewControl button, int32_t current, int32_t count);

// The text of a page's entry in the page combo: "3/12".
CQZ_String8 KWE_PageEntryText(int32_t number, int32_t count);

// The number at the start of a typed text (its leading digits), 0 when it
// starts with none; saturates instead of overflowing.
int32_t KWE_LeadingNumber(const char* text);

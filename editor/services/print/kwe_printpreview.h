// The geometry of the Print dialog's preview: the print layout's questions
// asked in preview pixels of the screen. Which pages lie on the previewed
// sheet, the scale of each there, where each lands inside the preview's
// drawing rectangle, and where the preview control sits in the dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_rect.h"

class CKWE_PrintLayout;
struct CKWE_PrintSettings;

// The sheet and the printer's offsets in preview pixels.
struct KWE_PreviewSheet {
  int32_t width = 0;
  int32_t height = 0;
  int32_t offset_x = 0;
  int32_t offset_y = 0;
};
KWE_PreviewSheet KWE_GetPreviewSheet(const CKWE_PrintSettings& settings);

// Sets the settings' preview scale (sheet to control) and returns the
// control's rectangle, from the rectangles of the "Preview" group and of
// the separator under the preview (dialog client coordinates). An empty
// rectangle when the sheet has no size yet.
CQZ_RectI KWE_LayoutPreviewArea(CKWE_PrintSettings* settings, const CQZ_RectI& group,
                                int32_t separator_top);

// Recomputes the preview for the drawing rectangle: flags the pages of the
// sheet that holds the start page, prepares the layout and gives each
// flagged page its preview scale. False, with nothing changed, when the
// start page lies outside the range.
bool KWE_RefreshPreview(CKWE_PrintLayout* layout, const CQZ_RectI& area);
// The flagging step alone.
bool KWE_FlagPreviewedSheet(CKWE_PrintLayout* layout);
// The page indices the preview draws, in order.
std::vector<int32_t> KWE_GetPreviewPages(CKWE_PrintLayout* layout);
// Where the page lands inside the drawing rectangle.
CQZ_RectI KWE_GetPreviewPageRect(CKWE_PrintLayout* layout, const CQZ_RectI& area, int32_t index);

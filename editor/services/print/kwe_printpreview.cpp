/*
 * Computes which pages the preview shows, how large and where. KWE_LayoutPreviewArea sets the
 * preview scale that the gaps and printer offsets are multiplied by, so it comes first;
 * KWE_RefreshPreview then flags the pages and stores a scale in each flagged slot.
 * KWE_GetPreviewPages and KWE_GetPreviewPageRect only read those flags and scales, so they are
 * current only after a refresh. The state shared between the steps lives in the layout's page
 * slots and its settings.
 */
#include "editor/services/print/kwe_printpreview.h"

#include <algorithm>
#include <cstdlib>

#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ckwe_printsettings.h"

namespace {

// Room the dialog keeps around the preview control inside its group: 40
// dialog pixels at the left and top, 10 at the right, 40 above the
// separator.
constexpr int32_t kAreaLeftTop = 40;
constexpr int32_t kAreaWidthMargin = 50;
constexpr int32_t kAreaHeightMargin = 40;

// Converts by way of inches: 5100 device pixels at 600 dpi are 8.5 inches, or 816 preview pixels
// at 96 dpi. A resolution of 0 gives 0, which callers take as a sheet without a size.
int32_t ToPreview(int32_t device, int32_t dpi, int32_t preview_dpi) {
  return dpi ? static_cast<int32_t>(static_cast<double>(device) / dpi * preview_dpi) : 0;
}

int32_t Width(const CQZ_RectI& r) { return r.right - r.left; }
int32_t Height(const CQZ_RectI& r) { return r.bottom - r.top; }

// The gaps between the pages of a sheet, in preview pixels.
void PreviewGaps(const CKWE_PrintSettings& s, int32_t* x, int32_t* y) {
  *x = static_cast<int32_t>(s.spacing * s.preview_resolution_x * s.preview_scale);
  *y = static_cast<int32_t>(s.preview_scale * s.spacing * s.preview_resolution_y);
}

// There is one gap fewer than there are columns or rows. The already truncated gap is multiplied,
// so the total agrees with the steps by which KWE_GetPreviewPageRect places the pages.
void PreviewGapTotal(const CKWE_PrintSettings& s, int32_t* x, int32_t* y) {
  PreviewGaps(s, x, y);
  *x *= s.Across() - 1;
  *y *= s.Down() - 1;
}

// All pages of a sheet share one cell size: the largest scaled width and the largest scaled
// height, which may come from different pages. The result is 0 by 0 when no slot lies on the
// sheet.
void PreviewCell(CKWE_PrintLayout* layout, int32_t sheet, int32_t* width, int32_t* height) {
  const CKWE_PrintSettings& s = *layout->GetSettings();
  float w = 0, h = 0;
  for (int32_t i = 0; i < s.page_count; ++i) {
    const KWE_PrintPageSlot* slot = layout->FindPageSlot(i);
    if (!slot || slot->sheet != sheet) continue;
    w = std::max(w, static_cast<float>(slot->width * slot->preview_scale));
    h = std::max(h, static_cast<float>(slot->height * slot->preview_scale));
    if (s.page_handling == KWE_PAGES_ONE_PER_SHEET) break;
  }
  *width = KWE_PointsToDevice(w, s.preview_resolution_x);
  *height = KWE_PointsToDevice(h, s.preview_resolution_y);
}

void PreviewOrigin(CKWE_PrintLayout* layout, const CQZ_RectI& area, int32_t sheet, int32_t* x,
                   int32_t* y) {
  const CKWE_PrintSettings& s = *layout->GetSettings();
  *x = area.left;
  *y = area.top;
  if (!s.auto_centre) return;
  // The whole block of cells and gaps is centred, not each page. With an area from 40 to 540, no
  // margin, one gap of 20 and two cells of 200, half of the remaining 80 is 40, and adding the
  // left edge gives 80.
  int32_t cell_w, cell_h, gap_x, gap_y;
  PreviewCell(layout, sheet, &cell_w, &cell_h);
  PreviewGapTotal(s, &gap_x, &gap_y);
  const KWE_PreviewSheet paper = KWE_GetPreviewSheet(s);
  const int32_t margin_x = static_cast<int32_t>(2 * paper.offset_x * s.preview_scale);
  const int32_t margin_y = static_cast<int32_t>(2 * paper.offset_y * s.preview_scale);
  *x = (area.right - margin_x - gap_x - cell_w * s.Across() - area.left) / 2;
  *y = (area.bottom - margin_y - gap_y - cell_h * s.Down() - area.top) / 2;
  if (*x >= 0) *x += area.left;
  if (*y >= 0) *y += area.top;
}

double PreviewScaleOf(CKWE_PrintLayout* layout, const CQZ_RectI& area, int32_t index) {
  const CKWE_PrintSettings& s = *layout->GetSettings();
  const KWE_PreviewSheet paper = KWE_GetPreviewSheet(s);
  // The smaller ratio makes the whole sheet fit: an 816 by 1056 sheet in a 408 by 600 area gives
  // 0.5. A sheet without a size gives 1.0 instead of a division by zero.
  const double sheet_fit =
      paper.width && paper.height ? std::min(static_cast<double>(Width(area)) / paper.width,
                                             static_cast<double>(Height(area)) / paper.height)
                                  : 1.0;
  if (s.scaling == KWE_SCALE_ACTUAL) return sheet_fit;
  // The custom scale is relative to the paper, so it multiplies the scale at which the paper
  // itself is shown.
  if (s.scaling == KWE_SCALE_CUSTOM) return sheet_fit * s.custom_scale;
  const int32_t w = layout->GetPreviewPageWidth(index), h = layout->GetPreviewPageHeight(index);
  if (w <= 0 || h <= 0) return 1.0;
  int32_t gap_x, gap_y;
  PreviewGapTotal(s, &gap_x, &gap_y);
  // Room kept free of pages: the printer offset on both sides plus the gaps. The offsets still
  // need the preview scale here, while PreviewGaps has already applied it to the gaps.
  const int32_t extra_x = static_cast<int32_t>(2 * paper.offset_x * s.preview_scale + gap_x);
  const int32_t extra_y = static_cast<int32_t>(2 * paper.offset_y * s.preview_scale + gap_y);
  return layout->FitScaleInRect(area, w, h, extra_x, extra_y);
}

}  // namespace

// Each axis uses its own resolution pair. The preview scale is not applied, so callers multiply by
// it to get pixels of the control.
KWE_PreviewSheet KWE_GetPreviewSheet(const CKWE_PrintSettings& s) {
  KWE_PreviewSheet sheet;
  sheet.width = ToPreview(s.paper_width, s.resolution_x, s.preview_resolution_x);
  sheet.height = ToPreview(s.paper_height, s.resolution_y, s.preview_resolution_y);
  sheet.offset_x = ToPreview(s.offset_x, s.resolution_x, s.preview_resolution_x);
  sheet.offset_y = ToPreview(s.offset_y, s.resolution_y, s.preview_resolution_y);
  return sheet;
}

CQZ_RectI KWE_LayoutPreviewArea(CKWE_PrintSettings* settings, const CQZ_RectI& group,
                                int32_t separator_top) {
  const KWE_PreviewSheet sheet = KWE_GetPreviewSheet(*settings);
  CQZ_RectI rect;
  // Returns before the divisions below and leaves the settings' preview scale as it was.
  if (sheet.width <= 0 || sheet.height <= 0) return rect;
  const double width = Width(group) - kAreaWidthMargin;
  const double height = separator_top - group.top - kAreaHeightMargin;
  // One scale for both axes keeps the sheet's proportions. With 480 by 500 pixels of room and an
  // 800 by 1000 sheet the ratios are 0.6 and 0.5, so the scale is 0.5 and the control 400 by 500.
  settings->preview_scale = std::min(height / sheet.height, width / sheet.width);
  rect.left = group.left + kAreaLeftTop;
  rect.top = group.top + kAreaLeftTop;
  rect.right = rect.left + static_cast<int32_t>(settings->preview_scale * sheet.width);
  rect.bottom = rect.top + static_cast<int32_t>(settings->preview_scale * sheet.height);
  return rect;
}

bool KWE_FlagPreviewedSheet(CKWE_PrintLayout* layout) {
  CKWE_PrintSettings& s = *layout->GetSettings();
  // At least 1, because the remainders below divide by it.
  const int32_t per_sheet = std::max(s.PagesPerSheet(KWE_SheetAxis::kCount), 1);
  // A subset skips every other page, so twice as many indices are walked to collect a full sheet.
  const int32_t visits = s.subset == KWE_SUBSET_ALL ? per_sheet : 2 * per_sheet;
  const int32_t start = s.start_page;
  int32_t low, high, reversed;
  s.GetOrderedRange(&low, &high, &reversed);
  // Tested before the flags are cleared, so a refused start page leaves the earlier preview flags
  // in place.
  if (start < low || start > high) return false;
  for (int32_t i = 0; i < s.page_count; ++i)
    if (KWE_PrintPageSlot* slot = layout->FindPageSlot(i)) slot->preview = 0;
  auto flag = [&](int32_t index) {
    if (KWE_PrintPageSlot* slot = layout->GetPageSlot(index)) slot->preview = 1;
  };
  if (s.range_mode == KWE_RANGE_PAGE_LIST) {
    // The whole list is flagged here, turning page numbers from 1 into indices from 0;
    // KWE_GetPreviewPages later picks the one entry to draw.
    if (s.page_list)
      for (int32_t page : s.page_list->pages) flag(page - 1);
    return true;
  }
  if (s.range_mode == KWE_RANGE_CURRENT_PAGE) {
    flag(start);
    return true;
  }
  // The pages of the printed sheet that holds the start page, grouped as
  // the printing loop groups them: from the first printed page on.
  const int32_t sheet = layout->GetSheetOfPage(start);
  if (sheet >= 0) {
    for (int32_t i = low; i <= high; ++i)
      if (layout->GetSheetOfPage(i) == sheet) flag(i);
    return true;
  }
  // A start page the subset does not print: the pages around it.
  if (!reversed) {
    // Rounds down to a multiple of the sheet's page count, but not below the range: start 5 with 4
    // pages per sheet begins at 4.
    int32_t i = std::max(start - start % per_sheet, low);
    for (int32_t n = 0; n < visits && i <= high; ++n, ++i)
      if (s.SubsetKeeps(i)) flag(i);
    return true;
  }
  // Counts both ends; abs allows for a first page that lies after the last one.
  const int32_t span = std::abs(s.last_page - s.first_page) + 1;
  int32_t i = high;
  if (span > per_sheet && high > span % per_sheet)
    i = std::min(start - (start - span % per_sheet) % per_sheet + per_sheet - 1, high);
  for (int32_t n = 0; n < visits && i >= low; ++n, --i)
    if (s.SubsetKeeps(i)) flag(i);
  return true;
}

bool KWE_RefreshPreview(CKWE_PrintLayout* layout, const CQZ_RectI& area) {
  if (!KWE_FlagPreviewedSheet(layout)) return false;
  // A failure here comes after the flags were rewritten, so the old preview is not kept in this
  // case.
  if (!layout->SelectPages()) return false;
  layout->AssignPageSizes();
  layout->AutoRotatePages();
  const CKWE_PrintSettings& s = *layout->GetSettings();
  // Scales come after sizing and rotation because PreviewScaleOf reads the page's preview width
  // and height. Slots without the flag keep the scale they had.
  for (int32_t i = 0; i < s.page_count; ++i) {
    KWE_PrintPageSlot* slot = layout->FindPageSlot(i);
    if (slot && slot->preview) slot->preview_scale = PreviewScaleOf(layout, area, i);
  }
  layout->ComputeScales();
  return true;
}

std::vector<int32_t> KWE_GetPreviewPages(CKWE_PrintLayout* layout) {
  const CKWE_PrintSettings& s = *layout->GetSettings();
  std::vector<int32_t> pages;
  if (s.range_mode == KWE_RANGE_PAGE_LIST) {
    if (!s.page_list || s.start_page < 0 || s.start_page >= s.page_list->Count()) return pages;
    // In this mode the start page is a position in the list, not a page index: with the list 3,8,5
    // a start of 1 gives page 8, index 7.
    const int32_t index = s.page_list->pages[s.start_page] - 1;
    const KWE_PrintPageSlot* slot = layout->FindPageSlot(index);
    if (slot && slot->preview) pages.push_back(index);
    return pages;
  }
  for (int32_t i = 0; i < s.page_count; ++i) {
    const KWE_PrintPageSlot* slot = layout->FindPageSlot(i);
    if (!slot || !slot->preview) continue;
    pages.push_back(i);
    if (s.page_handling == KWE_PAGES_ONE_PER_SHEET) break;
  }
  return pages;
}

CQZ_RectI KWE_GetPreviewPageRect(CKWE_PrintLayout* layout, const CQZ_RectI& area, int32_t index) {
  CQZ_RectI rect;
  const KWE_PrintPageSlot* slot = layout->FindPageSlot(index);
  if (!slot) return rect;
  const CKWE_PrintSettings& s = *layout->GetSettings();
  int32_t x0, y0, cell_w, cell_h, gap_x, gap_y;
  PreviewOrigin(layout, area, slot->sheet, &x0, &y0);
  PreviewCell(layout, slot->sheet, &cell_w, &cell_h);
  PreviewGaps(s, &gap_x, &gap_y);
  const int32_t w = layout->GetPreviewPageWidth(index), h = layout->GetPreviewPageHeight(index);
  const double z = slot->preview_scale;
  // Columns and rows advance by one cell plus one gap, whatever the size of the page inside the
  // cell.
  rect.left = x0 + (gap_x + cell_w) * layout->GetColumnInSheet(index);
  rect.top = y0 + (gap_y + cell_h) * layout->GetRowInSheet(index);
  // Half of the unused cell space centres a smaller page: a page 300 wide at scale 0.5 in a cell
  // of 200 moves by 25. A page that fills the cell is not moved.
  const int32_t dx = static_cast<int32_t>((cell_w - w * z) * 0.5);
  const int32_t dy = static_cast<int32_t>((cell_h - h * z) * 0.5);
  if (dx > 0) rect.left += dx;
  if (dy > 0) rect.top += dy;
  // Measured from the moved left and top edges, so centring does not change the size.
  rect.right = static_cast<int32_t>(w * z + rect.left);
  rect.bottom = static_cast<int32_t>(h * z + rect.top);
  // Fitting reserved the printer offset on both sides, so moving by one offset leaves the other
  // free at the far edge. Opposite edges move together to keep the size.
  if (s.scaling == KWE_SCALE_FIT) {
    const KWE_PreviewSheet paper = KWE_GetPreviewSheet(s);
    const int32_t shift_x = static_cast<int32_t>(s.preview_scale * paper.offset_x);
    const int32_t shift_y = static_cast<int32_t>(paper.offset_y * s.preview_scale);
    rect.left += shift_x;
    rect.right += shift_x;
    rect.top += shift_y;
    rect.bottom += shift_y;
  }
  return rect;
}

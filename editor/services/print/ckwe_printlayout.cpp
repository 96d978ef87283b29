/*
 * Works out which pages are printed, on which sheet, at what scale and where on the paper. Init
 * binds the settings and source, Prepare fills one slot per page, and the geometry queries then
 * combine slots with settings, so they are meaningful only after Prepare. Page indices are
 * 0-based, slot sizes are in points, and rectangles are in device pixels. A current-view print
 * takes its own path through scale, centring and page rectangle, based on the visible area instead
 * of the page grid.
 */
#include "editor/services/print/ckwe_printlayout.h"

#include <algorithm>
#include <cmath>

#include "base/qz_round.h"
#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/ikwe_printtarget.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"

namespace {

// Copies a document's viewer preferences may ask for: more is taken for a
// mistake rather than printed.
constexpr int32_t kMaxPreferredCopies = 5;

}  // namespace

// Kept in ascending order, because NextScaleStep takes the first match from either end.
const double KWE_SCALE_STEPS[KWE_SCALE_STEP_COUNT] = {0.0833, 0.125, 0.25, 0.3333, 0.5,
                                                      0.6667, 0.75,  1.0,  1.25,   1.5,
                                                      2.0,    3.0,   4.0,  6.0,    8.0};

// One point is 1/72 inch, and the added half serves rounding: 72 points at 600 dpi come to about
// 600.5 before QZ_DeviceCoord makes the integer.
int32_t KWE_PointsToDevice(float points, int32_t dpi) {
  const float one_72th = 0.013888889f;
  const long double value =
      static_cast<long double>(dpi) * points * static_cast<long double>(one_72th) + 0.5L;
  // Page sizes come from the file: kept within a range whose sums with
  // paper sizes and gaps stay integers.
  return QZ_DeviceCoord(static_cast<double>(value));
}

// The largest scale at which b still fits in a. For a 600 by 800 and b 300 by 200 the ratios are 2
// and 4, so the result is 2; a b without width or height gives 1.
double KWE_FitRectScale(const CQZ_RectI& a, const CQZ_RectI& b) {
  const double bw = b.right - b.left, bh = b.bottom - b.top;
  if (bw == 0 || bh == 0) return 1.0;
  const double x = (a.right - a.left) / bw;
  const double y = (a.bottom - a.top) / bh;
  return x < y ? x : y;
}

// Moves each edge in by half the line width, so a line centred on the outline stays within the
// rectangle: width 5 moves it by 2, widths below 2 by nothing.
CQZ_RectI KWE_FrameOutline(const CQZ_RectI& rect, int32_t width) {
  CQZ_RectI outline = rect;
  if (width >= 2) {
    const int32_t half = width / 2;
    outline.left += half;
    outline.top += half;
    outline.right -= half;
    outline.bottom -= half;
  }
  return outline;
}

CKWE_PrintLayout::CKWE_PrintLayout() = default;
CKWE_PrintLayout::~CKWE_PrintLayout() = default;

void CKWE_PrintLayout::Init(CKWE_PrintSettings* settings, CKWE_PrintSource* source,
                            CKWE_PrinterList* printers, IKWE_PrintHost* host) {
  // Clear comes first because it also drops the settings, source and host that BindSource then
  // sets.
  Clear();
  BindSource(settings, source, host);
  printers_ = printers;
  if (host_) settings_->content_checker = host_->GetContentChecker();
}

// The slots are destroyed; the settings, source, printers, host and target are only let go, not
// deleted.
void CKWE_PrintLayout::Clear() {
  slots_.clear();
  settings_ = nullptr;
  source_ = nullptr;
  view_area_ = CQZ_RectF();
  current_page_ = -1;
  printers_ = nullptr;
  host_ = nullptr;
  cancel_.store(0);
  progress_ = nullptr;
  target_ = nullptr;
  failed_pages_ = failed_sheets_ = 0;
}

// Without a host the current page is 0 and the visible area is empty. The document's viewer
// preferences then overwrite the caller's settings, so a later user choice must be applied after
// this.
void CKWE_PrintLayout::BindSource(CKWE_PrintSettings* settings, CKWE_PrintSource* source,
                                  IKWE_PrintHost* host) {
  settings_ = settings;
  source_ = source;
  host_ = host;
  current_page_ = host ? host->GetCurrentPage() : 0;
  view_area_ = host ? host->GetVisibleArea(current_page_) : CQZ_RectF();
  CPDF_Document* document = source ? source->GetDocument() : nullptr;
  CPDF_Dictionary* root = document ? document->GetRoot() : nullptr;
  CPDF_Dictionary* preferences = root ? root->GetDict("ViewerPreferences") : nullptr;
  if (!preferences) return;
  if (preferences->GetString("PrintScaling").Equal("None")) settings_->scaling = KWE_SCALE_ACTUAL;
  const int32_t copies = preferences->GetInteger("NumCopies");
  // A value of 3 is taken over; 0 or 6 leaves the copies as set.
  if (copies >= 1 && copies <= kMaxPreferredCopies) settings_->copies = copies;
}

// Slots are made on first request, so the vector may hold null entries. Each slot is a separate
// allocation, and its address survives a resize of the vector.
KWE_PrintPageSlot* CKWE_PrintLayout::GetPageSlot(int32_t index) {
  if (!settings_ || index < 0 || index >= settings_->page_count) return nullptr;
  if (slots_.size() < static_cast<size_t>(settings_->page_count))
    slots_.resize(settings_->page_count);
  if (!slots_[index]) {
    slots_[index].reset(new KWE_PrintPageSlot);
    slots_[index]->page_index = index;
  }
  return slots_[index].get();
}

// Unlike GetPageSlot this creates nothing, so null can also mean a page nobody has asked for yet.
KWE_PrintPageSlot* CKWE_PrintLayout::FindPageSlot(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return nullptr;
  return slots_[index].get();
}

float CKWE_PrintLayout::GetPageWidth(int32_t index) {
  KWE_PrintPageSlot* slot = GetPageSlot(index);
  return slot ? slot->width : 0;
}

float CKWE_PrintLayout::GetPageHeight(int32_t index) {
  KWE_PrintPageSlot* slot = GetPageSlot(index);
  return slot ? slot->height : 0;
}

double CKWE_PrintLayout::GetPageScale(int32_t index) {
  KWE_PrintPageSlot* slot = GetPageSlot(index);
  return slot ? slot->scale : 0;
}

// The size at the printer's resolution before the slot's scale; callers multiply by the scale
// themselves.
int32_t CKWE_PrintLayout::GetDevicePageWidth(int32_t index) {
  return KWE_PointsToDevice(GetPageWidth(index), settings_->resolution_x);
}

int32_t CKWE_PrintLayout::GetDevicePageHeight(int32_t index) {
  return KWE_PointsToDevice(GetPageHeight(index), settings_->resolution_y);
}

// The same size in points, converted at the preview's resolution.
int32_t CKWE_PrintLayout::GetPreviewPageWidth(int32_t index) {
  return KWE_PointsToDevice(GetPageWidth(index), settings_->preview_resolution_x);
}

int32_t CKWE_PrintLayout::GetPreviewPageHeight(int32_t index) {
  return KWE_PointsToDevice(GetPageHeight(index), settings_->preview_resolution_y);
}

// The reversed flag is dropped here; GetBasePage accounts for reverse printing through the
// settings.
void CKWE_PrintLayout::OrderedRange(int32_t* low, int32_t* high) const {
  int32_t reversed;
  settings_->GetOrderedRange(low, high, &reversed);
}

bool CKWE_PrintLayout::SubsetRejects(int32_t index) const { return !settings_->SubsetKeeps(index); }

int CKWE_PrintLayout::SelectPages() {
  const int32_t count = settings_->page_count;
  if (settings_->range_mode == KWE_RANGE_PAGE_LIST) {
    if (!settings_->page_list) return 1;
    for (int32_t page : settings_->page_list->pages) {
      // List numbers are 1-based. GetPageSlot returns null for a number outside the document,
      // which is thus ignored, and a repeated number just marks the same slot again.
      if (KWE_PrintPageSlot* slot = GetPageSlot(page - 1)) slot->selected = 1;
    }
    return 1;
  }
  int32_t low, high;
  OrderedRange(&low, &high);
  for (int32_t i = 0; i < count; ++i) {
    // Writes both outcomes, so pages outside the range or subset lose an earlier selection.
    GetPageSlot(i)->selected = i >= low && i <= high && settings_->SubsetKeeps(i);
  }
  return 1;
}

void CKWE_PrintLayout::AssignPageSizes() {
  auto assign = [this](int32_t index) {
    KWE_PrintPageSlot* slot = GetPageSlot(index);
    if (!slot) return;
    // Cleared so that a repeated Prepare starts from the source's orientation.
    slot->turned = 0;
    const float w = source_->GetPageWidth(index), h = source_->GetPageHeight(index);
    const bool quarter = settings_->rotation == 1 || settings_->rotation == 3;
    // A quarter turn swaps the sides: a 612 by 792 page becomes 792 by 612.
    slot->width = quarter ? h : w;
    slot->height = quarter ? w : h;
    // In a page list each page has a sheet of its own, numbered by its index. Otherwise pages that
    // are not printed get -1.
    slot->sheet = settings_->range_mode == KWE_RANGE_PAGE_LIST ? index : GetSheetOfPage(index);
  };
  if (settings_->range_mode == KWE_RANGE_PAGE_LIST) {
    if (settings_->page_list)
      for (int32_t page : settings_->page_list->pages) assign(page - 1);
    return;
  }
  for (int32_t i = 0; i < settings_->page_count; ++i) assign(i);
}

// Turns pages whose orientation opposes the paper's. Square paper or a square page causes no turn,
// and an explicit rotation switches this off.
void CKWE_PrintLayout::AutoRotatePages() {
  if (!settings_->auto_rotate || settings_->rotation != 0) return;
  const bool portrait = settings_->paper_height > settings_->paper_width;
  const bool landscape = settings_->paper_height < settings_->paper_width;
  for (int32_t i = 0; i < settings_->page_count; ++i) {
    KWE_PrintPageSlot* slot = GetPageSlot(i);
    const bool turn = (portrait && slot->height < slot->width) ||
                      (landscape && slot->height > slot->width);
    if (!turn) continue;
    // The first page that would need a turn ends the loop, so a current-view print never turns a
    // page.
    if (settings_->range_mode == KWE_RANGE_CURRENT_VIEW) return;
    const float old_width = slot->width;
    // Only the new width loses its fraction: 841.89 by 595.28 becomes 595 by 841.89.
    slot->width = std::trunc(slot->height);
    slot->height = old_width;
    slot->turned = 1;
  }
}

// Only selected slots get a scale, and an unknown scaling mode leaves the old one in place.
void CKWE_PrintLayout::ComputeScales() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    KWE_PrintPageSlot* slot = slots_[i].get();
    if (!slot || !slot->selected) continue;
    switch (settings_->scaling) {
      case KWE_SCALE_ACTUAL:
        slot->scale = 1.0;
        break;
      case KWE_SCALE_CUSTOM:
        slot->scale = settings_->custom_scale;
        break;
      case KWE_SCALE_FIT:
        slot->scale = settings_->range_mode == KWE_RANGE_CURRENT_VIEW
                          ? GetViewFitScale()
                          : GetFitScale(static_cast<int32_t>(i));
        break;
      default:
        break;
    }
  }
}

// The order matters: sizes and sheets must exist before pages are turned, and the fit scale
// divides by the turned sizes, so it comes last.
void CKWE_PrintLayout::Prepare() {
  if (!SelectPages()) return;
  AssignPageSizes();
  AutoRotatePages();
  ComputeScales();
}

int32_t CKWE_PrintLayout::CountPrintedPages() const {
  int32_t low, high;
  OrderedRange(&low, &high);
  const int32_t n = high - low + 1;
  if (n <= 0) return 0;
  // Indices with the parity of the low end number half of n, rounded up. For indices 0 to 4, n is
  // 5 and this is 3: the odd subset prints pages 1, 3 and 5, and the even one the other 2.
  const int32_t same_parity = (n + 1) / 2;
  const bool low_even = low % 2 == 0;
  switch (settings_->subset) {
    case KWE_SUBSET_ODD:
      return low_even ? same_parity : n - same_parity;
    case KWE_SUBSET_EVEN:
      return low_even ? n - same_parity : same_parity;
    default:
      return n;
  }
}

int32_t CKWE_PrintLayout::CountSheets() const {
  const int32_t per_sheet = settings_->PagesPerSheet(KWE_SheetAxis::kCount);
  if (per_sheet <= 0) return 0;
  // Rounds up, so a partly filled sheet counts: 5 pages at 2 per sheet take 3 sheets.
  return (CountPrintedPages() + per_sheet - 1) / per_sheet;
}

// The page printed first, from which sheets and positions are counted. Parity alternates, so one
// step past a rejected end reaches a kept page: for indices 0 to 5, the even subset starts at 1,
// and the odd subset in reverse starts at 4.
int32_t CKWE_PrintLayout::GetBasePage() const {
  int32_t low, high;
  OrderedRange(&low, &high);
  if (low == high) return low;
  if (settings_->reverse) return SubsetRejects(high) ? high - 1 : high;
  return SubsetRejects(low) ? low + 1 : low;
}

// Counts printed pages between the two, in either direction. With an odd or even subset every
// second index is printed, so 0 to 4 is a distance of 2.
int32_t CKWE_PrintLayout::GetPrintDistance(int32_t a, int32_t b) const {
  const int32_t distance = b > a ? b - a : a - b;
  return settings_->subset == KWE_SUBSET_ODD || settings_->subset == KWE_SUBSET_EVEN
             ? distance / 2
             : distance;
}

// Gives -1 for a page that is not printed. For indices 0 to 9 at 4 per sheet, index 9 falls on
// sheet 9 / 4 = 2; in reverse the base is 9, so index 0 lands there instead.
int32_t CKWE_PrintLayout::GetSheetOfPage(int32_t index) const {
  int32_t low, high;
  OrderedRange(&low, &high);
  if (index < low || index > high || SubsetRejects(index)) return -1;
  const int32_t per_sheet = settings_->PagesPerSheet(KWE_SheetAxis::kCount);
  if (per_sheet <= 0) return -1;
  return GetPrintDistance(GetBasePage(), index) / per_sheet;
}

int32_t CKWE_PrintLayout::PositionOnSheet(int32_t index) const {
  const int32_t per_sheet = settings_->PagesPerSheet(KWE_SheetAxis::kCount);
  if (per_sheet <= 0) return 0;
  // The remainder of the same division: index 9 at 4 per sheet is at position 1.
  return GetPrintDistance(GetBasePage(), index) % per_sheet;
}

// Horizontal orders fill a row before moving down, vertical ones fill a column first. On a grid 3
// across and 2 down, position 3 is in row 3 / 3 = 1 or row 3 % 2 = 1.
int32_t CKWE_PrintLayout::GetRowInSheet(int32_t index) const {
  const int32_t pos = PositionOnSheet(index);
  switch (settings_->page_order) {
    case KWE_ORDER_HORIZONTAL:
    case KWE_ORDER_HORIZONTAL_REVERSED:
      return pos / settings_->Across();
    case KWE_ORDER_VERTICAL:
    case KWE_ORDER_VERTICAL_REVERSED:
      return pos % settings_->Down();
    default:
      return 0;
  }
}

// The reversed orders mirror the column only. Position 3 on a grid 3 across and 2 down is in
// column 0 horizontally, or 2 reversed; vertically it is column 1 both ways.
int32_t CKWE_PrintLayout::GetColumnInSheet(int32_t index) const {
  const int32_t pos = PositionOnSheet(index);
  const int32_t across = settings_->Across(), down = settings_->Down();
  switch (settings_->page_order) {
    case KWE_ORDER_HORIZONTAL:
      return pos % across;
    case KWE_ORDER_HORIZONTAL_REVERSED:
      return across - 1 - pos % across;
    case KWE_ORDER_VERTICAL:
      return pos / down;
    case KWE_ORDER_VERTICAL_REVERSED:
      return across - 1 - pos / down;
    default:
      return 0;
  }
}

// All cells of a sheet share one size, the greatest scaled width and the greatest scaled height,
// which may come from different pages: 100 by 200 and 150 by 120 points give 150 by 200.
void CKWE_PrintLayout::GetCellSize(int32_t sheet, int32_t* width, int32_t* height) {
  double w = 0, h = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const KWE_PrintPageSlot* slot = slots_[i].get();
    if (!slot || slot->sheet != sheet) continue;
    w = std::max(w, slot->width * slot->scale);
    h = std::max(h, slot->height * slot->scale);
    // One page per sheet means the first match already settles the size.
    if (settings_->page_handling == KWE_PAGES_ONE_PER_SHEET) break;
  }
  *width = KWE_PointsToDevice(static_cast<float>(w), settings_->resolution_x);
  *height = KWE_PointsToDevice(static_cast<float>(h), settings_->resolution_y);
}

// Cells only; the gaps between them are counted separately by GetGapTotal.
void CKWE_PrintLayout::GetBlockSize(int32_t sheet, int32_t* width, int32_t* height) {
  GetCellSize(sheet, width, height);
  *width *= settings_->Across();
  *height *= settings_->Down();
}

// Spacing is in inches, as it is multiplied by dots per inch: 0.25 at 600 dpi is 150 pixels.
void CKWE_PrintLayout::GetGaps(int32_t* x, int32_t* y) const {
  *x = static_cast<int32_t>(settings_->resolution_x * settings_->spacing);
  *y = static_cast<int32_t>(settings_->resolution_y * settings_->spacing);
}

// Gaps lie only between cells, so 3 across has 2 of them and a single column none.
void CKWE_PrintLayout::GetGapTotal(int32_t* x, int32_t* y) const {
  GetGaps(x, y);
  *x *= settings_->Across() - 1;
  *y *= settings_->Down() - 1;
}

// Takes the extras off the rectangle, shares the rest among the cells and keeps the tighter ratio.
// A width of 5000 with 200 extra, 2 across and a page 1200 wide gives 4800 / 2 / 1200 = 2. An
// empty page gives 1.
double CKWE_PrintLayout::FitScaleInRect(const CQZ_RectI& rect, int32_t w, int32_t h,
                                        int32_t extra_x, int32_t extra_y) const {
  if (w <= 0 || h <= 0) return 1.0;
  const double x = (double(rect.right - rect.left - extra_x) / settings_->Across()) / w;
  const double y = (double(rect.bottom - rect.top - extra_y) / settings_->Down()) / h;
  return x < y ? x : y;
}

double CKWE_PrintLayout::GetFitScale(int32_t index) {
  int32_t gap_x, gap_y;
  GetGapTotal(&gap_x, &gap_y);
  CQZ_RectI paper;
  paper.right = settings_->paper_width;
  paper.bottom = settings_->paper_height;
  // The offset is taken off on both sides, hence twice, along with the gaps.
  return FitScaleInRect(paper, GetDevicePageWidth(index), GetDevicePageHeight(index),
                        gap_x + 2 * settings_->offset_x, gap_y + 2 * settings_->offset_y);
}

// The visible area in device pixels of the unscaled page; empty when the page cannot be had. It
// uses the source's own page size, not the slot's.
CQZ_RectI CKWE_PrintLayout::GetViewRect() {
  CQZ_RectI rect;
  CPDF_Page* page = GetPage(current_page_);
  if (!page) return rect;
  const int32_t w = KWE_PointsToDevice(source_->GetPageWidth(current_page_), settings_->resolution_x);
  const int32_t h =
      KWE_PointsToDevice(source_->GetPageHeight(current_page_), settings_->resolution_y);
  CQZ_RectF area = view_area_;
  area.Transform(page->GetDisplayMatrix(0, 0, w, h, 0));
  rect.left = static_cast<int32_t>(area.left);
  // Device y runs downwards, so the smaller value, held in bottom after the transform, becomes the
  // top.
  rect.top = static_cast<int32_t>(area.bottom);
  rect.right = static_cast<int32_t>(area.right);
  rect.bottom = static_cast<int32_t>(area.top);
  return rect;
}

// Fits the visible area to the whole paper, without offsets or gaps; an empty area gives a scale
// of 1.
double CKWE_PrintLayout::GetViewFitScale() {
  CQZ_RectI paper;
  paper.right = settings_->paper_width;
  paper.bottom = settings_->paper_height;
  return KWE_FitRectScale(paper, GetViewRect());
}

// Half the space left around the block, for the whole sheet. Paper 5000 wide with margins of 200
// and a block of 4000 gives 400. The result is negative when the block is larger than the paper.
void CKWE_PrintLayout::GetCentreOffset(int32_t sheet, int32_t* x, int32_t* y) {
  *x = *y = 0;
  if (!settings_->auto_centre) return;
  int32_t block_w, block_h;
  if (settings_->range_mode == KWE_RANGE_CURRENT_VIEW) {
    const CQZ_RectI view = GetViewRect();
    const double scale = GetPageScale(current_page_);
    block_w = QZ_Truncate(double(view.right - view.left) * scale);
    block_h = QZ_Truncate(double(view.bottom - view.top) * scale);
  } else {
    GetBlockSize(sheet, &block_w, &block_h);
  }
  const bool fit = settings_->scaling == KWE_SCALE_FIT;
  // Only the fit scale sets the offsets aside, so only then are they taken off here; GetPageRect
  // handles them for the other scalings.
  const int32_t margin_x = fit ? 2 * settings_->offset_x : 0;
  const int32_t margin_y = fit ? 2 * settings_->offset_y : 0;
  int32_t gap_x, gap_y;
  GetGapTotal(&gap_x, &gap_y);
  *x = QZ_Truncate((double(settings_->paper_width) - gap_x - margin_x - block_w) / 2);
  *y = QZ_Truncate((double(settings_->paper_height) - gap_y - margin_y - block_h) / 2);
}

CQZ_RectI CKWE_PrintLayout::GetPageRect(int32_t index) {
  CQZ_RectI rect;
  KWE_PrintPageSlot* slot = GetPageSlot(index);
  if (!slot) return rect;
  int32_t ox, oy;
  GetCentreOffset(slot->sheet, &ox, &oy);
  const int32_t w = GetDevicePageWidth(index), h = GetDevicePageHeight(index);
  const double s = slot->scale;
  if (settings_->range_mode == KWE_RANGE_CURRENT_VIEW) {
    const CQZ_RectI view = GetViewRect();
    // Moves the page's origin back by the scaled start of the view, so the visible area itself
    // begins at the centring offset.
    rect.left = QZ_Truncate(ox - view.left * s);
    rect.top = QZ_Truncate(oy - view.top * s);
  } else {
    int32_t cell_w, cell_h, gap_x, gap_y;
    GetCellSize(slot->sheet, &cell_w, &cell_h);
    GetGaps(&gap_x, &gap_y);
    // With cells 2000 wide and gaps of 100, column 1 starts 2100 pixels right of the centring
    // offset.
    rect.left = QZ_Truncate((double(gap_x) + cell_w) * GetColumnInSheet(index) + ox);
    rect.top = QZ_Truncate((double(gap_y) + cell_h) * GetRowInSheet(index) + oy);
    // Centres a smaller page in its cell: 1500 in 2000 moves by 250. Only positive differences
    // count, so a page never starts before its cell.
    const int32_t dx = QZ_Truncate((cell_w - w * s) * 0.5);
    const int32_t dy = QZ_Truncate((cell_h - h * s) * 0.5);
    if (dx > 0) rect.left += dx;
    if (dy > 0) rect.top += dy;
  }
  rect.right = QZ_Truncate(w * s + rect.left);
  rect.bottom = QZ_Truncate(h * s + rect.top);
  // Left and right move together, as do top and bottom, so the size is kept.
  if (settings_->scaling == KWE_SCALE_ACTUAL || settings_->scaling == KWE_SCALE_CUSTOM) {
    rect.left -= settings_->offset_x;
    rect.right -= settings_->offset_x;
    rect.top -= settings_->offset_y;
    rect.bottom -= settings_->offset_y;
  }
  return rect;
}

CQZ_RectI CKWE_PrintLayout::GetViewClipRect() {
  CQZ_RectI rect;
  KWE_PrintPageSlot* slot = GetPageSlot(current_page_);
  if (!slot) return rect;
  int32_t ox, oy;
  GetCentreOffset(slot->sheet, &ox, &oy);
  const CQZ_RectI view = GetViewRect();
  // A view larger than the paper has a negative centring offset; clipping then starts at the
  // paper's edge.
  rect.left = std::max(ox, 0);
  rect.top = std::max(oy, 0);
  rect.right = QZ_Truncate(double(view.right - view.left) * slot->scale + rect.left);
  rect.bottom = QZ_Truncate(double(view.bottom - view.top) * slot->scale + rect.top);
  return rect;
}

double CKWE_PrintLayout::NextScaleStep(int32_t direction) {
  KWE_PrintPageSlot* slot = GetPageSlot(settings_->start_page);
  const double current = slot ? slot->scale : 1.0;
  if (direction == 1) {
    for (double step : KWE_SCALE_STEPS)
      if (step > current) return step;
  } else if (direction == 2) {
    for (int i = KWE_SCALE_STEP_COUNT - 1; i >= 0; --i)
      if (KWE_SCALE_STEPS[i] < current) return KWE_SCALE_STEPS[i];
  }
  return 1.0;
}

// Pulls in by 2 pixels only the edges that reach or pass the paper's limits, such as left 0 to 2,
// so the frame line stays visible there; the others keep their place.
CQZ_RectI CKWE_PrintLayout::GetPrintFrameRect(const CQZ_RectI& rect) const {
  CQZ_RectI frame = rect;
  if (frame.left <= 0) frame.left += 2;
  if (frame.top <= 0) frame.top += 2;
  if (frame.right >= settings_->paper_width) frame.right -= 2;
  if (frame.bottom >= settings_->paper_height) frame.bottom -= 2;
  return frame;
}

CPDF_Page* CKWE_PrintLayout::GetPage(int32_t index) {
  return source_ ? source_->GetPage(index) : nullptr;
}

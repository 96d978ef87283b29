/*
 * Keeps a page box and a content box in page units and maps them to pixel rectangles for a zoomed,
 * rotated and scrolled preview. Init sets the boxes and the starting rotation, and Relayout
 * derives the rectangles that hit tests, scrolling and rendering read. Drags travel the other way,
 * from pixels to units to box edges. Changes to the boxes, rotation or scale do not refresh the
 * rectangles, so Relayout must follow them; ScrollBy shifts the rectangles itself.
 */
#include "editor/objedit/kwe_layoutmodel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "base/qz_round.h"

namespace {

// The preview's zoom steps (scale factors).
constexpr double kZoomSteps[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5,
                                 2.0, 4.0,  8.0, 16.0, 24.0, 32.0, 64.0};
constexpr int kZoomStepCount = sizeof(kZoomSteps) / sizeof(kZoomSteps[0]);
constexpr double kPointsPerInch = 72.0;
// Preview pixels of a length: the page sizes come from the file, and sums
// of a few such lengths with client coordinates must stay integers.
int PreviewPixels(double length) { return QZ_DeviceCoord(length); }

// The four edges of a box, and which of them each screen side shows at the
// four rotations.
enum Edge { kLlx, kLly, kUrx, kUry };
// The index is the number of clockwise quarter turns. After one turn the page's left edge is on
// top, its top edge on the right, its right edge at the bottom and its bottom edge on the left.
// These tables must agree with the rectangles built in Relayout.
constexpr Edge kScreenTop[4] = {kUry, kLlx, kLly, kUrx};
constexpr Edge kScreenRight[4] = {kUrx, kUry, kLlx, kLly};
constexpr Edge kScreenBottom[4] = {kLly, kUrx, kUry, kLlx};
constexpr Edge kScreenLeft[4] = {kLlx, kLly, kUrx, kUry};

// A corner mode belongs to two sides, so a corner drag answers true to two of these four tests and
// moves two edges.
bool OnTop(int mode) { return mode == KWE_DRAG_TOP_LEFT || mode == KWE_DRAG_TOP || mode == KWE_DRAG_TOP_RIGHT; }
bool OnBottom(int mode) {
  return mode == KWE_DRAG_BOTTOM_LEFT || mode == KWE_DRAG_BOTTOM || mode == KWE_DRAG_BOTTOM_RIGHT;
}
bool OnRight(int mode) {
  return mode == KWE_DRAG_TOP_RIGHT || mode == KWE_DRAG_RIGHT || mode == KWE_DRAG_BOTTOM_RIGHT;
}
bool OnLeft(int mode) {
  return mode == KWE_DRAG_TOP_LEFT || mode == KWE_DRAG_LEFT || mode == KWE_DRAG_BOTTOM_LEFT;
}

// Returns a reference so that MoveEdge can change the chosen edge in place.
double& EdgeOf(KWE_LayoutBox& box, Edge edge) {
  switch (edge) {
    case kLlx: return box.llx;
    case kLly: return box.lly;
    case kUrx: return box.urx;
    default: return box.ury;
  }
}

// A moved edge stops one unit before the opposite one.
void MoveEdge(KWE_LayoutBox& box, Edge edge, double by) {
  EdgeOf(box, edge) += by;
  // With edges 0 and 100, moving the left one by 150 leaves it at 99.
  if (edge == kLlx && box.llx > box.urx - 1) box.llx = box.urx - 1;
  if (edge == kUrx && box.urx < box.llx + 1) box.urx = box.llx + 1;
  if (edge == kLly && box.lly > box.ury - 1) box.lly = box.ury - 1;
  if (edge == kUry && box.ury < box.lly + 1) box.ury = box.lly + 1;
}

bool Inside(const KWE_PixelRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

bool KWE_BoxFromFileNumbers(const double (&values)[4], KWE_LayoutBox* box) {
  double edges[4];
  for (int i = 0; i < 4; ++i) {
    // The test must precede the clamp, which would pass a NaN through because its comparisons are
    // all false. Infinities are clamped to the limits. The box is written after all four values
    // have passed, so a refusal leaves it as it was.
    if (std::isnan(values[i])) return false;
    edges[i] = std::clamp(values[i], -KWE_MAX_BOX_COORD, KWE_MAX_BOX_COORD);
  }
  *box = {edges[0], edges[1], edges[2], edges[3]};
  return true;
}

bool KWE_IsWholeBoxNumber(double value) {
  // A NaN fails the equality; an infinity equals its own floor but fails the range test.
  return value == std::floor(value) && value >= INT32_MIN && value <= INT32_MAX;
}

void KWE_LayoutModel::Init(const KWE_LayoutBox& pageBox, const KWE_LayoutBox& contentBox,
                           int baseQuarterTurns) {
  start_page_ = page_ = pageBox;
  // A default-constructed content box means none is given, and the whole page then serves as
  // content.
  const bool noContent = contentBox == KWE_LayoutBox();
  start_content_ = content_ = noContent ? pageBox : contentBox;
  // Brings negative turns into 0..3 as well: -1 becomes 3, and 5 becomes 1.
  base_ = ((baseQuarterTurns % 4) + 4) % 4;
  added_ = 0;
  scale_ = 1.0;
  fitted_ = true;
}

void KWE_LayoutModel::Relayout(bool fit, const KWE_PixelRect& client, double dpiX, double dpiY) {
  // A positive fallback also keeps UnitsX and UnitsY from dividing by zero.
  dpi_x_ = dpiX > 0 ? dpiX : 96;
  dpi_y_ = dpiY > 0 ? dpiY : 96;
  const double kx = dpi_x_ / kPointsPerInch, ky = dpi_y_ / kPointsPerInch;
  // A page without area is shown one pixel wide rather than divided by.
  const double wp = page_.Width() * kx > 0 ? page_.Width() * kx : 1;
  const double hp = page_.Height() * ky > 0 ? page_.Height() * ky : 1;
  if (fit) {
    const double roomX = client.Width() - KWE_LAYOUT_FIT_MARGIN;
    const double roomY = client.Height() - KWE_LAYOUT_FIT_MARGIN;
    // An odd number of quarter turns lays the page on its side, so its height is fitted to the
    // room's width.
    const bool turned = Rotation() & 1;
    const double sx = (roomX > 1 ? roomX : 1) / (turned ? hp : wp);
    const double sy = (roomY > 1 ? roomY : 1) / (turned ? wp : hp);
    // The smaller factor lets both directions fit. A 612 x 792 point page at 96 dpi is 816 x 1056
    // pixels; a room of 408 x 800 gives 0.5 and about 0.76, so 0.5 is taken.
    scale_ = sx < sy ? sx : sy;
    if (scale_ < KWE_LAYOUT_MIN_SCALE) scale_ = KWE_LAYOUT_MIN_SCALE;
    fitted_ = true;
  }
  const double s = scale_;
  const int r = Rotation();
  const int w = PreviewPixels((r & 1 ? hp : wp) * s), h = PreviewPixels((r & 1 ? wp : hp) * s);
  client_ = client;
  // A preview that fits keeps no offset; a larger one keeps its hidden
  // parts reachable.
  const int slackX = w > client.Width() ? (w - client.Width()) / 2 : 0;
  // The page is centred, so half the excess is hidden on each side at offset 0. A 600 pixel page
  // in a 400 pixel client may shift by at most 100 either way.
  const int slackY = h > client.Height() ? (h - client.Height()) / 2 : 0;
  scroll_x_ = scroll_x_ > slackX ? slackX : scroll_x_ < -slackX ? -slackX : scroll_x_;
  scroll_y_ = scroll_y_ > slackY ? slackY : scroll_y_ < -slackY ? -slackY : scroll_y_;
  const int cx = (client.left + client.right) / 2 + scroll_x_;
  const int cy = (client.top + client.bottom) / 2 + scroll_y_;
  // The far edges are built from the near ones plus the full size, so an odd size loses no pixel
  // to the halving: a width of 5 runs from cx - 2 to cx + 3.
  page_rect_ = {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
  // Offsets are measured from the page's left and top edges before rotation. Page y grows upwards,
  // hence the page's top minus the content's.
  const int dl = PreviewPixels((content_.llx - page_.llx) * kx * s);
  const int dt = PreviewPixels((page_.ury - content_.ury) * ky * s);
  const int wc = PreviewPixels(content_.Width() * kx * s);
  const int hc = PreviewPixels(content_.Height() * ky * s);
  const KWE_PixelRect& p = page_rect_;
  // The offsets follow the page edges as they turn: after one quarter turn the left offset runs
  // down from the top and the top offset runs in from the right.
  switch (r) {
    case 0: content_rect_ = {p.left + dl, p.top + dt, p.left + dl + wc, p.top + dt + hc}; break;
    case 1: content_rect_ = {p.right - dt - hc, p.top + dl, p.right - dt, p.top + dl + wc}; break;
    case 2: content_rect_ = {p.right - dl - wc, p.bottom - dt - hc, p.right - dl, p.bottom - dt}; break;
    default: content_rect_ = {p.left + dt, p.bottom - dl - wc, p.left + dt + hc, p.bottom - dl}; break;
  }
  // A range of 0 tells ScrollPosition that there is nothing to scroll in that direction.
  v_range_ = h > client.Height() ? h : 0;
  h_range_ = w > client.Width() ? w : 0;
}

void KWE_LayoutModel::AddQuarterTurns(int turns) {
  // The sum of both turns is kept in 0..3, so the added part can be negative: base 3 plus one turn
  // stores -3. Four single turns bring it back to 0, which HasChanges relies on.
  added_ += turns;
  while (base_ + added_ > 3) added_ -= 4;
  while (base_ + added_ < 0) added_ += 4;
}

void KWE_LayoutModel::SetRotationDegrees(int degrees) {
  // The angle is absolute, so the base is taken off: 270 degrees over a base of 1 stores 2. An
  // angle between quarters is cut towards zero, so 100 counts as 90.
  added_ = (((degrees / 90) % 4) + 4) % 4 - base_;
}

void KWE_LayoutModel::Reset() {
  // The zoom and the scroll offset are kept; only what HasChanges compares goes back.
  added_ = 0;
  page_ = start_page_;
  content_ = start_content_;
}

bool KWE_LayoutModel::HasChanges() const {
  return added_ != 0 || page_ != start_page_ || content_ != start_content_;
}

void KWE_LayoutModel::HandleRects(const KWE_PixelRect& f, KWE_PixelRect handles[8]) {
  const int mx = (f.left + f.right) / 2, my = (f.top + f.bottom) / 2;
  // The order is top, right, bottom, left, bottom-right, bottom-left, top-left, top-right. HitTest
  // refers to the handles by these indexes.
  const int centres[8][2] = {{mx, f.top},         {f.right, my},     {mx, f.bottom},
                             {f.left, my},        {f.right, f.bottom}, {f.left, f.bottom},
                             {f.left, f.top},     {f.right, f.top}};
  const int d = KWE_LAYOUT_HANDLE_HALF;
  for (int i = 0; i < 8; ++i)
    handles[i] = {centres[i][0] - d, centres[i][1] - d, centres[i][0] + d, centres[i][1] + d};
}

int KWE_LayoutModel::HitTest(int operation, int x, int y) const {
  if (operation != KWE_LAYOUT_PAGE_SIZE && operation != KWE_LAYOUT_CLIP_CONTENT) return KWE_DRAG_NONE;
  const KWE_PixelRect& frame = operation == KWE_LAYOUT_PAGE_SIZE ? page_rect_ : content_rect_;
  KWE_PixelRect h[8];
  HandleRects(frame, h);
  // In the order the handles are tried: bottom, right, bottom-right,
  // bottom-left, left, top-left, top, top-right.
  const int order[8][2] = {{2, KWE_DRAG_BOTTOM},    {1, KWE_DRAG_RIGHT},    {4, KWE_DRAG_BOTTOM_RIGHT},
                           {5, KWE_DRAG_BOTTOM_LEFT}, {3, KWE_DRAG_LEFT},   {6, KWE_DRAG_TOP_LEFT},
                           {0, KWE_DRAG_TOP},       {7, KWE_DRAG_TOP_RIGHT}};
  // Handles come before the interior, so a point on the inner half of a handle resizes instead of
  // moving. On a tiny frame the handles overlap and the first match wins.
  for (const auto& entry : order) {
    if (Inside(h[entry[0]], x, y)) return entry[1];
  }
  if (operation == KWE_LAYOUT_CLIP_CONTENT && x > frame.left && x < frame.right && y > frame.top &&
      y < frame.bottom)
    return KWE_DRAG_MOVE;
  return KWE_DRAG_NONE;
}

KWE_PixelRect KWE_LayoutModel::DragOutline(const KWE_PixelRect& frame, int mode, int dx, int dy) {
  KWE_PixelRect r = frame;
  if (mode == KWE_DRAG_MOVE) return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  // The dragged side stops one pixel short of the opposite one: in a frame of 10..50, moving the
  // left side by 60 gives 49.
  if (OnLeft(mode)) r.left = r.left + dx < r.right - 1 ? r.left + dx : r.right - 1;
  if (OnRight(mode)) r.right = r.right + dx > r.left + 1 ? r.right + dx : r.left + 1;
  if (OnTop(mode)) r.top = r.top + dy < r.bottom - 1 ? r.top + dy : r.bottom - 1;
  if (OnBottom(mode)) r.bottom = r.bottom + dy > r.top + 1 ? r.bottom + dy : r.top + 1;
  return r;
}

int KWE_LayoutModel::UnitsX(int pixels) const {
  // Cuts twice towards zero, first to whole points and then after undoing the zoom. At 96 dpi and
  // scale 0.5, 10 pixels are 7.5 points, cut to 7, which gives 14 units.
  return int(std::trunc(std::trunc(pixels * kPointsPerInch / dpi_x_) / scale_));
}

int KWE_LayoutModel::UnitsY(int pixels) const {
  return int(std::trunc(std::trunc(pixels * kPointsPerInch / dpi_y_) / scale_));
}

void KWE_LayoutModel::ApplyDrag(int operation, int mode, int dx, int dy) {
  const int ux = UnitsX(dx), uy = UnitsY(dy);
  const int r = Rotation();
  if (operation == KWE_LAYOUT_PAGE_SIZE) {
    // The page keeps its lower-left corner.
    const int grow = OnRight(mode) ? ux : OnLeft(mode) ? -ux : 0;
    // Dragging outwards makes the page larger on any side: a left handle moved by -30 units grows
    // it by 30, added at the far edge. On a page lying on its side the horizontal drag changes the
    // height.
    const int rise = OnBottom(mode) ? uy : OnTop(mode) ? -uy : 0;
    page_.urx += r & 1 ? rise : grow;
    page_.ury += r & 1 ? grow : rise;
    if (page_.urx < page_.llx + 1) page_.urx = page_.llx + 1;
    if (page_.ury < page_.lly + 1) page_.ury = page_.lly + 1;
    return;
  }
  if (operation != KWE_LAYOUT_CLIP_CONTENT) return;
  // Turns a screen movement, with y downwards, into page directions for each rotation. After one
  // quarter turn, 10 units right and 4 down become 4 along page x and 10 along page y.
  const double displacement[4][2] = {{double(ux), double(-uy)},
                                     {double(uy), double(ux)},
                                     {double(-ux), double(uy)},
                                     {double(-uy), double(-ux)}};
  MoveContentEdges(mode, displacement[r][0], displacement[r][1]);
}

void KWE_LayoutModel::MoveContentEdges(int mode, double px, double py) {
  // A move shifts both edge pairs alike, so the size stays the same; the page box does not limit
  // it.
  if (mode == KWE_DRAG_MOVE) {
    content_.llx += px;
    content_.urx += px;
    content_.lly += py;
    content_.ury += py;
    return;
  }
  const int r = Rotation();
  // A page edge takes the x or the y displacement by its own kind, whatever screen side it is
  // shown on.
  auto move = [&](Edge edge) { MoveEdge(content_, edge, edge == kLlx || edge == kUrx ? px : py); };
  if (OnTop(mode)) move(kScreenTop[r]);
  if (OnRight(mode)) move(kScreenRight[r]);
  if (OnBottom(mode)) move(kScreenBottom[r]);
  if (OnLeft(mode)) move(kScreenLeft[r]);
}

namespace {

// A typed size of 0 or less is 1: the box keeps its lower-left corner.
double SetExtent(double low, double* high, double value) {
  // Written as a negation so that a NaN becomes 1 too.
  if (!(value > 0)) value = 1;
  *high = low + value;
  return value;
}

// A typed left or bottom moves the content edge pair (keeping its size) to
// a start within the page box's edges.
double MoveEdgePair(double pageLow, double pageHigh, double* low, double* high, double value) {
  // Taken before the low edge is overwritten. On a page of 0..612, a typed 700 becomes 611, and
  // content 200 wide then ends at 811.
  const double size = *high - *low;
  const double first = pageLow < pageHigh ? pageLow : pageHigh;
  const double last = (pageLow < pageHigh ? pageHigh : pageLow) - 1;
  if (!(value >= first)) value = first;
  // On a page narrower than one unit the last start falls before the first, and the first is used.
  if (value > last) value = last > first ? last : first;
  *low = value;
  *high = value + size;
  return value;
}

}  // namespace

// The setters return the value they accepted, which can differ from the one typed.
double KWE_LayoutModel::SetPageWidth(double value) { return SetExtent(page_.llx, &page_.urx, value); }
double KWE_LayoutModel::SetPageHeight(double value) { return SetExtent(page_.lly, &page_.ury, value); }
double KWE_LayoutModel::SetContentWidth(double value) {
  return SetExtent(content_.llx, &content_.urx, value);
}
double KWE_LayoutModel::SetContentHeight(double value) {
  return SetExtent(content_.lly, &content_.ury, value);
}
double KWE_LayoutModel::SetContentLeft(double value) {
  return MoveEdgePair(page_.llx, page_.urx, &content_.llx, &content_.urx, value);
}
double KWE_LayoutModel::SetContentBottom(double value) {
  return MoveEdgePair(page_.lly, page_.ury, &content_.lly, &content_.ury, value);
}

int KWE_LayoutModel::ScrollPosition(bool vertical) const {
  const int range = vertical ? v_range_ : h_range_;
  const int room = range - (vertical ? client_.Height() : client_.Width());
  // Pixels hidden above or to the left of the client. With a client of 0..400 and a page of
  // -100..500 the range is 600, the room 200 and the position 100.
  const int hidden = vertical ? client_.top - page_rect_.top : client_.left - page_rect_.left;
  if (range <= 0 || room <= 0) return 0;
  return hidden < 0 ? 0 : hidden > room ? room : hidden;
}

bool KWE_LayoutModel::ScrollToPosition(bool vertical, int pixels) {
  // A higher position moves the page backwards: from 100 to 150 shifts it by -50.
  const int by = ScrollPosition(vertical) - pixels;
  return vertical ? ScrollBy(0, by) : ScrollBy(by, 0);
}

bool KWE_LayoutModel::ScrollBy(int dx, int dy) {
  // Down or right reveals what lies above or left of the client.
  const int roomDown = client_.top - page_rect_.top, roomUp = page_rect_.bottom - client_.bottom;
  const int roomRight = client_.left - page_rect_.left, roomLeft = page_rect_.right - client_.right;
  // Cuts a step to what is still hidden on the side it reveals, and to 0 when nothing is: a step
  // of -80 with 50 pixels hidden becomes -50.
  auto limit = [](int by, int forward, int backward) {
    if (by > 0) return by < forward ? by : (forward > 0 ? forward : 0);
    return -by < backward ? by : (backward > 0 ? -backward : 0);
  };
  const int mx = limit(dx, roomRight, roomLeft), my = limit(dy, roomDown, roomUp);
  if (!mx && !my) return false;
  // The offset is stored as well as applied to the rectangles, so the next Relayout starts from
  // the same place.
  scroll_x_ += mx;
  scroll_y_ += my;
  for (KWE_PixelRect* r : {&page_rect_, &content_rect_}) {
    r->left += mx;
    r->right += mx;
    r->top += my;
    r->bottom += my;
  }
  return true;
}

bool KWE_LayoutModel::ZoomIn() {
  // Takes the first step above the current scale, which need not be a step itself: a fitted 0.6
  // goes to 0.75, and ZoomOut takes it to 0.5.
  for (double step : kZoomSteps) {
    if (step > scale_) {
      scale_ = step;
      fitted_ = false;
      return true;
    }
  }
  return false;
}

bool KWE_LayoutModel::ZoomOut() {
  for (int i = kZoomStepCount - 1; i >= 0; --i) {
    if (kZoomSteps[i] < scale_) {
      scale_ = kZoomSteps[i];
      fitted_ = false;
      return true;
    }
  }
  return false;
}

bool KWE_LayoutModel::CanZoomIn() const { return scale_ < kZoomSteps[kZoomStepCount - 1]; }
bool KWE_LayoutModel::CanZoomOut() const { return scale_ > kZoomSteps[0]; }

void KWE_LayoutModel::SetScale(double scale) {
  // The comparison also turns a NaN into the minimum. There is no upper limit here, so above the
  // last step ZoomIn returns false.
  scale_ = scale > KWE_LAYOUT_MIN_SCALE ? scale : KWE_LAYOUT_MIN_SCALE;
  fitted_ = false;
}

KWE_PixelRect KWE_LayoutModel::RenderRect(double boxLeft, double boxRight, double boxBottom,
                                          double boxTop) const {
  const double kx = dpi_x_ / kPointsPerInch * scale_, ky = dpi_y_ / kPointsPerInch * scale_;
  const int gx = PreviewPixels((boxLeft - page_.llx) * kx);
  // Zero or negative for a box whose top is at or below the page's top, which is why the unrotated
  // case subtracts it.
  const int gy = PreviewPixels((boxTop - page_.ury) * ky);
  // The absolute difference keeps the size from going negative when the box's edges are reversed.
  const int bw = PreviewPixels(std::fabs(boxRight - boxLeft) * kx);
  const int bh = PreviewPixels(std::fabs(boxTop - boxBottom) * ky);
  const KWE_PixelRect& p = page_rect_;
  int x, y, w = bw, h = bh;
  // Width and height change places on odd turns, and the corner is measured from the page edges
  // where the box's left and top now lie.
  switch (Rotation()) {
    case 0: x = p.left + gx; y = p.top - gy; break;
    case 1: x = p.right + gy - bh; y = p.top + gx; w = bh; h = bw; break;
    case 2: x = p.right - gx - bw; y = p.bottom + gy - bh; break;
    default: x = p.left - gy; y = p.bottom - gx - bw; w = bh; h = bw; break;
  }
  return {x, y, x + w, y + h};
}

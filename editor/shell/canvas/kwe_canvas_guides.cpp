/*
 * Keeps the page canvas's guide lines as two sorted lists of page coordinates, and finds, drags
 * and snaps to them. KWE_GuideGeometry converts between page and client positions, so the guides
 * hold at every zoom. A drag runs from BeginDrag, which picks a guide, through TrackStep, which
 * takes it out of its list on the first move, to EndDrag, which puts it back where it was dropped.
 * selected_ is an index into the list that mode_ names and means nothing without it.
 */
#include "editor/shell/canvas/kwe_canvas_guides.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/qz_round.h"

namespace {

// Larger than any distance a guide search can accept.
constexpr float kNoDistance = 5000.0f;


bool InsideClient(const CQZ_RectI& client, int32_t x, int32_t y) {
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

}  // namespace

// Adding 0.5 before truncating rounds to the nearest pixel: 12.6 becomes 13.1 and so 13.
int32_t KWE_GuideGeometry::DrawX(float page_x) const { return QZ_Truncate(ClientX(page_x) + 0.5); }
int32_t KWE_GuideGeometry::DrawY(float page_y) const { return QZ_Truncate(ClientY(page_y) + 0.5); }
float KWE_GuideGeometry::PageX(double client_x) const {
  return static_cast<float>((client_x - ox) / zoom);
}
// Page y grows upwards and client y downwards, hence the swapped subtraction. With oy 800 and zoom
// 2, client 600 is page 100.
float KWE_GuideGeometry::PageY(double client_y) const {
  return static_cast<float>((oy - client_y) / zoom);
}

// Inserts behind equal values and keeps the list ascending, which the binary search in Find needs.
// Returns the new index, or -1 when there is no room.
int32_t CKWE_GuideList::Insert(float value) {
  int32_t count = values_.GetSize();
  int32_t index = 0;
  while (index < count && !(values_[index] > value)) ++index;
  float* slot = values_.InsertSpaceAt(index, 1);
  if (!slot) return -1;
  *slot = value;
  return index;
}

void CKWE_GuideList::Remove(int32_t index) {
  if (index >= 0 && index < values_.GetSize()) values_.RemoveAt(index);
}

// The bounds may come in either order; only half their distance counts, as the tolerance around
// the value. With value 100 and bounds 98 and 102, guides strictly between 98 and 102 are
// accepted.
int32_t CKWE_GuideList::Find(float value, float bound_a, float bound_b) const {
  float half = (std::max(bound_a, bound_b) - std::min(bound_a, bound_b)) * 0.5f;
  int32_t lo = 0;
  int32_t hi = values_.GetSize() - 1;
  float best = kNoDistance;
  int32_t candidate = -1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    float element = values_[mid];
    if (element == value) return mid;
    float distance;
    if (value < element) {
      hi = mid - 1;
      distance = element - value;
    } else {
      lo = mid + 1;
      distance = value - element;
    }
    // The search passes both neighbours of the value on its way, so remembering the best element
    // seen finds the nearest guide without a second pass.
    bool inside = element > value - half && element < value + half;
    if (inside && distance < best) {
      best = distance;
      candidate = mid;
    }
  }
  return candidate;
}

CKWE_GuideList* CKWE_CanvasGuides::ModeList() {
  if (mode_ == KWE_GUIDE_HORIZONTAL) return &horizontal_;
  if (mode_ == KWE_GUIDE_VERTICAL) return &vertical_;
  return nullptr;
}

bool CKWE_CanvasGuides::GetSelectedValue(float* value) const {
  const CKWE_GuideList* list = mode_ == KWE_GUIDE_HORIZONTAL ? &horizontal_
                               : mode_ == KWE_GUIDE_VERTICAL ? &vertical_
                                                             : nullptr;
  // The index is checked because the list can change under the selection: ClearAll empties the
  // lists without touching selected_.
  if (!list || selected_ < 0 || selected_ >= list->GetSize()) return false;
  *value = list->GetAt(selected_);
  return true;
}

int32_t CKWE_CanvasGuides::FindHorizontalAt(const KWE_GuideGeometry& g, int32_t client_y) const {
  return horizontal_.Find(g.PageY(client_y), g.PageY(client_y - KWE_GUIDE_HIT_PIXELS),
                          g.PageY(client_y + KWE_GUIDE_HIT_PIXELS));
}

int32_t CKWE_CanvasGuides::FindVerticalAt(const KWE_GuideGeometry& g, int32_t client_x) const {
  return vertical_.Find(g.PageX(client_x), g.PageX(client_x - KWE_GUIDE_HIT_PIXELS),
                        g.PageX(client_x + KWE_GUIDE_HIT_PIXELS));
}

int32_t CKWE_CanvasGuides::HitTest(const KWE_GuideGeometry& g, int32_t client_x,
                                   int32_t client_y) const {
  // Horizontal guides win where two cross. BeginDrag tries them in the same order, so it grabs the
  // guide reported here.
  if (FindHorizontalAt(g, client_y) >= 0) return KWE_GUIDE_HORIZONTAL;
  if (FindVerticalAt(g, client_x) >= 0) return KWE_GUIDE_VERTICAL;
  return KWE_GUIDE_NONE;
}

int32_t CKWE_CanvasGuides::AddHorizontalAt(const KWE_GuideGeometry& g, const CQZ_RectI& client,
                                           int32_t y) {
  // With the client's own left edge as x, only y is really tested.
  if (!InsideClient(client, client.left, y)) return -1;
  return horizontal_.Insert(g.PageY(y));
}

int32_t CKWE_CanvasGuides::AddVerticalAt(const KWE_GuideGeometry& g, const CQZ_RectI& client,
                                         int32_t x) {
  if (!InsideClient(client, x, client.top)) return -1;
  return vertical_.Insert(g.PageX(x));
}

int32_t CKWE_CanvasGuides::BeginDrag(const KWE_GuideGeometry& g, bool guides_shown,
                                     int32_t client_x, int32_t client_y) {
  if (mode_ != KWE_GUIDE_NONE) ClearSelection();
  mode_ = KWE_GUIDE_NONE;
  if (!guides_shown) return mode_;
  int32_t mode = KWE_GUIDE_HORIZONTAL;
  int32_t index = FindHorizontalAt(g, client_y);
  if (index < 0) {
    mode = KWE_GUIDE_VERTICAL;
    index = FindVerticalAt(g, client_x);
  }
  if (index < 0) return mode_;
  mode_ = mode;
  selected_ = index;
  // Read now, because TrackStep removes the guide from its list.
  start_value_ = ModeList()->GetAt(index);
  last_x_ = client_x;
  last_y_ = client_y;
  dragging_ = true;
  return mode_;
}

// Returns true on the first move of a drag only. Until then the guide stays in its list, so a
// click without a move changes nothing.
bool CKWE_CanvasGuides::TrackStep() {
  if (moved_) return false;
  moved_ = true;
  if (CKWE_GuideList* list = ModeList()) list->Remove(selected_);
  selected_ = -1;
  return true;
}

void CKWE_CanvasGuides::EndDrag(const KWE_GuideGeometry& g, const CQZ_RectI& client, int32_t x,
                                int32_t y) {
  if (moved_) {
    // A guide dropped outside the client area is not inserted again: the result is -1, and
    // dragging it out has deleted it. A drop inside selects it at its new index.
    selected_ = mode_ == KWE_GUIDE_HORIZONTAL ? AddHorizontalAt(g, client, y)
                                              : AddVerticalAt(g, client, x);
  }
  moved_ = false;
  dragging_ = false;
}

void CKWE_CanvasGuides::ClearSelection() {
  // selected_ keeps its value, but without a mode there is no list, so nothing counts as selected.
  mode_ = KWE_GUIDE_NONE;
  start_value_ = 0;
}

bool CKWE_CanvasGuides::DeleteSelected() {
  CKWE_GuideList* list = ModeList();
  if (!list || selected_ < 0 || selected_ >= list->GetSize()) return false;
  list->Remove(selected_);
  selected_ = -1;
  mode_ = KWE_GUIDE_NONE;
  return true;
}

void CKWE_CanvasGuides::ResetState() {
  selected_ = -1;
  mode_ = KWE_GUIDE_NONE;
  start_value_ = 0;
}

void CKWE_CanvasGuides::ClearAll() {
  horizontal_.Clear();
  vertical_.Clear();
}

namespace {

// The truncated offset from value to the nearest guide's client position.
bool NearestOffset(const CKWE_GuideList& list, double value, double (*client)(const KWE_GuideGeometry&, float),
                   const KWE_GuideGeometry& g, int32_t* offset) {
  if (list.GetSize() == 0) return false;
  int32_t best = 0;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    // Offsets are cut to whole pixels before they are compared. A guide at 120.7 and a value of
    // 118.5 give 2.
    int32_t d = QZ_Truncate(client(g, list.GetAt(i)) - value);
    // On a tie the earlier guide stays, the one with the smaller page value.
    if (i == 0 || std::llabs(d) < std::llabs(best)) best = d;
  }
  *offset = best;
  return true;
}

// Plain functions, so that NearestOffset can serve both axes through one pointer type.
double VerticalClient(const KWE_GuideGeometry& g, float v) { return g.ClientX(v); }
double HorizontalClient(const KWE_GuideGeometry& g, float v) { return g.ClientY(v); }

}  // namespace

void KWE_SnapToGuides(const CKWE_CanvasGuides& guides, const KWE_GuideGeometry& g, float x,
                      int32_t y, int32_t* out_x, int32_t* out_y) {
  // There is no limit on the distance: the nearest guide is used however far away it is. An axis
  // without guides gives back its own position.
  int32_t d = 0;
  *out_x = NearestOffset(guides.Vertical(), x, VerticalClient, g, &d) ? QZ_Truncate(x + d)
                                                                      : QZ_Truncate(x);
  int32_t h = 0;
  *out_y = NearestOffset(guides.Horizontal(), y, HorizontalClient, g, &h)
               ? QZ_Truncate(static_cast<double>(y) + h)
               : y;
}

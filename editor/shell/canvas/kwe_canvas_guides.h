// Guide lines of the page canvas as plain state: two ascending lists of page
// values (horizontal guides at page y, vertical guides at page x), the
// selection and the drag of one guide, and the snapping of points to guides.
// The canvas window draws what this state decides.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_rect.h"

// Guide modes: which list the selected or dragged guide belongs to.
constexpr int32_t KWE_GUIDE_NONE = 0;
constexpr int32_t KWE_GUIDE_HORIZONTAL = 30;
constexpr int32_t KWE_GUIDE_VERTICAL = 31;

// Distance in client pixels within which the pointer hits a guide.
constexpr int32_t KWE_GUIDE_HIT_PIXELS = 3;

// Where page point (0, 0) lies on the client area and at what zoom, as the
// view's rulers show it. Client x of page x = ox + x z; client y of page y =
// oy - y z.
struct KWE_GuideGeometry {
  int32_t ox = 0;
  int32_t oy = 0;
  double zoom = 1.0;

  double ClientX(float page_x) const { return ox + page_x * zoom; }
  double ClientY(float page_y) const { return oy - page_y * zoom; }
  // The pixel column or row a guide is drawn on (rounded half up).
  int32_t DrawX(float page_x) const;
  int32_t DrawY(float page_y) const;
  float PageX(double client_x) const;
  float PageY(double client_y) const;
};

// One ascending list of guide values.
class CKWE_GuideList {
 public:
  int32_t GetSize() const { return values_.GetSize(); }
  float GetAt(int32_t index) const { return values_[index]; }
  // Inserts after any equal values; returns the index, -1 when out of memory.
  int32_t Insert(float value);
  // Nothing for an index outside the list.
  void Remove(int32_t index);
  void Clear() { values_.SetSize(0); }
  // The nearest guide inside the open window (v - e, v + e), e = |a - b| / 2,
  // found by a binary search that considers the probed elements only; an
  // exact match returns at once. -1 when none.
  int32_t Find(float value, float bound_a, float bound_b) const;

 private:
  CQZ_TypedArray<float> values_;
};

// The guides of one canvas with their selection and drag state.
class CKWE_CanvasGuides {
 public:
  CKWE_GuideList& Horizontal() { return horizontal_; }
  CKWE_GuideList& Vertical() { return vertical_; }
  const CKWE_GuideList& Horizontal() const { return horizontal_; }
  const CKWE_GuideList& Vertical() const { return vertical_; }

  int32_t GetMode() const { return mode_; }
  int32_t GetSelected() const { return selected_; }
  bool IsDragging() const { return dragging_; }
  bool HasMoved() const { return moved_; }
  float GetStartValue() const { return start_value_; }
  int32_t GetLastX() const { return last_x_; }
  int32_t GetLastY() const { return last_y_; }
  void SetLastLine(int32_t x, int32_t y) {
    last_x_ = x;
    last_y_ = y;
  }

  // The list of the current guide mode, null for mode none.
  CKWE_GuideList* ModeList();
  // The selected guide's value; false when no guide is selected.
  bool GetSelectedValue(float* value) const;

  // The guide under a client point (horizontal guides first), searched at
  // the pointer and KWE_GUIDE_HIT_PIXELS to either side.
  int32_t FindHorizontalAt(const KWE_GuideGeometry& g, int32_t client_y) const;
  int32_t FindVerticalAt(const KWE_GuideGeometry& g, int32_t client_x) const;
  // 0, KWE_GUIDE_HORIZONTAL or KWE_GUIDE_VERTICAL for a client point.
  int32_t HitTest(const KWE_GuideGeometry& g, int32_t client_x, int32_t client_y) const;

  // A guide dropped at a client position: -1 when it lies outside the client
  // rectangle (right and bottom edges excluded), else the new guide's index.
  int32_t AddHorizontalAt(const KWE_GuideGeometry& g, const CQZ_RectI& client, int32_t y);
  int32_t AddVerticalAt(const KWE_GuideGeometry& g, const CQZ_RectI& client, int32_t x);

  // A press: forgets the previous selection (the caller repaints it first),
  // then, while guides are shown, selects the guide under the point and
  // starts its drag. Returns the new guide mode.
  int32_t BeginDrag(const KWE_GuideGeometry& g, bool guides_shown, int32_t client_x,
                    int32_t client_y);
  // A move while dragging: on the first move the guide leaves its list.
  // True when this was the first move.
  bool TrackStep();
  // The release: a moved guide is added again at the release point (and so
  // dropped when that lies outside the client rectangle); the guide mode
  // stays so that the guide stays selected.
  void EndDrag(const KWE_GuideGeometry& g, const CQZ_RectI& client, int32_t x, int32_t y);

  // Mode none and start value 0: no guide counts as selected any more.
  void ClearSelection();
  // Removes the selected guide; false when none is selected.
  bool DeleteSelected();
  // Forgets selection, mode and start value.
  void ResetState();
  void ClearAll();

 private:
  CKWE_GuideList horizontal_;
  CKWE_GuideList vertical_;
  int32_t mode_ = KWE_GUIDE_NONE;
  int32_t selected_ = -1;
  bool dragging_ = false;
  bool moved_ = false;
  float start_value_ = 0;
  int32_t last_x_ = 0;
  int32_t last_y_ = 0;
};

// The client point snapped to the nearest vertical guide in x and the nearest
// horizontal guide in y, with no distance limit; an axis without guides keeps
// its value (x truncated).
void KWE_SnapToGuides(const CKWE_CanvasGuides& guides, const KWE_GuideGeometry& g, float x,
                      int32_t y, int32_t* out_x, int32_t* out_y);

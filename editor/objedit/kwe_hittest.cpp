/*
 * Finds the objects under a click or inside a rubber band and works out how a click changes the
 * selection. Both collectors walk the holder's list from its tail, filter by mode and visibility,
 * and return positions with the topmost first. For a click, a grown page box is tested before the
 * costlier drawing of a path into a small mask. KWE_DecideClick and KWE_PressTarget then work on
 * those positions and a parallel list of selected flags, and change nothing themselves.
 */
#include "editor/objedit/kwe_hittest.h"

#include <cmath>

#include "pdf/page/cpdf_pageobject.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapformat.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/pdfrender/cpdf_documentocchecker.h"

namespace {

// The mask around the clicked pixel: the pixel itself and two on each side.
constexpr int kMaskSize = 5;
// Index of the middle pixel in a row or column numbered 0 to 4.
constexpr int kMaskCentre = 2;
constexpr uint32_t kHitColour = 0xFFFF0000;

// Growing gives area to a box without width or height, such as that of a straight line, so that a
// point can fall in it.
CQZ_RectF GrownBox(const CPDF_PageObject& object, float by) {
  CQZ_RectF box = object.bbox;
  box.left -= by;
  box.right += by;
  box.bottom -= by;
  box.top += by;
  return box;
}

// An object of a kind the mode takes that the document's optional content
// shows: hidden objects stay in the list but no click or band takes them.
bool IsSelectable(const CPDF_PageObject* object, int mode, CPDF_DocumentOCChecker& checker) {
  return object && KWE_PassesSelectionMode(object->GetType(), mode) && checker.ShowsObject(object);
}

// Shared edges count as inside.
bool IsInside(const CQZ_RectI& outer, const CQZ_RectI& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// Forms pass both the image-and-form mode and the form mode.
bool KWE_PassesSelectionMode(int kind, int mode) {
  switch (mode) {
    case KWE_SELECT_ALL:
      return true;
    case KWE_SELECT_TEXT:
      return kind == PDF_PAGEOBJ_TEXT;
    case KWE_SELECT_PATH:
      return kind == PDF_PAGEOBJ_PATH;
    case KWE_SELECT_IMAGE_FORM:
      return kind == PDF_PAGEOBJ_IMAGE || kind == PDF_PAGEOBJ_FORM;
    case KWE_SELECT_SHADING:
      return kind == PDF_PAGEOBJ_SHADING;
    case KWE_SELECT_FORM:
      return kind == PDF_PAGEOBJ_FORM;
    default:
      return false;
  }
}

int KWE_ValidSelectionMode(int mode) {
  return mode >= KWE_SELECT_ALL && mode <= KWE_SELECT_FORM ? mode : KWE_SELECT_ALL;
}

bool KWE_IsBeyondDragThreshold(int dx, int dy) {
  // Doubles keep the squares from overflowing an int. A move of (3, 4) is exactly 5 and counts as
  // a drag; (3, 3) is about 4.24 and stays a click.
  const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
  return distance >= KWE_DRAG_THRESHOLD;
}

bool KWE_HitTestPathPixels(const CPDF_PathObject& path, const CQZ_AffineMatrix& pageToDevice,
                           int deviceX, int deviceY) {
  const CQZ_VectorPath* points = path.path.GetPath();
  if (!points) return false;
  if (path.fill_type == PDF_FILL_NONE && !path.stroke) return false;  // paints nothing
  CQZ_BitmapDevice device;
  if (!device.Create(kMaskSize, kMaskSize, QZ_FMT_MASK8)) return false;
  CQZ_Bitmap* mask = device.GetBitmap();
  mask->Clear(0);
  CQZ_AffineMatrix matrix = path.matrix;
  matrix.Concat(pageToDevice);
  // Added after the device mapping because the shift is in pixels. A click at (100, 50) shifts by
  // (-98, -48), which puts it on mask pixel (2, 2).
  matrix.Concat(1, 0, 0, 1, static_cast<float>(kMaskCentre - deviceX),
                static_cast<float>(kMaskCentre - deviceY));
  // Stands in when the path has no graph state, and must live until DrawPath has returned.
  CQZ_StrokeStyle fallback;
  const CQZ_StrokeStyle* style =
      path.graph_state.GetObject() ? &path.graph_state->style : &fallback;
  device.DrawPath(points, &matrix, path.stroke ? style : nullptr, kHitColour,
                  path.stroke ? kHitColour : 0, path.fill_type);
  for (int y = 0; y < kMaskSize; ++y) {
    const uint8_t* row = mask->GetScanline(y);
    for (int x = 0; x < kMaskSize; ++x) {
      // Any nonzero value is a hit, so a faintly covered pixel counts too.
      if (row[x]) return true;
    }
  }
  return false;
}

bool KWE_HitTestObject(const CPDF_PageObject& object, const KWE_ViewMapping& view, int clientX,
                       int clientY) {
  // Other kinds are accepted without looking at the point: the caller must have tested the box
  // first, as KWE_CollectObjectsAtPoint does.
  if (object.GetType() != PDF_PAGEOBJ_PATH) return true;
  const CQZ_RectI box = view.PageRectToDevice(object.bbox);
  const int dx = KWE_RoundHalfUp(clientX + view.ScrollX());
  const int dy = KWE_RoundHalfUp(clientY + view.ScrollY());
  // A thin straight line is hit anywhere along its box; no pixel needs to
  // be found under the pointer.
  if (box.bottom - box.top <= 1) return dx > box.left && dx < box.right;
  // Only the direction along the line is checked here; the caller's grown box has already limited
  // the distance across it.
  if (box.right - box.left <= 1) return dy > box.top && dy < box.bottom;
  return KWE_HitTestPathPixels(static_cast<const CPDF_PathObject&>(object),
                               view.PageToDeviceMatrix(), dx, dy);
}

std::vector<int> KWE_CollectObjectsAtPoint(const CPDF_PageObjectHolder& holder,
                                           const KWE_ViewMapping& view, int clientX, int clientY,
                                           int mode) {
  std::vector<int> hits;
  float px = 0, py = 0;
  view.ClientToPage(clientX, clientY, &px, &py);
  CPDF_DocumentOCChecker checker(holder.GetDocument());
  // The position counts down in step with the node, so it must start at the index of the tail.
  int position = holder.CountObjects() - 1;
  for (CQZ_PtrList::Node* node = holder.GetObjectList().GetTail(); node;
       node = node->prev, --position) {
    const auto* object = static_cast<const CPDF_PageObject*>(node->data);
    if (!IsSelectable(object, mode, checker)) continue;
    if (!GrownBox(*object, 1.0f).Contains(px, py)) continue;
    if (KWE_HitTestObject(*object, view, clientX, clientY)) hits.push_back(position);
  }
  return hits;
}

std::vector<int> KWE_CollectObjectsInRect(const CPDF_PageObjectHolder& holder,
                                          const KWE_ViewMapping& view, const CQZ_RectI& rect,
                                          int mode) {
  std::vector<int> found;
  CQZ_RectI area = rect;
  // A band may be dragged up or to the left, which would leave its edges reversed for the
  // comparison below.
  area.Normalize();
  CPDF_DocumentOCChecker checker(holder.GetDocument());
  int position = holder.CountObjects() - 1;
  for (CQZ_PtrList::Node* node = holder.GetObjectList().GetTail(); node;
       node = node->prev, --position) {
    const auto* object = static_cast<const CPDF_PageObject*>(node->data);
    if (!IsSelectable(object, mode, checker)) continue;
    CQZ_RectI box = view.PageRectToClient(object->bbox);
    // The extra pixel means touching is not enough: a box of 10..20 becomes 9..21, so a band of
    // 10..20 misses it and one of 9..21 takes it.
    box = {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
    if (IsInside(area, box)) found.push_back(position);
  }
  return found;
}

// The flags in selected run parallel to hits and must be at least as many. With hits {7, 4, 1} and
// 7 alone selected, plain clicks move the selection to 4, then 1, then back to 7.
KWE_ClickAction KWE_DecideClick(const std::vector<int>& hits, const std::vector<bool>& selected,
                                int selectedCount, bool add) {
  KWE_ClickAction action;
  if (hits.empty()) {
    if (add)
      action.handled = 0;
    else
      action.clear = selectedCount > 0;
    return action;
  }
  // The value hits.size() stands for no selected hit.
  size_t topSelected = hits.size();
  for (size_t i = 0; i < hits.size(); ++i) {
    if (selected[i]) {
      topSelected = i;
      break;
    }
  }
  if (topSelected == hits.size()) {
    action.clear = !add;
    action.add = hits[0];
    return action;
  }
  int target = -1;
  bool targetSelected = false;
  // A plain click on one of several selected objects narrows the selection to that object before
  // any stepping down begins.
  if (!add && selectedCount >= 2) {
    target = hits[topSelected];
    targetSelected = true;
  } else {
    for (size_t i = topSelected + 1; i < hits.size() && target < 0; ++i) {
      if (!selected[i]) target = hits[i];
    }
    if (target < 0 && !add) {
      target = hits[0];  // the cycle wraps to the top
      targetSelected = selected[0];
    }
  }
  if (!add) {
    // The one selected object is also the sole hit, so the click has nothing to change and is
    // reported as not handled.
    if (selectedCount == 1 && targetSelected) {
      action.handled = 0;
      return action;
    }
    action.clear = true;
  } else {
    // With Ctrl the target may still be -1 when no unselected object lies below; the click then
    // just deselects.
    action.remove = hits[topSelected];
  }
  action.add = target;
  return action;
}

int KWE_PressTarget(const std::vector<int>& hits, const std::vector<bool>& selected) {
  for (size_t i = 0; i < hits.size() && i < selected.size(); ++i) {
    if (selected[i]) return hits[i];
  }
  return hits.empty() ? -1 : hits[0];
}

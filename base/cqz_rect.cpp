/*
 * Combines and compares boxes, and turns float boxes into whole-pixel ones. Set operations first
 * put the sides in order, on copies where the operand must stay unchanged, so plain minimum and
 * maximum then give the answer. Conversions to integers differ in how they round the sides and
 * pair the float bottom with the integer top, without flipping any values.
 */
#include "base/cqz_rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/cqz_affinematrix.h"
#include "base/qz_round.h"

namespace {

// Flooring comes before truncation because truncating alone rounds towards zero: -1.5 must give
// -2, not -1.
int32_t FloorToInt(float value) { return QZ_Truncate(std::floor(value)); }
int32_t CeilToInt(float value) { return QZ_Truncate(std::ceil(value)); }

CQZ_RectF Normalized(CQZ_RectF rect) {
  rect.Normalize();
  return rect;
}

}  // namespace

void CQZ_RectI::Normalize() {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

void CQZ_RectI::Intersect(const CQZ_RectI& other) {
  CQZ_RectI o = other;
  Normalize();
  o.Normalize();
  left = std::max(left, o.left);
  top = std::max(top, o.top);
  right = std::min(right, o.right);
  bottom = std::min(bottom, o.bottom);
  // The strict comparison keeps touching boxes: 0 to 10 and 10 to 20 meet in 10 to 10.
  if (right < left || bottom < top) *this = CQZ_RectI();
}

CQZ_RectF CQZ_RectF::FromRectI(const CQZ_RectI& r) {
  return CQZ_RectF{static_cast<float>(r.left), static_cast<float>(r.right),
                   static_cast<float>(r.top), static_cast<float>(r.bottom)};
}

void CQZ_RectF::Normalize() {
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
}

void CQZ_RectF::Intersect(const CQZ_RectF& other) {
  const CQZ_RectF o = Normalized(other);
  Normalize();
  left = std::max(left, o.left);
  bottom = std::max(bottom, o.bottom);
  right = std::min(right, o.right);
  top = std::min(top, o.top);
  if (left > right || bottom > top) *this = CQZ_RectF();
}

void CQZ_RectF::Union(const CQZ_RectF& other) {
  const CQZ_RectF o = Normalized(other);
  Normalize();
  left = std::min(left, o.left);
  bottom = std::min(bottom, o.bottom);
  right = std::max(right, o.right);
  top = std::max(top, o.top);
}

void CQZ_RectF::Transform(const CQZ_AffineMatrix& matrix) { matrix.TransformRect(*this); }

CQZ_RectI CQZ_RectF::GetOuterRect() const {
  const CQZ_RectF n = Normalized(*this);
  // Sides round outward, so 1.2 to 3.7 becomes 1 to 4.
  return CQZ_RectI{FloorToInt(n.left), FloorToInt(n.bottom), CeilToInt(n.right), CeilToInt(n.top)};
}

CQZ_RectI CQZ_RectF::GetInnerRect() const {
  // Sides round inward, so 1.2 to 3.7 becomes 2 to 3.
  return CQZ_RectI{CeilToInt(left), CeilToInt(bottom), FloorToInt(right), FloorToInt(top)};
}

CQZ_RectI CQZ_RectF::GetClosestRect() const {
  const CQZ_RectF n = Normalized(*this);
  CQZ_RectI result;
  QZ_MatchFloatRange(n.left, n.right, result.left, result.right);
  QZ_MatchFloatRange(n.bottom, n.top, result.top, result.bottom);
  return result;
}

bool CQZ_RectF::Contains(const CQZ_RectF& other) const {
  const CQZ_RectF n = Normalized(*this);
  const CQZ_RectF o = Normalized(other);
  return o.left >= n.left && o.right <= n.right && o.bottom >= n.bottom && o.top <= n.top;
}

bool CQZ_RectF::Contains(float x, float y) const {
  const CQZ_RectF n = Normalized(*this);
  return n.left <= x && x <= n.right && n.bottom <= y && y <= n.top;
}

// The sides must already be in order. A NaN coordinate fails both of its comparisons and changes
// nothing.
void CQZ_RectF::UpdateRect(float x, float y) {
  if (x < left) left = x;
  if (x > right) right = x;
  if (y < bottom) bottom = y;
  if (y > top) top = y;
}

void CQZ_RectF::GetBBox(const float* points, int32_t count) {
  *this = CQZ_RectF();
  if (count <= 0) return;
  *this = CQZ_RectF{points[0], points[0], points[1], points[1]};
  // The box starts as the first point because growing from all 0 would pull in the origin: (5, 5)
  // and (7, 9) must give left 5, not 0.
  for (int32_t i = 1; i < count; ++i) UpdateRect(points[2 * i], points[2 * i + 1]);
}

void QZ_MatchFloatRange(float f1, float f2, int32_t& start, int32_t& end) {
  const double length = std::ceil(f2 - f1);
  const float low = std::floor(f1);
  const float high = std::ceil(f1);
  // Each error adds the misfit at the far end to the shift at the near end. For 1.75 to 3.5 the
  // length is 2; starting at 1 costs 0.5 + 0.75, starting at 2 costs 0.5 + 0.25, so the run is 2
  // to 4.
  const float low_error = std::fabs(f2 - low - static_cast<float>(length)) + (f1 - low);
  const float high_error = std::fabs(f2 - high - static_cast<float>(length)) + (high - f1);
  start = QZ_Truncate(high_error < low_error ? high : low);
  // Adding in double lets a start near the 32-bit limit be clamped instead of overflowing.
  end = QZ_Truncate(static_cast<double>(start) + QZ_Truncate(length));
}

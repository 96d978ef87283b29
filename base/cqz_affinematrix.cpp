/*
 * Builds, applies, composes and inverts affine transforms held as six floats. Single points go
 * through Transform, and rectangles go through it corner by corner. Concat is the general product,
 * while Scale and Translate edit the coefficients directly for the simple cases. Division happens
 * only in SetReverse and MatchRect, which handle a zero divisor themselves; ConcatInverse relies
 * on the result of SetReverse.
 */
#include "base/cqz_affinematrix.h"

#include <algorithm>
#include <cmath>

#include "base/cqz_rect.h"

namespace {

bool AllFinite(const CQZ_AffineMatrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// |(x, y)|, exact on the axes and free of overflow in between.
float VectorLength(float x, float y) {
  if (y == 0) return std::fabs(x);
  if (x == 0) return std::fabs(y);
  return std::hypot(x, y);
}

}  // namespace

void CQZ_AffineMatrix::Set(float na, float nb, float nc, float nd, float ne, float nf) {
  a = na;
  b = nb;
  c = nc;
  d = nd;
  e = ne;
  f = nf;
}

void CQZ_AffineMatrix::Transform(float x, float y, float& x_out, float& y_out) const {
  const float tx = a * x + c * y + e;
  const float ty = b * x + d * y + f;
  x_out = tx;
  y_out = ty;
}

// The four corners are computed before any output is written, because the references are also the
// inputs. Bottom receives the smallest y and top the largest, so under the identity a rectangle
// with top 0 and bottom 1 comes back with top 1 and bottom 0.
void CQZ_AffineMatrix::TransformRect(float& left, float& right, float& top, float& bottom) const {
  float xs[4], ys[4];
  Transform(left, top, xs[0], ys[0]);
  Transform(left, bottom, xs[1], ys[1]);
  Transform(right, top, xs[2], ys[2]);
  Transform(right, bottom, xs[3], ys[3]);
  left = *std::min_element(xs, xs + 4);
  right = *std::max_element(xs, xs + 4);
  bottom = *std::min_element(ys, ys + 4);
  top = *std::max_element(ys, ys + 4);
}

void CQZ_AffineMatrix::TransformRect(CQZ_RectF& rect) const {
  TransformRect(rect.left, rect.right, rect.top, rect.bottom);
}

bool CQZ_AffineMatrix::SetReverse(const CQZ_AffineMatrix& m) {
  // The determinant in double precision: a float product of small but
  // non-singular coefficients would underflow to 0.
  const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
  // Built in a local so that m may be this very matrix. For scale 2, 4 and offset 6, 8 the
  // determinant is 8 and the inverse has scale 0.5, 0.25 and offset -3, -2, which takes (6, 8)
  // back to (0, 0).
  CQZ_AffineMatrix inverse;
  if (det != 0) {
    inverse.Set(
        static_cast<float>(m.d / det), static_cast<float>(-m.b / det),
        static_cast<float>(-m.c / det), static_cast<float>(m.a / det),
        static_cast<float>((static_cast<double>(m.c) * m.f - static_cast<double>(m.d) * m.e) / det),
        static_cast<float>((static_cast<double>(m.b) * m.e - static_cast<double>(m.a) * m.f) /
                           det));
  }
  // A non-zero determinant is not enough: a tiny one can push a quotient beyond the float range,
  // and a NaN also compares unequal to 0.
  const bool ok = det != 0 && AllFinite(inverse);
  *this = ok ? inverse : CQZ_AffineMatrix();
  return ok;
}

void CQZ_AffineMatrix::Concat(const CQZ_AffineMatrix& m) {
  // The arguments are evaluated before Set assigns anything, so a matrix can be concatenated with
  // itself. Order matters: scale 2 then shift 5 gives e = 5, while shift 5 then scale 2 gives e =
  // 10.
  Set(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
      e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f);
}

void CQZ_AffineMatrix::Concat(float ma, float mb, float mc, float md, float me, float mf) {
  Concat(CQZ_AffineMatrix{ma, mb, mc, md, me, mf});
}

bool CQZ_AffineMatrix::ConcatInverse(const CQZ_AffineMatrix& m) {
  CQZ_AffineMatrix inverse;
  if (!inverse.SetReverse(m)) return false;
  Concat(inverse);
  return true;
}

void CQZ_AffineMatrix::Scale(float sx, float sy) {
  a *= sx;
  c *= sx;
  e *= sx;
  b *= sy;
  d *= sy;
  f *= sy;
}

void CQZ_AffineMatrix::Translate(int32_t dx, int32_t dy) {
  e += static_cast<float>(dx);
  f += static_cast<float>(dy);
}

float CQZ_AffineMatrix::GetXUnit() const { return VectorLength(a, b); }

float CQZ_AffineMatrix::GetYUnit() const { return VectorLength(c, d); }

// Both comparisons are strict, so an all-zero matrix is neither rotated nor scaled here. A 45
// degree rotation also fails this test and IsScaled.
bool CQZ_AffineMatrix::Is90Rotated() const {
  return std::fabs(b) > std::fabs(a * 1000) && std::fabs(c) > std::fabs(d * 1000);
}

bool CQZ_AffineMatrix::IsScaled() const {
  return std::fabs(a) > std::fabs(b * 1000) && std::fabs(d) > std::fabs(c * 1000);
}

CQZ_RectF CQZ_AffineMatrix::GetUnitRect() const {
  CQZ_RectF rect{0, 1, 0, 1};
  TransformRect(rect);
  return rect;
}

float CQZ_AffineMatrix::GetUnitArea() const {
  // Twice the area of the triangle spanned by the two transformed unit
  // vectors, by Heron's formula over its sides and the diagonal.
  const float x = VectorLength(a, b);
  const float y = VectorLength(c, d);
  const float z = VectorLength(a + c, b + d);
  // Half the perimeter. With a = 3 and d = 4 the sides are 3, 4 and 5, s is 6, the product 36 and
  // the result 12.
  const float s = (x + y + z) / 2;
  // Rounding can make the product of a flat triangle slightly negative.
  const float product = std::max(0.0f, s * (s - x) * (s - y) * (s - z));
  return 2 * std::sqrt(product);
}

void CQZ_AffineMatrix::MatchRect(const CQZ_RectF& destination, const CQZ_RectF& source) {
  const float sx = source.left == source.right
                       ? 1
                       : (destination.left - destination.right) / (source.left - source.right);
  const float sy = source.bottom == source.top
                       ? 1
                       : (destination.bottom - destination.top) / (source.bottom - source.top);
  // The offsets pin the left and bottom edges, even on an axis whose scale fell back to 1. Mapping
  // 10..20 onto 100..130 gives sx = 3 and e = 100 - 30 = 70.
  Set(sx, 0, 0, sy, destination.left - source.left * sx, destination.bottom - source.bottom * sy);
}

float CQZ_AffineMatrix::TransformDistance(float distance) const {
  if (distance == 0) return 1;
  return distance * (GetXUnit() + GetYUnit()) / 2;
}

// The 2-D affine transform of the engine: six single-precision coefficients
// mapping a point as x' = a*x + c*y + e, y' = b*x + d*y + f. Rows of
// products read left to right: A.Concat(B) applies A first, then B.
#pragma once

#include <cstdint>

struct CQZ_RectF;

struct CQZ_AffineMatrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // identity by default

  void Set(float a, float b, float c, float d, float e, float f);
  void Copy(const CQZ_AffineMatrix& other) { *this = other; }

  void Transform(float x, float y, float& x_out, float& y_out) const;
  void TransformPoint(float& x, float& y) const { Transform(x, y, x, y); }
  // Replaces the rectangle by the bounding box of its four transformed corners.
  void TransformRect(float& left, float& right, float& top, float& bottom) const;
  void TransformRect(CQZ_RectF& rect) const;

  // This becomes the inverse of m. A matrix without a finite inverse (zero or
  // vanishing determinant) makes this the identity and returns false, so no
  // infinite or NaN coefficient ever leaves here.
  bool SetReverse(const CQZ_AffineMatrix& m);
  // This becomes this x m: this transform first, then m.
  void Concat(const CQZ_AffineMatrix& m);
  void Concat(float a, float b, float c, float d, float e, float f);
  // This becomes this x inverse(m); a singular m changes nothing and returns false.
  bool ConcatInverse(const CQZ_AffineMatrix& m);

  // Scales after the transform: a, c, e by sx; b, d, f by sy.
  void Scale(float sx, float sy);
  void Translate(int32_t dx, int32_t dy);

  float GetXUnit() const;  // length of the transformed x unit vector
  float GetYUnit() const;  // length of the transformed y unit vector
  // Axes swapped (a rotation by an odd multiple of 90 degrees within a factor of 1000).
  bool Is90Rotated() const;
  // Axes kept (no rotation within a factor of 1000).
  bool IsScaled() const;
  CQZ_RectF GetUnitRect() const;  // bounding box of the transformed unit square
  float GetUnitArea() const;      // area of the transformed unit square

  // This becomes the scale-and-translate matrix mapping source onto destination;
  // a source of zero width or height scales that axis by 1.
  void MatchRect(const CQZ_RectF& destination, const CQZ_RectF& source);
  // A distance through the matrix: the mean of the two unit lengths times the
  // distance; a distance of 0 gives 1.
  float TransformDistance(float distance) const;
};

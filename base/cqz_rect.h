// Rectangles of the engine: CQZ_RectF in page orientation (y grows upward)
// and CQZ_RectI in device orientation (y grows downward), with the
// conversions that decide which device pixels a page-space box covers.
#pragma once

#include <cstdint>

struct CQZ_AffineMatrix;

// Integer rectangle; normalised means left <= right and top <= bottom.
struct CQZ_RectI {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  void Normalize();
  // Normalises both; the overlap, or all 0 when there is none. A zero-width
  // or zero-height overlap stays.
  void Intersect(const CQZ_RectI& other);
};

// Float rectangle; normalised means left <= right and bottom <= top. An empty
// result is stored as all 0.
struct CQZ_RectF {
  float left = 0, right = 0, bottom = 0, top = 0;

  // Device rows become page rows one to one: r.top is the bottom here.
  static CQZ_RectF FromRectI(const CQZ_RectI& r);

  void Normalize();
  // Normalises both; the overlap, or all 0 when there is none. A zero-width
  // or zero-height overlap stays.
  void Intersect(const CQZ_RectF& other);
  void Union(const CQZ_RectF& other);  // normalises both, then the joint box
  void Transform(const CQZ_AffineMatrix& matrix);

  // Integer results are clamped to the 32-bit range (NaN gives 0).
  CQZ_RectI GetOuterRect() const;    // smallest pixel rectangle holding the box
  CQZ_RectI GetInnerRect() const;    // largest pixel rectangle inside the box
  CQZ_RectI GetClosestRect() const;  // pixel runs that best match each side

  bool Contains(const CQZ_RectF& other) const;  // on normalised copies, edges included
  bool Contains(float x, float y) const;        // on a normalised copy, edges included
  void UpdateRect(float x, float y);            // grows to take in the point
  // The bounding box of count points given as consecutive x, y pairs; all 0
  // when count is 0 or less.
  void GetBBox(const float* points, int32_t count);
};

// The integer run [start, end) of pixels that best matches the float interval
// [f1, f2]: its length is ceil(f2 - f1) and its start the floor or ceiling of
// f1 with the smaller error (ties go to the floor). Results are clamped to the
// 32-bit range.
void QZ_MatchFloatRange(float f1, float f2, int32_t& start, int32_t& end);

// Points, sizes and rectangles: the Windows records with arithmetic.
#pragma once

#include "classlib/classlib_base.h"

// Value types over SIZE, POINT and RECT that add operators and helpers but no data, so each keeps
// the exact layout of its Windows record. Movement in CRect ends in OffsetRect and resizing in the
// four-sided InflateRect, while the set operations and hit tests go to the Win32 functions.
// Nothing reorders a rectangle's sides on its own: one built or shrunk with left beyond right
// stays that way until NormalizeRect is called.
class CSize : public SIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x, cy = y; }
  CSize(SIZE s) { cx = s.cx, cy = s.cy; }
  CSize(POINT p) { cx = p.x, cy = p.y; }
  CSize(DWORD packed) {
    cx = static_cast<short>(LOWORD(packed)), cy = static_cast<short>(HIWORD(packed));
  }
  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int px, int py) { x = px, y = py; }
  CPoint(POINT p) { x = p.x, y = p.y; }
  CPoint(SIZE s) { x = s.cx, y = s.cy; }
  // Packed as in a mouse message's LPARAM: signed 16-bit x low, y high.
  CPoint(LPARAM packed) {
    // The cast to short keeps the sign, which matters for positions left of or above the origin: a
    // low word of 0xFFFF gives x = -1, not 65535.
    x = static_cast<short>(LOWORD(packed)), y = static_cast<short>(HIWORD(packed));
  }
  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(POINT p) { Offset(p.x, p.y); }
  void Offset(SIZE s) { Offset(s.cx, s.cy); }
  void SetPoint(int px, int py) { x = px, y = py; }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  void operator+=(SIZE s) { Offset(s); }
  void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) { Offset(p); }
  void operator-=(POINT p) { Offset(-p.x, -p.y); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // The difference of two points is a distance, hence a CSize; subtracting a SIZE gives another
  // point.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { SetRect(l, t, r, b); }
  CRect(const RECT& r) { CopyRect(&r); }
  CRect(const RECT* r) { CopyRect(r); }
  // The type of the second argument decides its meaning: from (10, 20), a SIZE of 30 by 40 gives
  // right 40 and bottom 60, while a POINT of (30, 40) gives right 30 and bottom 40.
  CRect(POINT topLeft, SIZE size) {
    SetRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy);
  }
  CRect(POINT topLeft, POINT bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // The corners viewed as points inside the rectangle record.
  CPoint& TopLeft() { return reinterpret_cast<CPoint*>(this)[0]; }
  // Relies on RECT being four LONGs in the order left, top, right, bottom, so element 1 overlays
  // right and bottom. A data member or virtual function added to CPoint would break this. Writes
  // through the reference change the rectangle.
  CPoint& BottomRight() { return reinterpret_cast<CPoint*>(this)[1]; }
  const CPoint& TopLeft() const { return reinterpret_cast<const CPoint*>(this)[0]; }
  const CPoint& BottomRight() const { return reinterpret_cast<const CPoint*>(this)[1]; }
  // Integer division rounds toward zero: sides 0 and 5 give 2, sides -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator RECT*() { return this; }
  operator const RECT*() const { return this; }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  // Stricter than IsRectEmpty, which accepts zero or negative width or height: (5, 5, 5, 5) is
  // empty but not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // The left and top edges count as inside, the right and bottom edges as outside.
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  BOOL EqualRect(const RECT* r) const { return ::EqualRect(this, r); }

  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT* r) { SetRect(r->left, r->top, r->right, r->bottom); }

  void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(const RECT* r) { InflateRect(r->left, r->top, r->right, r->bottom); }
  // Positive amounts move each side outward. Negative ones can carry sides past each other:
  // deflating a width of 10 by 6 on both sides leaves it at -2.
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(const RECT* r) { InflateRect(-r->left, -r->top, -r->right, -r->bottom); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int x, int y) { left += x, right += x, top += y, bottom += y; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Shifts by the distance from the current corner, so the size is kept.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  void NormalizeRect();

  BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  // Win32 subtracts b only where it covers a fully in one direction, since the result must be a
  // single rectangle; otherwise the result is a.
  BOOL SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }

  bool operator==(const RECT& r) const { return ::EqualRect(this, &r) != FALSE; }
  bool operator!=(const RECT& r) const { return !(*this == r); }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator+=(SIZE s) { OffsetRect(s); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  // Without an overlap this rectangle becomes all zeros.
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const {
    CRect r(*this);
    r.OffsetRect(p);
    return r;
  }
  CRect operator-(POINT p) const {
    CRect r(*this);
    r.OffsetRect(-p.x, -p.y);
    return r;
  }
  CRect operator&(const RECT& o) const {
    CRect r;
    r.IntersectRect(this, &o);
    return r;
  }
  CRect operator|(const RECT& o) const {
    CRect r;
    r.UnionRect(this, &o);
    return r;
  }
};

// Each axis is swapped independently: (40, 10, 5, 30) becomes (5, 10, 40, 30).
inline void CRect::NormalizeRect() {
  if (left > right) {
    LONG t = left;
    left = right;
    right = t;
  }
  if (top > bottom) {
    LONG t = top;
    top = bottom;
    bottom = t;
  }
}

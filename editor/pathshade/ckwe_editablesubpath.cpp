#include "editor/pathshade/ckwe_editablesubpath.h"

#include <algorithm>
#include <cmath>

namespace {

// Thirds of a straight-looking bezier segment, as single-precision factors.
constexpr float kOneThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

bool HasClose(int type) { return (type & QZ_PT_CLOSEFIGURE) != 0; }

struct CurvePoint {
  float x, y;
};

CurvePoint Between(const CurvePoint& a, const CurvePoint& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Samples of a bezier segment searched for the point nearest to a click;
// the ends are left out, so both halves of a split keep a length.
constexpr int kCurveSamples = 64;

// The parameter of the segment's sample nearest to (x, y).
float NearestParameter(const CurvePoint (&c)[4], float x, float y) {
  float best = 0.5f, bestDistance = -1;
  for (int i = 1; i < kCurveSamples; ++i) {
    const float t = float(i) / kCurveSamples;
    const CurvePoint a = Between(c[0], c[1], t), b = Between(c[1], c[2], t),
                     d = Between(c[2], c[3], t);
    const CurvePoint on = Between(Between(a, b, t), Between(b, d, t), t);
    const float distance = (on.x - x) * (on.x - x) + (on.y - y) * (on.y - y);
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = t;
    }
  }
  return best;
}

}  // namespace

void KWE_FreeEditPoints(KWE_EditPointArray* points) {
  for (int i = 0; i < points->GetSize(); ++i) delete (*points)[i];
  points->SetSize(0);
}

CKWE_EditableSubpath::CKWE_EditableSubpath(KWE_EditPointArray* points) {
  if (m_points.Copy(*points)) {
    points->SetSize(0);
    return;
  }
  KWE_FreeEditPoints(points);  // no room to hold them: nothing leaks
}

CKWE_EditableSubpath::~CKWE_EditableSubpath() { DeletePoints(); }

CKWE_EditableSubpath* CKWE_EditableSubpath::Copy() const {
  auto* copy = new CKWE_EditableSubpath;
  if (!copy) return nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    const KWE_EditPoint* p = m_points[i];
    if (!copy->AppendPoint(p->type, p->x, p->y)) {
      delete copy;
      return nullptr;
    }
  }
  copy->m_bSelected = m_bSelected;
  copy->m_nTag = m_nTag;
  return copy;
}

void CKWE_EditableSubpath::DeletePoints() { KWE_FreeEditPoints(&m_points); }

KWE_EditPoint* CKWE_EditableSubpath::GetPoint(int index) const {
  return index >= 0 && index < GetCount() ? m_points[index] : nullptr;
}

bool CKWE_EditableSubpath::AppendPoint(KWE_EditPoint* point) {
  if (!point) return false;
  if (m_points.Add(point)) return true;
  delete point;
  return false;
}

bool CKWE_EditableSubpath::AppendPoint(int type, float x, float y) {
  return AppendPoint(new KWE_EditPoint(type, x, y));
}

bool CKWE_EditableSubpath::InsertAt(int index, KWE_EditPoint* point) {
  if (!point) return false;
  KWE_EditPoint** slot = m_points.InsertSpaceAt(index, 1);
  if (!slot) {
    delete point;
    return false;
  }
  *slot = point;
  return true;
}

void CKWE_EditableSubpath::FreeRange(int index, int count) {
  for (int i = index; i < index + count; ++i) delete m_points[i];
  m_points.RemoveAt(index, count);
}

void CKWE_EditableSubpath::Close() {
  if (GetCount() > 0) m_points[GetCount() - 1]->type |= QZ_PT_CLOSEFIGURE;
}

bool CKWE_EditableSubpath::IsClosed() const {
  return GetCount() > 0 && HasClose(m_points[GetCount() - 1]->type);
}

void CKWE_EditableSubpath::GetBounds(float* minX, float* minY, float* maxX, float* maxY) const {
  if (GetCount() == 0) return;
  *minX = *maxX = m_points[0]->x;
  *minY = *maxY = m_points[0]->y;
  for (int i = 1; i < GetCount(); ++i) {
    const KWE_EditPoint* p = m_points[i];
    if (p->x < *minX)
      *minX = p->x;
    else if (p->x > *maxX)
      *maxX = p->x;
    if (p->y < *minY)
      *minY = p->y;
    else if (p->y > *maxY)
      *maxY = p->y;
  }
}

// The operation acts in page space: through the matrix, about the mapped
// anchor, and back.
void CKWE_EditableSubpath::Transform(const CQZ_AffineMatrix& operation, float anchorX,
                                     float anchorY, const CQZ_AffineMatrix& matrix) {
  float px = 0, py = 0;
  matrix.Transform(anchorX, anchorY, px, py);
  CQZ_AffineMatrix t = matrix;
  t.Concat(1, 0, 0, 1, -px, -py);
  t.Concat(operation);
  t.Concat(1, 0, 0, 1, px, py);
  t.ConcatInverse(matrix);
  for (int i = 0; i < GetCount(); ++i) t.TransformPoint(m_points[i]->x, m_points[i]->y);
}

void CKWE_EditableSubpath::Scale(float sx, float sy, float anchorX, float anchorY,
                                 const CQZ_AffineMatrix& matrix) {
  const int n = GetCount();
  if (n == 0) return;
  // A straight vertical or horizontal figure keeps its zero extent.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  GetBounds(&minX, &minY, &maxX, &maxY);
  const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
  if (n == 2) {
    if (m_points[0]->x == m_points[1]->x)
      sx = 1.0f;
    else if (m_points[0]->y == m_points[1]->y)
      sy = 1.0f;
  } else if (n > 2) {
    const KWE_EditPoint* a = m_points[0];
    const KWE_EditPoint* b = m_points[n - 2];
    if (a->x == b->x && a->x == cx)
      sx = 1.0f;
    else if (a->y == b->y && a->y == cy)
      sy = 1.0f;
  }
  CQZ_AffineMatrix f;
  f.Set(sx, 0, 0, sy, 0, 0);
  Transform(f, anchorX, anchorY, matrix);
}

void CKWE_EditableSubpath::Rotate(float angle, float anchorX, float anchorY,
                                  const CQZ_AffineMatrix& matrix) {
  CQZ_AffineMatrix f;
  f.Set(std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0);
  Transform(f, anchorX, anchorY, matrix);
}

// A shear of a straight figure is left as a shear: no factor is forced.
void CKWE_EditableSubpath::Shear(float b, float c, float anchorX, float anchorY,
                                 const CQZ_AffineMatrix& matrix) {
  CQZ_AffineMatrix f;
  f.Set(1, b, c, 1, 0, 0);
  Transform(f, anchorX, anchorY, matrix);
}

void CKWE_EditableSubpath::Offset(float dx, float dy) {
  for (int i = 0; i < GetCount(); ++i) {
    m_points[i]->x += dx;
    m_points[i]->y += dy;
  }
}

void CKWE_EditableSubpath::InsertPoint(float x, float y, int kind, int index) {
  if ((kind != KWE_SEGMENT_LINE && kind != KWE_SEGMENT_BEZIER) || !IsSegmentIndex(kind, index))
    return;
  const int n = GetCount();
  KWE_EditPoint* last = m_points[n - 1];
  if (kind == KWE_SEGMENT_LINE) {
    if (index == n) {  // the closing line: the figure stays closed through the point
      last->type &= ~QZ_PT_CLOSEFIGURE;
      AppendPoint(QZ_PT_LINETO | QZ_PT_CLOSEFIGURE, x, y);
    } else {
      InsertAt(index, new KWE_EditPoint(QZ_PT_LINETO, x, y));
    }
    return;
  }
  if (index == n - 1 && HasClose(last->type)) {
    // The closing line becomes a straight-looking bezier through the point.
    const float x0 = last->x, y0 = last->y;
    last->type = QZ_PT_BEZIERTO;
    AppendPoint(QZ_PT_BEZIERTO, x0 + (x - x0) * kOneThird, y0 + (y - y0) * kOneThird);
    AppendPoint(QZ_PT_BEZIERTO, x0 + (x - x0) * kTwoThirds, y0 + (y - y0) * kTwoThirds);
    AppendPoint(QZ_PT_BEZIERTO | QZ_PT_CLOSEFIGURE, x, y);
    return;
  }
  // The curve is split at its point nearest to the click into two segments
  // that together keep its shape.
  CurvePoint c[4];
  for (int i = 0; i < 4; ++i) c[i] = {m_points[index - 1 + i]->x, m_points[index - 1 + i]->y};
  const float t = NearestParameter(c, x, y);
  const CurvePoint a = Between(c[0], c[1], t), b = Between(c[1], c[2], t),
                   d = Between(c[2], c[3], t);
  const CurvePoint ab = Between(a, b, t), bd = Between(b, d, t);
  const CurvePoint split[5] = {a, ab, Between(ab, bd, t), bd, d};
  FreeRange(index, 2);
  for (int i = 0; i < 5; ++i)
    InsertAt(index + i, new KWE_EditPoint(QZ_PT_BEZIERTO, split[i].x, split[i].y));
}

bool CKWE_EditableSubpath::IsSegmentIndex(int kind, int index) const {
  const int n = GetCount();
  const bool closed = IsClosed();
  const int lastType = n > 0 ? m_points[n - 1]->type : 0;
  if (kind == KWE_SEGMENT_LINE) {
    if (index == n) return closed && (lastType & QZ_PT_TYPE) == QZ_PT_LINETO;
    return index >= 1 && index < n;
  }
  if (index == n - 1 && closed) return (lastType & QZ_PT_TYPE) == QZ_PT_BEZIERTO;
  return index >= 1 && index + 2 < n && (m_points[index]->type & QZ_PT_TYPE) == QZ_PT_BEZIERTO;
}

void CKWE_EditableSubpath::MakeFirst(int index) { m_points[index]->type = QZ_PT_MOVETO; }

int CKWE_EditableSubpath::DeleteSegment(KWE_EditPointArray* out, int kind, int index) {
  const int n = GetCount();
  if (kind != KWE_SEGMENT_LINE && kind != KWE_SEGMENT_BEZIER) {
    if (IsClosed()) {
      KWE_EditPoint* first = m_points[0];
      m_points[n - 1]->type &= ~QZ_PT_CLOSEFIGURE;
      AppendPoint(QZ_PT_LINETO, first->x, first->y);
    }
    return KWE_DELETE_OTHER_KIND;
  }
  // Indexes outside the figure come from no hit test: nothing changes.
  if (!IsSegmentIndex(kind, index)) return KWE_DELETE_OTHER_KIND;
  if (!IsClosed()) return DeleteOpenSegment(out, kind, index);
  KWE_EditPoint* first = m_points[0];
  m_points[n - 1]->type &= ~QZ_PT_CLOSEFIGURE;
  if (!AppendPoint(QZ_PT_LINETO, first->x, first->y)) return KWE_DELETE_OTHER_KIND;
  return DeleteClosedSegment(kind, index, n);
}

int CKWE_EditableSubpath::DeleteOpenSegment(KWE_EditPointArray* out, int kind, int index) {
  const int n = GetCount();
  const int width = kind == KWE_SEGMENT_BEZIER ? 3 : 1;  // points after the segment's start
  if (n == width + 1) return KWE_DELETE_EMPTY;
  if (index == 1) {
    FreeRange(0, width);
    MakeFirst(0);
    return KWE_DELETE_SHORTENED;
  }
  if (index == n - width) {
    FreeRange(index, width);
    return KWE_DELETE_SHORTENED;
  }
  const int split = index + width - 1;  // the segment's end point starts the new figure
  MakeFirst(split);
  for (int i = split; i < n; ++i) out->Add(m_points[i]);
  m_points.SetSize(split);
  if (width == 3) FreeRange(index, 2);
  return KWE_DELETE_SPLIT;
}

int CKWE_EditableSubpath::DeleteClosedSegment(int kind, int index, int n) {
  // n is the count before the explicit closing point was appended.
  if (kind == KWE_SEGMENT_BEZIER) {
    if (n == 4) return KWE_DELETE_EMPTY;
    if (index == 1) {
      FreeRange(0, 3);
      MakeFirst(0);
    } else if (index == n - 1) {
      FreeRange(n, 1);
    } else {
      delete m_points[index];
      delete m_points[index + 1];
      Reopen(index + 2, index - 1);
    }
    return KWE_DELETE_SHORTENED;
  }
  if (n == 2) return KWE_DELETE_EMPTY;
  if (index == n) {
    FreeRange(n, 1);
  } else if (index == 1) {
    FreeRange(0, 1);
    MakeFirst(0);
  } else {
    Reopen(index, index - 1);
  }
  return KWE_DELETE_SHORTENED;
}

// The figure starts at start (made a move point), runs to its end, then on
// from point 1 up to lastKept; the old first point is freed (the records
// between lastKept and start were freed by the caller). Done in place, so
// it needs no memory and cannot leave freed records behind.
void CKWE_EditableSubpath::Reopen(int start, int lastKept) {
  const int n = GetCount();
  KWE_EditPoint** points = m_points.GetData();
  std::rotate(points + 1, points + start, points + n);  // old first, start.., 1..
  delete points[0];
  m_points.RemoveAt(0);
  const int kept = n - start + lastKept;
  m_points.RemoveAt(kept, GetCount() - kept);  // the records the caller freed
  MakeFirst(0);
}

void CKWE_EditableSubpath::WriteTo(QZ_PathPoint* points) const {
  for (int i = 0; i < GetCount(); ++i)
    points[i] = QZ_PathPoint{m_points[i]->x, m_points[i]->y, m_points[i]->type};
}

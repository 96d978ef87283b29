// One figure of a path, a clip path or a shading outline while it is edited
// in place: an ordered list of point records that starts with a move point
// and goes on with straight and bezier segments, a selected flag and the
// tag of the clip path it belongs to. The figure does the point geometry the
// path and shading editors share: bounds, transforms about an anchor in
// page space, point insertion, closing, and segment deletion (which may
// open or split the figure).
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "render/ge/cqz_vectorpath.h"

// One point record: a path point type (QZ_PT_MOVETO 6, QZ_PT_LINETO 2,
// QZ_PT_BEZIERTO 4, the last two optionally with QZ_PT_CLOSEFIGURE) and the
// coordinates in the edited path's own space.
struct KWE_EditPoint : CQZ_Allocated {
  KWE_EditPoint(int32_t t, float px, float py) : type(t), x(px), y(py) {}
  int32_t type;
  float x;
  float y;
};

using KWE_EditPointArray = CQZ_TypedArray<KWE_EditPoint*>;

// Segment kinds of the hit tests, point insertion and segment deletion.
enum : int {
  KWE_SEGMENT_LINE = 1,
  KWE_SEGMENT_BEZIER = 3,
};

// Results of DeleteSegment.
enum : int {
  KWE_DELETE_OTHER_KIND = -1,
  KWE_DELETE_SHORTENED = 0,  // shortened, opened or rotated
  KWE_DELETE_SPLIT = 1,      // the split-off points are in the out array
  KWE_DELETE_EMPTY = 2,      // no segment is left: the caller deletes the figure
};

class CKWE_EditableSubpath : public CQZ_Allocated {
 public:
  CKWE_EditableSubpath() = default;
  // Takes over the records of the array, which is left empty.
  explicit CKWE_EditableSubpath(KWE_EditPointArray* points);
  ~CKWE_EditableSubpath();
  CKWE_EditableSubpath(const CKWE_EditableSubpath&) = delete;
  CKWE_EditableSubpath& operator=(const CKWE_EditableSubpath&) = delete;

  // A deep copy: new records with the same types and coordinates, the same
  // selected flag and tag. Null when memory runs out.
  CKWE_EditableSubpath* Copy() const;
  // Frees every record; the figure stays usable.
  void DeletePoints();
  // Null when the index is not below the count.
  KWE_EditPoint* GetPoint(int index) const;
  int GetCount() const { return m_points.GetSize(); }
  // Takes the record; false (the record freed) when memory runs out.
  bool AppendPoint(KWE_EditPoint* point);
  bool AppendPoint(int type, float x, float y);
  // Adds the close flag to the last point.
  void Close();
  // The last point carries the close flag.
  bool IsClosed() const;

  // Control points count; outputs untouched for an empty figure.
  void GetBounds(float* minX, float* minY, float* maxX, float* maxY) const;
  // Transforms about an anchor of the figure's space; matrix maps that
  // space to page space, where the operation acts.
  void Scale(float sx, float sy, float anchorX, float anchorY, const CQZ_AffineMatrix& matrix);
  void Rotate(float angle, float anchorX, float anchorY, const CQZ_AffineMatrix& matrix);
  void Shear(float b, float c, float anchorX, float anchorY, const CQZ_AffineMatrix& matrix);
  // Moves every point by the distance (the figure's own space).
  void Offset(float dx, float dy);

  // Inserts an on-curve point into the segment a hit test found (kind and
  // index as the segment hit test records them).
  void InsertPoint(float x, float y, int kind, int index);
  // Removes one segment; see the result codes above. Split-off points are
  // moved into out.
  int DeleteSegment(KWE_EditPointArray* out, int kind, int index);

  // Writes the points as path points ({x, y, type}) from the given slot on;
  // the caller makes room for GetCount() of them.
  void WriteTo(QZ_PathPoint* points) const;

  int m_bSelected = 0;
  int m_nTag = -1;  // the clip path index; -1 for a path object's figures

 private:
  void Transform(const CQZ_AffineMatrix& operation, float anchorX, float anchorY,
                 const CQZ_AffineMatrix& matrix);
  // Frees and removes count records from index on.
  void FreeRange(int index, int count);
  bool InsertAt(int index, KWE_EditPoint* point);
  void MakeFirst(int index);
  int DeleteOpenSegment(KWE_EditPointArray* out, int kind, int index);
  int DeleteClosedSegment(int kind, int index, int count);
  void Reopen(int start, int lastKept);
  // The index names a segment of the kind in this figure.
  bool IsSegmentIndex(int kind, int index) const;

  KWE_EditPointArray m_points;  // owned records
};

// Frees every record of the array and empties it.
void KWE_FreeEditPoints(KWE_EditPointArray* points);

// The extracted text of one parsed page: one char record per UTF-16 unit in
// reading order, with the spaces and line breaks the content leaves implicit,
// and the geometric questions the finder and the text tools ask of it.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "base/cqz_string16.h"

class CPDF_Page;
class CPDF_TextObject;

// Kinds of a char record as GetCharInfo reports them.
enum : int32_t {
  KWE_CHAR_NORMAL = 0,     // a char of the content with text
  KWE_CHAR_GENERATED = 1,  // a space or line break extraction inserted
  KWE_CHAR_NO_UNICODE = 2  // a char of the content without text
};

// Results of the index queries.
enum : int32_t {
  KWE_INDEX_NONE = -1,        // no such record (or before the first)
  KWE_INDEX_PAST_END = -2,    // a step beyond the last record
  KWE_INDEX_NOT_PARSED = -3,  // the text page has not been parsed
};

// The public copy of one char record.
struct KWE_CharInfo {
  char16_t unicode = 0;
  int32_t kind = KWE_CHAR_NORMAL;
  float font_size = 0;  // left as given for a record without a font
  float origin_x = 0;
  float origin_y = 0;
  CQZ_RectF box;                           // page space; zero for a generated char
  CPDF_TextObject* text_object = nullptr;  // the page's; null between text objects
  CQZ_AffineMatrix matrix;                 // the form matrix the text lies under
};

struct KWE_PagePoint {
  float x = 0;
  float y = 0;
};

using KWE_RectArray = CQZ_TypedArray<CQZ_RectF>;

class IKWE_TextPage : public CQZ_Allocated {
 public:
  virtual ~IKWE_TextPage() = default;

  // Builds the records and the page text; 0 (and not parsed) when the page
  // is missing or its content is not parsed completely.
  virtual int ParseText() = 0;
  virtual bool IsParsed() const = 0;
  virtual int32_t CountChars() const = 0;
  // Nothing is written when not parsed or out of range.
  virtual void GetCharInfo(int32_t index, KWE_CharInfo& info) const = 0;
  // Appends the rectangles covering records start .. start + count - 1, one
  // per run of one text object (count -1 or past the end: to the last
  // record); a range without content chars gives one all-zero rectangle.
  virtual void GetRangeRects(int32_t start, int32_t count, KWE_RectArray& rects) const = 0;
  // The record whose box holds the point; with tolerances, the nearest one
  // within them. KWE_INDEX_NONE when none, KWE_INDEX_NOT_PARSED.
  virtual int32_t GetIndexAtPos(const KWE_PagePoint& point, float tol_x, float tol_y) const = 0;
  virtual int32_t GetIndexAtPos(float x, float y, float tol_x, float tol_y) const = 0;
  // Step 1 or -1: the neighbour record, skipping generated line breaks;
  // step 2 or -2: the record of the next or previous line nearest in x.
  virtual int32_t GetNextIndex(int32_t index, int32_t step) const = 0;
  virtual CQZ_String16 GetTextInRect(const CQZ_RectF& rect) const = 0;
  // Appends the rectangles covering the records whose boxes meet the
  // rectangle, one per run of one text object.
  virtual void GetCharsInRect(float left, float right, float bottom, float top,
                              KWE_RectArray& rects) const = 0;
  // The rectangles of a range kept in the text page; their number, -1 when
  // not parsed. GetRangeRect reads one; outside the list nothing is written.
  virtual int32_t CountRangeRects(int32_t start, int32_t count) = 0;
  virtual void GetRangeRect(int32_t index, float& left, float& top, float& right,
                            float& bottom) const = 0;
  // The runs of records inside a rectangle kept in the text page; their
  // number, -1 when not parsed. GetBoundaryPair reads one {start, count}.
  virtual int32_t CountRectRects(float left, float top, float right, float bottom) = 0;
  virtual void GetBoundaryPair(int32_t index, int32_t& start, int32_t& count) const = 0;
  // Where the ASCII word around the record ends in the direction (-1 or 1);
  // -1 for a bad argument or when not parsed.
  virtual int32_t GetWordBoundary(int32_t index, int32_t direction) const = 0;
  // The text of a record range; count -1 (or past the end) runs to the end
  // of the page text.
  virtual CQZ_String16 GetText(int32_t start, int32_t count) const = 0;
};

// A text page over the page, which must outlive it; null when memory runs
// out. The caller calls ParseText once and deletes it.
IKWE_TextPage* KWE_CreateTextPage(CPDF_Page* page, int32_t flags);

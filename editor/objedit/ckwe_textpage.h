// The only text page: char records in content order (page objects in list
// order, form XObjects expanded in place, the items of a text object in
// order) and the page text their units make.
#pragma once

#include <cstdint>

#include "base/cqz_chunkedarray.h"
#include "base/cqz_widetextbuilder.h"
#include "editor/objedit/ikwe_textpage.h"

class CPDF_Font;
class CPDF_PageObjectHolder;

// Records one page yields. A dense real page holds some hundred thousand
// chars; a content stream that shows millions is hostile, and its text is
// cut here so that the records (about 70 bytes each) stay within memory.
constexpr int32_t KWE_MAX_TEXT_PAGE_CHARS = 1 << 21;

// One char record. Every record whose text index is not -1 contributed one
// unit of the page text, and these units in record order are the page text;
// a char with several units of text has one record per unit.
struct KWE_TextChar {
  int32_t char_code;  // -1 for a generated char
  char16_t unicode;   // 0 when the record has no text
  float origin_x;
  float origin_y;
  int32_t generated;  // 1 for a space or line break inserted by extraction
  CQZ_RectF box;      // page space; all zero for a generated char
  // The object the char belongs to; null for chars generated between two
  // text objects, the object itself for a space made from a kerning.
  CPDF_TextObject* text_object;
  CQZ_AffineMatrix matrix;  // the form matrix the text lies under
  int32_t text_index;       // position of the unit in the page text, or -1
};

// One run of records inside a rectangle.
struct KWE_TextRun {
  int32_t start;
  int32_t count;
};

class CKWE_TextPage final : public IKWE_TextPage {
 public:
  CKWE_TextPage(CPDF_Page* page, int32_t flags);
  ~CKWE_TextPage() override = default;

  int ParseText() override;
  bool IsParsed() const override { return parsed_; }
  int32_t CountChars() const override { return chars_.GetSize(); }
  void GetCharInfo(int32_t index, KWE_CharInfo& info) const override;
  void GetRangeRects(int32_t start, int32_t count, KWE_RectArray& rects) const override;
  int32_t GetIndexAtPos(const KWE_PagePoint& point, float tol_x, float tol_y) const override;
  int32_t GetIndexAtPos(float x, float y, float tol_x, float tol_y) const override;
  int32_t GetNextIndex(int32_t index, int32_t step) const override;
  CQZ_String16 GetTextInRect(const CQZ_RectF& rect) const override;
  void GetCharsInRect(float left, float right, float bottom, float top,
                      KWE_RectArray& rects) const override;
  int32_t CountRangeRects(int32_t start, int32_t count) override;
  void GetRangeRect(int32_t index, float& left, float& top, float& right,
                    float& bottom) const override;
  int32_t CountRectRects(float left, float top, float right, float bottom) override;
  void GetBoundaryPair(int32_t index, int32_t& start, int32_t& count) const override;
  int32_t GetWordBoundary(int32_t index, int32_t direction) const override;
  CQZ_String16 GetText(int32_t start, int32_t count) const override;

 private:
  // How the top and bottom of a run's first rectangle are found.
  enum class RunHeight { kFontMetrics, kFontMetricsWhenSound };

  const KWE_TextChar& CharAt(int32_t index) const {
    return *static_cast<const KWE_TextChar*>(chars_.GetAt(index));
  }

  // Extraction.
  void WalkHolder(const CPDF_PageObjectHolder& holder, const CQZ_AffineMatrix& matrix,
                  int32_t depth);
  void ProcessTextObject(CPDF_TextObject* object, const CQZ_AffineMatrix& form_matrix,
                         bool page_level);
  void AppendKerningSpace(CPDF_TextObject* object, int32_t item, float adjustment,
                          const CQZ_AffineMatrix& form_matrix);
  void AppendChar(CPDF_TextObject* object, CPDF_Font* font, uint32_t code, float x, float y,
                  const CQZ_AffineMatrix& text_matrix, const CQZ_AffineMatrix& form_matrix);
  // 0 none, 1 space, 2 line break, 3 hyphen join between the last text
  // object and the next one.
  int32_t ClassifyGap(const CPDF_TextObject* next, const CQZ_AffineMatrix& next_form) const;
  bool IsRepetition(const CPDF_TextObject* previous, const CPDF_TextObject* next) const;
  void AppendGenerated(char16_t unit, CPDF_TextObject* object, const CQZ_AffineMatrix& matrix);
  // Appends the record and, for a unit, its text (setting its text index);
  // false when the page is full or memory runs out.
  bool AppendRecord(KWE_TextChar& record);
  void RemoveLastUnit();
  int32_t TextLength() const { return text_.GetSize() / 2; }
  char16_t UnitAt(int32_t position) const;

  // Queries.
  bool HasRecord(int32_t index) const { return index >= 0 && index < CountChars(); }
  CQZ_RectF FirstRunRect(const KWE_TextChar& record, RunHeight height) const;
  template <typename Keep>
  void AppendRunRects(int32_t start, int32_t end, Keep keep, RunHeight height,
                      KWE_RectArray& rects) const;
  int32_t NextOnLine(int32_t index, int32_t step) const;
  bool IsInside(const KWE_TextChar& record, const CQZ_RectF& rect) const;

  CPDF_Page* page_;
  CQZ_ChunkedArray chars_;
  CQZ_WideTextBuilder text_;
  CQZ_String16 page_text_;  // the builder's text once parsing is done
  int32_t flags_;
  CPDF_TextObject* last_object_ = nullptr;
  CQZ_AffineMatrix form_matrix_;  // the one the last text object lies under
  // Where the last content char ends: the origin given to generated chars.
  float end_x_ = 0;
  float end_y_ = 0;
  bool full_ = false;  // no more records are taken
  bool parsed_ = false;
  CQZ_TypedArray<KWE_TextRun> runs_;
  KWE_RectArray range_rects_;
};

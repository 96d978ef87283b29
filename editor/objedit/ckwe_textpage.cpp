#include "editor/objedit/ckwe_textpage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_streamcontentparser.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Records per chunk and index fan-out of the record array: a page with many
// chars never reallocates one large block.
constexpr uint16_t kCharsPerChunk = 512;
constexpr uint8_t kCharIndexFanOut = 8;
// Bytes reserved for the page text up front.
constexpr int32_t kTextReserveBytes = 10240;
// Glyph widths and boxes are in thousandths of text space.
constexpr float kGlyphUnit = 0.001f;
// A gap between text objects wider than this share of the wider glyph at
// either side reads as a space; a shift across the baseline of more than
// kLineShiftGaps such gaps starts a new line.
constexpr float kSpaceGapShare = 0.25f;
constexpr float kLineShiftGaps = 2;
// A text object over the previous one repeats it when their overlap is at
// least as wide as this share of it.
constexpr float kRepeatOverlapShare = 0.5f;
// A kerning wider than the wider neighbouring glyph divided by this reads as
// a space.
constexpr int32_t kSpaceKerningDivisor = 4;
// The rectangles of GetCharsInRect take their height from the font only when
// its ascent is at least this share of its descent (else from the boxes).
constexpr float kSoundAscentShare = 0.1f;
// Best distance of GetIndexAtPos before any candidate, per axis.
constexpr float kFarAway = 5000;

constexpr char16_t kSpace = 32;
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kHyphen = 45;

enum : int32_t { kGapNone = 0, kGapSpace = 1, kGapLineBreak = 2, kGapHyphenJoin = 3 };

bool IsAsciiLetter(char16_t unit) {
  return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
}

bool IsIdentity(const CQZ_AffineMatrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0;
}

bool IsEmptyRect(const CQZ_RectF& r) { return r.left >= r.right || r.bottom >= r.top; }

// The two rectangles share an area.
bool RectsMeet(const CQZ_RectF& a, const CQZ_RectF& b) {
  CQZ_RectF overlap = a;
  overlap.Intersect(b);
  return !IsEmptyRect(overlap);
}

CPDF_Font* FontOf(const CPDF_TextObject* object) {
  return object && object->text_state ? object->text_state->font : nullptr;
}

float FontSizeOf(const CPDF_TextObject* object) {
  return object->text_state ? object->text_state->font_size : 1;
}

bool IsCharItem(const CPDF_TextObject* object, int32_t item, uint32_t& code, float& x, float& y) {
  if (item < 0 || item >= object->CountItems()) return false;
  object->GetItemInfo(item, code, x, y);
  return code != PDF_KERNING_CODE;
}

// The absolute width of the item's code in thousandths; 0 for an item that
// is not a char (a kerning, or none at that index).
int32_t ItemWidth(const CPDF_TextObject* object, CPDF_Font* font, int32_t item) {
  uint32_t code;
  float x, y;
  if (!IsCharItem(object, item, code, x, y)) return 0;
  return std::abs(font->GetCharWidthF(code));
}

// The first (or last) char item of the object, kerning items passed over.
bool EdgeChar(const CPDF_TextObject* object, bool last, uint32_t& code, float& x, float& y) {
  const int32_t count = object->CountItems();
  for (int32_t k = 0; k < count; ++k) {
    if (IsCharItem(object, last ? count - 1 - k : k, code, x, y)) return true;
  }
  return false;
}

// The text a char gives the page: its Unicode text, or else the code itself
// (code 0 gives none).
CQZ_String16 TextOfCode(CPDF_Font* font, uint32_t code) {
  CQZ_String16 text = font->UnicodeFromCharCode(code);
  if (text.IsEmpty() && code != 0) text = CQZ_String16(static_cast<char16_t>(code));
  return text;
}

char16_t FirstUnitOf(CPDF_Font* font, uint32_t code) { return TextOfCode(font, code)[0]; }

CQZ_AffineMatrix TextMatrixUnder(const CPDF_TextObject* object, const CQZ_AffineMatrix& form) {
  CQZ_AffineMatrix matrix = object->GetTextMatrix();
  matrix.Concat(form);
  return matrix;
}

float Width(const CQZ_RectF& r) { return r.right - r.left; }

CQZ_RectF NormalizedRect(float left, float right, float bottom, float top) {
  CQZ_RectF rect;
  rect.left = left;
  rect.right = right;
  rect.bottom = bottom;
  rect.top = top;
  rect.Normalize();
  return rect;
}

void Widen(CQZ_RectF& rect, CQZ_RectF box) {
  box.Normalize();
  rect.left = std::min(rect.left, box.left);
  rect.bottom = std::min(rect.bottom, box.bottom);
  rect.right = std::max(rect.right, box.right);
  rect.top = std::max(rect.top, box.top);
}

}  // namespace

IKWE_TextPage* KWE_CreateTextPage(CPDF_Page* page, int32_t flags) {
  return new CKWE_TextPage(page, flags);
}

CKWE_TextPage::CKWE_TextPage(CPDF_Page* page, int32_t flags)
    : page_(page),
      chars_(static_cast<int32_t>(sizeof(KWE_TextChar)), kCharsPerChunk, kCharIndexFanOut),
      flags_(flags) {
  text_.EstimateSize(kTextReserveBytes);
}

// ---------------------------------------------------------------------------
// Extraction

int CKWE_TextPage::ParseText() {
  parsed_ = false;
  chars_.RemoveAll();
  text_.Clear();
  page_text_.Empty();
  last_object_ = nullptr;
  form_matrix_ = CQZ_AffineMatrix();
  end_x_ = end_y_ = 0;
  full_ = false;
  if (!page_ || page_->GetParseState() != PDF_CONTENT_PARSED) return 0;
  WalkHolder(*page_, CQZ_AffineMatrix(), 0);
  page_text_ = text_.GetWideString();
  parsed_ = true;
  return 1;
}

// The objects of the page, or of a form under its matrix, in list order with
// forms expanded in place; text under an identity matrix reads as page-level
// text.
void CKWE_TextPage::WalkHolder(const CPDF_PageObjectHolder& holder, const CQZ_AffineMatrix& matrix,
                               int32_t depth) {
  if (depth > PDF_MAX_CONTENT_NESTING) return;
  const bool page_level = IsIdentity(matrix);
  for (CQZ_PtrList::Node* node = holder.GetObjectList().GetHead(); node && !full_;
       node = node->next) {
    CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() == PDF_PAGEOBJ_TEXT) {
      ProcessTextObject(static_cast<CPDF_TextObject*>(object), matrix, page_level);
    } else if (object->GetType() == PDF_PAGEOBJ_FORM) {
      const CPDF_FormObject* nested = static_cast<const CPDF_FormObject*>(object);
      if (!nested->form) continue;
      CQZ_AffineMatrix nested_matrix = nested->matrix;
      nested_matrix.Concat(matrix);
      WalkHolder(*nested->form, nested_matrix, depth + 1);
    }
  }
}

void CKWE_TextPage::ProcessTextObject(CPDF_TextObject* object, const CQZ_AffineMatrix& form_matrix,
                                      bool page_level) {
  // Without a font or a single char there is nothing to read, and such an
  // object has no first or last char to measure a gap from.
  CPDF_Font* font = FontOf(object);
  uint32_t code;
  float x, y;
  if (!font || !EdgeChar(object, false, code, x, y)) return;
  if (last_object_) {
    if (page_level && IsRepetition(last_object_, object)) return;
    switch (ClassifyGap(object, form_matrix)) {
      case kGapSpace:
        AppendGenerated(kSpace, nullptr, CQZ_AffineMatrix());
        break;
      case kGapLineBreak:
        AppendGenerated(kCarriageReturn, nullptr, CQZ_AffineMatrix());
        AppendGenerated(kLineFeed, nullptr, CQZ_AffineMatrix());
        break;
      case kGapHyphenJoin:
        RemoveLastUnit();
        break;
    }
  }
  last_object_ = object;
  form_matrix_ = form_matrix;
  const CQZ_AffineMatrix text_matrix = TextMatrixUnder(object, form_matrix);
  for (int32_t i = 0; i < object->CountItems() && !full_; ++i) {
    object->GetItemInfo(i, code, x, y);
    if (code == PDF_KERNING_CODE) {
      AppendKerningSpace(object, i, x, form_matrix);
    } else {
      AppendChar(object, font, code, x, y, text_matrix, form_matrix);
    }
  }
}

// A kerning that moves the next glyph right by more than a quarter of the
// wider neighbour reads as a space (integer thousandths, as the widths).
void CKWE_TextPage::AppendKerningSpace(CPDF_TextObject* object, int32_t item, float adjustment,
                                       const CQZ_AffineMatrix& form_matrix) {
  if (!(adjustment < 0) || TextLength() == 0 || UnitAt(TextLength() - 1) == kSpace) return;
  CPDF_Font* font = FontOf(object);
  uint32_t next_code;
  float x, y;
  if (IsCharItem(object, item + 1, next_code, x, y) && FirstUnitOf(font, next_code) == kSpace)
    return;
  const int32_t wider =
      std::max(ItemWidth(object, font, item - 1), ItemWidth(object, font, item + 1));
  if (std::fabs(adjustment) > wider / kSpaceKerningDivisor)
    AppendGenerated(kSpace, object, form_matrix);
}

void CKWE_TextPage::AppendChar(CPDF_TextObject* object, CPDF_Font* font, uint32_t code, float x,
                               float y, const CQZ_AffineMatrix& text_matrix,
                               const CQZ_AffineMatrix& form_matrix) {
  const CQZ_String16 unicode = TextOfCode(font, code);
  const float scale = FontSizeOf(object) * kGlyphUnit;
  CQZ_RectI glyph;
  font->GetCharBBox(code, glyph);
  KWE_TextChar record{};
  record.char_code = static_cast<int32_t>(code);
  record.text_object = object;
  record.matrix = form_matrix;
  text_matrix.Transform(x, y, record.origin_x, record.origin_y);
  record.box.left = x + glyph.left * scale;
  record.box.right = x + glyph.right * scale;
  record.box.bottom = y + glyph.bottom * scale;
  record.box.top = y + glyph.top * scale;
  text_matrix.TransformRect(record.box);
  record.text_index = -1;
  if (unicode.IsEmpty()) {
    AppendRecord(record);
  } else {
    // A zero unit inside the char's text keeps the index of the unit before it.
    for (int32_t k = 0; k < unicode.GetLength(); ++k) {
      record.unicode = unicode[k];
      if (!AppendRecord(record)) break;
    }
  }
  text_matrix.Transform(x + font->GetCharWidthF(code) * scale, y, end_x_, end_y_);
}

int32_t CKWE_TextPage::ClassifyGap(const CPDF_TextObject* next,
                                   const CQZ_AffineMatrix& next_form) const {
  const CPDF_TextObject* previous = last_object_;
  CPDF_Font* previous_font = FontOf(previous);
  CPDF_Font* next_font = FontOf(next);
  uint32_t previous_code, next_code;
  float previous_x, previous_y, next_x, next_y;
  if (!EdgeChar(previous, true, previous_code, previous_x, previous_y) ||
      !EdgeChar(next, false, next_code, next_x, next_y))
    return kGapNone;
  const float previous_width =
      std::fabs(previous_font->GetCharWidthF(previous_code) * FontSizeOf(previous) * kGlyphUnit);
  const float next_width =
      std::fabs(next_font->GetCharWidthF(next_code) * FontSizeOf(next) * kGlyphUnit);
  const float threshold = std::max(previous_width, next_width) * kSpaceGapShare;

  // The next object's origin in the previous object's text space, both
  // brought to page space through their own form matrices first.
  CQZ_AffineMatrix to_previous;
  if (!to_previous.SetReverse(TextMatrixUnder(previous, form_matrix_))) return kGapLineBreak;
  float page_x, page_y, px, py;
  next_form.Transform(next->GetPosX(), next->GetPosY(), page_x, page_y);
  to_previous.Transform(page_x, page_y, px, py);

  const char16_t first = FirstUnitOf(next_font, next_code);
  const int32_t length = TextLength();
  const char16_t last = length > 0 ? UnitAt(length - 1) : 0;
  if (std::fabs(py) > kLineShiftGaps * threshold) {
    if (length >= 2 && last == kHyphen && IsAsciiLetter(UnitAt(length - 2)) && IsAsciiLetter(first))
      return kGapHyphenJoin;
    return kGapLineBreak;
  }
  if (std::fabs(previous_width + previous_x - px) > threshold && first != kSpace && last != kSpace)
    return kGapSpace;
  return kGapNone;
}

// A text object drawn again over the previous one with the same codes (a
// faked bold or a shadow) is read once.
bool CKWE_TextPage::IsRepetition(const CPDF_TextObject* previous,
                                 const CPDF_TextObject* next) const {
  const CQZ_RectF a = previous->bbox;
  const CQZ_RectF b = next->bbox;
  if (IsEmptyRect(a) && IsEmptyRect(b)) {
    const int32_t count = CountChars();
    if (count >= 2 && Width(CharAt(count - 2).box) < std::fabs(a.left - b.left)) return false;
  } else {
    CQZ_RectF overlap = a;
    overlap.Intersect(b);
    if (IsEmptyRect(overlap)) return false;
    if (std::fabs(Width(overlap) - Width(b)) > kRepeatOverlapShare * Width(b)) return false;
    if (FontSizeOf(previous) != FontSizeOf(next)) return false;
  }
  if (previous->CountItems() != next->CountItems()) return false;
  for (int32_t i = 0; i < next->CountItems(); ++i) {
    uint32_t code_a, code_b;
    float x, y;
    previous->GetItemInfo(i, code_a, x, y);
    next->GetItemInfo(i, code_b, x, y);
    if (code_a != code_b) return false;
  }
  return true;
}

void CKWE_TextPage::AppendGenerated(char16_t unit, CPDF_TextObject* object,
                                    const CQZ_AffineMatrix& matrix) {
  KWE_TextChar record{};
  record.char_code = -1;
  record.unicode = unit;
  record.generated = 1;
  record.text_object = object;
  record.matrix = matrix;
  record.origin_x = end_x_;
  record.origin_y = end_y_;
  AppendRecord(record);
}

bool CKWE_TextPage::AppendRecord(KWE_TextChar& record) {
  if (full_) return false;
  const int32_t count = CountChars();
  void* slot = count < KWE_MAX_TEXT_PAGE_CHARS ? chars_.Add() : nullptr;
  if (!slot) {
    full_ = true;
    return false;
  }
  if (record.unicode != 0) {
    if (!text_.AppendChar(record.unicode)) {
      chars_.RemoveAt(count);
      full_ = true;
      return false;
    }
    record.text_index = TextLength() - 1;
  }
  new (slot) KWE_TextChar(record);
  return true;
}

// Drops the last unit of the page text and the record that gave it (the
// hyphen of a word broken across lines).
void CKWE_TextPage::RemoveLastUnit() {
  const int32_t position = TextLength() - 1;
  if (position < 0) return;
  text_.Delete(position * 2, 2);
  for (int32_t i = CountChars() - 1; i >= 0; --i) {
    if (CharAt(i).text_index == position) {
      chars_.RemoveAt(i);
      return;
    }
  }
}

char16_t CKWE_TextPage::UnitAt(int32_t position) const {
  char16_t unit;
  std::memcpy(&unit, text_.GetBuffer() + position * 2, sizeof(unit));
  return unit;
}

// ---------------------------------------------------------------------------
// Queries

void CKWE_TextPage::GetCharInfo(int32_t index, KWE_CharInfo& info) const {
  if (!parsed_ || !HasRecord(index)) return;
  const KWE_TextChar& record = CharAt(index);
  info.unicode = record.unicode;
  info.kind = record.generated      ? KWE_CHAR_GENERATED
              : record.unicode == 0 ? KWE_CHAR_NO_UNICODE
                                    : KWE_CHAR_NORMAL;
  if (FontOf(record.text_object)) info.font_size = FontSizeOf(record.text_object);
  info.origin_x = record.origin_x;
  info.origin_y = record.origin_y;
  info.box = record.box;
  info.text_object = record.text_object;
  info.matrix = record.matrix;
}

// The first rectangle of a run: its width from the char's box, its height
// from the font's ascent and descent where the font has them.
CQZ_RectF CKWE_TextPage::FirstRunRect(const KWE_TextChar& record, RunHeight height) const {
  CQZ_RectF box = record.box;
  box.Normalize();
  CPDF_Font* font = FontOf(record.text_object);
  if (!font) return box;
  const CQZ_AffineMatrix text_matrix = TextMatrixUnder(record.text_object, record.matrix);
  CQZ_AffineMatrix to_text;
  if (!to_text.SetReverse(text_matrix)) return box;
  float ox, oy;
  to_text.Transform(record.origin_x, record.origin_y, ox, oy);
  const float scale = FontSizeOf(record.text_object) * kGlyphUnit;
  const float width = font->GetCharWidthF(static_cast<uint32_t>(record.char_code)) * scale;
  float descent = font->GetDescent() * scale;
  float ascent = font->GetAscent() * scale;
  bool use_descent = descent != 0;
  bool use_ascent = ascent != 0;
  if (height == RunHeight::kFontMetricsWhenSound) {
    descent = std::min(descent, 0.f);
    ascent = std::max(ascent, 0.f);
    use_descent = use_ascent = ascent >= kSoundAscentShare * std::fabs(descent);
  }
  CQZ_RectF rect = box;
  float x, y;
  if (use_descent) {
    text_matrix.Transform(ox, oy + descent, x, y);
    rect.bottom = y;
  }
  if (use_ascent) {
    text_matrix.Transform(ox + width, oy + ascent, x, y);
    rect.top = y;
  }
  rect.Normalize();
  return rect;
}

// Appends one rectangle per run of one text object over the content records
// in [start, end) that keep accepts, and the open one at the end (all zero
// when there was none).
template <typename Keep>
void CKWE_TextPage::AppendRunRects(int32_t start, int32_t end, Keep keep, RunHeight height,
                                   KWE_RectArray& rects) const {
  CQZ_RectF rect;
  const CPDF_TextObject* run_object = nullptr;
  bool open = false;
  for (int32_t i = start; i < end; ++i) {
    const KWE_TextChar& record = CharAt(i);
    if (record.generated || !keep(record)) continue;
    if (open && record.text_object == run_object) {
      Widen(rect, record.box);
      continue;
    }
    if (open) rects.Add(rect);
    rect = FirstRunRect(record, height);
    run_object = record.text_object;
    open = true;
  }
  rects.Add(rect);
}

void CKWE_TextPage::GetRangeRects(int32_t start, int32_t count, KWE_RectArray& rects) const {
  if (!parsed_) return;
  start = std::max(start, 0);
  const int32_t total = CountChars();
  const int32_t end =
      count < 0 || static_cast<int64_t>(start) + count > total ? total : start + count;
  AppendRunRects(
      start, end, [](const KWE_TextChar&) { return true; }, RunHeight::kFontMetrics, rects);
}

void CKWE_TextPage::GetCharsInRect(float left, float right, float bottom, float top,
                                   KWE_RectArray& rects) const {
  if (!parsed_) return;
  const CQZ_RectF area = NormalizedRect(left, right, bottom, top);
  AppendRunRects(
      0, CountChars(), [&](const KWE_TextChar& record) { return RectsMeet(record.box, area); },
      RunHeight::kFontMetricsWhenSound, rects);
}

int32_t CKWE_TextPage::GetIndexAtPos(const KWE_PagePoint& point, float tol_x, float tol_y) const {
  return GetIndexAtPos(point.x, point.y, tol_x, tol_y);
}

int32_t CKWE_TextPage::GetIndexAtPos(float x, float y, float tol_x, float tol_y) const {
  if (!parsed_) return KWE_INDEX_NOT_PARSED;
  int32_t best = KWE_INDEX_NONE;
  float best_distance = 2 * kFarAway;
  for (int32_t i = 0; i < CountChars(); ++i) {
    const KWE_TextChar& record = CharAt(i);
    if (record.generated) continue;  // no box of its own
    CQZ_RectF box = record.box;
    box.Normalize();
    if (box.Contains(x, y)) return i;
    if (tol_x <= 0 && tol_y <= 0) continue;
    CQZ_RectF near = box;
    near.left -= tol_x / 2;
    near.right += tol_x / 2;
    near.bottom -= tol_y / 2;
    near.top += tol_y / 2;
    if (!near.Contains(x, y)) continue;
    const float dx = std::min(std::fabs(x - box.left), std::fabs(x - box.right));
    const float dy = std::min(std::fabs(y - box.bottom), std::fabs(y - box.top));
    if (dx + dy < best_distance) {
      best_distance = dx + dy;
      best = i;
    }
  }
  return best;
}

int32_t CKWE_TextPage::GetNextIndex(int32_t index, int32_t step) const {
  if (!parsed_) return KWE_INDEX_NOT_PARSED;
  if (step == 1 || step == -1) {
    int32_t i = index + step;
    while (HasRecord(i) && CharAt(i).generated &&
           (CharAt(i).unicode == kCarriageReturn || CharAt(i).unicode == kLineFeed))
      i += step;
    if (i >= CountChars()) return KWE_INDEX_PAST_END;
    if (i < 0) return KWE_INDEX_NONE;
    return i;
  }
  return NextOnLine(index, step == -2 ? -1 : 1);
}

// The record of the adjacent line (the next origin y met walking in the
// direction) whose origin x is nearest to the record's.
int32_t CKWE_TextPage::NextOnLine(int32_t index, int32_t direction) const {
  if (!HasRecord(index)) return KWE_INDEX_NONE;
  const float ox = CharAt(index).origin_x;
  const float oy = CharAt(index).origin_y;
  int32_t i = index + direction;
  while (HasRecord(i) && CharAt(i).origin_y == oy) i += direction;
  if (!HasRecord(i)) return KWE_INDEX_NONE;
  const float line_y = CharAt(i).origin_y;
  int32_t best = KWE_INDEX_NONE;
  float best_distance = 0;
  int32_t previous = KWE_INDEX_NONE;
  float previous_dx = 0;
  for (; HasRecord(i) && CharAt(i).origin_y == line_y; i += direction) {
    const float dx = CharAt(i).origin_x - ox;
    if (dx == 0) return i;
    // Passing the column: the nearer of the two neighbours, the later on a tie.
    if (previous >= 0 && (dx > 0) != (previous_dx > 0))
      return std::fabs(dx) <= std::fabs(previous_dx) ? i : previous;
    if (best < 0 || std::fabs(dx) < best_distance) {
      best = i;
      best_distance = std::fabs(dx);
    }
    previous = i;
    previous_dx = dx;
  }
  return best;
}

// Generated chars have no place of their own (they sit where the char before
// them ends): they join a selection only as the space after a char inside.
bool CKWE_TextPage::IsInside(const KWE_TextChar& record, const CQZ_RectF& rect) const {
  if (record.generated) return false;
  return RectsMeet(record.box, rect) || rect.Contains(record.origin_x, record.origin_y);
}

CQZ_String16 CKWE_TextPage::GetTextInRect(const CQZ_RectF& rect) const {
  CQZ_String16 text;
  if (!parsed_) return text;
  CQZ_RectF area = rect;
  area.Normalize();
  bool previous_inside = false;
  char16_t previous_unit = 0;
  bool have_line = false;
  float line_y = 0;
  for (int32_t i = 0; i < CountChars(); ++i) {
    const KWE_TextChar& record = CharAt(i);
    const bool inside = IsInside(record, area);
    if (inside) {
      if (!have_line) {
        have_line = true;
        line_y = record.origin_y;
      } else if (record.origin_y != line_y && !previous_inside && previous_unit != kSpace) {
        line_y = record.origin_y;
        if (!text.IsEmpty()) text += u"\r\n";
      }
      if (record.unicode != 0) text += record.unicode;
    } else if (previous_inside && record.unicode == kSpace) {
      text += kSpace;
    }
    previous_inside = inside;
    previous_unit = record.unicode;
  }
  return text;
}

int32_t CKWE_TextPage::CountRangeRects(int32_t start, int32_t count) {
  range_rects_.SetSize(0);
  if (!parsed_) return -1;
  GetRangeRects(start, count, range_rects_);
  return range_rects_.GetSize();
}

void CKWE_TextPage::GetRangeRect(int32_t index, float& left, float& top, float& right,
                                 float& bottom) const {
  if (index < 0 || index >= range_rects_.GetSize()) return;
  const CQZ_RectF& rect = range_rects_[index];
  left = rect.left;
  top = rect.top;
  right = rect.right;
  bottom = rect.bottom;
}

int32_t CKWE_TextPage::CountRectRects(float left, float top, float right, float bottom) {
  runs_.SetSize(0);
  if (!parsed_) return -1;
  const CQZ_RectF area = NormalizedRect(left, right, bottom, top);
  bool open = false;
  bool previous_inside = false;
  KWE_TextRun run{0, 0};
  for (int32_t i = 0; i < CountChars(); ++i) {
    const KWE_TextChar& record = CharAt(i);
    const bool inside = IsInside(record, area);
    if (inside) {
      if (!open) run = {i, 0};
      open = true;
      run.count = i - run.start + 1;
    } else if (open && previous_inside && record.unicode == kSpace) {
      run.count = i - run.start + 1;
    } else if (open) {
      runs_.Add(run);
      open = false;
    }
    previous_inside = inside;
  }
  if (open) runs_.Add(run);
  return runs_.GetSize();
}

void CKWE_TextPage::GetBoundaryPair(int32_t index, int32_t& start, int32_t& count) const {
  if (index < 0 || index >= runs_.GetSize()) return;
  start = runs_[index].start;
  count = runs_[index].count;
}

int32_t CKWE_TextPage::GetWordBoundary(int32_t index, int32_t direction) const {
  if (!parsed_ || !HasRecord(index) || (direction != -1 && direction != 1)) return -1;
  auto is_letter = [&](int32_t i) {
    const KWE_TextChar& record = CharAt(i);
    return record.text_index >= 0 && !record.generated && IsAsciiLetter(record.unicode);
  };
  if (!is_letter(index)) return index;
  if (direction < 0) {
    if (index == 0) return -1;
    for (int32_t i = index - 1; i > 0; --i) {
      if (!is_letter(i)) return i;
    }
    return 0;
  }
  for (int32_t i = index + 1; i < CountChars(); ++i) {
    if (!is_letter(i)) return i;
  }
  return CountChars();
}

CQZ_String16 CKWE_TextPage::GetText(int32_t start, int32_t count) const {
  if (!parsed_) return CQZ_String16();
  start = std::max(start, 0);
  const int32_t total = CountChars();
  const bool to_end = count < 0 || static_cast<int64_t>(start) + count >= total;
  const int32_t end = to_end ? total : start + count;
  int32_t first = -1;
  for (int32_t i = start; i < end && first < 0; ++i) first = CharAt(i).text_index;
  if (first < 0) return CQZ_String16();
  if (to_end) return page_text_.Mid(first, page_text_.GetLength() - first);
  int32_t last = -1;
  for (int32_t i = end - 1; i >= start && last < 0; --i) last = CharAt(i).text_index;
  return page_text_.Mid(first, last - first + 1);
}

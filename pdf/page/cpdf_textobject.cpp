/*
 * Builds the items of a text run, places its codes along the baseline and derives the page box
 * from the font's metrics. A run of one item lives in single_code_ without arrays; a longer one
 * uses codes_ and positions_, which is one entry shorter because item 0 sits at the origin. A
 * positions_ entry holds an offset for a code but the TJ number for a kerning item.
 * CalcPositionData rewrites the offsets and keeps the kerning numbers, so it can run again after
 * the font, size, spacing or matrix changes. SetCodesFromSegments leaves that call to its caller.
 */
#include "pdf/page/cpdf_textobject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/font/cpdf_cidfont.h"
#include "pdf/font/cpdf_font.h"

namespace {

constexpr uint32_t kSpaceCode = 32;

// The font when it writes vertically, else null.
const CPDF_CIDFont* VerticalFont(const CPDF_Font* font) {
  if (!font || !font->IsCIDFont()) return nullptr;
  const CPDF_CIDFont* cid_font = static_cast<const CPDF_CIDFont*>(font);
  return cid_font->IsVertWriting() ? cid_font : nullptr;
}

// The code's advance in 1/1000 em: down the column when vertical.
float AdvanceOf(CPDF_Font* font, const CPDF_CIDFont* vertical, uint32_t code) {
  if (vertical) return vertical->GetVertWidth(vertical->CIDFromCharCode(code));
  return static_cast<float>(font->GetCharWidthF(code));
}

}  // namespace

// Drops the old items first, so a refused count or a failed allocation leaves the object empty. On
// success the codes are still unset and the caller must fill them; counts of 0 and 1 need no
// arrays.
bool CPDF_TextObject::AllocItems(int32_t count) {
  FreeItems();
  if (count < 0 || count > PDF_MAX_TEXT_ITEMS) return false;
  if (count > 1) {
    codes_ = static_cast<uint32_t*>(QZ_AllocEx(sizeof(uint32_t) * count, QZ_ALLOC_MAYFAIL));
    positions_ = static_cast<float*>(QZ_AllocEx(sizeof(float) * (count - 1), QZ_ALLOC_MAYFAIL));
    if (!codes_ || !positions_) {
      FreeItems();
      return false;
    }
    std::memset(positions_, 0, sizeof(float) * (count - 1));
  }
  item_count_ = count;
  return true;
}

void CPDF_TextObject::FreeItems() {
  QZ_Free(codes_);
  QZ_Free(positions_);
  codes_ = nullptr;
  positions_ = nullptr;
  item_count_ = 0;
  single_code_ = 0;
}

// The single item has to be answered first, since codes_ is null then.
int32_t CPDF_TextObject::CountChars() const {
  if (item_count_ == 1) return 1;
  int32_t count = 0;
  for (int32_t i = 0; i < item_count_; ++i) count += codes_[i] != PDF_KERNING_CODE;
  return count;
}

void CPDF_TextObject::GetItemInfo(int32_t index, uint32_t& code, float& x, float& y) const {
  code = CodeAt(index);
  x = PositionAt(index);
  y = 0;
  const CPDF_CIDFont* vertical = text_state ? VerticalFont(text_state->font) : nullptr;
  if (!vertical || code == PDF_KERNING_CODE) return;
  // Vertical writing: the offset runs down the column, from the glyph's
  // vertical origin.
  int16_t vx, vy;
  // The stored offset in x is used for y before x is overwritten. With size 10, offset -10 and
  // origin (500, 880), y becomes -10 - 8.8 = -18.8 and x becomes -5.
  vertical->GetVertOrigin(vertical->CIDFromCharCode(code), vx, vy);
  const float scale = text_state->font_size / 1000;
  y = x - vy * scale;
  x = -vx * scale;
}

void CPDF_TextObject::GetCharAndKerning(int32_t index, uint32_t& code, float& kerning) const {
  int32_t seen = -1;
  for (int32_t i = 0; i < item_count_; ++i) {
    // The short circuit keeps kerning items from advancing seen. For the items A, kerning, B,
    // index 1 therefore finds B.
    if (CodeAt(i) == PDF_KERNING_CODE || ++seen != index) continue;
    code = CodeAt(i);
    kerning = i + 1 < item_count_ && CodeAt(i + 1) == PDF_KERNING_CODE ? PositionAt(i + 1) : 0;
    return;
  }
}

// An extent covers the glyph's own advance without character or word spacing, so neighbouring
// extents may leave gaps. A code at offset 20 with width 500 and size 12 gives 20 and 26. Without
// a font nothing is written.
void CPDF_TextObject::GetCharExtents(float* extents) const {
  CPDF_Font* font = text_state ? text_state->font : nullptr;
  if (!font) return;
  float size = text_state->font_size;
  const CPDF_CIDFont* vertical = VerticalFont(font);
  for (int32_t i = 0; i < item_count_; ++i) {
    uint32_t code = CodeAt(i);
    if (code == PDF_KERNING_CODE) continue;
    float start = PositionAt(i);
    *extents++ = start;
    *extents++ = start + AdvanceOf(font, vertical, code) * size / 1000;
  }
}

CQZ_AffineMatrix CPDF_TextObject::GetTextMatrix() const {
  CQZ_AffineMatrix matrix;
  if (text_state) {
    const float* m = text_state->matrix;  // a, c, b, d
    // The state stores a, c, b, d while Set takes a, b, c, d, hence the swapped middle indices.
    matrix.Set(m[0], m[2], m[1], m[3], 0, 0);
  }
  matrix.e = origin_x_;
  matrix.f = origin_y_;
  return matrix;
}

bool CPDF_TextObject::SetCodesFromSegments(const CQZ_String8* strings, const float* kernings,
                                           int32_t n) {
  FreeItems();
  CPDF_Font* font = text_state ? text_state->font : nullptr;
  if (!font || n <= 0) return false;
  // One kerning item goes between consecutive strings, so n strings add n - 1 items. The sum is
  // 64-bit so that it can be checked against the limit before it is narrowed.
  int64_t total = n - 1;
  for (int32_t j = 0; j < n; ++j)
    total += font->CountChars(strings[j].raw_str(), strings[j].GetLength());
  if (total > PDF_MAX_TEXT_ITEMS || !AllocItems(static_cast<int32_t>(total))) return false;
  if (item_count_ <= 1) {
    int32_t offset = 0;
    if (item_count_ == 1)
      single_code_ = font->GetNextChar(strings[0].raw_str(), strings[0].GetLength(), offset);
    return true;
  }
  int32_t index = 0;
  for (int32_t j = 0; j < n; ++j) {
    const uint8_t* bytes = strings[j].raw_str();
    int32_t size = strings[j].GetLength();
    int32_t offset = 0;
    // The index check keeps the writes inside the arrays even if the font reads more codes here
    // than CountChars promised.
    while (offset < size && index < item_count_) {
      int32_t before = offset;
      codes_[index++] = font->GetNextChar(bytes, size, offset);
      if (offset <= before) break;  // a font that reads nothing would loop
    }
    if (j + 1 < n && index < item_count_) {
      codes_[index] = PDF_KERNING_CODE;
      // The number goes into the slot of the kerning item itself. With one-byte codes, "AB" and
      // "C" give A, B, kerning, C, and kernings[0] lands in positions_[1]. Item 0 has no slot.
      if (index > 0) positions_[index - 1] = kernings ? kernings[j] : 0;
      ++index;
    }
  }
  // The font may yield fewer codes than it counted. A run that shrinks to one item must move to
  // single_code_, where CodeAt looks for it; the code is saved first because FreeItems clears it.
  if (index <= 1) {
    uint32_t code = index ? codes_[0] : 0;
    FreeItems();
    single_code_ = code;
  }
  item_count_ = index;
  return true;
}

bool CPDF_TextObject::SetSegments(const CQZ_String8* strings, const float* kernings, int32_t n) {
  if (!SetCodesFromSegments(strings, kernings, n)) return false;
  CalcPositionData(nullptr, nullptr, 1);
  return true;
}

bool CPDF_TextObject::SetText(const CQZ_String8& text) { return SetSegments(&text, nullptr, 1); }

bool CPDF_TextObject::SetData(int32_t count, const uint32_t* codes, const float* positions, float x,
                              float y) {
  if (!AllocItems(count)) return false;
  origin_x_ = x;
  origin_y_ = y;
  if (count == 0) return true;
  if (count == 1) {
    single_code_ = codes[0];
  } else {
    std::memcpy(codes_, codes, sizeof(uint32_t) * count);
    // This brings in the kerning numbers; the entries belonging to codes are overwritten by the
    // recalculation below.
    std::memcpy(positions_, positions, sizeof(float) * (count - 1));
  }
  CalcPositionData(nullptr, nullptr, 1);
  return true;
}

void CPDF_TextObject::SetEmpty() {
  FreeItems();
  bbox.left = bbox.right = origin_x_;
  bbox.top = bbox.bottom = origin_y_;
}

// The new state may bring another font, size or spacing, so both the offsets and the box are
// computed anew.
void CPDF_TextObject::SetTextState(const CPDF_TextState& state) {
  text_state.Assign(state);
  CalcPositionData(nullptr, nullptr, 0);
}

// Offsets are relative to the origin and stay valid, so shifting the box is enough and no font
// metrics are needed.
void CPDF_TextObject::SetPosition(float x, float y) {
  float dx = x - origin_x_;
  float dy = y - origin_y_;
  origin_x_ = x;
  origin_y_ = y;
  bbox.left += dx;
  bbox.right += dx;
  bbox.top += dy;
  bbox.bottom += dy;
}

// The matrix is folded into the text state's 2 x 2 part and the origin, while the font size stays
// as it was. The offsets in text space therefore keep their values, but the box is in page space
// and must be rebuilt.
void CPDF_TextObject::Transform(const CQZ_AffineMatrix& matrix) {
  CPDF_TextStateData* state = text_state.GetWritable();
  if (!state) return;
  CQZ_AffineMatrix text_matrix = GetTextMatrix();
  text_matrix.Concat(matrix);
  state->matrix[0] = text_matrix.a;
  state->matrix[1] = text_matrix.c;
  state->matrix[2] = text_matrix.b;
  state->matrix[3] = text_matrix.d;
  origin_x_ = text_matrix.e;
  origin_y_ = text_matrix.f;
  CalcPositionData(nullptr, nullptr, 0);
}

void CPDF_TextObject::CopyData(const CPDF_PageObject* other) {
  const CPDF_TextObject* source = static_cast<const CPDF_TextObject*>(other);
  // If the allocation fails the copy has no items but still takes the origin.
  if (AllocItems(source->item_count_)) {
    if (item_count_ == 1) {
      single_code_ = source->single_code_;
    } else if (item_count_ > 1) {
      std::memcpy(codes_, source->codes_, sizeof(uint32_t) * item_count_);
      std::memcpy(positions_, source->positions_, sizeof(float) * (item_count_ - 1));
    }
  }
  origin_x_ = source->origin_x_;
  origin_y_ = source->origin_y_;
}

// Walks the items with a running position in text space, storing it as the offset of each code and
// growing the box as it goes. Widths 500 and 250 at size 10 with character spacing 1 give offsets
// 0 and 6 and an advance of 9.5; the spacing after the last code counts too.
void CPDF_TextObject::CalcPositionData(float* advance_x, float* advance_y, float horizontal_scale) {
  CPDF_Font* font = text_state ? text_state->font : nullptr;
  if (!font) {
    bbox.left = bbox.right = origin_x_;
    bbox.top = bbox.bottom = origin_y_;
    if (advance_x) *advance_x = 0;
    if (advance_y) *advance_y = 0;
    return;
  }
  const float scale = text_state->font_size / 1000;
  float min_x = 10000, max_x = -10000, min_y = 10000, max_y = -10000;
  float position = 0;
  // In a CID font the code 32 gets word spacing only if it is a one-byte code.
  bool word_space_applies = !font->IsCIDFont() || font->GetCharSize(kSpaceCode) == 1;
  const CPDF_CIDFont* vertical = VerticalFont(font);
  for (int32_t i = 0; i < item_count_; ++i) {
    uint32_t code = CodeAt(i);
    if (code == PDF_KERNING_CODE) {
      // A positive kerning number moves back against the writing direction: -250 at size 12 adds 3
      // to the position.
      position -= PositionAt(i) * scale;
      continue;
    }
    // Only codes get here, so the kerning numbers survive for the next recalculation.
    if (i > 0) positions_[i - 1] = position;
    CQZ_RectI box;
    font->GetCharBBox(code, box);
    if (vertical) {
      // The box hangs from the vertical origin; the offset runs along y.
      int16_t vx, vy;
      vertical->GetVertOrigin(vertical->CIDFromCharCode(code), vx, vy);
      min_x = std::min(min_x, static_cast<float>(std::min(box.left, box.right) - vx));
      max_x = std::max(max_x, static_cast<float>(std::max(box.left, box.right) - vx));
      min_y = std::min(min_y, position + (std::min(box.top, box.bottom) - vy) * scale);
      max_y = std::max(max_y, position + (std::max(box.top, box.bottom) - vy) * scale);
    } else {
      min_y = std::min(min_y, static_cast<float>(std::min(box.top, box.bottom)));
      max_y = std::max(max_y, static_cast<float>(std::max(box.top, box.bottom)));
      // Along the baseline the box must be scaled at once, as it is added to a position already in
      // text space; the extremes across it can wait until after the loop.
      min_x = std::min(min_x, position + box.left * scale);
      max_x = std::max(max_x, position + box.right * scale);
    }
    position += AdvanceOf(font, vertical, code) * scale;
    if (code == kSpaceCode && word_space_applies) position += text_state->word_space;
    position += text_state->char_space;
  }
  // The horizontal scale affects the reported advance, not the stored offsets or the box.
  if (advance_x) *advance_x = vertical ? 0 : position * horizontal_scale;
  if (advance_y) *advance_y = vertical ? position : 0;
  // The extremes across the writing direction are still in 1/1000 em.
  if (vertical) {
    min_x *= scale;
    max_x *= scale;
  } else {
    min_y *= scale;
    max_y *= scale;
  }
  CQZ_RectF box;
  box.left = min_x;
  box.right = max_x;
  box.bottom = min_y;
  box.top = max_y;
  box.Transform(GetTextMatrix());
  // This widening comes after the transform because it is measured in page units. Without a graph
  // state a line width of 1 is assumed.
  if (PDF_IsStrokingTextMode(text_state->render_mode)) {
    // The outlines are stroked under the CTM they were shown with: half the
    // line width reaches as far on the page as that matrix takes it.
    const float half = graph_state ? graph_state->style.line_width / 2 : 0.5f;
    const float* ctm = text_state->ctm;  // a, c, b, d
    const float across_x = half * std::hypot(ctm[0], ctm[1]);
    const float across_y = half * std::hypot(ctm[2], ctm[3]);
    box.left -= across_x;
    box.right += across_x;
    box.bottom -= across_y;
    box.top += across_y;
  }
  bbox = box;
}

/*
 * Models a row of glyph items in pixels and does the arithmetic of the character grid. Items come
 * from a text object, are placed by Layout, edited at the caret, and turned back into strings and
 * kernings. HitTest and CaretX read the positions Layout wrote, so code that changes Items()
 * directly must call Layout again; Insert and DeleteAt do so themselves. The mark list is empty
 * until the first toggle, then holds one entry per gap, both ends included.
 */
#include "editor/shell/dialogs/kwe_glyphrow.h"

#include <algorithm>
#include <cstdlib>

#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Codes a font may have: two bytes for a CID font, one for the others.
constexpr uint32_t kLastCidCode = 65534;
constexpr uint32_t kLastSimpleCode = 254;
// The rows of the grid a client height shows fully, with a few pixels of
// tolerance for the last.
constexpr int32_t kGridRowSlack = 4;
// Pixels one item and the whole row may take: widths come from the font's
// advances, and the row's sums and hit tests must stay integers.
constexpr int64_t kMaxItemWidth = int64_t(1) << 20;
constexpr int64_t kMaxRowWidth = int64_t(1) << 28;

}  // namespace

// The fraction is cut off: an advance of 500 gives 11 pixels, and an advance of 0 still gives 1.
int32_t KWE_GlyphWidth(int32_t advance) { return static_cast<int32_t>(advance * 0.02 + 1); }

int32_t KWE_GlyphWidthOfBox(const CQZ_RectI& box) {
  // The edges are subtracted in 64 bits, since their distance may not fit in 32, and the absolute
  // value accepts swapped edges.
  const int64_t span = std::llabs(int64_t(box.right) - box.left);
  return KWE_GlyphWidth(static_cast<int32_t>(std::min<int64_t>(span, INT32_MAX)));
}

void KWE_GlyphRow::SetCaret(int caret) { m_nCaret = std::max(0, std::min(caret, Count())); }

int KWE_GlyphRow::Layout() {
  if (m_items.empty()) {
    m_nRowWidth = KWE_GLYPH_EMPTY_ROW;
    return 0;
  }
  // Widths 11 and 21 put the items at x = 5 and 16 and end the row at 37 + 5 = 42. The sum is
  // 64-bit and capped, so x plus a width still fits in 32 bits; items beyond the cap share one
  // position.
  int64_t x = KWE_GLYPH_ROW_MARGIN;
  for (KWE_GlyphItem& item : m_items) {
    item.width = int32_t(std::clamp<int64_t>(item.width, 0, kMaxItemWidth));
    item.x = int32_t(x);
    x = std::min(x + item.width, kMaxRowWidth);
  }
  m_nRowWidth = int32_t(x + KWE_GLYPH_ROW_MARGIN);
  return Count();
}

int KWE_GlyphRow::HitTest(int32_t x, int32_t scroll) const {
  x += scroll;
  if (x <= KWE_GLYPH_ROW_MARGIN) return 0;
  for (int i = 0; i < Count(); ++i) {
    const KWE_GlyphItem& item = m_items[static_cast<size_t>(i)];
    // The left half of an item gives the gap before it, the right half the gap after. With x = 5
    // and width 11 the middle is 10, so 6 to 9 give gap 0 and 10 to 16 give gap 1.
    const int32_t mid = item.x + item.width / 2;
    if (x >= item.x && x < mid) return i;
    if (x >= mid && x < item.x + item.width + 1) return i + 1;
  }
  return Count();
}

int32_t KWE_GlyphRow::CaretX(int index, int32_t scroll) const {
  // The caret stands one pixel left of its item, but past the last item it takes the full row
  // width, end margin included. The index must not be negative.
  const int32_t x = index < Count() ? m_items[static_cast<size_t>(index)].x - 1 : m_nRowWidth;
  return x - scroll;
}

void KWE_GlyphRow::Insert(const KWE_GlyphItem& item) {
  m_items.insert(m_items.begin() + m_nCaret, item);
  // The mark list grows at the same place as the items, so marks after the caret stay with their
  // items; the new entry starts unmarked.
  if (!m_marks.empty()) m_marks.insert(m_marks.begin() + m_nCaret, false);
  ++m_nCaret;
  Layout();
}

bool KWE_GlyphRow::DeleteAt(int index) {
  if (index < 0 || index >= Count()) return false;
  m_items.erase(m_items.begin() + index);
  if (!m_marks.empty()) m_marks.erase(m_marks.begin() + index);
  // The caret keeps its index unless that now lies past the end; it does not step back when an
  // item before it goes.
  if (m_nCaret > Count()) m_nCaret = Count();
  Layout();
  return true;
}

void KWE_GlyphRow::ToggleMark(int gap) {
  if (gap <= 0 || gap >= Count()) return;
  m_marks.resize(static_cast<size_t>(Count()) + 1, false);
  m_marks[static_cast<size_t>(gap)] = !m_marks[static_cast<size_t>(gap)];
}

bool KWE_GlyphRow::IsMarked(int gap) const {
  return gap >= 0 && gap < static_cast<int>(m_marks.size()) && m_marks[static_cast<size_t>(gap)];
}

std::vector<int> KWE_GlyphRow::Marks() const {
  std::vector<int> marks;
  // Starts at 1 because deleting the first item can shift a mark from gap 1 to gap 0, where there
  // is nothing to cut.
  for (int gap = 1; gap < Count(); ++gap)
    if (IsMarked(gap)) marks.push_back(gap);
  return marks;
}

std::vector<KWE_GlyphItem> KWE_GlyphItemsFromText(const CPDF_TextObject* text, bool withSpacing) {
  std::vector<KWE_GlyphItem> items;
  CPDF_Font* font = text && text->text_state ? text->text_state->font : nullptr;
  if (!font) return items;
  for (int32_t i = 0; i < text->CountItems(); ++i) {
    uint32_t code = 0;
    float x = 0, y = 0;
    text->GetItemInfo(i, code, x, y);
    KWE_GlyphItem item;
    if (code == PDF_KERNING_CODE) {
      if (!withSpacing) continue;
      item.kind = KWE_GLYPH_SPACING;
      // For a kerning entry GetItemInfo hands back the spacing number in x, not a position.
      item.spacing = x;
      item.width = KWE_GLYPH_SPACING_WIDTH;
    } else {
      item.code = code;
      item.width = KWE_GlyphWidth(font->GetCharWidthF(code));
    }
    items.push_back(item);
  }
  return items;
}

bool KWE_SegmentsFromGlyphItems(const std::vector<KWE_GlyphItem>& items, const CPDF_Font* font,
                                std::vector<CQZ_String8>* segments, std::vector<float>* kernings) {
  segments->clear();
  kernings->clear();
  if (!font) return false;
  CQZ_String8 run;
  bool anyChar = false;
  for (const KWE_GlyphItem& item : items) {
    if (item.kind == KWE_GLYPH_CHAR) {
      font->AppendChar(&run, item.code);
      anyChar = true;
      continue;
    }
    // A, -50, B gives the strings A and B with the kernings -50 and 0. A leading spacing item
    // gives an empty first string, and a trailing one keeps its number without adding another
    // string.
    segments->push_back(run);
    kernings->push_back(item.spacing);
    run = CQZ_String8();
  }
  if (!run.IsEmpty()) segments->push_back(run);
  // Every string but the last is followed by its kerning.
  kernings->resize(segments->size(), 0.0f);
  return anyChar;
}

int32_t KWE_GridColumns(int32_t clientWidth) {
  return clientWidth > 0 ? clientWidth / KWE_CHAR_CELL : 0;
}

int32_t KWE_GridScrollMax(int32_t codeCount, int32_t columns, int32_t clientHeight) {
  if (columns <= 0) return 0;
  // Rounds up to count a partly filled last row: 255 codes in 10 columns make 26 rows. A height of
  // 296 shows (296 + 4) / 30 = 10 of them, so the last scroll position is 16.
  const int32_t rows = (codeCount + columns - 1) / columns;
  return std::max(0, rows - (clientHeight + kGridRowSlack) / KWE_CHAR_CELL);
}

int32_t KWE_GridCellAt(int32_t x, int32_t y, int32_t scroll, int32_t columns,
                       int32_t clientHeight) {
  if (columns <= 0 || x < 0 || y < 0) return -1;
  const int32_t column = x / KWE_CHAR_CELL;
  const int32_t row = scroll + y / KWE_CHAR_CELL;
  if (column >= columns || row >= scroll + (clientHeight + kGridRowSlack) / KWE_CHAR_CELL) return -1;
  // With 10 columns and scroll 2, the point (65, 40) is column 2 of row 3, cell 32. The index can
  // lie past the last code, so the caller must compare it with the code count.
  return row * columns + column;
}

KWE_GridRows KWE_GridPaintRows(int32_t clipTop, int32_t clipBottom, int32_t clientBottom,
                               int32_t scroll) {
  // At the client's bottom the slack decides about a cut row: heights of 296 and 290 draw 10 and 9
  // rows. A clip ending higher up is rounded up to whole cells, so 100 draws 4 rows.
  const int32_t shownBelow = clipBottom >= clientBottom ? clipBottom + kGridRowSlack
                                                        : clipBottom + KWE_CHAR_CELL - 1;
  return {scroll + clipTop / KWE_CHAR_CELL, scroll + shownBelow / KWE_CHAR_CELL};
}

std::vector<uint32_t> KWE_GridCodes(CPDF_Font* font) {
  std::vector<uint32_t> codes;
  if (!font) return codes;
  const uint32_t last = font->IsCIDFont() ? kLastCidCode : kLastSimpleCode;
  for (uint32_t code = 0; code <= last; ++code) {
    // A Type 3 font is judged by IsGlyphAvailable alone. Other fonts need a glyph index above 0,
    // and an embedded CID font must also report the glyph as available.
    if (font->IsType3Font()) {
      if (font->IsGlyphAvailable(code)) codes.push_back(code);
      continue;
    }
    if (font->GlyphFromCharCode(code) <= 0) continue;
    if (font->IsGlyphAvailable(code) || !font->IsEmbedded() || !font->IsCIDFont())
      codes.push_back(code);
  }
  return codes;
}

// The model of the glyph rows of the graphic keyboard and the Split Text
// dialog: the items of one text object (characters and spacing numbers)
// placed side by side in pixels, the caret between them, hit tests, the
// cut marks of a split, and the arithmetic of the keyboard's character
// grid. Window pixels count from the row's left edge; scroll is the
// horizontal scroll position.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_rect.h"
#include "base/cqz_string8.h"

class CPDF_Font;
class CPDF_TextObject;

enum : int32_t {
  KWE_GLYPH_CHAR = 1,
  KWE_GLYPH_SPACING = 2,
};

struct KWE_GlyphItem {
  int32_t kind = KWE_GLYPH_CHAR;
  uint32_t code = 0;   // a character's code
  float spacing = 0;   // a spacing number, thousandths of the font size
  int32_t x = 0;       // left edge in the row
  int32_t width = 0;
};

// Margins of the row: the first item starts this far in, and the row ends
// this far after the last.
constexpr int32_t KWE_GLYPH_ROW_MARGIN = 5;
// Width of an empty row and of a spacing marker.
constexpr int32_t KWE_GLYPH_EMPTY_ROW = 10;
constexpr int32_t KWE_GLYPH_SPACING_WIDTH = 20;
// Cells of the character grid, pixels square.
constexpr int32_t KWE_CHAR_CELL = 30;

// The width of a character from its advance (thousandths of an em).
int32_t KWE_GlyphWidth(int32_t advance);
// The width of a typed character from its box in the font (thousandths of
// an em, as the font gives it, however far apart its edges lie).
int32_t KWE_GlyphWidthOfBox(const CQZ_RectI& box);

class KWE_GlyphRow {
 public:
  std::vector<KWE_GlyphItem>& Items() { return m_items; }
  const std::vector<KWE_GlyphItem>& Items() const { return m_items; }
  int Count() const { return static_cast<int>(m_items.size()); }
  int32_t RowWidth() const { return m_nRowWidth; }
  int Caret() const { return m_nCaret; }
  void SetCaret(int caret);

  // Places the items from the left margin; the item count.
  int Layout();
  // The gap (0 .. count) a click at x falls into.
  int HitTest(int32_t x, int32_t scroll) const;
  // The x of the gap before the item (the row's end past the last).
  int32_t CaretX(int index, int32_t scroll) const;
  // Inserts at the caret and moves the caret past it.
  void Insert(const KWE_GlyphItem& item);
  bool DeleteAt(int index);

  // Cut marks of a split, one per gap; only gaps between two items flip.
  void ToggleMark(int gap);
  bool IsMarked(int gap) const;
  // The marked gaps in ascending order (character counts for a row of
  // characters).
  std::vector<int> Marks() const;

 private:
  std::vector<KWE_GlyphItem> m_items;
  std::vector<bool> m_marks;
  int32_t m_nRowWidth = 0;
  int m_nCaret = 0;
};

// The items of a text object: one per character with the width of its
// advance, and (with spacing) one per kerning number. Empty without a font.
std::vector<KWE_GlyphItem> KWE_GlyphItemsFromText(const CPDF_TextObject* text, bool withSpacing);
// The strings and kernings of a row: characters run into one string, a
// spacing item ends it (even empty) and adds its number. False when no
// character is left.
bool KWE_SegmentsFromGlyphItems(const std::vector<KWE_GlyphItem>& items, const CPDF_Font* font,
                                std::vector<CQZ_String8>* segments, std::vector<float>* kernings);

// The character grid: columns of a client width (0 when narrower than a
// cell), the last scroll row, and the cell index under a point (-1 for
// none).
int32_t KWE_GridColumns(int32_t clientWidth);
int32_t KWE_GridScrollMax(int32_t codeCount, int32_t columns, int32_t clientHeight);
int32_t KWE_GridCellAt(int32_t x, int32_t y, int32_t scroll, int32_t columns,
                       int32_t clientHeight);
// The rows (counted from the top of the grid, the last one excluded) a
// paint of the clip box's rows draws. A row cut by the client area's bottom
// is drawn only when most of it shows, as only then a click takes it.
struct KWE_GridRows {
  int32_t first;
  int32_t end;
};
KWE_GridRows KWE_GridPaintRows(int32_t clipTop, int32_t clipBottom, int32_t clientBottom,
                               int32_t scroll);
// The codes the grid shows for a font: 0 to 65534 for a CID font, 0 to 254
// otherwise, those with a glyph.
std::vector<uint32_t> KWE_GridCodes(CPDF_Font* font);

// The arithmetic of the property grid that needs no window: where rows and
// editors go, what a point hits, the scroll bar's range, and the column
// widths after a border drag. Every division guards against a zero row
// height or line count (a tiny or minimised grid).
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"

struct KWE_GridMetrics {
  int32_t nameWidth = 0;
  int32_t valueWidth = 0;
  int32_t rowHeight = 20;
  bool header = true;
  int32_t scrollPos = 0;
};

// Top of row index in client coordinates (client top 0).
int32_t KWE_GridRowTop(const KWE_GridMetrics& m, int32_t index);

struct KWE_GridHit {
  bool inHeader = false;
  int32_t row = 0;     // 0 in the header
  int32_t column = 0;  // 0 name, 1 value, 2 right of the value column
};

// False when no row (or the header) is hit, or the point lies exactly on a
// column border. A row is hit from its top to its bottom inclusive.
bool KWE_GridHitTest(const KWE_GridMetrics& m, int32_t rowCount, int32_t x, int32_t y,
                     KWE_GridHit* hit);

// The column border at x (0 name/value, 1 right of the value column), -1 for none.
int32_t KWE_GridBorderAt(const KWE_GridMetrics& m, int32_t x);

// Column widths after a border drag released at x.
int32_t KWE_GridNameWidthAfterDrag(int32_t x);
int32_t KWE_GridValueWidthAfterDrag(int32_t x, int32_t nameWidth);

// Column widths for a client width: the name column takes the widest name
// (never less than the width the layer asked for), the value column the
// rest, up to the room kept at the right for the rows' "<<" marks. While the
// client is too narrow for both, the value column keeps minValue and the
// name column gives way down to the asked width.
void KWE_FitGridColumns(int32_t askedName, int32_t widestName, int32_t clientWidth,
                        int32_t markRoom, int32_t minValue, KWE_GridMetrics* m);

struct KWE_GridScrollRange {
  bool shown = false;
  int32_t maximum = 0;  // range 0..maximum
  int32_t page = 0;
};

// The vertical scroll bar for a client height and row count.
KWE_GridScrollRange KWE_GridScrollBar(const KWE_GridMetrics& m, int32_t clientHeight,
                                      int32_t rowCount);
// Rows that fit under the header; 0 for a grid without room or row height.
int32_t KWE_GridVisibleRows(const KWE_GridMetrics& m, int32_t clientHeight);
// The scroll position after a move, kept within 0 .. maximum - page.
int32_t KWE_GridClampScroll(const KWE_GridScrollRange& range, int32_t pos);
// Pixels of a page scroll: (visible rows - 1) rows.
int32_t KWE_GridPageStep(const KWE_GridMetrics& m, int32_t clientHeight);

// Placement of an open editor on a row and of the row buttons beside it.
struct KWE_EditorPlacement {
  CQZ_RectI editor;
  CQZ_RectI buttons[3];
  int32_t buttonCount = 0;
};
// A text row's edit (lineCount lines) or a choice row's list (list true).
KWE_EditorPlacement KWE_GridPlaceEditor(const KWE_GridMetrics& m, int32_t row,
                                        int32_t buttonCount, int32_t lineCount, bool list);
// The row buttons a row's flags ask for, in order Edit, Remove, Help.
int32_t KWE_GridButtonCount(uint32_t buttonFlags);

// The pane shown by a row's Edit button, inside a grid of clientWidth: a
// pane wider than the room right of its inset ends at the client's right
// edge, so that its border and right part are never cut off.
CQZ_RectI KWE_GridPaneRect(int32_t clientLeft, int32_t clientWidth, int32_t editButtonBottom,
                          int32_t fixedWidth, int32_t fixedHeight, int32_t widthPercent,
                          int32_t heightPercent);

// The height an edit grows by when its text needs scrolling: one line of it.
int32_t KWE_EditLineHeight(int32_t editHeight, int32_t lineCount);

/*
 * Converts a grid's column widths, row height, header flag and scroll position into pixel
 * rectangles, and a point back into a row and column. The functions hold no state and work only
 * from the values passed in. Hit testing and editor placement both take row positions from
 * KWE_GridRowTop, so they agree on where a row lies. A scroll range comes from KWE_GridScrollBar
 * and is then given to KWE_GridClampScroll to limit a position.
 */
#include "editor/shell/widgets/kwe_gridlayout.h"

#include <algorithm>

namespace {

// Row buttons are 16 x 16, each next one 17 pixels further right.
const int32_t kRowButtonSize = 16;
const int32_t kRowButtonStep = 17;
// Pane sizes when the pane gives no positive percentage of the grid's width.
const int32_t kDefaultPaneWidthPercent = 80;
const int32_t kDefaultPaneHeightPercent = 30;
const int32_t kPaneLeftInset = 20;

int32_t HeaderHeight(const KWE_GridMetrics& m) { return m.header ? m.rowHeight : 0; }

}  // namespace

int32_t KWE_GridRowTop(const KWE_GridMetrics& m, int32_t index) {
  // With a header, 20-pixel rows and a scroll position of 30, row 2 starts at 20 + 40 - 30 = 30.
  // Rows scrolled out at the top get smaller or negative values.
  return HeaderHeight(m) + index * m.rowHeight - m.scrollPos;
}

bool KWE_GridHitTest(const KWE_GridMetrics& m, int32_t rowCount, int32_t x, int32_t y,
                     KWE_GridHit* hit) {
  KWE_GridHit result;
  const int32_t nameRight = m.nameWidth;
  const int32_t valueRight = m.nameWidth + m.valueWidth;
  if (x > 0 && x < nameRight) {
    result.column = 0;
  } else if (x > nameRight && x < valueRight) {
    result.column = 1;
  } else if (x > valueRight) {
    result.column = 2;
  } else {
    return false;  // on a border or left of the grid
  }
  // The header is tested before the rows, since scrolled rows can have positions beneath it.
  if (m.header && y >= 0 && y <= m.rowHeight) {
    result.inHeader = true;
    result.row = 0;
    *hit = result;
    return true;
  }
  for (int32_t i = 0; i < rowCount; ++i) {
    int32_t top = KWE_GridRowTop(m, i);
    // Both edges count, so neighbouring rows share a pixel and the upper one wins: with a header,
    // 20-pixel rows and no scrolling, y = 40 is row 0.
    if (y >= top && y <= top + m.rowHeight) {
      result.row = i;
      *hit = result;
      return true;
    }
  }
  return false;
}

int32_t KWE_GridBorderAt(const KWE_GridMetrics& m, int32_t x) {
  // These are the same x positions that KWE_GridHitTest rejects, so a point is on a border or in a
  // column, not both.
  if (x == m.nameWidth) return 0;
  if (x == m.nameWidth + m.valueWidth) return 1;
  return -1;
}

// A width of at least 2 leaves one pixel between the borders, so the column can still be hit.
int32_t KWE_GridNameWidthAfterDrag(int32_t x) { return x > 1 ? x : 2; }

int32_t KWE_GridValueWidthAfterDrag(int32_t x, int32_t nameWidth) {
  return x < nameWidth + 2 ? 2 : x - nameWidth;
}

void KWE_FitGridColumns(int32_t askedName, int32_t widestName, int32_t clientWidth,
                        int32_t markRoom, int32_t minValue, KWE_GridMetrics* m) {
  const int32_t room = clientWidth - markRoom;
  const int32_t name = std::max(askedName, widestName);
  // The name column grows to its widest name only while the value column keeps minValue, but never
  // drops below askedName. Asked 80, widest 150, room 280 and minimum 100 give 150 and 130; with
  // room 180 they give 80 and 100.
  m->nameWidth = std::max(std::min(name, room - minValue), askedName);
  m->valueWidth = std::max(room - m->nameWidth, minValue);
}

KWE_GridScrollRange KWE_GridScrollBar(const KWE_GridMetrics& m, int32_t clientHeight,
                                      int32_t rowCount) {
  KWE_GridScrollRange range;
  const int32_t total = rowCount * m.rowHeight;
  // The header takes one row from the height available. With 20-pixel rows, 10 rows and a height
  // of 120, the total is 200 and the page 100.
  if (m.header && clientHeight - m.rowHeight < total) {
    range.shown = true;
    range.maximum = total;
    range.page = std::max(clientHeight - m.rowHeight, 0);
  } else if (m.header || clientHeight >= total) {
    range.shown = false;
  } else {
    range.shown = true;
    range.maximum = total;
    range.page = std::max(clientHeight, 0);
  }
  return range;
}

int32_t KWE_GridVisibleRows(const KWE_GridMetrics& m, int32_t clientHeight) {
  if (m.rowHeight <= 0) return 0;
  return std::max(clientHeight - HeaderHeight(m), 0) / m.rowHeight;
}

int32_t KWE_GridClampScroll(const KWE_GridScrollRange& range, int32_t pos) {
  // The outer maximum gives 0 when the page is larger than the content.
  return std::max(0, std::min(pos, range.maximum - range.page));
}

int32_t KWE_GridPageStep(const KWE_GridMetrics& m, int32_t clientHeight) {
  // One row less than fits, so a row stays in view as context: 5 visible rows of 20 pixels move by
  // 80.
  return std::max(KWE_GridVisibleRows(m, clientHeight) - 1, 0) * m.rowHeight;
}

int32_t KWE_GridButtonCount(uint32_t buttonFlags) {
  // Each of the three flags adds one, so 0x101 gives 2; other bits are ignored.
  return ((buttonFlags & 0x1) != 0) + ((buttonFlags & 0x10) != 0) + ((buttonFlags & 0x100) != 0);
}

KWE_EditorPlacement KWE_GridPlaceEditor(const KWE_GridMetrics& m, int32_t row,
                                        int32_t buttonCount, int32_t lineCount, bool list) {
  KWE_EditorPlacement placement;
  placement.buttonCount = std::max(0, std::min(buttonCount, 3));
  const int32_t top = KWE_GridRowTop(m, row);
  CQZ_RectI& editor = placement.editor;
  editor.left = m.nameWidth;
  editor.right = m.nameWidth + m.valueWidth - kRowButtonSize * placement.buttonCount;
  if (list) {
    editor.top = top;
    editor.bottom = top + m.rowHeight;
  } else {
    editor.top = top + 1;
    // A text editor starts one pixel below the row's top and may extend over later rows: 3 lines
    // in 20-pixel rows make it 57 high.
    editor.bottom = editor.top + (m.rowHeight - 1) * std::max(lineCount, 1);
  }
  for (int32_t i = 0; i < placement.buttonCount; ++i) {
    CQZ_RectI& button = placement.buttons[i];
    button.left = editor.right + i * kRowButtonStep;
    button.top = editor.top;
    button.right = button.left + kRowButtonSize;
    button.bottom = button.top + kRowButtonSize;
  }
  return placement;
}

CQZ_RectI KWE_GridPaneRect(int32_t clientLeft, int32_t clientWidth, int32_t editButtonBottom,
                           int32_t fixedWidth, int32_t fixedHeight, int32_t widthPercent,
                           int32_t heightPercent) {
  if (widthPercent <= 0) widthPercent = kDefaultPaneWidthPercent;
  if (heightPercent <= 0) heightPercent = kDefaultPaneHeightPercent;
  CQZ_RectI pane;
  pane.left = clientLeft + kPaneLeftInset;
  pane.top = editButtonBottom + 1;
  pane.right = pane.left + (fixedWidth > 0 ? fixedWidth : clientWidth * widthPercent / 100);
  // Cut off at the client's right edge, but never left of the pane's own left side, so the width
  // cannot be negative.
  pane.right = std::max(pane.left, std::min(pane.right, clientLeft + clientWidth));
  // The height percentage is also taken from the client width: a width of 300 with both defaults
  // gives a pane 240 wide and 90 high.
  pane.bottom = pane.top + (fixedHeight > 0 ? fixedHeight : clientWidth * heightPercent / 100);
  return pane;
}

int32_t KWE_EditLineHeight(int32_t editHeight, int32_t lineCount) {
  // Integer division drops the remainder; without a positive line count the whole height is one
  // line.
  return lineCount > 0 ? editHeight / lineCount : editHeight;
}

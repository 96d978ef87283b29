/*
 * Breaks one section into lines and gives its characters positions relative to the section's
 * rectangle. Typeset first has SplitLines record the lines, then PlaceLines turns their widths and
 * heights into coordinates. Measure runs the same splitting with a trial font size and records
 * nothing, so both follow the same breaking rules. CombLayout does no breaking: it refills the
 * section's first line, which an earlier layout must have created.
 */
#include "pdfwrite/vt/cpdf_vttypesetter.h"

#include <cmath>

#include "pdfwrite/vt/cpdf_variabletext.h"
#include "pdfwrite/vt/cpdf_vtrecords.h"

namespace {

// Width of the layout rectangle less the indent, 0 when nothing is left.
float AvailableWidth(const CQZ_RectF& layout, float indent) {
  float width = (layout.right - layout.left) - indent;
  return width > 0 ? width : 0;
}

// room is the unused width; an alignment other than 1 or 2 counts as left.
float AlignmentShift(int32_t alignment, float room) {
  if (alignment == 1) return room * 0.5f;
  if (alignment == 2) return room;
  return 0;
}

struct Metrics {
  float width;
  float ascent;
  float descent;
};

}  // namespace

// Fills lines greedily and goes back to the start of a run when the run does not fit. With 50
// available and characters 10 wide, \"ab cdef\" overflows at e (60); if the space is no word
// character, i returns to c, the first line is 0..2 with width 30, and c opens the next.
CQZ_RectF CPDF_VTTypesetter::SplitLines(bool typesetting, float size) {
  const float leading = engine_.LineLeading(section_);
  const float available = AvailableWidth(engine_.GetLayoutRect(), engine_.LineIndent(section_));
  const bool wrap = engine_.GetWordWrap() != 0;
  const int32_t count = section_.GetWordCount();
  float height = 0;
  float max_width = 0;
  auto add_line = [&](int32_t begin, int32_t end, float width, float ascent, float descent) {
    if (typesetting) {
      CPDF_VTLineInfo info{end - begin + 1, begin, end, 0, 0, width, ascent, descent};
      // The empty line is passed as -1..-1, for which end - begin + 1 would give 1.
      if (begin < 0) info.total_words = 0;
      section_.lines.Add({section_.place.section, section_.lines.GetCount(), -1}, info);
    }
    // descent is negative, so subtracting it adds height: 2 + 9 - (-3) = 14.
    height += leading + ascent - descent;
    if (width > max_width) max_width = width;
  };
  auto measure = [&](const CPDF_VTWordInfo& word) -> Metrics {
    if (typesetting) {
      return {engine_.WordWidth(word), engine_.WordAscent(word, true),
              engine_.WordDescent(word, true)};
    }
    int32_t font = engine_.WordFontIndex(word);
    return {engine_.MeasureWidth(word, size), engine_.FontAscent(font, size),
            engine_.FontDescent(font, size)};
  };

  // A section without characters still gets one line, so that it has a height and a place for the
  // caret.
  if (count == 0) {
    float ascent, descent;
    const CPDF_VTWordProps* props = engine_.IsRichText() ? section_.info.word_props : nullptr;
    if (typesetting && props) {
      ascent = engine_.FontAscent(props->font_index, props->font_size);
      descent = engine_.FontDescent(props->font_index, props->font_size);
    } else {
      float s = typesetting ? engine_.GetFontSize() : size;
      ascent = engine_.FontAscent(engine_.DefaultFontIndex(), s);
      descent = engine_.FontDescent(engine_.DefaultFontIndex(), s);
    }
    add_line(-1, -1, 0, ascent, descent);
    return {0, 0, height, 0};
  }

  int32_t head = 0;
  float w_line = 0, a = 0, d = 0;
  int32_t units = 0, in_line = 0;
  bool run_open = false;
  int32_t run_index = 0;
  float run_width = 0, run_a = 0, run_d = 0;
  int32_t i = 0;
  while (i < count) {
    const CPDF_VTWordInfo& word = *section_.GetWord(i);
    Metrics m = measure(word);
    if (a <= m.ascent) a = m.ascent;
    if (d >= m.descent) d = m.descent;
    if (engine_.IsWordChar(word.character)) {
      if (!run_open) {
        // units counts the runs and single characters on this line; a value of 1 while a run is
        // open means the run began the line.
        ++units;
        run_open = true;
        run_index = i;
        // Saved before this character's width is added, so it is the width of the line without the
        // run.
        run_width = w_line;
        run_a = a;
        run_d = d;
      }
    } else {
      run_open = false;
      ++units;
    }
    ++in_line;
    // With no width available nothing wraps, and the section stays on one line.
    if (wrap && available > 0 && w_line + m.width > available) {
      // A run that did not open the line goes whole to the next one; its
      // start lies after the head, so every break makes progress.
      if (run_open && units != 1) {
        i = run_index;
        w_line = run_width;
        a = run_a;
        d = run_d;
      }
      // A character wider than the whole line gets a line to itself; without this step i would not
      // advance and the loop would never end.
      if (in_line == 1) {
        w_line = m.width;
        ++i;
      }
      add_line(head, i - 1, w_line, a, d);
      head = i;
      w_line = a = d = 0;
      units = in_line = 0;
      run_open = false;
    } else {
      w_line += m.width;
      ++i;
    }
  }
  // When the last character was given its own line, head equals count and no further line is
  // added.
  if (head <= count - 1) add_line(head, count - 1, w_line, a, d);
  return {0, max_width, height, 0};
}

CQZ_RectF CPDF_VTTypesetter::PlaceLines(const CQZ_RectF& split) {
  const float indent = engine_.LineIndent(section_);
  const float leading = engine_.LineLeading(section_);
  const int32_t alignment = engine_.SectionAlignment(section_);
  const float typeset_width = AvailableWidth(engine_.GetLayoutRect(), indent);
  const float split_width = split.right - split.left;
  // The section rectangle starts where the widest line starts, so positions inside it are reduced
  // by shift. Centred in 100, a widest line of 60 gives shift 20; a line of 40 has p = 30 and x =
  // 10 when the indent is 0.
  const float shift = AlignmentShift(alignment, typeset_width - split_width);
  section_.info.line_count = section_.lines.GetCount();
  float y = 0;
  for (int32_t l = 0; l < section_.lines.GetCount(); ++l) {
    CPDF_VTLineInfo& line = section_.lines.GetAt(l)->info;
    float p = AlignmentShift(alignment, typeset_width - line.width);
    line.y = y + leading + line.ascent;
    line.x = indent + p - shift;
    float x = indent + p;
    // The test w >= 0 skips an empty line, whose range is -1..-1.
    for (int32_t w = line.begin_word; w >= 0 && w <= line.end_word; ++w) {
      CPDF_VTWordInfo* word = section_.GetWord(w);
      if (!word) break;
      word->x = x - shift;
      word->y = line.y;
      const CPDF_VTWordProps* props = engine_.WordProps(*word);
      // y grows downward: at baseline 20, a superscript with ascent 6 moves up to 14 and a
      // subscript with descent -2 down to 22.
      if (props && props->script_type == 1) word->y = line.y - engine_.WordAscent(*word, false);
      if (props && props->script_type == 2) word->y = line.y - engine_.WordDescent(*word, false);
      x += engine_.WordWidth(*word);
    }
    y = line.y - line.descent;
  }
  return {shift, shift + split_width, std::fabs(split.top - split.bottom), 0};
}

CQZ_RectF CPDF_VTTypesetter::Typeset() {
  // Only the count is reset, so SplitLines can reuse the line objects; DropUnused must wait until
  // it has finished.
  section_.lines.ResetCount();
  CQZ_RectF split = SplitLines(true, 0);
  section_.lines.DropUnused();
  return PlaceLines(split);
}

CQZ_RectF CPDF_VTTypesetter::Measure(float size) { return SplitLines(false, size); }

CQZ_RectF CPDF_VTTypesetter::CombLayout(int32_t cells) {
  CPDF_VTLine* line = section_.lines.GetAt(0);
  if (!line) return {};
  const CQZ_RectF& layout = engine_.GetLayoutRect();
  const float font_size = engine_.GetFontSize();
  float a = engine_.FontAscent(engine_.DefaultFontIndex(), font_size);
  float d = engine_.FontDescent(engine_.DefaultFontIndex(), font_size);
  const float cell = (layout.right - layout.left) / cells;
  const int32_t count = section_.GetWordCount();
  // Fixed from the default font before the loop; taller characters raise the line's ascent but do
  // not move the baseline.
  const float baseline = engine_.LineLeading(section_) + a;
  int32_t start = 0;
  float line_x = line->info.x;
  // These line_x values last only when no character is placed, since the first one replaces them.
  // Of 10 cells, 3 centred characters start at cell 3 (7 / 2 rounded down), right-aligned ones at
  // cell 7.
  switch (engine_.SectionAlignment(section_)) {
    case 0:
      line_x = cell * 0.5f;
      break;
    case 1:
      start = (cells - count) / 2;
      line_x = start * cell - cell * 0.5f;
      break;
    case 2:
      start = cells - count;
      line_x = start * cell - cell * 0.5f;
      break;
    default:
      break;
  }
  float right = 0;
  for (int32_t i = 0; i < count && i < cells; ++i) {
    CPDF_VTWordInfo* next = section_.GetWord(i + 1);
    float next_width = 0;
    if (next) {
      // Cleared before the widths are read, so a gap from an earlier layout cannot enter them.
      next->tail = 0;
      next_width = engine_.WordWidth(*next);
    }
    CPDF_VTWordInfo& word = *section_.GetWord(i);
    word.tail = 0;
    float w = engine_.WordWidth(word);
    float ascent = engine_.WordAscent(word, false);
    float descent = engine_.WordDescent(word, false);
    word.y = baseline;
    word.x = (static_cast<float>(i + start) + 0.5f) * cell - w * 0.5f;
    if (i == 0) line_x = word.x;
    // The gap up to the next character: with cells of 20 and widths 8 and 6, the first spans
    // 6..14, the next starts at 27, and the tail is 13. The last character gets none.
    float tail = cell - (w + next_width) * 0.5f;
    word.tail = next && tail > 0 ? tail : 0;
    right = word.x + w;
    if (a <= ascent) a = ascent;
    if (d >= descent) d = descent;
  }
  // An empty comb line keeps the empty-line marks so no place points past the end.
  line->info = {count, count > 0 ? 0 : -1, count - 1, line_x, baseline, right - line_x, a, d};
  return {0, right, baseline - d, 0};
}

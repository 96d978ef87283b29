/*
 * Turns colours, borders and laid-out text into the operator text of a PDF content stream. A
 * colour is read from a default-appearance string or a number array into a kind with components,
 * and the border drawers turn it back into an operator, taking empty text as the sign to skip that
 * part. Text goes through a walk object that is fed one iterator step at a time and remembers the
 * last position and font, so that moves and font changes are written just where something changes.
 * In continuous mode the walk buffers codes by run and by line, so its final step must be called
 * to get the last line out.
 */
#include "pdfwrite/form/pdf_appearancepieces.h"

#include "base/cqz_textbuilder.h"
#include "base/qz_parsenumber.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/parser/cpdf_wordparser.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdfwrite/cpdf_appearancefontmap.h"
#include "pdfwrite/vt/cpdf_variabletextiterator.h"

namespace {

// The operands of the first occurrence of the operator with that many
// operands, as numbers; false when there is none.
bool ReadOperands(CQZ_String8View text, const char* op, int count, float* values) {
  // The values are written only after the operator is found, so a failed search leaves them
  // untouched. PDF_ParseDAColor relies on this when it tries three operators with one zeroed
  // array.
  CPDF_WordParser parser(text);
  if (!parser.SeekTokenParams(op, count)) return false;
  for (int i = 0; i < count; ++i) values[i] = QZ_StringToFloat(parser.GetWord());
  return true;
}

CQZ_String8 Text(const CQZ_TextBuilder& builder) { return builder.GetByteString(); }

// Two nested rectangles filled with the even-odd rule "f*", which leaves the inner one open. For a
// 100 by 20 box at the origin and w 1 they are "0 0 100 20 re" and "1 1 98 18 re", a ring one unit
// wide.
void SolidBorder(CQZ_TextBuilder& out, const CQZ_RectF& r, float w,
                 const CPDF_AppearanceColor& color) {
  CQZ_String8 op = PDF_GenerateColorOperator(color, true);
  if (op.IsEmpty()) return;
  out << op << r.left << " " << r.bottom << " " << r.right - r.left << " " << r.top - r.bottom
      << " re\n"
      << r.left + w << " " << r.bottom + w << " " << r.right - r.left - 2 * w << " "
      << r.top - r.bottom - 2 * w << " re\n"
      << "f*\n";
}

// A stroke lies half on each side of its path, so the path runs w / 2 inside the rectangle and the
// outer edge of the stroke meets the rectangle's edge. The line width and dash stay set in the
// graphics state afterwards, which is why the caller's "q" and "Q" matter here.
void DashedBorder(CQZ_TextBuilder& out, const CQZ_RectF& r, float w,
                  const CPDF_AppearanceColor& color, const CPDF_AppearanceDash& dash) {
  CQZ_String8 op = PDF_GenerateColorOperator(color, false);
  if (op.IsEmpty()) return;
  const float h = w / 2;
  out << op << w << " w [" << dash.on << " " << dash.off << "] " << dash.phase << " d\n"
      << r.left + h << " " << r.bottom + h << " m\n"
      << r.left + h << " " << r.top - h << " l\n"
      << r.right - h << " " << r.top - h << " l\n"
      << r.right - h << " " << r.bottom + h << " l\n"
      << r.left + h << " " << r.bottom + h << " l S\n";
}

// The two bevels, then an outer frame half the width wide.
void BeveledBorder(CQZ_TextBuilder& out, const CQZ_RectF& r, float w,
                   const CPDF_AppearanceColor& color, const CPDF_AppearanceColor& left_top,
                   const CPDF_AppearanceColor& right_bottom) {
  // Half the width goes to the frame and half to the bevels: with w 2 the frame covers 0 to 1 from
  // the edge and the bevels 1 to 2. Each of the three parts is left out on its own when its colour
  // is none.
  const float h = w / 2;
  CQZ_String8 op = PDF_GenerateColorOperator(left_top, true);
  if (!op.IsEmpty()) {
    // An L along the left and top sides between the insets h and w. Its ends are cut diagonally at
    // the bottom left and top right corners, where the other bevel fits against it.
    out << op << r.left + h << " " << r.bottom + h << " m\n"
        << r.left + h << " " << r.top - h << " l\n"
        << r.right - h << " " << r.top - h << " l\n"
        << r.right - w << " " << r.top - w << " l\n"
        << r.left + w << " " << r.top - w << " l\n"
        << r.left + w << " " << r.bottom + w << " l f\n";
  }
  op = PDF_GenerateColorOperator(right_bottom, true);
  if (!op.IsEmpty()) {
    out << op << r.right - h << " " << r.top - h << " m\n"
        << r.right - h << " " << r.bottom + h << " l\n"
        << r.left + h << " " << r.bottom + h << " l\n"
        << r.left + w << " " << r.bottom + w << " l\n"
        << r.right - w << " " << r.bottom + w << " l\n"
        << r.right - w << " " << r.top - w << " l f\n";
  }
  op = PDF_GenerateColorOperator(color, true);
  if (!op.IsEmpty()) {
    // The inner rectangle is inset by h on each side, so it is narrower by 2 * h, which is w.
    out << op << r.left << " " << r.bottom << " " << r.right - r.left << " " << r.top - r.bottom
        << " re\n"
        << r.left + h << " " << r.bottom + h << " " << r.right - r.left - w << " "
        << r.top - r.bottom - w << " re f*\n";
  }
}

// The line is centred w / 2 above the bottom edge, so the stroke fills the strip from the bottom
// up to w.
void UnderlineBorder(CQZ_TextBuilder& out, const CQZ_RectF& r, float w,
                     const CPDF_AppearanceColor& color) {
  CQZ_String8 op = PDF_GenerateColorOperator(color, false);
  if (op.IsEmpty()) return;
  const float h = w / 2;
  out << op << w << " w\n"
      << r.left << " " << r.bottom + h << " m\n"
      << r.right << " " << r.bottom + h << " l S\n";
}

struct Point {
  float x = 0, y = 0;
  bool operator!=(const Point& other) const { return x != other.x || y != other.y; }
};

// Moves the text position from the previous point to the new one.
void MoveTo(CQZ_TextBuilder& out, Point& previous, const Point& next) {
  // "Td" counts from the start of the current text line, not from the end of the last shown text,
  // so differences between stored points are enough. From (0, 0) to (10, 700) gives "10 700 Td",
  // then on to (10, 686) gives "0 -14 Td".
  if (!(next != previous)) return;
  out << next.x - previous.x << " " << next.y - previous.y << " Td\n";
  previous = next;
}

// The text walk, with the three builders of the continuous mode: the
// result, the current line and the codes of the current run.
class TextWalk {
 public:
  TextWalk(IPDF_AppearanceFontMap* map, float offset_x, float offset_y, uint16_t password_char)
      : map_(map), offset_x_(offset_x), offset_y_(offset_y), password_char_(password_char) {}

  // Takes one iterator step: a change of section or line closes the current line and moves, a
  // change of font closes the current run, and then the word's codes join the run.
  void Continuous(CPDF_VariableTextIterator* iterator) {
    const CPDF_WordPlace& place = iterator->GetPlace();
    CPDF_VTWordDesc word;
    const bool has_word = iterator->GetWord(word) != 0;
    if (place.section != last_.section || place.line != last_.line) {
      // With no codes pending, the line buffer is kept and the next line is added to it. Its moves
      // are already counted in the previous point, so throwing them away would shift the text that
      // follows.
      if (!run_.IsEmpty()) {
        FlushRun();
        result_ << line_;
        line_.Clear();
      }
      Point next;
      CPDF_VTLineDesc line;
      if (has_word) {
        next = {word.x + offset_x_, word.y + offset_y_};
      } else if (iterator->GetLine(line)) {
        next = {line.x + offset_x_, line.y + offset_y_};
      } else {
        // With neither a word nor a line to give a position, the point stays as it is and MoveTo
        // writes nothing.
        next = previous_;
      }
      MoveTo(line_, previous_, next);
    }
    if (has_word) {
      if (word.font_index != font_index_) {
        // The codes gathered so far belong to the old font and must be shown before the new "Tf"
        // takes effect.
        FlushRun();
        line_ << PDF_GetFontOperator(map_, word.font_index, word.font_size);
        font_index_ = word.font_index;
      }
      run_ += PDF_GetWordCodes(map_, font_index_, word.character, password_char_);
    }
    last_ = place;
  }

  // Writes straight to the result, one show per character. The advance of the character before
  // does not matter, since each "Td" starts from the last stored point.
  void Positioned(CPDF_VariableTextIterator* iterator) {
    CPDF_VTWordDesc word;
    if (!iterator->GetWord(word)) return;
    MoveTo(result_, previous_, {word.x + offset_x_, word.y + offset_y_});
    if (word.font_index != font_index_) {
      result_ << PDF_GetFontOperator(map_, word.font_index, word.font_size);
      font_index_ = word.font_index;
    }
    result_ << PDF_GetShowTextOperator(
        PDF_GetWordCodes(map_, font_index_, word.character, password_char_));
  }

  // The last run ends its line; a line without codes is dropped.
  CQZ_String8 Finish() {
    if (!run_.IsEmpty()) {
      FlushRun();
      result_ << line_;
    }
    return Text(result_);
  }

 private:
  // Moves the pending codes into the line as one show and empties the run, so a second call adds
  // nothing.
  void FlushRun() {
    if (run_.IsEmpty()) return;
    line_ << PDF_GetShowTextOperator(run_);
    run_.Empty();
  }

  IPDF_AppearanceFontMap* map_;
  float offset_x_, offset_y_;
  uint16_t password_char_;
  CQZ_TextBuilder result_;
  CQZ_TextBuilder line_;
  CQZ_String8 run_;
  // Starts at the origin, as the text position does after "BT"; the output therefore has to come
  // first in its text block.
  Point previous_;
  // No font is selected yet, so the first word with font 0 or 1 writes its "Tf".
  int32_t font_index_ = -1;
  // A copy of the place, because the iterator's own one is held by reference and changes as it
  // moves on.
  CPDF_WordPlace last_;
};

}  // namespace

CQZ_String8 PDF_GenerateColorOperator(const CPDF_AppearanceColor& color, bool fill) {
  CQZ_TextBuilder out;
  switch (color.kind) {
    case PDF_APPEARANCE_COLOR_GRAY:
      out << color.c1 << (fill ? " g\n" : " G\n");
      break;
    case PDF_APPEARANCE_COLOR_RGB:
      out << color.c1 << " " << color.c2 << " " << color.c3 << (fill ? " rg\n" : " RG\n");
      break;
    case PDF_APPEARANCE_COLOR_CMYK:
      out << color.c1 << " " << color.c2 << " " << color.c3 << " " << color.c4
          << (fill ? " k\n" : " K\n");
      break;
    // No operator for a colour of no kind: the empty text tells the border drawers to skip the
    // part.
    default:
      break;
  }
  return Text(out);
}

// The order of the tries decides, not the order in the string: "1 0 0 rg 0 g" gives gray 0.
// Components the operator does not have stay 0 from the array.
CPDF_AppearanceColor PDF_ParseDAColor(CQZ_String8View default_appearance) {
  CPDF_AppearanceColor color;
  float v[4] = {0, 0, 0, 0};
  if (ReadOperands(default_appearance, "g", 1, v)) {
    color.kind = PDF_APPEARANCE_COLOR_GRAY;
  } else if (ReadOperands(default_appearance, "rg", 3, v)) {
    color.kind = PDF_APPEARANCE_COLOR_RGB;
  } else if (ReadOperands(default_appearance, "k", 4, v)) {
    color.kind = PDF_APPEARANCE_COLOR_CMYK;
  } else {
    return color;
  }
  color.c1 = v[0];
  color.c2 = v[1];
  color.c3 = v[2];
  color.c4 = v[3];
  return color;
}

CPDF_AppearanceColor PDF_ArrayToAppearanceColor(const CPDF_Array* array) {
  CPDF_AppearanceColor color;
  // Without an array the count is 0 and the result has no colour. Counts other than 1, 3 and 4
  // return before the loop, which keeps its index within the four component pointers.
  const int count = array ? array->GetCount() : 0;
  if (count == 1) {
    color.kind = PDF_APPEARANCE_COLOR_GRAY;
  } else if (count == 3) {
    color.kind = PDF_APPEARANCE_COLOR_RGB;
  } else if (count == 4) {
    color.kind = PDF_APPEARANCE_COLOR_CMYK;
  } else {
    return color;
  }
  float* components[] = {&color.c1, &color.c2, &color.c3, &color.c4};
  for (int i = 0; i < count; ++i) *components[i] = array->GetNumber(i);
  return color;
}

CQZ_String8 PDF_GenerateBorder(const CQZ_RectF& rect, float width,
                               const CPDF_AppearanceColor& color,
                               const CPDF_AppearanceColor& left_top,
                               const CPDF_AppearanceColor& right_bottom, int32_t style,
                               const CPDF_AppearanceDash& dash) {
  CQZ_TextBuilder out;
  if (width <= 0) return CQZ_String8();
  switch (style) {
    case PDF_BORDER_DASHED:
      DashedBorder(out, rect, width, color, dash);
      break;
    case PDF_BORDER_BEVELED:
    // Inset is drawn just as beveled; the two differ only in the colours the caller passes.
    case PDF_BORDER_INSET:
      BeveledBorder(out, rect, width, color, left_top, right_bottom);
      break;
    case PDF_BORDER_UNDERLINE:
      UnderlineBorder(out, rect, width, color);
      break;
    default:
      SolidBorder(out, rect, width, color);
      break;
  }
  return Text(out);
}

CQZ_String8 PDF_GetWordCodes(IPDF_AppearanceFontMap* map, int32_t font_index, uint16_t character,
                             uint16_t password_char) {
  // Checked before the font, so a password is masked even when the map has no font for the index.
  if (password_char) return CQZ_String8(static_cast<char>(password_char & 0xFF));
  CPDF_Font* font = map ? map->GetFont(font_index) : nullptr;
  if (!font) return CQZ_String8();
  const CQZ_String8& base = font->GetBaseFont();
  // For these two fonts the low byte of the character is itself the code, with no lookup from
  // Unicode.
  if (base.Equal("Symbol") || base.Equal("ZapfDingbats"))
    return CQZ_String8(static_cast<char>(character & 0xFF));
  const int32_t code = font->CharCodeFromUnicode(static_cast<char16_t>(character));
  if (code == -1) return CQZ_String8();
  CQZ_String8 codes;
  font->AppendChar(&codes, static_cast<uint32_t>(code));
  return codes;
}

CQZ_String8 PDF_GetShowTextOperator(const CQZ_String8& codes) {
  if (codes.IsEmpty()) return CQZ_String8();
  CQZ_TextBuilder out;
  out << PDF_EncodeString(codes, false) << " Tj\n";
  return Text(out);
}

// The alias comes decoded from a document; written as a name, a crafted one
// cannot add operators to the stream.
CQZ_String8 PDF_GetFontOperator(IPDF_AppearanceFontMap* map, int32_t font_index, float size) {
  CQZ_String8 alias = map ? map->GetFontAlias(font_index) : CQZ_String8();
  // Written as a negated test so that a not-a-number size is refused along with zero and negative
  // ones.
  if (alias.IsEmpty() || !(size > 0)) return CQZ_String8();
  CQZ_TextBuilder out;
  out << "/" << PDF_NameEncode(alias) << " " << size << " Tf\n";
  return Text(out);
}

CQZ_String8 PDF_GenerateTextContent(IPDF_AppearanceFontMap* map,
                                    CPDF_VariableTextIterator* iterator, float offset_x,
                                    float offset_y, bool continuous, uint16_t password_char,
                                    const CPDF_WordRange* visible) {
  if (!iterator) return CQZ_String8();
  if (visible) {
    iterator->SetPlace(visible->begin);
  } else {
    iterator->SetIndex(0);
  }
  TextWalk walk(map, offset_x, offset_y, password_char);
  while (iterator->NextWord()) {
    // The range includes its end: the walk stops at the first place beyond it.
    if (visible && iterator->GetPlace() > visible->end) break;
    if (continuous) {
      walk.Continuous(iterator);
    } else {
      walk.Positioned(iterator);
    }
  }
  return walk.Finish();
}

/*
 * Keeps a list of records as the working copy of a text object and writes it back after each edit.
 * Prepare fills the list and has to come first, since typing and deleting are refused while the
 * caret is still -1. An edit is noted in the undo list and applied to the records; Rebuild then
 * renumbers the characters and turns the records into segments and kernings, and Layout reads the
 * new extents back from the object to place the cells. Undo and Redo replay the noted edits on the
 * same records and end in the same Rebuild. The placeholder space is a record too, but it is not
 * noted as an edit.
 */
#include "editor/objedit/ckwe_texteditbuffer.h"

#include <algorithm>
#include <cstdlib>

#include "base/cqz_string8.h"
#include "base/qz_round.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// Page space to whole units: half a unit added, cut toward zero, clamped to
// the 32-bit range.
int WholeUnit(float value) { return QZ_Truncate(value + 0.5f); }

void MapCorner(const CQZ_AffineMatrix& m, float x, float y, int* out) {
  float px = 0, py = 0;
  m.Transform(x, y, px, py);
  out[0] = WholeUnit(px);
  out[1] = WholeUnit(py);
}

// Which side of the edge a to b the point lies on (the sign of the cross
// product).
double Side(const int* a, const int* b, float x, float y) {
  return static_cast<double>(b[0] - a[0]) * (y - a[1]) - static_cast<double>(b[1] - a[1]) * (x - a[0]);
}

// The point is inside when it does not lie left of one edge and right of another, so the test
// works for mirrored and rotated cells alike, and a point on an edge counts as inside. For a cell
// from (0,0) to (10,10), the point (15,5) gives +50 at the bottom edge and -50 at the end edge,
// and is outside.
bool InsideCell(const KWE_TextCharRecord& record, float x, float y) {
  // Around the cell: start-bottom, end-bottom, end-top, start-top.
  const int* corners[4] = {record.box[0], record.box[1], record.box[3], record.box[2]};
  bool positive = false, negative = false;
  for (int i = 0; i < 4; ++i) {
    const double side = Side(corners[i], corners[(i + 1) % 4], x, y);
    positive = positive || side > 0;
    negative = negative || side < 0;
  }
  return !(positive && negative);
}

}  // namespace

CKWE_TextEditBuffer::CKWE_TextEditBuffer(CPDF_TextObject* text) : m_pText(text) {}

CPDF_Font* CKWE_TextEditBuffer::Font() const {
  return m_pText && m_pText->text_state ? m_pText->text_state->font : nullptr;
}

bool CKWE_TextEditBuffer::Prepare() {
  CPDF_Font* font = Font();
  if (!font) return false;
  if (m_pText->CountItems() == 0) {
    m_bPlaceholder = true;
    // The space is written into the object itself before the items are read, so the loop below
    // picks it up like ordinary text.
    m_pText->SetText(CQZ_String8(" "));
  }
  m_records.clear();
  int chars = 0;
  for (int32_t i = 0; i < m_pText->CountItems(); ++i) {
    uint32_t code = 0;
    float x = 0, y = 0;
    m_pText->GetItemInfo(i, code, x, y);
    KWE_TextCharRecord record;
    if (code == PDF_KERNING_CODE) {
      record.adjustment = true;
      record.value = x;
    } else {
      record.code = code;
      record.charIndex = chars++;
      m_nLastCharRecord = static_cast<int>(m_records.size());
    }
    m_records.push_back(record);
  }
  Layout();
  // The maximum covers a text that holds adjustments but no characters, where the last index is
  // -1.
  m_nCaret = std::max(0, LastCharIndex());
  if (m_bPlaceholder) m_nCaret = 0;
  return true;
}

int CKWE_TextEditBuffer::CountChars() const {
  int count = 0;
  for (const KWE_TextCharRecord& record : m_records) count += !record.adjustment;
  return count;
}

// A text of one space alone shows nothing and cannot be selected: it counts
// as empty, as the placeholder does.
bool CKWE_TextEditBuffer::IsEmptyText() const {
  if (m_bPlaceholder || CountChars() == 0) return true;
  if (CountChars() != 1) return false;
  // There is exactly one character here, so the first record that is not an adjustment decides.
  for (const KWE_TextCharRecord& record : m_records)
    if (!record.adjustment) return record.code == SpaceCode();
  return false;
}

uint32_t CKWE_TextEditBuffer::SpaceCode() const {
  const int32_t code = Font() ? Font()->CharCodeFromUnicode(u' ') : -1;
  return code < 0 ? 32 : static_cast<uint32_t>(code);
}

// Ascent and descent are scaled so that the cell is as high as the font size: size 12 with ascent
// 750 and descent -250 gives -3 and 9. The text state must exist; Layout runs after a font was
// found through it, and GetCaretLine tests for it.
void CKWE_TextEditBuffer::CellLimits(float* bottom, float* top) const {
  CPDF_Font* font = Font();
  const float size = m_pText->text_state->font_size;
  const float ascent = font ? static_cast<float>(font->GetAscent()) : 0;
  const float descent = font ? static_cast<float>(font->GetDescent()) : 0;
  if (ascent - descent <= 0) {
    // A font without metrics: the usual split of four fifths above.
    *bottom = -0.2f * size;
    *top = 0.8f * size;
    return;
  }
  *bottom = size * descent / (ascent - descent);
  *top = size * ascent / (ascent - descent);
}

// Character records are matched with the object's characters by order, k counting the records that
// are not adjustments. The object must therefore have been rewritten from the records before this
// runs, or the cells belong to other characters.
void CKWE_TextEditBuffer::Layout() {
  const int count = m_pText->CountChars();
  std::vector<float> extents(2 * static_cast<size_t>(std::max(count, 1)), 0.0f);
  if (count > 0) m_pText->GetCharExtents(extents.data());
  const CQZ_AffineMatrix m = m_pText->GetTextMatrix();
  float bottom = 0, top = 0;
  CellLimits(&bottom, &top);
  int k = 0;
  for (size_t i = 0; i < m_records.size(); ++i) {
    KWE_TextCharRecord& record = m_records[i];
    if (record.adjustment) continue;
    m_nLastCharRecord = static_cast<int>(i);
    const float start = k < count ? extents[2 * k] : 0;
    const float end = k < count ? extents[2 * k + 1] : 0;
    ++k;
    MapCorner(m, start, bottom, record.box[0]);
    MapCorner(m, end, bottom, record.box[1]);
    MapCorner(m, start, top, record.box[2]);
    MapCorner(m, end, top, record.box[3]);
  }
}

// Returns the record count when no character has the index, which is how a caret behind the last
// character becomes an insertion at the end. The indexes are current only after Rebuild has
// renumbered them.
int CKWE_TextEditBuffer::RecordOfChar(int charIndex) const {
  for (size_t i = 0; i < m_records.size(); ++i)
    if (!m_records[i].adjustment && m_records[i].charIndex == charIndex) return static_cast<int>(i);
  return static_cast<int>(m_records.size());
}

void CKWE_TextEditBuffer::PushEdit(const KWE_TextEditRecord& edit) {
  // Cutting the list at the undo position drops the undone edits, so nothing can be redone after a
  // new change.
  m_edits.resize(static_cast<size_t>(m_nUndoPos));
  m_edits.push_back(edit);
  m_nUndoPos = static_cast<int>(m_edits.size());
}

void CKWE_TextEditBuffer::InsertRecord(uint32_t code, int at) {
  KWE_TextCharRecord record;
  record.code = code;
  // This number is provisional: the characters behind it keep their old ones until Rebuild counts
  // them all again.
  record.charIndex = m_nCaret;
  at = std::max(0, std::min(at, static_cast<int>(m_records.size())));
  m_records.insert(m_records.begin() + at, record);
  ++m_nCaret;
}

bool CKWE_TextEditBuffer::InsertChar(uint32_t code) {
  if (m_nCaret < 0 || !Font()) return false;
  if (m_bPlaceholder) {
    m_records.clear();
    m_bPlaceholder = false;
    m_nLastCharRecord = 0;
  }
  // The new character goes directly before the character at the caret and so behind an adjustment
  // that precedes it: with a, adjustment, b and the caret at 1, the position is 2.
  int position = RecordOfChar(m_nCaret);
  if (position > m_nLastCharRecord + 1) position = static_cast<int>(m_records.size());
  KWE_TextEditRecord edit;
  edit.code = code;
  edit.index = position;
  edit.groupStart = true;
  edit.operation = KWE_TextEditRecord::kInserted;
  edit.caret = m_nCaret;
  PushEdit(edit);
  InsertRecord(code, position);
  Rebuild();
  return true;
}

// Each removed record becomes an edit of its own, and the first one opens the group, so that one
// Undo brings all of them back. From a, adjustment, b, adjustment, c, removing b at position 2
// takes out index 1 three times and leaves a, c. The caller must call Rebuild afterwards.
void CKWE_TextEditBuffer::RemoveCharRecord(int position) {
  bool charGroupStart = true;
  auto removeAt = [&](int index, bool groupStart) {
    // This reference is invalid after the erase below, so the fields are copied into the edit
    // first.
    const KWE_TextCharRecord& record = m_records[static_cast<size_t>(index)];
    KWE_TextEditRecord edit;
    edit.adjustment = record.adjustment;
    edit.code = record.code;
    edit.value = record.value;
    edit.index = index;
    edit.groupStart = groupStart;
    edit.operation = KWE_TextEditRecord::kRemoved;
    edit.caret = m_nCaret;
    PushEdit(edit);
    m_records.erase(m_records.begin() + index);
  };
  if (position >= 1 && m_records[static_cast<size_t>(position - 1)].adjustment) {
    removeAt(position - 1, true);
    --position;
    charGroupStart = false;
  }
  removeAt(position, charGroupStart);
  // When the character was the last record, the one now at the end is looked at instead; it can be
  // a second adjustment that stood in front of the character.
  int next = position < static_cast<int>(m_records.size()) ? position : position - 1;
  if (next >= 0 && next < static_cast<int>(m_records.size()) &&
      m_records[static_cast<size_t>(next)].adjustment)
    removeAt(next, false);
  if (m_records.empty()) {
    // The placeholder stands in for the empty text.
    m_bPlaceholder = true;
    KWE_TextCharRecord record;
    record.code = SpaceCode();
    record.charIndex = 0;
    m_records.push_back(record);
    m_nLastCharRecord = 0;
    m_nCaret = 0;
  }
}

bool CKWE_TextEditBuffer::DeleteChar(bool backwards) {
  if (m_records.empty() || m_bPlaceholder || m_nCaret < 0) return false;
  int target = m_nCaret;
  if (backwards) {
    if (m_nCaret == 0) return false;
    target = m_nCaret - 1;
  } else if (LastCharIndex() < m_nCaret) {
    return false;
  }
  const int position = std::min(RecordOfChar(target), m_nLastCharRecord);
  RemoveCharRecord(position);
  // The caret moves after the removal, because the edits have to store the caret from before it.
  // The placeholder has already set it to 0.
  if (backwards && !m_bPlaceholder) --m_nCaret;
  Rebuild();
  return true;
}

void CKWE_TextEditBuffer::ClampCaret() {
  m_nCaret = std::max(0, std::min(m_nCaret, LastCharIndex() + 1));
}

void CKWE_TextEditBuffer::MoveCaret(int delta) {
  if (m_records.empty() || m_bPlaceholder) return;
  m_nCaret += delta;
  ClampCaret();
}

void CKWE_TextEditBuffer::Home() {
  if (!m_bPlaceholder) m_nCaret = 0;
}

void CKWE_TextEditBuffer::End() {
  if (!m_bPlaceholder) m_nCaret = LastCharIndex() + 1;
}

void CKWE_TextEditBuffer::HitTest(float x, float y) {
  for (const KWE_TextCharRecord& record : m_records) {
    if (!record.adjustment && InsideCell(record, x, y)) {
      m_nCaret = record.charIndex;
      return;
    }
  }
  m_nCaret = 0;
}

bool CKWE_TextEditBuffer::Undo() {
  if (m_nUndoPos <= 0) return false;
  if (m_bPlaceholder) {
    // The placeholder was never an edit: it goes before the removed
    // characters come back.
    m_records.clear();
    m_bPlaceholder = false;
  }
  while (m_nUndoPos > 0) {
    // Going backwards through the group finds the records as each edit left them, so the stored
    // indexes fit. The caret ends at the value stored in the edit that opened the group.
    const KWE_TextEditRecord& edit = m_edits[static_cast<size_t>(--m_nUndoPos)];
    const int index = std::max(0, std::min(edit.index, static_cast<int>(m_records.size())));
    if (edit.operation == KWE_TextEditRecord::kInserted) {
      if (index < static_cast<int>(m_records.size())) m_records.erase(m_records.begin() + index);
    } else {
      KWE_TextCharRecord record;
      record.adjustment = edit.adjustment;
      record.code = edit.code;
      record.value = edit.value;
      m_records.insert(m_records.begin() + index, record);
    }
    m_nCaret = edit.caret;
    if (edit.groupStart) break;
  }
  // Undoing the first character typed over the placeholder leads here.
  if (m_records.empty()) {
    m_bPlaceholder = true;
    KWE_TextCharRecord space;
    space.code = 32;
    m_records.push_back(space);
  }
  Rebuild();
  ClampCaret();
  return true;
}

bool CKWE_TextEditBuffer::Redo() {
  if (!CanRedo()) return false;
  do {
    const KWE_TextEditRecord edit = m_edits[static_cast<size_t>(m_nUndoPos++)];
    if (m_bPlaceholder) {
      m_records.clear();
      m_bPlaceholder = false;
    }
    const int index = std::max(0, std::min(edit.index, static_cast<int>(m_records.size())));
    if (edit.operation == KWE_TextEditRecord::kInserted) {
      // The caret is set before the insertion, because InsertRecord numbers the record by it and
      // then moves it on.
      m_nCaret = edit.caret;
      InsertRecord(edit.code, index);
    } else {
      if (index < static_cast<int>(m_records.size())) m_records.erase(m_records.begin() + index);
      m_nCaret = edit.caret;
    }
  } while (CanRedo() && !m_edits[static_cast<size_t>(m_nUndoPos)].groupStart);
  if (m_records.empty()) {
    m_bPlaceholder = true;
    KWE_TextCharRecord space;
    space.code = SpaceCode();
    m_records.push_back(space);
  }
  Rebuild();
  ClampCaret();
  return true;
}

// Each kerning follows the segment with the same index: A, adjustment 120, B becomes the segments
// "A" and "B" with the kernings 120 and 0. An adjustment of 0 does not break a segment.
bool CKWE_TextEditBuffer::Rebuild() {
  CPDF_Font* font = Font();
  if (!font) return false;
  std::vector<CQZ_String8> segments(1);
  std::vector<float> kernings;
  int chars = 0;
  for (KWE_TextCharRecord& record : m_records) {
    if (!record.adjustment) {
      record.charIndex = chars++;
      font->AppendChar(&segments.back(), record.code);
      continue;
    }
    if (record.value == 0) continue;
    CQZ_String8 text;
    text.Format("%f", record.value);
    kernings.push_back(static_cast<float>(std::atof(text.c_str())));
    segments.emplace_back();
  }
  // An adjustment at the end has opened a segment that got no characters, so both are taken off.
  // The record stays in the list; Layout skips adjustments, so the cells still match.
  if (segments.back().IsEmpty() && segments.size() > 1) {
    segments.pop_back();
    kernings.pop_back();
  }
  if (chars == 0) {
    m_pText->SetEmpty();
    return false;
  }
  // The last segment has no adjustment behind it; the 0 gives both arrays the same length, as
  // SetSegments takes one count for them.
  kernings.push_back(0);
  // A text that begins with an adjustment is written with it too.
  m_pText->SetSegments(segments.data(), kernings.data(), static_cast<int32_t>(segments.size()));
  Layout();
  return true;
}

void CKWE_TextEditBuffer::GetCaretLine(int line[4]) const {
  line[0] = line[1] = line[2] = line[3] = 0;
  if (!m_pText || !m_pText->text_state) return;
  const int count = m_pText->CountChars();
  std::vector<float> extents(2 * static_cast<size_t>(std::max(count, 1)), 0.0f);
  if (count > 0) m_pText->GetCharExtents(extents.data());
  const int caret = std::max(0, m_nCaret);
  float x = 0;
  // Before a character the line stands at its start, behind the last one at that one's end: with
  // three characters, caret 3 reads extents[5]. Without characters x stays 0.
  if (caret < count) {
    x = extents[2 * caret];
  } else if (count > 0) {
    x = extents[2 * count - 1];
  }
  float bottom = 0, top = 0;
  CellLimits(&bottom, &top);
  const CQZ_AffineMatrix m = m_pText->GetTextMatrix();
  MapCorner(m, x, bottom, line);
  MapCorner(m, x, top, line + 2);
}

bool CKWE_TextEditBuffer::GetCellsBox(float box[4]) const {
  bool any = false;
  for (const KWE_TextCharRecord& record : m_records) {
    if (record.adjustment) continue;
    for (const int* corner : record.box) {
      const float x = static_cast<float>(corner[0]), y = static_cast<float>(corner[1]);
      // The first corner sets all four limits, so the box need not be initialised by the caller;
      // it is left untouched when the result is false.
      if (!any) {
        box[0] = box[1] = x;
        box[2] = box[3] = y;
        any = true;
      }
      box[0] = std::min(box[0], x);
      box[1] = std::max(box[1], x);
      box[2] = std::min(box[2], y);
      box[3] = std::max(box[3], y);
    }
  }
  return any;
}

// The characters of one text object while it is edited in place: a record
// per item of the object (character or position adjustment) with the cell
// it occupies on the page, the caret between characters, typing and
// deleting with an undo list of its own, and the object rewritten from the
// records after every change. An object without characters shows one
// placeholder space, which the first typed character replaces.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_Font;
class CPDF_TextObject;

// One item of the edited text.
struct KWE_TextCharRecord {
  bool adjustment = false;
  uint32_t code = 0;  // the char code; unused for an adjustment
  double value = 0;   // the adjustment in thousandths of text space
  int charIndex = -1;  // among the characters; -1 for an adjustment
  // The cell in page space, whole units: start-bottom, end-bottom,
  // start-top, end-top; zero for an adjustment.
  int box[4][2] = {};
};

// One change in the undo list.
struct KWE_TextEditRecord {
  enum Operation : int { kInserted = 1, kRemoved = 2 };
  bool adjustment = false;
  uint32_t code = 0;
  double value = 0;
  int index = 0;  // where the record was inserted or removed
  bool groupStart = false;
  Operation operation = kInserted;
  int caret = 0;  // the caret before the change
};

class CKWE_TextEditBuffer {
 public:
  // The object stays the caller's and must outlive the buffer.
  explicit CKWE_TextEditBuffer(CPDF_TextObject* text);

  // Reads the object's items (an object without any gets the placeholder)
  // and puts the caret before the last character. False without a font.
  bool Prepare();

  CPDF_TextObject* GetText() const { return m_pText; }
  const std::vector<KWE_TextCharRecord>& Records() const { return m_records; }
  int GetCaret() const { return m_nCaret; }
  int CountChars() const;
  bool IsPlaceholder() const { return m_bPlaceholder; }
  // Nothing is left but the placeholder, one space alone, or nothing at all.
  bool IsEmptyText() const;

  // The code at the caret; false while the caret is not placed. The
  // object is rewritten.
  bool InsertChar(uint32_t code);
  // Backspace (backwards) or Delete; false when nothing was removed. A
  // character takes a position adjustment on either side with it.
  bool DeleteChar(bool backwards);

  // Caret moves; nothing happens without records or over the placeholder.
  void MoveCaret(int delta);
  void Home();
  void End();
  // Puts the caret before the character whose cell holds the page point,
  // or at 0 when none does.
  void HitTest(float x, float y);

  bool CanUndo() const { return m_nUndoPos > 0; }
  bool CanRedo() const { return m_nUndoPos < static_cast<int>(m_edits.size()); }
  bool HasChanged() const { return m_nUndoPos > 0; }
  // One group of the undo list each; false when there is none.
  bool Undo();
  bool Redo();

  // The caret line in page space, whole units: (x0, y0) to (x1, y1).
  void GetCaretLine(int line[4]) const;
  // The box of the cells from the first to the last record (left, right,
  // bottom, top), false without records.
  bool GetCellsBox(float box[4]) const;

  // Rewrites the object from the records and lays the cells out anew;
  // false when no character is left (the object is then empty).
  bool Rebuild();

 private:
  void Layout();
  void CellLimits(float* bottom, float* top) const;
  int LastCharIndex() const { return CountChars() - 1; }
  int RecordOfChar(int charIndex) const;
  void PushEdit(const KWE_TextEditRecord& edit);
  void RemoveCharRecord(int position);
  void InsertRecord(uint32_t code, int at);
  void ClampCaret();
  CPDF_Font* Font() const;
  // The font's code of the space; 32 when it has none.
  uint32_t SpaceCode() const;

  CPDF_TextObject* m_pText;
  std::vector<KWE_TextCharRecord> m_records;
  std::vector<KWE_TextEditRecord> m_edits;
  int m_nCaret = -1;
  int m_nUndoPos = 0;
  int m_nLastCharRecord = 0;
  bool m_bPlaceholder = false;
};

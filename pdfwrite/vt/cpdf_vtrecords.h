// Records of the variable-text engine: caret places, rich-text properties,
// characters, lines and sections. Positions are internal coordinates: x
// rightward from the left edge of the layout rectangle, y downward from its
// top; internal rectangles hold the lower edge (larger y) in bottom.
#pragma once

#include <climits>
#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"

// A caret position: after character `word` of line `line` in section
// `section`; word -1 is the start of the line (on a later line an alias of
// the end of the line before). -1 fields are unset.
struct CPDF_WordPlace {
  int32_t section = -1;
  int32_t line = -1;
  int32_t word = -1;

  CPDF_WordPlace() = default;
  CPDF_WordPlace(int32_t s, int32_t l, int32_t w) : section(s), line(l), word(w) {}

  // Lexicographic by section, line, word: <0, 0 or >0.
  int32_t Compare(const CPDF_WordPlace& other) const;
  bool operator==(const CPDF_WordPlace& o) const { return Compare(o) == 0; }
  bool operator!=(const CPDF_WordPlace& o) const { return Compare(o) != 0; }
  bool operator<(const CPDF_WordPlace& o) const { return Compare(o) < 0; }
  bool operator>(const CPDF_WordPlace& o) const { return Compare(o) > 0; }
  bool operator<=(const CPDF_WordPlace& o) const { return Compare(o) <= 0; }
  bool operator>=(const CPDF_WordPlace& o) const { return Compare(o) >= 0; }
};

// value + 1 and value - 1, held at the ends of the 32-bit range: places
// come from callers and may hold any value.
inline int32_t PDF_VTNext(int32_t value) { return value < INT32_MAX ? value + 1 : value; }
inline int32_t PDF_VTPrev(int32_t value) { return value > INT32_MIN ? value - 1 : value; }

// Two places in order: the constructor swaps them when the second is smaller.
struct CPDF_WordRange {
  CPDF_WordPlace begin;
  CPDF_WordPlace end;

  CPDF_WordRange() = default;
  CPDF_WordRange(const CPDF_WordPlace& a, const CPDF_WordPlace& b);
};

// Rich-text properties of one character; copied as one block.
struct CPDF_VTWordProps {
  int32_t font_index = -1;
  float font_size = 0;
  uint32_t color = 0;       // the caller's encoding, carried only
  int32_t script_type = 0;  // 0 normal, 1 superscript, 2 subscript
  int32_t word_style = 0;   // handed to the provider's width query
  float char_spacing = 0;
  int32_t horz_scale = 0;  // percent
};

// Rich-text properties of one section.
struct CPDF_VTSectionProps {
  float line_leading = 0;
  float line_indent = 0;
  int32_t alignment = 0;  // 0 left, 1 centre, 2 right
};

// One character (one UTF-16 unit) with its laid-out position relative to its
// section's rectangle. Owns its properties.
class CPDF_VTWordInfo : public CQZ_Allocated {
 public:
  CPDF_VTWordInfo() = default;
  CPDF_VTWordInfo(const CPDF_VTWordInfo&) = delete;
  CPDF_VTWordInfo& operator=(const CPDF_VTWordInfo&) = delete;
  virtual ~CPDF_VTWordInfo();

  uint16_t character = 0;
  int32_t charset = 0;
  float x = 0;     // left edge
  float y = 0;     // baseline
  float tail = 0;  // extra advance after the character (comb layout)
  int32_t font_index = -1;
  CPDF_VTWordProps* props = nullptr;  // owned; null unless the text is rich
};

// Layout of one line; begin and end are -1 for an empty line.
struct CPDF_VTLineInfo {
  int32_t total_words = 0;
  int32_t begin_word = -1;
  int32_t end_word = -1;
  float x = 0;  // relative to the section rectangle
  float y = 0;  // baseline, relative to the section rectangle
  float width = 0;
  float ascent = 0;   // positive
  float descent = 0;  // negative
};

class CPDF_VTLine : public CQZ_Allocated {
 public:
  virtual ~CPDF_VTLine() = default;

  CPDF_WordPlace BeginPlace() const { return {place.section, place.line, -1}; }
  CPDF_WordPlace EndPlace() const { return {place.section, place.line, info.end_word}; }
  CPDF_WordPlace PrevPlace(const CPDF_WordPlace& p) const;
  CPDF_WordPlace NextPlace(const CPDF_WordPlace& p) const;

  CPDF_WordPlace place;  // {section, line index, -1}
  CPDF_VTLineInfo info;
};

// Lines of a section; line objects are reused from one layout to the next.
class CPDF_VTLineList : public CQZ_Allocated {
 public:
  CPDF_VTLineList() = default;
  CPDF_VTLineList(const CPDF_VTLineList&) = delete;
  CPDF_VTLineList& operator=(const CPDF_VTLineList&) = delete;
  virtual ~CPDF_VTLineList();

  int32_t GetCount() const { return count_; }
  CPDF_VTLine* GetAt(int32_t index) const;  // null outside [0, count)
  // Overwrites the line object at the count in use, else appends one; returns
  // the new line's index, -1 when memory runs out.
  int32_t Add(const CPDF_WordPlace& place, const CPDF_VTLineInfo& info);
  void ResetCount() { count_ = 0; }
  // Deletes the line objects beyond the count in use.
  void DropUnused();

 private:
  CQZ_TypedArray<CPDF_VTLine*> lines_;
  int32_t count_ = 0;
};

// A section's rectangle and property records (both owned, null unless rich).
class CPDF_VTSectionInfo : public CQZ_Allocated {
 public:
  CPDF_VTSectionInfo() = default;
  CPDF_VTSectionInfo(const CPDF_VTSectionInfo&) = delete;
  CPDF_VTSectionInfo& operator=(const CPDF_VTSectionInfo&) = delete;
  virtual ~CPDF_VTSectionInfo();

  // Copies the rectangle, the line count and the records that exist; a record
  // whose copy cannot be allocated is left null.
  void CopyFrom(const CPDF_VTSectionInfo& other);

  CQZ_RectF rect;
  int32_t line_count = 0;
  CPDF_VTSectionProps* section_props = nullptr;
  CPDF_VTWordProps* word_props = nullptr;  // defaults of new characters
};

class CPDF_VariableText;

// A paragraph: its characters (owned) and lines.
class CPDF_VTSection : public CQZ_Allocated {
 public:
  explicit CPDF_VTSection(CPDF_VariableText* engine) : engine(engine) {}
  CPDF_VTSection(const CPDF_VTSection&) = delete;
  CPDF_VTSection& operator=(const CPDF_VTSection&) = delete;
  virtual ~CPDF_VTSection();

  int32_t GetWordCount() const { return words.GetSize(); }
  CPDF_VTWordInfo* GetWord(int32_t index) const;  // null outside the range
  CPDF_WordPlace BeginPlace() const;
  CPDF_WordPlace EndPlace() const;
  // Sets p.line to the line holding word p.word; leaves it when none does.
  void FindLine(CPDF_WordPlace& p) const;
  // Gives every line the place {section, line index, -1}.
  void RenumberLines();
  // Takes ownership of word and inserts it at index limited to [0, count];
  // false (and word deleted) when memory runs out.
  bool InsertWord(int32_t index, CPDF_VTWordInfo* word);
  // Deletes the words first..last, limited to the existing ones; returns how
  // many went.
  int32_t DeleteWords(int32_t first, int32_t last);

  CPDF_WordPlace place;  // {section index, -1, -1}
  CPDF_VTSectionInfo info;
  CPDF_VTLineList lines;
  CQZ_TypedArray<CPDF_VTWordInfo*> words;
  CPDF_VariableText* engine;
};

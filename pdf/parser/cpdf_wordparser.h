// A light tokenizer over a byte span (CMaps, ToUnicode maps, calculator
// functions, default-appearance strings), with the lexer's character classes.
#pragma once

#include <cstdint>

#include "base/cqz_string8view.h"

enum : int {
  PDF_WORD_NONE = 0,
  PDF_WORD_NUMBER = 1,  // every byte numeric
  PDF_WORD_OTHER = 2,
  PDF_WORD_DELIMITER = 3,  // one delimiter, or "<<" / ">>"
  PDF_WORD_NAME = 4,       // "/" and the name bytes
};

// Operands SeekTokenParams can step back over: operators take at most a
// handful; the ring of word starts is this size.
constexpr int PDF_MAX_TOKEN_PARAMS = 32;

class CPDF_WordParser {
 public:
  // The span stays the caller's.
  explicit CPDF_WordParser(CQZ_String8View span) : span_(span) {}

  uint32_t GetPosition() const { return position_; }
  void SetPosition(uint32_t position) { position_ = position; }
  // Length 0 at the end of the data.
  void ParseWord(uint32_t& start, uint32_t& length, int& type);
  // The next word; a "<" runs through ">" and a "(" through its matching ")"
  // so that strings come as one word. Empty at the end.
  CQZ_String8View GetWord();
  // Finds the token and moves back to the start of the count words before
  // it, so the caller can read its operands.
  bool SeekTokenParams(CQZ_String8View token, int count);

 private:
  bool AtEnd() const { return position_ >= static_cast<uint32_t>(span_.GetLength()); }
  uint8_t Current() const { return span_.GetAt(static_cast<int32_t>(position_)); }
  void SkipLiteralString();

  CQZ_String8View span_;
  uint32_t position_ = 0;
};

/*
 * Splits a byte span into PDF words by moving one position forward. ParseWord skips blanks and %
 * comments and finds the bounds and kind of a bare word; GetWord stretches those bounds over whole
 * strings, and SeekTokenParams scans with GetWord for an operator. Words are views into the span,
 * not copies, so its bytes have to outlive them.
 */
#include "pdf/parser/cpdf_wordparser.h"

#include "pdf/parser/pdf_charclass.h"

void CPDF_WordParser::ParseWord(uint32_t& start, uint32_t& length, int& type) {
  length = 0;
  type = PDF_WORD_NONE;
  for (;;) {
    while (!AtEnd() && PDF_IsWhitespace(Current())) ++position_;
    if (AtEnd()) return;
    if (Current() != '%') break;
    while (!AtEnd() && Current() != '\r' && Current() != '\n') ++position_;
  }
  start = position_;
  uint8_t first = Current();
  ++position_;
  if (PDF_IsDelimiter(first)) {
    type = PDF_WORD_DELIMITER;
    if (first == '/') {
      type = PDF_WORD_NAME;
      while (!AtEnd() && PDF_IsWordChar(Current())) ++position_;
    } else if ((first == '<' || first == '>') && !AtEnd() && Current() == first) {
      ++position_;
    }
  } else {
    bool numeric = PDF_IsNumeric(first);
    while (!AtEnd() && !PDF_IsDelimiter(Current()) && !PDF_IsWhitespace(Current())) {
      numeric = numeric && PDF_IsNumeric(Current());
      ++position_;
    }
    type = numeric ? PDF_WORD_NUMBER : PDF_WORD_OTHER;
  }
  length = position_ - start;
}

void CPDF_WordParser::SkipLiteralString() {
  int depth = 1;
  while (!AtEnd() && depth > 0) {
    uint8_t ch = Current();
    ++position_;
    if (ch == '\\') {
      // The byte after a backslash is passed over, so "\)" does not close the string.
      if (!AtEnd()) ++position_;
    } else if (ch == '(') {
      ++depth;
    } else if (ch == ')') {
      --depth;
    }
  }
}

CQZ_String8View CPDF_WordParser::GetWord() {
  uint32_t start = 0;
  uint32_t length = 0;
  int type = PDF_WORD_NONE;
  ParseWord(start, length, type);
  if (length == 1 && span_.GetAt(static_cast<int32_t>(start)) == '<') {
    while (!AtEnd() && Current() != '>') ++position_;
    if (!AtEnd()) ++position_;
  } else if (length == 1 && span_.GetAt(static_cast<int32_t>(start)) == '(') {
    SkipLiteralString();
  }
  if (length == 0) return CQZ_String8View();
  return CQZ_String8View(span_.GetRawPtr() + start, static_cast<int32_t>(position_ - start));
}

bool CPDF_WordParser::SeekTokenParams(CQZ_String8View token, int count) {
  if (count < 0 || count >= PDF_MAX_TOKEN_PARAMS) return false;
  uint32_t starts[PDF_MAX_TOKEN_PARAMS];
  int read = 0;
  for (;;) {
    CQZ_String8View word = GetWord();
    if (word.IsEmpty()) return false;
    // A ring of the last count + 1 word starts. For "q 10 20 Td" and count 2, Td lands in slot 0
    // and slot 1 holds the start of 10, where position_ goes. The token is still ahead then, so
    // the caller must read past it before searching on.
    starts[read % (count + 1)] = static_cast<uint32_t>(word.GetRawPtr() - span_.GetRawPtr());
    ++read;
    if (read >= count + 1 && word == token) {
      position_ = starts[(read - 1 - count) % (count + 1)];
      return true;
    }
  }
}

// Word search in the text of one text page, forwards and backwards from a
// position, with each match as a range of char records and as the
// rectangles covering it on the page.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string16.h"
#include "editor/objedit/ikwe_textpage.h"

// Search flags.
enum : int32_t {
  KWE_FIND_MATCHCASE = 1,  // match case-sensitively
  KWE_FIND_WHOLEWORD = 2,  // accept whole words only
};

class IKWE_TextFinder : public CQZ_Allocated {
 public:
  virtual ~IKWE_TextFinder() = default;

  // Prepares a search for the words of the text from a page-text position;
  // 0 when there is no text page or the text has no words.
  virtual int FindStart(const CQZ_String16& text, int32_t flags, int32_t start) = 0;
  // 1 when a match begins at or after the next start position (after the
  // last match), else 0.
  virtual int FindNext() = 0;
  // 1 when a match ends at or before the previous start position (before
  // the last match), else 0.
  virtual int FindPrevious() = 0;
  // Replaces the array's contents with the rectangles of the current match.
  virtual void GetResultRects(KWE_RectArray& rects) const = 0;
  // The record of the match's first unit, and the number of records from it
  // to the record of its last unit.
  virtual int32_t GetMatchStart() const = 0;
  virtual int32_t GetMatchLength() const = 0;
};

// A finder over a parsed text page, which must outlive it; null for a null
// page or when memory runs out.
IKWE_TextFinder* KWE_CreateTextFinder(IKWE_TextPage* page);

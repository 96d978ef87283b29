// The only text finder. The words of the search text must appear in the page
// text in order, separated by nothing but spaces and line breaks, so that a
// phrase is found across the line breaks extraction inserted; units above
// U+00FF are words of their own, so CJK text is found across lines too.
#pragma once

#include <cstdint>

#include "editor/objedit/ikwe_textfinder.h"

class CKWE_TextFinder final : public IKWE_TextFinder {
 public:
  explicit CKWE_TextFinder(IKWE_TextPage* page);
  ~CKWE_TextFinder() override = default;

  int FindStart(const CQZ_String16& text, int32_t flags, int32_t start) override;
  int FindNext() override;
  int FindPrevious() override;
  void GetResultRects(KWE_RectArray& rects) const override;
  int32_t GetMatchStart() const override;
  int32_t GetMatchLength() const override;

  // The record whose unit is at the page-text position; -1 beyond the text.
  int32_t CharIndexFromTextIndex(int32_t position) const;

 private:
  // Consecutive records that carry text: each holds one unit of the page
  // text, so positions map to records run by run.
  struct Run {
    int32_t first;
    int32_t count;
  };
  // One word of the search text, as a span of words_text_.
  struct Word {
    int32_t start;
    int32_t length;
  };

  void BuildRuns();
  // Reads the page text in reading order (see text_).
  void ReadPageText();
  bool DrawnLeftToRight(int32_t first, int32_t last) const;
  void TurnRound(int32_t first, int32_t last);
  // The page-text position of a position of text_.
  int32_t PagePosition(int32_t position) const;
  bool SplitWords(const CQZ_String16& text);
  bool WordAt(int32_t word, int32_t position) const;
  // The first position at or after from where the word begins; -1 when none.
  int32_t FindWord(int32_t word, int32_t from) const;
  // The last unit of the last occurrence ending at or before the position;
  // -1 when none.
  int32_t ReverseFindWord(int32_t word, int32_t position) const;
  // The word follows at or after from with only white space before it: the
  // position where it begins, else -1.
  int32_t FollowingWord(int32_t word, int32_t from) const;
  // The word ends at or before position with only white space after it: the
  // position of its last unit, else -1.
  int32_t PrecedingWord(int32_t word, int32_t position) const;
  bool IsWholeWord(int32_t word, int32_t position) const;
  bool Fail();
  void SetMatch(int32_t start, int32_t end);

  CQZ_TypedArray<Run> runs_;
  IKWE_TextPage* page_;
  // The page text in reading order: a stretch of right-to-left letters (and
  // the spaces between them) that the content drew left to right is turned
  // round, so a word typed in its reading order is found. Lower-cased for a
  // search that ignores case.
  CQZ_String16 text_;
  // The page-text position of each unit of text_; empty while text_ is the
  // page text in its own order.
  CQZ_TypedArray<int32_t> page_positions_;
  CQZ_String16 reversed_text_;  // text_ backwards, for the backward search
  CQZ_String16 words_text_;     // the search text, lower-cased likewise
  CQZ_TypedArray<Word> words_;
  int32_t next_start_ = 0;
  int32_t previous_start_ = 0;
  bool match_case_ = false;
  bool whole_word_ = false;
  // The first and last page-text positions the current match covers.
  int32_t match_first_unit_ = 0;
  int32_t match_last_unit_ = 0;
  KWE_RectArray rects_;
  bool ready_ = false;
};

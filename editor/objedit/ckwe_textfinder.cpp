/*
 * Searches the text of a page for a sequence of words, forwards or backwards, and gives each match
 * as character records and rectangles of the page. The text is held in reading order, so some
 * right-to-left stretches are turned round, and a position map leads from there back to the page's
 * own order; the runs then lead from a text position to a character record. FindStart prepares the
 * words and both start positions and has to come before a search. A match sets the start positions
 * for the next search in either direction, while a failed search ends the session until FindStart
 * is called again.
 */
#include "editor/objedit/ckwe_textfinder.h"

#include <algorithm>
#include <utility>

namespace {

// Units up to this one are gathered into words; every unit above it (CJK
// text has no spaces between words) is a word of its own.
constexpr char16_t kLastWordUnit = 0xFF;
constexpr char16_t kSpace = 32;

// The Latin ligatures fi, fl, ffi, ffl and long st, which join letters.
constexpr char16_t kFirstLetterLigature = 0xFB01;
constexpr char16_t kLastLetterLigature = 0xFB05;

bool IsSeparator(char16_t unit) { return unit == 10 || unit == 13 || unit == kSpace; }

bool IsLetterLike(char16_t unit) {
  return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') ||
         (unit >= kFirstLetterLigature && unit <= kLastLetterLigature);
}

bool IsDigit(char16_t unit) { return unit >= '0' && unit <= '9'; }

// Letters of the scripts written from right to left: Hebrew, Arabic and
// their neighbours, and their presentation forms.
bool IsRightToLeft(char16_t unit) {
  return (unit >= 0x0590 && unit <= 0x08FF) || (unit >= 0xFB1D && unit <= 0xFDFF) ||
         (unit >= 0xFE70 && unit <= 0xFEFE);
}

// The result is empty when no buffer can be had.
CQZ_String16 Reversed(const CQZ_String16& text) {
  CQZ_String16 reversed;
  const int32_t length = text.GetLength();
  char16_t* units = reversed.GetBuffer(length);
  if (!units) return reversed;
  for (int32_t i = 0; i < length; ++i) units[i] = text[length - 1 - i];
  reversed.ReleaseBuffer(length);
  return reversed;
}

}  // namespace

// The finder calls the page again in FindStart and in each match, so the page has to stay usable
// as long as the finder is.
IKWE_TextFinder* KWE_CreateTextFinder(IKWE_TextPage* page) {
  return page ? new CKWE_TextFinder(page) : nullptr;
}

CKWE_TextFinder::CKWE_TextFinder(IKWE_TextPage* page) : page_(page) {
  // The runs come first, because ReadPageText looks up character records through them to see how a
  // stretch is drawn.
  BuildRuns();
  ReadPageText();
}

void CKWE_TextFinder::ReadPageText() {
  text_ = page_->GetText(0, -1);
  page_positions_.SetSize(0);
  const int32_t length = text_.GetLength();
  int32_t first = 0;
  while (first < length) {
    if (!IsRightToLeft(text_[first])) {
      ++first;
      continue;
    }
    // A stretch goes from one right-to-left letter to the last one reached over letters and spaces
    // alone. Spaces behind that last letter are not part of it, and a single letter needs no
    // turning.
    int32_t last = first;
    for (int32_t p = first + 1; p < length; ++p) {
      if (IsRightToLeft(text_[p])) {
        last = p;
      } else if (text_[p] != kSpace) {
        break;
      }
    }
    if (last > first && DrawnLeftToRight(first, last)) TurnRound(first, last);
    first = last + 1;
  }
}

// The first letter of the stretch stands left of its last one on the page.
bool CKWE_TextFinder::DrawnLeftToRight(int32_t first, int32_t last) const {
  // Positions can be looked up directly here without PagePosition: the stretches turned so far all
  // lie before this one, so its own units are still in page order.
  const int32_t first_record = CharIndexFromTextIndex(first);
  const int32_t last_record = CharIndexFromTextIndex(last);
  if (first_record < 0 || last_record < 0) return false;
  KWE_CharInfo left, right;
  page_->GetCharInfo(first_record, left);
  page_->GetCharInfo(last_record, right);
  return left.origin_x < right.origin_x;
}

// Text and map are swapped together and the length stays the same, so positions outside the
// stretch remain valid. Turning 2 to 4 makes the map read 4, 3, 2 there. The map is first built,
// as the identity, when a stretch is turned.
void CKWE_TextFinder::TurnRound(int32_t first, int32_t last) {
  const int32_t length = text_.GetLength();
  if (page_positions_.GetSize() == 0) {
    page_positions_.SetSize(length);
    for (int32_t p = 0; p < length; ++p) page_positions_[p] = p;
  }
  CQZ_String16 turned;
  char16_t* units = turned.GetBuffer(length);
  if (!units) return;
  for (int32_t p = 0; p < length; ++p) units[p] = text_[p];
  for (int32_t a = first, b = last; a < b; ++a, --b) {
    std::swap(units[a], units[b]);
    std::swap(page_positions_[a], page_positions_[b]);
  }
  turned.ReleaseBuffer(length);
  text_ = turned;
}

int32_t CKWE_TextFinder::PagePosition(int32_t position) const {
  return page_positions_.GetSize() == 0 ? position : page_positions_[position];
}

// Records without a Unicode value have no unit in the page text, so the runs list the stretches of
// records that have one. With ten records of which number 3 has none, the runs are {0,3} and
// {4,6}, and text position 3 belongs to record 4.
void CKWE_TextFinder::BuildRuns() {
  Run run{0, 0};
  bool open = false;
  const int32_t count = page_->CountChars();
  for (int32_t i = 0; i < count; ++i) {
    KWE_CharInfo info;
    page_->GetCharInfo(i, info);
    if (info.kind == KWE_CHAR_NO_UNICODE) {
      if (open) runs_.Add(run);
      open = false;
      continue;
    }
    if (!open) run = {i, 0};
    open = true;
    ++run.count;
  }
  if (open) runs_.Add(run);
}

int32_t CKWE_TextFinder::CharIndexFromTextIndex(int32_t position) const {
  if (position < 0) return -1;
  int32_t before = 0;
  for (int32_t r = 0; r < runs_.GetSize(); ++r) {
    const Run& run = runs_[r];
    if (position - before < run.count) return run.first + position - before;
    before += run.count;
  }
  return -1;
}

int CKWE_TextFinder::FindStart(const CQZ_String16& text, int32_t flags, int32_t start) {
  if (!page_) return 0;
  match_case_ = (flags & KWE_FIND_MATCHCASE) != 0;
  // The text is read anew because an earlier search without match case has lowered text_ in place.
  ReadPageText();
  // An empty page is accepted with 1, but as ready_ is false the searches then return 0.
  if (text_.IsEmpty()) {
    ready_ = false;
    return 1;
  }
  words_text_ = CQZ_String16(text.c_str());  // up to a zero unit, as the search reads it
  if (!match_case_) {
    words_text_.MakeLower();
    text_.MakeLower();
  }
  // The mirrored copy is made after the lowering, so that both directions compare the same units.
  reversed_text_ = Reversed(text_);
  whole_word_ = (flags & KWE_FIND_WHOLEWORD) != 0;
  next_start_ = start;
  // A start of 0 lets the backward search begin at the end of the text.
  previous_start_ = start != 0 ? start : text_.GetLength() - 1;
  ready_ = SplitWords(words_text_);
  return ready_ ? 1 : 0;
}

// Fields between runs of spaces, up to the first empty one (so a text that
// begins with a space has none); within a field each unit above U+00FF is a
// word, and each stretch of other units between them one word.
bool CKWE_TextFinder::SplitWords(const CQZ_String16& text) {
  // For example "ab", U+4E2D, "c d" gives the words {0,2}, {2,1}, {3,1} and {5,1}.
  words_.SetSize(0);
  const int32_t length = text.GetLength();
  int32_t i = 0;
  while (i < length && text[i] != kSpace) {
    while (i < length && text[i] != kSpace) {
      const int32_t start = i;
      if (text[i] > kLastWordUnit) {
        ++i;
      } else {
        while (i < length && text[i] != kSpace && text[i] <= kLastWordUnit) ++i;
      }
      words_.Add(Word{start, i - start});
    }
    while (i < length && text[i] == kSpace) ++i;
  }
  return words_.GetSize() > 0;
}

bool CKWE_TextFinder::WordAt(int32_t word, int32_t position) const {
  const Word& w = words_[word];
  if (position < 0 || position + w.length > text_.GetLength()) return false;
  for (int32_t k = 0; k < w.length; ++k) {
    if (text_[position + k] != words_text_[w.start + k]) return false;
  }
  return true;
}

int32_t CKWE_TextFinder::FindWord(int32_t word, int32_t from) const {
  const Word& w = words_[word];
  const CQZ_String16 units = words_text_.Mid(w.start, w.length);
  return text_.Find(units.c_str(), from);
}

// Finds the last occurrence that ends at or before position and returns the index of its last
// unit. Index i lies at length - 1 - i in the mirrored text: for "ab" in "abcab", position 3
// starts the search at 1, finds 3 and returns 1.
int32_t CKWE_TextFinder::ReverseFindWord(int32_t word, int32_t position) const {
  const Word& w = words_[word];
  const CQZ_String16 units = Reversed(words_text_.Mid(w.start, w.length));
  const int32_t length = text_.GetLength();
  const int32_t found = reversed_text_.Find(units.c_str(), length - position - 1);
  return found < 0 ? -1 : length - 1 - found;
}

// Separators between two words may be spaces or line ends in any number, including none, as the
// word is tried before the unit is tested. Another unit in between ends the attempt.
int32_t CKWE_TextFinder::FollowingWord(int32_t word, int32_t from) const {
  for (int32_t p = from; p < text_.GetLength(); ++p) {
    if (WordAt(word, p)) return p;
    if (!IsSeparator(text_[p])) return -1;
  }
  return -1;
}

// The mirror of FollowingWord: position and result are the last unit of the word, not its first.
int32_t CKWE_TextFinder::PrecedingWord(int32_t word, int32_t position) const {
  const int32_t length = words_[word].length;
  for (int32_t e = position; e >= 0; --e) {
    if (WordAt(word, e - length + 1)) return e;
    if (!IsSeparator(text_[e])) return -1;
  }
  return -1;
}

// A letter on either side refuses the match, a digit only next to a digit of the word: "12" fails
// in "123", while "ab" passes in "ab1". At the ends of the text the neighbour is 0, which is
// neither.
bool CKWE_TextFinder::IsWholeWord(int32_t word, int32_t position) const {
  const Word& w = words_[word];
  const char16_t first = words_text_[w.start];
  const char16_t last = words_text_[w.start + w.length - 1];
  if (w.length == 1 && first > kLastWordUnit) return true;
  const char16_t before = position > 0 ? text_[position - 1] : 0;
  const size_t end = size_t(position) + size_t(w.length);
  const char16_t after = end < size_t(text_.GetLength()) ? text_[int32_t(end)] : 0;
  if (IsLetterLike(before) || IsLetterLike(after)) return false;
  if ((IsDigit(first) && IsDigit(before)) || (IsDigit(last) && IsDigit(after))) return false;
  return true;
}

bool CKWE_TextFinder::Fail() {
  ready_ = false;
  return false;
}

void CKWE_TextFinder::SetMatch(int32_t start, int32_t end) {
  ready_ = true;
  // Neighbours in the turned text can lie apart in page order, so the lowest and highest page
  // position over the whole match are taken, not those of its two ends.
  match_first_unit_ = match_last_unit_ = PagePosition(start);
  for (int32_t p = start + 1; p <= end; ++p) {
    match_first_unit_ = std::min(match_first_unit_, PagePosition(p));
    match_last_unit_ = std::max(match_last_unit_, PagePosition(p));
  }
  const int32_t first = CharIndexFromTextIndex(match_first_unit_);
  const int32_t last = CharIndexFromTextIndex(match_last_unit_);
  if (first >= 0 && last >= first) page_->GetRangeRects(first, last - first + 1, rects_);
  // Both positions lie outside the match, so the next search in either direction cannot overlap
  // it.
  next_start_ = end + 1;
  previous_start_ = start - 1;
}

int CKWE_TextFinder::FindNext() {
  if (!page_) return 0;
  rects_.SetSize(0);
  if (!ready_) return 0;
  if (text_.IsEmpty() || next_start_ >= text_.GetLength()) return Fail();
  const int32_t last_word = words_.GetSize() - 1;
  int32_t position = next_start_;
  for (;;) {
    // The first word anywhere ahead, then each further word right after the
    // one before it; a miss starts over after that first word.
    const int32_t start = FindWord(0, position);
    if (start < 0) return Fail();
    int32_t end = -1;
    int32_t at = start;
    for (int32_t k = 0; k <= last_word && at >= 0; ++k) {
      if (k > 0) at = FollowingWord(k, at);
      if (at < 0 || (whole_word_ && !IsWholeWord(k, at))) break;
      if (k == last_word) end = at + words_[k].length - 1;
      at += words_[k].length;
    }
    if (end >= 0) {
      SetMatch(start, end);
      return 1;
    }
    // In "foo x foo bar" the words foo and bar fail at 0 because x stands between; the search goes
    // on from 3, finds foo at 6 and ends the match at 12.
    position = start + words_[0].length;
  }
}

int CKWE_TextFinder::FindPrevious() {
  if (!page_) return 0;
  rects_.SetSize(0);
  if (!ready_) return 0;
  if (text_.IsEmpty() || previous_start_ < 0 || previous_start_ >= text_.GetLength()) return Fail();
  const int32_t last_word = words_.GetSize() - 1;
  int32_t position = previous_start_;
  for (;;) {
    const int32_t end = ReverseFindWord(last_word, position);
    if (end < 0) return Fail();
    int32_t start = -1;
    int32_t at = end;
    // The words are matched from the last to the first, at being the last unit of each. When the
    // text begins before word 0 is reached, at becomes negative and start stays -1.
    for (int32_t k = last_word; k >= 0 && at >= 0; --k) {
      if (k < last_word) at = PrecedingWord(k, at);
      if (at < 0) break;
      const int32_t begin = at - words_[k].length + 1;
      if (whole_word_ && !IsWholeWord(k, begin)) break;
      if (k == 0) start = begin;
      at = begin - 1;
    }
    if (start >= 0) {
      SetMatch(start, end);
      return 1;
    }
    position = end - words_[last_word].length;
    if (position < 0) return Fail();
  }
}

void CKWE_TextFinder::GetResultRects(KWE_RectArray& rects) const { rects.Copy(rects_); }

int32_t CKWE_TextFinder::GetMatchStart() const {
  return CharIndexFromTextIndex(match_first_unit_);
}

// Counts records from the first to the last of the match, those without a Unicode value in between
// included, so it can exceed the number of text units.
int32_t CKWE_TextFinder::GetMatchLength() const {
  return CharIndexFromTextIndex(match_last_unit_) - CharIndexFromTextIndex(match_first_unit_) + 1;
}

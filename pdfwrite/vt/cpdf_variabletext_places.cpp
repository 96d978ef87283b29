// Caret places of the variable-text engine: moves, point searches and the
// conversion between places and character indexes.
#include "pdfwrite/vt/cpdf_variabletext.h"

#include <algorithm>

namespace {

// Moves the caret through sections and lines, turns points into places, and converts places to and
// from character indexes. Point searches first pick a section, then a line, by binary search over
// vertical bands, and then a character by its horizontal middle. They depend on the positions of
// the last layout. The start of a wrapped line and the end of the line before are two places for
// one spot in the text, and NormalizeLineStart folds the first into a neighbour.
bool EqualWithTolerance(float a, float b) {
  return -kVariableTextTolerance < a - b && a - b < kVariableTextTolerance;
}
bool LessWithTolerance(float a, float b) { return a < b && !EqualWithTolerance(a, b); }

// Result of a binary search over stacked bands (sections or lines).
struct BandHit {
  // Stays -1 when y lies above, below or between the bands; below_all then tells the caller which
  // end to fall back to. With no bands at all below_all stays true.
  int32_t index = -1;
  bool below_all = true;
};

// Finds the band holding y; top and bottom give a band's edges (top smaller).
template <typename Edges>
BandHit FindBand(int32_t count, float y, Edges edges) {
  BandHit hit;
  int32_t lo = 0;
  int32_t hi = count - 1;
  // The first probe is band count / 2, then the middle of what is left: the
  // order decides which of two bands a y on their shared edge lands in.
  for (int32_t mid = count / 2; lo <= hi; mid = (lo + hi) / 2) {
    float top, bottom;
    edges(mid, top, bottom);
    if (LessWithTolerance(y, bottom)) hit.below_all = false;
    if (y < top && !EqualWithTolerance(y, top)) {
      hi = mid - 1;
    } else if (y <= bottom || EqualWithTolerance(y, bottom)) {
      // Both edges belong to a band, so the one probed first wins. With bands 0 to 10, 10 to 20
      // and 20 to 30 the first probe is band 1, and y 10 and y 20 both land there.
      hit.index = mid;
      return hit;
    } else {
      lo = mid + 1;
    }
  }
  return hit;
}

}  // namespace

CPDF_WordPlace CPDF_VariableText::GetFirstPlace() const {
  return ready_ ? CPDF_WordPlace{0, 0, -1} : CPDF_WordPlace{};
}

CPDF_WordPlace CPDF_VariableText::GetLastPlace() const {
  const CPDF_VTSection* last = GetSection(sections_.GetSize() - 1);
  return last ? last->EndPlace() : CPDF_WordPlace{};
}

// Steps back one place, and to the end of the previous section from a section's start. The first
// place returns itself.
CPDF_WordPlace CPDF_VariableText::GetPrevPlace(const CPDF_WordPlace& p) const {
  if (p.section < 0) return GetFirstPlace();
  if (p.section >= sections_.GetSize()) return GetLastPlace();
  const CPDF_VTSection& section = *sections_[p.section];
  if (p > section.BeginPlace()) {
    if (p.line < 0) return section.BeginPlace();
    if (p.line >= section.lines.GetCount()) return section.EndPlace();
    const CPDF_VTLine& line = *section.lines.GetAt(p.line);
    // From a line's first character the caret goes to the line's own start, word -1, and from
    // there to the end of the line before. Crossing a wrap thus takes an extra step unless the
    // caller normalises the place.
    if (p.word == line.info.begin_word) return {p.section, p.line, -1};
    if (p.word > line.info.begin_word) return line.PrevPlace(p);
    const CPDF_VTLine* before = section.lines.GetAt(p.line - 1);
    return before ? before->EndPlace() : p;
  }
  const CPDF_VTSection* previous = GetSection(p.section - 1);
  return previous ? previous->EndPlace() : GetFirstPlace();
}

// Mirrors GetPrevPlace: behind a line's last character comes the start of the next line, and
// behind a section's end the start of the next section. The last place returns itself.
CPDF_WordPlace CPDF_VariableText::GetNextPlace(const CPDF_WordPlace& p) const {
  if (p.section < 0) return GetFirstPlace();
  if (p.section >= sections_.GetSize()) return GetLastPlace();
  const CPDF_VTSection& section = *sections_[p.section];
  if (p < section.EndPlace()) {
    if (p.line < 0) return section.BeginPlace();
    if (p.line >= section.lines.GetCount()) return section.EndPlace();
    const CPDF_VTLine& line = *section.lines.GetAt(p.line);
    if (p.word < line.info.end_word) return line.NextPlace(p);
    const CPDF_VTLine* after = section.lines.GetAt(p.line + 1);
    return after ? after->BeginPlace() : p;
  }
  const CPDF_VTSection* next = GetSection(p.section + 1);
  return next ? next->BeginPlace() : GetLastPlace();
}

// Finds the last character whose middle lies left of x, with x relative to the section. For
// characters 10 wide at 0, 10 and 20 the middles are 5, 15 and 25: x 17 gives character 1, the
// caret behind it, and x 3 gives -1, the line's start.
CPDF_WordPlace CPDF_VariableText::LineSearch(const CPDF_VTSection& section, int32_t line_index,
                                             float x) const {
  const CPDF_VTLine* line = section.lines.GetAt(line_index);
  if (!line) return section.BeginPlace();
  auto left_of_x = [&](int32_t w) {
    const CPDF_VTWordInfo* word = section.GetWord(w);
    return word && word->x + WordWidth(*word) / 2 < x;
  };
  int32_t left = line->info.begin_word;
  int32_t right = line->info.end_word + 1;
  int32_t mid = (left + right) / 2;
  while (left < right && mid != left) {
    // With left at -1 and right at 0 the division rounds toward zero and mid lands on right;
    // stepping back puts it on left, so an empty line ends the search.
    if (mid == right) {
      --mid;
      break;
    }
    if (!section.GetWord(mid)) break;
    if (left_of_x(mid))
      left = mid;
    else
      right = mid;
    mid = (left + right) / 2;
  }
  // The loop stops with mid on left without having tested the line's first character, so the test
  // here decides between it and the line's start.
  return {section.place.section, line_index, left_of_x(mid) ? mid : -1};
}

CPDF_WordPlace CPDF_VariableText::SectionPointSearch(const CPDF_VTSection& section, float x,
                                                     float y) const {
  const float leading = LineLeading(section);
  // A line's band includes the leading above it, so a point in that gap belongs to the line below.
  // With y 12, ascent 10, descent -3 and leading 2 it runs from 0 to 15.
  BandHit hit = FindBand(section.lines.GetCount(), y, [&](int32_t l, float& top, float& bottom) {
    const CPDF_VTLineInfo& info = section.lines.GetAt(l)->info;
    top = info.y - info.ascent - leading;
    bottom = info.y - info.descent;
  });
  if (hit.index >= 0) return LineSearch(section, hit.index, x);
  return hit.below_all ? section.EndPlace() : section.BeginPlace();
}

CPDF_WordPlace CPDF_VariableText::FindPlaceAt(float px, float py) const {
  const float x = px - layout_rect_.left;
  // The caller's y grows upward and the layout's downward: with the rectangle's top at 700, a
  // point at 680 is 20 below the top.
  const float y = layout_rect_.top - py;
  BandHit hit = FindBand(sections_.GetSize(), y, [&](int32_t s, float& top, float& bottom) {
    top = sections_[s]->info.rect.top;
    bottom = sections_[s]->info.rect.bottom;
  });
  if (hit.index >= 0) {
    const CPDF_VTSection& section = *sections_[hit.index];
    CPDF_WordPlace place =
        SectionPointSearch(section, x - section.info.rect.left, y - section.info.rect.top);
    place.section = hit.index;
    return place;
  }
  return hit.below_all ? GetLastPlace() : GetFirstPlace();
}

// Keeps the caret's column by searching the line above at the same x; the y argument is not used.
// The x is made relative to whichever section holds that line. On the very first line the place
// comes back unchanged.
CPDF_WordPlace CPDF_VariableText::GetPlaceAbove(const CPDF_WordPlace& place, float px,
                                                float) const {
  const CPDF_VTSection* section = GetSection(place.section);
  if (!section) return place;
  const float x = px - layout_rect_.left;
  if (place.line > 0) return LineSearch(*section, place.line - 1, x - section->info.rect.left);
  const CPDF_VTSection* previous = GetSection(place.section - 1);
  if (place.line == 0 && previous) {
    return LineSearch(*previous, previous->lines.GetCount() - 1, x - previous->info.rect.left);
  }
  return place;
}

CPDF_WordPlace CPDF_VariableText::GetPlaceBelow(const CPDF_WordPlace& place, float px,
                                                float) const {
  const CPDF_VTSection* section = GetSection(place.section);
  if (!section) return place;
  const float x = px - layout_rect_.left;
  const int32_t below = PDF_VTNext(place.line);
  // The comparison with place.line covers a line number that PDF_VTNext could not advance.
  if (below >= 0 && below < section->lines.GetCount() && below != place.line)
    return LineSearch(*section, below, x - section->info.rect.left);
  const CPDF_VTSection* next = GetSection(place.section + 1);
  if (next && next->lines.GetCount() > 0) return LineSearch(*next, 0, x - next->info.rect.left);
  return place;
}

CPDF_WordPlace CPDF_VariableText::GetLineStart(const CPDF_WordPlace& p) const {
  return {p.section, p.line, -1};
}

CPDF_WordPlace CPDF_VariableText::GetLineEnd(const CPDF_WordPlace& p) const {
  const CPDF_VTSection* section = GetSection(p.section);
  const CPDF_VTLine* line = section ? section->lines.GetAt(p.line) : nullptr;
  return line ? line->EndPlace() : p;
}

CPDF_WordPlace CPDF_VariableText::GetSectionStart(const CPDF_WordPlace& p) const {
  return {p.section, 0, -1};
}

CPDF_WordPlace CPDF_VariableText::GetSectionEnd(const CPDF_WordPlace& p) const {
  const CPDF_VTSection* section = GetSection(p.section);
  return section ? section->EndPlace() : p;
}

// Brings a place into range and sets the line that holds its word. The start of a wrapped line
// must be normalised first: its word is -1, which without the line number reads as the section's
// start.
void CPDF_VariableText::ResolveLine(CPDF_WordPlace& p) const {
  if (p.section < 0) p = GetFirstPlace();
  if (p.section >= sections_.GetSize()) p = GetLastPlace();
  p = NormalizeLineStart(p, 1);
  if (const CPDF_VTSection* section = GetSection(p.section)) section->FindLine(p);
}

CPDF_WordPlace CPDF_VariableText::NormalizeLineStart(const CPDF_WordPlace& p,
                                                     int32_t to_previous) const {
  if (p.word < 0 && p.line > 0) return to_previous ? GetPrevPlace(p) : GetNextPlace(p);
  return p;
}

// Each break between sections counts as one character, so "ab" and "cd" give 5. No sections at all
// give -1, which keeps that state apart from an empty text with 0.
int32_t CPDF_VariableText::GetCharCount() const {
  return sections_.GetSize() > 0 ? char_count_ + sections_.GetSize() - 1 : -1;
}

// Each section before the place adds its characters plus one for its break. After c in "ab", "cd"
// the place is {1, 0, 0}, and the index is 3 + 0 + 1 = 4. The sum is 64-bit, so a very large word
// number is clamped instead of overflowing.
int32_t CPDF_VariableText::PlaceToIndex(const CPDF_WordPlace& place) const {
  if (sections_.GetSize() == 0) return 0;
  CPDF_WordPlace q = place;
  ResolveLine(q);
  int64_t index = 0;
  const int32_t before = std::min(q.section, sections_.GetSize());
  for (int32_t i = 0; i < before; ++i) index += sections_[i]->GetWordCount() + 1;
  index += static_cast<int64_t>(q.word) + 1;
  return static_cast<int32_t>(std::clamp<int64_t>(index, 0, GetCharCount()));
}

// Reverses PlaceToIndex. For index 4 in "ab", "cd" the first section ends at 2, the second starts
// at base 3, and the word is 4 - 3 - 1 = 0, the place after c. Index 2 is the end of "ab" and 3
// the start of "cd". A negative index gives the start of the text, one past the end the last
// place.
CPDF_WordPlace CPDF_VariableText::IndexToPlace(int32_t k) const {
  int32_t base = 0;
  for (int32_t i = 0; i < sections_.GetSize(); ++i) {
    const CPDF_VTSection& section = *sections_[i];
    int32_t end = base + section.GetWordCount();
    if (k == end) return section.EndPlace();
    if (k < end) {
      const int64_t word = static_cast<int64_t>(k) - base - 1;
      CPDF_WordPlace place{i, 0, static_cast<int32_t>(std::max<int64_t>(word, -1))};
      section.FindLine(place);
      return place;
    }
    base = end + 1;
  }
  return GetLastPlace();
}

/*
 * Orders caret places and manages the memory of characters, lines and property records. A section
 * owns its characters and, through its line list, its lines. A line holds only a range of indexes
 * into the section's characters, so InsertWord and DeleteWords leave the line ranges as they were
 * until lines are added again. Line objects are kept when the count is reset and refilled by the
 * next layout.
 */
#include "pdfwrite/vt/cpdf_vtrecords.h"

#include <algorithm>

namespace {

// The copy comes from QZ_Alloc because the owners release their records with QZ_Free. Null means
// either no source or no memory.
template <typename T>
T* CopyRecord(const T* record) {
  if (!record) return nullptr;
  T* copy = static_cast<T*>(QZ_Alloc(sizeof(T)));
  if (copy) *copy = *record;
  return copy;
}

}  // namespace

int32_t CPDF_WordPlace::Compare(const CPDF_WordPlace& other) const {
  // An earlier field decides alone: {0, 2, 5} comes before {1, 0, -1}.
  if (section != other.section) return section < other.section ? -1 : 1;
  if (line != other.line) return line < other.line ? -1 : 1;
  if (word != other.word) return word < other.word ? -1 : 1;
  return 0;
}

CPDF_WordRange::CPDF_WordRange(const CPDF_WordPlace& a, const CPDF_WordPlace& b)
    : begin(a), end(b) {
  if (end < begin) std::swap(begin, end);
}

CPDF_VTWordInfo::~CPDF_VTWordInfo() { QZ_Free(props); }

CPDF_WordPlace CPDF_VTLine::PrevPlace(const CPDF_WordPlace& p) const {
  // For a line holding 5..9, word 12 is pulled back to 9 and word 9 gives 8. There is no lower
  // limit, so a caret at the line start must be handled before the call.
  if (p.word > info.end_word) return EndPlace();
  return {place.section, place.line, p.word - 1};
}

CPDF_WordPlace CPDF_VTLine::NextPlace(const CPDF_WordPlace& p) const {
  // From the line start of 5..9 the next place is 5, after the first character. Nothing stops at
  // end_word: 9 gives 10.
  if (p.word < info.begin_word) return {place.section, place.line, info.begin_word};
  return {place.section, place.line, p.word + 1};
}

CPDF_VTLineList::~CPDF_VTLineList() {
  // Runs over the array size rather than count_, so spare line objects are freed too.
  for (int32_t i = 0; i < lines_.GetSize(); ++i) delete lines_[i];
}

CPDF_VTLine* CPDF_VTLineList::GetAt(int32_t index) const {
  return index >= 0 && index < count_ ? lines_[index] : nullptr;
}

int32_t CPDF_VTLineList::Add(const CPDF_WordPlace& place, const CPDF_VTLineInfo& info) {
  if (count_ >= lines_.GetSize()) {
    CPDF_VTLine* line = new CPDF_VTLine;
    if (!line) return -1;
    if (!lines_.Add(line)) {
      delete line;
      return -1;
    }
  }
  CPDF_VTLine* line = lines_[count_];
  line->place = place;
  line->info = info;
  return count_++;
}

void CPDF_VTLineList::DropUnused() {
  // Going from the back keeps the remaining indexes valid while entries are removed.
  for (int32_t i = lines_.GetSize() - 1; i >= count_; --i) {
    delete lines_[i];
    lines_.RemoveAt(i);
  }
}

CPDF_VTSectionInfo::~CPDF_VTSectionInfo() {
  QZ_Free(section_props);
  QZ_Free(word_props);
}

void CPDF_VTSectionInfo::CopyFrom(const CPDF_VTSectionInfo& other) {
  rect = other.rect;
  line_count = other.line_count;
  QZ_Free(section_props);
  QZ_Free(word_props);
  section_props = CopyRecord(other.section_props);
  word_props = CopyRecord(other.word_props);
}

CPDF_VTSection::~CPDF_VTSection() {
  for (int32_t i = 0; i < words.GetSize(); ++i) delete words[i];
}

CPDF_VTWordInfo* CPDF_VTSection::GetWord(int32_t index) const {
  return index >= 0 && index < words.GetSize() ? words[index] : nullptr;
}

CPDF_WordPlace CPDF_VTSection::BeginPlace() const {
  const CPDF_VTLine* first = lines.GetAt(0);
  return first ? first->BeginPlace() : place;
}

CPDF_WordPlace CPDF_VTSection::EndPlace() const {
  // Without lines the index is -1, GetAt gives null and the section's own place is returned.
  const CPDF_VTLine* last = lines.GetAt(lines.GetCount() - 1);
  return last ? last->EndPlace() : place;
}

void CPDF_VTSection::FindLine(CPDF_WordPlace& p) const {
  int32_t lo = 0;
  int32_t hi = lines.GetCount() - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    const CPDF_VTLineInfo& info = lines.GetAt(mid)->info;
    if (p.word < info.begin_word) {
      hi = mid - 1;
    } else if (info.end_word >= p.word) {
      p.line = mid;
      return;
    } else {
      lo = mid + 1;
    }
  }
}

void CPDF_VTSection::RenumberLines() {
  for (int32_t i = 0; i < lines.GetCount(); ++i) lines.GetAt(i)->place = {place.section, i, -1};
}

bool CPDF_VTSection::InsertWord(int32_t index, CPDF_VTWordInfo* word) {
  index = std::clamp(index, 0, words.GetSize());
  CPDF_VTWordInfo** slot = words.GetSize() < INT32_MAX ? words.InsertSpaceAt(index, 1) : nullptr;
  if (!slot) {
    delete word;
    return false;
  }
  *slot = word;
  return true;
}

int32_t CPDF_VTSection::DeleteWords(int32_t first, int32_t last) {
  first = std::max(first, 0);
  // With five words, a request for -1..9 becomes 0..4 and returns 5. In an empty section last
  // becomes -1, so nothing is deleted.
  last = std::min(last, words.GetSize() - 1);
  if (first > last) return 0;
  // The array holds plain pointers, so the objects are deleted before their slots are removed.
  for (int32_t i = first; i <= last; ++i) delete words[i];
  words.RemoveAt(first, last - first + 1);
  return last - first + 1;
}

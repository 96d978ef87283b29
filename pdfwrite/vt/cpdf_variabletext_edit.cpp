// Text input of the variable-text engine: initialising, setting the text,
// inserting and deleting at places. Nothing here lays the text out.
#include <algorithm>

#include "pdfwrite/vt/cpdf_variabletext.h"
#include "pdfwrite/vt/ipdf_variabletextprovider.h"

namespace {

// Changes the characters and sections of the text and keeps char_count_, section numbers and the
// length limits in step. SetText and InsertText walk a string and pass each unit to InsertChar or
// to the code that starts a new section; those end in AddWord and AddSection, where the hard cap
// is enforced. Deletion works on places: characters go first, then emptied sections, and what is
// left of a split paragraph is joined to the one before. Initialize must have made the first
// section before characters can be stored. Property records are copied, so callers keep their own.
template <typename T>
T* NewRecord(const T& value) {
  T* record = static_cast<T*>(QZ_Alloc(sizeof(T)));
  if (record) *record = value;
  return record;
}

// Copies source into *target, allocating the record when there is none.
template <typename T>
void StoreRecord(T*& target, const T* source) {
  // No source leaves the target as it was, so a SetText call without properties keeps the records
  // the first section already has.
  if (!source) return;
  if (target)
    *target = *source;
  else
    target = NewRecord(*source);
}

bool IsLineBreak(char16_t unit) { return unit == 10 || unit == 13; }

// Index just past a line break at i: CR LF and LF CR count as one break.
int32_t SkipBreak(const CQZ_String16& text, int32_t i) {
  char16_t unit = text[i];
  // The two units must differ to be one break. CR LF LF gives two breaks, since the pair is taken
  // first and the last LF stands alone; LF LF also gives two.
  if (i + 1 < text.GetLength() && IsLineBreak(text[i + 1]) && text[i + 1] != unit) return i + 2;
  return i + 1;
}

}  // namespace

// Copies the given properties into info in rich-text mode and leaves info untouched otherwise, so
// plain sections get no records from here.
void CPDF_VariableText::MakeSectionInfo(CPDF_VTSectionInfo& info,
                                        const CPDF_VTSectionProps* section_props,
                                        const CPDF_VTWordProps* word_props) const {
  if (!rich_text_) return;
  StoreRecord(info.section_props, section_props);
  StoreRecord(info.word_props, word_props);
}

// Section numbers must match array positions, because point searches build their places from the
// number stored in the section. After section 1 of four is deleted, the old sections 2 and 3
// become 1 and 2, so from is the position of the change.
void CPDF_VariableText::RenumberSections(int32_t from) {
  for (int32_t i = std::max(from, 0); i < sections_.GetSize(); ++i) {
    sections_[i]->place = {i, -1, -1};
    sections_[i]->RenumberLines();
  }
}

// Returns the same place whether or not a section was added; a caller that needs to know compares
// the section count, as InsertBreak does. The info is copied, so one info can serve several
// sections.
CPDF_WordPlace CPDF_VariableText::AddSection(const CPDF_WordPlace& place,
                                             const CPDF_VTSectionInfo& info) {
  if (ready_ && !multi_line_) return place;
  // With no sections GetCharCount is -1, so the first section passes. Later ones count as one
  // character each, which bounds the number of empty paragraphs too.
  if (GetCharCount() >= kMaxVariableTextChars) return place;
  // The upper bound is the size itself, not the last index, so a section can be appended.
  const int32_t index = std::clamp(place.section, 0, sections_.GetSize());
  CPDF_VTSection* section = new CPDF_VTSection(this);
  if (!section) return place;
  section->info.CopyFrom(info);
  CPDF_VTSection** slot = sections_.InsertSpaceAt(index, 1);
  if (!slot) {
    delete section;
    return place;
  }
  *slot = section;
  RenumberSections(index);
  return place;
}

CPDF_WordPlace CPDF_VariableText::AddLine(const CPDF_WordPlace& place,
                                          const CPDF_VTLineInfo& info) {
  CPDF_VTSection* section = GetSection(place.section);
  if (!section) return place;
  int32_t line = section->lines.Add({place.section, section->lines.GetCount(), -1}, info);
  return line < 0 ? place : CPDF_WordPlace{place.section, line, -1};
}

// Takes ownership of word: it is deleted when there is no section or the cap is reached, and
// handed to the section otherwise. An out-of-range section number is pulled to the nearest
// existing one, and the returned place carries that number.
CPDF_WordPlace CPDF_VariableText::AddWord(const CPDF_WordPlace& place, CPDF_VTWordInfo* word) {
  if (sections_.GetSize() == 0 || GetCharCount() >= kMaxVariableTextChars) {
    delete word;
    return place;
  }
  CPDF_WordPlace result = place;
  result.section = std::clamp(place.section, 0, sections_.GetSize() - 1);
  if (sections_[result.section]->InsertWord(place.word, word)) ++char_count_;
  return result;
}

// The index must be valid. The characters are subtracted first, since their number can't be read
// once the section is gone.
void CPDF_VariableText::DeleteSection(int32_t index) {
  char_count_ -= sections_[index]->GetWordCount();
  delete sections_[index];
  sections_.RemoveAt(index);
  RenumberSections(index);
}

// A range leaves out the character at its begin and takes in the one at its end: begin word 1 and
// end word 4 delete characters 2 to 4. Where the range starts before this section the deletion
// starts at 0, and where it ends behind it everything to the last character goes.
void CPDF_VariableText::DeleteSectionRange(CPDF_VTSection& section, const CPDF_WordRange& r) {
  const int32_t all = section.GetWordCount();
  int32_t first, last;
  if (r.begin >= section.BeginPlace()) {
    first = PDF_VTNext(r.begin.word);
    last = r.end > section.EndPlace() ? all - 1 : r.end.word;
  } else {
    first = 0;
    last = r.end > section.EndPlace() ? all - 1 : r.end.word;
  }
  char_count_ -= section.DeleteWords(first, last);
}

// The sole remaining section is kept even when empty, because AddWord needs one to put characters
// in.
bool CPDF_VariableText::RemoveEmptySection(int32_t index) {
  CPDF_VTSection* section = GetSection(index);
  if (!section || section->GetWordCount() > 0) return false;
  if (index == 0 && sections_.GetSize() == 1) return false;
  DeleteSection(index);
  return true;
}

// Removes the break after the place's section by moving the next section's characters in behind
// the place. For "ab" and "cd" with the place after b, c and d land at 2 and 3; char_count_ stays
// 4, while GetCharCount drops from 5 to 4 with the break.
void CPDF_VariableText::MergeNextSection(const CPDF_WordPlace& place) {
  CPDF_WordPlace p = NormalizeLineStart(place, 1);
  CPDF_VTSection* next = GetSection(PDF_VTNext(place.section));
  if (!next) return;
  if (CPDF_VTSection* target = GetSection(p.section)) {
    // The words move over; the emptied section is then removed.
    int32_t at = std::clamp(PDF_VTNext(p.word), 0, target->GetWordCount());
    int32_t moved = 0;
    for (; moved < next->GetWordCount(); ++moved) {
      CPDF_VTWordInfo** slot = target->words.InsertSpaceAt(at + moved, 1);
      if (!slot) break;
      *slot = next->words[moved];
    }
    // The moved pointers leave the old array before DeleteSection runs, so each character belongs
    // to one section and isn't subtracted from char_count_.
    next->words.RemoveAt(0, moved);
  }
  DeleteSection(place.section + 1);
}

void CPDF_VariableText::TrimRight(const CPDF_WordPlace& place) {
  CPDF_WordPlace p = NormalizeLineStart(place, 1);
  if (CPDF_VTSection* section = GetSection(place.section))
    char_count_ -= section->DeleteWords(PDF_VTNext(p.word), section->GetWordCount() - 1);
}

// GetCharCount includes section breaks, so with a maximum of 5 the text "ab", break, "cd" is
// already full.
bool CPDF_VariableText::AtCharLimit() const {
  const int32_t count = GetCharCount();
  return (max_chars_ >= 1 && count >= max_chars_) || (comb_cells_ >= 1 && count >= comb_cells_) ||
         count >= kMaxVariableTextChars;
}

// Does nothing when already initialised. The section is added before ready_ is set, as AddSection
// would otherwise refuse it in single-line mode.
void CPDF_VariableText::Initialize() {
  if (ready_) return;
  CPDF_VTSectionInfo info;
  if (rich_text_) {
    info.section_props = NewRecord(CPDF_VTSectionProps{});
    info.word_props = NewRecord(CPDF_VTWordProps{DefaultFontIndex(), 18.0f, 0, 0, 0, 0, 100});
  }
  AddSection({0, 0, -1}, info);
  const int32_t font = DefaultFontIndex();
  // Gives the empty text a line for the caret before any layout. Its height comes from font_size_
  // as it stands now, so the size should be set beforehand.
  AddLine({0, 0, -1},
          {0, -1, -1, 0, 0, 0, FontAscent(font, font_size_), FontDescent(font, font_size_)});
  if (CPDF_VTSection* first = GetSection(0)) first->RenumberLines();
  ready_ = 1;
}

// Goes back to the state before Initialize but keeps the settings; Initialize has to run again
// before new text can be stored.
void CPDF_VariableText::Clear() {
  ready_ = 0;
  for (int32_t i = 0; i < sections_.GetSize(); ++i) delete sections_[i];
  sections_.SetSize(0);
  char_count_ = 0;
}

void CPDF_VariableText::SetText(const CQZ_String16& text, int32_t charset,
                                const CPDF_VTSectionProps* section_props,
                                const CPDF_VTWordProps* word_props) {
  // All text goes, whether or not the lines are laid out: the places of lines
  // from an older layout would miss characters added since.
  for (int32_t s = sections_.GetSize() - 1; s >= 1; --s) DeleteSection(s);
  // Section 0 is emptied rather than deleted, so there is a section to type into and to receive
  // the new properties below.
  if (CPDF_VTSection* first = GetSection(0))
    char_count_ -= first->DeleteWords(0, first->GetWordCount() - 1);
  CPDF_VTSectionInfo info;
  MakeSectionInfo(info, section_props, word_props);
  if (CPDF_VTSection* first = GetSection(0)) {
    first->info.rect = info.rect;
    first->info.line_count = info.line_count;
    StoreRecord(first->info.section_props, info.section_props);
    StoreRecord(first->info.word_props, info.word_props);
  }
  CPDF_WordPlace place{0, 0, -1};
  // Counts input steps, not stored characters. With a maximum of 3, "a CR LF b" without the spaces
  // keeps just "a" in single-line mode, as the two dropped units use up the limit; in multi-line
  // mode the pair counts once and b still fits.
  int32_t consumed = 0;
  for (int32_t i = 0; i < text.GetLength();) {
    if ((max_chars_ >= 1 && consumed >= max_chars_) ||
        (comb_cells_ >= 1 && consumed >= comb_cells_))
      break;
    char16_t unit = text[i];
    if (IsLineBreak(unit)) {
      // A new section takes CR LF as one break; a single line drops each
      // unit by itself, and each counts toward the limits.
      if (multi_line_) {
        i = SkipBreak(text, i);
        place = {place.section + 1, 0, -1};
        AddSection(place, info);
      } else {
        ++i;
      }
    } else {
      // A tab is stored as a space. The returned place is behind the new character, so the next
      // one follows it.
      place = InsertChar(place, unit == 9 ? 32 : unit, charset, word_props);
      ++i;
    }
    ++consumed;
  }
}

// The font is settled here, once per character. In rich text the provider's choice goes into the
// character's own record; with a password character the default font is taken without asking the
// provider; otherwise the provider chooses, starting from the default font. Without a provider the
// index is -1 in the first and last case.
CPDF_WordPlace CPDF_VariableText::InsertChar(const CPDF_WordPlace& place, uint16_t character,
                                             int32_t charset, const CPDF_VTWordProps* word_props) {
  if (AtCharLimit()) return place;
  CPDF_VTWordInfo* word = new CPDF_VTWordInfo;
  if (!word) return place;
  word->character = character;
  word->charset = charset;
  if (rich_text_) {
    word->props = NewRecord(word_props ? *word_props : CPDF_VTWordProps{-1, 0, 0, 0, 0, 0, 0});
    if (!word->props) {
      delete word;
      return place;
    }
    int32_t preferred = word_props ? word_props->font_index : -1;
    // Overwrites the font copied from word_props, since the provider may pick another one than the
    // preferred.
    word->props->font_index =
        provider_ ? provider_->GetCharFontIndex(character, charset, preferred) : -1;
  } else if (password_char_) {
    word->font_index = DefaultFontIndex();
  } else {
    word->font_index =
        provider_ ? provider_->GetCharFontIndex(character, charset, DefaultFontIndex()) : -1;
  }
  return AddWord({place.section, place.line, PDF_VTNext(place.word)}, word);
}

// Splits the section at the caret and returns the start of the new one, or the unchanged place
// when no section could be added.
CPDF_WordPlace CPDF_VariableText::InsertBreak(const CPDF_WordPlace& place,
                                              const CPDF_VTSectionProps* section_props,
                                              const CPDF_VTWordProps* word_props) {
  if (AtCharLimit() || !multi_line_) return place;
  CPDF_WordPlace w = place;
  ResolveLine(w);
  CPDF_VTSection* old_section = GetSection(w.section);
  if (!old_section) return place;
  CPDF_VTSectionInfo info;
  MakeSectionInfo(info, section_props, word_props);
  const CPDF_WordPlace added{w.section + 1, 0, -1};
  const int32_t sections_before = sections_.GetSize();
  AddSection(added, info);
  CPDF_VTSection* new_section = GetSection(added.section);
  if (sections_.GetSize() == sections_before || !new_section) return place;
  // The characters after the break move to the new section.
  const int32_t first = std::max(PDF_VTNext(w.word), 0);
  // For "abcd" with the caret after b, first is 2 and count is 2, so c and d move. They change
  // sections without being deleted, so char_count_ stays as it is.
  const int32_t count = old_section->GetWordCount() - first;
  if (count > 0) {
    CPDF_VTWordInfo** slot = new_section->words.InsertSpaceAt(0, count);
    if (!slot) return added;
    for (int32_t i = 0; i < count; ++i) slot[i] = old_section->words[first + i];
    old_section->words.RemoveAt(first, count);
  }
  return added;
}

// Inserts as much as fits and returns the caret behind it. Unlike SetText, it ends at a line break
// in single-line mode: of "ab", LF, "cd" it inserts "ab".
CPDF_WordPlace CPDF_VariableText::InsertText(const CPDF_WordPlace& place, const CQZ_String16& text,
                                             int32_t charset,
                                             const CPDF_VTSectionProps* section_props,
                                             const CPDF_VTWordProps* word_props) {
  CPDF_WordPlace current = place;
  for (int32_t i = 0; i < text.GetLength();) {
    char16_t unit = text[i];
    CPDF_WordPlace next;
    if (IsLineBreak(unit)) {
      if (!multi_line_) break;
      i = SkipBreak(text, i);
      next = InsertBreak(current, section_props, word_props);
    } else {
      next = InsertChar(current, unit == 9 ? 32 : unit, charset, word_props);
      ++i;
    }
    if (next == current) break;
    current = next;
  }
  return current;
}

CPDF_WordPlace CPDF_VariableText::DeleteRange(const CPDF_WordRange& range) {
  const CPDF_VTSection* end_section = GetSection(range.end.section);
  // Has to be noted before anything is deleted, because the deletion moves the section's end.
  const bool ends_section = end_section && range.end == end_section->EndPlace();
  const CPDF_WordRange r(NormalizeLineStart(range.begin, 1), NormalizeLineStart(range.end, 1));
  const int32_t last = std::min(r.end.section, sections_.GetSize() - 1);
  for (int32_t s = last; s >= std::max(r.begin.section, 0); --s)
    DeleteSectionRange(*sections_[s], r);
  // Emptied sections after the first go, from the back so that the remaining indexes hold. With
  // "ab", "cd", "ef" and a range from after a to after e, the middle section disappears and f is
  // joined to a, giving "af". When the range reached the end of its last section nothing is left
  // to join, and merging would pull in the paragraph behind it.
  if (range.begin.section != range.end.section) {
    const int32_t top = std::min(range.end.section, sections_.GetSize() - 1);
    const int32_t bottom = std::max(range.begin.section, -1) + 1;
    for (int32_t s = top; s >= bottom; --s) RemoveEmptySection(s);
    if (!ends_section) MergeNextSection(range.begin);
  }
  return range.begin;
}

CPDF_WordPlace CPDF_VariableText::DeleteForward(const CPDF_WordPlace& place) {
  const CPDF_WordPlace p = NormalizeLineStart(place, 1);
  CPDF_VTSection* section = GetSection(p.section);
  if (!section) return p;
  // Normalising forward skips the start of a wrapped line, which holds no character, so q names
  // the character to delete. At the end of the text q equals p and nothing happens.
  const CPDF_WordPlace q = NormalizeLineStart(GetNextPlace(p), 0);
  if (q == p) return p;
  if (q.section != p.section)
    MergeNextSection(p);
  else
    char_count_ -= section->DeleteWords(q.word, q.word);
  return p;
}

// Deletes the character the place names, or, at a section's start, the break before it. The result
// is the previous place, taken before the deletion; it lies ahead of the change and so stays
// valid.
CPDF_WordPlace CPDF_VariableText::DeleteBackward(const CPDF_WordPlace& place) {
  const CPDF_WordPlace p = NormalizeLineStart(place, 1);
  CPDF_VTSection* section = GetSection(p.section);
  if (!section) return p;
  const CPDF_WordPlace q = GetPrevPlace(p);
  if (q.section != p.section) {
    if (section->GetWordCount() > 0)
      MergeNextSection(q);
    else
      RemoveEmptySection(p.section);
  } else if (q != p) {
    char_count_ -= section->DeleteWords(p.word, p.word);
  }
  return q;
}

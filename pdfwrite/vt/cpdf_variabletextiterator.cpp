/*
 * Moves one stored caret place through laid-out text and reads or writes the item it names. The
 * move methods look for a neighbouring place, line or section and replace place_ only when there
 * is one; the getters and setters look the item up again through place_ on every call. Stored
 * positions are relative to a section, so the getters add the offsets of the section and the
 * layout rectangle and turn y upward.
 */
#include "pdfwrite/vt/cpdf_variabletextiterator.h"

#include "pdfwrite/vt/cpdf_variabletext.h"

int32_t CPDF_VariableTextIterator::NextWord() {
  if (place_ == engine_->GetLastPlace()) return 0;
  place_ = engine_->GetNextPlace(place_);
  return 1;
}

int32_t CPDF_VariableTextIterator::PrevWord() {
  if (place_ == engine_->GetFirstPlace()) return 0;
  place_ = engine_->GetPrevPlace(place_);
  return 1;
}

int32_t CPDF_VariableTextIterator::NextLine() {
  const CPDF_VTSection* section = engine_->GetSection(place_.section);
  if (!section) return 0;
  // Word -1 stands for the line start, so a move by line does not keep the column.
  if (place_.line < section->lines.GetCount() - 1) {
    place_ = {place_.section, place_.line + 1, -1};
    return 1;
  }
  if (!engine_->GetSection(place_.section + 1)) return 0;
  place_ = {place_.section + 1, 0, -1};
  return 1;
}

int32_t CPDF_VariableTextIterator::PrevLine() {
  if (!engine_->GetSection(place_.section)) return 0;
  if (place_.line > 0) {
    place_ = {place_.section, place_.line - 1, -1};
    return 1;
  }
  const CPDF_VTSection* previous = engine_->GetSection(place_.section - 1);
  if (!previous) return 0;
  // Unlike PrevSection, this lands on the last line of the section before: from {2, 0, 5}, with
  // three lines in section 1, it goes to {1, 2, -1}.
  place_ = {place_.section - 1, previous->lines.GetCount() - 1, -1};
  return 1;
}

int32_t CPDF_VariableTextIterator::NextSection() {
  // The limit is tested first because INT32_MAX + 1 would overflow. An unset section of -1 moves
  // on to section 0 if there is one.
  if (place_.section == INT32_MAX || !engine_->GetSection(place_.section + 1)) return 0;
  place_ = {place_.section + 1, 0, -1};
  return 1;
}

int32_t CPDF_VariableTextIterator::PrevSection() {
  if (place_.section <= 0 || !engine_->GetSection(place_.section - 1)) return 0;
  place_ = {place_.section - 1, 0, -1};
  return 1;
}

int32_t CPDF_VariableTextIterator::GetWord(CPDF_VTWordDesc& desc) const {
  desc.place = place_;
  const CPDF_VTSection* section = engine_->GetSection(place_.section);
  // The word index counts from the start of the section, not of the line, so the line needs its
  // own check. At a line start word is -1, which names no character, and the result is 0.
  if (!section || !section->lines.GetAt(place_.line)) return 0;
  const CPDF_VTWordInfo* word = section->GetWord(place_.word);
  if (!word) return 0;
  const CQZ_RectF& layout = engine_->GetLayoutRect();
  desc.character = word->character;
  desc.charset = word->charset;
  desc.x = word->x + section->info.rect.left + layout.left;
  // Internal y grows downward, output y upward: with a layout top of 700, a section top of 20 and
  // a baseline at 12, y is 700 - 32 = 668.
  desc.y = layout.top - (word->y + section->info.rect.top);
  desc.ascent = engine_->WordAscent(*word, false);
  desc.descent = engine_->WordDescent(*word, false);
  desc.font_size = engine_->WordFontSize(*word, false);
  desc.font_index = engine_->WordFontIndex(*word);
  desc.width = engine_->WordWidth(*word);
  // A desc that is used again keeps its earlier props when this character has none.
  if (word->props) desc.props = *word->props;
  return 1;
}

int32_t CPDF_VariableTextIterator::SetWord(const CPDF_VTWordDesc& desc) {
  const CPDF_VTSection* section = engine_->GetSection(place_.section);
  CPDF_VTWordInfo* word = section ? section->GetWord(place_.word) : nullptr;
  if (!word) return 0;
  // Only the properties are written back; other fields of desc are ignored. A character without a
  // record stays unchanged, yet the call returns 1.
  if (word->props) *word->props = desc.props;
  return 1;
}

int32_t CPDF_VariableTextIterator::GetLine(CPDF_VTLineDesc& desc) const {
  desc.begin = {place_.section, place_.line, -1};
  const CPDF_VTSection* section = engine_->GetSection(place_.section);
  const CPDF_VTLine* line = section ? section->lines.GetAt(place_.line) : nullptr;
  if (!line) return 0;
  const CQZ_RectF& layout = engine_->GetLayoutRect();
  desc.x = line->info.x + section->info.rect.left + layout.left;
  desc.y = layout.top - (line->info.y + section->info.rect.top);
  desc.width = line->info.width;
  desc.ascent = line->info.ascent;
  desc.descent = line->info.descent;
  // An empty line has end_word -1, so begin and end are then equal.
  desc.end = line->EndPlace();
  return 1;
}

int32_t CPDF_VariableTextIterator::GetSection(CPDF_VTSectionDesc& desc) const {
  desc.place = {place_.section, 0, -1};
  const CPDF_VTSection* section = engine_->GetSection(place_.section);
  if (!section) return 0;
  const CQZ_RectF& layout = engine_->GetLayoutRect();
  const CQZ_RectF& r = section->info.rect;
  // The order is left, right, bottom, top. With a layout top of 700, an internal top of 20 and
  // bottom of 50 become 680 and 650.
  desc.rect = {r.left + layout.left, r.right + layout.left, layout.top - r.bottom,
               layout.top - r.top};
  if (section->info.section_props) desc.section_props = *section->info.section_props;
  if (section->info.word_props) desc.word_props = *section->info.word_props;
  return 1;
}

int32_t CPDF_VariableTextIterator::SetSection(const CPDF_VTSectionDesc& desc) {
  CPDF_VTSection* section = engine_->GetSection(place_.section);
  if (!section) return 0;
  // Records are overwritten in place and never created here; the place and rect of desc are
  // ignored.
  if (section->info.section_props) *section->info.section_props = desc.section_props;
  if (section->info.word_props) *section->info.word_props = desc.word_props;
  return 1;
}

void CPDF_VariableTextIterator::SetIndex(int32_t index) { place_ = engine_->IndexToPlace(index); }

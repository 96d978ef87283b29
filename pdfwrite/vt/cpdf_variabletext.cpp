/*
 * Lays out sections of text inside a rectangle and reports the space they take. LayoutRange first
 * settles the font size when it is automatic, by trial measurements of the sections, then typesets
 * the range and stacks the sections from top to bottom. The typesetter is handed this object, and
 * the metric methods here combine the provider's font data with either a word's or section's own
 * properties or the settings of the whole text. Layout works with y growing downwards;
 * GetContentRect converts the result to output coordinates.
 */
#include "pdfwrite/vt/cpdf_variabletext.h"

#include <algorithm>
#include <cmath>

#include "pdfwrite/vt/cpdf_variabletextiterator.h"
#include "pdfwrite/vt/cpdf_vttypesetter.h"
#include "pdfwrite/vt/ipdf_variabletextprovider.h"

namespace {

// Font sizes the automatic size chooses from; multi-line text uses the first
// kMultiLineAutoSizes only.
constexpr uint8_t kAutoFontSizes[] = {4,  6,  8,  9,  10, 12, 14, 18,  20,  25,  30,  35, 40,
                                      45, 50, 55, 60, 70, 80, 90, 100, 110, 120, 130, 144};
// The first 12 entries end at 35, while single-line text can go up to 144.
constexpr int32_t kMultiLineAutoSizes = 12;

// An excess smaller than the tolerance still counts as fitting, so rounding in the sums does not
// reject a size.
bool GreaterWithTolerance(float a, float b) { return a - b >= kVariableTextTolerance; }

}  // namespace

// The iterator is owned here; the provider is not deleted and stays with whoever set it.
CPDF_VariableText::~CPDF_VariableText() {
  delete iterator_;
  Clear();
}

// Nothing is laid out again here: the stored rectangles keep the old provider's metrics until the
// next layout.
IPDF_VariableTextProvider* CPDF_VariableText::SetProvider(IPDF_VariableTextProvider* provider) {
  IPDF_VariableTextProvider* previous = provider_;
  provider_ = provider;
  return previous;
}

// Made on first use and then shared: each caller gets the same iterator, so one caller's moves are
// seen by the others.
CPDF_VariableTextIterator* CPDF_VariableText::GetIterator() {
  if (!iterator_) iterator_ = new CPDF_VariableTextIterator(this);
  return iterator_;
}

// Flips y against the top of the layout rectangle. With a layout top of 100, content from 0 to 30
// becomes top 100 and bottom 70.
CQZ_RectF CPDF_VariableText::GetContentRect() const {
  const CQZ_RectF& c = content_rect_;
  return {layout_rect_.left + c.left, layout_rect_.left + c.right, layout_rect_.top - c.bottom,
          layout_rect_.top - c.top};
}

CPDF_VTSection* CPDF_VariableText::GetSection(int32_t index) const {
  return index >= 0 && index < sections_.GetSize() ? sections_[index] : nullptr;
}

int32_t CPDF_VariableText::CharWidth(int32_t font_index, uint16_t character,
                                     int32_t word_style) const {
  return provider_ ? provider_->GetCharWidth(font_index, character, word_style) : 0;
}

int32_t CPDF_VariableText::IsWordChar(uint16_t character) const {
  return provider_ ? provider_->IsWordChar(character) : 0;
}

int32_t CPDF_VariableText::DefaultFontIndex() const {
  return provider_ ? provider_->GetDefaultFontIndex() : -1;
}

// Provider metrics are in thousandths of the font size: an ascent of 750 at size 12 gives 9.
float CPDF_VariableText::FontAscent(int32_t font_index, float size) const {
  return provider_ ? provider_->GetTypeAscent(font_index) * size * 0.001f : 0;
}

float CPDF_VariableText::FontDescent(int32_t font_index, float size) const {
  return provider_ ? provider_->GetTypeDescent(font_index) * size * 0.001f : 0;
}

// Null sends the callers to the settings of the whole text; properties left on a word have no
// effect while rich text is off.
const CPDF_VTWordProps* CPDF_VariableText::WordProps(const CPDF_VTWordInfo& word) const {
  return rich_text_ ? word.props : nullptr;
}

const CPDF_VTSectionProps* CPDF_VariableText::SectionProps(const CPDF_VTSection& section) const {
  return rich_text_ ? section.info.section_props : nullptr;
}

int32_t CPDF_VariableText::WordFontIndex(const CPDF_VTWordInfo& word) const {
  const CPDF_VTWordProps* props = WordProps(word);
  return props ? props->font_index : word.font_index;
}

// Unless the actual size is asked for, a word with a script type counts at half size, 12 as 6.
float CPDF_VariableText::WordFontSize(const CPDF_VTWordInfo& word, bool actual) const {
  const CPDF_VTWordProps* props = WordProps(word);
  if (!props) return font_size_;
  return props->script_type != 0 && !actual ? props->font_size * 0.5f : props->font_size;
}

// Spacing is scaled with the glyph, the tail is not: width 500 at size 12 with spacing 1 and scale
// 50 gives (6 + 1) * 0.5 = 3.5, plus the tail. With a password character set, that character is
// measured instead of the real one.
float CPDF_VariableText::WordWidth(const CPDF_VTWordInfo& word) const {
  const CPDF_VTWordProps* props = WordProps(word);
  float spacing = props ? props->char_spacing : char_spacing_;
  int32_t scale = props ? props->horz_scale : horz_scale_;
  int32_t style = props ? props->word_style : 0;
  uint16_t shown = password_char_ ? password_char_ : word.character;
  float advance = CharWidth(WordFontIndex(word), shown, style) * WordFontSize(word, false) * 0.001f;
  return (advance + spacing) * scale * 0.01f + word.tail;
}

float CPDF_VariableText::WordAscent(const CPDF_VTWordInfo& word, bool actual) const {
  return FontAscent(WordFontIndex(word), WordFontSize(word, actual));
}

float CPDF_VariableText::WordDescent(const CPDF_VTWordInfo& word, bool actual) const {
  return FontDescent(WordFontIndex(word), WordFontSize(word, actual));
}

// Width at a trial size: font_size_ and the word's properties are left out, so a size can be
// tested before it is adopted.
float CPDF_VariableText::MeasureWidth(const CPDF_VTWordInfo& word, float size) const {
  uint16_t shown = password_char_ ? password_char_ : word.character;
  float advance = CharWidth(word.font_index, shown, 0) * size * 0.001f;
  return (advance + char_spacing_) * horz_scale_ * 0.01f + word.tail;
}

float CPDF_VariableText::LineLeading(const CPDF_VTSection& section) const {
  const CPDF_VTSectionProps* props = SectionProps(section);
  return props ? props->line_leading : line_leading_;
}

float CPDF_VariableText::LineIndent(const CPDF_VTSection& section) const {
  const CPDF_VTSectionProps* props = SectionProps(section);
  return props ? props->line_indent : 0;
}

int32_t CPDF_VariableText::SectionAlignment(const CPDF_VTSection& section) const {
  const CPDF_VTSectionProps* props = SectionProps(section);
  return props ? props->alignment : alignment_;
}

void CPDF_VariableText::LayoutAll() { LayoutRange({GetFirstPlace(), GetLastPlace()}); }

void CPDF_VariableText::LayoutRange(const CPDF_WordRange& range) {
  if (!ready_) {
    SetContentRect({});
    return;
  }
  CPDF_WordRange todo = range;
  // A change in one section can alter the size for the whole text, so the range grows to all
  // sections. The size must be set before stacking, since WordFontSize reads it.
  if (auto_font_size_) {
    font_size_ = AutoFontSize();
    todo = {GetFirstPlace(), GetLastPlace()};
  }
  SetContentRect(StackSections(todo.begin.section, todo.end.section));
}

// Sections before first keep their rectangles, those up to last are typeset, and later ones only
// move. If heights are 10, 20 and 15 and the second grows to 30, the third moves from 30 to 40 and
// the union ends at 55.
CQZ_RectF CPDF_VariableText::StackSections(int32_t first, int32_t last) {
  float y = 0;
  CQZ_RectF united;
  for (int32_t i = 0; i < sections_.GetSize(); ++i) {
    CPDF_VTSection& section = *sections_[i];
    // Set for each section, as its index may have changed since the last layout.
    section.place = {i, -1, -1};
    CQZ_RectF& rect = section.info.rect;
    if (i > last) {
      float height = rect.bottom - rect.top;
      rect.top = y;
      rect.bottom = y + height;
    } else if (i >= first) {
      CPDF_VTTypesetter typesetter(*this, section);
      CQZ_RectF result =
          comb_cells_ >= 1 ? typesetter.CombLayout(comb_cells_) : typesetter.Typeset();
      // The members run left, right, bottom, top. The typesetter's result starts from the
      // section's own origin, so y is added here.
      rect = {result.left, result.right, result.bottom + y, result.top + y};
    }
    if (i >= first) section.RenumberLines();
    // The first section seeds the union; starting from the default rectangle would pull that
    // rectangle's edges into it.
    if (i == 0) {
      united = rect;
    } else {
      united.left = std::min(united.left, rect.left);
      united.top = std::min(united.top, rect.top);
      united.right = std::max(united.right, rect.right);
      united.bottom = std::max(united.bottom, rect.bottom);
    }
    y += std::fabs(rect.top - rect.bottom);
  }
  return united;
}

// Binary search for the largest size that fits, or 0 when the layout has no width. With 12 sizes
// where 14 fits and 18 does not, it tries 14, 25 and 18, then ends with hi and mid at 6, which is
// 14.
float CPDF_VariableText::AutoFontSize() const {
  if (!(layout_rect_.right - layout_rect_.left > 0)) return 0;
  const int32_t n =
      multi_line_ ? kMultiLineAutoSizes : static_cast<int32_t>(sizeof(kAutoFontSizes));
  int32_t lo = 0;
  int32_t hi = n - 1;
  int32_t mid = n / 2;
  while (lo <= hi) {
    if (IsTooBig(kAutoFontSizes[mid]))
      hi = mid - 1;
    else
      lo = mid + 1;
    mid = (lo + hi) / 2;
  }
  // When no size fits, the smallest, 4, is used all the same.
  return kAutoFontSizes[std::max(mid, 0)];
}

// The widest section is held against the width and the sum of the heights against the height,
// stopping at the first excess. Without sections nothing is too big, so the search ends at the
// largest size.
bool CPDF_VariableText::IsTooBig(float size) const {
  const float width = layout_rect_.right - layout_rect_.left;
  const float height = layout_rect_.top - layout_rect_.bottom;
  float max_width = 0;
  float total_height = 0;
  for (int32_t i = 0; i < sections_.GetSize(); ++i) {
    CPDF_VTTypesetter typesetter(*this, *sections_[i]);
    CQZ_RectF measured = typesetter.Measure(size);
    max_width = std::max(max_width, measured.right - measured.left);
    total_height += measured.bottom - measured.top;
    if (GreaterWithTolerance(max_width, width) || GreaterWithTolerance(total_height, height))
      return true;
  }
  return false;
}

// The variable-text engine: lays a short UTF-16 text out in a rectangle as
// sections (paragraphs), lines and characters, and answers caret queries.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "pdfwrite/vt/cpdf_layoutframe.h"
#include "pdfwrite/vt/cpdf_vtrecords.h"
#include "pdfwrite/vt/ipdf_variabletextengine.h"

// Holds a text as an array of sections, each with its own characters and lines, next to the
// settings that layout and editing read. The inline setters store a value and do nothing else, so
// a changed setting shows in the lines after the next layout. Initialize makes the first section
// and line. Edits then change the characters of sections, and LayoutAll or LayoutRange is a
// separate step, so between an edit and the next layout the lines can lag behind the characters.
// Caret places and character indexes are worked out from both.
class IPDF_VariableTextProvider;

// Most characters (section breaks included) the engine holds: a form field
// value far beyond any field's display, small enough that a full layout with
// the automatic font size stays quick and memory stays a few megabytes.
constexpr int32_t kMaxVariableTextChars = 1 << 18;

// Floats closer than this are equal where layout and place searches compare
// with tolerance.
constexpr float kVariableTextTolerance = 0.0001f;

class CPDF_VariableText : public CQZ_Allocated,
                          public IPDF_VariableTextEngine,
                          public CPDF_LayoutFrame {
 public:
  CPDF_VariableText() = default;
  // Copying is ruled out because sections_ holds raw pointers that Clear deletes; two copies would
  // delete the same sections.
  CPDF_VariableText(const CPDF_VariableText&) = delete;
  CPDF_VariableText& operator=(const CPDF_VariableText&) = delete;
  ~CPDF_VariableText() override;

  IPDF_VariableTextProvider* SetProvider(IPDF_VariableTextProvider* provider) override;
  CPDF_VariableTextIterator* GetIterator() override;

  // Point queries subtract this rectangle's left and top from the caller's coordinates, so
  // sections and lines are stored relative to its top left corner, with y growing downward.
  void SetLayoutRect(const CQZ_RectF& rect) override { layout_rect_ = rect; }
  void SetAlignment(int32_t alignment) override { alignment_ = alignment; }
  void SetPasswordChar(uint16_t character) override { password_char_ = character; }
  // A count below 1 means no limit. The limit is checked when characters go in, so lowering it
  // leaves text that is already longer as it is.
  void SetMaxChars(int32_t count) override { max_chars_ = count; }
  // Acts as a second character limit beside the maximum count, again switched off below 1;
  // insertion stops at the smaller of the two.
  void SetCombCells(int32_t count) override { comb_cells_ = count; }
  void SetCharSpacing(float spacing) override { char_spacing_ = spacing; }
  void SetHorzScale(int32_t percent) override { horz_scale_ = percent; }
  // With the flag off, InsertBreak refuses, SetText drops line breaks and InsertText stops at the
  // first one. Sections that already exist are not joined when the flag changes.
  void SetMultiLine(int32_t flag) override { multi_line_ = flag; }
  void SetWordWrap(int32_t flag) override { word_wrap_ = flag; }
  void SetAutoFontSize(int32_t flag) override { auto_font_size_ = flag; }
  void SetFontSize(float size) override { font_size_ = size; }
  void SetLineLeading(float leading) override { line_leading_ = leading; }
  // Read at each insertion: a character gets its own property record while the flag is on, and
  // just a font index while it is off. Set it before Initialize, which decides by the same flag
  // whether the first section gets records.
  void SetRichText(int32_t flag) override { rich_text_ = flag; }

  void Initialize() override;
  int32_t IsReady() const override { return ready_; }
  int32_t IsRichText() const override { return rich_text_; }
  void LayoutAll() override;
  void LayoutRange(const CPDF_WordRange& range) override;

  void Clear() override;
  void SetText(const CQZ_String16& text, int32_t charset, const CPDF_VTSectionProps* section_props,
               const CPDF_VTWordProps* word_props) override;
  // Returns the place of the new character, which is the caret just behind it, or the unchanged
  // place when a limit refuses it. InsertText relies on that difference to stop.
  CPDF_WordPlace InsertChar(const CPDF_WordPlace& place, uint16_t character, int32_t charset,
                            const CPDF_VTWordProps* word_props) override;
  CPDF_WordPlace InsertBreak(const CPDF_WordPlace& place, const CPDF_VTSectionProps* section_props,
                             const CPDF_VTWordProps* word_props) override;
  CPDF_WordPlace InsertText(const CPDF_WordPlace& place, const CQZ_String16& text, int32_t charset,
                            const CPDF_VTSectionProps* section_props,
                            const CPDF_VTWordProps* word_props) override;
  CPDF_WordPlace DeleteRange(const CPDF_WordRange& range) override;
  CPDF_WordPlace DeleteForward(const CPDF_WordPlace& place) override;
  CPDF_WordPlace DeleteBackward(const CPDF_WordPlace& place) override;

  const CQZ_RectF& GetLayoutRect() const override { return layout_rect_; }
  CQZ_RectF GetContentRect() const override;
  int32_t GetCharCount() const override;
  float GetFontSize() const override { return font_size_; }
  int32_t GetAlignment() const override { return alignment_; }
  uint16_t GetPasswordChar() const override { return password_char_; }
  int32_t GetCombCells() const override { return comb_cells_; }
  int32_t GetMaxChars() const override { return max_chars_; }
  int32_t IsMultiLine() const override { return multi_line_; }
  int32_t GetHorzScale() const override { return horz_scale_; }
  float GetCharSpacing() const override { return char_spacing_; }

  // A place names the character before the caret, counted within its section. Word -1 therefore
  // means that nothing precedes the caret, and the start of a ready text is {0, 0, -1}.
  CPDF_WordPlace GetFirstPlace() const override;
  CPDF_WordPlace GetLastPlace() const override;
  CPDF_WordPlace GetPrevPlace(const CPDF_WordPlace& place) const override;
  CPDF_WordPlace GetNextPlace(const CPDF_WordPlace& place) const override;
  CPDF_WordPlace FindPlaceAt(float x, float y) const override;
  CPDF_WordPlace GetPlaceAbove(const CPDF_WordPlace& place, float x, float y) const override;
  CPDF_WordPlace GetPlaceBelow(const CPDF_WordPlace& place, float x, float y) const override;
  CPDF_WordPlace GetLineStart(const CPDF_WordPlace& place) const override;
  CPDF_WordPlace GetLineEnd(const CPDF_WordPlace& place) const override;
  CPDF_WordPlace GetSectionStart(const CPDF_WordPlace& place) const override;
  CPDF_WordPlace GetSectionEnd(const CPDF_WordPlace& place) const override;
  void ResolveLine(CPDF_WordPlace& place) const override;
  CPDF_WordPlace NormalizeLineStart(const CPDF_WordPlace& place,
                                    int32_t to_previous) const override;
  int32_t PlaceToIndex(const CPDF_WordPlace& place) const override;
  CPDF_WordPlace IndexToPlace(int32_t index) const override;

  // Used by the layout and the iterator.
  int32_t GetSectionCount() const { return sections_.GetSize(); }
  CPDF_VTSection* GetSection(int32_t index) const;  // null outside the range
  const CPDF_VTWordProps* WordProps(const CPDF_VTWordInfo& word) const;
  const CPDF_VTSectionProps* SectionProps(const CPDF_VTSection& section) const;
  int32_t WordFontIndex(const CPDF_VTWordInfo& word) const;
  float WordFontSize(const CPDF_VTWordInfo& word, bool actual) const;
  float WordWidth(const CPDF_VTWordInfo& word) const;
  float WordAscent(const CPDF_VTWordInfo& word, bool actual) const;
  float WordDescent(const CPDF_VTWordInfo& word, bool actual) const;
  float FontAscent(int32_t font_index, float size) const;
  float FontDescent(int32_t font_index, float size) const;
  // Width of a character as the automatic font size measures it at size.
  float MeasureWidth(const CPDF_VTWordInfo& word, float size) const;
  float LineLeading(const CPDF_VTSection& section) const;
  float LineIndent(const CPDF_VTSection& section) const;
  int32_t SectionAlignment(const CPDF_VTSection& section) const;
  int32_t CharWidth(int32_t font_index, uint16_t character, int32_t word_style) const;
  int32_t IsWordChar(uint16_t character) const;
  int32_t DefaultFontIndex() const;
  int32_t GetMultiLineFlag() const { return multi_line_; }
  int32_t GetWordWrap() const { return word_wrap_; }
  float GetLineLeading() const { return line_leading_; }

 private:
  CPDF_WordPlace AddSection(const CPDF_WordPlace& place, const CPDF_VTSectionInfo& info);
  CPDF_WordPlace AddLine(const CPDF_WordPlace& place, const CPDF_VTLineInfo& info);
  CPDF_WordPlace AddWord(const CPDF_WordPlace& place, CPDF_VTWordInfo* word);
  void DeleteSectionRange(CPDF_VTSection& section, const CPDF_WordRange& range);
  bool RemoveEmptySection(int32_t index);
  void MergeNextSection(const CPDF_WordPlace& place);
  void TrimRight(const CPDF_WordPlace& place);
  void DeleteSection(int32_t index);
  void RenumberSections(int32_t from);
  bool AtCharLimit() const;
  void MakeSectionInfo(CPDF_VTSectionInfo& info, const CPDF_VTSectionProps* section_props,
                       const CPDF_VTWordProps* word_props) const;
  CPDF_WordPlace LineSearch(const CPDF_VTSection& section, int32_t line, float x) const;
  CPDF_WordPlace SectionPointSearch(const CPDF_VTSection& section, float x, float y) const;
  float AutoFontSize() const;
  bool IsTooBig(float size) const;
  CQZ_RectF StackSections(int32_t first, int32_t last);

  // Owned: DeleteSection and Clear delete the elements. The position in the array is the section
  // number used in places, so inserting or removing an element must be followed by
  // RenumberSections.
  CQZ_TypedArray<CPDF_VTSection*> sections_;
  // Section breaks are not included here; GetCharCount adds them from the number of sections.
  int32_t char_count_ = 0;  // characters over all sections, kept by every edit
  int32_t max_chars_ = 0;
  int32_t comb_cells_ = 0;
  int32_t multi_line_ = 0;
  int32_t word_wrap_ = 0;
  int32_t auto_font_size_ = 0;
  int32_t alignment_ = 0;
  float line_leading_ = 0;
  float char_spacing_ = 0;
  int32_t horz_scale_ = 100;
  // Zero means that no password character is set, and fonts are then chosen per character.
  uint16_t password_char_ = 0;
  float font_size_ = 0;
  // Set at the end of Initialize and reset by Clear. While it is 0, AddSection accepts a section
  // even in single-line mode, which is how the first one gets in.
  int32_t ready_ = 0;
  int32_t rich_text_ = 0;
  IPDF_VariableTextProvider* provider_ = nullptr;
  CPDF_VariableTextIterator* iterator_ = nullptr;
};

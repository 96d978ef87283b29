// The variable-text engine's interface: settings, text input, layout and
// caret places. CPDF_VariableText implements it.
#pragma once

#include <cstdint>

#include "base/cqz_rect.h"
#include "base/cqz_string16.h"
#include "pdfwrite/vt/cpdf_vtrecords.h"

// Declared without their headers because the interface passes both classes by pointer only.
class IPDF_VariableTextProvider;
class CPDF_VariableTextIterator;

// Caret places passed in and out are plain index triples, not handles. An edit can change which
// character a triple names, so callers should continue from the place that the edit returns.
class IPDF_VariableTextEngine {
 public:
  // Returns the previous provider; the provider is not owned.
  virtual IPDF_VariableTextProvider* SetProvider(IPDF_VariableTextProvider* provider) = 0;
  // The engine's own iterator (created on first use), null when memory runs out.
  virtual CPDF_VariableTextIterator* GetIterator() = 0;

  // Setters store their value only; it takes effect at the next insertion or layout.
  virtual void SetLayoutRect(const CQZ_RectF& rect) = 0;  // output coordinates
  // Alignment codes follow CPDF_VTSectionProps: 0 left, 1 centre, 2 right.
  virtual void SetAlignment(int32_t alignment) = 0;
  virtual void SetPasswordChar(uint16_t character) = 0;
  virtual void SetMaxChars(int32_t count) = 0;
  // CombLayout divides the layout width by its cell count: a width of 200 with 10 cells gives 20
  // each.
  virtual void SetCombCells(int32_t count) = 0;
  virtual void SetCharSpacing(float spacing) = 0;
  virtual void SetHorzScale(int32_t percent) = 0;
  virtual void SetMultiLine(int32_t flag) = 0;
  // SplitLines breaks lines only when wrapping is on and some width is left after the indent.
  virtual void SetWordWrap(int32_t flag) = 0;
  virtual void SetAutoFontSize(int32_t flag) = 0;
  virtual void SetFontSize(float size) = 0;
  // Leading goes above each line, the first included: leading 2 and ascent 9 put the first
  // baseline 11 below the section top.
  virtual void SetLineLeading(float leading) = 0;
  // Property records are null unless the text is rich, and the iterator's setters then have
  // nothing to change.
  virtual void SetRichText(int32_t flag) = 0;

  virtual void Initialize() = 0;
  virtual int32_t IsReady() const = 0;
  virtual int32_t IsRichText() const = 0;
  virtual void LayoutAll() = 0;
  virtual void LayoutRange(const CPDF_WordRange& range) = 0;

  virtual void Clear() = 0;
  virtual void SetText(const CQZ_String16& text, int32_t charset,
                       const CPDF_VTSectionProps* section_props,
                       const CPDF_VTWordProps* word_props) = 0;
  // One call takes one UTF-16 unit, so a character above U+FFFF needs two.
  virtual CPDF_WordPlace InsertChar(const CPDF_WordPlace& place, uint16_t character,
                                    int32_t charset, const CPDF_VTWordProps* word_props) = 0;
  virtual CPDF_WordPlace InsertBreak(const CPDF_WordPlace& place,
                                     const CPDF_VTSectionProps* section_props,
                                     const CPDF_VTWordProps* word_props) = 0;
  virtual CPDF_WordPlace InsertText(const CPDF_WordPlace& place, const CQZ_String16& text,
                                    int32_t charset, const CPDF_VTSectionProps* section_props,
                                    const CPDF_VTWordProps* word_props) = 0;
  // A range built from two places is already in order: words 7 and 2 of a line become 2 to 7. As a
  // place lies after its character, the text between them is characters 3 to 7.
  virtual CPDF_WordPlace DeleteRange(const CPDF_WordRange& range) = 0;
  virtual CPDF_WordPlace DeleteForward(const CPDF_WordPlace& place) = 0;
  virtual CPDF_WordPlace DeleteBackward(const CPDF_WordPlace& place) = 0;

  // The iterator uses the left and top of this rectangle to turn internal positions into output
  // coordinates.
  virtual const CQZ_RectF& GetLayoutRect() const = 0;
  virtual CQZ_RectF GetContentRect() const = 0;  // output coordinates
  virtual int32_t GetCharCount() const = 0;
  virtual float GetFontSize() const = 0;
  virtual int32_t GetAlignment() const = 0;
  virtual uint16_t GetPasswordChar() const = 0;
  virtual int32_t GetCombCells() const = 0;
  virtual int32_t GetMaxChars() const = 0;
  virtual int32_t IsMultiLine() const = 0;
  virtual int32_t GetHorzScale() const = 0;
  virtual float GetCharSpacing() const = 0;

  virtual CPDF_WordPlace GetFirstPlace() const = 0;
  // The iterator compares its place with this one before moving, because GetNextPlace has no
  // separate result for having nowhere to go.
  virtual CPDF_WordPlace GetLastPlace() const = 0;
  virtual CPDF_WordPlace GetPrevPlace(const CPDF_WordPlace& place) const = 0;
  virtual CPDF_WordPlace GetNextPlace(const CPDF_WordPlace& place) const = 0;
  virtual CPDF_WordPlace FindPlaceAt(float x, float y) const = 0;  // output coordinates
  virtual CPDF_WordPlace GetPlaceAbove(const CPDF_WordPlace& place, float x, float y) const = 0;
  virtual CPDF_WordPlace GetPlaceBelow(const CPDF_WordPlace& place, float x, float y) const = 0;
  virtual CPDF_WordPlace GetLineStart(const CPDF_WordPlace& place) const = 0;
  virtual CPDF_WordPlace GetLineEnd(const CPDF_WordPlace& place) const = 0;
  virtual CPDF_WordPlace GetSectionStart(const CPDF_WordPlace& place) const = 0;
  virtual CPDF_WordPlace GetSectionEnd(const CPDF_WordPlace& place) const = 0;
  // Takes the place by reference to change it, unlike the neighbouring methods, which return a new
  // one. The word index runs through the whole section, so the line can be found from it.
  virtual void ResolveLine(CPDF_WordPlace& place) const = 0;
  virtual CPDF_WordPlace NormalizeLineStart(const CPDF_WordPlace& place,
                                            int32_t to_previous) const = 0;
  virtual int32_t PlaceToIndex(const CPDF_WordPlace& place) const = 0;
  // The iterator's SetIndex stores this result as its place without checking it.
  virtual CPDF_WordPlace IndexToPlace(int32_t index) const = 0;

 protected:
  ~IPDF_VariableTextEngine() = default;  // not deleted through the interface
};

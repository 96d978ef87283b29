// One run of text shown by one text-showing operator: the char codes of one
// or more strings in one font, the kerning between the strings of a TJ array,
// and the origin where the run starts. Offsets run along the baseline in text
// space; the text state's matrix maps them to the page.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"
#include "pdf/page/cpdf_pageobject.h"

// The code of a kerning item between two strings of a TJ array.
constexpr uint32_t PDF_KERNING_CODE = 0xFFFFFFFFu;

// Items one text object may hold. A content stream shows at most a few
// thousand codes at a time; more comes only from a hostile stream, whose
// arrays of codes and offsets would otherwise grow without bound.
constexpr int32_t PDF_MAX_TEXT_ITEMS = 1 << 22;

class CPDF_TextObject : public CPDF_PageObject {
 public:
  CPDF_TextObject() : CPDF_PageObject(PDF_PAGEOBJ_TEXT) {}
  ~CPDF_TextObject() override { FreeItems(); }

  void Transform(const CQZ_AffineMatrix& matrix) override;
  void CopyData(const CPDF_PageObject* other) override;

  int32_t CountItems() const { return item_count_; }
  // Codes only, kerning items not counted.
  int32_t CountChars() const;
  // The item's code (PDF_KERNING_CODE for kerning) and its position from the
  // origin in text space; for a kerning item x is the kerning number. Codes
  // of a vertically written font run down y, placed from their glyphs'
  // vertical origins.
  void GetItemInfo(int32_t index, uint32_t& code, float& x, float& y) const;
  // The index counts codes only; the kerning is that of the kerning item
  // right after the code, else 0. Nothing is written out of range.
  void GetCharAndKerning(int32_t index, uint32_t& code, float& kerning) const;
  // For each code its start and end offset along the baseline: 2 x
  // CountChars() floats.
  void GetCharExtents(float* extents) const;
  // The text state's 2 x 2 part with the origin as translation.
  CQZ_AffineMatrix GetTextMatrix() const;

  // Codes of the strings (through the text state's font) with a kerning
  // item between consecutive ones. False when there is no font, the strings
  // hold too many codes or memory runs out; the object is then empty.
  bool SetCodesFromSegments(const CQZ_String8* strings, const float* kernings, int32_t n);
  bool SetSegments(const CQZ_String8* strings, const float* kernings, int32_t n);
  bool SetText(const CQZ_String8& text);
  // Items as the clipboard archive stores them: codes and the count - 1
  // positions. The offsets of codes are recomputed; kernings are kept.
  bool SetData(int32_t count, const uint32_t* codes, const float* positions, float x, float y);
  // No items; the box collapses to the origin.
  void SetEmpty();
  void SetTextState(const CPDF_TextState& state);
  // Moves the origin and the box.
  void SetPosition(float x, float y);

  // Offsets of the codes and the box from the font's metrics; the advance of
  // the whole run is written where asked (x scaled by the horizontal scale).
  void CalcPositionData(float* advance_x, float* advance_y, float horizontal_scale);

  float GetPosX() const { return origin_x_; }
  float GetPosY() const { return origin_y_; }
  void SetOrigin(float x, float y) {
    origin_x_ = x;
    origin_y_ = y;
  }

 private:
  uint32_t CodeAt(int32_t index) const { return item_count_ == 1 ? single_code_ : codes_[index]; }
  // The item's offset (or kerning number); item 0 has none.
  float PositionAt(int32_t index) const { return index > 0 ? positions_[index - 1] : 0; }
  bool AllocItems(int32_t count);
  void FreeItems();

  float origin_x_ = 0;
  float origin_y_ = 0;
  int32_t item_count_ = 0;
  uint32_t single_code_ = 0;
  uint32_t* codes_ = nullptr;   // item_count_ codes when more than one
  float* positions_ = nullptr;  // item_count_ - 1 entries
};

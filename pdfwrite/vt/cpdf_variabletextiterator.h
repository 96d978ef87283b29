// Walks the laid-out text of a variable-text engine by character, line and
// section, reporting positions in output coordinates.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "pdfwrite/vt/cpdf_vtrecords.h"

class CPDF_VariableText;

struct CPDF_VTWordDesc {
  uint16_t character = 0;
  int32_t charset = 0;
  CPDF_WordPlace place;
  float x = 0;  // left edge
  float y = 0;  // baseline
  float ascent = 0;
  float descent = 0;
  float width = 0;
  int32_t font_index = -1;
  float font_size = 0;
  CPDF_VTWordProps props;  // copied only when the character has properties
};

struct CPDF_VTLineDesc {
  CPDF_WordPlace begin;
  CPDF_WordPlace end;
  float x = 0;
  float y = 0;  // baseline
  float width = 0;
  float ascent = 0;
  float descent = 0;
};

struct CPDF_VTSectionDesc {
  CPDF_WordPlace place;
  CQZ_RectF rect;
  CPDF_VTSectionProps section_props;
  CPDF_VTWordProps word_props;
};

class CPDF_VariableTextIterator : public CQZ_Allocated {
 public:
  explicit CPDF_VariableTextIterator(CPDF_VariableText* engine) : engine_(engine) {}

  // Moves return 0 when there is nowhere to go, leaving the place as it was.
  int32_t NextWord();
  int32_t PrevWord();
  int32_t NextLine();
  int32_t PrevLine();
  int32_t NextSection();
  int32_t PrevSection();
  // Getters and setters return 0 when the place names no such item.
  int32_t GetWord(CPDF_VTWordDesc& desc) const;
  int32_t SetWord(const CPDF_VTWordDesc& desc);
  int32_t GetLine(CPDF_VTLineDesc& desc) const;
  int32_t GetSection(CPDF_VTSectionDesc& desc) const;
  int32_t SetSection(const CPDF_VTSectionDesc& desc);
  void SetPlace(const CPDF_WordPlace& place) { place_ = place; }
  void SetIndex(int32_t index);
  const CPDF_WordPlace& GetPlace() const { return place_; }

 private:
  CPDF_WordPlace place_;
  CPDF_VariableText* engine_;  // the owner
};

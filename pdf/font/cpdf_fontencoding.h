// The Unicode table of one simple font, and the reading of a font's
// Encoding entry into a base encoding id and Differences names.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

class CPDF_Object;

// The 256 Differences names of a font while it loads (empty: none).
struct CPDF_GlyphNames : public CQZ_Allocated {
  CQZ_String8 names[256];
};

class CPDF_FontEncoding : public CQZ_Allocated {
 public:
  CPDF_FontEncoding() = default;  // every code without a character

  uint16_t GetUnicode(int32_t code) const { return code >= 0 && code < 256 ? unicodes_[code] : 0; }
  void SetUnicode(int32_t code, uint16_t unicode) {
    if (code >= 0 && code < 256) unicodes_[code] = unicode;
  }
  const uint16_t* GetUnicodes() const { return unicodes_; }

  // Copies the table of a predefined encoding id (all zero for an id
  // without one).
  void LoadPredefined(int32_t id);
  bool IsIdentical(const CPDF_FontEncoding& other) const;
  // The first code with that value; -1 when none has it.
  int32_t CharCodeFromUnicode(uint32_t unicode) const;

  // A new direct object that states this table in a font dictionary, owned
  // by the caller: the name of WinAnsi, MacRoman or MacExpert when equal to
  // it; null when equal to Standard or Adobe Symbol (the font's own encoding
  // serves); else {BaseEncoding WinAnsiEncoding, Differences [...]} naming
  // every code that differs from WinAnsi.
  CPDF_Object* Realize() const;

 private:
  uint16_t unicodes_[256] = {};
};

// Reads a font's Encoding entry (null when missing). base_id is the font's
// base encoding id so far and is updated; when the entry has Differences,
// *differences (deleted when not null) becomes a new array of their names,
// owned by the caller, and is left alone otherwise. base_font and font_flags are the font's
// BaseFont name and descriptor Flags.
void PDF_LoadFontEncoding(const CPDF_Object* encoding, const CQZ_String8& base_font,
                          uint32_t font_flags, bool embedded, bool truetype, int32_t* base_id,
                          CPDF_GlyphNames** differences);

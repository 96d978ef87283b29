// Composite (Type0) fonts: multi-byte codes through a CMap to CIDs, widths
// by CID, vertical writing and CIDs to glyphs. Also the form a non-embedded
// Chinese TrueType font takes on Chinese systems.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "pdf/font/cpdf_font.h"

class CPDF_Array;
class CPDF_CID2UnicodeMap;
class CPDF_CMap;
struct PDF_VertSubstEntry;

class CPDF_CIDFont : public CPDF_Font {
 public:
  CPDF_CIDFont() : CPDF_Font(PDF_FONT_CIDFONT) {}
  ~CPDF_CIDFont() override;

  // A non-embedded TrueType font named in GBK as one of the common Chinese
  // faces, on a system of code page 936 or 950, is read as GBK-EUC-H.
  static bool IsGBKFallback(const CPDF_Dictionary* dict);

  // The CMap's CID of the code; the code itself without a CMap.
  uint16_t CIDFromCharCode(uint32_t code) const;
  bool IsVertWriting() const;
  // Origin of a vertical glyph: half the default width across, DW2's first
  // number up.
  void GetVertOrigin(uint16_t cid, int16_t& vx, int16_t& vy) const;
  int16_t GetVertWidth(uint16_t cid) const;
  // The matrix that turns the substitute's horizontal glyph of a Japan1
  // vertical-form CID into that form; null for embedded fonts, other
  // collections and CIDs without one.
  const PDF_VertSubstEntry* FindVertSubstEntry(uint16_t cid) const;
  const CPDF_CMap* GetCMap() const { return cmap_; }
  int32_t GetCharset() const { return charset_; }

  bool IsUnicodeCompatible() const override;
  uint32_t GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const override;
  int32_t CountChars(const uint8_t* bytes, int32_t size) const override;
  int32_t AppendCharBytes(CQZ_String8* out, uint32_t code) const override;
  int32_t GetCharSize(uint32_t code) const override;
  int32_t GlyphFromCharCode(uint32_t code) override;
  int32_t GetCharWidthF(uint32_t code) override;
  void GetCharBBox(uint32_t code, CQZ_RectI& box) override;
  bool IsGlyphAvailable(uint32_t code) override;

 protected:
  bool v_Load() override;
  char16_t v_UnicodeFromCharCode(uint32_t code) override;
  int32_t v_CharCodeFromUnicode(char16_t unicode) override;

 private:
  struct WidthRange {
    int32_t first;
    int32_t last;
    int32_t width;
  };

  bool LoadGBKFallback();
  bool LoadEncoding();
  bool UsesGlyphMap(bool exact_face);
  void LoadWidths(const CPDF_Array* widths);
  void LoadSubstitute(bool truetype);
  int32_t EmbeddedGlyph(uint32_t code);
  int32_t SubstituteGlyph(uint32_t code);
  CQZ_RectI GlyphBox(int32_t glyph);

  CPDF_CMap* cmap_ = nullptr;  // the manager's, or owned when parsed from the font
  bool owns_cmap_ = false;
  CPDF_CID2UnicodeMap* cid2unicode_ = nullptr;  // the manager's
  int32_t charset_ = 0;
  bool cid_type0_ = false;
  CPDF_StreamReader* cid_to_gid_ = nullptr;  // owned
  int32_t default_width_ = 1000;
  uint16_t* ascii_widths_ = nullptr;  // owned, 128 entries; the GBK fallback's
  CQZ_RectI boxes_[256];
  bool box_known_[256] = {};
  CQZ_TypedArray<WidthRange> widths_;
  int16_t vert_origin_y_ = 880;
  int16_t vert_advance_ = -1000;
};

// The fonts a generated field appearance is written with: font 0 is the one
// its default appearance names, font 1 a font of the system's code page for
// the characters font 0 cannot encode, taken from the form's default
// resources or added to the document on first need. The text provider
// measures the variable-text layout through the same fonts.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "pdfwrite/vt/ipdf_variabletextprovider.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Font;

class IPDF_AppearanceFontMap {
 public:
  // The font of the index (0 or 1), borrowed; null for other indexes and
  // while font 1 cannot be had.
  virtual CPDF_Font* GetFont(int32_t index) = 0;
  // The resource name of the font, without the leading slash, as the
  // document has it: escape it (PDF_NameEncode) before writing it into
  // content. Empty where GetFont gives null.
  virtual CQZ_String8 GetFontAlias(int32_t index) = 0;
  virtual ~IPDF_AppearanceFontMap() = default;
};

class CPDF_AppearanceFontMap : public IPDF_AppearanceFontMap, public CQZ_Allocated {
 public:
  // resources: the appearance stream's Resources dictionary (may be null),
  // whose "Font", when present, receives font 1 once it is loaded. Nothing
  // is owned but the names.
  CPDF_AppearanceFontMap(CPDF_Document* document, CPDF_Dictionary* resources, CPDF_Font* font,
                         const CQZ_String8& alias)
      : document_(document), resources_(resources), font_(font), alias_(alias) {}

  CPDF_Font* GetFont(int32_t index) override;
  CQZ_String8 GetFontAlias(int32_t index) override;

 private:
  // Font 1 from the form's fonts of the system charset; without a document
  // or resources nothing happens, and a failure is tried again next time.
  void LoadFallbackFont();

  CPDF_Document* document_;
  CPDF_Dictionary* resources_;
  CPDF_Font* font_;
  CQZ_String8 alias_;
  CPDF_Font* fallback_font_ = nullptr;
  CQZ_String8 fallback_alias_;
};

class CPDF_AppearanceTextProvider : public IPDF_VariableTextProvider, public CQZ_Allocated {
 public:
  explicit CPDF_AppearanceTextProvider(IPDF_AppearanceFontMap* font_map) : font_map_(font_map) {}

  int32_t GetCharWidth(int32_t font_index, uint16_t character, int32_t word_style) override;
  int32_t GetTypeAscent(int32_t font_index) override;
  int32_t GetTypeDescent(int32_t font_index) override;
  // 0 when font 0 encodes the character, else 1 when font 1 (loaded only
  // then) does, else -1.
  int32_t GetCharFontIndex(uint16_t character, int32_t charset,
                           int32_t preferred_font_index) override;
  int32_t IsWordChar(uint16_t) override { return 0; }
  int32_t GetDefaultFontIndex() override { return 0; }

 private:
  IPDF_AppearanceFontMap* font_map_;  // not owned
};

// The two fonts an appearance shows text in: 0 the field's own font, 1 a
// fallback for characters it cannot encode; each with the resource name
// (no slash) the appearance's Resources hold it under.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

class CPDF_Font;

class IPDF_AppearanceFontMap {
 public:
  // Null for an index without a font; borrowed from the document.
  virtual CPDF_Font* GetFont(int32_t index) = 0;
  // Empty for an index without a font.
  virtual CQZ_String8 GetFontAlias(int32_t index) = 0;

 protected:
  ~IPDF_AppearanceFontMap() = default;
};

// What the font mapper decided for a font drawn with a substitute face; the
// glyph cache reads it to simulate weight, width and slant.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"

// Flags of CQZ_SubstFont.
constexpr uint32_t QZ_SUBST_MULTIPLEMASTER = 0x01;  // a built-in face fitted to weight and width
constexpr uint32_t QZ_SUBST_ITALIC = 0x02;          // asked as italic; skewed for built-in faces
constexpr uint32_t QZ_SUBST_NONSYMBOLIC = 0x20;     // read by simple fonts; set by no mapper here
constexpr uint32_t QZ_SUBST_EXACTFACE = 0x40;       // an installed face of the asked name was found

struct CQZ_SubstFont : public CQZ_Allocated {
  uintptr_t provider_handle = 0;  // reserved for an outside glyph provider
  CQZ_String8 family;             // the face name finally used
  int32_t charset = 0;            // Windows charset
  uint32_t flags = 0;
  int32_t weight = 0;        // 100 to 900 (700 bold); 0 when none was decided
  int32_t italic_angle = 0;  // degrees, negative for right-leaning
};

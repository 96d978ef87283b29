// Checking the text typed into a limited text row while it is typed.
#pragma once

#include "base/cqz_string8.h"
#include "editor/shell/widgets/kwe_propertytypes.h"

enum class KWE_TypedTextCheck {
  kValid,
  kInvalid,          // the text before the change comes back
  kOutOfRange,       // the replacement (the violated bound) takes its place
};

// Checks a non-empty text against the limits; for kOutOfRange *replacement
// receives the bound in "%d" (integer types) or "%f" (decimal types) form.
KWE_TypedTextCheck KWE_CheckTypedText(const char* text, const KWE_PropertyLimits& limits,
                                      CQZ_String8* replacement);

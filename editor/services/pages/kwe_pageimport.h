// Import Pages without its dialog: the checks of a source file and the copy
// of its pages into the open document.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_string8.h"

class CPDF_Document;

// Permission bits of a source that allow its pages to be taken: copying
// or extraction for accessibility.
constexpr uint32_t KWE_IMPORT_PERMISSION_MASK = 0x210;

enum class KWE_ImportSourceCheck {
  kAccepted,
  kUnreadable,     // "Error: Invalid file name and path."
  kBroken,         // "Error: This PDF file is broken." (no pages, a password)
  kNotPermitted,   // "Error: This PDF file can't be imported."
};

// Opens the file without a password and checks that it has pages (the
// catalog's Pages Count) and lets them be copied; page_count then holds
// the count.
KWE_ImportSourceCheck KWE_CheckImportSource(const CQZ_String8& path, int32_t& page_count);

// Copies the 1-based source pages, in list order, into the target so that
// the first of them lands at target_index. False when a page cannot be
// copied; the target's page tree and store are then as before.
bool KWE_ImportPages(CPDF_Document* source, const CQZ_TypedArray<int32_t>& pages,
                     CPDF_Document* target, int32_t target_index);

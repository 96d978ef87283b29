// The whole-document conversion of text into paths, which the object-editing
// code provides: it converts every page of one PDF file and writes the
// result as another. The editor document calls it from the worker of its
// convert-and-save command through this hook.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

class IKWE_ProgressSink;

// Converts every page of the file source and saves the result as target
// (UTF-8 paths; target is never source). Before each page it stops when the
// sink asks, after each page it steps the sink by 1. A KWE_WORKER_ result;
// on failure or cancel target is left as it was.
using KWE_TextToPathConverter = uint32_t (*)(const CQZ_String8& source, const CQZ_String8& target,
                                             IKWE_ProgressSink* progress);

// The installed converter, null while none is installed. Returns the
// previous one.
KWE_TextToPathConverter KWE_GetTextToPathConverter();
KWE_TextToPathConverter KWE_SetTextToPathConverter(KWE_TextToPathConverter converter);

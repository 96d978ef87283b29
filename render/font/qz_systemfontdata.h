// Reading the program of a created system font: whole tables, and the place
// of a face inside its collection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/iqz_systemfontlookup.h"

// A table of a system font read whole (QZ_Alloc'd, the caller frees it), or
// null when it is empty, larger than QZ_MAX_SYSTEM_FONT_BYTES or unreadable.
uint8_t* QZ_ReadFontTable(IQZ_SystemFont* font, uint32_t table, int64_t size);

// Where the font's table directory starts in its collection, whose size is
// collection_size; font_size is the size of the font's own data.
uint32_t QZ_FindFaceOffset(IQZ_SystemFont* font, int64_t collection_size, int64_t font_size);

// The program FreeType opens for the font (QZ_Alloc'd, the caller frees
// it): the font's data, or for a font of a collection the whole collection
// with the face's index in it. Null when it cannot be read.
uint8_t* QZ_ReadSystemFontProgram(IQZ_SystemFont* font, size_t* size, int32_t* face_index);

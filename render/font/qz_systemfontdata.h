// Reading the program of a created system font: whole tables, and the place
// of a face inside its collection.
#pragma once

#include <cstddef>
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/iqz_systemfontlookup.h"

// Programs larger than this are read on demand rather than whole: FreeType
// reads the tables and glyphs a face needs, so one face of a large
// collection costs what it uses.
constexpr int64_t QZ_STREAMED_FONT_BYTES = 2 << 20;

// A table of a system font read whole (QZ_Alloc'd, the caller frees it), or
// null when it is empty, larger than QZ_MAX_SYSTEM_FONT_BYTES or unreadable.
uint8_t* QZ_ReadFontTable(IQZ_SystemFont* font, uint32_t table, int64_t size);

// Where the font's table directory starts in its collection, whose size is
// collection_size; font_size is the size of the font's own data.
uint32_t QZ_FindFaceOffset(IQZ_SystemFont* font, int64_t collection_size, int64_t font_size);

// The index of a collection's face whose table directory starts at
// font_offset, from the header of the collection (table, size bytes) read
// through the font; 0 when none does or it cannot be read.
int32_t QZ_ReadCollectionFaceIndex(IQZ_SystemFont* font, uint32_t table, size_t size,
                                   uint32_t font_offset);

// Where the program FreeType opens for the font lies: the font's own data
// (table 0), or for a font of a collection the whole collection with the
// face's index in it. False when it cannot be read.
bool QZ_LocateSystemFontProgram(IQZ_SystemFont* font, uint32_t* table, int64_t* size,
                                int32_t* face_index);

// A face of library over a table of the font (0 for the font's own data,
// QZ_FONT_TABLE_COLLECTION for its collection) of size bytes, read on
// demand; the font must outlive the face. Null when FreeType refuses it.
FT_Face QZ_OpenStreamedFace(FT_Library library, IQZ_SystemFont* font, uint32_t table,
                            int64_t size, int32_t face_index);

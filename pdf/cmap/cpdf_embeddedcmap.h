// The built-in CMaps of the four CJK character collections: constant code
// data generated from the Adobe CMap resources, looked up by binary search.
#pragma once

#include <cstdint>

#include "base/cqz_string8view.h"

// Charset numbers of fonts and CMaps.
enum : int32_t {
  PDF_CHARSET_NONE = 0,
  PDF_CHARSET_GB1 = 1,
  PDF_CHARSET_CNS1 = 2,
  PDF_CHARSET_JAPAN1 = 3,
  PDF_CHARSET_KOREA1 = 4,
  PDF_CHARSET_UCS = 5,
};
constexpr int32_t PDF_CHARSET_COUNT = 6;

// Kinds of code data of an entry.
enum : int32_t {
  PDF_CMAP_DATA_NONE = 0,
  PDF_CMAP_DATA_SINGLES = 1,  // {code, CID}; extra: {code high, code low, CID}
  PDF_CMAP_DATA_RANGES = 2,   // {first, last, first CID}; extra: {high, low first, low last, CID}
};

// Entries followed from one built-in CMap to the one it uses: the lists
// nest two deep at most.
constexpr int32_t PDF_MAX_EMBEDDED_CMAP_USES = 4;

struct CPDF_EmbeddedCMapEntry {
  const char* name;
  int32_t kind;
  const uint16_t* data;  // sorted by code
  int32_t count;
  int32_t extra_kind;  // codes above 0xFFFF
  const uint16_t* extra_data;
  int32_t extra_count;
  int32_t use_offset;  // entries from this one to the CMap it uses; 0 for none
};

// The entry of the name (case sensitive) in a list; null when absent.
const CPDF_EmbeddedCMapEntry* PDF_FindEmbeddedCMap(const CPDF_EmbeddedCMapEntry* list,
                                                   int32_t count, CQZ_String8View name);

// The CID of a code in the entry, then in the CMaps it uses; 0 when none
// has it.
uint16_t PDF_EmbeddedCMapLookup(const CPDF_EmbeddedCMapEntry* entry, uint32_t code);

// Stores a collection's built-in list and table in the page module's font
// globals; nothing before the page module is installed.
void PDF_RegisterEmbeddedCMaps(int32_t charset, const CPDF_EmbeddedCMapEntry* list,
                               int32_t list_count, const uint16_t* cid2unicode,
                               int32_t table_count);

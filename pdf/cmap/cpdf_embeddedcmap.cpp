/*
 * Finds CIDs in constant, sorted arrays without building a table. PDF_FindEmbeddedCMap picks an
 * entry by name, and PDF_EmbeddedCMapLookup searches its short or long data by the size of the
 * code, then moves on to the entry it uses. PDF_RegisterEmbeddedCMaps is how a collection's list
 * reaches the font globals.
 */
#include "pdf/cmap/cpdf_embeddedcmap.h"

#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_fontglobals.h"

namespace {

// The record (of words per record) whose key is the last not above key;
// -1 when all are above. Each record's first words hold its key.
template <typename KeyOf>
int32_t FindLastNotAbove(int32_t count, uint32_t key, KeyOf key_of) {
  int32_t low = 0;
  int32_t high = count - 1;
  // With keys 10, 20, 30 and key 25, the search notes index 1, finds 30 too large and returns 1.
  // An empty list gives -1.
  int32_t found = -1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (key_of(mid) <= key) {
      found = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return found;
}

bool LookupShort(const CPDF_EmbeddedCMapEntry* entry, uint32_t code, uint16_t* cid) {
  const uint16_t* data = entry->data;
  if (!data) return false;
  // Any kind other than singles is read as ranges, so an entry without short codes needs null data
  // or a count of 0.
  if (entry->kind == PDF_CMAP_DATA_SINGLES) {
    const int32_t i =
        FindLastNotAbove(entry->count, code, [data](int32_t r) { return data[r * 2]; });
    if (i < 0 || data[i * 2] != code) return false;
    *cid = data[i * 2 + 1];
    return true;
  }
  const int32_t i = FindLastNotAbove(entry->count, code, [data](int32_t r) { return data[r * 3]; });
  // The range found is the last one starting at or below the code, which may still lie past its
  // end. For {0x20, 0x7E, 1}, code 0x41 gives 1 + 33 = 34.
  if (i < 0 || code > data[i * 3 + 1]) return false;
  *cid = static_cast<uint16_t>(data[i * 3 + 2] + (code - data[i * 3]));
  return true;
}

bool LookupLong(const CPDF_EmbeddedCMapEntry* entry, uint32_t code, uint16_t* cid) {
  const uint16_t* data = entry->extra_data;
  if (!data) return false;
  if (entry->extra_kind == PDF_CMAP_DATA_SINGLES) {
    const int32_t i = FindLastNotAbove(entry->extra_count, code, [data](int32_t r) {
      return static_cast<uint32_t>(data[r * 3]) << 16 | data[r * 3 + 1];
    });
    if (i < 0 || (static_cast<uint32_t>(data[i * 3]) << 16 | data[i * 3 + 1]) != code) return false;
    *cid = data[i * 3 + 2];
    return true;
  }
  const int32_t i = FindLastNotAbove(entry->extra_count, code, [data](int32_t r) {
    return static_cast<uint32_t>(data[r * 4]) << 16 | data[r * 4 + 1];
  });
  if (i < 0) return false;
  const uint32_t first = static_cast<uint32_t>(data[i * 4]) << 16 | data[i * 4 + 1];
  // Both ends share one high word, so a range cannot cross a multiple of 0x10000. {2, 0x10, 0x1F,
  // 700} covers 0x20010 to 0x2001F, and 0x20015 gives 705.
  const uint32_t last = static_cast<uint32_t>(data[i * 4]) << 16 | data[i * 4 + 2];
  if (code > last) return false;
  *cid = static_cast<uint16_t>(data[i * 4 + 3] + (code - first));
  return true;
}

}  // namespace

const CPDF_EmbeddedCMapEntry* PDF_FindEmbeddedCMap(const CPDF_EmbeddedCMapEntry* list,
                                                   int32_t count, CQZ_String8View name) {
  for (int32_t i = 0; list && i < count; ++i) {
    if (name == CQZ_String8View(list[i].name)) return &list[i];
  }
  return nullptr;
}

uint16_t PDF_EmbeddedCMapLookup(const CPDF_EmbeddedCMapEntry* entry, uint32_t code) {
  // The limit ends the walk even if entries use each other in a circle.
  for (int32_t hop = 0; entry && hop <= PDF_MAX_EMBEDDED_CMAP_USES; ++hop) {
    uint16_t cid = 0;
    // The entry's own codes win over those of the CMap it uses. A code found with CID 0 also ends
    // the search, since the lookups report success apart from the CID.
    if (code <= 0xFFFF ? LookupShort(entry, code, &cid) : LookupLong(entry, code, &cid)) return cid;
    if (entry->use_offset == 0) break;
    // The offset counts entries from this one, so an entry and the one it uses must stay in the
    // same array at the same distance.
    entry += entry->use_offset;
  }
  return 0;
}

void PDF_RegisterEmbeddedCMaps(int32_t charset, const CPDF_EmbeddedCMapEntry* list,
                               int32_t list_count, const uint16_t* cid2unicode,
                               int32_t table_count) {
  CPDF_ModuleManager* manager = CPDF_ModuleManager::Get();
  CPDF_FontGlobals* globals = manager ? manager->GetPageModule()->GetFontGlobals() : nullptr;
  if (!globals) return;
  globals->SetEmbeddedCMaps(charset, list, list_count);
  globals->SetEmbeddedCID2Unicode(charset, cid2unicode, table_count);
}

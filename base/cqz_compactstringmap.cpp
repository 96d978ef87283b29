/*
 * Maps byte-string keys to pointers by linear search over entries in a chunked array. Short keys
 * sit inside the entry, longer ones in a heap copy the entry owns. Removing a key only marks its
 * slot free: entries never shift, and SetAt refills the first free slot before appending. Hence
 * used_ counts live keys, while the size of entries_ also includes free slots.
 */
#include "base/cqz_compactstringmap.h"

#include <cstring>

namespace {

// Entry tags: 0 a free slot, 1 to QZ_COMPACT_MAP_INLINE_KEY an inline key of
// that length, QZ_LONG_KEY a key held in a heap copy.
constexpr uint8_t QZ_FREE_SLOT = 0;
// Must stay above the longest inline length, or the two kinds of key could not be told apart.
constexpr uint8_t QZ_LONG_KEY = 255;

constexpr uint16_t QZ_ENTRIES_PER_CHUNK = 8;
constexpr uint8_t QZ_ENTRY_FAN_OUT = 8;

}  // namespace

// On 64-bit the long-key pointer and the value take 8 bytes each.
struct CQZ_CompactStringMap::Entry {
  uint8_t tag;
  // Inline key bytes; for a long key, its length as a big-endian 16-bit value.
  uint8_t key[QZ_COMPACT_MAP_INLINE_KEY];
  uint8_t* long_key;
  void* value;
};

CQZ_CompactStringMap::CQZ_CompactStringMap()
    : entries_(sizeof(Entry), QZ_ENTRIES_PER_CHUNK, QZ_ENTRY_FAN_OUT) {}

CQZ_CompactStringMap::~CQZ_CompactStringMap() { RemoveAll(); }

void CQZ_CompactStringMap::RemoveAll() {
  // Heap copies of long keys must go first, as the chunked array frees only its own blocks.
  for (int32_t i = 0; i < entries_.GetSize(); ++i) Clear(*EntryAt(i));
  entries_.RemoveAll();
  used_ = 0;
}

bool CQZ_CompactStringMap::KeyIsValid(CQZ_String8View key) {
  // An empty key would get tag 0 and look like a free slot. The upper limit has to fit the 16-bit
  // length kept for long keys.
  return key.GetLength() > 0 && key.GetLength() <= QZ_COMPACT_MAP_MAX_KEY;
}

CQZ_String8View CQZ_CompactStringMap::KeyOf(const Entry& entry) {
  if (entry.tag != QZ_LONG_KEY) return CQZ_String8View(entry.key, entry.tag);
  return CQZ_String8View(entry.long_key, entry.key[0] << 8 | entry.key[1]);
}

bool CQZ_CompactStringMap::Fill(Entry& entry, CQZ_String8View key, void* value) {
  const int32_t length = key.GetLength();
  if (length <= QZ_COMPACT_MAP_INLINE_KEY) {
    entry.tag = static_cast<uint8_t>(length);
    std::memcpy(entry.key, key.GetRawPtr(), length);
    entry.long_key = nullptr;
  } else {
    uint8_t* copy = static_cast<uint8_t*>(QZ_AllocEx(length, 0));
    // Nothing has been written yet, so a failed allocation leaves the entry as it was.
    if (!copy) return false;
    std::memcpy(copy, key.GetRawPtr(), length);
    entry.tag = QZ_LONG_KEY;
    // A length of 300 is stored as 1 and 44, which KeyOf joins as 1 * 256 + 44.
    entry.key[0] = static_cast<uint8_t>(length >> 8);
    entry.key[1] = static_cast<uint8_t>(length);
    entry.long_key = copy;
  }
  entry.value = value;
  return true;
}

void CQZ_CompactStringMap::Clear(Entry& entry) {
  if (entry.tag == QZ_LONG_KEY) QZ_Free(entry.long_key);
  entry.tag = QZ_FREE_SLOT;
  // The value is left behind; only the tag decides whether a slot counts.
  entry.long_key = nullptr;
}

CQZ_CompactStringMap::Entry* CQZ_CompactStringMap::EntryAt(int32_t index) const {
  return static_cast<Entry*>(entries_.GetAt(index));
}

// The entry with an equal key, scanning in entry order; the first free slot
// seen on the way goes to first_free when asked.
CQZ_CompactStringMap::Entry* CQZ_CompactStringMap::Find(CQZ_String8View key,
                                                        Entry** first_free) const {
  struct Search {
    CQZ_String8View key;
    Entry** first_free;
  } search = {key, first_free};
  auto visit = [](void* user_data, void* element) -> int {
    const Search& search = *static_cast<Search*>(user_data);
    Entry& entry = *static_cast<Entry*>(element);
    if (entry.tag == QZ_FREE_SLOT) {
      if (search.first_free && !*search.first_free) *search.first_free = &entry;
      // Iterate stops on 0, so a free slot returns 1 to go on, and an equal key returns 0 to make
      // its entry the result.
      return 1;
    }
    return !(KeyOf(entry) == search.key);
  };
  return static_cast<Entry*>(entries_.Iterate(visit, &search));
}

bool CQZ_CompactStringMap::Lookup(CQZ_String8View key, void*& value) const {
  if (!KeyIsValid(key)) return false;
  const Entry* entry = Find(key, nullptr);
  if (!entry) return false;
  value = entry->value;
  return true;
}

bool CQZ_CompactStringMap::SetAt(CQZ_String8View key, void* value) {
  if (!KeyIsValid(key)) return false;
  Entry* first_free = nullptr;
  if (Entry* entry = Find(key, &first_free)) {
    // The key is already stored, so neither its copy nor used_ changes.
    entry->value = value;
    return true;
  }
  if (!first_free) return AddValue(key, value);
  if (!Fill(*first_free, key, value)) return false;
  ++used_;
  return true;
}

// Appends without looking for an equal key. After a duplicate, Lookup, SetAt and RemoveKey act on
// the entry found first, and removing that one exposes the next.
bool CQZ_CompactStringMap::AddValue(CQZ_String8View key, void* value) {
  if (!KeyIsValid(key) || used_ == INT32_MAX) return false;
  // Filled locally so that a failed key copy adds no slot. The byte copy below hands the heap key
  // to the array, so the local is cleared only when Add fails.
  Entry entry = {};
  if (!Fill(entry, key, value)) return false;
  void* place = entries_.Add();
  if (!place) {
    Clear(entry);
    return false;
  }
  std::memcpy(place, &entry, sizeof(Entry));
  ++used_;
  return true;
}

bool CQZ_CompactStringMap::RemoveKey(CQZ_String8View key) {
  if (!KeyIsValid(key)) return false;
  Entry* entry = Find(key, nullptr);
  if (!entry) return false;
  Clear(*entry);
  --used_;
  return true;
}

// 1 + the index of the first used entry at or after index, or 0.
int32_t CQZ_CompactStringMap::NextUsed(int32_t index) const {
  for (; index < entries_.GetSize(); ++index) {
    if (EntryAt(index)->tag != QZ_FREE_SLOT) return index + 1;
  }
  return 0;
}

int32_t CQZ_CompactStringMap::GetStartPosition() const { return used_ ? NextUsed(0) : 0; }

void CQZ_CompactStringMap::GetNextAssoc(int32_t& position, CQZ_String8View& key,
                                        void*& value) const {
  // Slots freed since the position was handed out are skipped.
  const int32_t current = position > 0 ? NextUsed(position - 1) : 0;
  // If nothing is left, the position becomes 0 and the key and value stay untouched.
  position = 0;
  if (!current) return;
  const Entry& entry = *EntryAt(current - 1);
  key = KeyOf(entry);
  value = entry.value;
  // Being index plus one, current is already the index of the following slot. With slots 0 and 3
  // in use, the positions run 1, 4, 0.
  position = NextUsed(current);
}

void CQZ_CompactStringMap::GetNextAssoc(int32_t& position, CQZ_String8& key, void*& value) const {
  CQZ_String8View view;
  GetNextAssoc(position, view, value);
  key = view;
}

void* CQZ_CompactStringMap::GetNextValue(int32_t& position) const {
  CQZ_String8View key;
  // Stays null when the position has no entry left.
  void* value = nullptr;
  GetNextAssoc(position, key, value);
  return value;
}

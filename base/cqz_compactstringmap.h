// The small key-to-pointer map inside every PDF dictionary: entries in a
// chunked array (8 per chunk, index fan-out 8), scanned linearly in insertion
// order. Keys of up to QZ_COMPACT_MAP_INLINE_KEY bytes (most PDF names) live
// inside their entry; longer keys get one heap copy. Values are not owned.
#pragma once

#include "base/cqz_chunkedarray.h"
#include "base/cqz_string8.h"

// Keys up to this length are held inline, without an allocation.
constexpr int32_t QZ_COMPACT_MAP_INLINE_KEY = 7;
// Longest key: an entry keeps a long key's length in 16 bits. Longer keys
// are refused rather than cut.
constexpr int32_t QZ_COMPACT_MAP_MAX_KEY = 65535;

class CQZ_CompactStringMap : public CQZ_Allocated {
 public:
  CQZ_CompactStringMap();
  ~CQZ_CompactStringMap();
  CQZ_CompactStringMap(const CQZ_CompactStringMap&) = delete;
  CQZ_CompactStringMap& operator=(const CQZ_CompactStringMap&) = delete;

  // Frees the long-key copies and every chunk.
  void RemoveAll();

  // False for an empty key or when absent.
  bool Lookup(CQZ_String8View key, void*& value) const;

  // Replaces the value of an entry with an equal key, else fills the first
  // free slot, else appends. False, with the map unchanged, for an empty key,
  // a key above QZ_COMPACT_MAP_MAX_KEY or a failed allocation.
  bool SetAt(CQZ_String8View key, void* value);

  // Appends an entry without looking for an equal key; false as SetAt.
  bool AddValue(CQZ_String8View key, void* value);

  // Frees the entry's key and marks its slot free for a later SetAt. True
  // when an entry was removed.
  bool RemoveKey(CQZ_String8View key);

  // The number of used entries.
  int32_t GetCount() const { return used_; }

  // Positions are 1 + an entry index, 0 at the end. Entries may be removed
  // during a walk; the walk skips them.
  int32_t GetStartPosition() const;
  // The entry at position; position advances to the next used entry. The
  // view form points into the entry and stays valid while the entry exists.
  void GetNextAssoc(int32_t& position, CQZ_String8View& key, void*& value) const;
  void GetNextAssoc(int32_t& position, CQZ_String8& key, void*& value) const;
  void* GetNextValue(int32_t& position) const;

 private:
  struct Entry;

  static bool KeyIsValid(CQZ_String8View key);
  static CQZ_String8View KeyOf(const Entry& entry);
  static bool Fill(Entry& entry, CQZ_String8View key, void* value);
  static void Clear(Entry& entry);
  Entry* EntryAt(int32_t index) const;
  int32_t NextUsed(int32_t index) const;
  Entry* Find(CQZ_String8View key, Entry** first_free) const;

  CQZ_ChunkedArray entries_;
  int32_t used_ = 0;
};

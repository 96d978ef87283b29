// The Unicode values of the CIDs of one character collection: the built-in
// table, else the collection's record in the CJK data file.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "pdf/cmap/cpdf_cjkdatafile.h"

class CPDF_CMapManager;

class CPDF_CID2UnicodeMap : public CQZ_Allocated {
 public:
  CPDF_CID2UnicodeMap() = default;
  CPDF_CID2UnicodeMap(const CPDF_CID2UnicodeMap&) = delete;
  CPDF_CID2UnicodeMap& operator=(const CPDF_CID2UnicodeMap&) = delete;

  // Finds the values of the charset; a map that found none may be loaded
  // again later (a loaded one stays, since fonts read it without a lock).
  void Load(CPDF_CMapManager* manager, int32_t charset, bool prompt);
  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
  // 0 when the CID has no value.
  char16_t Lookup(uint32_t cid) const;

 private:
  int32_t charset_ = 0;
  const uint16_t* table_ = nullptr;  // constant data
  int32_t table_count_ = 0;
  CPDF_CJKDataRecord record_;
  uint32_t first_cid_ = 0;
  uint32_t last_cid_ = 0;
  uint32_t entries_ = 0;
  uint32_t entry_size_ = 0;
  std::atomic<bool> loaded_{false};
};

/*
 * Load fills the map from one of three sources and Lookup answers from the same one: the CID
 * itself for the UCS charset, an embedded array indexed by CID, or a data file record covering a
 * range of CIDs.
 */
#include "pdf/cmap/cpdf_cid2unicodemap.h"

#include <cstring>

#include "pdf/cmap/cpdf_cmapmanager.h"
#include "pdf/cmap/cpdf_embeddedcmap.h"
#include "pdf/font/cpdf_fontglobals.h"

namespace {

const char* const kRecordNames[PDF_CHARSET_COUNT] = {
    nullptr, "CIDInfo_GB1", "CIDInfo_CNS1", "CIDInfo_Japan1", "CIDInfo_Korea1", "CIDInfo_UCS"};

}  // namespace

void CPDF_CID2UnicodeMap::Load(CPDF_CMapManager* manager, int32_t charset, bool prompt) {
  if (IsLoaded() || charset <= PDF_CHARSET_NONE || charset >= PDF_CHARSET_COUNT) return;
  charset_ = charset;
  if (charset == PDF_CHARSET_UCS) {
    loaded_.store(true, std::memory_order_release);
    return;
  }
  table_ = manager->GetFontGlobals()->GetEmbeddedCID2Unicode(charset, &table_count_);
  if (table_ && table_count_ > 0) {
    loaded_.store(true, std::memory_order_release);
    return;
  }
  CPDF_CJKDataFile* file = manager->GetDataFile(prompt);
  if (!file || !file->ReadEntry(kRecordNames[charset], &record_)) return;
  if (record_.GetSize() < 4 || memcmp(record_.GetData(), "QZMP", 4) != 0) {
    record_.Reset();
    return;
  }
  first_cid_ = record_.ReadU32(8);
  last_cid_ = record_.ReadU32(12);
  entries_ = record_.ReadU32(20);
  entry_size_ = record_.ReadU32(24);
  // Stored last, with release order: a reader whose IsLoaded returns true then also sees the
  // fields set above.
  loaded_.store(true, std::memory_order_release);
}

char16_t CPDF_CID2UnicodeMap::Lookup(uint32_t cid) const {
  if (!IsLoaded()) return 0;
  if (charset_ == PDF_CHARSET_UCS) return static_cast<char16_t>(cid);
  if (table_) return cid < static_cast<uint32_t>(table_count_) ? table_[cid] : 0;
  if (cid < first_cid_ || cid > last_cid_ || entry_size_ < 2) return 0;
  // 64-bit arithmetic keeps large header values from wrapping past the size check. With entries_
  // 28, first_cid_ 100 and entry_size_ 2, CID 103 is read at 34.
  const uint64_t at = uint64_t{entries_} + uint64_t{cid - first_cid_} * entry_size_;
  return at + 2 <= record_.GetSize() ? record_.ReadU16(static_cast<uint32_t>(at)) : 0;
}

// A CMap: the byte codes of a CID-keyed font's strings and the CIDs they
// stand for. Predefined CMaps come from the built-in lists or the CJK data
// file; embedded ones are parsed from a font's Encoding stream.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "pdf/cmap/cpdf_embeddedcmap.h"

class CPDF_CMapManager;

// Codings of CMaps.
enum : int32_t {
  PDF_CODING_NONE = 0,
  PDF_CODING_GB = 1,
  PDF_CODING_BIG5 = 2,
  PDF_CODING_JAPANESE = 3,
  PDF_CODING_KOREAN = 4,
  PDF_CODING_UCS2 = 5,
  PDF_CODING_IDENTITY = 6,
  PDF_CODING_UTF16 = 7,
};

// How the bytes of a string group into codes.
enum : int32_t {
  PDF_CODESPACE_ONE_BYTE = 0,
  PDF_CODESPACE_TWO_BYTES = 1,
  PDF_CODESPACE_LEAD_BYTES = 2,  // one byte, two after a lead byte
  PDF_CODESPACE_RANGES = 3,
};

// Code-space ranges a CMap keeps: real CMaps declare up to five.
constexpr int32_t PDF_MAX_CODESPACE_RANGES = 8;
// Codes the code-to-CID table indexes.
constexpr int32_t PDF_CMAP_TABLE_SIZE = 0x10000;
// Ranges of codes above 0xFFFF an embedded CMap keeps: the largest public
// CMaps have a few hundred.
constexpr int32_t PDF_MAX_CMAP_EXTRA_RANGES = 0x10000;

class CPDF_CMap : public CQZ_Allocated {
 public:
  CPDF_CMap() = default;
  ~CPDF_CMap();
  CPDF_CMap(const CPDF_CMap&) = delete;
  CPDF_CMap& operator=(const CPDF_CMap&) = delete;

  // A predefined CMap by name; false (the CMap maps every code to CID 0)
  // when neither the built-in lists nor the data file has it. prompt: ask
  // the application for the data file when it is missing.
  bool LoadPredefined(CPDF_CMapManager* manager, CQZ_String8View name, bool prompt);
  // Parses the text of an embedded CMap.
  bool LoadEmbedded(const uint8_t* data, uint32_t size);
  // Loads a predefined CMap that did not load before (its collection's
  // list registered since, or the data file there now); a loaded one stays
  // as it is, since fonts read it without a lock.
  bool Reload(CPDF_CMapManager* manager, bool prompt);

  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
  const CQZ_String8& GetName() const { return name_; }
  bool IsVertWriting() const { return vertical_; }
  int32_t GetCharset() const { return charset_; }
  int32_t GetCoding() const { return coding_; }
  int32_t GetCodespaceKind() const { return codespace_kind_; }
  // Whether codes go through a code-to-CID table of its own (embedded
  // CMaps and those of the data file), not Identity or a built-in list.
  bool HasCodeTable() const { return table_.load(std::memory_order_acquire) != nullptr; }

  uint16_t CIDFromCharCode(uint32_t code) const;
  // The code at offset in the size bytes, offset moving past its bytes; the
  // bytes missing at the end of a string count as 0.
  uint32_t GetNextChar(const uint8_t* bytes, int32_t size, int32_t& offset) const;
  int32_t CountChars(const uint8_t* bytes, int32_t size) const;
  int32_t GetCharSize(uint32_t code) const;
  // Appends the bytes of the code; returns their count.
  int32_t AppendChar(CQZ_String8* out, uint32_t code) const;

 private:
  friend class CPDF_CMapParser;

  // Whether the code, as that many bytes, lies in a code-space range.
  bool InCodespace(uint32_t code, int32_t bytes) const;
  struct CodespaceRange {
    int32_t bytes;
    uint8_t low[4];
    uint8_t high[4];
  };
  struct ExtraRange {
    uint32_t first;
    uint32_t count;
    uint16_t cid;
  };

  bool SetCodingFromName(CQZ_String8View base);
  void Publish(uint16_t* table, const CPDF_EmbeddedCMapEntry* entry);
  uint16_t ExtraCID(uint32_t code) const;

  CQZ_String8 name_;
  bool vertical_ = false;
  int32_t charset_ = PDF_CHARSET_NONE;
  int32_t coding_ = PDF_CODING_NONE;
  int32_t codespace_kind_ = PDF_CODESPACE_TWO_BYTES;
  uint8_t lead_bytes_[256] = {};
  CodespaceRange ranges_[PDF_MAX_CODESPACE_RANGES] = {};
  int32_t range_count_ = 0;
  // Set once when the CMap loads (readers take no lock): the table (owned)
  // or the built-in entry.
  std::atomic<uint16_t*> table_{nullptr};
  std::atomic<const CPDF_EmbeddedCMapEntry*> embedded_{nullptr};
  std::atomic<bool> loaded_{false};
  CQZ_TypedArray<ExtraRange> extra_;  // sorted by first code
};

// Deletes a CMap parsed from a font's stream; named CMaps belong to the
// CMap manager and are left alone.
void PDF_ReleaseCMap(CPDF_CMap* cmap);

// The charset of an Ordering ("GB1", "CNS1", "Japan1", "Korea1", "UCS");
// none for any other.
int32_t PDF_CharsetFromOrdering(CQZ_String8View ordering);

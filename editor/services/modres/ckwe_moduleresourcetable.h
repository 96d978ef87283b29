// The embedded resource table of a module: an index of entries
// {identifier, type, offset, stored length} over a data block holding the
// stored payloads (bitmaps in the PDF RunLength scheme, everything else as
// zlib streams), each decoding to the layout of the Windows resource of
// its type.
#pragma once

#include <cstdint>

// Resource types (the Windows resource type numbers).
enum : uint32_t {
  KWE_RES_CURSOR = 1,
  KWE_RES_BITMAP = 2,
  KWE_RES_ICON = 3,
  KWE_RES_MENU = 4,
  KWE_RES_DIALOG = 5,
  KWE_RES_STRING = 6,
  KWE_RES_ACCELERATOR = 9,
  KWE_RES_RCDATA = 10,
  KWE_RES_GROUP_CURSOR = 12,
  KWE_RES_GROUP_ICON = 14,
  KWE_RES_VERSION = 16,
  KWE_RES_TOOLBAR = 241,
};

// 32-bit words of one index entry.
constexpr uint32_t KWE_RES_ENTRY_WORDS = 4;

class CKWE_ModuleResourceTable {
 public:
  virtual ~CKWE_ModuleResourceTable() = default;
  // Borrowed; valid as long as the table.
  virtual const uint32_t* GetIndex() const = 0;
  virtual uint32_t GetIndexSize() const = 0;  // in 32-bit words
  virtual const uint8_t* GetData() const = 0;
  virtual uint32_t GetDataSize() const = 0;  // in bytes
};

// A table over arrays the caller keeps alive (the generated tables, tests).
class CKWE_StaticResourceTable : public CKWE_ModuleResourceTable {
 public:
  CKWE_StaticResourceTable(const uint32_t* index, uint32_t index_words, const uint8_t* data,
                           uint32_t data_size)
      : index_(index), index_words_(index_words), data_(data), data_size_(data_size) {}
  const uint32_t* GetIndex() const override { return index_; }
  uint32_t GetIndexSize() const override { return index_words_; }
  const uint8_t* GetData() const override { return data_; }
  uint32_t GetDataSize() const override { return data_size_; }

 private:
  const uint32_t* index_;
  uint32_t index_words_;
  const uint8_t* data_;
  uint32_t data_size_;
};

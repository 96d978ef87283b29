// The provider of a module's embedded resources: finds, decodes, sizes and
// lists the entries of a resource table and reads the records whose
// layout is not the system's to interpret (strings, toolbars, accelerator
// tables). The Windows loaders (bitmaps, icons, menus, dialogs...) build
// on it in the window layer.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "editor/services/modres/ckwe_moduleresourcetable.h"

// A decoded payload: owned bytes and their size.
struct KWE_ResourceBytes {
  uint8_t* data = nullptr;
  uint32_t size = 0;
};

// A toolbar record: button size and the command of each button (0 for a
// separator).
struct KWE_ToolbarRecord {
  uint16_t version = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint32_t> commands;
};

// One accelerator of a table.
struct KWE_Accelerator {
  uint16_t flags = 0;
  uint16_t key = 0;
  uint16_t command = 0;
};

// The flag of the last entry of an accelerator table.
constexpr uint16_t KWE_ACCEL_LAST = 0x80;
// Strings in one string block.
constexpr uint32_t KWE_STRINGS_PER_BLOCK = 16;

class CKWE_ModuleResources {
 public:
  using NameCallback = void (*)(uint32_t type, uint32_t id, void* user);
  using TypeCallback = void (*)(uint16_t type, void* user);

  // Null when memory runs out. The table must outlive the provider.
  static CKWE_ModuleResources* Create(const CKWE_ModuleResourceTable& table);
  virtual ~CKWE_ModuleResources();
  CKWE_ModuleResources(const CKWE_ModuleResources&) = delete;
  CKWE_ModuleResources& operator=(const CKWE_ModuleResources&) = delete;
  void Release() { delete this; }

  // Every entry of the type in index order; returns 1.
  int EnumNames(uint32_t type, NameCallback callback, void* user) const;
  // Each distinct type once, in the order of first appearance; returns 0.
  int EnumTypes(TypeCallback callback, void* user) const;
  // 1-based position of the first entry with both values, 0 when none.
  uint32_t FindResource(uint32_t id, uint32_t type) const;
  // The decoded payload (free it with FreeResource); empty for handle 0, a
  // handle past the index, an entry of length 0, one that does not lie
  // inside the data block, or data that do not decode.
  KWE_ResourceBytes LoadResource(uint32_t handle) const;
  int FreeResource(KWE_ResourceBytes* bytes) const;
  uint32_t SizeofResource(uint32_t handle) const;
  // Find and load in one.
  KWE_ResourceBytes LoadEntry(uint32_t id, uint32_t type) const;

  // The string as UTF-16, or in the ANSI code page; empty when missing or
  // when its block is damaged.
  CQZ_String16 LoadModuleText(uint32_t id) const;
  CQZ_String8 LoadModuleString(uint32_t id) const;
  // False when the record is missing or damaged.
  bool LoadToolBarRecord(uint32_t id, KWE_ToolbarRecord* record) const;
  // Entries up to and including the one marked last; false when missing,
  // damaged or unterminated.
  bool LoadAcceleratorEntries(uint32_t id, std::vector<KWE_Accelerator>* entries) const;

 protected:
  explicit CKWE_ModuleResources(const CKWE_ModuleResourceTable& table);

 private:
  uint32_t EntryCount() const;
  const uint32_t* Entry(uint32_t position) const { return index_ + position * KWE_RES_ENTRY_WORDS; }

  const uint32_t* index_;
  const uint8_t* data_;
  uint32_t index_words_;
  uint32_t data_size_;
};

// Reads the string at its place in a decoded string block; false when the
// block ends before it.
bool KWE_ReadStringBlock(const uint8_t* block, uint32_t size, uint32_t place, CQZ_String16* text);

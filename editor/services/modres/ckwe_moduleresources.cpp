/*
 * Looks up entries in a module's embedded resource table and turns their stored bytes into usable
 * records. A search over the index yields a 1-based handle, loading checks the entry's range and
 * decodes it into a fresh buffer, and the string, toolbar and accelerator readers parse that
 * buffer and free it before returning. Handle 0 means not found and passes through loading as an
 * empty payload, so the readers need only one check. The object keeps borrowed pointers to the
 * table and changes nothing after construction.
 */
#include "editor/services/modres/ckwe_moduleresources.h"

#include <cstring>
#include <new>

#include "base/cqz_memorymanager.h"
#include "base/iqz_os.h"
#include "pdf/object/pdf_streamfilters.h"

namespace {

// Entry fields.
enum { kId = 0, kType = 1, kOffset = 2, kLength = 3 };

// Bytes of the toolbar record's header and of one accelerator entry.
constexpr uint32_t kToolbarHeaderSize = 8;
// An entry takes 8 bytes although only three 16-bit values, 6 bytes, are read from it; the step
// must stay 8 to reach the next one.
constexpr uint32_t kAcceleratorEntrySize = 8;

// Puts the low byte first and reads bytewise, so the address need not be even: 34 12 gives 0x1234.
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// Walks the strings from the start, since each is a 16-bit length followed by that many UTF-16
// units and has no index. In the block 02 00 41 00 42 00 00 00, place 0 is "AB", place 1 is an
// empty string that still returns true, and place 2 returns false.
bool KWE_ReadStringBlock(const uint8_t* block, uint32_t size, uint32_t place, CQZ_String16* text) {
  uint32_t offset = 0;
  for (uint32_t i = 0;; ++i) {
    if (size - offset < 2 || offset > size) return false;
    const uint32_t length = ReadU16(block + offset);
    offset += 2;
    // Compared in units against what is left, so a damaged length can neither read past the block
    // nor push offset beyond size.
    if (length > (size - offset) / 2) return false;
    if (i == place) {
      // The extra zero unit ends the text and keeps the buffer non-empty for a string of length 0.
      std::vector<char16_t> units(length + 1, 0);
      for (uint32_t k = 0; k < length; ++k) units[k] = char16_t(ReadU16(block + offset + 2 * k));
      *text = CQZ_String16(units.data(), int32_t(length));
      return true;
    }
    offset += 2 * length;
  }
}

CKWE_ModuleResources* CKWE_ModuleResources::Create(const CKWE_ModuleResourceTable& table) {
  return new (std::nothrow) CKWE_ModuleResources(table);
}

CKWE_ModuleResources::CKWE_ModuleResources(const CKWE_ModuleResourceTable& table)
    : index_(table.GetIndex()),
      data_(table.GetData()),
      index_words_(table.GetIndexSize()),
      data_size_(table.GetDataSize()) {}

CKWE_ModuleResources::~CKWE_ModuleResources() = default;

uint32_t CKWE_ModuleResources::EntryCount() const {
  // The division drops an incomplete entry at the end: 10 words make 2 entries. A null index
  // counts as none, which keeps the loops from touching it.
  return index_ ? index_words_ / KWE_RES_ENTRY_WORDS : 0;
}

int CKWE_ModuleResources::EnumNames(uint32_t type, NameCallback callback, void* user) const {
  for (uint32_t i = 0; i < EntryCount(); ++i) {
    if (Entry(i)[kType] == type) callback(type, Entry(i)[kId], user);
  }
  return 1;
}

int CKWE_ModuleResources::EnumTypes(TypeCallback callback, void* user) const {
  for (uint32_t i = 0; i < EntryCount(); ++i) {
    const uint32_t type = Entry(i)[kType];
    bool seen = false;
    // A type is reported only if no earlier entry has it, which needs no extra memory but compares
    // each entry with those before it.
    for (uint32_t k = 0; k < i && !seen; ++k) seen = Entry(k)[kType] == type;
    if (!seen) callback(uint16_t(type), user);
  }
  return 0;
}

uint32_t CKWE_ModuleResources::FindResource(uint32_t id, uint32_t type) const {
  for (uint32_t i = 0; i < EntryCount(); ++i) {
    // The position is raised by one so that 0 can mean not found; LoadResource takes the one off
    // again.
    if (Entry(i)[kId] == id && Entry(i)[kType] == type) return i + 1;
  }
  return 0;
}

KWE_ResourceBytes CKWE_ModuleResources::LoadResource(uint32_t handle) const {
  KWE_ResourceBytes bytes;
  if (handle == 0 || handle > EntryCount() || !data_) return bytes;
  const uint32_t* entry = Entry(handle - 1);
  const uint32_t offset = entry[kOffset], length = entry[kLength];
  // The stored payload must lie wholly inside the data block.
  if (length == 0 || offset > data_size_ || length > data_size_ - offset) return bytes;
  const uint8_t* stored = data_ + offset;
  const int32_t result = entry[kType] == KWE_RES_BITMAP
                             ? PDF_RunLengthDecode(stored, length, bytes.data, bytes.size)
                             : PDF_FlateDecode(stored, length, bytes.data, bytes.size);
  // A decoder may have allocated a buffer before failing, so it is released here and the caller
  // gets an empty result.
  if (result < 0 || !bytes.data || bytes.size == 0) {
    QZ_Free(bytes.data);
    return KWE_ResourceBytes();
  }
  return bytes;
}

int CKWE_ModuleResources::FreeResource(KWE_ResourceBytes* bytes) const {
  if (!bytes || !bytes->data) return 0;
  // The caller's copy is cleared afterwards, so freeing it a second time returns 0 and does
  // nothing.
  QZ_Free(bytes->data);
  *bytes = KWE_ResourceBytes();
  return 1;
}

uint32_t CKWE_ModuleResources::SizeofResource(uint32_t handle) const {
  // The index holds only the stored length, so the real size is found by decoding the whole entry;
  // loading it once is cheaper than asking first.
  KWE_ResourceBytes bytes = LoadResource(handle);
  const uint32_t size = bytes.size;
  FreeResource(&bytes);
  return size;
}

KWE_ResourceBytes CKWE_ModuleResources::LoadEntry(uint32_t id, uint32_t type) const {
  return LoadResource(FindResource(id, type));
}

CQZ_String16 CKWE_ModuleResources::LoadModuleText(uint32_t id) const {
  CQZ_String16 text;
  // Blocks are numbered from 1 with 16 strings each: id 37 is in block 37 / 16 + 1 = 3 at place 5.
  KWE_ResourceBytes block = LoadEntry(id / KWE_STRINGS_PER_BLOCK + 1, KWE_RES_STRING);
  if (block.data) KWE_ReadStringBlock(block.data, block.size, id % KWE_STRINGS_PER_BLOCK, &text);
  FreeResource(&block);
  return text;
}

CQZ_String8 CKWE_ModuleResources::LoadModuleString(uint32_t id) const {
  CQZ_String8 bytes;
  const CQZ_String16 text = LoadModuleText(id);
  if (!text.IsEmpty()) QZ_GetOS()->EncodeCodePage(QZ_GetAnsiCodePage(), text, &bytes);
  return bytes;
}

bool CKWE_ModuleResources::LoadToolBarRecord(uint32_t id, KWE_ToolbarRecord* record) const {
  KWE_ResourceBytes bytes = LoadEntry(id, KWE_RES_TOOLBAR);
  bool ok = bytes.data && bytes.size >= kToolbarHeaderSize;
  if (ok) {
    const uint32_t count = ReadU16(bytes.data + 6);
    // Each command takes 2 bytes after the 8-byte header, so a 14-byte record holds at most 3. The
    // size test above keeps the subtraction from wrapping. The record is written only once both
    // tests pass.
    ok = count <= (bytes.size - kToolbarHeaderSize) / 2;
    if (ok) {
      record->version = ReadU16(bytes.data);
      record->width = ReadU16(bytes.data + 2);
      record->height = ReadU16(bytes.data + 4);
      record->commands.resize(count);
      for (uint32_t i = 0; i < count; ++i)
        record->commands[i] = ReadU16(bytes.data + kToolbarHeaderSize + 2 * i);
    }
  }
  FreeResource(&bytes);
  return ok;
}

bool CKWE_ModuleResources::LoadAcceleratorEntries(uint32_t id,
                                                  std::vector<KWE_Accelerator>* entries) const {
  KWE_ResourceBytes bytes = LoadEntry(id, KWE_RES_ACCELERATOR);
  entries->clear();
  bool terminated = false;
  // The offset advances only after 8 bytes were available, so size minus offset cannot wrap.
  for (uint32_t offset = 0; bytes.data && !terminated && bytes.size - offset >= kAcceleratorEntrySize;
       offset += kAcceleratorEntrySize) {
    KWE_Accelerator accelerator;
    accelerator.flags = ReadU16(bytes.data + offset);
    accelerator.key = ReadU16(bytes.data + offset + 2);
    accelerator.command = ReadU16(bytes.data + offset + 4);
    entries->push_back(accelerator);
    terminated = (accelerator.flags & KWE_ACCEL_LAST) != 0;
  }
  FreeResource(&bytes);
  // Running out of data before the last mark discards everything: 20 bytes with two unmarked
  // entries leave 4 bytes over and give an empty list.
  if (!terminated) entries->clear();
  return terminated;
}

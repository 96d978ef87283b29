/*
 * Checks the module resource provider over tables built in memory and over the print module's own
 * table, then the words made from printer status bits. TableBuilder collects index words and
 * stored bytes, StringBlock and Words lay out decoded records, and Resources owns the provider
 * opened over the finished table. A lookup gives a handle that the size and load calls take, with
 * 0 for not found. The codec registry is set up once for the whole run, because sizes and contents
 * are those of the decoded entries.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "codec/cqz_codecregistry.h"
#include "editor/services/modres/ckwe_moduleresources.h"
#include "editor/services/print/kwe_printerstatus.h"
#include "editor/services/print/kwe_printmoduletable.h"
#include "editor/services/print/kwe_printstrings.h"
#include "pdf/cpdf_modulemanager.h"

namespace {

class Engine : public ::testing::Environment {
 public:
  void SetUp() override {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager::Create()->SetCodecRegistry(registry_);
  }
  void TearDown() override {
    // The manager was handed the registry, so it goes first; the reverse order would leave it
    // holding a dangling pointer.
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
  }

 private:
  CQZ_CodecRegistry* registry_ = nullptr;
};
// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object and deletes it.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new Engine);

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& data) {
  // compressBound gives the worst case; compress then sets size to the bytes really written, and
  // the resize drops the rest.
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, data.data(), data.size());
  out.resize(size);
  return out;
}

// A table built entry by entry: payloads are stored the way the generator
// stores them, or as given (damaged) bytes.
class TableBuilder {
 public:
  void Add(uint32_t id, uint32_t type, const std::vector<uint8_t>& decoded) {
    AddStored(id, type, Zlib(decoded));
  }
  void AddStored(uint32_t id, uint32_t type, const std::vector<uint8_t>& stored) {
    // The offset is the data size before the bytes are appended, so the index entry has to be
    // written first.
    AddRaw(id, type, uint32_t(data_.size()), uint32_t(stored.size()));
    data_.insert(data_.end(), stored.begin(), stored.end());
  }
  void AddRaw(uint32_t id, uint32_t type, uint32_t offset, uint32_t length) {
    // Four words make one entry. Offset and length are written as given, so a test can describe a
    // range that data_ does not have.
    index_.insert(index_.end(), {id, type, offset, length});
  }
  // Passes pointers into both vectors, which a later Add may reallocate, so a table is taken anew
  // after more entries. extra_words raises only the word count; index_ itself does not grow.
  CKWE_StaticResourceTable Table(uint32_t extra_words = 0) const {
    return CKWE_StaticResourceTable(index_.data(), uint32_t(index_.size()) + extra_words,
                                    data_.data(), uint32_t(data_.size()));
  }

 private:
  std::vector<uint32_t> index_;
  std::vector<uint8_t> data_;
};

// A string block: the units of each of the sixteen strings (missing: 0).
std::vector<uint8_t> StringBlock(const std::vector<std::u16string>& strings) {
  // Each string is a 16-bit little-endian unit count followed by its units. An empty string and
  // "second" give 0 0, then 6 0 and 12 bytes of text, then 14 zero counts: 44 bytes in all.
  std::vector<uint8_t> block;
  for (size_t i = 0; i < KWE_STRINGS_PER_BLOCK; ++i) {
    const std::u16string text = i < strings.size() ? strings[i] : u"";
    block.push_back(uint8_t(text.size()));
    block.push_back(uint8_t(text.size() >> 8));
    for (char16_t unit : text) {
      block.push_back(uint8_t(unit));
      block.push_back(uint8_t(unit >> 8));
    }
  }
  return block;
}

std::vector<uint8_t> Words(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
  }
  return bytes;
}

struct Resources {
  explicit Resources(const CKWE_ModuleResourceTable& table)
      : provider(CKWE_ModuleResources::Create(table)) {}
  // Each holder releases its provider once, so a Resources must not be copied.
  ~Resources() { provider->Release(); }
  CKWE_ModuleResources* operator->() { return provider; }
  CKWE_ModuleResources* provider;
};

// String n lies in block n / 16 + 1 at place n % 16: 18049 is place 1 of block 1129, 18062 is
// place 14 of it, and 17999 would need block 1125.
TEST(ModuleResources, PrintModuleStrings) {
  Resources print(KWE_GetPrintModuleTable());
  EXPECT_STREQ(print->LoadModuleString(18049).c_str(), "Printing %d of %d : %d ");
  EXPECT_STREQ(print->LoadModuleString(18047).c_str(),
               "This document is encrypted by some unsupported security handler. ");
  EXPECT_TRUE(print->LoadModuleString(18062).IsEmpty());  // an empty place of block 1129
  EXPECT_TRUE(print->LoadModuleString(17999).IsEmpty());  // no such block
  EXPECT_NE(print->FindResource(1129, KWE_RES_STRING), 0u);
  EXPECT_EQ(print->FindResource(1129, KWE_RES_DIALOG), 0u);
  const std::string reason = KWE_LoadPrintString(18052).c_str();
  EXPECT_EQ(reason.find("\n\nReason: the security permission"), 45u) << reason;
}

TEST(ModuleResources, EnumerationFindAndSize) {
  TableBuilder builder;
  builder.Add(7, KWE_RES_RCDATA, {1, 2, 3});
  builder.Add(2, KWE_RES_STRING, StringBlock({u"", u"second"}));
  builder.Add(7, KWE_RES_RCDATA, {9});  // the first match wins
  builder.Add(3, KWE_RES_RCDATA, std::vector<uint8_t>(500, 'x'));
  builder.Add(4, KWE_RES_DIALOG, std::vector<uint8_t>(40, 0));
  const CKWE_StaticResourceTable table = builder.Table();
  Resources resources(table);
  std::vector<uint32_t> names;
  // The lambdas capture nothing and reach the result vector through the user pointer.
  resources->EnumNames(KWE_RES_RCDATA, [](uint32_t, uint32_t id, void* user) {
    static_cast<std::vector<uint32_t>*>(user)->push_back(id);
  }, &names);
  // Names come in table order with duplicates kept; the types below come once each, in order of
  // first appearance.
  EXPECT_EQ(names, (std::vector<uint32_t>{7, 7, 3}));
  std::vector<uint16_t> types;
  EXPECT_EQ(resources->EnumTypes([](uint16_t type, void* user) {
    static_cast<std::vector<uint16_t>*>(user)->push_back(type);
  }, &types), 0);
  EXPECT_EQ(types, (std::vector<uint16_t>{10, 6, 5}));
  // Handles count entries from 1, so the first id 7 is handle 1 and the 500 bytes of id 3 are
  // handle 4.
  EXPECT_EQ(resources->FindResource(7, KWE_RES_RCDATA), 1u);
  EXPECT_EQ(resources->SizeofResource(1), 3u);
  EXPECT_EQ(resources->SizeofResource(4), 500u);
  EXPECT_EQ(resources->SizeofResource(0), 0u);
  EXPECT_EQ(resources->SizeofResource(99), 0u);
  EXPECT_STREQ(resources->LoadModuleString(17).c_str(), "second");
  EXPECT_TRUE(resources->LoadModuleString(16).IsEmpty());
  KWE_ResourceBytes none;
  EXPECT_EQ(resources->FreeResource(&none), 0);
}

TEST(ModuleResources, RunLengthBitmaps) {
  TableBuilder builder;
  // Three literal bytes, then 0xAA repeated five times, then the end mark.
  builder.AddStored(5, KWE_RES_BITMAP, {2, 'a', 'b', 'c', 257 - 5, 0xAA, 128});
  const CKWE_StaticResourceTable table = builder.Table();
  Resources resources(table);
  KWE_ResourceBytes bytes = resources->LoadResource(1);
  ASSERT_EQ(bytes.size, 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data), 3), "abc");
  EXPECT_EQ(bytes.data[7], 0xAA);
  EXPECT_EQ(resources->FreeResource(&bytes), 1);
}

// Entries that point outside the data block, or hold data that do not
// decode, are missing; they never read past the block.
TEST(ModuleResources, DamagedEntriesAreMissing) {
  TableBuilder builder;
  builder.Add(1, KWE_RES_RCDATA, {1, 2, 3, 4});
  builder.AddStored(6, KWE_RES_RCDATA, {'n', 'o', 't', 'z'});  // not zlib
  builder.Add(7, KWE_RES_STRING, {3, 0, 'a', 0});              // block cut short
  // Measured before the raw entries, which add no data, so it is also the final size.
  const uint32_t data_size = builder.Table().GetDataSize();
  builder.AddRaw(2, KWE_RES_RCDATA, 0, data_size + 1);   // runs past the end
  builder.AddRaw(3, KWE_RES_RCDATA, data_size + 4, 2);   // starts past the end
  // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, an end that would look valid if only the sum were
  // compared.
  builder.AddRaw(4, KWE_RES_RCDATA, 0xFFFFFFF0u, 0x20);  // wraps around
  builder.AddRaw(5, KWE_RES_RCDATA, 0, 0);               // empty
  // Seven entries make 28 words and the count passed is 31. The three left over are less than an
  // entry, so handle 8 must not exist.
  const CKWE_StaticResourceTable table = builder.Table(3);     // stray words after the index
  Resources resources(table);
  EXPECT_EQ(resources->SizeofResource(1), 4u);
  for (uint32_t id : {2, 3, 4, 5, 6}) {
    // A failed lookup gives handle 0, whose size is 0 too, so this holds whether the entry is not
    // found or found without usable bytes.
    EXPECT_EQ(resources->SizeofResource(resources->FindResource(id, KWE_RES_RCDATA)), 0u) << id;
  }
  EXPECT_EQ(resources->SizeofResource(8), 0u);  // the stray words are no entry
  // String 96 is place 0 of block 7, which claims three units but holds one.
  EXPECT_TRUE(resources->LoadModuleString(96).IsEmpty());

  const CKWE_StaticResourceTable empty(nullptr, 0, nullptr, 0);
  Resources nothing(empty);
  EXPECT_EQ(nothing->FindResource(1, KWE_RES_RCDATA), 0u);
  EXPECT_TRUE(nothing->LoadModuleString(1).IsEmpty());
}

TEST(ModuleResources, ToolbarAndAcceleratorRecords) {
  TableBuilder builder;
  // After the leading 1 come width, height, the command count and that many commands.
  builder.Add(10, KWE_RES_TOOLBAR, Words({1, 16, 15, 3, 100, 0, 101}));
  builder.Add(11, KWE_RES_TOOLBAR, Words({1, 16, 15, 9, 100}));  // count past the record
  // An entry is four words: flags, key, command and 0. The 0x80 within 0x89 marks the last entry;
  // id 13 has no such mark and is refused.
  builder.Add(12, KWE_RES_ACCELERATOR, Words({0x09, 'C', 200, 0, 0x89, 'V', 201, 0}));
  builder.Add(13, KWE_RES_ACCELERATOR, Words({0x09, 'C', 200, 0}));  // no last entry
  const CKWE_StaticResourceTable table = builder.Table();
  Resources resources(table);
  KWE_ToolbarRecord toolbar;
  ASSERT_TRUE(resources->LoadToolBarRecord(10, &toolbar));
  EXPECT_EQ(toolbar.width, 16);
  EXPECT_EQ(toolbar.height, 15);
  EXPECT_EQ(toolbar.commands, (std::vector<uint32_t>{100, 0, 101}));
  EXPECT_FALSE(resources->LoadToolBarRecord(11, &toolbar));
  std::vector<KWE_Accelerator> accelerators;
  ASSERT_TRUE(resources->LoadAcceleratorEntries(12, &accelerators));
  ASSERT_EQ(accelerators.size(), 2u);
  EXPECT_EQ(accelerators[1].command, 201);
  EXPECT_FALSE(resources->LoadAcceleratorEntries(13, &accelerators));
  // The failed load also empties the vector, which still held the two entries of the load before.
  EXPECT_TRUE(accelerators.empty());
}

CQZ_String8 Words18(int32_t id) {
  // Gives one word in lower case, while the cases below expect a capital: the first letter of the
  // finished text is raised.
  return id == 18041 ? CQZ_String8("ready") : KWE_LoadPrintString(id);
}

TEST(PrinterStatus, WordsOfTheStatusBits) {
  struct Case {
    uint32_t status;
    const char* text;
  };
  // Words are joined by a comma without a space, and not in plain bit order: 0x18 names bit 0x8
  // before 0x10, but 0x81 names 0x80 before 0x1.
  const Case cases[] = {
      {0, "Ready"},
      {0x8000000, "Ready"},  // no known bit
      {0x18, "Paper is jammed in the printer,out of paper"},
      {0x81, "Offline,paused"},
      {0x200, "Busy"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(KWE_PrinterStatusText(c.status, Words18).c_str(), c.text) << c.status;
  // The name ends at the first comma; without a comma the whole profile is the name.
  EXPECT_STREQ(KWE_PrinterNameFromProfile(CQZ_String8("PDF,winspool,CUPS:PDF")).c_str(), "PDF");
  EXPECT_STREQ(KWE_PrinterNameFromProfile(CQZ_String8("Solo")).c_str(), "Solo");
  EXPECT_TRUE(KWE_PrinterNameFromProfile(CQZ_String8(",,,")).IsEmpty());
}

}  // namespace

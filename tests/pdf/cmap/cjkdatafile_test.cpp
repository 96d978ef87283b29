/*
 * Checks how CJK CMaps and CID-to-Unicode tables are read from an external data file. Small
 * helpers build such a file byte by byte, so a test can set counts, offsets and sizes that
 * disagree with the contents. The fixture points the module manager at a private folder; its tests
 * put a file there and look at it through the manager, which must serve good entries and turn down
 * or cut short bad ones. The header test opens its files directly instead.
 */
#include "pdf/cmap/cpdf_cjkdatafile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cmap_test_support.h"
#include "pdf/cmap/cpdf_cid2unicodemap.h"
#include "pdf/cmap/cpdf_cmap.h"
#include "tests/support/shell_quote.h"

namespace {

void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}
void PutU16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

std::string Units(std::initializer_list<uint16_t> values) {
  std::string out;
  for (uint16_t value : values) PutU16(out, value);
  return out;
}

// A record: magic, layout, first, last, count, entries offset, entry size.
std::string Record(uint8_t layout, uint32_t first, uint32_t last, uint32_t count,
                   uint32_t entries_offset, uint32_t entry_size, const std::string& entries,
                   const char* magic = "QZMP") {
  // Takes exactly four bytes, so a replaced magic must have at least that many. The fixed part is
  // 4 + 1 + 1 + 2 + 5 * 4 = 28 bytes, which is why callers pass 28 as the offset of entries that
  // follow directly.
  std::string record(magic, 4);
  record += '\0';
  record += static_cast<char>(layout);
  record += std::string(2, '\0');
  PutU32(record, first);
  PutU32(record, last);
  PutU32(record, count);
  PutU32(record, entries_offset);
  PutU32(record, entry_size);
  return record + entries;
}

// One directory row and its data. An override of 0 means none, so a forced offset or size of zero
// cannot be expressed.
struct FileEntry {
  std::string name;  // up to 64 bytes, not NUL-terminated at 64
  std::string record;
  bool compressed = false;
  uint32_t offset_override = 0;
  uint32_t size_override = 0;
};

// A data file of the entries; the header fields can be forced.
std::string DataFile(const std::vector<FileEntry>& entries, uint32_t count_override = 0,
                     uint32_t entry_size = 80) {
  std::string header = "QZFC";
  PutU32(header, 0);
  PutU32(header, count_override ? count_override : static_cast<uint32_t>(entries.size()));
  PutU32(header, entry_size);
  PutU32(header, 20);
  std::string directory;
  std::string records;
  // Data begins behind the 20-byte header and the directory; with two entries that is 20 + 80 * 2
  // = 180. Rows are written 80 bytes long even when entry_size claims otherwise.
  uint32_t offset = 20 + 80 * static_cast<uint32_t>(entries.size());
  for (const FileEntry& entry : entries) {
    std::string stored = entry.record;
    if (entry.compressed) {
      uLongf size = compressBound(stored.size());
      std::string packed(size, '\0');
      compress(reinterpret_cast<Bytef*>(packed.data()), &size,
               reinterpret_cast<const Bytef*>(stored.data()), stored.size());
      stored = packed.substr(0, size);
    }
    std::string row = entry.name.substr(0, 64);
    row.resize(64, '\0');
    PutU32(row, entry.offset_override ? entry.offset_override : offset);
    PutU32(row, entry.size_override ? entry.size_override : static_cast<uint32_t>(stored.size()));
    row += entry.compressed ? '\1' : '\0';
    // Name, offset, size and flag take 64 + 4 + 4 + 1 = 73 bytes; zeros fill the row.
    row.resize(80, '\0');
    directory += row;
    records += stored;
    offset += static_cast<uint32_t>(stored.size());
  }
  return header + directory + records;
}

// The data file in a folder of its own, registered as the component's.
class DataFileTest : public cmap_test::CMapTest {
 protected:
  // Without the built-in tables, whatever loads must have come from the data file.
  bool RegisterBuiltins() const override { return false; }
  void SetUp() override {
    cmap_test::CMapTest::SetUp();
    // The process id keeps parallel runs apart. The closing slash matters, as the file name is
    // appended as it is.
    folder_ = "/tmp/pw_cjkdata_" + std::to_string(getpid()) + "/";
    mkdir(folder_.c_str(), 0700);
    path_ = folder_ + PDF_CJK_DATA_FILE;
    CPDF_ModuleManager::Get()->SetSupportPath(PDF_CJK_COMPONENT, folder_.c_str());
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(path_.c_str());
    rmdir(folder_.c_str());
    cmap_test::CMapTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the caller goes on.
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }

  std::string folder_;
  std::string path_;
};

TEST_F(DataFileTest, AGeneratedFileServesCMapsAndTables) {
  using test_support::ShellQuoted;
  const std::string command =
      "/usr/bin/python3 " + ShellQuoted(cmap_test::SourceDir() + "/tools/cmap/cjkdatafile_generator.py") +
      " " + ShellQuoted(cmap_test::kPopplerData) + " " + ShellQuoted(path_);
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const auto& [charset, name] :
       std::vector<std::pair<const char*, const char*>>{{"Japan1", "90ms-RKSJ-H"},
                                                        {"Japan1", "UniJIS-UCS2-H"},
                                                        {"Korea1", "KSC-EUC-H"},
                                                        {"GB1", "GBpc-EUC-H"}}) {
    CPDF_CMap* cmap = Manager()->GetPredefinedCMap(name, false);
    ASSERT_TRUE(cmap->IsLoaded()) << name;
    int wrong = 0;
    for (const auto& [code, cid] : cmap_test::AdobeMappings(charset, name, 3)) {
      if (code <= 0xFFFF && cmap->CIDFromCharCode(code) != cid) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << name;
  }
  // The file's table goes beyond the built-in sizes.
  const auto table = test_support::RunSystemPython(
      "import sys\nsys.path.insert(0, '" + cmap_test::SourceDir() +
      "/tools/cmap')\nimport cmap_reader\nt = cmap_reader.read_cid_to_unicode('" +
      cmap_test::kPopplerData +
      "', 'Korea1')\nfor cid in range(0, len(t), 53): print(cid, t[cid])\n");
  CPDF_CID2UnicodeMap* korea = Manager()->GetCID2UnicodeMap(PDF_CHARSET_KOREA1, false);
  ASSERT_TRUE(korea->IsLoaded());
  std::istringstream in(table);
  uint32_t cid, unicode;
  uint32_t last = 0;
  while (in >> cid >> unicode) {
    EXPECT_EQ(korea->Lookup(cid), unicode) << cid;
    last = cid;
  }
  EXPECT_GT(last, 9333u);
  CPDF_CJKDataRecord record;
  // The lower-case spelling has to find the entry too; the other tests write it as CIDInfo_Korea1.
  EXPECT_TRUE(Manager()->GetDataFile(false)->ReadEntry("cidinfo_korea1", &record));
}

int32_t g_asked = 0;
int32_t g_answer = 0;
int32_t CountAsking(const char*) {
  ++g_asked;
  return g_answer;
}

TEST_F(DataFileTest, AMissingFileIsAskedForOnce) {
  g_asked = 0;
  g_answer = 1;
  CPDF_ModuleManager::Get()->SetMissingComponentCallback(CountAsking);
  // With false the callback must stay silent. The first call with true uses up the one question,
  // so the second adds nothing to the count.
  EXPECT_EQ(Manager()->GetDataFile(false), nullptr);
  EXPECT_EQ(g_asked, 0);
  EXPECT_FALSE(Manager()->GetPredefinedCMap("90ms-RKSJ-H", true)->IsLoaded());
  EXPECT_EQ(Manager()->GetDataFile(true), nullptr);
  EXPECT_EQ(g_asked, 1);
  // The file arrives later: found without asking.
  Write(DataFile({{"CIDInfo_Japan1", Record(0, 0, 1, 2, 28, 2, Units({0x41, 0x42}))}}));
  EXPECT_NE(Manager()->GetDataFile(true), nullptr);
  EXPECT_EQ(Manager()->GetCID2UnicodeMap(PDF_CHARSET_JAPAN1, true)->Lookup(1), u'B');
  EXPECT_EQ(g_asked, 1);
  CPDF_ModuleManager::Get()->SetMissingComponentCallback(nullptr);
}

TEST_F(DataFileTest, HostileFilesStayInBounds) {
  std::string dense;
  for (int i = 0; i < 1000; ++i) PutU16(dense, 7);
  std::string ranges;
  PutU16(ranges, 0xFFF0);
  PutU16(ranges, 0xFFFF);
  PutU16(ranges, 100);
  const std::string name64(64, 'N');
  Write(DataFile({
      {"EUC-H", Record(0, 0xFFF0, 0, 1000, 28, 0, dense)},  // runs past the table's end
      {"EUC-V", Record(2, 0, 0, 500000, 28, 0, ranges)},    // counts more ranges than it holds
      {"H", Record(0, 0, 0, 4, 0xFFFFFF00, 0, dense)},      // entries beyond the record
      {"V", Record(9, 0, 0, 4, 28, 0, dense)},              // an unknown layout
      {"CIDInfo_GB1", Record(0, 0, 0xFFFFFFFF, 1, 28, 0x40000000, Units({0x41}))},
      {"CIDInfo_CNS1", Record(0, 0, 4, 5, 28, 2, Units({0x41}), "XXXX")},  // no magic
      {"CIDInfo_Korea1", "short"},
      {"CIDInfo_Japan1", "not deflate data", true},
      {name64, Record(0, 0, 0, 0, 28, 0, "")},
      {"Beyond", Record(0, 0, 0, 0, 28, 0, ""), false, 0x7FFFFFF0},
      {"Huge", Record(0, 0, 0, 0, 28, 0, ""), false, 0, 0xFFFFFFF0},
  }));
  // The record starts at 0xFFF0, so only 16 of its 1000 entries fit up to 0xFFFF; the next code
  // must give 0, not the 17th entry.
  CPDF_CMap* euc = Manager()->GetPredefinedCMap("EUC-H", false);
  ASSERT_TRUE(euc->IsLoaded());
  EXPECT_EQ(euc->CIDFromCharCode(0xFFF0), 7);
  EXPECT_EQ(euc->CIDFromCharCode(0xFFFF), 7);
  EXPECT_EQ(euc->CIDFromCharCode(0x10000), 0);
  CPDF_CMap* euc_v = Manager()->GetPredefinedCMap("EUC-V", false);
  // The one range present still works: 0xFFFF - 0xFFF0 = 15, and 100 + 15 = 115.
  EXPECT_EQ(euc_v->CIDFromCharCode(0xFFFF), 115);
  // A record whose entries lie out of reach still loads but maps to 0, whereas the unknown layout
  // of V does not load.
  EXPECT_TRUE(Manager()->GetPredefinedCMap("H", false)->IsLoaded());
  EXPECT_EQ(Manager()->GetPredefinedCMap("H", false)->CIDFromCharCode(0), 0);
  EXPECT_FALSE(Manager()->GetPredefinedCMap("V", false)->IsLoaded());

  CPDF_CID2UnicodeMap* gb = Manager()->GetCID2UnicodeMap(PDF_CHARSET_GB1, false);
  // CID 0 reads the single unit despite the claimed entry size; CID 3 lies behind it and gives 0.
  EXPECT_EQ(gb->Lookup(0), u'A');
  EXPECT_EQ(gb->Lookup(3), 0);
  // In turn: a wrong magic, five bytes where a record header needs 28, and text that DataFile
  // deflates properly but that unpacks to no record.
  EXPECT_FALSE(Manager()->GetCID2UnicodeMap(PDF_CHARSET_CNS1, false)->IsLoaded());
  EXPECT_FALSE(Manager()->GetCID2UnicodeMap(PDF_CHARSET_KOREA1, false)->IsLoaded());
  EXPECT_FALSE(Manager()->GetCID2UnicodeMap(PDF_CHARSET_JAPAN1, false)->IsLoaded());

  CPDF_CJKDataFile* file = Manager()->GetDataFile(false);
  CPDF_CJKDataRecord record;
  // A 64-byte name fills its field with no terminator, so matching has to stop at 64 and yet tell
  // apart names one byte longer or shorter.
  EXPECT_TRUE(file->ReadEntry(name64.c_str(), &record));
  EXPECT_FALSE(file->ReadEntry((name64 + "N").c_str(), &record));
  EXPECT_FALSE(file->ReadEntry(name64.substr(1).c_str(), &record));
  EXPECT_FALSE(file->ReadEntry("Beyond", &record));
  EXPECT_FALSE(file->ReadEntry("Huge", &record));
  EXPECT_FALSE(file->ReadEntry("Absent", &record));
}

TEST(CJKDataFile, DamagedHeadersAreRefused) {
  const std::string path = "/tmp/pw_cjkheader_" + std::to_string(getpid());
  const struct {
    std::string bytes;
    bool opens;
  } cases[] = {
      {"QZFX" + std::string(16, '\0'), false},
      {"QZF", false},
      {DataFile({{"A", Record(0, 0, 0, 0, 28, 0, "")}}, 1000000), true},  // a count far too big
      {DataFile({{"A", Record(0, 0, 0, 0, 28, 0, "")}}, 0, 10), true},    // entries too small
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary) << c.bytes;
    CPDF_CJKDataFile* file = CPDF_CJKDataFile::Open(path.c_str());
    EXPECT_EQ(file != nullptr, c.opens);
    if (file) {
      CPDF_CJKDataRecord record;
      // The last two files open, but the absent name has to be refused despite a million claimed
      // rows or rows of 10 bytes.
      EXPECT_EQ(file->ReadEntry("B", &record), false);
      delete file;
    }
  }
  std::remove(path.c_str());
}

}  // namespace

/*
 * Checks CMap lookup from several sources: predefined CMaps fetched by name from the manager, CMap
 * text parsed by LoadEmbedded, and CID-to-Unicode tables, also as the fallback of a ToUnicode map.
 * Expected values come from the Adobe resources, read by helper code, or are written out beside
 * small CMap texts. The manager keeps what it has handed out, so tests compare pointers and reload
 * maps they already hold. The fixture that switches off the built-in tables lets its tests
 * register them by hand, in the order under test.
 */
#include "pdf/cmap/cpdf_cmap.h"

#include <gtest/gtest.h>

#include <string>

#include "cmap_test_support.h"
#include "pdf/cmap/cpdf_cid2unicodemap.h"
#include "pdf/font/cpdf_tounicodemap.h"

namespace {

using cmap_test::CMapTest;

// Holds its own copy of the text, so data() is valid only as long as the object lives and its text
// is unchanged.
struct Bytes {
  explicit Bytes(const std::string& text) : text(text) {}
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(text.data()); }
  int32_t size() const { return static_cast<int32_t>(text.size()); }
  std::string text;
};

std::vector<uint32_t> Codes(const CPDF_CMap& cmap, const std::string& text) {
  const Bytes bytes(text);
  std::vector<uint32_t> codes;
  // GetNextChar moves offset forward itself, which is what ends the loop.
  for (int32_t offset = 0; offset < bytes.size();) {
    codes.push_back(cmap.GetNextChar(bytes.data(), bytes.size(), offset));
  }
  // Counting has to agree with stepping, also for cut or unknown codes.
  EXPECT_EQ(cmap.CountChars(bytes.data(), bytes.size()), static_cast<int32_t>(codes.size()));
  return codes;
}

TEST_F(CMapTest, PredefinedCMapsMatchTheAdobeResources) {
  const struct {
    const char* charset;
    const char* name;      // as asked for
    const char* resource;  // the resource whose mappings it has
    int32_t coding;
    bool vertical;
    int step;
  } cases[] = {
      {"Japan1", "90ms-RKSJ-V", "90ms-RKSJ-V", PDF_CODING_JAPANESE, true, 1},
      {"Japan1", "/UniJIS-UTF16-H", "UniJIS-UCS2-H", PDF_CODING_UCS2, false, 7},
      {"Japan1", "UniJIS-UCS2-HW-V", "UniJIS-UCS2-HW-V", PDF_CODING_UCS2, true, 7},
      {"GB1", "GBK-EUC-H", "GBK-EUC-H", PDF_CODING_GB, false, 3},
      {"GB1", "GBK2K-V", "GBK2K-V", PDF_CODING_GB, true, 5},
      {"CNS1", "ETenms-B5-V", "ETenms-B5-V", PDF_CODING_BIG5, true, 1},
      {"CNS1", "HKscs-B5-H", "HKscs-B5-H", PDF_CODING_BIG5, false, 1},
      {"Korea1", "KSCms-UHC-HW-V", "KSCms-UHC-HW-V", PDF_CODING_KOREAN, true, 1},
  };
  for (const auto& c : cases) {
    CPDF_CMap* cmap = Manager()->GetPredefinedCMap(c.name, false);
    ASSERT_NE(cmap, nullptr) << c.name;
    EXPECT_EQ(Manager()->GetPredefinedCMap(c.name, false), cmap);
    ASSERT_TRUE(cmap->IsLoaded()) << c.name;
    EXPECT_EQ(cmap->GetCoding(), c.coding) << c.name;
    EXPECT_EQ(cmap->IsVertWriting(), c.vertical) << c.name;
    const auto mappings = cmap_test::AdobeMappings(c.charset, c.resource, c.step);
    ASSERT_GT(mappings.size(), 10u) << c.name;
    int wrong = 0;
    for (const auto& [code, cid] : mappings) {
      if (code > 0xFFFF && std::string(c.name).find("GBK2K") == std::string::npos) continue;
      // wrong rises only on a mismatch, and the first four are spelled out while the total goes on
      // counting.
      if (cmap->CIDFromCharCode(code) != cid && ++wrong < 5) {
        ADD_FAILURE() << c.name << " code " << std::hex << code << " gives "
                      << cmap->CIDFromCharCode(code) << " not " << cid;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  // Identity and names the coding table does not know.
  CPDF_CMap* identity = Manager()->GetPredefinedCMap("/Identity-V", false);
  EXPECT_TRUE(identity->IsLoaded());
  EXPECT_TRUE(identity->IsVertWriting());
  EXPECT_EQ(identity->CIDFromCharCode(0x1234), 0x1234);
  // An unknown name yields an unloaded map, not null, and a lookup in it gives 0.
  for (const char* unknown : {"CNS-EUC-H", "NoSuch-H", "V2", "", "X"}) {
    CPDF_CMap* cmap = Manager()->GetPredefinedCMap(unknown, false);
    ASSERT_NE(cmap, nullptr) << unknown;
    EXPECT_FALSE(cmap->IsLoaded()) << unknown;
    EXPECT_EQ(cmap->CIDFromCharCode(0xA1A1), 0) << unknown;
  }
}

TEST_F(CMapTest, CodesOfStringsByCodeSpace) {
  CPDF_CMap* sjis = Manager()->GetPredefinedCMap("90ms-RKSJ-H", false);
  // 81 and E0 lead two-byte codes, so 81 40 becomes 0x8140 while A and z stand alone.
  EXPECT_EQ(Codes(*sjis, "A\x81\x40\xE0\x40z"),
            (std::vector<uint32_t>{0x41, 0x8140, 0xE040, 0x7A}));
  // The missing second byte counts as zero.
  EXPECT_EQ(Codes(*sjis, "A\x81"), (std::vector<uint32_t>{0x41, 0x8100}));  // cut inside a code
  CQZ_String8 out;
  EXPECT_EQ(sjis->AppendChar(&out, 0x8140), 2);
  EXPECT_EQ(sjis->AppendChar(&out, 0x41), 1);
  // The literal is split because \x40A would be read as one hex escape.
  EXPECT_EQ(pdf_test::ToStd(out),
            "\x81\x40"
            "A");

  CPDF_CMap* ucs2 = Manager()->GetPredefinedCMap("UniGB-UCS2-H", false);
  // The length is given because the text holds zero bytes. The odd last byte gives a code of its
  // own.
  EXPECT_EQ(Codes(*ucs2, std::string("\x4E\x00\x00", 3)), (std::vector<uint32_t>{0x4E00, 0}));
  EXPECT_EQ(ucs2->GetCharSize(0x41), 2);

  CPDF_CMap ranges;
  const Bytes text(
      "3 begincodespacerange <00> <80> <8140> <9FFC> <A0A0A0A0> <A0FFFFFF> endcodespacerange");
  ASSERT_TRUE(ranges.LoadEmbedded(text.data(), text.size()));
  EXPECT_EQ(ranges.GetCodespaceKind(), PDF_CODESPACE_RANGES);
  // 41 fits the one-byte range, 81 40 the two-byte one and A0 to A3 the four-byte one. The final
  // 85 only starts a two-byte code and comes back as 0x85, without the zero byte the predefined
  // map adds.
  EXPECT_EQ(Codes(ranges, "\x41\x81\x40\xA0\xA1\xA2\xA3\x85"),
            (std::vector<uint32_t>{0x41, 0x8140, 0xA0A1A2A3, 0x85}));
  // The unmatched byte uses up one position, so 41 is still read as its own code.
  EXPECT_EQ(Codes(ranges, "\xFF\x41"), (std::vector<uint32_t>{0, 0x41}));  // outside every range
  out = CQZ_String8();
  ranges.AppendChar(&out, 0xA0A1A2A3);
  // Outside the ranges the code is written in the bytes it needs, here three.
  ranges.AppendChar(&out, 0x123456);
  EXPECT_EQ(pdf_test::ToStd(out), "\xA0\xA1\xA2\xA3\x12\x34\x56");
}

TEST_F(CMapTest, EmbeddedCMapsStayInsideTheirTables) {
  const Bytes text(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> def\n"
      "/WMode 1 def\n"
      "1 begincodespacerange <00000000> <FFFFFFFF> endcodespacerange\n"
      "3 begincidchar <0041> 100 <00012345> 7 <FFFF> 65535 endcidchar\n"
      "5 begincidrange <0100> <0103> 200 <0300> <0200> 9 <FFFE> <00010001> 500\n"
      "<01000000> <FFFFFFFF> 1000 <00020000> <00020010> 70000 endcidrange\n"
      "/Other usecmap endcmap");
  CPDF_CMap cmap;
  ASSERT_TRUE(cmap.LoadEmbedded(text.data(), text.size()));
  EXPECT_EQ(cmap.GetCharset(), PDF_CHARSET_JAPAN1);
  EXPECT_TRUE(cmap.IsVertWriting());
  EXPECT_EQ(cmap.GetCodespaceKind(), PDF_CODESPACE_RANGES);
  // Later entries win: FFFF is first 65535, then 501 from the range FFFE to 10001, which also runs
  // on past the table to 502 and 503. CIDs are kept in 16 bits, so 70000 + 16 = 70016 becomes
  // 4480. The range from 01000000 stops at 0100FFFF, where 1000 + 65535 wraps to 999.
  const struct {
    uint32_t code;
    uint16_t cid;
  } cases[] = {
      {0x41, 100},
      {0x12345, 7},  // a single code above the table, kept as an extra range
      {0xFFFF, 501},
      {0x0102, 202},
      {0x0300, 0},  // a range that ends before it starts
      {0xFFFE, 500},
      {0x10000, 502},
      {0x10001, 503},
      {0x10002, 0},
      {0x01000000, 1000},
      {0x0100FFFF, static_cast<uint16_t>(1000 + 0xFFFF)},  // cut at 65,536 codes
      {0x01010000, 0},
      {0x00020010, static_cast<uint16_t>(70016)},
  };
  for (const auto& c : cases) EXPECT_EQ(cmap.CIDFromCharCode(c.code), c.cid) << std::hex << c.code;

  // Damaged and endless texts end quietly.
  for (const char* broken : {"begincidrange <01> <02>", "begincodespacerange <00>", "begincidchar",
                             "/Ordering", "/Ordering ()"}) {
    CPDF_CMap damaged;
    EXPECT_TRUE(damaged.LoadEmbedded(reinterpret_cast<const uint8_t*>(broken), strlen(broken)));
  }
  std::string many = "begincodespacerange ";
  // The decimal digits are read as hex, giving one-byte ranges 10 to 19 and 20 to 29. Only the
  // first eight, 10 to 17, are kept, so 18 gives 0.
  for (int i = 0; i < 20; ++i)
    many += "<" + std::to_string(10 + i) + "> <" + std::to_string(10 + i) + "> ";
  many += "endcodespacerange";
  CPDF_CMap capped;
  const Bytes many_bytes(many);
  ASSERT_TRUE(capped.LoadEmbedded(many_bytes.data(), many_bytes.size()));
  EXPECT_EQ(Codes(capped, "\x10\x17\x18"), (std::vector<uint32_t>{0x10, 0x17, 0}));
}

TEST_F(CMapTest, BuiltInCIDToUnicodeTablesHaveTheirSizes) {
  const auto table = test_support::RunSystemPython(
      "import sys\nsys.path.insert(0, '" + cmap_test::SourceDir() +
      "/tools/cmap')\nimport cmap_reader\nt = cmap_reader.read_cid_to_unicode('" +
      cmap_test::kPopplerData +
      "', 'Japan1')\nfor cid in range(0, 20317, 97): print(cid, t[cid])\n");
  CPDF_CID2UnicodeMap* japan = Manager()->GetCID2UnicodeMap(PDF_CHARSET_JAPAN1, false);
  ASSERT_NE(japan, nullptr);
  ASSERT_TRUE(japan->IsLoaded());
  std::istringstream in(table);
  uint32_t cid, unicode;
  int checked = 0;
  while (in >> cid >> unicode) {
    EXPECT_EQ(japan->Lookup(cid), unicode) << cid;
    ++checked;
  }
  // Steps of 97 below 20317 make 210 pairs, so this catches a script that printed little or
  // nothing.
  EXPECT_GT(checked, 200);
  EXPECT_EQ(japan->Lookup(20317), 0);
  const struct {
    int32_t charset;
    int32_t count;
  } sizes[] = {{PDF_CHARSET_GB1, 29065},
               {PDF_CHARSET_CNS1, 14099},
               {PDF_CHARSET_JAPAN1, 20317},
               {PDF_CHARSET_KOREA1, 9333}};
  for (const auto& s : sizes) {
    int32_t count = 0;
    EXPECT_NE(Globals()->GetEmbeddedCID2Unicode(s.charset, &count), nullptr);
    EXPECT_EQ(count, s.count) << s.charset;
  }
  EXPECT_EQ(Manager()->GetCID2UnicodeMap(PDF_CHARSET_UCS, false)->Lookup(0x4E00), u'\u4E00');
  // Numbers outside the known charsets give null, unlike unknown CMap names.
  EXPECT_EQ(Manager()->GetCID2UnicodeMap(0, false), nullptr);
  EXPECT_EQ(Manager()->GetCID2UnicodeMap(6, false), nullptr);
}

class CMapsBeforeRegistration : public CMapTest {
 protected:
  // Leaves the tables unregistered until a test loads them itself.
  bool RegisterBuiltins() const override { return false; }
};

TEST_F(CMapsBeforeRegistration, ReloadFillsWhatDidNotLoad) {
  CPDF_CMap* cmap = Manager()->GetPredefinedCMap("EUC-H", false);
  ASSERT_NE(cmap, nullptr);
  EXPECT_FALSE(cmap->IsLoaded());
  CPDF_CID2UnicodeMap* korea = Manager()->GetCID2UnicodeMap(PDF_CHARSET_KOREA1, false);
  EXPECT_FALSE(korea->IsLoaded());
  CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_Japan1();
  CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_Korea1();
  // Maps already handed out are filled in place, so callers may keep their pointers across a
  // reload.
  Manager()->ReloadAll(true);
  EXPECT_EQ(Manager()->GetPredefinedCMap("EUC-H", false), cmap);
  EXPECT_TRUE(cmap->IsLoaded());
  EXPECT_NE(cmap->CIDFromCharCode(0xA4A2), 0);
  EXPECT_TRUE(korea->IsLoaded());
}

TEST_F(CMapsBeforeRegistration, AltTablesAreReplacedByTheFullOnes) {
  CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_GB1Alt();
  int32_t count = 0;
  Globals()->GetEmbeddedCID2Unicode(PDF_CHARSET_GB1, &count);
  EXPECT_EQ(count, 7717);
  CPDF_ModuleManager::Get()->LoadEmbeddedCMaps_GB1();
  Globals()->GetEmbeddedCID2Unicode(PDF_CHARSET_GB1, &count);
  EXPECT_EQ(count, 29065);
}

}  // namespace

namespace {

TEST_F(CMapTest, ToUnicodeMapsOfACollectionFallBackToItsTable) {
  CPDF_ToUnicodeMap map;
  map.LoadText(
      "/CIDInit /ProcSet findresource begin /Adobe-Japan1-UCS2 usecmap "
      "1 beginbfchar <0001> <0058> endbfchar");
  // Code 1 comes from the map's own entry, 0x58 = X, ahead of the collection.
  EXPECT_EQ(pdf_test::ToStd(map.Lookup(1)), u"X");
  const char16_t kanji = Manager()->GetCID2UnicodeMap(PDF_CHARSET_JAPAN1, false)->Lookup(1200);
  // Without this, a missing table entry would make the next check expect a NUL character.
  ASSERT_NE(kanji, 0);
  EXPECT_EQ(pdf_test::ToStd(map.Lookup(1200)), std::u16string(1, kanji));
  EXPECT_EQ(pdf_test::ToStd(map.Lookup(90000)), u"");

  CPDF_ToUnicodeMap plain;
  // Without usecmap there is no collection to fall back on, so an unmapped code stays empty.
  plain.LoadText("1 beginbfchar <0001> <0058> endbfchar");
  EXPECT_EQ(pdf_test::ToStd(plain.Lookup(1200)), u"");
}

}  // namespace

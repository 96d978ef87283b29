#include "render/font/cqz_fontfolderlookup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "font_test_support.h"
#include "support/font_file_openings.h"

namespace {

class FamilyNames : public IQZ_SystemFontFamilyVisitor {
 public:
  void OnFamily(CQZ_String8View name, uint8_t, bool) override {
    names.insert(CQZ_String8(name).c_str());
  }
  std::set<std::string> names;
};

// Every family with its charset, in the order the lookup gives them.
class FamilyList : public IQZ_SystemFontFamilyVisitor {
 public:
  void OnFamily(CQZ_String8View name, uint8_t charset, bool) override {
    entries.push_back(CQZ_String8(name).c_str() + std::string("/") + std::to_string(charset));
  }
  std::vector<std::string> entries;
};

std::vector<std::string> ListFamilies(const std::string& folders, const std::string& cache) {
  CQZ_FontFolderLookup lookup{CQZ_String8(folders.c_str())};
  if (!cache.empty()) lookup.UseCacheFile(CQZ_String8(cache.c_str()));
  FamilyList families;
  lookup.EnumerateFamilies(&families);
  return families.entries;
}

void CopyFile(const char* from, const std::string& to) {
  const std::vector<uint8_t> bytes = ReadFileBytes(from);
  std::FILE* file = std::fopen(to.c_str(), "wb");
  ASSERT_NE(file, nullptr) << to;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << to;
  std::fclose(file);
}

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// A folder of two font files, one of them in a nested folder, and the cache
// file of its scan beside it.
class FontFolderCache : public testing::Test {
 protected:
  void SetUp() override {
    char base[] = "/tmp/pw_fontcache_XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    root_ = base;
    fonts_ = root_ + "/fonts";
    cache_ = root_ + "/cache";
    ASSERT_EQ(mkdir(fonts_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((fonts_ + "/nested").c_str(), 0700), 0);
    CopyFile(kLiberationSans, fonts_ + "/sans.ttf");
    CopyFile(kDejaVuSerif, fonts_ + "/nested/serif.ttf");
  }
  void TearDown() override {
    ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
  std::string root_, fonts_, cache_;
};

// A later lookup takes every face, in the same order, from the cache and
// opens only the file of the font it hands out.
TEST_F(FontFolderCache, LaterLookupsTakeTheFacesWithoutReadingFontFiles) {
  const std::vector<std::string> scanned = ListFamilies(fonts_, "");
  ASSERT_FALSE(scanned.empty());
  EXPECT_EQ(scanned.front().rfind("DejaVu Serif/", 0), 0u);
  EXPECT_EQ(scanned.back().rfind("Liberation Sans/", 0), 0u);
  EXPECT_EQ(ListFamilies(fonts_, cache_), scanned);  // made the cache

  test_support::FontFileOpenings os;
  IQZ_OS* previous = QZ_SetOS(&os);
  {
    CQZ_FontFolderLookup lookup{CQZ_String8(fonts_.c_str())};
    lookup.UseCacheFile(CQZ_String8(cache_.c_str()));
    FamilyList families;
    lookup.EnumerateFamilies(&families);
    EXPECT_EQ(families.entries, scanned);
    EXPECT_EQ(os.count, 0);
    IQZ_SystemFont* font = lookup.MatchFont({CQZ_String8("DejaVu Serif"), 400, false, 0, 0});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetDataSize(0), int64_t(ReadFileBytes(kDejaVuSerif).size()));
    delete font;
  }
  QZ_SetOS(previous);
  EXPECT_EQ(os.count, 1);
}

// A cache that no longer tells the folders' fonts, or that is damaged or
// made for other folders, is passed over: the lookup gives what a scan
// finds and keeps that in the cache.
TEST_F(FontFolderCache, ChangedFoldersAndDamagedCachesAreScannedAgain) {
  using Fonts = const std::string&;
  using Cache = const std::string&;
  struct Case {
    const char* what;
    void (*change)(Fonts fonts, Cache cache);
  };
  const Case cases[] = {
      {"a font file added", [](Fonts fonts, Cache) { CopyFile(kDejaVuSans, fonts + "/new.ttf"); }},
      {"a nested file added",
       [](Fonts fonts, Cache) { CopyFile(kDejaVuSans, fonts + "/nested/new.ttf"); }},
      {"a file rewritten in place",
       [](Fonts fonts, Cache) { CopyFile(kDejaVuSans, fonts + "/sans.ttf"); }},
      {"a file removed", [](Fonts fonts, Cache) { std::remove((fonts + "/sans.ttf").c_str()); }},
      {"the cache cut short", [](Fonts, Cache cache) { ASSERT_EQ(truncate(cache.c_str(), 40), 0); }},
      {"the cache's count of paths made huge",
       [](Fonts fonts, Cache cache) {
         // After the format's 8 bytes, the folders' length and text, and
         // the names setting.
         std::FILE* file = std::fopen(cache.c_str(), "r+b");
         ASSERT_NE(file, nullptr);
         std::fseek(file, long(8 + 4 + fonts.size() + 1), SEEK_SET);
         std::fwrite("\xff\xff\xff\x7f", 1, 4, file);
         std::fclose(file);
       }},
      {"the cache of other folders",
       [](Fonts fonts, Cache cache) { ListFamilies(fonts + "/nested", cache); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    TearDown();
    SetUp();
    ListFamilies(fonts_, cache_);
    test.change(fonts_, cache_);
    const std::vector<std::string> scanned = ListFamilies(fonts_, "");
    EXPECT_EQ(ListFamilies(fonts_, cache_), scanned);
    test_support::FontFileOpenings os;
    IQZ_OS* previous = QZ_SetOS(&os);
    EXPECT_EQ(ListFamilies(fonts_, cache_), scanned);
    QZ_SetOS(previous);
    EXPECT_EQ(os.count, 0) << "the scan found again is kept";
  }
}

// The fonts of a folder reached as files, as links to files, inside nested
// folders and through links to folders; other files are passed over.
TEST(FontFolderLookup, ListsFontsOfNestedAndLinkedFilesAndFolders) {
  char base[] = "/tmp/pw_fontfolder_XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const std::string root = base;
  const std::string nested = root + "/nested";
  const std::string linked_file = nested + "/sans.ttf";
  const std::string linked_folder = root + "/dejavu";
  const std::string other = root + "/notes.ttf.txt";
  ASSERT_EQ(mkdir(nested.c_str(), 0700), 0);
  ASSERT_EQ(symlink(kLiberationSans, linked_file.c_str()), 0);
  ASSERT_EQ(symlink("/usr/share/fonts/truetype/dejavu", linked_folder.c_str()), 0);
  std::FILE* file = std::fopen(other.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);

  CQZ_FontFolderLookup lookup{CQZ_String8(root.c_str())};
  FamilyNames families;
  lookup.EnumerateFamilies(&families);
  EXPECT_EQ(families.names.count("Liberation Sans"), 1u);
  EXPECT_EQ(families.names.count("DejaVu Sans"), 1u);
  EXPECT_EQ(families.names.count("DejaVu Serif"), 1u);
  IQZ_SystemFont* font = lookup.MatchFont({CQZ_String8("Liberation Sans"), 400, false, 0, 0});
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->GetDataSize(0), 0);
  delete font;

  std::remove(other.c_str());
  std::remove(linked_folder.c_str());
  std::remove(linked_file.c_str());
  rmdir(nested.c_str());
  rmdir(root.c_str());
}

}  // namespace

#include "render/font/cqz_fontfolderlookup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "font_test_support.h"

namespace {

class FamilyNames : public IQZ_SystemFontFamilyVisitor {
 public:
  void OnFamily(CQZ_String8View name, uint8_t, bool) override {
    names.insert(CQZ_String8(name).c_str());
  }
  std::set<std::string> names;
};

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

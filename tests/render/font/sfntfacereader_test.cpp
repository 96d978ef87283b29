/*
 * Checks that the SFNT reader finds the same faces and properties in installed font files as
 * FreeType does, and that it refuses malformed files. ListFonts gathers the paths, and
 * ReadWithEngine condenses an open FT_Face into an EngineFace, whose name records go through
 * Utf16ToUtf8. The first test compares that EngineFace with the QZ_SfntFaceInfo the reader fills
 * for the same index. The second writes small broken files to a temporary path and expects every
 * read to fail.
 */
#include "render/font/cqz_sfntfacereader.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "base/iqz_os.h"
#include "render/font/qz_fontnames.h"

namespace {

// What the font engine reports of a face, the way the font folder scan read
// it before it read the tables itself.
struct EngineFace {
  std::string family, local_family;
  int weight = 400;
  bool italic = false;
  std::vector<int> charsets;
};

// Reads big-endian units, so an odd last byte is ignored. A high surrogate followed by a low one
// becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0
// 9F 98 80.
std::string Utf16ToUtf8(const FT_Byte* bytes, FT_UInt length) {
  std::string text;
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    uint32_t unit = uint32_t(bytes[i] << 8 | bytes[i + 1]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      const uint32_t low = uint32_t(bytes[i + 2] << 8 | bytes[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (unit < 0x80) {
      text += char(unit);
    } else if (unit < 0x800) {
      text += {char(0xC0 | unit >> 6), char(0x80 | (unit & 0x3F))};
    } else if (unit < 0x10000) {
      text +=
          {char(0xE0 | unit >> 12), char(0x80 | (unit >> 6 & 0x3F)), char(0x80 | (unit & 0x3F))};
    } else {
      text += {char(0xF0 | unit >> 18), char(0x80 | (unit >> 12 & 0x3F)),
               char(0x80 | (unit >> 6 & 0x3F)), char(0x80 | (unit & 0x3F))};
    }
  }
  return text;
}

EngineFace ReadWithEngine(FT_Face face) {
  EngineFace result;
  for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY ||
        name.platform_id != TT_PLATFORM_MICROSOFT ||
        (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_SYMBOL_CS)) {
      continue;
    }
    const std::string text = Utf16ToUtf8(name.string, name.string_len);
    // US English (0x409) fills family, any other language local_family. The first non-empty record
    // wins in each slot, so the result depends on the order of the name table.
    std::string& slot = name.language_id == 0x409 ? result.family : result.local_family;
    if (slot.empty()) slot = text;
  }
  // This fallback has to come before the comparison below, which drops a local name that differs
  // from the family at most in case.
  if (result.family.empty() && face->family_name) result.family = face->family_name;
  if (strcasecmp(result.local_family.c_str(), result.family.c_str()) == 0)
    result.local_family.clear();
  result.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  result.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType reports a missing OS/2 table as version 0xFFFF. A weight class outside 100 to 900 is
  // ignored as well, leaving the 700 or 400 taken from the bold flag.
  if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 100 && os2->usWeightClass <= 900)
    result.weight = os2->usWeightClass;
  // Pairs of a code page bit and its Windows charset. With bits 0 and 17 set the list becomes {0,
  // 128}; the test compares whole vectors, so the order of the pairs matters.
  const int bits[][2] = {{0, 0},    {1, 238},  {2, 204},  {3, 161},  {4, 162},  {5, 177},
                         {6, 178},  {7, 186},  {8, 163},  {16, 222}, {17, 128}, {18, 134},
                         {19, 129}, {20, 136}, {21, 130}, {31, 2}};
  if (os2 && os2->version >= 1 && os2->version != 0xFFFF) {
    for (const auto& bit : bits) {
      if (os2->ulCodePageRange1 & (1u << bit[0])) result.charsets.push_back(bit[1]);
    }
  }
  // Without a listed code page bit the charmaps decide on a single charset, so the list is never
  // empty.
  if (result.charsets.empty()) {
    bool symbol = false;
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
      symbol |= face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL;
    result.charsets.push_back(symbol ? QZ_CHARSET_SYMBOL : QZ_CHARSET_ANSI);
  }
  return result;
}

// Appends to files and recurses into subfolders. Skipping names with a leading dot also skips .
// and .., without which the recursion would not end. A folder that cannot be opened adds nothing.
void ListFonts(const std::string& folder, std::vector<std::string>* files) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) continue;
    const char* dot = std::strrchr(entry->d_name, '.');
    if (S_ISDIR(info.st_mode)) {
      ListFonts(path, files);
    } else if (dot && (strcasecmp(dot, ".ttf") == 0 || strcasecmp(dot, ".otf") == 0 ||
                       strcasecmp(dot, ".ttc") == 0)) {
      files->push_back(path);
    }
  }
  closedir(dir);
}

// Every face of every installed font file: the tables read as the font
// engine reads them (the same faces, names, style and charsets).
TEST(SfntFaceReader, ReadsEveryInstalledFaceAsTheFontEngineDoes) {
  std::vector<std::string> files;
  ListFonts("/usr/share/fonts", &files);
  ListFonts("/usr/local/share/fonts", &files);
  ASSERT_FALSE(files.empty());
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  int faces = 0;
  for (const std::string& path : files) {
    IQZ_OSFile* file = QZ_GetOS()->OpenFile(CQZ_String8(path.c_str()), QZ_FILE_READ);
    ASSERT_NE(file, nullptr) << path;
    CQZ_SfntFaceReader reader(file);
    FT_Face probe = nullptr;
    // Index -1 asks FreeType only for the face count; a file it rejects counts as 0 faces.
    const FT_Long engine_faces =
        FT_New_Face(library, path.c_str(), -1, &probe) == 0 ? probe->num_faces : 0;
    if (probe) FT_Done_Face(probe);
    EXPECT_EQ(long(reader.GetFaceCount()), long(engine_faces)) << path;
    for (uint32_t index = 0; index < reader.GetFaceCount(); ++index) {
      FT_Face face = nullptr;
      const bool engine_reads =
          FT_New_Face(library, path.c_str(), FT_Long(index), &face) == 0 && FT_IS_SFNT(face);
      QZ_SfntFaceInfo info;
      const bool read = reader.ReadFace(index, &info);
      const std::string where = path + " face " + std::to_string(index);
      EngineFace expected;
      // Copies the strings out, so the face can be released before the comparisons.
      if (engine_reads) expected = ReadWithEngine(face);
      if (face) FT_Done_Face(face);
      // The reader must refuse a face without any family name even when FreeType opens it.
      EXPECT_EQ(read, engine_reads && !expected.family.empty()) << where;
      if (!read) continue;
      ++faces;
      EXPECT_EQ(info.family.c_str(), expected.family) << where;
      EXPECT_EQ(info.local_family.c_str(), expected.local_family) << where;
      EXPECT_EQ(info.weight, expected.weight) << where;
      EXPECT_EQ(info.italic, expected.italic) << where;
      EXPECT_EQ(std::vector<int>(info.charsets, info.charsets + info.charset_count),
                expected.charsets)
          << where;
    }
    delete file;
  }
  FT_Done_FreeType(library);
  EXPECT_GT(faces, 0);
}

// Files that are not fonts, and fonts cut short, give no faces and no crash.
TEST(SfntFaceReader, DamagedFilesGiveNoFaces) {
  const std::string path = "/tmp/pw_sfnt_" + std::to_string(getpid());
  // Announces 0x7FFFFFFF faces but ends right after the count.
  const uint8_t collection_of_many[] = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
  const uint8_t face_with_tables_past_the_end[] = {0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  const std::vector<std::vector<uint8_t>> cases = {
      {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'},
      {collection_of_many, collection_of_many + sizeof collection_of_many},
      {face_with_tables_past_the_end,
       face_with_tables_past_the_end + sizeof face_with_tables_past_the_end},
      {0, 1, 0},
  };
  for (const std::vector<uint8_t>& bytes : cases) {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    IQZ_OSFile* file = QZ_GetOS()->OpenFile(CQZ_String8(path.c_str()), QZ_FILE_READ);
    ASSERT_NE(file, nullptr);
    CQZ_SfntFaceReader reader(file);
    QZ_SfntFaceInfo info;
    // The cap of 4 keeps the loop short if the reader passes on a huge announced count.
    for (uint32_t index = 0; index < std::min<uint32_t>(reader.GetFaceCount(), 4); ++index)
      EXPECT_FALSE(reader.ReadFace(index, &info));
    // One past the last index must fail too; with a count of 0 this is index 0.
    EXPECT_FALSE(reader.ReadFace(reader.GetFaceCount(), &info));
    delete file;
  }
  std::remove(path.c_str());
}

}  // namespace

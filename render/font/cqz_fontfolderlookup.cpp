#include "render/font/cqz_fontfolderlookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "base/cqz_growarray.h"
#include "base/cqz_stringarray.h"
#include "base/iqz_os.h"
#include "render/font/qz_fontnames.h"

// Windows charsets a face can report, by bit of the OS/2 code-page range.
constexpr int32_t kMaxFaceCharsets = 16;

struct CQZ_FontFolderLookup::Face : public CQZ_Allocated {
  CQZ_String8 path;
  int64_t file_size = 0;
  uint32_t directory_offset = 0;  // of this face's table directory
  bool collection = false;
  CQZ_String8 family;        // the English family name
  CQZ_String8 local_family;  // a family name of another language, UTF-8, or empty
  int32_t weight = 400;
  bool italic = false;
  uint8_t charsets[kMaxFaceCharsets] = {};
  int32_t charset_count = 0;

  bool Supports(uint8_t charset) const {
    for (int32_t i = 0; i < charset_count; ++i) {
      if (charsets[i] == charset) return true;
    }
    return false;
  }
};

namespace {

constexpr const char* kDebianFontFolders = "/usr/share/fonts:/usr/local/share/fonts";
constexpr uint32_t kCollectionTag = QZ_FONT_TABLE_COLLECTION;
constexpr uint16_t kLanguageEnglishUS = 0x409;

// The face names the project's Wine prefix substitutes (FontSubstitutes), so
// that a request resolves natively as it does under Wine: the asked name is
// reported and the substitute's data read.
struct QZ_FaceSubstitute {
  const char* face;
  const char* substitute;
};
const QZ_FaceSubstitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"}, {"Tahoma", "DejaVu Sans"},
    {"MS Gothic", "IPAGothic"},         {"MS PGothic", "IPAPGothic"},
    {"MS Mincho", "IPAMincho"},         {"MS PMincho", "IPAPMincho"},
    {"SimSun", "WenQuanYi Zen Hei"},    {"SimHei", "WenQuanYi Zen Hei"},
    {"MingLiU", "WenQuanYi Zen Hei"},   {"PMingLiU", "WenQuanYi Zen Hei"},
    {"Batang", "NanumMyeongjo"},        {"Gulim", "NanumGothic"},
    {"Dotum", "NanumGothic"},
};

// Windows charset of each bit of the OS/2 code-page range (first 32 bits).
struct QZ_CodePageBit {
  int bit;
  uint8_t charset;
};
const QZ_CodePageBit kCodePageBits[] = {
    {0, 0},   {1, 238},  {2, 204},  {3, 161},  {4, 162},  {5, 177},  {6, 178},  {7, 186},
    {8, 163}, {16, 222}, {17, 128}, {18, 134}, {19, 129}, {20, 136}, {21, 130}, {31, 2},
};

uint32_t ReadBigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool ReadFileBlock(const CQZ_String8& path, int64_t offset, void* buffer, size_t size) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  if (!file) return false;
  const bool read = file->ReadBlock(buffer, offset, size);
  delete file;
  return read;
}

bool IsFontFileName(const char* name) {
  const char* dot = strrchr(name, '.');
  if (!dot) return false;
  return strcasecmp(dot, ".ttf") == 0 || strcasecmp(dot, ".otf") == 0 ||
         strcasecmp(dot, ".ttc") == 0;
}

void ListFontFiles(const CQZ_String8& folder, int32_t depth, CQZ_StringArray* files) {
  if (depth > QZ_MAX_FONT_FOLDER_DEPTH) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (files->GetSize() >= QZ_MAX_FOLDER_FONT_FILES) break;
    if (entry->d_name[0] == '.') continue;
    CQZ_String8 path(folder.AsView(), "/");
    path += entry->d_name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      ListFontFiles(path, depth + 1, files);
    } else if (S_ISREG(info.st_mode) && IsFontFileName(entry->d_name)) {
      files->Add(path);
    }
  }
  closedir(dir);
}

void AppendUtf8(uint32_t code, CQZ_String8* text) {
  if (code < 0x80) {
    *text += static_cast<char>(code);
  } else if (code < 0x800) {
    *text += static_cast<char>(0xC0 | code >> 6);
    *text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *text += static_cast<char>(0xE0 | code >> 12);
    *text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *text += static_cast<char>(0xF0 | code >> 18);
    *text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    *text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

CQZ_String8 Utf16BigEndianToUtf8(const FT_Byte* bytes, FT_UInt length) {
  CQZ_String8 text;
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    uint32_t unit = static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      const uint32_t low = static_cast<uint32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(unit, &text);
  }
  return text;
}

// Family names of the Windows name records: the US English one and the
// first of another language.
void ReadFamilyNames(FT_Face face, CQZ_String8* family, CQZ_String8* local_family) {
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY ||
        name.platform_id != TT_PLATFORM_MICROSOFT) {
      continue;
    }
    if (name.encoding_id != TT_MS_ID_UNICODE_CS && name.encoding_id != TT_MS_ID_SYMBOL_CS) continue;
    CQZ_String8 text = Utf16BigEndianToUtf8(name.string, name.string_len);
    if (name.language_id == kLanguageEnglishUS) {
      if (family->IsEmpty()) *family = text;
    } else if (local_family->IsEmpty()) {
      *local_family = text;
    }
  }
  if (family->IsEmpty() && face->family_name) *family = face->family_name;
  if (local_family->EqualNoCase(*family)) *local_family = CQZ_String8();
}

void ReadStyleAndCharsets(FT_Face face, CQZ_FontFolderLookup::Face* record) {
  record->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  record->weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 100 && os2->usWeightClass <= 900) {
    record->weight = os2->usWeightClass;
  }
  if (os2 && os2->version >= 1) {
    for (const QZ_CodePageBit& bit : kCodePageBits) {
      if (os2->ulCodePageRange1 & (1u << bit.bit)) {
        record->charsets[record->charset_count++] = bit.charset;
      }
    }
  }
  if (record->charset_count == 0) {
    bool symbol = false;
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
      symbol |= face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL;
    }
    record->charsets[record->charset_count++] = symbol ? QZ_CHARSET_SYMBOL : QZ_CHARSET_ANSI;
  }
}

uint32_t CollectionDirectoryOffset(const CQZ_String8& path, int32_t face_index) {
  uint8_t entry[4];
  if (!ReadFileBlock(path, 12 + 4 * static_cast<int64_t>(face_index), entry, 4)) return 0;
  return ReadBigEndian32(entry);
}

bool IsCollectionFile(const CQZ_String8& path) {
  uint8_t tag[4];
  return ReadFileBlock(path, 0, tag, 4) && ReadBigEndian32(tag) == kCollectionTag;
}

}  // namespace

// A font the lookup created: a face of a file, under the face name the
// request was answered with.
class CQZ_FontFolderLookup::Font : public IQZ_SystemFont, public CQZ_Allocated {
 public:
  Font(const Face* face, const CQZ_String8& face_name, uint8_t charset)
      : face_(face), face_name_(face_name), charset_(charset) {}

  CQZ_String8 GetFaceName() override { return face_name_; }
  uint8_t GetCharset() override { return charset_; }

  int64_t GetDataSize(uint32_t table) override {
    int64_t offset = 0;
    int64_t length = 0;
    return Locate(table, &offset, &length) ? length : -1;
  }

  bool ReadData(uint32_t table, int64_t offset, void* buffer, size_t size) override {
    int64_t start = 0;
    int64_t length = 0;
    if (!Locate(table, &start, &length) || offset < 0 || offset > length ||
        static_cast<uint64_t>(length - offset) < size) {
      return false;
    }
    return ReadFileBlock(face_->path, start + offset, buffer, size);
  }

 private:
  // Where a table lies in the file.
  bool Locate(uint32_t table, int64_t* offset, int64_t* length) const {
    if (table == kCollectionTag) {
      if (!face_->collection) return false;
      *offset = 0;
      *length = face_->file_size;
      return true;
    }
    if (table == 0) {
      *offset = face_->directory_offset;
      *length = face_->file_size - face_->directory_offset;
      return *length > 0;
    }
    uint8_t header[12];
    if (!ReadFileBlock(face_->path, face_->directory_offset, header, sizeof(header))) return false;
    const int32_t tables = header[4] << 8 | header[5];
    for (int32_t i = 0; i < tables; ++i) {
      uint8_t record[16];
      if (!ReadFileBlock(face_->path, face_->directory_offset + 12 + 16 * i, record, 16)) break;
      if (ReadBigEndian32(record) != table) continue;
      *offset = ReadBigEndian32(record + 8);
      *length = ReadBigEndian32(record + 12);
      return *offset + *length <= face_->file_size;
    }
    return false;
  }

  const Face* face_;  // the lookup's; it outlives its fonts
  CQZ_String8 face_name_;
  uint8_t charset_;
};

CQZ_FontFolderLookup::CQZ_FontFolderLookup(const CQZ_String8& folders, bool local_names)
    : folders_(folders.IsEmpty() ? CQZ_String8(kDebianFontFolders) : folders),
      local_names_(local_names) {}

CQZ_FontFolderLookup::~CQZ_FontFolderLookup() {
  for (int32_t i = 0; i < face_count_; ++i) delete faces_[i];
  QZ_Free(faces_);
}

bool CQZ_FontFolderLookup::AddFace(Face* face) {
  if (face_count_ == face_capacity_) {
    const int32_t capacity = face_capacity_ ? face_capacity_ * 2 : 64;
    Face** grown = static_cast<Face**>(
        QZ_ReallocEx(faces_, sizeof(Face*) * static_cast<size_t>(capacity), QZ_ALLOC_MAYFAIL));
    if (!grown) return false;
    faces_ = grown;
    face_capacity_ = capacity;
  }
  faces_[face_count_++] = face;
  return true;
}

// The first face is opened once: it tells the file's face count too (a
// separate probe would read every single-face file twice).
void CQZ_FontFolderLookup::ScanFile(FT_Library library, const CQZ_String8& path) {
  FT_Face first = nullptr;
  FT_Long faces = 0;
  if (FT_New_Face(library, path.c_str(), 0, &first) == 0) {
    faces = first->num_faces;
  } else {
    // The first face does not load: a probe still tells whether others follow.
    first = nullptr;
    FT_Face probe = nullptr;
    if (FT_New_Face(library, path.c_str(), -1, &probe) != 0) return;
    faces = probe->num_faces;
    FT_Done_Face(probe);
  }
  const FT_Long count = std::min<FT_Long>(faces, QZ_MAX_FOLDER_COLLECTION_FACES);
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  const int64_t file_size = file ? file->GetSize() : -1;
  delete file;
  if (file_size <= 0 || count < 1) {
    if (first) FT_Done_Face(first);
    return;
  }
  const bool collection = IsCollectionFile(path);
  for (FT_Long index = 0; index < count; ++index) {
    FT_Face face = index == 0 ? first : nullptr;
    if (index == 0 && !face) continue;
    if (index > 0 && FT_New_Face(library, path.c_str(), index, &face) != 0) continue;
    Face* record = FT_IS_SFNT(face) ? new Face : nullptr;
    if (record) {
      record->path = path;
      record->file_size = file_size;
      record->collection = collection;
      record->directory_offset =
          collection ? CollectionDirectoryOffset(path, static_cast<int32_t>(index)) : 0;
      ReadFamilyNames(face, &record->family, &record->local_family);
      if (!local_names_) record->local_family = CQZ_String8();
      ReadStyleAndCharsets(face, record);
    }
    FT_Done_Face(face);
    if (record && (record->family.IsEmpty() || !AddFace(record))) delete record;
  }
}

// Reads every font file of the folders once, in path order so that the
// enumeration order is the same on every run.
void CQZ_FontFolderLookup::Scan() {
  CQZ_LockGuard guard(&lock_);
  if (scanned_) return;
  scanned_ = true;
  CQZ_StringArray files;
  int32_t start = 0;
  while (start <= folders_.GetLength()) {
    int32_t end = folders_.Find(':', start);
    if (end < 0) end = folders_.GetLength();
    if (end > start) ListFontFiles(folders_.Mid(start, end - start), 0, &files);
    start = end + 1;
  }
  CQZ_TypedArray<int32_t> order;
  for (int32_t i = 0; i < files.GetSize(); ++i) order.Add(i);
  std::sort(order.GetData(), order.GetData() + order.GetSize(),
            [&files](int32_t a, int32_t b) { return files[a].Compare(files[b]) < 0; });
  // A library of its own: the scan does not touch the faces of the engine.
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  for (int32_t i = 0; i < order.GetSize(); ++i) ScanFile(library, files[order[i]]);
  FT_Done_FreeType(library);
}

void CQZ_FontFolderLookup::EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) {
  Scan();
  for (int32_t i = 0; i < face_count_; ++i) {
    const Face* face = faces_[i];
    for (int32_t c = 0; c < face->charset_count; ++c) {
      visitor->OnFamily(face->family, face->charsets[c], true);
      if (!face->local_family.IsEmpty()) {
        visitor->OnFamily(face->local_family, face->charsets[c], true);
      }
    }
  }
}

// The face of that name (in either language) closest in style, as the
// system matches a face name; face_name gets the name as the font has it.
const CQZ_FontFolderLookup::Face* CQZ_FontFolderLookup::MatchByName(
    const QZ_SystemFontRequest& request, CQZ_String8* face_name) const {
  const int32_t wanted_weight = request.weight ? request.weight : 400;
  const Face* best = nullptr;
  int32_t best_distance = 0;
  for (int32_t i = 0; i < face_count_; ++i) {
    const Face* face = faces_[i];
    const bool english = face->family.EqualNoCase(request.face_name);
    if (!english && !face->local_family.EqualNoCase(request.face_name)) continue;
    int32_t distance =
        face->weight > wanted_weight ? face->weight - wanted_weight : wanted_weight - face->weight;
    if (face->italic != request.italic) distance += 1000;
    if (best && distance >= best_distance) continue;
    best = face;
    best_distance = distance;
    *face_name = english ? face->family : face->local_family;
  }
  return best;
}

// The first face that covers the charset, any face for the ANSI and the
// default charset.
const CQZ_FontFolderLookup::Face* CQZ_FontFolderLookup::MatchByCharset(uint8_t charset) const {
  const uint8_t wanted = charset == QZ_CHARSET_DEFAULT ? QZ_CHARSET_ANSI : charset;
  for (int32_t i = 0; i < face_count_; ++i) {
    if (faces_[i]->Supports(wanted)) return faces_[i];
  }
  return face_count_ ? faces_[0] : nullptr;
}

IQZ_SystemFont* CQZ_FontFolderLookup::MatchFont(const QZ_SystemFontRequest& request) {
  Scan();
  CQZ_String8 face_name;
  const Face* face = MatchByName(request, &face_name);
  if (!face) {
    for (const QZ_FaceSubstitute& substitute : kSubstitutes) {
      if (!request.face_name.EqualNoCase(substitute.face)) continue;
      QZ_SystemFontRequest replaced = request;
      replaced.face_name = substitute.substitute;
      CQZ_String8 unused;
      face = MatchByName(replaced, &unused);
      face_name = substitute.face;
      break;
    }
  }
  if (!face) {
    face = MatchByCharset(request.charset);
    if (!face) return nullptr;
    face_name = face->family;
  }
  uint8_t charset = request.charset;
  if (charset == QZ_CHARSET_DEFAULT || !face->Supports(charset)) charset = face->charsets[0];
  return new Font(face, face_name, charset);
}

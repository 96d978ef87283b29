#include "render/font/cqz_fontfolderlookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <atomic>
#include <string>

#include "base/cqz_growarray.h"
#include "base/cqz_stringarray.h"
#include "base/iqz_os.h"
#include "render/font/cqz_sfntfacereader.h"
#include "render/font/qz_fontnames.h"

struct CQZ_FontFolderLookup::Face : public QZ_SfntFaceInfo, public CQZ_Allocated {
  CQZ_String8 path;
  int64_t file_size = 0;
  bool collection = false;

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
    {"SimSun", "AR PL UMing CN"},       {"SimHei", "WenQuanYi Zen Hei"},
    {"MingLiU", "AR PL UMing TW"},      {"PMingLiU", "AR PL UMing TW"},
    {"Batang", "NanumMyeongjo"},        {"Gulim", "NanumGothic"},
    {"Dotum", "NanumGothic"},
};

uint32_t ReadBigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool IsFontFileName(const char* name) {
  const char* dot = strrchr(name, '.');
  if (!dot) return false;
  return strcasecmp(dot, ".ttf") == 0 || strcasecmp(dot, ".otf") == 0 ||
         strcasecmp(dot, ".ttc") == 0;
}


constexpr int64_t kStampFolder = -1;
constexpr int64_t kStampMissing = -2;
// The cache file's first bytes: its format and version.
constexpr char kCacheMagic[] = "PWFONTS1";
constexpr size_t kCacheMagicBytes = sizeof(kCacheMagic) - 1;

// The cache file's fields: numbers little-endian in a fixed width, texts
// after their length.
class RecordWriter {
 public:
  void Number(uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bytes_.push_back(char(value >> (8 * i)));
  }
  void Text(CQZ_String8View text) {
    Number(uint32_t(text.GetLength()), 4);
    bytes_.append(text.GetPtr(), size_t(text.GetLength()));
  }
  void Bytes(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  const std::string& GetBytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Reads what RecordWriter wrote; a field past the end makes every later
// read fail and IsGood false.
class RecordReader {
 public:
  RecordReader(const std::string& bytes) : bytes_(bytes) {}
  bool IsGood() const { return good_; }
  bool AtEnd() const { return good_ && position_ == bytes_.size(); }
  uint64_t Number(int bytes) {
    if (!Has(size_t(bytes))) return 0;
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t(uint8_t(bytes_[position_ + i])) << (8 * i);
    position_ += size_t(bytes);
    return value;
  }
  CQZ_String8 Text() {
    const size_t length = size_t(Number(4));
    if (!Has(length)) return CQZ_String8();
    CQZ_String8 text(bytes_.data() + position_, int32_t(length));
    position_ += length;
    return text;
  }
  bool Bytes(void* out, size_t size) {
    if (!Has(size)) return false;
    memcpy(out, bytes_.data() + position_, size);
    position_ += size;
    return true;
  }

 private:
  bool Has(size_t size) {
    good_ = good_ && size <= bytes_.size() - position_ && size < size_t(INT32_MAX);
    return good_;
  }
  const std::string& bytes_;
  size_t position_ = 0;
  bool good_ = true;
};

bool ReadWholeFile(const CQZ_String8& path, std::string* bytes) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  if (!file) return false;
  const int64_t size = file->GetSize();
  bool read = size > 0 && size <= QZ_MAX_FONT_CACHE_BYTES;
  if (read) {
    bytes->resize(size_t(size));
    read = file->ReadBlock(&(*bytes)[0], 0, size_t(size));
  }
  delete file;
  return read;
}

// Written beside the path under a name of this process and write alone,
// then renamed over it, so that a process reading the cache at the same
// time finds either file whole.
void ReplaceFile(const CQZ_String8& path, const std::string& bytes) {
  static std::atomic<uint32_t> writes{0};
  const std::string name = "." + std::to_string(getpid()) + "." + std::to_string(writes++);
  CQZ_String8 temporary(path.AsView(), CQZ_String8View(name.c_str()));
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(temporary, QZ_FILE_CREATE_NEW);
  if (!file) return;
  const bool written = file->WriteBlock(bytes.data(), 0, bytes.size()) && file->Flush();
  delete file;
  if (!written || !QZ_GetOS()->RenameFile(temporary, path)) QZ_GetOS()->RemoveFile(temporary);
}

}  // namespace

// A font the lookup created: a face of a file, under the face name the
// request was answered with. It keeps its file open and what it needs of
// the face, so that a cache may read it on demand for as long as it holds it.
class CQZ_FontFolderLookup::Font : public IQZ_SystemFont, public CQZ_Allocated {
 public:
  Font(const Face* face, const CQZ_String8& face_name, uint8_t charset)
      : file_(QZ_GetOS()->OpenFile(face->path, QZ_FILE_READ)),
        file_size_(face->file_size),
        directory_offset_(face->directory_offset),
        collection_(face->collection),
        face_name_(face_name),
        charset_(charset) {}
  ~Font() override { delete file_; }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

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
    return ReadFileBlock(start + offset, buffer, size);
  }

 private:
  bool ReadFileBlock(int64_t offset, void* buffer, size_t size) const {
    return file_ && file_->ReadBlock(buffer, offset, size);
  }

  // Where a table lies in the file.
  bool Locate(uint32_t table, int64_t* offset, int64_t* length) const {
    if (table == kCollectionTag) {
      if (!collection_) return false;
      *offset = 0;
      *length = file_size_;
      return true;
    }
    if (table == 0) {
      *offset = directory_offset_;
      *length = file_size_ - directory_offset_;
      return *length > 0;
    }
    uint8_t header[12];
    if (!ReadFileBlock(directory_offset_, header, sizeof(header))) return false;
    const int32_t tables = header[4] << 8 | header[5];
    for (int32_t i = 0; i < tables; ++i) {
      uint8_t record[16];
      if (!ReadFileBlock(directory_offset_ + 12 + 16 * i, record, 16)) break;
      if (ReadBigEndian32(record) != table) continue;
      *offset = ReadBigEndian32(record + 8);
      *length = ReadBigEndian32(record + 12);
      return *offset + *length <= file_size_;
    }
    return false;
  }

  IQZ_OSFile* file_;  // owned; null when the file would not open
  int64_t file_size_;
  int64_t directory_offset_;
  bool collection_;
  CQZ_String8 face_name_;
  uint8_t charset_;
};

CQZ_FontFolderLookup::CQZ_FontFolderLookup(const CQZ_String8& folders, bool local_names)
    : folders_(folders.IsEmpty() ? CQZ_String8(kDebianFontFolders) : folders),
      local_names_(local_names) {}

CQZ_FontFolderLookup::~CQZ_FontFolderLookup() {
  ForgetFaces();
  QZ_Free(faces_);
}

// What a cache that turned out unusable had given.
void CQZ_FontFolderLookup::ForgetFaces() {
  for (int32_t i = 0; i < face_count_; ++i) delete faces_[i];
  face_count_ = 0;
  stamp_paths_.RemoveAll();
  stamps_.SetSize(0);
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

CQZ_FontFolderLookup::Stamp CQZ_FontFolderLookup::StampOf(const CQZ_String8& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return {kStampMissing, 0};
  const int64_t modified_ns = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return {S_ISDIR(info.st_mode) ? kStampFolder : int64_t(info.st_size), modified_ns};
}

// Stamps are kept only for a cache: without one the scan stats nothing more.
// Out of memory, the scan keeps no cache.
void CQZ_FontFolderLookup::AddStamp(const CQZ_String8& path) {
  if (cache_path_.IsEmpty()) return;
  if (!stamp_paths_.Add(path) || !stamps_.Add(StampOf(path))) cache_path_ = CQZ_String8();
}

// A folder is stamped before it is listed, so that a change made while it
// is read shows in the next process's check.
void CQZ_FontFolderLookup::ListFontFiles(const CQZ_String8& folder, int32_t depth,
                                         CQZ_StringArray* files) {
  if (depth > QZ_MAX_FONT_FOLDER_DEPTH) return;
  AddStamp(folder);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (files->GetSize() >= QZ_MAX_FOLDER_FONT_FILES) break;
    if (entry->d_name[0] == '.') continue;
    // The listing tells files from folders; links (and file systems that do
    // not tell) are asked about.
    const unsigned char type = entry->d_type;
    const bool font_name = IsFontFileName(entry->d_name);
    if ((type == DT_REG && !font_name) || (type != DT_REG && type != DT_DIR &&
                                           type != DT_LNK && type != DT_UNKNOWN))
      continue;
    CQZ_String8 path(folder.AsView(), "/");
    path += entry->d_name;
    bool folder_entry = type == DT_DIR;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat info;
      if (stat(path.c_str(), &info) != 0) continue;
      if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
      folder_entry = S_ISDIR(info.st_mode);
    }
    if (folder_entry) {
      ListFontFiles(path, depth + 1, files);
    } else if (font_name) {
      files->Add(path);
    }
  }
  closedir(dir);
}

bool CQZ_FontFolderLookup::StampsAreCurrent() const {
  for (int32_t i = 0; i < stamps_.GetSize(); ++i) {
    const Stamp now = StampOf(stamp_paths_[i]);
    if (now.size != stamps_[i].size || now.modified_ns != stamps_[i].modified_ns) return false;
  }
  return true;
}

// The cache: the folders asked for and the names setting, every folder and
// file listed with its stamp, then every face with the index of its file.
void CQZ_FontFolderLookup::SaveCache() const {
  RecordWriter record;
  record.Bytes(kCacheMagic, kCacheMagicBytes);
  record.Text(folders_);
  record.Number(local_names_, 1);
  record.Number(uint32_t(stamps_.GetSize()), 4);
  for (int32_t i = 0; i < stamps_.GetSize(); ++i) {
    record.Text(stamp_paths_[i]);
    record.Number(uint64_t(stamps_[i].size), 8);
    record.Number(uint64_t(stamps_[i].modified_ns), 8);
  }
  record.Number(uint32_t(face_count_), 4);
  int32_t file = 0;
  for (int32_t i = 0; i < face_count_; ++i) {
    const Face* face = faces_[i];
    while (file < stamp_paths_.GetSize() && !stamp_paths_[file].Equal(face->path)) ++file;
    if (file == stamp_paths_.GetSize()) return;  // faces follow the listing's order
    record.Number(uint32_t(file), 4);
    record.Number(face->collection, 1);
    record.Number(face->directory_offset, 4);
    record.Text(face->family);
    record.Text(face->local_family);
    record.Number(uint32_t(face->weight), 4);
    record.Number(face->italic, 1);
    record.Number(uint8_t(face->charset_count), 1);
    record.Bytes(face->charsets, size_t(face->charset_count));
  }
  ReplaceFile(cache_path_, record.GetBytes());
}

// False, with nothing kept, when the file is missing, damaged, made for
// other folders, or a folder or file has changed since.
bool CQZ_FontFolderLookup::LoadCache() {
  std::string bytes;
  if (!ReadWholeFile(cache_path_, &bytes)) return false;
  RecordReader record(bytes);
  char magic[kCacheMagicBytes];
  if (!record.Bytes(magic, sizeof magic) || memcmp(magic, kCacheMagic, sizeof magic) != 0 ||
      !record.Text().Equal(folders_) || record.Number(1) != uint64_t(local_names_)) {
    return false;
  }
  const uint32_t stamp_count = uint32_t(record.Number(4));
  for (uint32_t i = 0; i < stamp_count && record.IsGood(); ++i) {
    const CQZ_String8 path = record.Text();
    const int64_t size = int64_t(record.Number(8));
    if (!stamp_paths_.Add(path) || !stamps_.Add({size, int64_t(record.Number(8))})) return false;
  }
  if (!record.IsGood() || !StampsAreCurrent()) return false;
  const uint32_t face_count = uint32_t(record.Number(4));
  for (uint32_t i = 0; i < face_count && record.IsGood(); ++i) {
    const uint32_t file = uint32_t(record.Number(4));
    Face* face = new Face;
    if (!face) return false;
    face->collection = record.Number(1) != 0;
    face->directory_offset = uint32_t(record.Number(4));
    face->family = record.Text();
    face->local_family = record.Text();
    face->weight = int32_t(record.Number(4));
    face->italic = record.Number(1) != 0;
    face->charset_count = int32_t(record.Number(1));
    const bool good = file < uint32_t(stamps_.GetSize()) && stamps_[int32_t(file)].size >= 0 &&
                      face->charset_count <= QZ_MAX_FACE_CHARSETS &&
                      record.Bytes(face->charsets, size_t(face->charset_count));
    if (good) {
      face->path = stamp_paths_[int32_t(file)];
      face->file_size = stamps_[int32_t(file)].size;
    }
    if (!good || !AddFace(face)) {
      delete face;
      return false;
    }
  }
  return record.AtEnd();
}

// The file is opened once and its first bytes read once for all its faces.
void CQZ_FontFolderLookup::ScanFile(const CQZ_String8& path) {
  IQZ_OSFile* file = QZ_GetOS()->OpenFile(path, QZ_FILE_READ);
  if (!file) return;
  CQZ_SfntFaceReader reader(file);
  const uint32_t count = std::min<uint32_t>(reader.GetFaceCount(), QZ_MAX_FOLDER_COLLECTION_FACES);
  for (uint32_t index = 0; index < count; ++index) {
    Face* face = new Face;
    if (!face) break;
    face->path = path;
    face->file_size = reader.GetFileSize();
    face->collection = reader.IsCollection();
    const bool read = reader.ReadFace(index, face);
    if (!local_names_) face->local_family = CQZ_String8();
    if (!read || !AddFace(face)) delete face;
  }
  delete file;
}

// Reads every font file of the folders once, in path order so that the
// enumeration order is the same on every run; with a cache, takes the faces
// from it when it is current and keeps them there when it is not.
void CQZ_FontFolderLookup::Scan() {
  CQZ_LockGuard guard(&lock_);
  if (scanned_) return;
  scanned_ = true;
  if (!cache_path_.IsEmpty()) {
    if (LoadCache()) return;
    ForgetFaces();
  }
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
  for (int32_t i = 0; i < order.GetSize(); ++i) {
    AddStamp(files[order[i]]);
    ScanFile(files[order[i]]);
  }
  if (!cache_path_.IsEmpty()) SaveCache();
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

// The names, style and charsets of the faces of a font file (one face, or
// each face of a collection), read from the faces' own tables: what the font
// folder scan keeps of a face, without loading it into the font engine.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

class IQZ_OSFile;

// Windows charsets a face can report, by bit of the OS/2 code-page range.
constexpr int32_t QZ_MAX_FACE_CHARSETS = 16;
// The file's first bytes, read once: the collection header and the table
// directories of almost every file lie in them.
constexpr int32_t QZ_SFNT_HEAD_BYTES = 4096;
// A larger name table is not read (real ones are a few kilobytes).
constexpr uint32_t QZ_MAX_SFNT_NAME_TABLE = 4 << 20;

struct QZ_SfntFaceInfo {
  uint32_t directory_offset = 0;  // of the face's table directory
  CQZ_String8 family;             // the English family name
  CQZ_String8 local_family;       // a family name of another language, UTF-8, or empty
  int32_t weight = 400;
  bool italic = false;
  uint8_t charsets[QZ_MAX_FACE_CHARSETS] = {};
  int32_t charset_count = 0;
};

class CQZ_SfntFaceReader {
 public:
  // file: not owned; it outlives the reader.
  explicit CQZ_SfntFaceReader(IQZ_OSFile* file);
  CQZ_SfntFaceReader(const CQZ_SfntFaceReader&) = delete;
  CQZ_SfntFaceReader& operator=(const CQZ_SfntFaceReader&) = delete;

  int64_t GetFileSize() const { return file_size_; }
  bool IsCollection() const { return collection_; }
  // 0 when the file is not a TrueType or OpenType font or collection.
  uint32_t GetFaceCount() const { return face_count_; }
  // False when the face's tables do not read or it has no family name.
  bool ReadFace(uint32_t index, QZ_SfntFaceInfo* info);

 private:
  struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  struct Directory {
    Table name, os2, head, cmap;
    bool has_maxp = false;
  };

  bool Read(int64_t offset, size_t size, uint8_t* out);
  bool ReadDirectory(uint32_t offset, Directory* directory);
  bool ReadNames(const Table& table, QZ_SfntFaceInfo* info);
  void ReadStyleAndCharsets(const Directory& directory, QZ_SfntFaceInfo* info);
  bool HasSymbolCharmap(const Table& cmap);

  IQZ_OSFile* file_;
  int64_t file_size_ = -1;
  bool collection_ = false;
  uint32_t face_count_ = 0;
  uint8_t head_[QZ_SFNT_HEAD_BYTES] = {};
  int64_t head_size_ = 0;
};

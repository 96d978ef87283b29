#include "render/font/qz_systemfontdata.h"

#include <cstring>

#include "base/cqz_memorymanager.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_winfontmapper.h"

namespace {

uint16_t ReadBigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t ReadBigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A table directory of a font (its 12-byte header and table records) read
// from a table at an offset; false when damaged or too large.
bool ReadTableDirectory(IQZ_SystemFont* font, uint32_t table, int64_t offset, uint8_t* directory,
                        size_t* size) {
  if (!font->ReadData(table, offset, directory, 12)) return false;
  const size_t tables = ReadBigEndian16(directory + 4);
  if (tables > QZ_MAX_DIRECTORY_TABLES) return false;
  *size = 12 + 16 * tables;
  return font->ReadData(table, offset + 12, directory + 12, *size - 12);
}

// The system font and table a face's stream reads.
struct StreamSource {
  IQZ_SystemFont* font;
  uint32_t table;
};

// FreeType's stream reader: count bytes at offset, or for a count of 0 a
// seek, which fails (nonzero) beyond the end.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  if (offset >= stream->size) return 0;
  if (count > stream->size - offset) count = stream->size - offset;
  const StreamSource* source = static_cast<const StreamSource*>(stream->descriptor.pointer);
  return source->font->ReadData(source->table, static_cast<int64_t>(offset), buffer, count) ? count
                                                                                           : 0;
}

// FreeType closes an external stream with its face but leaves the record.
void CloseStream(FT_Stream stream) {
  QZ_Free(stream->descriptor.pointer);
  QZ_Free(stream);
}

}  // namespace

// Where the chosen face's table directory starts in its collection. The
// system gives the face's data from there to the end, so the offset is the
// difference of the sizes; a system that gives the whole collection instead
// is answered by finding the directory that equals the face's own.
uint32_t QZ_FindFaceOffset(IQZ_SystemFont* font, int64_t collection_size, int64_t font_size) {
  const uint32_t by_size = static_cast<uint32_t>(collection_size - font_size);
  uint8_t header[12];
  if (!font->ReadData(QZ_FONT_TABLE_COLLECTION, 0, header, sizeof(header))) return by_size;
  const uint32_t faces = ReadBigEndian32(header + 8);
  if (faces > QZ_MAX_COLLECTION_DIRECTORIES) return by_size;
  static const size_t kDirectoryBytes = 12 + 16 * QZ_MAX_DIRECTORY_TABLES;
  uint8_t* own = static_cast<uint8_t*>(QZ_AllocEx(2 * kDirectoryBytes, QZ_ALLOC_MAYFAIL));
  if (!own) return by_size;
  uint8_t* other = own + kDirectoryBytes;
  size_t own_size = 0;
  uint32_t found = by_size;
  bool matched = false;
  const bool readable = ReadTableDirectory(font, 0, 0, own, &own_size);
  for (uint32_t i = 0; i < faces && readable && !matched; ++i) {
    uint8_t entry[4];
    if (!font->ReadData(QZ_FONT_TABLE_COLLECTION, 12 + 4 * int64_t{i}, entry, 4)) break;
    const uint32_t offset = ReadBigEndian32(entry);
    if (offset == by_size) break;  // the sizes tell it
    size_t other_size = 0;
    if (ReadTableDirectory(font, QZ_FONT_TABLE_COLLECTION, offset, other, &other_size) &&
        other_size == own_size && memcmp(own, other, own_size) == 0) {
      found = offset;
      matched = true;
    }
  }
  QZ_Free(own);
  return found;
}

uint8_t* QZ_ReadFontTable(IQZ_SystemFont* font, uint32_t table, int64_t size) {
  if (size <= 0 || size > QZ_MAX_SYSTEM_FONT_BYTES) return nullptr;
  uint8_t* data = static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(size), QZ_ALLOC_MAYFAIL));
  if (data && !font->ReadData(table, 0, data, static_cast<size_t>(size))) {
    QZ_Free(data);
    return nullptr;
  }
  return data;
}

int32_t QZ_ReadCollectionFaceIndex(IQZ_SystemFont* font, uint32_t table, size_t size,
                                   uint32_t font_offset) {
  uint8_t header[12 + 4 * QZ_MAX_COLLECTION_DIRECTORIES];
  const size_t length = size < sizeof(header) ? size : sizeof(header);
  if (!font || !font->ReadData(table, 0, header, length)) return 0;
  return QZ_FindTTCFaceIndex(header, length, font_offset);
}

bool QZ_LocateSystemFontProgram(IQZ_SystemFont* font, uint32_t* table, int64_t* size,
                                int32_t* face_index) {
  const int64_t collection_size = font->GetDataSize(QZ_FONT_TABLE_COLLECTION);
  const int64_t font_size = font->GetDataSize(0);
  *face_index = 0;
  if (collection_size <= 0) {
    *table = 0;
    *size = font_size;
    return font_size > 0 && font_size <= QZ_MAX_SYSTEM_FONT_BYTES;
  }
  if (collection_size < font_size || collection_size > QZ_MAX_SYSTEM_FONT_BYTES) return false;
  *table = QZ_FONT_TABLE_COLLECTION;
  *size = collection_size;
  *face_index =
      QZ_ReadCollectionFaceIndex(font, QZ_FONT_TABLE_COLLECTION, size_t(collection_size),
                                 QZ_FindFaceOffset(font, collection_size, font_size));
  return true;
}

FT_Face QZ_OpenStreamedFace(FT_Library library, IQZ_SystemFont* font, uint32_t table,
                            int64_t size, int32_t face_index) {
  if (!library || !font || size <= 0 || size > QZ_MAX_SYSTEM_FONT_BYTES) return nullptr;
  FT_Stream stream = static_cast<FT_Stream>(QZ_AllocEx(sizeof(FT_StreamRec), QZ_ALLOC_MAYFAIL));
  StreamSource* source =
      static_cast<StreamSource*>(QZ_AllocEx(sizeof(StreamSource), QZ_ALLOC_MAYFAIL));
  if (!stream || !source) {
    QZ_Free(stream);
    QZ_Free(source);
    return nullptr;
  }
  memset(stream, 0, sizeof(*stream));
  *source = StreamSource{font, table};
  stream->size = static_cast<unsigned long>(size);
  stream->descriptor.pointer = source;
  stream->read = ReadStream;
  stream->close = CloseStream;
  FT_Open_Args args = {};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  FT_Face face = nullptr;
  // FreeType closes the stream itself when it refuses the face.
  if (FT_Open_Face(library, &args, face_index, &face) != 0) return nullptr;
  return face;
}

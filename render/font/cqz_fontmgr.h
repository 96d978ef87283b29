// The font manager: owns the FreeType library, the system font mapper and a
// cache of system faces shared between all fonts by reference count, so that
// a system font many PDF fonts map to is read and opened once.
#pragma once

#include <cstddef>
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "base/cqz_stringmap.h"

struct CQZ_SubstFont;
class CQZ_FontMgr;
class IQZ_SystemFont;

// The program of a cached face, owned by the cache once given: bytes in
// memory, or (for a large program) a table of a system font read on demand.
struct QZ_FaceProgram {
  uint8_t* data = nullptr;         // QZ_Alloc'd; null for a program read on demand
  IQZ_SystemFont* font = nullptr;  // read on demand when data is null
  uint32_t table = 0;              // the font's table holding the program
  size_t size = 0;
};

// Frees the program's bytes or deletes its font.
void QZ_FreeFaceProgram(QZ_FaceProgram* program);

// Faces of one font collection the cache keeps open at most; collections of
// more faces are rare and a further face index is refused rather than grown.
constexpr int32_t QZ_MAX_COLLECTION_FACES = 16;

// Pixel size every face is set to when it is opened, and only then: 64
// pixels per em, so that FreeType's 26.6 units are 1/4096 em. Setting a
// size again re-runs a TrueType font's size program, which may read what
// its first run left in the size's storage and then hint differently.
constexpr int32_t QZ_FACE_PIXEL_SIZE = 64;

// Decides the face for a font without its own program.
class IQZ_SystemFontMapper : public CQZ_Allocated {
 public:
  virtual ~IQZ_SystemFontMapper() = default;
  // Fills subst and returns the face (a reference of the manager's cache or
  // a face the mapper keeps), or null.
  virtual FT_Face MapFont(const CQZ_String8& name, bool truetype, uint32_t pdf_flags,
                          int32_t pdf_weight, int32_t italic_angle, uint32_t code_page,
                          CQZ_SubstFont* subst) = 0;
};

// Index of the face of a collection whose table directory starts at
// font_offset; 0 when none does or the header is damaged.
int32_t QZ_FindTTCFaceIndex(const uint8_t* data, size_t size, uint32_t font_offset);

class CQZ_FontMgr : public CQZ_Allocated {
 public:
  CQZ_FontMgr();
  ~CQZ_FontMgr();
  CQZ_FontMgr(const CQZ_FontMgr&) = delete;
  CQZ_FontMgr& operator=(const CQZ_FontMgr&) = delete;

  // Replaces the system font mapper (the manager owns it); for the Windows
  // side and for tests. Null restores the default mapper.
  void SetSystemFontMapper(IQZ_SystemFontMapper* mapper);

  // The FreeType library, created on first need; null when FreeType cannot
  // start. Call under the font engine lock.
  FT_Library GetLibrary();

  // The substitute face for a font without a program, under the manager's
  // lock; null when the mapper has none (subst is filled all the same).
  FT_Face FindSubstFont(const CQZ_String8& name, bool truetype, uint32_t pdf_flags,
                        int32_t pdf_weight, int32_t italic_angle, uint32_t code_page,
                        CQZ_SubstFont* subst);

  // A cached single face with one more reference; null when not cached.
  FT_Face GetCachedFace(const CQZ_String8& family, int32_t weight, bool italic);
  // Opens the program (ownership passes; freed here on refusal) and caches
  // it with one reference; null when FreeType refuses it. When the key is
  // cached already, the program is freed and the cached face taken.
  FT_Face AddCachedFace(const CQZ_String8& family, int32_t weight, bool italic,
                        QZ_FaceProgram program, int32_t face_index);
  // The face of a cached collection whose table directory starts at
  // font_offset, opened on first request, with one more reference; null
  // when the collection is not cached or the face cannot be opened.
  FT_Face GetCachedTTCFace(size_t collection_size, uint32_t checksum, uint32_t font_offset);
  // Caches a collection (ownership of the program passes) and returns its
  // face at font_offset with one reference; null when it cannot be opened.
  // When the key is cached already, the program is freed and that entry used.
  FT_Face AddCachedTTCFace(size_t collection_size, uint32_t checksum, QZ_FaceProgram program,
                           uint32_t font_offset);

  // A face over data (which must outlive it) at the pixel size; a refused
  // size is ignored. Null when FreeType refuses the data.
  FT_Face NewFace(const uint8_t* data, size_t size, int32_t face_index);

  // Drops one reference of the cache entry holding face; the last closes its
  // faces and frees its data. A face the cache does not hold is left alone.
  void ReleaseFace(FT_Face face);

  // Entries in the face cache, for tests.
  int32_t GetCachedEntryCount() const { return face_cache_.GetCount(); }

 private:
  struct CacheEntry;

  FT_Face TakeCollectionFace(CacheEntry* entry, uint32_t font_offset);
  FT_Face OpenProgramFace(const QZ_FaceProgram& program, int32_t face_index);
  void DestroyEntry(CacheEntry* entry);

  CQZ_Lock lock_;
  IQZ_SystemFontMapper* mapper_ = nullptr;  // owned
  CQZ_StringMap face_cache_;                // key -> CacheEntry*, owned
  FT_Library library_ = nullptr;
  FT_Memory memory_ = nullptr;  // the record the library allocates through
};

// The process's font manager, created on first use; the graphics module is
// meant to own it. QZ_DestroyFontMgr ends it (at shutdown, when no font is
// alive).
CQZ_FontMgr* QZ_GetFontMgr();
void QZ_DestroyFontMgr();

// A face over data at face index 0 with the pixel size, from the process's
// font manager's library; null when FreeType refuses either step.
FT_Face QZ_NewMemoryFace(const uint8_t* data, size_t size);

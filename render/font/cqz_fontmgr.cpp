/*
 * Opens FreeType faces over font programs and shares them through one map of counted entries. A
 * Get call looks for a cached face; on a miss the matching Add call takes the program, opens the
 * face and stores the entry, and ReleaseFace gives a reference back. The manager's lock guards the
 * map and the counts, the font engine lock guards FreeType, and where both are held here the
 * manager's is taken first. AddCachedFace takes the manager's lock again through GetCachedFace, so
 * that lock has to be re-entrant.
 */
#include "render/font/cqz_fontmgr.h"

#include <atomic>

#include FT_MODULE_H
#include FT_DRIVER_H
#include FT_LCD_FILTER_H

#include "render/font/cqz_winfontmapper.h"
#include "render/font/qz_fontenginelock.h"
#include "render/font/qz_systemfontdata.h"

// The count covers the whole entry, not one face: a collection with two faces handed out once each
// stands at 2, and both stay open until both are released.
struct CQZ_FontMgr::CacheEntry : public CQZ_Allocated {
  bool collection = false;
  FT_Face faces[QZ_MAX_COLLECTION_FACES] = {};  // a single face uses faces[0]
  QZ_FaceProgram program;                       // owned
  int32_t references = 0;
};

namespace {

uint32_t ReadBigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

void* FreeTypeAlloc(FT_Memory, long size) {
  return size > 0 ? QZ_AllocEx(static_cast<size_t>(size), QZ_ALLOC_MAYFAIL) : nullptr;
}

void* FreeTypeRealloc(FT_Memory, long, long new_size, void* block) {
  return new_size > 0 ? QZ_ReallocEx(block, static_cast<size_t>(new_size), QZ_ALLOC_MAYFAIL)
                      : nullptr;
}

void FreeTypeFree(FT_Memory, void* block) { QZ_FreeEx(block, 0); }

CQZ_String8 SingleFaceKey(const CQZ_String8& family, int32_t weight, bool italic) {
  CQZ_String8 key;
  // Arial at weight 700, italic, gives "Arial,700I". The closing letter also keeps these keys
  // apart from the collection keys in the same map, which end in a digit.
  key.Format("%s,%d%c", family.c_str(), weight, italic ? 'I' : 'N');
  return key;
}

CQZ_String8 CollectionKey(size_t collection_size, uint32_t checksum) {
  CQZ_String8 key;
  key.Format("%d:%d", static_cast<int32_t>(collection_size), static_cast<int32_t>(checksum));
  return key;
}

std::atomic<CQZ_FontMgr*> g_font_mgr{nullptr};

// The index of the collection's face at font_offset, from the program's
// header: read from the font for a program read on demand.
int32_t CollectionFaceIndex(const QZ_FaceProgram& program, uint32_t font_offset) {
  if (program.data) return QZ_FindTTCFaceIndex(program.data, program.size, font_offset);
  return QZ_ReadCollectionFaceIndex(program.font, program.table, program.size, font_offset);
}

}  // namespace

void QZ_FreeFaceProgram(QZ_FaceProgram* program) {
  QZ_Free(program->data);
  delete program->font;
  *program = QZ_FaceProgram();
}

int32_t QZ_FindTTCFaceIndex(const uint8_t* data, size_t size, uint32_t font_offset) {
  if (!data || size < 12) return 0;
  // The count is at byte 8 and the offsets follow from byte 12, four bytes each. The count may be
  // larger than the data, so the loop also stops at the end: 20 bytes hold two offsets, whatever
  // the count says.
  const uint32_t count = ReadBigEndian32(data + 8);
  for (uint32_t i = 0; i < count && 12 + 4 * static_cast<size_t>(i) + 4 <= size; ++i) {
    if (ReadBigEndian32(data + 12 + 4 * i) == font_offset) return static_cast<int32_t>(i);
  }
  return 0;
}

CQZ_FontMgr::CQZ_FontMgr() : mapper_(new CQZ_WinFontMapper(this)) {}

CQZ_FontMgr::~CQZ_FontMgr() {
  // The mapper goes first, while the cache and the library it may hold faces of still exist. The
  // entries then close their faces, and only after that may the library end.
  delete mapper_;
  void* position = face_cache_.GetStartPosition();
  while (position) {
    CQZ_String8 key;
    void* value = nullptr;
    face_cache_.GetNextAssoc(position, key, value);
    DestroyEntry(static_cast<CacheEntry*>(value));
  }
  face_cache_.RemoveAll();
  if (library_) {
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    FT_Done_Library(library_);
  }
  // The library frees its own blocks through this record, so the record goes last, by its own free
  // function.
  if (memory_) memory_->free(memory_, memory_);
}

void CQZ_FontMgr::SetSystemFontMapper(IQZ_SystemFontMapper* mapper) {
  CQZ_LockGuard guard(&lock_);
  delete mapper_;
  mapper_ = mapper ? mapper : new CQZ_WinFontMapper(this);
}

FT_Library CQZ_FontMgr::GetLibrary() {
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  if (library_) return library_;
  if (!memory_) {
    memory_ = static_cast<FT_Memory>(QZ_AllocEx(sizeof(*memory_), QZ_ALLOC_MAYFAIL));
    if (!memory_) return nullptr;
    memory_->user = nullptr;
    memory_->alloc = FreeTypeAlloc;
    memory_->realloc = FreeTypeRealloc;
    memory_->free = FreeTypeFree;
  }
  // FT_New_Library starts without modules, so the default ones are added below, and the "truetype"
  // property can be set only after that. On failure the record is kept, and the next call tries
  // again with it.
  if (FT_New_Library(memory_, &library_) != 0) {
    library_ = nullptr;
    return nullptr;
  }
  FT_Add_Default_Modules(library_);
  // The hinting of TrueType glyphs must not change with FreeType's default.
  FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
  FT_Property_Set(library_, "truetype", "interpreter-version", &interpreter);
  // The glyph cache applies its own coverage correction to LCD glyphs.
  FT_Library_SetLcdFilter(library_, FT_LCD_FILTER_NONE);
  return library_;
}

FT_Face CQZ_FontMgr::FindSubstFont(const CQZ_String8& name, bool truetype, uint32_t pdf_flags,
                                   int32_t pdf_weight, int32_t italic_angle, uint32_t code_page,
                                   CQZ_SubstFont* subst) {
  CQZ_LockGuard guard(&lock_);
  if (!GetLibrary()) return nullptr;
  return mapper_->MapFont(name, truetype, pdf_flags, pdf_weight, italic_angle, code_page, subst);
}

FT_Face CQZ_FontMgr::GetCachedFace(const CQZ_String8& family, int32_t weight, bool italic) {
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (!face_cache_.Lookup(SingleFaceKey(family, weight, italic), value)) return nullptr;
  CacheEntry* entry = static_cast<CacheEntry*>(value);
  ++entry->references;
  return entry->faces[0];
}

FT_Face CQZ_FontMgr::AddCachedFace(const CQZ_String8& family, int32_t weight, bool italic,
                                   QZ_FaceProgram program, int32_t face_index) {
  CQZ_LockGuard guard(&lock_);
  // Another thread may have cached the same key since the caller's own lookup, so the lookup is
  // repeated under the lock.
  if (FT_Face face = GetCachedFace(family, weight, italic)) {
    QZ_FreeFaceProgram(&program);
    return face;
  }
  CacheEntry* entry = new CacheEntry;
  if (!entry) {
    QZ_FreeFaceProgram(&program);
    return nullptr;
  }
  // From here the entry owns the program, so a failure below frees it through DestroyEntry, which
  // closes the face first.
  entry->program = program;
  entry->faces[0] = OpenProgramFace(program, face_index);
  if (!entry->faces[0] || !face_cache_.SetAt(SingleFaceKey(family, weight, italic), entry)) {
    DestroyEntry(entry);
    return nullptr;
  }
  entry->references = 1;
  return entry->faces[0];
}

FT_Face CQZ_FontMgr::GetCachedTTCFace(size_t collection_size, uint32_t checksum,
                                      uint32_t font_offset) {
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (!face_cache_.Lookup(CollectionKey(collection_size, checksum), value)) return nullptr;
  return TakeCollectionFace(static_cast<CacheEntry*>(value), font_offset);
}

FT_Face CQZ_FontMgr::AddCachedTTCFace(size_t collection_size, uint32_t checksum,
                                      QZ_FaceProgram program, uint32_t font_offset) {
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (face_cache_.Lookup(CollectionKey(collection_size, checksum), value)) {
    QZ_FreeFaceProgram(&program);
    return TakeCollectionFace(static_cast<CacheEntry*>(value), font_offset);
  }
  CacheEntry* entry = new CacheEntry;
  if (!entry) {
    QZ_FreeFaceProgram(&program);
    return nullptr;
  }
  entry->collection = true;
  entry->program = program;
  // TakeCollectionFace raises the count from 0 to 1, so it is not set here. If the requested face
  // cannot be opened, the collection is not cached at all.
  FT_Face face = TakeCollectionFace(entry, font_offset);
  if (!face || !face_cache_.SetAt(CollectionKey(collection_size, checksum), entry)) {
    DestroyEntry(entry);
    return nullptr;
  }
  return face;
}

// The caller holds the manager's lock. Every face handed out is one more
// reference of the entry, so that releasing each of them balances.
FT_Face CQZ_FontMgr::TakeCollectionFace(CacheEntry* entry, uint32_t font_offset) {
  // For a program in memory, an offset the header does not list gives index 0, the first face. A
  // failure below leaves the count and the entry's other faces as they were.
  const int32_t index = CollectionFaceIndex(entry->program, font_offset);
  if (index >= QZ_MAX_COLLECTION_FACES) return nullptr;
  if (!entry->faces[index]) entry->faces[index] = OpenProgramFace(entry->program, index);
  if (!entry->faces[index]) return nullptr;
  ++entry->references;
  return entry->faces[index];
}

FT_Face CQZ_FontMgr::NewFace(const uint8_t* data, size_t size, int32_t face_index) {
  FT_Library library = GetLibrary();
  if (!library || !data || size == 0) return nullptr;
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), face_index, &face) != 0) {
    return nullptr;
  }
  FT_Set_Pixel_Sizes(face, QZ_FACE_PIXEL_SIZE, QZ_FACE_PIXEL_SIZE);
  return face;
}

FT_Face CQZ_FontMgr::OpenProgramFace(const QZ_FaceProgram& program, int32_t face_index) {
  if (program.data) return NewFace(program.data, program.size, face_index);
  FT_Library library = GetLibrary();
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  FT_Face face = QZ_OpenStreamedFace(library, program.font, program.table,
                                     static_cast<int64_t>(program.size), face_index);
  if (face) FT_Set_Pixel_Sizes(face, QZ_FACE_PIXEL_SIZE, QZ_FACE_PIXEL_SIZE);
  return face;
}

void CQZ_FontMgr::ReleaseFace(FT_Face face) {
  if (!face) return;
  CQZ_LockGuard guard(&lock_);
  void* position = face_cache_.GetStartPosition();
  while (position) {
    CQZ_String8 key;
    void* value = nullptr;
    face_cache_.GetNextAssoc(position, key, value);
    CacheEntry* entry = static_cast<CacheEntry*>(value);
    const int32_t held = entry->collection ? QZ_MAX_COLLECTION_FACES : 1;
    bool holds = false;
    for (int32_t i = 0; i < held && !holds; ++i) holds = entry->faces[i] == face;
    if (!holds) continue;
    if (--entry->references <= 0) {
      // The key was copied out of the map, so it can still be used once the entry is gone. The
      // walk ends right after the removal and does not use position again.
      DestroyEntry(entry);
      face_cache_.RemoveKey(key);
    }
    return;
  }
}

void CQZ_FontMgr::DestroyEntry(CacheEntry* entry) {
  {
    // The faces are closed before the program is freed, because they read from its bytes or its
    // font for as long as they are open.
    CQZ_LockGuard engine(QZ_GetFontEngineLock());
    for (FT_Face face : entry->faces) {
      if (face) FT_Done_Face(face);
    }
  }
  QZ_FreeFaceProgram(&entry->program);
  delete entry;
}

CQZ_FontMgr* QZ_GetFontMgr() {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the finished manager. The second load may be relaxed, because the lock already orders it
  // after another thread's store.
  CQZ_FontMgr* mgr = g_font_mgr.load(std::memory_order_acquire);
  if (mgr) return mgr;
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  mgr = g_font_mgr.load(std::memory_order_relaxed);
  if (!mgr) {
    mgr = new CQZ_FontMgr;
    g_font_mgr.store(mgr, std::memory_order_release);
  }
  return mgr;
}

// The pointer is cleared before the manager is deleted, so a second call deletes null, which does
// nothing, and a later QZ_GetFontMgr makes a new manager.
void QZ_DestroyFontMgr() { delete g_font_mgr.exchange(nullptr, std::memory_order_acq_rel); }

FT_Face QZ_NewMemoryFace(const uint8_t* data, size_t size) {
  CQZ_FontMgr* mgr = QZ_GetFontMgr();
  FT_Library library = mgr ? mgr->GetLibrary() : nullptr;
  if (!library || !data || size == 0) return nullptr;
  CQZ_LockGuard engine(QZ_GetFontEngineLock());
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &face) != 0) return nullptr;
  // Unlike in NewFace, a refused size is an error here and closes the face. The cache does not
  // hold this face, so ReleaseFace will not close it.
  if (FT_Set_Pixel_Sizes(face, QZ_FACE_PIXEL_SIZE, QZ_FACE_PIXEL_SIZE) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

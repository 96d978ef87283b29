// The indirect objects of one document: a map from object number to object,
// filled on first use through the document's parser. The store owns every
// object in it; its lock guards the map and every load.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"

class CPDF_Object;
class IPDF_Parser;

// Loads that may be in progress inside one another (a stream's Length, an
// object stream, references met while loading). Real files need two or three;
// the limit keeps a chain of objects whose loads call each other off the stack.
constexpr int PDF_MAX_LOAD_NESTING = 32;

class CPDF_ObjectStore : public CQZ_Allocated {
 public:
  // A null parser gives a store of a document made from nothing.
  explicit CPDF_ObjectStore(IPDF_Parser* parser);
  ~CPDF_ObjectStore();
  CPDF_ObjectStore(const CPDF_ObjectStore&) = delete;
  CPDF_ObjectStore& operator=(const CPDF_ObjectStore&) = delete;

  // A borrowed pointer valid while the store lives, or null. A number that is
  // being loaded (a stream whose Length refers to itself) answers null.
  CPDF_Object* GetIndirectObject(uint32_t objnum);
  // The kind (1 to 9) without building an object that is not loaded; 0 when
  // unknown.
  int GetIndirectType(uint32_t objnum);
  // Gives a direct object the next free number; the store owns it from then
  // on. An object that already has a number keeps it.
  uint32_t AddIndirectObject(CPDF_Object* object);
  void DeleteIndirectObject(uint32_t objnum);
  void InsertIndirectObject(uint32_t objnum, CPDF_Object* object);
  // Destroys the object held under the number and has the parser mark the
  // number free, so that a save neither writes nor copies it.
  void FreeObjectNumber(uint32_t objnum);
  // Whether the store holds the object now (loaded or added), without
  // loading it.
  bool IsLoaded(uint32_t objnum);
  // The numbers of the objects the store holds now, ascending.
  bool GetLoadedNumbers(CQZ_TypedArray<uint32_t>& numbers);
  // Copies an object of another document with every object it reaches,
  // renumbered in this store; the map (source number -> new number, owned by
  // the caller) is shared by the calls of one import.
  CPDF_Object* ImportObject(CPDF_Object* source, CQZ_PtrMap& number_map);

  uint32_t GetLastObjNum() const { return last_objnum_; }
  IPDF_Parser* GetParser() const { return parser_; }
  // The document-wide lock, also taken by the per-document caches.
  CQZ_Lock* GetLock() { return &lock_; }

 private:
  bool IsLoading(uint32_t objnum) const;
  CPDF_Object* LoadObject(uint32_t objnum);
  void Store(uint32_t objnum, CPDF_Object* object);
  void ImportReferences(CPDF_Object* copy, int depth, CQZ_PtrMap& number_map,
                        CQZ_PtrArray& pending);
  uint32_t ImportTarget(CPDF_ObjectStore* source_store, uint32_t source_objnum,
                        CQZ_PtrMap& number_map, CQZ_PtrArray& pending);

  CQZ_Lock lock_;
  CQZ_PtrMap objects_;
  IPDF_Parser* parser_;
  uint32_t last_objnum_;
  uint32_t loading_[PDF_MAX_LOAD_NESTING];
  int loading_count_ = 0;
};

// The document optimiser: removes the entries of the pages' resource
// dictionaries that no content names, then deletes every indirect object
// nothing reaches any more. It works in place; the next save writes the
// result.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

// Permission bit that optimising needs: modifying the contents.
constexpr uint32_t KWE_OPTIMIZE_PERMISSION = 8;

enum : int {
  KWE_OPTIMIZE_DONE = 0,           // "This document has been optimized."
  KWE_OPTIMIZE_NOT_PERMITTED = 1,  // message 5005 of the string table
  KWE_OPTIMIZE_FAILED = -1,        // "Optimize failed."
  // "Error: Can't optimize this file.", then "Optimize failed."
  KWE_OPTIMIZE_CANNOT_WALK = -2,
};

class CKWE_DocOptimizer : public CQZ_Allocated {
 public:
  CKWE_DocOptimizer() = default;
  ~CKWE_DocOptimizer();
  CKWE_DocOptimizer(const CKWE_DocOptimizer&) = delete;
  CKWE_DocOptimizer& operator=(const CKWE_DocOptimizer&) = delete;

  // The caller regenerates the content of its edited pages first, and names
  // in keep every object it still holds outside the document's structure
  // (objects of undo records, inserted images and fonts not yet shown):
  // those and what they reach are never deleted. Nothing changes unless the
  // result is KWE_OPTIMIZE_DONE.
  int Optimize(CPDF_Document* document, const CQZ_TypedArray<uint32_t>* keep = nullptr);

  bool RemoveUnusedResources();
  bool RemoveUnreachableObjects(const CQZ_TypedArray<uint32_t>* keep);
  // The page's resources, inherited through its Parent chain; null for a
  // missing page or one without resources.
  CPDF_Dictionary* GetPageResources(int32_t index);

  bool HaveDeletedObjects() const { return objects_deleted_; }

 private:
  void MarkReachable(CQZ_TypedArray<uint32_t>& pending, CQZ_TypedArray<uint8_t>& marks);
  void CollectReferences(const CPDF_Object* object, CQZ_TypedArray<uint32_t>& pending, int depth);
  bool IsCrossReferenceContainer(uint32_t objnum);

  CPDF_Document* document_ = nullptr;
  uint32_t object_count_ = 0;
  bool objects_deleted_ = false;
  bool walk_failed_ = false;
};

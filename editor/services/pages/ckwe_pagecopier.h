// Copies pages of one document into another with every object they
// reference, renumbered in the target. Export Pages copies into a new
// document, Import Pages into the open one; both share this copier.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_ptrmap.h"
#include "pdfwrite/cpdf_nametree.h"

class CPDF_Document;
class CPDF_Dictionary;
class CPDF_Object;

enum class KWE_PageCopyMode {
  // A reference to a page-tree node (or a "Fields" dictionary) leads to the
  // target's page-tree root, as in a new document made of the copied pages.
  kExport,
  // Page-tree nodes of the source have no counterpart in the target.
  kImport,
};

// Buckets of the object map: large exports stay fast.
constexpr uint32_t KWE_PAGECOPY_MAP_BUCKETS = 10013;

class CKWE_PageCopier : public CQZ_Allocated {
 public:
  // Both documents must outlive the copier.
  CKWE_PageCopier(CPDF_Document* source, CPDF_Document* target, KWE_PageCopyMode mode);
  ~CKWE_PageCopier() = default;
  CKWE_PageCopier(const CKWE_PageCopier&) = delete;
  CKWE_PageCopier& operator=(const CKWE_PageCopier&) = delete;

  // Inserts copies of the source pages (0-based indices, in that order,
  // duplicates allowed) into the target's page tree from target_index on.
  // Content streams are copied as they are. An entry that leads to nothing
  // in the target (a page that is not copied, a page-tree node of the
  // source, an object that cannot be read) is removed with its key; an
  // array holding such a reference is removed as a whole. References
  // between the copied pages lead to the copies, named destinations
  // included: a link or GoTo action naming one of the source's takes its
  // destination array, and leads nowhere without it. False when a page cannot be
  // copied (a page without MediaBox or Resources, out of memory, the tree
  // refusing the page); the target is then as it was before the call.
  bool CopyPages(const CQZ_TypedArray<int32_t>& source_indices, int32_t target_index);

 private:
  bool CreateTargetPages(const CQZ_TypedArray<int32_t>& source_indices, int32_t target_index);
  bool FillPage(CPDF_Dictionary* source_page, CPDF_Dictionary* target_page);
  bool CopyReachedObjects();
  void RemapReferences(CPDF_Object* object, int depth);
  void ResolveNamedDestination(CPDF_Dictionary* dict);
  // The target number of a source object; 0 when it has no counterpart,
  // failed set when the copy cannot be made at all.
  uint32_t TargetNumber(uint32_t source_objnum);
  void PruneFailedEntries();
  bool ValueFails(const CPDF_Object* value, int depth) const;
  void Prune(CPDF_Object* object, int depth);
  bool IsFailed(uint32_t objnum) const;
  void Rollback(int32_t target_index);

  CPDF_Document* source_;
  CPDF_Document* target_;
  KWE_PageCopyMode mode_;
  CPDF_NameTree source_dests_;            // the source's named destinations
  CQZ_PtrMap number_map_;                 // source number -> target number
  CQZ_PtrMap failed_;                     // target numbers whose copy fails
  CQZ_TypedArray<uint32_t> copies_;       // target numbers made by this copy
  CQZ_TypedArray<uint32_t> pending_;      // copies whose references wait
  int32_t pages_created_ = 0;
  bool out_of_memory_ = false;
};

#include "editor/services/optimize/ckwe_docoptimizer.h"

#include "editor/services/kwe_objectchildren.h"
#include "editor/services/optimize/ckwe_resourceuse.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/ipdf_parser.h"

namespace {

// Resource categories whose entries are removed when no content names them.
constexpr const char* kCandidateCategories[] = {"ColorSpace", "Pattern", "Shading",
                                                "XObject",    "Font",    "Properties"};


}  // namespace

CKWE_DocOptimizer::~CKWE_DocOptimizer() {
  document_ = nullptr;
  object_count_ = 0;
  objects_deleted_ = false;
}

int CKWE_DocOptimizer::Optimize(CPDF_Document* document, const CQZ_TypedArray<uint32_t>* keep) {
  if (!document) return KWE_OPTIMIZE_FAILED;
  if ((document->GetUserPermissions() & KWE_OPTIMIZE_PERMISSION) == 0)
    return KWE_OPTIMIZE_NOT_PERMITTED;
  document_ = document;
  walk_failed_ = false;
  if (!RemoveUnusedResources()) return KWE_OPTIMIZE_FAILED;
  if (RemoveUnreachableObjects(keep)) return KWE_OPTIMIZE_DONE;
  return walk_failed_ ? KWE_OPTIMIZE_CANNOT_WALK : KWE_OPTIMIZE_FAILED;
}

CPDF_Dictionary* CKWE_DocOptimizer::GetPageResources(int32_t index) {
  CPDF_Dictionary* page = document_ ? document_->GetPage(index) : nullptr;
  if (!page) return nullptr;
  CPDF_Page loaded;
  loaded.Load(document_, page, false);
  CPDF_Object* resources = loaded.GetPageAttr("Resources");
  return resources ? resources->GetDict() : nullptr;
}

// Reads every content first and removes nothing unless all pages could be
// read, so a failure changes nothing.
bool CKWE_DocOptimizer::RemoveUnusedResources() {
  CKWE_ResourceUse use;
  CQZ_TypedArray<CPDF_Dictionary*> candidates;  // category dictionaries
  for (int32_t index = 0; index < document_->GetPageCount(); ++index) {
    CPDF_Dictionary* page = document_->GetPage(index);
    if (!page) return false;
    CPDF_Dictionary* resources = GetPageResources(index);
    if (!resources) continue;
    use.ScanPage(document_, page, resources);
    for (const char* name : kCandidateCategories) {
      CPDF_Dictionary* category = resources->GetDict(name);
      if (category && !candidates.Add(category)) return false;
    }
  }
  for (int32_t i = 0; i < candidates.GetSize(); ++i) {
    CQZ_StringArray unused;
    CPDF_Dictionary* category = candidates[i];
    int32_t position = category->GetStartPosition();
    while (position) {
      CQZ_String8 key;
      category->GetNextElement(position, key);
      if (!use.IsUsed(category, key) && !unused.Add(key)) return false;
    }
    for (int32_t k = 0; k < unused.GetSize(); ++k) category->RemoveAt(unused[k]);
  }
  return true;
}

bool CKWE_DocOptimizer::RemoveUnreachableObjects(const CQZ_TypedArray<uint32_t>* keep) {
  CPDF_ObjectStore* store = document_->GetStore();
  object_count_ = store->GetLastObjNum();
  if (object_count_ == 0) {
    walk_failed_ = true;
    return false;
  }
  CPDF_Dictionary* root = document_->GetRoot();
  if (!root) return false;
  CQZ_TypedArray<uint8_t> marks;
  if (!marks.SetSize(static_cast<int32_t>(object_count_) + 1)) return false;
  for (int32_t i = 0; i < marks.GetSize(); ++i) marks[i] = 0;

  // The trailer's objects: the catalog, Info and the encryption dictionary.
  CQZ_TypedArray<uint32_t> pending;
  pending.Add(root->GetObjNum());
  if (CPDF_Dictionary* info = document_->GetInfo()) pending.Add(info->GetObjNum());
  IPDF_Parser* parser = document_->GetParser();
  CPDF_Dictionary* encrypt = parser ? parser->GetEncryptDict() : nullptr;
  if (encrypt && encrypt->GetObjNum()) pending.Add(encrypt->GetObjNum());
  for (int32_t i = 0; keep && i < keep->GetSize(); ++i) pending.Add((*keep)[i]);
  MarkReachable(pending, marks);
  for (uint32_t objnum = 1; objnum <= object_count_; ++objnum) {
    if (marks[objnum] || store->GetIndirectType(objnum) == 0) continue;
    if (IsCrossReferenceContainer(objnum)) continue;
    store->FreeObjectNumber(objnum);
    objects_deleted_ = true;
  }
  return true;
}

// Marks every object reached from the pending numbers, with a loop over an
// explicit stack. Every key is followed: a widget's field, an annotation's
// parent or an outline's links may be reached only through Parent, Prev or
// Last, and what the page tree's Parent links lead to is reached from the
// catalog anyway.
void CKWE_DocOptimizer::MarkReachable(CQZ_TypedArray<uint32_t>& pending,
                                      CQZ_TypedArray<uint8_t>& marks) {
  CPDF_ObjectStore* store = document_->GetStore();
  while (int32_t count = pending.GetSize()) {
    uint32_t objnum = pending[count - 1];
    pending.RemoveAt(count - 1);
    if (objnum == 0 || objnum > object_count_ || marks[objnum]) continue;
    marks[objnum] = 1;
    CollectReferences(store->GetIndirectObject(objnum), pending, 0);
  }
}

void CKWE_DocOptimizer::CollectReferences(const CPDF_Object* object,
                                          CQZ_TypedArray<uint32_t>& pending, int depth) {
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) return;
  if (object->GetType() == PDF_OBJECT_REFERENCE) {
    auto* reference = static_cast<const CPDF_Reference*>(object);
    if (reference->GetStore() == document_->GetStore()) pending.Add(reference->GetRefObjNum());
    return;
  }
  KWE_ForEachChild(object, [&](const CPDF_Object* child) {
    CollectReferences(child, pending, depth + 1);
  });
}

// Object streams and cross-reference streams are reached by nothing but
// hold the file's other objects: freeing one would make its members
// unreadable.
bool CKWE_DocOptimizer::IsCrossReferenceContainer(uint32_t objnum) {
  CPDF_ObjectStore* store = document_->GetStore();
  if (store->GetIndirectType(objnum) != PDF_OBJECT_STREAM) return false;
  CPDF_Object* object = store->GetIndirectObject(objnum);
  CPDF_Dictionary* dict = object ? object->GetDict() : nullptr;
  if (!dict) return false;
  CQZ_String8 type = dict->GetString("Type");
  return type == "ObjStm" || type == "XRef";
}

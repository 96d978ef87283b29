#include "editor/services/pages/ckwe_pagecopier.h"

#include "editor/services/kwe_objectchildren.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"

namespace {

// Attributes a page may inherit from its tree, in the order they are
// written onto the copy; the first two are required.
constexpr const char* kInheritedKeys[] = {"MediaBox", "Resources", "CropBox", "Rotate"};
constexpr int kRequiredInheritedKeys = 2;

bool HasType(const CPDF_Dictionary* dict, CQZ_String8View type) {
  return dict && dict->GetString("Type").EqualNoCase(type);
}

// The value of an attribute on the page or the nearest ancestor holding it.
CPDF_Object* InheritedAttribute(CPDF_Document* document, CPDF_Dictionary* page,
                                CQZ_String8View key) {
  CPDF_Page loaded;
  loaded.Load(document, page, false);
  return loaded.GetPageAttr(key);
}

}  // namespace

CKWE_PageCopier::CKWE_PageCopier(CPDF_Document* source, CPDF_Document* target,
                                 KWE_PageCopyMode mode)
    : source_(source), target_(target), mode_(mode), source_dests_(source, "Dests") {
  number_map_.InitHashTable(KWE_PAGECOPY_MAP_BUCKETS);
}

bool CKWE_PageCopier::CopyPages(const CQZ_TypedArray<int32_t>& source_indices,
                                int32_t target_index) {
  if (!source_ || !target_ || source_ == target_) return false;
  bool copied = CreateTargetPages(source_indices, target_index) && CopyReachedObjects();
  if (!copied) {
    Rollback(target_index);
    return false;
  }
  PruneFailedEntries();
  return true;
}

// Makes every target page first, so that references between copied pages
// find their copies whatever the order of the list.
bool CKWE_PageCopier::CreateTargetPages(const CQZ_TypedArray<int32_t>& source_indices,
                                        int32_t target_index) {
  for (int32_t i = 0; i < source_indices.GetSize(); ++i) {
    CPDF_Dictionary* source_page = source_->GetPage(source_indices[i]);
    if (!source_page) return false;
    CPDF_Dictionary* target_page = target_->CreateNewPage(target_index + i);
    if (!target_page) return false;
    ++pages_created_;
    if (!copies_.Add(target_page->GetObjNum())) return false;
    void* mapped = nullptr;
    uint32_t source_objnum = source_page->GetObjNum();
    if (source_objnum && !number_map_.Lookup(QZ_NumberKey(source_objnum), mapped) &&
        !number_map_.SetAt(QZ_NumberKey(source_objnum), QZ_NumberKey(target_page->GetObjNum())))
      return false;
    if (!FillPage(source_page, target_page)) return false;
  }
  return true;
}

// Every entry but Type and Parent (the new page keeps its place in the
// target's tree), then the inherited attributes written onto the page. The
// new page's own default box goes first: the source's box wins.
bool CKWE_PageCopier::FillPage(CPDF_Dictionary* source_page, CPDF_Dictionary* target_page) {
  target_page->RemoveAt("MediaBox");
  int32_t position = source_page->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* value = source_page->GetNextElement(position, key);
    if (!value || key == "Type" || key == "Parent") continue;
    CPDF_Object* copy = value->Clone(false);
    if (!copy) return false;
    target_page->SetAt(key, copy);
  }
  for (int i = 0; i < 4; ++i) {
    const char* key = kInheritedKeys[i];
    if (target_page->KeyExist(key)) continue;
    CPDF_Object* inherited = InheritedAttribute(source_, source_page, key);
    if (!inherited) {
      if (i < kRequiredInheritedKeys) return false;
      continue;
    }
    CPDF_Object* copy = inherited->Clone(false);
    if (!copy) return false;
    target_page->SetAt(key, copy);
  }
  return pending_.Add(target_page->GetObjNum());
}

// Remaps the pending copies one by one: an explicit stack, so that long
// chains of objects (outlines, annotation lists) never deepen the call stack.
bool CKWE_PageCopier::CopyReachedObjects() {
  while (int32_t count = pending_.GetSize()) {
    uint32_t objnum = pending_[count - 1];
    pending_.RemoveAt(count - 1);
    CPDF_Object* copy = target_->GetStore()->GetIndirectObject(objnum);
    RemapReferences(copy, 0);
  }
  return !out_of_memory_;
}

void CKWE_PageCopier::RemapReferences(CPDF_Object* object, int depth) {
  if (!object || depth > PDF_MAX_OBJECT_DEPTH || out_of_memory_) return;
  if (object->GetType() != PDF_OBJECT_REFERENCE) {
    if (object->GetType() == PDF_OBJECT_DICTIONARY)
      ResolveNamedDestination(static_cast<CPDF_Dictionary*>(object));
    KWE_ForEachChild(object, [&](const CPDF_Object* child) {
      RemapReferences(const_cast<CPDF_Object*>(child), depth + 1);
    });
    return;
  }
  auto* reference = static_cast<CPDF_Reference*>(object);
  if (reference->GetStore() != source_->GetStore()) return;  // remapped already
  uint32_t objnum = TargetNumber(reference->GetRefObjNum());
  // A reference without counterpart never resolves, in either store; the
  // prune step removes the entry that holds it.
  reference->SetReference(objnum ? target_->GetStore() : nullptr, objnum);
}

// A name means nothing in the target, whose own names may even lead
// elsewhere: a link's Dest or a GoTo action's D that names a destination of
// the source becomes the source's destination array, whose page then leads
// to its copy or fails as any reference does. A name the source does not
// resolve is removed, and the action with it.
void CKWE_PageCopier::ResolveNamedDestination(CPDF_Dictionary* dict) {
  const char* key = dict->GetString("S").Equal("GoTo")        ? "D"
                    : dict->GetString("Subtype").Equal("Link") ? "Dest"
                                                               : nullptr;
  CPDF_Object* name = key ? dict->GetElementValue(key) : nullptr;
  if (!name || (name->GetType() != PDF_OBJECT_NAME && name->GetType() != PDF_OBJECT_STRING)) return;
  CPDF_Array* dest = source_dests_.LookupNamedDest(source_, name->GetString());
  CPDF_Object* copy = dest ? dest->Clone(false) : nullptr;
  if (dest && !copy) out_of_memory_ = true;
  if (copy)
    dict->SetAt(key, copy);
  else
    dict->RemoveAt(key);
}

uint32_t CKWE_PageCopier::TargetNumber(uint32_t source_objnum) {
  void* mapped = nullptr;
  if (number_map_.Lookup(QZ_NumberKey(source_objnum), mapped)) return QZ_KeyNumber(mapped);
  CPDF_Object* original = source_->GetStore()->GetIndirectObject(source_objnum);
  if (!original) return 0;
  const CPDF_Dictionary* dict = original->GetDict();
  if (original->GetType() == PDF_OBJECT_DICTIONARY) {
    if (HasType(dict, "Page")) return 0;  // pages come only as chosen pages
    if (HasType(dict, "Pages") || HasType(dict, "Fields")) {
      if (mode_ == KWE_PageCopyMode::kImport) return 0;
      CPDF_Dictionary* root = target_->GetRoot();
      CPDF_Dictionary* tree = root ? root->GetDict("Pages") : nullptr;
      return tree ? tree->GetObjNum() : 0;
    }
  }
  CPDF_Object* copy = original->Clone(false);
  uint32_t objnum = copy ? target_->GetStore()->AddIndirectObject(copy) : 0;
  if (!objnum) {
    if (copy) copy->Release();
    out_of_memory_ = true;
    return 0;
  }
  if (!number_map_.SetAt(QZ_NumberKey(source_objnum), QZ_NumberKey(objnum)) ||
      !copies_.Add(objnum) || !pending_.Add(objnum))
    out_of_memory_ = true;
  return objnum;
}

// An array that holds a reference without counterpart fails as a whole, a
// GoTo action with its destination, and so does every reference to a failed
// indirect array or action; the entries that
// hold failing values are removed, and failed copies deleted, so that no
// copy keeps a reference that leads nowhere.
void CKWE_PageCopier::PruneFailedEntries() {
  CPDF_ObjectStore* store = target_->GetStore();
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = 0; i < copies_.GetSize(); ++i) {
      if (IsFailed(copies_[i])) continue;
      CPDF_Object* copy = store->GetIndirectObject(copies_[i]);
      const bool container =
          copy && (copy->GetType() == PDF_OBJECT_ARRAY || copy->GetType() == PDF_OBJECT_DICTIONARY);
      if (container && ValueFails(copy, 0)) {
        failed_.SetAt(QZ_NumberKey(copies_[i]), nullptr);
        changed = true;
      }
    }
  }
  for (int32_t i = 0; i < copies_.GetSize(); ++i) {
    if (!IsFailed(copies_[i])) Prune(store->GetIndirectObject(copies_[i]), 0);
  }
  for (int32_t i = 0; i < copies_.GetSize(); ++i) {
    if (IsFailed(copies_[i])) store->FreeObjectNumber(copies_[i]);
  }
}

bool CKWE_PageCopier::ValueFails(const CPDF_Object* value, int depth) const {
  if (!value || depth > PDF_MAX_OBJECT_DEPTH) return false;
  if (value->GetType() == PDF_OBJECT_REFERENCE) {
    auto* reference = static_cast<const CPDF_Reference*>(value);
    return !reference->GetStore() || IsFailed(reference->GetRefObjNum());
  }
  // A GoTo action fails with its destination, or without one: it would go
  // nowhere.
  if (value->GetType() == PDF_OBJECT_DICTIONARY) {
    const CPDF_Dictionary* action = static_cast<const CPDF_Dictionary*>(value);
    const CPDF_Object* dest = action->GetElement("D");
    return action->GetString("S").Equal("GoTo") && (!dest || ValueFails(dest, depth + 1));
  }
  if (value->GetType() != PDF_OBJECT_ARRAY) return false;
  const CPDF_Array* array = value->AsArray();
  for (int i = 0; i < array->GetCount(); ++i) {
    if (ValueFails(array->GetElement(i), depth + 1)) return true;
  }
  return false;
}

void CKWE_PageCopier::Prune(CPDF_Object* object, int depth) {
  if (!object || depth > PDF_MAX_OBJECT_DEPTH) return;
  if (object->GetType() != PDF_OBJECT_DICTIONARY) {
    KWE_ForEachChild(object, [&](const CPDF_Object* child) {
      Prune(const_cast<CPDF_Object*>(child), depth + 1);
    });
    return;
  }
  auto* dict = static_cast<CPDF_Dictionary*>(object);
  CQZ_StringArray failing;
  int32_t position = dict->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* value = dict->GetNextElement(position, key);
    if (ValueFails(value, depth + 1))
      failing.Add(key);
    else
      Prune(value, depth + 1);
  }
  for (int32_t i = 0; i < failing.GetSize(); ++i) dict->RemoveAt(failing[i]);
}

bool CKWE_PageCopier::IsFailed(uint32_t objnum) const {
  void* unused = nullptr;
  return failed_.Lookup(QZ_NumberKey(objnum), unused);
}

// Takes the pages made by this call out of the tree and deletes every
// object it added.
void CKWE_PageCopier::Rollback(int32_t target_index) {
  for (int32_t i = pages_created_ - 1; i >= 0; --i) target_->DeletePage(target_index + i);
  for (int32_t i = 0; i < copies_.GetSize(); ++i) target_->GetStore()->FreeObjectNumber(copies_[i]);
  pages_created_ = 0;
  copies_.SetSize(0);
}

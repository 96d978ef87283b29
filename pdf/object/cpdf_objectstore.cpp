/*
 * Keeps a document's indirect objects in a hash map from object number to object and reads missing
 * ones through the parser the first time they are asked for. Loaded, added and inserted objects go
 * through Store, which keeps the map, the object's own number and last_objnum_ in step. Public
 * methods take the lock and then call one another or re-enter from the parser, so the lock has to
 * be re-entrant. Importing clones objects from another store, numbers them here and rewrites their
 * references until a work list runs empty.
 */
#include "pdf/object/cpdf_objectstore.h"

#include <algorithm>
#include <limits>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/parser/cpdf_lexer.h"
#include "pdf/parser/ipdf_parser.h"

namespace {

// Node blocks of the object map: documents hold thousands of objects.
constexpr int kObjectMapBlockSize = 10;
constexpr int kObjectMapBuckets = 1013;

}  // namespace

// Numbering starts from the parser's highest number, so an added object cannot take the number of
// a file object that has not been loaded yet.
CPDF_ObjectStore::CPDF_ObjectStore(IPDF_Parser* parser)
    : objects_(kObjectMapBlockSize),
      parser_(parser),
      last_objnum_(parser ? parser->GetLastObjNum() : 0) {
  objects_.InitHashTable(kObjectMapBuckets, false);
}

CPDF_ObjectStore::~CPDF_ObjectStore() {
  auto position = objects_.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    objects_.GetNextAssoc(position, key, value);
    static_cast<CPDF_Object*>(value)->Destroy();
  }
  objects_.RemoveAll();
}

// Linear search is enough because at most PDF_MAX_LOAD_NESTING numbers are held at a time.
bool CPDF_ObjectStore::IsLoading(uint32_t objnum) const {
  for (int i = 0; i < loading_count_; ++i) {
    if (loading_[i] == objnum) return true;
  }
  return false;
}

// A number already being loaded further up (a stream whose Length refers to
// itself, two objects whose loads need each other) answers null instead of
// starting the same load again.
CPDF_Object* CPDF_ObjectStore::LoadObject(uint32_t objnum) {
  // The nesting test also protects loading_, since a push at the limit would write past its end.
  if (!parser_ || IsLoading(objnum) || loading_count_ == PDF_MAX_LOAD_NESTING) return nullptr;
  // loading_ works as a stack: the parser may call back into GetIndirectObject, and those nested
  // loads push and pop in balance, so the decrement below drops exactly this entry.
  loading_[loading_count_++] = objnum;
  CPDF_Object* object = parser_->ParseIndirectObject(this, objnum, nullptr);
  --loading_count_;
  return object;
}

void CPDF_ObjectStore::Store(uint32_t objnum, CPDF_Object* object) {
  void* old = nullptr;
  // Storing the same object again under its number must not destroy it, hence the comparison; a
  // different object held there is destroyed before it is replaced.
  if (objects_.Lookup(QZ_NumberKey(objnum), old) && old != object)
    static_cast<CPDF_Object*>(old)->Destroy();
  object->SetObjNum(objnum);
  object->SetParent(nullptr);
  objects_.SetAt(QZ_NumberKey(objnum), object);
  // Keeps last_objnum_ at the highest number in use. With 12 as the last number, inserting an
  // object as 20 makes the next added one 21.
  if (objnum > last_objnum_) last_objnum_ = objnum;
}

CPDF_Object* CPDF_ObjectStore::GetIndirectObject(uint32_t objnum) {
  if (objnum == 0) return nullptr;
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (objects_.Lookup(QZ_NumberKey(objnum), value)) return static_cast<CPDF_Object*>(value);
  CPDF_Object* object = LoadObject(objnum);
  if (!object) return nullptr;
  Store(objnum, object);
  // An object just read matches the file, so it must not count as a change; AddIndirectObject
  // marks its objects modified instead.
  object->ClearModified();
  return object;
}

int CPDF_ObjectStore::GetIndirectType(uint32_t objnum) {
  if (objnum == 0) return 0;
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (objects_.Lookup(QZ_NumberKey(objnum), value))
    return static_cast<CPDF_Object*>(value)->GetType();
  if (!parser_) return 0;
  // In type-only mode the parser returns the type code itself in the pointer value. It is
  // converted back to an integer and must never be dereferenced.
  CPDF_ReadOptions options = {PDF_READ_TYPE_ONLY};
  return static_cast<int>(
      reinterpret_cast<intptr_t>(parser_->ParseIndirectObject(this, objnum, &options)));
}

uint32_t CPDF_ObjectStore::AddIndirectObject(CPDF_Object* object) {
  if (!object) return 0;
  if (object->GetObjNum()) return object->GetObjNum();
  CQZ_LockGuard guard(&lock_);
  // Tested before adding one, because the sum would wrap to 0, the number that marks a direct
  // object.
  if (last_objnum_ == std::numeric_limits<uint32_t>::max()) return 0;
  Store(last_objnum_ + 1, object);
  object->MarkModified();
  // Store has just raised last_objnum_ to the new number, so this returns the number given: 13 if
  // the last one was 12.
  return last_objnum_;
}

void CPDF_ObjectStore::DeleteIndirectObject(uint32_t objnum) {
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  if (!objects_.Lookup(QZ_NumberKey(objnum), value)) return;
  // The entry leaves the map before the object is destroyed, so that no lookup can reach a dying
  // object.
  objects_.RemoveKey(QZ_NumberKey(objnum));
  static_cast<CPDF_Object*>(value)->Destroy();
}

void CPDF_ObjectStore::InsertIndirectObject(uint32_t objnum, CPDF_Object* object) {
  if (!object) return;
  if (objnum == 0) {
    object->Release();  // number 0 marks a direct object; the store took ownership
    return;
  }
  CQZ_LockGuard guard(&lock_);
  Store(objnum, object);
  object->ClearModified();
}

void CPDF_ObjectStore::FreeObjectNumber(uint32_t objnum) {
  if (objnum == 0) return;
  CQZ_LockGuard guard(&lock_);
  DeleteIndirectObject(objnum);
  // The parser is told even when nothing was loaded under the number, since the file may still
  // hold an object there.
  if (parser_) parser_->SetObjectFree(objnum);
}

bool CPDF_ObjectStore::IsLoaded(uint32_t objnum) {
  CQZ_LockGuard guard(&lock_);
  void* value = nullptr;
  return objects_.Lookup(QZ_NumberKey(objnum), value);
}

bool CPDF_ObjectStore::GetLoadedNumbers(CQZ_TypedArray<uint32_t>& numbers) {
  CQZ_LockGuard guard(&lock_);
  // The lock stays held from here to the end of the walk, so the count used for sizing matches the
  // entries written.
  if (!numbers.SetSize(0) || !numbers.SetSize(objects_.GetCount())) return false;
  int32_t count = 0;
  auto position = objects_.GetStartPosition();
  while (position) {
    void* key = nullptr;
    void* value = nullptr;
    objects_.GetNextAssoc(position, key, value);
    numbers[count++] = QZ_KeyNumber(key);
  }
  // The map yields its entries in hash order, so the ascending order has to be made here.
  std::sort(numbers.GetData(), numbers.GetData() + count);
  return true;
}

// Each copy is numbered before its references are followed, so references
// that lead back to it (cycles) find it in the map; copies wait on a list
// instead of recursing, so a long chain of objects costs no stack.
CPDF_Object* CPDF_ObjectStore::ImportObject(CPDF_Object* source, CQZ_PtrMap& number_map) {
  if (!source) return nullptr;
  CQZ_LockGuard guard(&lock_);
  // A reference is resolved first, so that the copy is of the object it points to and not of the
  // reference.
  CPDF_Object* direct = source->GetDirect();
  CPDF_Object* copy = direct ? direct->Clone(false) : nullptr;
  if (!copy) return nullptr;
  uint32_t objnum = AddIndirectObject(copy);
  if (!objnum) {
    copy->Release();  // no number left to give
    return nullptr;
  }
  // Only a source with a number can be the target of references, so a direct one needs no entry in
  // the map.
  if (direct->GetObjNum()) {
    direct->ClearModified();
    number_map.SetAt(QZ_NumberKey(direct->GetObjNum()), QZ_NumberKey(objnum));
  }
  CQZ_PtrArray pending;
  pending.Add(copy);
  while (int count = pending.GetSize()) {
    auto* next = static_cast<CPDF_Object*>(pending[count - 1]);
    // The entry is taken off before it is processed, because ImportReferences appends newly found
    // copies to the same list.
    pending.RemoveAt(count - 1);
    ImportReferences(next, 0, number_map, pending);
  }
  return copy;
}

void CPDF_ObjectStore::ImportReferences(CPDF_Object* copy, int depth, CQZ_PtrMap& number_map,
                                        CQZ_PtrArray& pending) {
  // Depth counts only nesting inside one copy; each object taken from the pending list starts
  // again at 0.
  if (!copy || depth > PDF_MAX_OBJECT_DEPTH) return;
  switch (copy->GetType()) {
    case PDF_OBJECT_ARRAY: {
      auto* array = static_cast<CPDF_Array*>(copy);
      for (int i = 0; i < array->GetCount(); ++i)
        ImportReferences(array->GetElement(i), depth + 1, number_map, pending);
      return;
    }
    case PDF_OBJECT_DICTIONARY: {
      auto* dict = static_cast<CPDF_Dictionary*>(copy);
      int32_t position = dict->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        ImportReferences(dict->GetNextElement(position, key), depth + 1, number_map, pending);
      }
      return;
    }
    // Only the dictionary can hold references; the stream's data is plain bytes.
    case PDF_OBJECT_STREAM:
      ImportReferences(static_cast<CPDF_Stream*>(copy)->GetStreamDict(), depth + 1, number_map,
                       pending);
      return;
    case PDF_OBJECT_REFERENCE: {
      auto* reference = static_cast<CPDF_Reference*>(copy);
      // The reference still names the source store and number here. Both must be read before
      // SetReference points it at this store.
      uint32_t objnum =
          ImportTarget(reference->GetStore(), reference->GetRefObjNum(), number_map, pending);
      reference->SetReference(this, objnum);
      return;
    }
  }
}

// A target the source cannot give becomes a new null object, so that the
// imported reference stays valid in this document.
uint32_t CPDF_ObjectStore::ImportTarget(CPDF_ObjectStore* source_store, uint32_t source_objnum,
                                        CQZ_PtrMap& number_map, CQZ_PtrArray& pending) {
  void* mapped = nullptr;
  // A target met twice is copied once: if source object 5 became 12, each later reference to 5
  // also gets 12.
  if (number_map.Lookup(QZ_NumberKey(source_objnum), mapped)) return QZ_KeyNumber(mapped);
  CPDF_Object* target = source_store ? source_store->GetIndirectObject(source_objnum) : nullptr;
  CPDF_Object* copy = target ? target->Clone(false) : nullptr;
  if (!copy) copy = new CPDF_Null;
  uint32_t objnum = AddIndirectObject(copy);
  if (!objnum) {
    if (copy) copy->Release();
    return 0;
  }
  number_map.SetAt(QZ_NumberKey(source_objnum), QZ_NumberKey(objnum));
  // Only a real clone can contain references that still need following.
  if (target) {
    target->ClearModified();
    pending.Add(copy);
  }
  return objnum;
}

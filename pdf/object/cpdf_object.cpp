/*
 * Carries out the operations that PDF values share: conversion, reference lookup, comparison,
 * cloning, freeing and change marking. Each value is handled by its kind byte and cast to the
 * matching class. Conversions first follow references to a final object, while GetDirect takes one
 * step through the store. Comparison and cloning recurse with a depth count, and Destroy uses a
 * work list instead of recursion. Ownership rests on the object number: zero means that a
 * container or caller owns the object, any other number that the store does. Change marks travel
 * along the parent links that containers set when they adopt a direct child.
 */
#include "pdf/object/cpdf_object.h"

#include <cstring>

#include "base/qz_parsenumber.h"

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/object/pdf_textstring.h"

namespace {

// Element comparisons one IsIdentical may make. Shared objects reached
// through references make the walk a graph walk that can grow exponentially
// with depth; real comparisons (a font, a colour space) stay far below this.
constexpr int kMaxCompareSteps = 1 << 20;

// Parent links followed when marking a change; only a caller error (a
// container placed inside itself) can make the chain longer.
constexpr int kMaxParentHops = 1 << 16;

// One budget is passed by reference through a whole comparison, so the step limit covers the total
// work and not each branch separately.
struct CompareBudget {
  int steps = kMaxCompareSteps;
  // References of two stores compare by what they lead to, not by number.
  bool across_stores = false;
};

bool Identical(const CPDF_Object* a, const CPDF_Object* b, int depth, CompareBudget& budget);

bool SameArrays(const CPDF_Array* a, const CPDF_Array* b, int depth, CompareBudget& budget) {
  if (a->GetCount() != b->GetCount()) return false;
  for (int i = 0; i < a->GetCount(); ++i) {
    // Elements are compared as stored, so two null slots match, while a null slot and a null
    // object do not.
    if (!Identical(a->GetElement(i), b->GetElement(i), depth + 1, budget)) return false;
  }
  return true;
}

bool SameDicts(const CPDF_Dictionary* a, const CPDF_Dictionary* b, int depth,
               CompareBudget& budget) {
  if (a->GetCount() != b->GetCount()) return false;
  int32_t position = a->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    const CPDF_Object* value = a->GetNextElement(position, key);
    // Entries are matched by key, so the order of the two maps does not matter. With equal counts,
    // a key that b lacks gives null from GetElement and the comparison fails against a real value.
    if (!Identical(value, b->GetElement(key.AsView()), depth + 1, budget)) return false;
  }
  return true;
}

bool SameStreams(const CPDF_Stream* a, const CPDF_Stream* b, int depth, CompareBudget& budget) {
  if (!Identical(a->GetStreamDict(), b->GetStreamDict(), depth + 1, budget)) return false;
  if (a->GetSize() != b->GetSize()) return false;
  // The bytes are compared as the streams hold them, without decoding, so the same content packed
  // in two ways counts as different. The size test keeps memcmp away from the data pointers of
  // empty streams.
  return a->GetSize() == 0 || std::memcmp(a->GetData(), b->GetData(), a->GetSize()) == 0;
}

bool SameKind(const CPDF_Object* a, const CPDF_Object* b, int depth, CompareBudget& budget) {
  switch (a->GetType()) {
    case PDF_OBJECT_BOOLEAN:
      return static_cast<const CPDF_Boolean*>(a)->GetValue() ==
             static_cast<const CPDF_Boolean*>(b)->GetValue();
    case PDF_OBJECT_NUMBER: {
      auto* x = static_cast<const CPDF_Number*>(a);
      auto* y = static_cast<const CPDF_Number*>(b);
      // The kind flag and the raw bits must both agree: integer 1 and real 1.0 differ, and so do
      // real 0.0 and -0.0, although they are numerically equal.
      return x->IsInteger() == y->IsInteger() && x->GetValueWord() == y->GetValueWord();
    }
    case PDF_OBJECT_STRING:
      // Only the bytes count; whether a string is marked as hex plays no part.
      return static_cast<const CPDF_String*>(a)->GetBytes() ==
             static_cast<const CPDF_String*>(b)->GetBytes();
    case PDF_OBJECT_NAME:
      return static_cast<const CPDF_Name*>(a)->GetName() ==
             static_cast<const CPDF_Name*>(b)->GetName();
    case PDF_OBJECT_ARRAY:
      return SameArrays(static_cast<const CPDF_Array*>(a), static_cast<const CPDF_Array*>(b), depth,
                        budget);
    case PDF_OBJECT_DICTIONARY:
      return SameDicts(static_cast<const CPDF_Dictionary*>(a),
                       static_cast<const CPDF_Dictionary*>(b), depth, budget);
    case PDF_OBJECT_STREAM:
      return SameStreams(static_cast<const CPDF_Stream*>(a), static_cast<const CPDF_Stream*>(b),
                         depth, budget);
    case PDF_OBJECT_NULL:
      return true;
    case PDF_OBJECT_REFERENCE: {
      auto* x = static_cast<const CPDF_Reference*>(a);
      auto* y = static_cast<const CPDF_Reference*>(b);
      // Within one store, or when stores are not told apart, equal numbers decide without loading
      // anything. Otherwise the same number may name different objects, so the targets are
      // compared one level deeper.
      if (!budget.across_stores || x->GetStore() == y->GetStore())
        return x->GetRefObjNum() == y->GetRefObjNum();
      return Identical(x->GetDirect(), y->GetDirect(), depth + 1, budget);
    }
  }
  return false;
}

// Depth counts container levels and reference steps alike, so that a cycle of
// references is cut off as surely as deep nesting.
bool Identical(const CPDF_Object* a, const CPDF_Object* b, int depth, CompareBudget& budget) {
  for (;;) {
    // Besides saving work on shared objects, this makes two null pointers equal, so the next test
    // sees at most one null.
    if (a == b) return true;
    if (!a || !b) return false;
    // Running out of depth or steps reports a difference, so a false result can also mean that the
    // comparison was given up.
    if (depth > PDF_MAX_OBJECT_DEPTH || --budget.steps < 0) return false;
    if (a->GetType() == b->GetType()) return SameKind(a, b, depth, budget);
    // When the kinds differ, a reference on one side is resolved and the loop tries again.
    // Comparing the integer 5 with a reference to an integer 5 resolves the reference on the first
    // pass and compares two numbers on the second.
    if (a->GetType() == PDF_OBJECT_REFERENCE) {
      a = a->GetDirect();
    } else if (b->GetType() == PDF_OBJECT_REFERENCE) {
      b = b->GetDirect();
    } else {
      return false;
    }
    ++depth;
  }
}

// Frees one record after its contents were handed out.
void FreeRecord(CPDF_Object* object) {
  switch (object->GetType()) {
    case PDF_OBJECT_BOOLEAN:
      delete static_cast<CPDF_Boolean*>(object);
      return;
    case PDF_OBJECT_NUMBER:
      delete static_cast<CPDF_Number*>(object);
      return;
    case PDF_OBJECT_STRING:
      delete static_cast<CPDF_String*>(object);
      return;
    case PDF_OBJECT_NAME:
      delete static_cast<CPDF_Name*>(object);
      return;
    case PDF_OBJECT_ARRAY:
      delete static_cast<CPDF_Array*>(object);
      return;
    case PDF_OBJECT_DICTIONARY:
      delete static_cast<CPDF_Dictionary*>(object);
      return;
    case PDF_OBJECT_STREAM:
      delete static_cast<CPDF_Stream*>(object);
      return;
    case PDF_OBJECT_NULL:
      delete static_cast<CPDF_Null*>(object);
      return;
    case PDF_OBJECT_REFERENCE:
      delete static_cast<CPDF_Reference*>(object);
      return;
  }
}

}  // namespace

const CPDF_Object* PDF_FollowReferences(const CPDF_Object* object) {
  for (int hops = 0; object && object->GetType() == PDF_OBJECT_REFERENCE; ++hops) {
    // The test comes before the step, so 32 references followed by a number still give the number,
    // while a 33rd reference gives null.
    if (hops == PDF_MAX_REFERENCE_HOPS) return nullptr;
    object = object->GetDirect();
  }
  return object;
}

void CPDF_Object::Release() {
  // Containers can call this on every child without asking who owns it, because an object with a
  // number is simply left in place.
  if (objnum_ == 0) Destroy();
}

// Iterative, so that a tree of any depth is freed without recursion.
void CPDF_Object::Destroy() {
  // Each pass takes the direct children out of one object, frees it and picks the next from the
  // list. For an array holding [1] and 2, the outer array goes first, then 2, then the inner array
  // and last its 1.
  CQZ_PtrArray pending;
  CPDF_Object* object = this;
  for (;;) {
    switch (object->type_) {
      case PDF_OBJECT_ARRAY:
        static_cast<CPDF_Array*>(object)->MoveDirectContents(pending);
        break;
      case PDF_OBJECT_DICTIONARY:
        static_cast<CPDF_Dictionary*>(object)->MoveDirectContents(pending);
        break;
      case PDF_OBJECT_STREAM:
        static_cast<CPDF_Stream*>(object)->MoveDirectContents(pending);
        break;
    }
    // The children must be out before this point, since the container's destructor releases
    // whatever it still holds. On the first pass this frees the object the method was called on,
    // so no member may be used afterwards.
    FreeRecord(object);
    int count = pending.GetSize();
    if (count == 0) return;
    // Taking the last entry means that removing it shifts no others.
    object = static_cast<CPDF_Object*>(pending[count - 1]);
    pending.RemoveAt(count - 1);
  }
}

CQZ_String8 CPDF_Object::GetString() const {
  // References are followed to the end here, unlike in GetUnicodeText. Arrays, dictionaries,
  // streams and null objects have no string form and give an empty string.
  const CPDF_Object* object = PDF_FollowReferences(this);
  if (!object) return CQZ_String8();
  switch (object->type_) {
    case PDF_OBJECT_BOOLEAN:
      return CQZ_String8(static_cast<const CPDF_Boolean*>(object)->GetValue() ? "true" : "false");
    case PDF_OBJECT_NUMBER: {
      auto* number = static_cast<const CPDF_Number*>(object);
      if (number->IsInteger())
        return CQZ_String8::FormatInteger(number->GetIntegerValue(), QZ_FORMAT_SIGNED);
      return CQZ_String8::FormatFloat(number->GetFloatValue());
    }
    case PDF_OBJECT_STRING:
      return static_cast<const CPDF_String*>(object)->GetBytes();
    case PDF_OBJECT_NAME:
      return static_cast<const CPDF_Name*>(object)->GetName();
  }
  return CQZ_String8();
}

float CPDF_Object::GetNumber() const {
  const CPDF_Object* object = PDF_FollowReferences(this);
  // A boolean gives 0 here even when it is true, whereas GetInteger turns true into 1.
  if (!object || object->type_ != PDF_OBJECT_NUMBER) return 0;
  return static_cast<const CPDF_Number*>(object)->GetFloatValue();
}

int CPDF_Object::GetInteger() const {
  const CPDF_Object* object = PDF_FollowReferences(this);
  if (!object) return 0;
  if (object->type_ == PDF_OBJECT_BOOLEAN)
    return static_cast<const CPDF_Boolean*>(object)->GetValue() ? 1 : 0;
  if (object->type_ == PDF_OBJECT_NUMBER)
    return static_cast<const CPDF_Number*>(object)->GetIntegerValue();
  return 0;
}

CPDF_Dictionary* CPDF_Object::GetDict() const {
  const CPDF_Object* object = PDF_FollowReferences(this);
  if (!object) return nullptr;
  if (object->type_ == PDF_OBJECT_DICTIONARY)
    return const_cast<CPDF_Dictionary*>(static_cast<const CPDF_Dictionary*>(object));
  if (object->type_ == PDF_OBJECT_STREAM)
    return static_cast<const CPDF_Stream*>(object)->GetStreamDict();
  return nullptr;
}

CPDF_Array* CPDF_Object::AsArray() {
  return type_ == PDF_OBJECT_ARRAY ? static_cast<CPDF_Array*>(this) : nullptr;
}

const CPDF_Array* CPDF_Object::AsArray() const {
  return type_ == PDF_OBJECT_ARRAY ? static_cast<const CPDF_Array*>(this) : nullptr;
}

CPDF_Object* CPDF_Object::GetDirect() const {
  // The cast lets const lookups hand out a changeable object; the caller does not become its
  // owner.
  if (type_ != PDF_OBJECT_REFERENCE) return const_cast<CPDF_Object*>(this);
  auto* reference = static_cast<const CPDF_Reference*>(this);
  CPDF_ObjectStore* store = reference->GetStore();
  return store ? store->GetIndirectObject(reference->GetRefObjNum()) : nullptr;
}

int CPDF_Object::GetDirectType() const {
  if (type_ != PDF_OBJECT_REFERENCE) return type_;
  auto* reference = static_cast<const CPDF_Reference*>(this);
  CPDF_ObjectStore* store = reference->GetStore();
  // 0 is not one of the kind numbers, which start at 1, so it can stand for a reference without a
  // store.
  return store ? store->GetIndirectType(reference->GetRefObjNum()) : 0;
}

CQZ_String16 CPDF_Object::GetUnicodeText(const CQZ_CodePageConverter* converter) const {
  // The switch looks at this object alone, so a reference gives empty text; callers holding one
  // must resolve it first.
  switch (type_) {
    case PDF_OBJECT_STRING:
      return PDF_DecodeText(static_cast<const CPDF_String*>(this)->GetBytes(), converter);
    case PDF_OBJECT_NAME:
      return PDF_DecodeText(static_cast<const CPDF_Name*>(this)->GetName(), converter);
    case PDF_OBJECT_STREAM: {
      CPDF_StreamReader reader;
      reader.LoadStream(static_cast<const CPDF_Stream*>(this), false, 0, false);
      return PDF_DecodeText(reader.GetData(), reader.GetSize(), converter);
    }
  }
  return CQZ_String16();
}

bool CPDF_Object::IsIdentical(const CPDF_Object* other) const {
  CompareBudget budget;
  return Identical(this, other, 0, budget);
}

bool CPDF_Object::IsIdenticalAcrossStores(const CPDF_Object* other) const {
  CompareBudget budget;
  // With this flag a reference 5 in one document can equal a reference 9 in another, as long as
  // the objects behind them match.
  budget.across_stores = true;
  return Identical(this, other, 0, budget);
}

CPDF_Object* CPDF_Object::Clone(bool follow_reference) const {
  return CloneAtDepth(follow_reference, 0);
}

// Below the depth limit a subtree is cut off as a null object, so a clone
// never recurses deeper than the reader would have built.
CPDF_Object* CPDF_Object::CloneAtDepth(bool follow_reference, int depth) const {
  if (depth > PDF_MAX_OBJECT_DEPTH) return new CPDF_Null;
  switch (type_) {
    case PDF_OBJECT_BOOLEAN:
      return new CPDF_Boolean(static_cast<const CPDF_Boolean*>(this)->GetValue());
    case PDF_OBJECT_NUMBER: {
      auto* number = static_cast<const CPDF_Number*>(this);
      // Copying the flag and the raw word keeps the number exact, with no conversion between
      // integer and real.
      return new CPDF_Number(number->IsInteger(), number->GetValueWord());
    }
    case PDF_OBJECT_STRING:
      return new CPDF_String(static_cast<const CPDF_String*>(this)->GetBytes(), false);
    case PDF_OBJECT_NAME:
      return new CPDF_Name(static_cast<const CPDF_Name*>(this)->GetName());
    case PDF_OBJECT_ARRAY: {
      auto* source = static_cast<const CPDF_Array*>(this);
      auto* copy = new CPDF_Array;
      if (!copy) return nullptr;
      for (int i = 0; i < source->GetCount(); ++i) {
        CPDF_Object* element = source->GetElement(i);
        // Children are cloned with false, so references inside a container remain references even
        // when the caller asked to follow them. A null element is added as null to keep the later
        // indexes in place.
        copy->Add(element ? element->CloneAtDepth(false, depth + 1) : nullptr);
      }
      return copy;
    }
    case PDF_OBJECT_DICTIONARY: {
      auto* source = static_cast<const CPDF_Dictionary*>(this);
      auto* copy = new CPDF_Dictionary;
      if (!copy) return nullptr;
      int32_t position = source->GetStartPosition();
      while (position) {
        CQZ_String8 key;
        CPDF_Object* value = source->GetNextElement(position, key);
        if (value) copy->SetAt(key.AsView(), value->CloneAtDepth(false, depth + 1));
      }
      return copy;
    }
    case PDF_OBJECT_STREAM: {
      auto* source = static_cast<const CPDF_Stream*>(this);
      CPDF_Object* dict = source->GetStreamDict()
                              ? source->GetStreamDict()->CloneAtDepth(false, depth + 1)
                              : nullptr;
      uint8_t* data = nullptr;
      // An empty stream needs no buffer and keeps a null pointer, so a null from the allocation
      // below always means failure.
      if (source->GetSize()) {
        data = static_cast<uint8_t*>(QZ_Alloc(source->GetSize()));
        if (!data) {
          if (dict) dict->Release();
          return nullptr;
        }
        std::memcpy(data, source->GetData(), source->GetSize());
      }
      auto* copy =
          new CPDF_Stream(data, data ? source->GetSize() : 0, static_cast<CPDF_Dictionary*>(dict));
      // Once constructed, the copy owns the buffer and the dictionary. If it could not be made,
      // both still belong to this method and must be freed here.
      if (!copy) {
        QZ_Free(data);
        if (dict) dict->Release();
        return nullptr;
      }
      return copy;
    }
    case PDF_OBJECT_NULL:
      return new CPDF_Null;
    case PDF_OBJECT_REFERENCE: {
      auto* reference = static_cast<const CPDF_Reference*>(this);
      if (!follow_reference)
        return new CPDF_Reference(reference->GetStore(), reference->GetRefObjNum());
      CPDF_Object* target = GetDirect();
      // Passing true on resolves a chain of references down to its target. Each step adds to the
      // depth, so a cycle ends in a null object instead of endless recursion.
      return target ? target->CloneAtDepth(true, depth + 1) : nullptr;
    }
  }
  return nullptr;
}

void CPDF_Object::SetModified() {
  CPDF_Object* outermost = this;
  // An indirect object is given no parent when adopted, so the climb normally ends at it: changing
  // an array nested in an indirect dictionary marks that dictionary and not the array.
  for (int hops = 0; outermost->parent_ && hops < kMaxParentHops; ++hops)
    outermost = outermost->parent_;
  outermost->modified_ = 1;
}

CPDF_Number::CPDF_Number(bool is_integer, uint32_t value_word)
    : CPDF_Object(PDF_OBJECT_NUMBER), integer_(is_integer ? 1 : 0) {
  // The word is taken as raw bits that the flag interprets: 0x3F800000 is 1.0 as a real but
  // 1065353216 as an integer.
  value_.word = value_word;
}

CPDF_Number::CPDF_Number(CQZ_String8View text) : CPDF_Object(PDF_OBJECT_NUMBER) {
  bool is_integer = false;
  int32_t integer = 0;
  float real = 0;
  QZ_ParseNumber(text, is_integer, integer, real);
  integer_ = is_integer ? 1 : 0;
  // Just the union member that matches the flag is written, since the getters pick the member to
  // read by that flag.
  if (is_integer)
    value_.integer = integer;
  else
    value_.real = real;
}

void CPDF_Number::SetNumber(float value) {
  // The number becomes a real even if it held an integer, so IsInteger turns false after
  // SetNumber(3).
  integer_ = 0;
  value_.real = value;
  SetModified();
}

CPDF_String::CPDF_String(const CQZ_String16& text)
    : CPDF_Object(PDF_OBJECT_STRING), bytes_(PDF_EncodeText(text, false)), hex_(0) {}

void CPDF_Reference::SetReference(CPDF_ObjectStore* store, uint32_t objnum) {
  store_ = store;
  refnum_ = objnum;
  // The reference may sit inside a container, and marking it passes the change up to the outermost
  // one.
  SetModified();
}

int PDF_GetDirectInteger(const CPDF_Dictionary* dict, CQZ_String8View key) {
  // GetElement returns the stored object without going through the store, so this lookup cannot
  // trigger the loading of another object. A stored 12.7 gives 12, and a boolean gives 0, unlike
  // in GetInteger.
  const CPDF_Object* value = dict ? dict->GetElement(key) : nullptr;
  if (!value || value->GetType() != PDF_OBJECT_NUMBER) return 0;
  return static_cast<const CPDF_Number*>(value)->GetIntegerValue();
}

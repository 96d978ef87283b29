// The tagged record behind every PDF value: one small header (kind, modified
// mark, parent container, object number) and one class per kind. There are no
// virtual functions; every operation switches on the kind byte.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "base/cqz_string8view.h"
#include "base/qz_round.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_ObjectStore;
class CPDF_Stream;
struct CQZ_CodePageConverter;

// Kind numbers; the clipboard archive and the file writer rely on them.
enum : uint8_t {
  PDF_OBJECT_BOOLEAN = 1,
  PDF_OBJECT_NUMBER = 2,
  PDF_OBJECT_STRING = 3,
  PDF_OBJECT_NAME = 4,
  PDF_OBJECT_ARRAY = 5,
  PDF_OBJECT_DICTIONARY = 6,
  PDF_OBJECT_STREAM = 7,
  PDF_OBJECT_NULL = 8,
  PDF_OBJECT_REFERENCE = 9,
};

// Nesting of arrays and dictionaries (and of reference hops inside a
// comparison) that reading, cloning, comparing and writing descend into. Real
// files nest a few dozen levels; 256 keeps recursion far from the stack limit
// even in sanitized builds, where frames are several times larger.
constexpr int PDF_MAX_OBJECT_DEPTH = 256;

// References followed one after another before a getter gives up: chains in
// real files are one or two hops long; anything longer is a cycle or a trap.
constexpr int PDF_MAX_REFERENCE_HOPS = 32;

class CPDF_Object : public CQZ_Allocated {
 public:
  uint8_t GetType() const { return type_; }
  uint32_t GetObjNum() const { return objnum_; }
  bool IsModified() const { return modified_ != 0; }
  void ClearModified() { modified_ = 0; }
  CPDF_Object* GetParent() const { return parent_; }
  void SetParent(CPDF_Object* parent) { parent_ = parent; }

  // Frees a direct object; an indirect one belongs to its store and stays.
  void Release();
  // Frees the object whatever its number; only the store calls it.
  void Destroy();

  CQZ_String8 GetString() const;
  float GetNumber() const;
  int GetInteger() const;
  // The object itself for a dictionary, a stream's dictionary, references
  // followed; null otherwise.
  CPDF_Dictionary* GetDict() const;
  CPDF_Array* AsArray();
  const CPDF_Array* AsArray() const;
  // One reference step, loading through the store; other objects unchanged.
  // Returns a borrowed pointer.
  CPDF_Object* GetDirect() const;
  int GetDirectType() const;
  CQZ_String16 GetUnicodeText(const CQZ_CodePageConverter* converter = nullptr) const;

  // Equal in value; references are equal by number.
  bool IsIdentical(const CPDF_Object* other) const;
  // The same, but references of two stores (an object of another document)
  // are equal when what they lead to is.
  bool IsIdenticalAcrossStores(const CPDF_Object* other) const;
  // A new direct tree owned by the caller; null when out of memory.
  CPDF_Object* Clone(bool follow_reference = false) const;
  // Marks the outermost container of this object as modified.
  void SetModified();

 protected:
  explicit CPDF_Object(uint8_t type) : type_(type) {}
  ~CPDF_Object() = default;

  // A container takes a child: indirect objects belong to their store and
  // may outlive any container, so only direct ones point back at it. Only
  // the outermost container carries the modified mark.
  void AdoptChild(CPDF_Object* child) {
    if (!child || child->objnum_ != 0) return;
    child->parent_ = this;
    child->modified_ = 0;
  }
  static void ReleaseIfAny(CPDF_Object* object) {
    if (object) object->Release();
  }

 private:
  friend class CPDF_ObjectStore;
  void SetObjNum(uint32_t objnum) { objnum_ = objnum; }
  void MarkModified() { modified_ = 1; }
  CPDF_Object* CloneAtDepth(bool follow_reference, int depth) const;

  uint8_t type_;
  uint8_t modified_ = 0;
  CPDF_Object* parent_ = nullptr;
  uint32_t objnum_ = 0;
};

// The object after up to PDF_MAX_REFERENCE_HOPS reference steps; null for a
// reference chain that does not end (a cycle) or cannot be resolved.
const CPDF_Object* PDF_FollowReferences(const CPDF_Object* object);

class CPDF_Boolean : public CPDF_Object {
 public:
  explicit CPDF_Boolean(bool value) : CPDF_Object(PDF_OBJECT_BOOLEAN), value_(value ? 1 : 0) {}
  bool GetValue() const { return value_ != 0; }

 private:
  int32_t value_;
};

class CPDF_Number : public CPDF_Object {
 public:
  explicit CPDF_Number(int value) : CPDF_Object(PDF_OBJECT_NUMBER), integer_(1) {
    value_.integer = value;
  }
  explicit CPDF_Number(float value) : CPDF_Object(PDF_OBJECT_NUMBER), integer_(0) {
    value_.real = value;
  }
  CPDF_Number(bool is_integer, uint32_t value_word);
  // Integer or real as the text decides.
  explicit CPDF_Number(CQZ_String8View text);

  bool IsInteger() const { return integer_ != 0; }
  // A real truncates toward zero, clamped to the 32-bit range.
  int GetIntegerValue() const { return integer_ ? value_.integer : QZ_Truncate(value_.real); }
  float GetFloatValue() const {
    return integer_ ? static_cast<float>(value_.integer) : value_.real;
  }
  uint32_t GetValueWord() const { return value_.word; }
  void SetNumber(float value);

 private:
  int32_t integer_;
  union {
    int32_t integer;
    float real;
    uint32_t word;
  } value_;
};

class CPDF_String : public CPDF_Object {
 public:
  CPDF_String(const CQZ_String8& bytes, bool hex)
      : CPDF_Object(PDF_OBJECT_STRING), bytes_(bytes), hex_(hex ? 1 : 0) {}
  // Stored as a PDF text string: PDFDocEncoding when every character fits,
  // else UTF-16BE with a byte-order mark.
  explicit CPDF_String(const CQZ_String16& text);

  const CQZ_String8& GetBytes() const { return bytes_; }
  bool IsHex() const { return hex_ != 0; }

 private:
  CQZ_String8 bytes_;
  int32_t hex_;
};

class CPDF_Name : public CPDF_Object {
 public:
  // The bytes without the slash, escapes decoded.
  explicit CPDF_Name(const CQZ_String8& bytes) : CPDF_Object(PDF_OBJECT_NAME), name_(bytes) {}
  const CQZ_String8& GetName() const { return name_; }

 private:
  CQZ_String8 name_;
};

class CPDF_Null : public CPDF_Object {
 public:
  CPDF_Null() : CPDF_Object(PDF_OBJECT_NULL) {}
};

class CPDF_Reference : public CPDF_Object {
 public:
  // A null store gives a reference that never resolves (trailers).
  CPDF_Reference(CPDF_ObjectStore* store, uint32_t objnum)
      : CPDF_Object(PDF_OBJECT_REFERENCE), store_(store), refnum_(objnum) {}

  CPDF_ObjectStore* GetStore() const { return store_; }
  uint32_t GetRefObjNum() const { return refnum_; }
  void SetReference(CPDF_ObjectStore* store, uint32_t objnum);

 private:
  CPDF_ObjectStore* store_;
  uint32_t refnum_;
};

// The value of an entry only when it is a number stored directly (a real is
// truncated); 0 for a missing entry, a reference or any other kind.
int PDF_GetDirectInteger(const CPDF_Dictionary* dict, CQZ_String8View key);

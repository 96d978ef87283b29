// The attributes and namespace declarations of one XML element: two arrays
// created on their first entry, so elements without attributes cost nothing.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_string16.h"
#include "base/cqz_string8.h"

struct CQZ_XmlAttribute : public CQZ_Allocated {
  CQZ_String8 namespaceURI;  // resolved URI; empty for an attribute without prefix
  CQZ_String8 name;          // local name
  CQZ_String16 value;
};

class CQZ_XmlAttrList {
 public:
  CQZ_XmlAttrList() = default;
  ~CQZ_XmlAttrList() { RemoveAll(); }
  CQZ_XmlAttrList(const CQZ_XmlAttrList&) = delete;
  CQZ_XmlAttrList& operator=(const CQZ_XmlAttrList&) = delete;

  // Attributes.
  int32_t GetSize() const { return attributes_ ? attributes_->GetSize() : 0; }
  // Null outside [0, GetSize()); owned by the list.
  CQZ_XmlAttribute* GetAt(int32_t index) const;
  // Replaces the value of the entry with the same namespace and name, else
  // appends one; false when memory runs out.
  bool SetAt(CQZ_String8View namespaceURI, CQZ_String8View name, const CQZ_String16& value);

  // Namespace declarations: prefix and URI pairs in declaration order.
  bool AddPair(CQZ_String8View prefix, CQZ_String8View uri);
  // The URI of the first declaration of the prefix, else empty.
  CQZ_String8 LookupPair(CQZ_String8View prefix) const;

  // Destroys both arrays and their entries.
  void RemoveAll();

 private:
  struct Pair : public CQZ_Allocated {
    CQZ_String8 prefix;
    CQZ_String8 uri;
  };

  CQZ_PtrArray* attributes_ = nullptr;  // CQZ_XmlAttribute*
  CQZ_PtrArray* pairs_ = nullptr;       // Pair*
};

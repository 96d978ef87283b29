/*
 * Stores attributes and prefix pairs as separately allocated entries behind untyped pointer arrays
 * and searches them linearly, in the order they were added.
 */
#include "base/cqz_xmlattrlist.h"

CQZ_XmlAttribute* CQZ_XmlAttrList::GetAt(int32_t index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return static_cast<CQZ_XmlAttribute*>((*attributes_)[index]);
}

bool CQZ_XmlAttrList::SetAt(CQZ_String8View namespaceURI, CQZ_String8View name,
                            const CQZ_String16& value) {
  // A repeated name keeps its place in the order and takes the new value.
  for (int32_t i = 0; i < GetSize(); ++i) {
    CQZ_XmlAttribute* entry = GetAt(i);
    if (entry->namespaceURI.Equal(namespaceURI) && entry->name.Equal(name)) {
      entry->value = value;
      return true;
    }
  }
  if (!attributes_ && !(attributes_ = new CQZ_PtrArray)) return false;
  CQZ_XmlAttribute* entry = new CQZ_XmlAttribute;
  if (!entry) return false;
  entry->namespaceURI = namespaceURI;
  entry->name = name;
  entry->value = value;
  if (attributes_->Add(entry)) return true;
  // Add did not take the entry, so it is still owned here.
  delete entry;
  return false;
}

bool CQZ_XmlAttrList::AddPair(CQZ_String8View prefix, CQZ_String8View uri) {
  if (!pairs_ && !(pairs_ = new CQZ_PtrArray)) return false;
  Pair* pair = new Pair;
  if (!pair) return false;
  pair->prefix = prefix;
  pair->uri = uri;
  if (pairs_->Add(pair)) return true;
  delete pair;
  return false;
}

// AddPair does not look for duplicates, so the earliest pair wins. An empty result can mean an
// unknown prefix or an empty URI.
CQZ_String8 CQZ_XmlAttrList::LookupPair(CQZ_String8View prefix) const {
  const int32_t count = pairs_ ? pairs_->GetSize() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const Pair* pair = static_cast<const Pair*>((*pairs_)[i]);
    if (pair->prefix.Equal(prefix)) return pair->uri;
  }
  return CQZ_String8();
}

void CQZ_XmlAttrList::RemoveAll() {
  // The arrays hold untyped pointers, so the entries are deleted through their real type first.
  for (int32_t i = 0; i < GetSize(); ++i) delete GetAt(i);
  delete attributes_;
  // Null makes GetSize return 0, so the list can be filled or cleared again.
  attributes_ = nullptr;
  const int32_t pairCount = pairs_ ? pairs_->GetSize() : 0;
  for (int32_t i = 0; i < pairCount; ++i) delete static_cast<Pair*>((*pairs_)[i]);
  delete pairs_;
  pairs_ = nullptr;
}

/*
 * Keeps a hash map from strings to pointers, beside the class records of the collections. Entries
 * hang in linked chains from m_buckets and store their full hash, so strings are compared only
 * when hashes match and Grow need not hash again. The map frees its entries but not what their
 * values point to.
 */
#include "classlib/collections.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)

namespace {
const UINT kDefaultHashSize = 17;  // small maps are the common case
}

CMapStringToPtr::CMapStringToPtr(INT_PTR /*nBlockSize*/) {}

CMapStringToPtr::~CMapStringToPtr() { RemoveAll(); }

UINT CMapStringToPtr::HashKey(const WCHAR* key) {
  UINT h = 2166136261u;  // FNV-1a over the code units
  for (const WCHAR* p = key; p && *p; ++p) h = (h ^ static_cast<UINT>(*p)) * 16777619u;
  return h;
}

CMapStringToPtr::Assoc* CMapStringToPtr::Find(const WCHAR* key, UINT hash) const {
  if (m_buckets.empty()) return nullptr;
  for (Assoc* a = m_buckets[hash % m_buckets.size()]; a; a = a->next) {
    if (a->hash == hash && a->key == key) return a;
  }
  return nullptr;
}

BOOL CMapStringToPtr::Lookup(const WCHAR* key, void*& rValue) const {
  Assoc* a = Find(key, HashKey(key));
  if (!a) return FALSE;
  // rValue is left untouched when the key is missing.
  rValue = a->value;
  return TRUE;
}

void*& CMapStringToPtr::operator[](const WCHAR* key) {
  UINT hash = HashKey(key);
  // A missing key is added with a null value, so reading through this operator can enlarge the
  // map.
  if (Assoc* a = Find(key, hash)) return a->value;
  if (m_buckets.empty()) InitHashTable(kDefaultHashSize);
  // Chains may average two entries: 17 buckets take 34, and the 35th makes the table grow to 35
  // buckets. This must precede choosing the bucket, since growing changes both the index and the
  // array head refers to.
  if (static_cast<size_t>(m_count) >= m_buckets.size() * 2) Grow();
  Assoc*& head = m_buckets[hash % m_buckets.size()];
  head = new Assoc{{}, head, hash, CString(key), nullptr};
  ++m_count;
  return head->value;
}

BOOL CMapStringToPtr::RemoveKey(const WCHAR* key) {
  if (m_buckets.empty()) return FALSE;
  UINT hash = HashKey(key);
  // link is the address of the pointer leading to the entry, so the first entry of a chain is
  // unlinked like any other.
  for (Assoc** link = &m_buckets[hash % m_buckets.size()]; *link; link = &(*link)->next) {
    Assoc* a = *link;
    if (a->hash == hash && a->key == key) {
      *link = a->next;
      delete a;
      --m_count;
      return TRUE;
    }
  }
  return FALSE;
}

void CMapStringToPtr::RemoveAll() {
  for (Assoc*& head : m_buckets) {
    while (head) {
      Assoc* next = head->next;
      delete head;
      head = next;
    }
  }
  m_count = 0;
}

void CMapStringToPtr::InitHashTable(UINT nHashSize) {
  // A map with entries keeps its table, as replacing it would lose them.
  if (m_count == 0) m_buckets.assign(nHashSize ? nHashSize : kDefaultHashSize, nullptr);
}

void CMapStringToPtr::Grow() {
  std::vector<Assoc*> buckets(m_buckets.size() * 2 + 1, nullptr);
  for (Assoc* head : m_buckets) {
    while (head) {
      Assoc* next = head->next;
      Assoc*& slot = buckets[head->hash % buckets.size()];
      // Entries are relinked, not copied, so references from operator[] survive growing.
      head->next = slot;
      slot = head;
      head = next;
    }
  }
  m_buckets.swap(buckets);
}

POSITION CMapStringToPtr::GetStartPosition() const {
  for (Assoc* head : m_buckets) {
    if (head) return head;
  }
  return nullptr;
}

void CMapStringToPtr::GetNextAssoc(POSITION& rPos, CString& rKey, void*& rValue) const {
  Assoc* a = static_cast<Assoc*>(rPos);
  rKey = a->key;
  rValue = a->value;
  Assoc* next = a->next;
  // The search resumes after the entry's own bucket: with 17 buckets and hash 40, that is bucket
  // 6, so it starts at 7. As rPos moves on before returning, the entry just returned may be
  // removed during a walk.
  for (size_t b = a->hash % m_buckets.size() + 1; !next && b < m_buckets.size(); ++b) {
    next = m_buckets[b];
  }
  rPos = next;
}

// The class library's containers: arrays, doubly-linked lists with POSITION
// cursors, and a string-keyed map. Indexes are INT_PTR; an index outside the
// array is the caller's fault and is checked only by GetAt/SetAt, which
// ignore it (reads give a value-initialised element).
#pragma once

#include <vector>

#include "classlib/cobject.h"
#include "classlib/cstring.h"

namespace classlib_detail {

// A layer over std::vector, which keeps its elements in one block, so a call that grows the array
// can move them and leave earlier references and GetData pointers dangling. SetAtGrow, InsertAt
// and Add grow the array by themselves; ElementAt and operator[] do not.
template <typename T>
class ArrayOf {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_items.empty(); }
  // A negative size counts as 0, and the grow step is ignored because the vector picks its own
  // capacity. Growing adds value-initialised elements, so pointers start null and numbers 0;
  // shrinking destroys the elements at the end.
  void SetSize(INT_PTR nNewSize, INT_PTR /*nGrowBy*/ = -1) {
    m_items.resize(static_cast<size_t>(nNewSize < 0 ? 0 : nNewSize));
  }
  void RemoveAll() { m_items.clear(); }
  void FreeExtra() { m_items.shrink_to_fit(); }

  T GetAt(INT_PTR i) const { return InRange(i) ? m_items[static_cast<size_t>(i)] : T(); }
  void SetAt(INT_PTR i, const T& v) {
    if (InRange(i)) m_items[static_cast<size_t>(i)] = v;
  }
  T& ElementAt(INT_PTR i) { return m_items[static_cast<size_t>(i)]; }
  const T& operator[](INT_PTR i) const { return m_items[static_cast<size_t>(i)]; }
  T& operator[](INT_PTR i) { return m_items[static_cast<size_t>(i)]; }
  const T* GetData() const { return m_items.data(); }
  T* GetData() { return m_items.data(); }

  // Grows the array when the index is beyond the end.
  void SetAtGrow(INT_PTR i, const T& v) {
    if (i < 0) return;
    // Writing index 5 of a 2-element array resizes it to 6, which leaves elements 2 to 4
    // value-initialised.
    if (i >= GetSize()) SetSize(i + 1);
    m_items[static_cast<size_t>(i)] = v;
  }
  INT_PTR Add(const T& v) {
    m_items.push_back(v);
    return GetSize() - 1;
  }
  INT_PTR Append(const ArrayOf& other) {
    INT_PTR first = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return first;
  }
  void Copy(const ArrayOf& other) { m_items = other.m_items; }
  // Inserting beyond the end grows the array up to the index first.
  void InsertAt(INT_PTR i, const T& v, INT_PTR nCount = 1) {
    if (i < 0 || nCount <= 0) return;
    // vector::insert accepts no position past end(), so the gap is filled first: 2 copies inserted
    // at index 4 of a 1-element array resize it to 4 and then bring it to 6.
    if (i > GetSize()) SetSize(i);
    m_items.insert(m_items.begin() + i, static_cast<size_t>(nCount), v);
  }
  void RemoveAt(INT_PTR i, INT_PTR nCount = 1) {
    if (i < 0 || nCount <= 0 || i >= GetSize()) return;
    // A count running past the end is cut to what exists: with 5 elements, index 3 and count 10
    // give end 5, so elements 3 and 4 go.
    INT_PTR end = i + nCount > GetSize() ? GetSize() : i + nCount;
    m_items.erase(m_items.begin() + i, m_items.begin() + end);
  }

 private:
  bool InRange(INT_PTR i) const { return i >= 0 && i < GetSize(); }
  std::vector<T> m_items;
};

// Each element lives in its own heap node, owned by the list, and a POSITION is that node's
// address seen as its __POSITION base. A position therefore survives changes to other elements and
// ends when its own is removed. Nothing checks that a position belongs to this list; the caller
// must see to that.
template <typename T>
class ListOf {
  struct Node : __POSITION {
    Node* next;
    Node* prev;
    T value;
  };

 public:
  ListOf() = default;
  // A copied list would share its nodes with the first, and both destructors would delete them.
  ListOf(const ListOf&) = delete;
  ListOf& operator=(const ListOf&) = delete;
  ~ListOf() { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  // Head and tail of an empty list are the caller's fault.
  T& GetHead() { return m_head->value; }
  const T& GetHead() const { return m_head->value; }
  T& GetTail() { return m_tail->value; }
  const T& GetTail() const { return m_tail->value; }
  POSITION GetHeadPosition() const { return m_head; }
  POSITION GetTailPosition() const { return m_tail; }

  // Returns the element at pos and moves pos to the next (previous) one.
  T& GetNext(POSITION& pos) { return Step(pos, true); }
  const T& GetNext(POSITION& pos) const { return Step(pos, true); }
  T& GetPrev(POSITION& pos) { return Step(pos, false); }
  const T& GetPrev(POSITION& pos) const { return Step(pos, false); }
  T& GetAt(POSITION pos) { return AsNode(pos)->value; }
  const T& GetAt(POSITION pos) const { return AsNode(pos)->value; }
  void SetAt(POSITION pos, const T& v) { AsNode(pos)->value = v; }

  POSITION AddHead(const T& v) { return InsertBefore(m_head, v); }
  POSITION AddTail(const T& v) { return InsertAfter(m_tail, v); }
  T RemoveHead() { return Take(m_head); }
  T RemoveTail() { return Take(m_tail); }
  void RemoveAt(POSITION pos) { Take(AsNode(pos)); }
  void RemoveAll() {
    while (m_head) Take(m_head);
  }

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, const T& v) {
    // On an empty list at and m_tail are both null, so the new node gets no neighbours and Link
    // makes it head and tail at once.
    Node* at = pos ? AsNode(pos) : m_head;
    Node* n = new Node{{}, at, at ? at->prev : m_tail, v};
    Link(n);
    return n;
  }
  POSITION InsertAfter(POSITION pos, const T& v) {
    Node* at = pos ? AsNode(pos) : m_tail;
    Node* n = new Node{{}, at ? at->next : m_head, at, v};
    Link(n);
    return n;
  }

  POSITION Find(const T& v, POSITION startAfter = nullptr) const {
    // The search begins after startAfter, so passing the last match back in finds the next
    // duplicate.
    for (Node* n = startAfter ? AsNode(startAfter)->next : m_head; n; n = n->next) {
      if (n->value == v) return n;
    }
    return nullptr;
  }
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* n = m_head;
    while (index-- > 0) n = n->next;
    return n;
  }

 private:
  static Node* AsNode(POSITION pos) { return static_cast<Node*>(pos); }
  T& Step(POSITION& pos, bool forward) const {
    Node* n = AsNode(pos);
    // pos moves on before the value is handed back, so a loop that kept the old position may
    // remove that element and continue. Past the last element pos becomes null, which must end the
    // loop, since a null pos is dereferenced here.
    pos = forward ? n->next : n->prev;
    return n->value;
  }
  // Expects next and prev of n to be set already. It points the neighbours back at n, or m_head
  // and m_tail where a neighbour is missing.
  void Link(Node* n) {
    (n->prev ? n->prev->next : m_head) = n;
    (n->next ? n->next->prev : m_tail) = n;
    ++m_count;
  }
  T Take(Node* n) {
    (n->prev ? n->prev->next : m_head) = n->next;
    (n->next ? n->next->prev : m_tail) = n->prev;
    --m_count;
    // Copied out first, because the value is destroyed with its node.
    T v = n->value;
    delete n;
    return v;
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

}  // namespace classlib_detail

// Holds bare pointers: removing them or destroying the array does not delete what they point to.
class CPtrArray : public CObject, public classlib_detail::ArrayOf<void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  CPtrArray() = default;
};

class CDWordArray : public CObject, public classlib_detail::ArrayOf<DWORD> {
  DECLARE_DYNAMIC(CDWordArray)
 public:
  CDWordArray() = default;
};

class CStringArray : public CObject, public classlib_detail::ArrayOf<CString> {
  DECLARE_DYNAMIC(CStringArray)
 public:
  CStringArray() = default;
};

class CPtrList : public CObject, public classlib_detail::ListOf<void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  CPtrList() = default;
};

class CStringList : public CObject, public classlib_detail::ListOf<CString> {
  DECLARE_DYNAMIC(CStringList)
 public:
  CStringList() = default;
};

// A hash map from CString keys (case-sensitive) to pointers. Iteration order
// is unspecified; positions stay valid until the map changes.
class CMapStringToPtr : public CObject {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10);
  ~CMapStringToPtr() override;

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  BOOL Lookup(const WCHAR* key, void*& rValue) const;
  // operator[] finds or adds the entry, so an existing key has its value replaced.
  void SetAt(const WCHAR* key, void* value) { (*this)[key] = value; }
  void*& operator[](const WCHAR* key);  // adds a null entry for a new key
  BOOL RemoveKey(const WCHAR* key);
  void RemoveAll();

  POSITION GetStartPosition() const;
  void GetNextAssoc(POSITION& rPos, CString& rKey, void*& rValue) const;
  void InitHashTable(UINT nHashSize);

 private:
  struct Assoc : __POSITION {
    Assoc* next;
    UINT hash;
    CString key;
    void* value;
  };
  static UINT HashKey(const WCHAR* key);
  Assoc* Find(const WCHAR* key, UINT hash) const;
  void Grow();

  std::vector<Assoc*> m_buckets;
  INT_PTR m_count = 0;
};

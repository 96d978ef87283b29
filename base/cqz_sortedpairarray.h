// (key, value) pairs of unsigned 32-bit integers kept in ascending key order,
// no key twice, inside a byte buffer; lookups by binary search.
#pragma once

#include <cstdint>

#include "base/cqz_bytebuffer.h"

class CQZ_SortedPairArray : public CQZ_ByteBuffer {
 public:
  // Sets the value of key, adding the pair in key order when it is new.
  // False when the buffer could not grow.
  bool SetAt(uint32_t key, uint32_t value);
  bool Lookup(uint32_t key, uint32_t& value) const;

  int32_t GetCount() const { return GetSize() / static_cast<int32_t>(sizeof(Pair)); }
  // Iteration: a position of 1 names the first pair, 0 the end.
  int32_t GetStartPosition() const { return GetCount() > 0 ? 1 : 0; }
  // The pair at position, then position moves to the next pair or to 0.
  void GetNextAssoc(int32_t& position, uint32_t& key, uint32_t& value) const;

 private:
  struct Pair {
    uint32_t key;
    uint32_t value;
  };
  const Pair* Pairs() const { return reinterpret_cast<const Pair*>(GetBuffer()); }
  // Index of key, or -1 with insert_at set to where it belongs.
  int32_t Find(uint32_t key, int32_t& insert_at) const;
};

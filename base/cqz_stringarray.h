// A growable array of byte strings. Appending shares the string's buffer;
// removal and destruction release the strings.
#pragma once

#include <new>

#include "base/cqz_growarray.h"
#include "base/cqz_string8.h"

// Zeroed elements are empty strings, and strings move as bytes.
static_assert(sizeof(CQZ_String8) == sizeof(void*), "a string is one buffer pointer");

class CQZ_StringArray : public CQZ_Allocated {
 public:
  CQZ_StringArray() : array_(static_cast<int32_t>(sizeof(CQZ_String8))) {}
  ~CQZ_StringArray() { RemoveAll(); }
  CQZ_StringArray(const CQZ_StringArray&) = delete;
  CQZ_StringArray& operator=(const CQZ_StringArray&) = delete;

  int32_t GetSize() const { return array_.GetSize(); }
  // Unchecked: index must lie in [0, GetSize()).
  CQZ_String8& operator[](int32_t index) const { return Strings()[index]; }

  // False, with the array unchanged, when the array cannot grow.
  bool Add(const CQZ_String8& text);

  // Releases count strings from index and closes the gap; false when the run
  // does not lie inside the array.
  bool RemoveAt(int32_t index, int32_t count = 1);

  // Releases every string and frees the element block.
  void RemoveAll();

 private:
  CQZ_String8* Strings() const { return reinterpret_cast<CQZ_String8*>(array_.GetData()); }

  CQZ_GrowArray array_;
};

// The same array under the name the image decoders use.
using CQZ_String8Array = CQZ_StringArray;

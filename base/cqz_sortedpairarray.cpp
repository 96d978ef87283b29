/*
 * Pairs lie packed in the inherited byte buffer, and one binary search serves both reading and
 * writing. A miss also tells the writer where the new pair must go to keep the order that later
 * searches depend on.
 */
#include "base/cqz_sortedpairarray.h"

int32_t CQZ_SortedPairArray::Find(uint32_t key, int32_t& insert_at) const {
  const Pair* pairs = Pairs();
  int32_t low = 0;
  int32_t high = GetCount() - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (key < pairs[mid].key) {
      high = mid - 1;
    } else if (key > pairs[mid].key) {
      low = mid + 1;
    } else {
      return mid;
    }
  }
  // Searching 10, 20, 30 for 25 ends with low at 2, the index of 30. A hit leaves insert_at alone.
  insert_at = low;
  return -1;
}

bool CQZ_SortedPairArray::SetAt(uint32_t key, uint32_t value) {
  const Pair pair = {key, value};
  const int32_t count = GetCount();
  // Keys arriving in ascending order skip the search and move no pairs.
  if (count == 0 || key > Pairs()[count - 1].key) return AppendBlock(&pair, sizeof(pair));
  int32_t insert_at = 0;
  const int32_t index = Find(key, insert_at);
  if (index >= 0) {
    reinterpret_cast<Pair*>(GetBuffer())[index].value = value;
    return true;
  }
  // The buffer counts in bytes, so index 2 becomes offset 16.
  return InsertBlock(insert_at * static_cast<int32_t>(sizeof(Pair)), &pair, sizeof(pair));
}

bool CQZ_SortedPairArray::Lookup(uint32_t key, uint32_t& value) const {
  int32_t insert_at = 0;
  const int32_t index = Find(key, insert_at);
  if (index < 0) return false;
  value = Pairs()[index].value;
  return true;
}

void CQZ_SortedPairArray::GetNextAssoc(int32_t& position, uint32_t& key, uint32_t& value) const {
  const int32_t count = GetCount();
  if (position < 1 || position > count) {
    position = 0;
    return;
  }
  key = Pairs()[position - 1].key;
  value = Pairs()[position - 1].value;
  position = position < count ? position + 1 : 0;
}

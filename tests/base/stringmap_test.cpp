/*
 * Tests a hash map from byte strings to untyped pointers. Keys are compared by length and content,
 * so they may be empty or hold zero bytes, and the map keeps its own copies of them. Walk()
 * gathers an iteration into a std::map and fails on a key seen twice. A scoped test heap shows
 * when memory is taken and what remains after a refused allocation. The values are addresses in
 * one array and are not read through.
 */
#include "base/cqz_stringmap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_heap.h"

namespace {

int g_values[64];

// Passes the size along, since a view built from a plain C string would end at the first zero
// byte.
CQZ_String8View View(const std::string& text) {
  return CQZ_String8View(text.data(), static_cast<int32_t>(text.size()));
}

std::map<std::string, void*> Walk(const CQZ_StringMap& map) {
  std::map<std::string, void*> seen;
  for (void* position = map.GetStartPosition(); position;) {
    CQZ_String8 key;
    void* value = nullptr;
    map.GetNextAssoc(position, key, value);
    EXPECT_TRUE(seen.emplace(std::string(key.AsView().GetPtr(), key.GetLength()), value).second);
  }
  return seen;
}

TEST(StringMap, KeysAreCopiedAndCollidingKeysStayDistinct) {
  // Zero bytes inside keys, an empty key and one shared bucket.
  const std::string keys[] = {
      "Font", "F1", "F2", std::string("a\0b", 3), std::string("a\0c", 3), "", "a", "ExtGState"};
  for (uint32_t buckets : {1u, 17u}) {
    CQZ_StringMap map(2);
    ASSERT_TRUE(map.InitHashTable(buckets));
    std::map<std::string, void*> expected;
    for (int i = 0; i < 8; ++i) {
      std::string source = keys[i];
      ASSERT_TRUE(map.SetAt(View(source), &g_values[i]));
      source.assign(source.size(), 'x');  // the map holds its own copy
      expected[keys[i]] = &g_values[i];
    }
    // Keys 3 and 4 differ only after their zero byte, so removing one must leave the other in
    // place.
    ASSERT_TRUE(map.RemoveKey(View(keys[3])));
    EXPECT_FALSE(map.RemoveKey(View(keys[3])));
    expected.erase(keys[3]);
    ASSERT_TRUE(map.SetAt(View(keys[4]), &g_values[40]));
    expected[keys[4]] = &g_values[40];
    EXPECT_EQ(Walk(map), expected);
    for (const auto& [key, value] : expected) {
      void* found = nullptr;
      EXPECT_TRUE(map.Lookup(View(key), found)) << key;
      EXPECT_EQ(found, value) << key;
    }
    void* found = nullptr;
    // A prefix of the stored key "Font" must not match it.
    EXPECT_FALSE(map.Lookup("Fon", found));
  }
}

TEST(StringMap, ValueSlotAndRemovalDuringIteration) {
  CQZ_StringMap map;
  void** slot = map["Width"];
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, nullptr);
  *slot = &g_values[1];
  EXPECT_EQ(map["Width"], slot);
  // The temporary std::string lasts only through the call, which is enough because the map copies
  // the key.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(map.SetAt(View("k" + std::to_string(i)), &g_values[i]));
  for (void* position = map.GetStartPosition(); position;) {
    CQZ_String8 key;
    void* value = nullptr;
    map.GetNextAssoc(position, key, value);
    if (key.GetLength() == 2) {
      // The key is a local string, so it stays valid while its entry is taken out. The position
      // has already moved on by then.
      ASSERT_TRUE(map.RemoveKey(key));  // k0 to k9
    }
  }
  // One "Width" and 30 numbered keys, less the ten of length 2, make 21.
  EXPECT_EQ(map.GetCount(), 21);
  EXPECT_EQ(Walk(map).count("k5"), 0u);
  EXPECT_EQ(Walk(map).count("k15"), 1u);
}

TEST(StringMap, MemoryIsHeldOnlyWhileEntriesExist) {
  ScopedTestHeap heap;
  { CQZ_StringMap unused; }
  EXPECT_EQ(heap.Allocations(), 0);
  CQZ_StringMap map;
  ASSERT_TRUE(map.SetAt("Key", &g_values[0]));
  // Measured rather than written as a number, so the check below compares the second round with
  // the first.
  const int per_first_entry = heap.Allocations();  // buckets, node block, key copy
  ASSERT_TRUE(map.RemoveKey("Key"));
  ASSERT_TRUE(map.SetAt("Key", &g_values[0]));
  EXPECT_EQ(heap.Allocations(), 2 * per_first_entry);  // everything was freed and remade
  map.RemoveAll();                                     // the key is released (leak check)
  EXPECT_EQ(map.GetCount(), 0);
}

TEST(StringMap, FailedKeyCopyInsertsNothing) {
  CQZ_StringMap map;
  ASSERT_TRUE(map.SetAt("one", &g_values[1]));  // buckets and node block exist now
  {
    ScopedTestHeap heap(0);
    // The failing step is the copy of the key, and the entry it was meant for must be neither
    // counted nor reachable by iteration.
    EXPECT_EQ(map["two"], nullptr);
  }
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_EQ(Walk(map), (std::map<std::string, void*>{{"one", &g_values[1]}}));
}

}  // namespace

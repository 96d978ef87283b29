/*
 * Checks a map from byte-string keys to pointers that walks its entries in slot order. Short keys
 * live inside the entry, while longer ones need an allocated copy; both kinds must compare by full
 * length and content. Removed entries leave slots that later insertions reuse, so the walk order
 * is insertion order only until something is removed. The tests also cover refused keys,
 * allocation counts, failures at each allocation step and removal during a walk.
 */
#include "base/cqz_compactstringmap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_heap.h"

namespace {

// Just the addresses serve as distinguishable map values; the integers are not read.
int g_values[64];

CQZ_String8View View(const std::string& text) {
  return CQZ_String8View(text.data(), static_cast<int32_t>(text.size()));
}

// The entries in iteration order, through the string form of GetNextAssoc.
std::vector<std::pair<std::string, void*>> Entries(const CQZ_CompactStringMap& map) {
  std::vector<std::pair<std::string, void*>> entries;
  // Position 0 ends the walk, and the count check below catches entries that are skipped or
  // visited twice.
  for (int32_t position = map.GetStartPosition(); position;) {
    CQZ_String8 key;
    void* value = nullptr;
    map.GetNextAssoc(position, key, value);
    entries.emplace_back(std::string(key.AsView().GetPtr(), key.GetLength()), value);
  }
  EXPECT_EQ(static_cast<int32_t>(entries.size()), map.GetCount());
  return entries;
}

TEST(CompactStringMap, InlineAndLongKeysAreComparedInFull) {
  // The keys are near misses of each other. BitsPerCoordinate and the last key are both 17 bytes
  // long and share their first nine bytes, so neither the length nor a prefix is enough to tell
  // them apart. The keys with a zero byte need an explicit length.
  const std::string keys[] = {"Type",
                              "Subtype",   // 7 bytes: the longest inline key
                              "Contents",  // 8 bytes: the shortest long key
                              "BitsPerComponent",
                              "BitsPerCoordinate",
                              "Typ",
                              std::string("Ty\0e", 4),
                              std::string("BitsPerComponent\0", 17)};
  CQZ_CompactStringMap map;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(map.SetAt(View(keys[i]), &g_values[i]));
  EXPECT_EQ(map.GetCount(), 8);
  for (int i = 0; i < 8; ++i) {
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(View(keys[i]), value)) << i;
    EXPECT_EQ(value, &g_values[i]) << i;
  }
  void* value = nullptr;
  // These are a stored key without its last byte and a stored key with one byte more; neither may
  // match.
  EXPECT_FALSE(map.Lookup("BitsPerComponen", value));
  EXPECT_FALSE(map.Lookup("Types", value));
  std::vector<std::pair<std::string, void*>> expected;
  for (int i = 0; i < 8; ++i) expected.emplace_back(keys[i], &g_values[i]);
  EXPECT_EQ(Entries(map), expected);  // insertion order
}

TEST(CompactStringMap, SetAtKeepsPositionsAndReusesFreedSlots) {
  CQZ_CompactStringMap map;
  for (const char* key : {"A", "Length", "Filter", "DecodeParms"})
    ASSERT_TRUE(map.SetAt(key, &g_values[9]));
  // A key that exists keeps its slot and only its value changes, so A stays first in the walk.
  ASSERT_TRUE(map.SetAt("A", &g_values[0]));  // replaced in place
  ASSERT_TRUE(map.RemoveKey("Filter"));
  EXPECT_FALSE(map.RemoveKey("Filter"));
  ASSERT_TRUE(map.RemoveKey("DecodeParms"));
  ASSERT_TRUE(map.SetAt("ColorSpace", &g_values[1]));  // takes Filter's slot
  ASSERT_TRUE(map.SetAt("W", &g_values[2]));           // takes DecodeParms' slot
  ASSERT_TRUE(map.SetAt("H", &g_values[3]));           // appended
  using Entry = std::pair<std::string, void*>;
  // The new keys appear where Filter and DecodeParms stood, and H comes after them because no
  // freed slot is left.
  EXPECT_EQ(Entries(map), (std::vector<Entry>{{"A", &g_values[0]},
                                              {"Length", &g_values[9]},
                                              {"ColorSpace", &g_values[1]},
                                              {"W", &g_values[2]},
                                              {"H", &g_values[3]}}));

  // AddValue does not look for an existing key, so the count rises to 6. Lookup still answers the
  // older entry, which comes first.
  ASSERT_TRUE(map.AddValue("W", &g_values[4]));  // a second entry with the same key
  void* value = nullptr;
  ASSERT_TRUE(map.Lookup("W", value));
  EXPECT_EQ(value, &g_values[2]);  // the first match wins
  EXPECT_EQ(map.GetCount(), 6);
}

TEST(CompactStringMap, EmptyAndOverlongKeysAreRefused) {
  CQZ_CompactStringMap map;
  ASSERT_TRUE(map.SetAt("Size", &g_values[0]));
  // The two lengths lie on either side of the limit: the first must be stored and read back whole,
  // the second refused by SetAt, AddValue and Lookup.
  const std::string longest(QZ_COMPACT_MAP_MAX_KEY, 'k');
  const std::string too_long(QZ_COMPACT_MAP_MAX_KEY + 1, 'k');
  EXPECT_FALSE(map.SetAt("", &g_values[1]));
  EXPECT_FALSE(map.AddValue("", &g_values[1]));
  EXPECT_FALSE(map.SetAt(View(too_long), &g_values[1]));  // not cut to 16 bits
  EXPECT_FALSE(map.AddValue(View(too_long), &g_values[1]));
  void* value = nullptr;
  EXPECT_FALSE(map.Lookup("", value));
  EXPECT_FALSE(map.Lookup(View(too_long), value));
  EXPECT_FALSE(map.Lookup(View(std::string(1, 'k')), value));  // what a cut length would match
  // None of the four refused insertions may leave a partial entry behind.
  EXPECT_EQ(Entries(map), (std::vector<std::pair<std::string, void*>>{{"Size", &g_values[0]}}));

  ASSERT_TRUE(map.SetAt(View(longest), &g_values[2]));
  EXPECT_TRUE(map.Lookup(View(longest), value));
  EXPECT_EQ(Entries(map).back().first, longest);
}

TEST(CompactStringMap, OnlyLongKeysAndNewChunksAllocate) {
  CQZ_CompactStringMap map;
  ScopedTestHeap heap;
  const char* inline_keys[] = {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7"};
  for (const char* key : inline_keys) ASSERT_TRUE(map.SetAt(key, nullptr));
  EXPECT_EQ(heap.Allocations(), 1);  // one chunk holds eight entries
  // This key has 8 bytes, one more than fits inline, and is the ninth entry. It therefore needs a
  // copy and a second chunk, and two chunks need an index block above them: 1 + 3 = 4 allocations.
  ASSERT_TRUE(map.SetAt("MediaBox", nullptr));
  EXPECT_EQ(heap.Allocations(), 4);  // the key copy, a second chunk and the index block
  map.RemoveAll();                   // frees the key copy (leak check)
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetStartPosition(), 0);
}

TEST(CompactStringMap, FailedAllocationChangesNothing) {
  CQZ_CompactStringMap map;
  // Eight short keys fill the first chunk exactly, so the next insertion must allocate.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(map.SetAt(View("K" + std::to_string(i)), nullptr));
  // The number is how many allocations succeed before one fails. X fits inline and makes no copy,
  // so its first allocation is already the chunk. Resources with 2 gets its copy and its chunk and
  // then fails on the index block.
  struct Case {  // the failing block: key copy, chunk, chunk after the copy, index block
    const char* key;
    int successes;
  } cases[] = {{"Resources", 0}, {"X", 0}, {"Resources", 1}, {"Resources", 2}};
  for (const Case& c : cases) {
    ScopedTestHeap heap(c.successes);
    EXPECT_FALSE(map.SetAt(c.key, &g_values[0])) << c.key << c.successes;
  }
  EXPECT_EQ(map.GetCount(), 8);
  void* value = nullptr;
  // An entry half made by a failed insertion must not be found later.
  EXPECT_FALSE(map.Lookup("Resources", value));
}

TEST(CompactStringMap, EntriesMayBeRemovedDuringAWalk) {
  CQZ_CompactStringMap map;
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(map.SetAt(View("Key" + std::to_string(i)), &g_values[i]));
  int visited = 0;
  for (int32_t position = map.GetStartPosition(); position; ++visited) {
    CQZ_String8View key;
    void* value = nullptr;
    // The call moves the position on before it returns, which is why the returned entry can be
    // removed at once.
    map.GetNextAssoc(position, key, value);
    // The key is only a view, so an owned copy keeps its bytes valid while its entry is being
    // removed.
    ASSERT_TRUE(map.RemoveKey(CQZ_String8(key)));  // the entry just returned
    if (visited == 0) {
      // The position already stands on Key1 here. The walk must pass over the emptied slot, so 19
      // of the 20 entries are visited.
      ASSERT_TRUE(map.RemoveKey("Key1"));  // the entry the position points at
    }
  }
  EXPECT_EQ(visited, 19);
  EXPECT_EQ(map.GetCount(), 0);
  // Position 0 is a valid argument and answers null.
  int32_t end = 0;
  EXPECT_EQ(map.GetNextValue(end), nullptr);
}

}  // namespace

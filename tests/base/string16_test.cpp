/*
 * Tests a counted string of 16-bit units: building, appending, searching, lower-casing and buffer
 * sharing. Copies must behave as independent values even where they share a buffer, so several
 * tests edit one string and then check the other. Units() reads by length rather than up to a
 * zero, which keeps embedded zero units visible in comparisons.
 */
#include "base/cqz_string16.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/base/memory_fixture.h"
#include "tests/base/test_heap.h"

namespace {

std::u16string Units(const CQZ_String16& s) { return std::u16string(s.c_str(), s.GetLength()); }

TEST(String16, ConstructionAndAppending) {
  EXPECT_EQ(CQZ_String16(u"\u05E9\u05DC\u05D5\u05DD").GetLength(), 4);
  EXPECT_EQ(CQZ_String16(u"a\0b", 3).GetLength(), 3);
  EXPECT_TRUE(CQZ_String16(nullptr).IsEmpty());
  EXPECT_EQ(CQZ_String16(u'\0').GetLength(), 1);

  CQZ_String16 text(u"ab");
  CQZ_String16 copy = text;
  copy += u'c';
  copy += u"de";
  // Appending a string to itself reads from the buffer that the append may replace.
  copy += copy;
  EXPECT_EQ(Units(text), u"ab");
  EXPECT_EQ(Units(copy), u"abcdeabcde");
  copy = u"";
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(String16, ReserveKeepsTheTextAndAvoidsLaterAllocation) {
  CQZ_String16 text(u"ab");
  text.Reserve(10);
  EXPECT_EQ(Units(text), u"ab");
  // Counting starts after Reserve. The two units present and the eight appended ones make exactly
  // the ten reserved.
  ScopedAllocationCount count;
  for (int i = 0; i < 8; ++i) text += u'x';
  EXPECT_EQ(count.allocations(), 0);
  EXPECT_EQ(text.GetLength(), 10);
}

TEST(String16, CompareFindAndSubstrings) {
  // Units compare as unsigned values, so U+FFFF sorts above 'a', and a string sorts after its own
  // prefix.
  struct CompareCase {
    const char16_t* left;
    const char16_t* right;
    int expected;
  } compares[] = {
      {u"", u"", 0},       {u"", u"a", -1},      {u"a", u"", 1},
      {u"ab", u"abc", -1}, {u"\uFFFF", u"a", 1}, {u"\u05D0", u"\u05D1", -1},
  };
  for (const CompareCase& c : compares) {
    EXPECT_EQ(CQZ_String16(c.left).Compare(CQZ_String16(c.right)), c.expected);
  }

  // The units are a b c a b, a zero, then a b at 6 and 7. Find does not reach the last pair, but
  // Right(2) does, because it goes by the length.
  const CQZ_String16 text(u"abcab\0ab", 8);
  EXPECT_EQ(text.Find(u"ab"), 0);
  EXPECT_EQ(text.Find(u"ab", 1), 3);
  EXPECT_EQ(text.Find(u"ab", 4), -1);  // stops at the zero unit
  EXPECT_EQ(text.Find(u"abcx"), -1);
  EXPECT_EQ(text.Find(u"a", 9), -1);
  EXPECT_EQ(CQZ_String16().Find(u"a"), -1);

  EXPECT_EQ(Units(text.Mid(1, 2)), u"bc");
  EXPECT_EQ(Units(text.Right(2)), u"ab");
  // Taking the whole string shares the buffer instead of copying it.
  EXPECT_EQ(text.Mid(0, 8).c_str(), text.c_str());

  CQZ_String16 mixed(u"AbC\u00C0\u05D0Z");
  CQZ_String16 lower = mixed;
  lower.MakeLower();
  EXPECT_EQ(Units(lower), u"abc\u00E0\u05D0z");
  EXPECT_EQ(Units(mixed), u"AbC\u00C0\u05D0Z");

  // Other cased alphabets fold too, unit for unit; the multiplication sign
  // among the Latin capitals and caseless scripts stay.
  CQZ_String16 world(u"\u041F\u0420\u041E\u0426\u0415\u0421\u0421 \u0401\u0416 \u0394\u03A3 \u0100\u0139\u00D7\u0178");
  world.MakeLower();
  EXPECT_EQ(Units(world), u"\u043F\u0440\u043E\u0446\u0435\u0441\u0441 \u0451\u0436 \u03B4\u03C3 \u0101\u013A\u00D7\u00FF");
}

TEST(String16, LockedBufferIsCopiedNotShared) {
  CQZ_String16 locked(u"abc");
  char16_t* units = locked.LockBuffer();
  ASSERT_NE(units, nullptr);
  CQZ_String16 copy = locked;
  units[0] = u'X';
  // The write through the locked pointer must not reach the copy made before it.
  EXPECT_EQ(Units(copy), u"abc");
  EXPECT_EQ(Units(locked), u"Xbc");
}

}  // namespace

namespace {

// Building a long string one unit at a time must not copy the whole string on
// every append: the number of allocations stays logarithmic.
TEST(String16, RepeatedAppendsReallocateRarely) {
  ScopedTestHeap heap;
  CQZ_String16 text;
  for (int i = 0; i < 100000; ++i) text += u'x';
  EXPECT_EQ(text.GetLength(), 100000);
  // Doubling from one unit would take about 17 allocations and growth by half about 29, while one
  // for every append would take 100000.
  EXPECT_LT(heap.Allocations(), 64);
}

}  // namespace

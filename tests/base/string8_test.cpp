/*
 * Tests a counted, reference-counted byte string. Copies share one buffer until one of them is
 * edited, and the tests check this by comparing c_str() pointers and by counting allocations and
 * frees. Text() reads by length, so zero bytes inside a string take part in comparisons. Further
 * tests cover a locked buffer, which is not shared with copies, positions and counts outside the
 * string, and allocations that fail halfway through a series of edits.
 */
#include "base/cqz_string8.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/base/memory_fixture.h"

namespace {

std::string Text(const CQZ_String8& s) { return std::string(s.c_str(), s.GetLength()); }

TEST(String8, EditingACopyUnsharesItWithOneAllocation) {
  const CQZ_String8 tail("gh");
  // Each edit runs on a string that shares its buffer with another. Insert returns the new length,
  // and Remove and Replace return how many matches they handled.
  struct Case {
    const char* name;
    std::function<void(CQZ_String8&)> edit;
    const char* expected;
  } cases[] = {
      {"append text", [](CQZ_String8& s) { s += "gh"; }, "abCDefgh"},
      {"append string", [&](CQZ_String8& s) { s += tail; }, "abCDefgh"},
      {"insert", [](CQZ_String8& s) { EXPECT_EQ(s.Insert(0, 'x'), 7); }, "xabCDef"},
      {"delete", [](CQZ_String8& s) { s.Delete(1, 2); }, "aDef"},
      {"remove", [](CQZ_String8& s) { EXPECT_EQ(s.Remove('e'), 1); }, "abCDf"},
      {"replace", [](CQZ_String8& s) { EXPECT_EQ(s.Replace("CD", "XYZ"), 1); }, "abXYZef"},
      {"lower", [](CQZ_String8& s) { s.MakeLower(); }, "abcdef"},
      {"write through buffer",
       [](CQZ_String8& s) {
         // Asking for no extra room still has to give a private buffer, or the write would change
         // the original too. ReleaseBuffer(-1) then measures the length again.
         s.GetBuffer(0)[0] = 'z';
         s.ReleaseBuffer(-1);
       },
       "zbCDef"},
  };
  for (const Case& c : cases) {
    CQZ_String8 original("abCDef");
    CQZ_String8 copy = original;
    EXPECT_EQ(copy.c_str(), original.c_str()) << c.name << ": a copy shares the buffer";
    // Created after the copy, so the count covers the edit alone. Exactly one allocation means
    // that unsharing and growing happen in a single step.
    ScopedAllocationCount count;
    c.edit(copy);
    EXPECT_EQ(Text(original), "abCDef") << c.name;
    EXPECT_EQ(Text(copy), c.expected) << c.name;
    EXPECT_EQ(count.allocations(), 1) << c.name;
  }
}

TEST(String8, LockedBufferIsNeverShared) {
  CQZ_String8 locked("abcdef");
  char* chars = locked.LockBuffer();
  ASSERT_NE(chars, nullptr);
  CQZ_String8 copy = locked;
  EXPECT_NE(copy.c_str(), locked.c_str());
  // Written after the copy was made: the change must show in the locked string and not in the
  // copy.
  chars[0] = 'X';
  EXPECT_EQ(Text(locked), "Xbcdef");
  EXPECT_EQ(Text(copy), "abcdef");

  // Assigning a string that fits copies into the locked buffer, which stays locked.
  locked = CQZ_String8("xyz");
  EXPECT_EQ(locked.c_str(), chars);
  EXPECT_EQ(Text(locked), "xyz");
  CQZ_String8 second = locked;
  EXPECT_NE(second.c_str(), locked.c_str());

  // One that does not fit gets a new buffer, an ordinary shared one.
  locked = CQZ_String8("a longer text");
  EXPECT_NE(locked.c_str(), chars);
  CQZ_String8 third = locked;
  EXPECT_EQ(third.c_str(), locked.c_str());
}

TEST(String8, BufferOperations) {
  CQZ_String8 empty;
  // An empty string has no buffer to hand out, yet c_str() still gives a readable empty text.
  EXPECT_EQ(empty.GetBuffer(0), nullptr);
  EXPECT_EQ(empty.LockBuffer(), nullptr);
  EXPECT_STREQ(empty.c_str(), "");

  CQZ_String8 text("abc");
  {
    ScopedAllocationCount count;
    // Cutting the string to nothing gives its buffer back at once, hence the one free.
    text.ReleaseBuffer(0);
    EXPECT_EQ(count.frees(), 1);
  }
  EXPECT_TRUE(text.IsEmpty());

  // Direct writing: measured to the first zero, or cut to an explicit length,
  // never past the capacity.
  char* buffer = text.GetBuffer(8);
  ASSERT_NE(buffer, nullptr);
  // All eight bytes are filled and no zero is written after them, so the measured length has to
  // stop at 8.
  std::memcpy(buffer, "12345678", 8);
  text.ReleaseBuffer(-1);
  EXPECT_EQ(Text(text), "12345678");
  text.GetBuffer(8)[3] = 0;
  text.ReleaseBuffer(-1);
  EXPECT_EQ(Text(text), "123");
  // The length is capped at 8, so the bytes behind the zero at index 3 belong to the string again.
  text.ReleaseBuffer(1000);
  EXPECT_EQ(text.GetLength(), 8);

  // Zero bytes are kept by the counted constructors.
  CQZ_String8 binary("a\0b", 3);
  EXPECT_EQ(binary.GetLength(), 3);
  EXPECT_EQ(CQZ_String8('\0').GetLength(), 1);
  // A null pointer with a negative length gives an empty string.
  EXPECT_EQ(CQZ_String8(static_cast<const uint8_t*>(nullptr), -5).GetLength(), 0);
  EXPECT_EQ(Text(CQZ_String8(CQZ_String8View("ab"), CQZ_String8View("cd"))), "abcd");
}

TEST(String8, Substrings) {
  const CQZ_String8 letters("abcdef");
  // Ranges are clipped to the string: Mid(3, 10) ends at the last character, a negative start
  // counts as 0, and a start past the end or a negative count gives an empty result.
  struct Case {
    CQZ_String8 result;
    const char* expected;
  } cases[] = {
      {letters.Mid(3, 10), "def"}, {letters.Mid(10, 2), ""},      {letters.Mid(-2, 2), "ab"},
      {letters.Mid(2), "cdef"},    {letters.Left(2), "ab"},       {letters.Left(-1), ""},
      {letters.Right(2), "ef"},    {letters.Right(99), "abcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.result), c.expected);
  // A range that covers the whole string returns the same buffer instead of a copy.
  EXPECT_EQ(letters.Mid(0, 6).c_str(), letters.c_str());
  EXPECT_EQ(letters.Right(6).c_str(), letters.c_str());
}

TEST(String8, Search) {
  const CQZ_String8 text("ab\0d", 4);
  EXPECT_EQ(text.Find('d'), -1);  // the character search stops at the zero byte
  // The view search goes by length, so it passes the zero byte that stops the character search.
  EXPECT_EQ(text.Find(CQZ_String8View("d")), 3);
  EXPECT_EQ(text.Find('\0'), 2);
  EXPECT_EQ(text.Find('b', 2), -1);
  EXPECT_EQ(text.Find('a', 4), -1);
  // An empty pattern is never found, not even at the start.
  EXPECT_EQ(text.Find(CQZ_String8View("")), -1);
  EXPECT_EQ(text.Find(CQZ_String8View("ab"), 1), -1);
  EXPECT_EQ(CQZ_String8().Find('a'), -1);

  // The pattern matches two bytes at index 0 and then fails, so the search has to go on from there
  // to the full match at index 2.
  const uint8_t range[] = {1, 2, 1, 2, 3};
  const uint8_t pattern[] = {1, 2, 3};
  EXPECT_EQ(QZ_FindBytes(range, 5, pattern, 3), range + 2);
  EXPECT_EQ(QZ_FindBytes(range, 2, pattern, 3), nullptr);
  EXPECT_EQ(QZ_FindBytes(range, 5, pattern, 0), nullptr);
}

TEST(String8, Replace) {
  // Matches are taken from left to right without overlap, so "aaaa" holds "aa" twice. Inserted
  // text is not searched again, or replacing "abc" by "abcabc" would not end. An empty search text
  // changes nothing.
  struct Case {
    const char* text;
    const char* old_text;
    const char* new_text;
    int32_t count;
    const char* expected;
  } cases[] = {
      {"aaa", "a", "", 3, ""},
      {"aaaa", "aa", "b", 2, "bb"},
      {"abcabc", "bc", "XYZ", 2, "aXYZaXYZ"},
      {"abc", "x", "y", 0, "abc"},
      {"abc", "", "y", 0, "abc"},
      {"abc", "abc", "abcabc", 1, "abcabc"},
  };
  for (const Case& c : cases) {
    CQZ_String8 s(c.text);
    EXPECT_EQ(s.Replace(c.old_text, c.new_text), c.count) << c.text;
    EXPECT_EQ(Text(s), c.expected) << c.text;
  }
  CQZ_String8 gone("aaa");
  gone.Replace("a", "");
  // Even with every character removed, c_str() must point at a terminating zero.
  EXPECT_EQ(gone.c_str()[0], 0);
  EXPECT_EQ(gone.GetLength(), 0);
}

TEST(String8, Comparison) {
  // Bytes compare as unsigned, so 0x80 sorts above 'a'. Ignoring case folds ASCII letters alone:
  // 0xE9 and 0xC9 stay different, and so do '[' and '{', although they differ by 0x20 just like a
  // letter and its capital.
  struct Case {
    const char* left;
    const char* right;
    int compare;
    bool equal_no_case;
  } cases[] = {
      {"ab", "abc", -1, false}, {"abc", "ab", 1, false},   {"", "", 0, true},
      {"", "a", -1, false},     {"Type", "TYPE", 1, true}, {"\xE9", "\xC9", 1, false},
      {"\x80", "a", 1, false},  {"a[", "A{", 1, false},
  };
  for (const Case& c : cases) {
    CQZ_String8 left(c.left);
    EXPECT_EQ(left.Compare(c.right), c.compare) << c.left << " " << c.right;
    EXPECT_EQ(left.EqualNoCase(c.right), c.equal_no_case) << c.left << " " << c.right;
    EXPECT_EQ(left.Equal(c.right), c.compare == 0);
  }
  // A string that never had a buffer equals one built from empty text.
  EXPECT_TRUE(CQZ_String8() == CQZ_String8(""));
  EXPECT_FALSE(CQZ_String8("a") == CQZ_String8());
}

TEST(String8, EditingEdges) {
  CQZ_String8 s;
  // Positions are clamped: 5 becomes the end of the empty string and -3 becomes the front, which
  // gives "yx". The result is the new length.
  EXPECT_EQ(s.Insert(5, 'x'), 1);
  EXPECT_EQ(s.Insert(-3, 'y'), 2);
  EXPECT_EQ(Text(s), "yx");
  s.Delete(1, 100);
  EXPECT_EQ(Text(s), "y");
  // A start past the end and a zero count both leave the text alone.
  s.Delete(5, 1);
  s.Delete(-1, 0);
  EXPECT_EQ(Text(s), "y");
  // The negative start becomes 0, so the one remaining character goes.
  s.Delete(-4, 1);
  EXPECT_TRUE(s.IsEmpty());
  CQZ_String8 self("ab");
  self += self;
  EXPECT_EQ(Text(self), "abab");
  // Assigned from inside its own buffer.
  self = self.c_str() + (self.GetLength() - 3);
  EXPECT_EQ(Text(self), "bab");
}

TEST(String8, Tags) {
  // GetID packs four bytes with the first one highest and fills missing ones with zero: "ab" is
  // 0x61, 0x62 and so 0x61620000. A start outside the string gives 0.
  struct Case {
    const char* text;
    int32_t start;
    uint32_t id;
  } cases[] = {
      {"QZMP", 0, 0x515A4D50},
      {"xQZMPy", 1, 0x515A4D50},
      {"ab", 0, 0x61620000},
      {"ab", 1, 0x62000000},
      {"ab", 2, 0},
      {"ab", -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CQZ_String8(c.text).GetID(c.start), c.id) << c.text << " " << c.start;
    EXPECT_EQ(CQZ_String8View(c.text).GetID(c.start), c.id);
  }
}

TEST(String8, FailedOrAbsurdAllocationLeavesAClearResult) {
  // The literal is far shorter than the stated length, so the refusal has to come before any bytes
  // are copied.
  EXPECT_TRUE(CQZ_String8("x", QZ_STRING_MAX_LENGTH + 1).IsEmpty());
  CQZ_String8 text("abc");
  EXPECT_EQ(text.GetBuffer(INT32_MAX), nullptr);
  EXPECT_EQ(Text(text), "abc");

  // This second reference makes each edit of text need a new buffer, which then cannot be had.
  CQZ_String8 shared = text;
  ScopedFailingAllocation failing;
  EXPECT_TRUE(CQZ_String8("new").IsEmpty());
  text += "def";
  EXPECT_EQ(Text(text), "abc");
  // A failed Insert reports the old length, and a failed Replace reports no replacements.
  EXPECT_EQ(text.Insert(0, 'x'), 3);
  EXPECT_EQ(text.Replace("b", "x"), 0);
  text.MakeLower();
  EXPECT_EQ(Text(text), "abc");
  EXPECT_EQ(text.GetBuffer(10), nullptr);
  EXPECT_EQ(text.LockBuffer(), nullptr);
  EXPECT_TRUE(text.Mid(1, 1).IsEmpty());
  // Unlike the edits above, a failed Format does not keep the old text but leaves the string
  // empty.
  EXPECT_FALSE(text.Format("%d", 5));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(Text(shared), "abc");
}

}  // namespace

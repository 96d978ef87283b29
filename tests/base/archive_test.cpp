/*
 * Checks the binary archive by writing items, comparing the exact bytes and reading them back in
 * the same order. Integers take four bytes, low byte first, and strings are a four-byte length
 * followed by their bytes without a terminator. The stream carries no type marks, so reader and
 * writer must agree on the sequence. Shortened data shows which targets change and where the read
 * position stops.
 */
#include "base/cqz_archive.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cqz_string8.h"

namespace {

std::string Hex(const CQZ_ByteBuffer& buffer) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (int32_t n = 0; n < buffer.GetSize(); ++n) {
    hex += kDigits[buffer.GetBuffer()[n] >> 4];
    hex += kDigits[buffer.GetBuffer()[n] & 15];
  }
  return hex;
}

TEST(Archive, WritesLittleEndianItemsAndReadsThemBack) {
  CQZ_ArchiveWriter writer;
  writer << 1 << CQZ_String8View("abc") << -2 << CQZ_String8View();
  ASSERT_TRUE(writer.Write("xy", 2));
  // The bytes split into 01000000, 03000000 616263, feffffff, 00000000 and 7879. Write adds no
  // length, so its reader must know the count.
  EXPECT_EQ(Hex(writer), "0100000003000000616263feffffff000000007879");
  EXPECT_FALSE(writer.HasFailed());

  CQZ_ArchiveReader reader(writer.GetBuffer(), writer.GetSize());
  int32_t first = 0, second = 0;
  // The old text shows that reading a zero length replaces the target with an empty string.
  CQZ_String8 text, empty("stale");
  reader >> first >> text >> second >> empty;
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(text.Equal("abc"));
  EXPECT_EQ(second, -2);
  EXPECT_TRUE(empty.IsEmpty());
  char raw[3] = {};
  EXPECT_FALSE(reader.Read(raw, 3));  // only 2 bytes remain: nothing moves
  EXPECT_TRUE(reader.Read(raw, 2));
  EXPECT_STREQ(raw, "xy");
  EXPECT_EQ(reader.GetPosition(), reader.GetSize());
}

TEST(Archive, TruncatedInputNeverReadsPastTheEnd) {
  const uint8_t archive[] = {0x01, 0, 0, 0, 0x03, 0, 0, 0, 'a', 'b', 'c'};
  // With 10 bytes the integer and the length 3 are consumed, but only two characters remain, so
  // the text is emptied and the position stays at 8. With 7 bytes the length itself is incomplete,
  // so the text and position 4 stay.
  struct {
    int32_t size;
    int32_t integer;
    const char* text;
    int32_t position;
  } const cases[] = {
      {11, 1, "abc", 11}, {10, 1, "", 8},    // the length is consumed, the short bytes are not
      {8, 1, "", 8},      {7, 1, "old", 4},  // fewer than 4 bytes for the length: unchanged
      {3, 99, "old", 0},  {0, 99, "old", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    CQZ_ArchiveReader reader(archive, c.size);
    int32_t integer = 99;
    CQZ_String8 text("old");
    reader >> integer >> text;
    EXPECT_EQ(integer, c.integer);
    EXPECT_TRUE(text.Equal(c.text));
    EXPECT_EQ(reader.GetPosition(), c.position);
  }

  // Lengths that are negative or larger than all the data.
  const uint8_t hostile[] = {0xff, 0xff, 0xff, 0x7f, 'a', 0x00, 0x00, 0x00, 0x80, 'b'};
  CQZ_ArchiveReader reader(hostile, sizeof(hostile));
  CQZ_String8 text("old");
  // The first four bytes give the length 2147483647, far more than the six bytes left. The length
  // is consumed and the text emptied.
  reader >> text;
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(reader.GetPosition(), 4);
  // A negative count is refused without moving the position, as the next read from 4 to 8
  // confirms.
  EXPECT_FALSE(reader.Read(&text, -1));
  int32_t skip;
  reader >> skip;  // 'a' and three more bytes
  EXPECT_EQ(reader.GetPosition(), 8);
  reader >> text;
  EXPECT_EQ(reader.GetPosition(), 8);  // two bytes left: unchanged
}

}  // namespace

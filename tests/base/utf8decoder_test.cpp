#include "base/cqz_utf8decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cqz_string16.h"

namespace {

std::u16string Decode(const std::vector<uint8_t>& bytes) {
  CQZ_Utf8Decoder decoder;
  for (uint8_t byte : bytes) decoder.Input(byte);
  const CQZ_String16 result = decoder.GetResult();
  return std::u16string(result.c_str(), static_cast<size_t>(result.GetLength()));
}

TEST(Utf8Decoder, DecodesValidAndSkipsInvalidSequences) {
  struct {
    std::vector<uint8_t> bytes;
    std::u16string units;
  } const cases[] = {
      {{'A', 0xC3, 0xA9}, u"A\u00E9"},
      {{0xE2, 0x82, 0xAC}, u"\u20AC"},
      {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
      {{0xF4, 0x8F, 0xBF, 0xBF}, u"\xDBFF\xDFFF"},  // U+10FFFF, the last code point
      {{0x80}, u""},                                // a lone continuation byte
      {{'a', 0xBF, 0xBF, 'b'}, u"ab"},
      {{0xE2, 0x82, 'x'}, u"x"},        // cut short by an ASCII byte
      {{0xE2, 0xC3, 0xA9}, u"\u00E9"},  // a new lead byte replaces the unfinished one
      {{0xE2, 0x82}, u""},              // unfinished at the end
      {{0xFE, 0xFF, 'z'}, u"z"},
      {{0xC0, 0xAF}, u"/"},             // overlong forms are accepted
      {{0xF4, 0x90, 0x80, 0x80}, u""},  // above U+10FFFF: dropped
      {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF, 'q'}, u"q"},
      {{0x00, 0x7F}, std::u16string(u"\0\x7F", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Decode(c.bytes), c.units);
  }
}

TEST(Utf8Decoder, CodePointsDropAnUnfinishedSequenceAndClearStartsOver) {
  CQZ_Utf8Decoder decoder;
  decoder.Input(0xE2);
  decoder.AppendCodePoint(0x41);
  decoder.Input(0x82);  // now a stray continuation byte
  decoder.AppendCodePoint(0x1F600);
  decoder.AppendCodePoint(0x110000);
  CQZ_String16 result = decoder.GetResult();
  EXPECT_EQ(std::u16string(result.c_str(), static_cast<size_t>(result.GetLength())),
            u"A\xD83D\xDE00");

  decoder.Input(0xE2);
  decoder.Clear();
  decoder.Input(0xAC);
  decoder.Input('k');
  result = decoder.GetResult();
  EXPECT_EQ(std::u16string(result.c_str(), static_cast<size_t>(result.GetLength())), u"k");
  EXPECT_TRUE(decoder.IsComplete());
}

}  // namespace

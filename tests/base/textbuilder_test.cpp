/*
 * Checks the text and bytes that the two builders collect. Narrow output is compared through
 * Contents, which reads the raw buffer. The wide builder is read back as a string, with a zero
 * unit among its contents.
 */
#include "base/cqz_textbuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"
#include "base/cqz_widetextbuilder.h"

namespace {

// Takes the length from GetSize, so no terminator is needed and embedded zeros are kept.
std::string Contents(const CQZ_ByteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetBuffer()),
                     static_cast<size_t>(buffer.GetSize()));
}

TEST(TextBuilder, AppendsTextIntegersAndOtherBuffers) {
  CQZ_TextBuilder inner;
  inner << "BT";
  CQZ_TextBuilder builder;
  // INT32_MIN has no positive int32_t counterpart, so a writer that simply negated it would
  // overflow.
  builder << "q " << 0 << " " << -5 << " " << INT32_MIN << " " << INT32_MAX << "\n"
          << inner << CQZ_String8View();
  EXPECT_EQ(Contents(builder), "q 0 -5 -2147483648 2147483647\nBT");
  EXPECT_EQ(builder.GetByteString(), CQZ_String8("q 0 -5 -2147483648 2147483647\nBT"));
}

TEST(TextBuilder, NumbersAreNarrowedToFloatsAndWrittenAsTheirShortestText) {
  struct {
    double value;
    const char* text;
  } const cases[] = {
      {0.5, "0.5"},        {-2.5, "-2.5"},      {1.0 / 3, "0.333333"},
      {std::nan(""), "0"}, {4e-7, "0.0000004"},  // a tiny matrix coefficient must not print as 0
      {1e-300, "0"},                             // zero once narrowed
  };
  for (const auto& c : cases) {
    CQZ_TextBuilder builder;
    builder << c.value;
    EXPECT_EQ(Contents(builder), c.text) << c.value;
  }
}

TEST(WideTextBuilder, GathersUnitsIntoAString) {
  CQZ_WideTextBuilder builder;
  EXPECT_TRUE(builder.GetWideString().IsEmpty());
  ASSERT_TRUE(builder.AppendChar(u'a'));
  builder << CQZ_String16(u"\u20ACb") << CQZ_String16();
  // Zero counts as content here, making four units: a, the euro sign, b and 0.
  ASSERT_TRUE(builder.AppendChar(0));
  const CQZ_String16 text = builder.GetWideString();
  EXPECT_EQ(std::u16string(text.c_str(), static_cast<size_t>(text.GetLength())),
            std::u16string(u"a\u20ACb\0", 4));
  // Two bytes are one char16_t, so three of the four units remain.
  builder.Delete(0, 2);  // whole units are bytes to the buffer
  EXPECT_EQ(builder.GetWideString().GetLength(), 3);
}

}  // namespace

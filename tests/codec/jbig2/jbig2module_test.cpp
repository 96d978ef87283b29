/*
 * Tests the module's one-call Decode, which turns JBIG2 data into a caller's buffer where 0 is
 * black, the reverse of the bitmap's 1 for black. A page holding one generic region is encoded in
 * memory, decoded through the registry's module and compared pixel by pixel; the failure test
 * checks what is left in the buffer.
 */
#include "codec/jbig2/cqz_jbig2module.h"

#include <gtest/gtest.h>

#include "codec/cqz_codecregistry.h"
#include "tests/codec/jbig2/jbig2_test_encoder.h"

namespace {

// Four x, y pairs. They go into the region header and to the encoder alike; if the two differed,
// the decoder would form other contexts and get wrong pixels.
const int kNominalAt0[8] = {3, -1, -3, -1, 2, -2, -2, -2};

std::vector<uint8_t> PageWithRegion(const TestBitmap& bitmap) {
  TestStream region = RegionInfo(bitmap.width, bitmap.height, 0, 0, 0);
  region.U8(0);
  for (int v : kNominalAt0) region.U8(uint8_t(v));
  TestMqEncoder encoder;
  // Template 0 forms a 16-bit context, hence 2^16 entries.
  std::vector<CQZ_Jbig2ArithContext> cx(65536);
  EncodeGenericRegion(encoder, cx.data(), bitmap, 0, kNominalAt0, false);
  region.Append(encoder.Finish());
  TestStream s;
  s.PageInfo(0, uint32_t(bitmap.width), uint32_t(bitmap.height)).Segment(1, 38, {}, region.bytes);
  return s.bytes;
}

TEST(Jbig2Module, RegistrySlotDecodesWithZeroForBlack) {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  ASSERT_NE(registry->jbig2Module, nullptr);
  TestBitmap bitmap = TestBitmap::FromRows({"#.......##", "..........", ".........#"});
  std::vector<uint8_t> data = PageWithRegion(bitmap);
  // A pitch of 3 bytes: the inversion covers every byte, not only whole words.
  std::vector<uint8_t> out(3 * 3, 0x5A);
  ASSERT_TRUE(registry->jbig2Module->Decode(10, 3, data.data(), uint32_t(data.size()), nullptr, 0,
                                            out.data(), 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ((out[y * 3 + x / 8] >> (7 - x % 8)) & 1, 1 - bitmap.At(x, y)) << x << "," << y;
  EXPECT_EQ(out[2], 0xFF);  // padding byte cleared, then inverted
  CQZ_CodecRegistry::Destroy(registry);
}

TEST(Jbig2Module, FailureLeavesTheBufferUninverted) {
  CQZ_Jbig2Module module;
  // A lone segment header of type 50 with no data, and no page information before it.
  const uint8_t no_page[] = {0, 0, 0, 0, 50, 0, 1, 0, 0, 0, 0};
  std::vector<uint8_t> out(4 * 2, 0x77);
  EXPECT_FALSE(module.Decode(8, 2, no_page, sizeof(no_page), nullptr, 0, out.data(), 4));
  // The old 0x77 bytes are cleared, but not inverted to 0xFF.
  EXPECT_EQ(out, std::vector<uint8_t>(8, 0));
  EXPECT_FALSE(module.Decode(8, 2, nullptr, 0, nullptr, 0, out.data(), 4));  // empty data
  // 64 pixels need 8 bytes a row, more than the pitch of 4.
  EXPECT_FALSE(module.Decode(64, 2, no_page, sizeof(no_page), nullptr, 0, out.data(), 4));
}

}  // namespace

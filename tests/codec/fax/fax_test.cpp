/*
 * Tests the CCITT fax decoder and the Group 4 encoder. Fixtures coded from one drawing are decoded
 * row by row through a scanline decoder and as a whole by QZ_FaxG4Decode, and the encoder must
 * reproduce the Group 4 fixture byte for byte. Short bit strings, packed by FromBits, pin down
 * single codes and modes. The last test passes bad sizes and noise.
 */
#include "codec/fax/cqz_faxmodule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codec/codec_test_support.h"

namespace {

// The drawing the fixtures were encoded from (rows padded to bytes, 1 = white).
constexpr int kWidth = 203;
constexpr int kHeight = 61;
// 203 pixels take 26 bytes, which leaves 5 padding bits at the end of a row. The comparisons cover
// whole bytes, so padding counts too.
constexpr int kRowBytes = (kWidth + 7) / 8;

// k selects the coding as in CCITTFaxDecode: negative for purely two-dimensional rows, 0 for
// one-dimensional ones, positive for a mixture.
struct FaxParams {
  int k;
  bool endOfLine, byteAlign, blackIs1;
};

// Rows of the decoder trimmed to kRowBytes each, as many as it delivers.
Bytes DecodeFax(const Bytes& data, const FaxParams& p, int rows = kHeight) {
  CQZ_FaxModule module;
  std::unique_ptr<CQZ_ScanlineDecoder> decoder(module.CreateDecoder(
      data.data(), data.size(), kWidth, rows, p.k, p.endOfLine, p.byteAlign, p.blackIs1, 0, 0));
  // ASSERT_NE cannot be used in a function that returns a value, so the loop condition guards
  // against a null decoder.
  EXPECT_NE(decoder, nullptr);
  Bytes out;
  for (int y = 0; decoder && y < rows; ++y) {
    const uint8_t* row = decoder->GetScanline(y);
    // Stops at the first missing row, so the size of the result tells how many rows were
    // delivered.
    if (!row) break;
    out.insert(out.end(), row, row + kRowBytes);
  }
  return out;
}

std::string Bits(const uint8_t* data, size_t count) {
  std::string bits;
  // Takes the highest bit of a byte first, the order in which fax codes are packed; FromBits does
  // the reverse and leaves zeros in the last byte.
  for (size_t i = 0; i < count; ++i) bits += ((data[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return bits;
}

Bytes FromBits(const std::string& bits) {
  Bytes out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  }
  return out;
}

TEST(Fax, DecodesIndependentlyEncodedImages) {
  const Bytes bitmap = ReadFixture("fax_bitmap.raw");
  // ReadFixture returns no bytes when a file cannot be opened, so a missing fixture is caught
  // here.
  ASSERT_EQ(bitmap.size(), size_t(kRowBytes * kHeight));
  Bytes inverted = bitmap;
  for (uint8_t& b : inverted) b = uint8_t(~b);
  struct Case {
    const char* fixture;
    FaxParams params;
    const Bytes* expected;
  };
  for (const Case& c : {Case{"fax_g4.bin", {-1, false, false, false}, &bitmap},
                        Case{"fax_g3_1d.bin", {0, false, false, false}, &bitmap},
                        Case{"fax_g3_2d_eol.bin", {4, true, false, false}, &bitmap},
                        Case{"fax_g3_aligned_eol.bin", {0, true, true, false}, &bitmap},
                        Case{"fax_g4_blackis1.bin", {-1, false, false, true}, &inverted}}) {
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(DecodeFax(ReadFixture(c.fixture), c.params), *c.expected);
  }
}

TEST(Fax, WholeImageGroup4DecodeStaysWithinItsSource) {
  const Bytes bitmap = ReadFixture("fax_bitmap.raw");
  const Bytes g4 = ReadFixture("fax_g4.bin");
  Bytes dest(bitmap.size());
  int32_t position = 0;
  ASSERT_TRUE(QZ_FaxG4Decode(g4.data(), g4.size(), &position, dest.data(), kWidth, kHeight, 0));
  EXPECT_EQ(dest, bitmap);
  EXPECT_LE(position, int32_t(g4.size() * 8));
  // position counts bits. Decoding has to end within the last byte of the source, so both bounds
  // together allow just 8 values.
  EXPECT_GT(position, int32_t(g4.size() * 8 - 8));

  // Truncated data: the missing rows stay white, nothing is read beyond it.
  const Bytes half(g4.begin(), g4.begin() + g4.size() / 2);
  // The position is input as well as output, so it has to go back to the start for the new data.
  position = 0;
  ASSERT_TRUE(QZ_FaxG4Decode(half.data(), half.size(), &position, dest.data(), kWidth, kHeight, 0));
  EXPECT_EQ(position, int32_t(half.size() * 8));
  EXPECT_EQ(Bytes(dest.end() - kRowBytes, dest.end()), Bytes(kRowBytes, 0xFF));
  EXPECT_FALSE(QZ_FaxG4Decode(g4.data(), g4.size(), &position, dest.data(), kWidth, 1, 3));
}

TEST(Fax, DataEndingInsideARowGivesThatRowThenNoMore) {
  const Bytes g4 = ReadFixture("fax_g4.bin");
  const Bytes cut(g4.begin(), g4.begin() + 40);
  const Bytes rows = DecodeFax(cut, {-1, false, false, false});
  EXPECT_GT(rows.size(), 0u);
  EXPECT_LT(rows.size(), size_t(kRowBytes * kHeight));
}

TEST(Fax, EncodesLikeAnIndependentEncoderAndRoundTrips) {
  const Bytes bitmap = ReadFixture("fax_bitmap.raw");
  CQZ_FaxModule module;
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(module.EncodeG4(bitmap.data(), kWidth, kHeight, kRowBytes, encoded, size));
  CodecBuffer owned(encoded);
  // Equal bytes show that the encoder picks the same modes and codes as the one that made the
  // fixture; the round trip below would also pass with other valid choices.
  EXPECT_EQ(ToBytes(encoded, size), ReadFixture("fax_g4.bin"));
  EXPECT_EQ(DecodeFax(ToBytes(encoded, size), {-1, false, false, false}), bitmap);
}

TEST(Fax, EncodedCodeWords) {
  CQZ_FaxModule module;
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  const uint8_t white = 0xFF;
  ASSERT_TRUE(module.EncodeG4(&white, 8, 1, 1, encoded, size));
  EXPECT_EQ(ToBytes(encoded, size), Bytes{0x80});  // vertical 0, then zero fill
  // Freed by hand because the next call stores a new buffer in the same pointer.
  QZ_FreeEx(encoded, 0);

  // White 5000, black 10, white 10 against a white row: horizontal mode with
  // 2560 + 2432 + 8 for the white run, then vertical 0.
  constexpr int kLong = 5020;
  Bytes row((kLong + 7) / 8, 0xFF);
  // Clears ten bits to black: all of byte 625 and the first two of byte 626.
  for (int x = 5000; x < 5010; ++x) row[x / 8] &= uint8_t(~(0x80 >> (x % 8)));
  ASSERT_TRUE(module.EncodeG4(row.data(), kLong, 1, int32_t(row.size()), encoded, size));
  const std::string expected =
      std::string("001") + "000000011111" + "000000011101" + "10011" + "0000100" + "1";
  // Compares as many bits as the row's codes take, 44 here, and leaves out whatever the encoder
  // writes after them.
  EXPECT_EQ(Bits(encoded, expected.size()), expected);
  QZ_FreeEx(encoded, 0);
}

TEST(Fax, OneDimensionalMakeupCodes) {
  // 1728 white: make-up 1728 then terminating 0; the next row has no data.
  const Bytes data = FromBits(
      "010011011"
      "00110101");
  CQZ_FaxModule module;
  std::unique_ptr<CQZ_ScanlineDecoder> decoder(
      module.CreateDecoder(data.data(), data.size(), 1728, 2, 0, false, false, false, 0, 0));
  ASSERT_NE(decoder, nullptr);
  // 1728 pixels fill exactly 216 bytes.
  EXPECT_EQ(decoder->GetPitch(), 216);
  const uint8_t* row = decoder->GetScanline(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Bytes(row, row + 216), Bytes(216, 0xFF));
  // After the 17 code bits just 7 fill bits are left, which make no row. The source offset below
  // rounds those 17 bits up to 3 bytes.
  EXPECT_EQ(decoder->GetScanline(1), nullptr);
  EXPECT_EQ(decoder->GetSrcOffset(), 3);
}

TEST(Fax, TwoDimensionalModesAndBlackIs1) {
  // Row 0: vertical 0 against the white reference, a white row. Row 1:
  // horizontal white 3 ("1000") black 2 ("11"), then vertical 0 to the end.
  const Bytes data = FromBits(
      "1"
      "001"
      "1000"
      "11"
      "1");
  CQZ_FaxModule module;
  std::unique_ptr<CQZ_ScanlineDecoder> decoder(
      module.CreateDecoder(data.data(), data.size(), 16, 2, -1, false, false, true, 0, 0));
  ASSERT_NE(decoder, nullptr);
  const uint8_t* row = decoder->GetScanline(0);
  EXPECT_EQ(Bytes(row, row + 2), (Bytes{0x00, 0x00}));  // BlackIs1: white is 0
  row = decoder->GetScanline(1);
  ASSERT_NE(row, nullptr);
  // 0x18 has bits 3 and 4 set, counted from the left: three white pixels, two black ones, then
  // white, with black as 1.
  EXPECT_EQ(Bytes(row, row + 2), (Bytes{0x18, 0x00}));
}

TEST(Fax, HostileParametersAndDataAreBounded) {
  CQZ_FaxModule module;
  const Bytes data = ReadFixture("fax_g3_2d_eol.bin");
  EXPECT_EQ(module.CreateDecoder(data.data(), data.size(), QZ_MAX_FAX_COLUMNS + 1, 1, -1, false,
                                 false, false, 0, 0),
            nullptr);
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  // 100 pixels need 13 bytes, one more than the pitch given.
  EXPECT_FALSE(module.EncodeG4(data.data(), 100, 1, 12, encoded, size));  // pitch too small
  // Noise in every mode decodes to some rows without hanging or overrunning.
  uint32_t seed = 1;
  Bytes noise(300);
  for (int round = 0; round < 20; ++round) {
    // The seed is not reset, so each round decodes new noise, and the round number varies the
    // end-of-line and byte-align flags. The rows themselves are not checked.
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    for (int k : {-1, 0, 3}) {
      DecodeFax(noise, {k, round % 2 == 0, round % 3 == 0, false}, 200);
    }
  }
}

}  // namespace

/*
 * Exercises the JPEG module with fixture files, with images it encodes itself and with damaged
 * input. Compressed bytes go through Decoder() to a scanline decoder, ReadAllRows() packs its rows
 * into one buffer, and that buffer is compared exactly or within a tolerance. The push interface
 * is driven separately: the caller hands over input in pieces and repeats a call until it has
 * enough data to succeed.
 */
#include "codec/jpeg/cqz_jpegmodule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "codec/codec_test_support.h"

namespace {

// Every row of the decoder, trimmed to width x components bytes.
Bytes ReadAllRows(CQZ_ScanlineDecoder* decoder) {
  Bytes out;
  // The pitch is a multiple of four while the expected pixels have no padding: a gray row of 67
  // pixels has 67 bytes to keep but a pitch of at least 68.
  const size_t rowBytes = size_t(decoder->GetWidth()) * decoder->CountComps();
  for (int y = 0; y < decoder->GetHeight(); ++y) {
    const uint8_t* row = decoder->GetScanline(y);
    // A null row ends the loop, so damaged data yields a shorter buffer, which a comparison with a
    // full image then reports as unequal.
    if (!row) break;
    out.insert(out.end(), row, row + rowBytes);
  }
  return out;
}

// nComps works as a minimum: the tests expect a gray image to be refused when 3 are asked for, and
// a three-component image to open with 1 and still report 3. The module is a local object, so the
// decoder has to work after its creator is gone.
std::unique_ptr<CQZ_ScanlineDecoder> Decoder(const Bytes& data, int nComps = 1,
                                             bool colorTransform = true) {
  CQZ_JpegModule module;
  return std::unique_ptr<CQZ_ScanlineDecoder>(
      module.CreateDecoder(data.data(), data.size(), 0, 0, nComps, colorTransform));
}

int MaxDifference(const Bytes& a, const Bytes& b) {
  // Buffers of different size start at 256, one more than two bytes can differ by, so a size
  // mismatch exceeds every tolerance used here. Bytes are widened to int before subtraction: 3 and
  // 250 give 247 instead of wrapping.
  int worst = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

TEST(Jpeg, DecodesLikeTheLibrarysOwnTool) {
  for (const char* name : {"jpeg_gray", "jpeg_rgb", "jpeg_rgb_progressive"}) {
    SCOPED_TRACE(name);
    const Bytes data = ReadFixture(std::string(name) + ".jpg");
    // A PGM holds one channel and a PPM three, which lets expected.channels check the component
    // count as well.
    const Pnm expected = ParsePnm(ReadFixture(std::string(name) + "_expected." +
                                              (std::string(name) == "jpeg_gray" ? "pgm" : "ppm")));
    auto decoder = Decoder(data);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetWidth(), expected.width);
    EXPECT_EQ(decoder->CountComps(), expected.channels);
    EXPECT_EQ(decoder->GetBPC(), 8);
    EXPECT_EQ(decoder->GetPitch() % 4, 0);
    EXPECT_EQ(ReadAllRows(decoder.get()), expected.pixels);
  }
}

TEST(Jpeg, DownScaleByTheLibrarysScaling) {
  const Bytes data = ReadFixture("jpeg_rgb.jpg");  // 67 x 45
  struct Case {
    int destWidth, destHeight, scale;
  };
  // A negative destination counts by its magnitude. In whole numbers 67 / 16 = 4 and 45 / 11 = 4
  // select factor 4, and 67 / 8 = 8 with 45 / 5 = 9 selects 8.
  for (const Case c : {Case{33, 22, 2}, Case{16, -11, 4}, Case{-8, 5, 8}}) {
    SCOPED_TRACE(c.scale);
    const Pnm expected =
        ParsePnm(ReadFixture("jpeg_rgb_scale" + std::to_string(c.scale) + "_expected.ppm"));
    auto decoder = Decoder(data);
    ASSERT_NE(decoder, nullptr);
    decoder->GetScanline(10);  // rows read before the change restart from row 0
    decoder->DownScale(c.destWidth, c.destHeight);
    // Scaled sizes round up: at factor 4 the width is (67 + 3) / 4 = 17 and the height (45 + 3) /
    // 4 = 12.
    EXPECT_EQ(decoder->GetWidth(), (67 + c.scale - 1) / c.scale);
    EXPECT_EQ(decoder->GetHeight(), (45 + c.scale - 1) / c.scale);
    EXPECT_EQ(ReadAllRows(decoder.get()), expected.pixels);
  }
}

TEST(Jpeg, DownScaleChoosesTheFactorFromTheRatio) {
  // A single gray level looks the same at every scale, so no reference file is needed, and both
  // sides divide evenly by 8.
  Bytes gray(1000 * 800, 128);
  CQZ_CodecBitmap bitmap{gray.data(), 1000, 800, 1000, 8, false};
  CQZ_JpegModule module;
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(module.Encode(bitmap, encoded, size));
  CodecBuffer owned(encoded);
  const Bytes data = ToBytes(encoded, size);
  struct Case {
    int destWidth, destHeight, width, height;
  };
  // The ratios 1000 / 300 = 3.3 and 800 / 300 = 2.7 round down to factor 2, giving 500 x 400,
  // while 1000 / 120 and 800 / 100 reach 8. A destination larger than the image leaves the size
  // alone, and a destination of 0 must give the smallest size rather than divide by zero.
  for (const Case c : {Case{300, 300, 500, 400}, Case{120, 100, 125, 100},
                       Case{2000, 2000, 1000, 800}, Case{0, 0, 125, 100}}) {
    auto decoder = Decoder(data);
    ASSERT_NE(decoder, nullptr);
    decoder->DownScale(c.destWidth, c.destHeight);
    EXPECT_EQ(decoder->GetWidth(), c.width);
    EXPECT_EQ(decoder->GetHeight(), c.height);
    // Jumps straight to the last row, so GetScanline() has to pass over all the rows before it.
    const uint8_t* last = decoder->GetScanline(c.height - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last[c.width - 1], 128, 2);
  }
}

TEST(Jpeg, LeadingGarbageIsSkippedAndTheOffsetCountsFromTheImage) {
  const Bytes data = ReadFixture("jpeg_gray.jpg");
  // JPEG markers begin with 0xFF, so a run of 0x17 cannot be mistaken for the start of an image.
  Bytes prefixed(100, 0x17);
  prefixed.insert(prefixed.end(), data.begin(), data.end());
  prefixed.insert(prefixed.end(), 50, 0x42);  // data after the image
  auto plain = Decoder(data);
  auto shifted = Decoder(prefixed);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(shifted, nullptr);
  EXPECT_EQ(ReadAllRows(shifted.get()), ReadAllRows(plain.get()));
  // Compared only after all rows are read, when both decoders stand at the end of their image. The
  // 100 bytes in front must not be counted.
  EXPECT_EQ(shifted->GetSrcOffset(), plain->GetSrcOffset());
  // The decoder may stop before the two-byte end marker: for a file of 1000 bytes, 998 to 1000 are
  // accepted.
  EXPECT_LE(plain->GetSrcOffset(), int32_t(data.size()));
  EXPECT_GE(plain->GetSrcOffset(), int32_t(data.size()) - 2);
}

TEST(Jpeg, ComponentsAndColourTransform) {
  EXPECT_EQ(Decoder(ReadFixture("jpeg_gray.jpg"), 3), nullptr);
  const Bytes rgbData = ReadFixture("jpeg_rgb.jpg");
  auto rgb = Decoder(rgbData, 1);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->CountComps(), 3);
  const Bytes converted = ReadAllRows(rgb.get());

  // Without the transform the stored YCbCr values come out.
  auto raw = Decoder(rgbData, 3, false);
  ASSERT_NE(raw, nullptr);
  const Bytes stored = ReadAllRows(raw.get());
  ASSERT_EQ(stored.size(), converted.size());
  int worst = 0;
  // Converts the RGB result back to full-range YCbCr and compares it with the stored samples. Pure
  // red (255, 0, 0) gives about Y 76, Cb 85 and Cr 255.5. int() drops the fraction, so a
  // difference of 3.9 still passes the limit of 3, which absorbs rounding and clamping.
  for (size_t i = 0; i < stored.size(); i += 3) {
    const double r = converted[i], g = converted[i + 1], b = converted[i + 2];
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    const double cb = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
    const double cr = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
    worst = std::max({worst, int(std::abs(stored[i] - y)), int(std::abs(stored[i + 1] - cb)),
                      int(std::abs(stored[i + 2] - cr))});
  }
  EXPECT_LE(worst, 3);
}

TEST(Jpeg, LoadInfo) {
  CQZ_JpegModule module;
  struct Case {
    const char* fixture;
    int width, height, comps;
    bool transform;
  };
  for (const Case c :
       {Case{"jpeg_gray.jpg", 67, 45, 1, false}, Case{"jpeg_rgb.jpg", 67, 45, 3, true},
        Case{"jpeg_cmyk.jpg", 16, 8, 4, true}}) {
    SCOPED_TRACE(c.fixture);
    const Bytes data = ReadFixture(c.fixture);
    int32_t width = 0, height = 0, comps = 0, bits = 0;
    bool transform = false;
    ASSERT_TRUE(
        module.LoadInfo(data.data(), data.size(), &width, &height, &comps, &bits, &transform));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(comps, c.comps);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(transform, c.transform);
  }
}

TEST(Jpeg, DamagedDataFailsCleanly) {
  CQZ_JpegModule module;
  const Bytes data = ReadFixture("jpeg_rgb.jpg");
  int32_t w, h, n, bits;
  bool transform;
  // The start marker and a three-component frame header alone take 2 + 19 = 21 bytes, so the cuts
  // at 0, 1 and 20 must be refused. The cut at a third of the file may open or not.
  for (size_t cut : {size_t(0), size_t(1), size_t(20), data.size() / 3}) {
    const Bytes part(data.begin(), data.begin() + cut);
    auto decoder = Decoder(part);
    if (decoder) {
      ReadAllRows(decoder.get());  // rows end early, no error escapes
    }
    if (cut < 100) {
      EXPECT_EQ(decoder, nullptr);
      EXPECT_FALSE(module.LoadInfo(part.data(), part.size(), &w, &h, &n, &bits, &transform));
    }
  }
  Bytes corrupt = data;
  // Creation must still succeed afterwards, so the headers have to lie before byte 700. The last
  // two bytes stay intact.
  for (size_t i = 700; i < corrupt.size() - 2; i += 7) corrupt[i] = uint8_t(i);
  auto decoder = Decoder(corrupt);
  ASSERT_NE(decoder, nullptr);
  ReadAllRows(decoder.get());
}

TEST(Jpeg, HugeDeclaredSizeFailsWithinTheMemoryBound) {
  // A progressive image keeps every coefficient: 60000 x 60000 would take
  // gigabytes; the library's memory bound makes it fail instead.
  Bytes data = ReadFixture("jpeg_rgb_progressive.jpg");
  // Looks for the start of a progressive frame, FF C2. Two bytes of length and one of precision
  // follow, then height at +5 and width at +7, high byte first. Keeping sof + 9 inside the data
  // makes the writes up to +8 valid.
  size_t sof = 0;
  while (sof + 9 < data.size() && !(data[sof] == 0xFF && data[sof + 1] == 0xC2)) ++sof;
  ASSERT_LT(sof + 9, data.size());
  data[sof + 5] = data[sof + 7] = 0xEA;  // height and width 0xEA60 = 60000
  data[sof + 6] = data[sof + 8] = 0x60;
  auto decoder = Decoder(data);
  // Opening reads only the headers and succeeds; the failure shows when the first row is asked
  // for.
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->GetWidth(), 60000);
  EXPECT_EQ(decoder->GetScanline(0), nullptr);
}

TEST(Jpeg, EncodeRoundTripKeepsColourOrder) {
  CQZ_JpegModule module;
  constexpr int kSize = 16;
  for (int bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    const int bytes = bpp / 8;
    // Bitmaps are stored as B, G, R. At 32 bits the fourth byte stays 0 and must not affect the
    // colour.
    Bytes pixels(kSize * kSize * bytes);
    for (int i = 0; i < kSize * kSize; ++i) {
      pixels[i * bytes] = 200;      // blue
      pixels[i * bytes + 1] = 100;  // green
      pixels[i * bytes + 2] = 30;   // red
    }
    CQZ_CodecBitmap bitmap{pixels.data(), kSize, kSize, kSize * bytes, bpp, false};
    uint8_t* encoded = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(module.Encode(bitmap, encoded, size));
    CodecBuffer owned(encoded);
    auto decoder = Decoder(ToBytes(encoded, size));
    ASSERT_NE(decoder, nullptr);
    const uint8_t* row = decoder->GetScanline(kSize / 2);
    EXPECT_NEAR(row[0], 30, 3);  // decoded rows are R, G, B
    EXPECT_NEAR(row[1], 100, 3);
    EXPECT_NEAR(row[2], 200, 3);
  }
  Bytes pixels(64);
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  // Both bitmap kinds are refused, and encoded stays null, so there is nothing to release.
  EXPECT_FALSE(module.Encode({pixels.data(), 8, 8, 8, 8, true}, encoded, size));
  EXPECT_FALSE(module.Encode({pixels.data(), 8, 8, 1, 1, false}, encoded, size));
  EXPECT_EQ(encoded, nullptr);
}

TEST(Jpeg, EncodeGrowsItsBufferForNoisyImages) {
  Bytes noise(300 * 200);
  uint32_t seed = 9;
  // Takes bits 16 to 23 of the generator, since the low bits of such a sequence repeat after short
  // periods.
  for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  CQZ_JpegModule module;
  uint8_t* encoded = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(module.Encode({noise.data(), 300, 200, 300, 8, false}, encoded, size));
  CodecBuffer owned(encoded);
  // The bound is 60000 / 4 + 1024 = 16024 bytes.
  EXPECT_GT(size, noise.size() / 4 + 1024);  // more than the first guess
  auto decoder = Decoder(ToBytes(encoded, size));
  ASSERT_NE(decoder, nullptr);
  // Noise loses much in JPEG, hence the wide tolerance; a wrong image size would score at least
  // 256 and still fail.
  EXPECT_LE(MaxDifference(ReadAllRows(decoder.get()), noise), 160);
}

TEST(Jpeg, PushDecodingOneByteAtATime) {
  const Bytes data = ReadFixture("jpeg_rgb_progressive.jpg");
  const Pnm expected = ParsePnm(ReadFixture("jpeg_rgb_progressive_expected.ppm"));
  CQZ_JpegModule module;
  QZ_JpegPushContext* context = module.Start();
  ASSERT_NE(context, nullptr);
  size_t consumed = 0, fed = 0;
  // Feeds the unconsumed bytes of the last input plus one more byte.
  auto feed = [&] {
    // With 10 bytes fed and 3 left unread, consumed becomes 7 and the next input is bytes 7 to 10,
    // four bytes. The leftovers are passed again because each input replaces the last one.
    consumed = fed - module.GetAvailInput(context);
    fed = std::min(fed + 1, data.size());
    module.Input(context, data.data() + consumed, uint32_t(fed - consumed));
  };
  int32_t width = 0, height = 0, comps = 0;
  int result = 2;
  int rounds = 0;
  // A result of 2 asks for more input and 0 means the header is complete. Running out of data also
  // ends the loop, and the check after it then fails.
  for (; result == 2 && fed < data.size(); ++rounds) {
    feed();
    result = module.ReadHeader(context, &width, &height, &comps);
  }
  ASSERT_EQ(result, 0);
  EXPECT_GT(rounds, 10);
  EXPECT_EQ(width, 67);
  EXPECT_EQ(comps, 3);
  while (!module.StartScanline(context, 1)) {
    ASSERT_LT(fed, data.size() + 1) << "never started";
    if (fed == data.size()) break;
    feed();
  }
  Bytes pixels, row(width * comps);
  for (int y = 0; y < height; ++y) {
    // A row that lacks input is asked for again after one more byte, so y advances only when the
    // row has been delivered.
    while (!module.ReadScanline(context, row.data())) {
      ASSERT_LT(fed, data.size());
      feed();
    }
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  EXPECT_EQ(pixels, expected.pixels);
  module.Finish(context);
  module.Finish(nullptr);
}

}  // namespace

/*
 * Checks the JPEG 2000 module by decoding fixtures and streams built in memory, and comparing the
 * interleaved bytes with reference images, stored planes or computed colours. Open() creates a
 * decoder and fills an Info, from which Decode() sizes its buffer, so the two must belong to the
 * same stream. The translate flag selects between stored components and final colours, and several
 * tests decode one stream both ways to show the difference.
 */
#include "codec/jpx/cqz_jpxmodule.h"

#include <gtest/gtest.h>

#include <memory>

#include "codec/codec_test_support.h"

namespace {

// comps counts the stored components and colours the channels of the declared colour space: 4 and
// 3 for RGB with alpha, 1 and 3 for a palette image. A bare code-stream declares none and reports
// 0.
struct Info {
  int32_t width = 0, height = 0, comps = 0, colours = 0;
};

struct DecoderDeleter {
  // Any module object can release a decoder; the one that created it was local to Open() and is
  // gone by now.
  void operator()(CQZ_JpxDecoder* decoder) const { CQZ_JpxModule().DestroyDecoder(decoder); }
};
using JpxDecoder = std::unique_ptr<CQZ_JpxDecoder, DecoderDeleter>;

// The data must outlive the decoder.
JpxDecoder Open(const Bytes& data, Info* info) {
  CQZ_JpxModule module;
  JpxDecoder decoder(module.CreateDecoder(data.data(), data.size()));
  // When creation fails, info keeps whatever it held before, so it is meaningful only with a
  // non-null decoder.
  if (decoder) {
    module.GetImageInfo(decoder.get(), &info->width, &info->height, &info->comps, &info->colours);
  }
  return decoder;
}

// Decodes into rows of exactly width x channels bytes (offsets in order
// unless given); empty on failure.
Bytes Decode(CQZ_JpxDecoder* decoder, const Info& info, bool translate,
             std::vector<uint8_t> offsets = {}) {
  // The count depends on translate: the RGBA fixture has 4 channels as stored and 3 when
  // translated, the palette file 1 and 3.
  const int channels = QZ_JpxChannelCount(decoder, translate);
  if (offsets.empty()) {
    for (int c = 0; c < channels; ++c) offsets.push_back(uint8_t(c));
  }
  // Prefilled with a nonzero pattern, so samples the decoder fails to write are likely to show up
  // in the comparison.
  Bytes pixels(size_t(info.width) * info.height * channels, 0x5A);
  if (!CQZ_JpxModule().Decode(decoder, pixels.data(), info.width * channels, translate,
                              offsets.data())) {
    return {};
  }
  return pixels;
}

// Interleaves planes of width x height bytes.
Bytes Interleave(const Bytes& planes, int width, int height, int count) {
  Bytes out;
  const size_t plane = size_t(width) * height;
  for (size_t i = 0; i < plane; ++i) {
    // Sample i of plane c lies at c * plane + i. For 33 x 21 a plane has 693 bytes, so the first
    // pixel takes bytes 0, 693 and 1386. A count below the number of planes leaves the later ones
    // out.
    for (int c = 0; c < count; ++c) out.push_back(planes[c * plane + i]);
  }
  return out;
}

TEST(Jpx, DecodesLikeTheLibrarysOwnTool) {
  Info info;
  const Bytes grayData = ReadFixture("jpx_gray.j2k");  // outlives the decoder
  JpxDecoder gray = Open(grayData, &info);
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(info.width, 33);
  EXPECT_EQ(info.height, 21);
  EXPECT_EQ(info.comps, 1);
  EXPECT_EQ(info.colours, 0);  // a bare code-stream
  EXPECT_EQ(Decode(gray.get(), info, true), ParsePnm(ReadFixture("jpx_gray_expected.pgm")).pixels);

  const Bytes rgbData = ReadFixture("jpx_rgb.jp2");  // outlives the decoder
  JpxDecoder rgb = Open(rgbData, &info);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(info.comps, 3);
  EXPECT_EQ(info.colours, 3);
  const Bytes expected = ParsePnm(ReadFixture("jpx_rgb_expected.ppm")).pixels;
  EXPECT_EQ(Decode(rgb.get(), info, true), expected);
  // The decoder decodes again, here into B, G, R order.
  const Bytes bgr = Decode(rgb.get(), info, true, {2, 1, 0});
  // offsets[c] is the byte position of channel c within a pixel, so {2, 1, 0} puts red last and
  // blue first.
  ASSERT_EQ(bgr.size(), expected.size());
  EXPECT_EQ(bgr[0], expected[2]);
  EXPECT_EQ(bgr[2], expected[0]);
  EXPECT_EQ(bgr[bgr.size() - 3], expected[expected.size() - 1]);
}

TEST(Jpx, PrecisionAboveEightBitsIsScaled) {
  Info info;
  const Bytes gray16Data = ReadFixture("jpx_gray16.jp2");  // outlives the decoder
  JpxDecoder decoder = Open(gray16Data, &info);
  ASSERT_NE(decoder, nullptr);
  const Pnm expected = ParsePnm(ReadFixture("jpx_gray16_expected.pgm"));
  const Bytes pixels = Decode(decoder.get(), info, true);
  ASSERT_EQ(pixels.size() * 2, expected.pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The 16-bit PGM stores the high byte first. Bytes 0x80, 0x00 make 32768, and 32768 * 255 /
    // 65535 is 127 in whole numbers; the tolerance of 1 also admits the rounded 128.
    const int sample = (expected.pixels[2 * i] << 8) | expected.pixels[2 * i + 1];
    ASSERT_NEAR(pixels[i], sample * 255 / 65535, 1) << i;
  }
}

TEST(Jpx, AlphaChannelIsLeftOutWhenTranslatingColour) {
  Info info;
  const Bytes rgbaData = ReadFixture("jpx_rgba.jp2");  // outlives the decoder
  JpxDecoder decoder = Open(rgbaData, &info);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(info.comps, 4);
  EXPECT_EQ(info.colours, 3);
  const Bytes planes = ReadFixture("jpx_rgba_expected.raw");
  EXPECT_EQ(Decode(decoder.get(), info, false), Interleave(planes, 33, 21, 4));
  // Interleaving only the first three of the four planes gives the image without its alpha.
  EXPECT_EQ(Decode(decoder.get(), info, true), Interleave(planes, 33, 21, 3));
}

TEST(Jpx, SignedSamplesAndSubsampledComponents) {
  Info info;
  const Bytes signedData = ReadFixture("jpx_signed.j2k");  // outlives the decoder
  JpxDecoder signedDecoder = Open(signedData, &info);
  ASSERT_NE(signedDecoder, nullptr);
  Bytes expected = ReadFixture("jpx_signed_expected.raw");  // two's complement
  // Signed samples are expected to come out shifted by 128. Flipping the top bit does that: -128
  // (0x80) becomes 0, 0 becomes 128 and 127 becomes 255.
  for (uint8_t& b : expected) b = uint8_t(b ^ 0x80);
  EXPECT_EQ(Decode(signedDecoder.get(), info, true), expected);

  const Bytes subData = ReadFixture("jpx_subsampled.j2k");  // outlives the decoder
  JpxDecoder sub = Open(subData, &info);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(info.width, 32);
  EXPECT_EQ(info.comps, 3);
  const Bytes planes = ReadFixture("jpx_subsampled.raw");  // 32 x 20, then two 16 x 10
  Bytes upsampled;
  // Each chroma sample covers a 2 x 2 block without interpolation. Luma fills 32 * 20 = 640 bytes
  // and the first chroma plane 160, so the second starts at 800. Pixel x = 5, y = 3 reads its
  // first chroma value at 640 + 16 + 2 = 658.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      upsampled.push_back(planes[y * 32 + x]);
      upsampled.push_back(planes[640 + (y / 2) * 16 + x / 2]);
      upsampled.push_back(planes[800 + (y / 2) * 16 + x / 2]);
    }
  }
  EXPECT_EQ(Decode(sub.get(), info, true), upsampled);
}

void PutBox(Bytes& out, const char* type, const Bytes& body) {
  // The length field includes its own four bytes and the four of the type, so a 7-byte body gives
  // 15. It is written high byte first, and type must have four characters.
  const uint32_t length = uint32_t(body.size() + 8);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(length >> shift));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
}

// A JP2 file around a one-component code-stream with an sRGB palette that
// maps sample v to (v, 255 - v, v / 2).
Bytes PaletteJp2(const Bytes& codeStream, int width, int height) {
  Bytes file = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
  PutBox(file, "ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
  Bytes header;
  // Height comes before width. Only the low 16 bits of each are written, so sizes up to 65535 fit,
  // and they must match the code-stream.
  PutBox(header, "ihdr",
         {0, 0, uint8_t(height >> 8), uint8_t(height), 0, 0, uint8_t(width >> 8), uint8_t(width), 0,
          1, 7, 7, 0, 0});
  PutBox(header, "colr", {1, 0, 0, 0, 0, 0, 16});
  Bytes palette = {1, 0, 3, 7, 7, 7};  // 256 entries of 3 channels of 8 bits
  for (int i = 0; i < 256; ++i) {
    palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  }
  PutBox(header, "pclr", palette);
  // One four-byte entry for each output channel: component 0, mapped through the palette, with
  // palette columns 0, 1 and 2.
  PutBox(header, "cmap", {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2});
  PutBox(file, "jp2h", header);
  PutBox(file, "jp2c", codeStream);
  return file;
}

TEST(Jpx, PaletteAppliesOnlyWhenTranslatingColour) {
  const Bytes data = PaletteJp2(ReadFixture("jpx_gray.j2k"), 33, 21);
  const Bytes gray = ParsePnm(ReadFixture("jpx_gray_expected.pgm")).pixels;
  Info info;
  JpxDecoder decoder = Open(data, &info);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(info.comps, 1);
  EXPECT_EQ(info.colours, 3);
  EXPECT_EQ(Decode(decoder.get(), info, false), gray);
  Bytes coloured;
  // A sample of 200 becomes (200, 55, 100).
  for (uint8_t v : gray) coloured.insert(coloured.end(), {v, uint8_t(255 - v), uint8_t(v / 2)});
  EXPECT_EQ(Decode(decoder.get(), info, true), coloured);
}

TEST(Jpx, SyccIsTurnedIntoRgbWhenTranslatingColour) {
  // The subsampled code-stream in a JP2 file that declares sYCC.
  Bytes file = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
  PutBox(file, "ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
  Bytes header;
  PutBox(header, "ihdr", {0, 0, 0, 20, 0, 0, 0, 32, 0, 3, 7, 7, 0, 0});
  // Colour space 18 is sYCC, where PaletteJp2() writes 16 for sRGB.
  PutBox(header, "colr", {1, 0, 0, 0, 0, 0, 18});
  PutBox(file, "jp2h", header);
  PutBox(file, "jp2c", ReadFixture("jpx_subsampled.j2k"));
  Info info;
  JpxDecoder decoder = Open(file, &info);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(info.colours, 3);
  const Bytes planes = ReadFixture("jpx_subsampled.raw");
  const Bytes rgb = Decode(decoder.get(), info, true);
  const Bytes stored = Decode(decoder.get(), info, false);
  ASSERT_EQ(rgb.size(), size_t(32 * 20 * 3));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double luma = planes[y * 32 + x];
      // Chroma is centred on 128. A luma of 100 with a stored Cr of 228 gives red 100 + 1.402 *
      // 100 = 240.2.
      const double cb = planes[640 + (y / 2) * 16 + x / 2] - 128.0;
      const double cr = planes[800 + (y / 2) * 16 + x / 2] - 128.0;
      const double expected[3] = {luma + 1.402 * cr, luma - 0.344136 * cb - 0.714136 * cr,
                                  luma + 1.772 * cb};
      for (int c = 0; c < 3; ++c) {
        // Conversion can leave the byte range: luma 200 with the same Cr gives 340.2, which must
        // come out as 255 instead of wrapping.
        const double clamped = std::min(255.0, std::max(0.0, expected[c]));
        ASSERT_NEAR(rgb[(y * 32 + x) * 3 + c], clamped, 1) << x << "," << y << " " << c;
      }
      // Without translation the first channel is the luma plane, unchanged.
      ASSERT_EQ(stored[(y * 32 + x) * 3], planes[y * 32 + x]);
    }
  }
}

TEST(Jpx, DataThatIsNotJpeg2000FailsAtCreation) {
  Info info;
  const Bytes jp2 = ReadFixture("jpx_rgb.jp2");
  // Eleven bytes end one short of the 12-byte signature box.
  EXPECT_EQ(Open(Bytes(jp2.begin(), jp2.begin() + 11), &info), nullptr);
  EXPECT_EQ(Open(Bytes(12, 0x33), &info), nullptr);  // tried as a bare code-stream
  EXPECT_EQ(Open(Bytes(jp2.begin(), jp2.begin() + 40), &info), nullptr);
}

// The code-stream with its image and tile declared width x height.
Bytes WithDeclaredSize(Bytes data, uint32_t width, uint32_t height) {
  for (size_t i = 0; i + 40 < data.size(); ++i) {
    if (data[i] != 0xFF || data[i + 1] != 0x51) continue;  // SIZ
    // Counted from the marker, the image size is at 6 and the tile size at 22, each a width and a
    // height of four bytes, high byte first. Changing both keeps the image a single tile. The last
    // byte written is i + 29, inside the loop's bound of i + 40.
    for (size_t field : {size_t(6), size_t(22)})
      for (int b = 0; b < 4; ++b) {
        data[i + field + b] = uint8_t(width >> (24 - 8 * b));
        data[i + field + 4 + b] = uint8_t(height >> (24 - 8 * b));
      }
    break;
  }
  return data;
}

TEST(Jpx, AHeaderDeclaringMoreThanItsDataCouldHoldIsRefused) {
  const Bytes data = ReadFixture("jpx_gray.j2k");
  Info info;
  // The same compressed bytes are declared as 4,000,000 samples, which must open, and then as
  // 121,000,000, which must not.
  EXPECT_NE(Open(WithDeclaredSize(data, 2000, 2000), &info), nullptr);
  EXPECT_EQ(info.width, 2000);
  EXPECT_EQ(Open(WithDeclaredSize(data, 11000, 11000), &info), nullptr);
}

TEST(Jpx, DamagedCodeStreamNeverReportsAWhiteImage) {
  const Bytes data = ReadFixture("jpx_gray.j2k");
  for (size_t cut = data.size() / 2; cut < data.size(); cut += 37) {
    Bytes damaged(data.begin(), data.begin() + cut);
    // XOR with a nonzero value changes each byte it touches. Starting at 120 spares the beginning
    // of the stream, so that some copies may still open.
    for (size_t i = 120; i < damaged.size(); i += 11) damaged[i] ^= 0x5A;
    Info info;
    JpxDecoder decoder = Open(damaged, &info);
    if (!decoder) continue;
    const Bytes pixels = Decode(decoder.get(), info, true);
    // Refusing the stream or failing to decode it is acceptable; only a reported success with
    // nothing but 0xFF pixels is an error.
    if (!pixels.empty()) {
      EXPECT_NE(pixels, Bytes(pixels.size(), 0xFF));
    }
  }
  Info info;
  JpxDecoder decoder = Open(data, &info);
  ASSERT_NE(decoder, nullptr);
  Bytes small(10);
  const uint8_t offsets[1] = {0};
  // A pitch of 10 is less than the 33 bytes a row needs, so the call must refuse before it writes
  // past the small buffer.
  EXPECT_FALSE(CQZ_JpxModule().Decode(decoder.get(), small.data(), 10, true, offsets));
  // With one channel a pixel is one byte wide, so 0 is the only valid offset.
  const uint8_t badOffsets[1] = {1};
  Bytes pixels(33 * 21);
  EXPECT_FALSE(CQZ_JpxModule().Decode(decoder.get(), pixels.data(), 33, true, badOffsets));
  CQZ_JpxModule().DestroyDecoder(nullptr);
}

}  // namespace

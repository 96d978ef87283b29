/*
 * Checks TIFF reading and writing against independent references: Pillow, libtiff's tiffcp, and
 * the project's own colour conversion and ICC code. Scripts run through Pillow leave their files
 * at oracle paths; the tests load them into a memory stream, decode each page to 32-bit B, G, R, A
 * and compare pixels. The encoder test goes the other way, writing pages that both Pillow and the
 * decoder must read back. The last two tests feed in unsuitable bitmaps and damaged files. A
 * decoder context works in two steps: LoadFrameInfo selects a page, then Decode fills a bitmap of
 * that page's size.
 */
#include "codec/tiff/cqz_tiffmodule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/iqz_os.h"
#include "codec/basic/qz_cmyktorgb.h"
#include "codec/icc/cqz_iccmodule.h"
#include "tests/codec/pillow_oracle.h"

namespace {

// Pillow embeds this file and the ICC module loads it directly, so the machine running the test
// must have it installed at this path.
constexpr char kCmykProfile[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A stream over bytes in memory.
class MemoryFile : public IQZ_OSFile {
 public:
  explicit MemoryFile(Bytes bytes = {}) : bytes_(std::move(bytes)) {}
  int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    // A read crossing the end fails as a whole; there are no short reads.
    if (offset < 0 || uint64_t(offset) + size > bytes_.size()) return false;
    std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
  }
  bool WriteBlock(const void* data, int64_t offset, size_t size) override {
    // Writing past the end grows the file and zero-fills a gap, while writing inside it overwrites
    // in place, so the encoder may go back to earlier offsets.
    if (bytes_.size() < offset + size) bytes_.resize(offset + size);
    std::memcpy(bytes_.data() + offset, data, size);
    return true;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// One decoded page, kept both as the decoder wrote it (bgra) and reordered for comparison with
// Pillow (image). ok stays false if either loading or decoding fails.
struct Frame {
  bool ok = false;
  int32_t samples = 0;
  RgbaImage image;  // R, G, B, A
  Bytes bgra;
};

// Returns one Frame for each page the file reports, failed ones included, so an index in the
// result is also the page number. An empty result can mean a file that did not open or one without
// pages; opened tells the two apart.
std::vector<Frame> DecodeTiff(const Bytes& file, bool* opened = nullptr) {
  CQZ_TiffModule module;
  MemoryFile stream(file);
  CQZ_TiffContext* context = module.CreateDecoder(&stream);
  if (opened) *opened = context != nullptr;
  std::vector<Frame> frames;
  if (!context) return frames;
  int32_t count = 0;
  module.GetFrameCount(context, &count);
  for (int32_t i = 0; i < count; ++i) {
    Frame f;
    int32_t w = 0, h = 0;
    if (module.LoadFrameInfo(context, i, &w, &h, &f.samples)) {
      f.bgra.resize(size_t(w) * h * 4);
      f.ok = module.Decode(context, f.bgra.data(), w, h, w * 4, 32);
      f.image.width = w, f.image.height = h, f.image.rgba = f.bgra;
      // Swapping bytes 0 and 2 turns B, G, R, A into R, G, B, A; alpha is already in place.
      for (size_t p = 0; p < f.image.rgba.size(); p += 4)
        std::swap(f.image.rgba[p], f.image.rgba[p + 2]);
    }
    frames.push_back(std::move(f));
  }
  module.DestroyDecoder(context);
  return frames;
}

// The random pixels are seeded, so every run compares the same images. The compressions used are
// lossless, which is why the allowed difference is zero.
TEST(TiffDecoder, MatchesPillowAcrossKindsCompressionsAndPages) {
  ASSERT_TRUE(
      RunPillow("import random\nrandom.seed(9)\n"
                "rgba = Image.frombytes('RGBA', (23, 9), bytes(random.randrange(256) for _ in "
                "range(23*9*4)))\n"
                "rgb = rgba.convert('RGB')\n"
                "for c in ('raw', 'tiff_lzw', 'tiff_deflate', 'packbits'):\n"
                "  rgb.save('rgb_%s.tif' % c, compression=c)\n"
                "rgba.save('rgba.tif')\nrgb.convert('L').save('gray.tif')\n"
                "rgb.convert('1').save('one.tif', compression='packbits')\n"
                "rgb.convert('P', palette=Image.ADAPTIVE, colors=50).save('pal.tif')\n"
                "im16 = Image.new('I;16', (7, 5))\nim16.putdata([i * 1800 for i in range(35)])\n"
                "im16.save('gray16.tif')\n"
                "rgb.save('pages.tif', save_all=True, append_images=[rgb.convert('L'), "
                "rgb.transpose(Image.FLIP_TOP_BOTTOM)])\n"));
  for (const char* name :
       {"rgb_raw.tif", "rgb_tiff_lzw.tif", "rgb_tiff_deflate.tif", "rgb_packbits.tif", "rgba.tif",
        "gray.tif", "one.tif", "pal.tif", "pages.tif"}) {
    SCOPED_TRACE(name);
    const std::vector<Frame> frames = DecodeTiff(ReadFileBytes(OraclePath(name)));
    ASSERT_FALSE(frames.empty());
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_TRUE(frames[i].ok) << "frame " << i;
      EXPECT_EQ(MaxChannelDifference(frames[i].image, PillowDecode(OraclePath(name), int(i))), 0)
          << "frame " << i;
    }
    if (std::string(name) == "pages.tif") {
      // The saved image plus the two appended ones.
      EXPECT_EQ(frames.size(), 3u);
    }
  }
  // 16-bit grey: the reader keeps the high byte; Pillow clips instead, so
  // compare with the samples themselves.
  const std::vector<Frame> gray16 = DecodeTiff(ReadFileBytes(OraclePath("gray16.tif")));
  ASSERT_TRUE(gray16.at(0).ok);
  // The largest sample is 34 * 1800 = 61200, which fits 16 bits and gives 61200 >> 8 = 239.
  for (int i = 0; i < 35; ++i) EXPECT_EQ(gray16[0].image.rgba[i * 4], (i * 1800) >> 8) << i;
}

// The same inks take three routes: without a profile, split into planes, and with an embedded
// profile. cmyk.raw holds them outside any TIFF, so the expected colours do not depend on the
// decoder under test.
TEST(TiffDecoder, ConvertsCmykThroughTheEmbeddedProfileOrTheBuiltInGrid) {
  ASSERT_TRUE(RunPillow(
      std::string("from PIL import ImageCms\nimport random\nrandom.seed(4)\n"
                  "cmyk = Image.frombytes('CMYK', (16, 8), bytes(random.randrange(256) for _ in "
                  "range(16*8*4)))\n"
                  "profile = open('") +
      kCmykProfile +
      "', 'rb').read()\n"
      "cmyk.save('cmyk.tif')\ncmyk.save('cmyk_icc.tif', icc_profile=profile)\n"
      "open('cmyk.raw', 'wb').write(cmyk.tobytes())\n"
      "rgb = ImageCms.profileToProfile(cmyk, '" +
      kCmykProfile +
      "', ImageCms.createProfile('sRGB'), renderingIntent=0, outputMode='RGB')\n"
      "rgb.save('cmyk_icc_expected.png')\n"));
  const Bytes inks = ReadFileBytes(OraclePath("cmyk.raw"));
  const std::vector<Frame> plain = DecodeTiff(ReadFileBytes(OraclePath("cmyk.tif")));
  ASSERT_TRUE(plain.at(0).ok);
  EXPECT_EQ(plain[0].samples, 4);
  for (size_t p = 0; p < inks.size() / 4; ++p) {
    uint8_t r, g, b;
    QZ_CmykToRgb(inks[p * 4], inks[p * 4 + 1], inks[p * 4 + 2], inks[p * 4 + 3], r, g, b);
    // The decoder's order is B, G, R, and CMYK pages come out opaque.
    ASSERT_EQ(Bytes(&plain[0].bgra[p * 4], &plain[0].bgra[p * 4 + 4]), (Bytes{b, g, r, 255})) << p;
  }
  // The same inks in four planes (made by libtiff's own copier).
  const std::string planar = OraclePath("cmyk_planar.tif");
  ASSERT_EQ(std::system(("tiffcp -p separate " + OraclePath("cmyk.tif") + " " + planar).c_str()),
            0);
  const std::vector<Frame> planes = DecodeTiff(ReadFileBytes(planar));
  ASSERT_TRUE(planes.at(0).ok);
  // The storage layout must not affect the result, so the interleaved page serves as the
  // reference.
  EXPECT_EQ(planes[0].bgra, plain[0].bgra);
  const std::vector<Frame> managed = DecodeTiff(ReadFileBytes(OraclePath("cmyk_icc.tif")));
  ASSERT_TRUE(managed.at(0).ok);
  // Exactly the profile's transform, and close to Pillow's conversion
  // through the same profile (both run Little CMS, with other settings).
  const Bytes profile = ReadFileBytes(kCmykProfile);
  CQZ_IccModule icc;
  CQZ_IccTransform* transform =
      icc.CreateTransform_sRGB(profile.data(), uint32_t(profile.size()), 4, 0);
  ASSERT_TRUE(transform);
  // Four ink bytes go in and three colour bytes come out per pixel: 16 * 8 = 128 pixels, 512 bytes
  // in and 384 out.
  Bytes bgr(inks.size() / 4 * 3);
  icc.TranslateScanline(transform, bgr.data(), inks.data(), int32_t(inks.size() / 4));
  icc.DestroyTransform(transform);
  for (size_t p = 0; p < inks.size() / 4; ++p) {
    ASSERT_EQ(Bytes(&managed[0].bgra[p * 4], &managed[0].bgra[p * 4 + 3]),
              Bytes(&bgr[p * 3], &bgr[p * 3 + 3]))
        << p;
  }
  EXPECT_LE(
      MaxChannelDifference(managed[0].image, PillowDecode(OraclePath("cmyk_icc_expected.png")), 3),
      16);
  // Shows that the profile makes a visible difference. If both conversions agreed, the checks
  // above could pass with the profile ignored.
  EXPECT_GT(MaxChannelDifference(managed[0].image, plain[0].image, 3), 3);
}

// Encodes seven bitmaps of different depth, palette and alpha into one file, then rebuilds the
// expected pixels from the source buffers. Pillow's reading guards against encoder and decoder
// sharing a mistake that would cancel out in a round trip.
TEST(TiffEncoder, WritesPagesPillowAndTheDecoderReadBack) {
  const int w = 11, h = 5;
  std::vector<Bytes> pixels;
  std::vector<uint32_t> palette2 = {0xFF102030, 0xFFF0E0D0}, palette256;
  // Entry 2 becomes 0xFF02060A. For the last two entries the product runs past 24 bits, but the OR
  // keeps the alpha byte at 0xFF.
  for (int i = 0; i < 256; ++i) palette256.push_back(0xFF000000 | (i * 0x010305));
  std::vector<CQZ_CodecBitmap> bitmaps;
  struct Kind {
    int bits;
    const uint32_t* palette;
    bool alpha;
  } const kinds[] = {
      {1, nullptr, false}, {1, palette2.data(), false}, {8, palette256.data(), false},
      {8, nullptr, false}, {24, nullptr, false},        {32, nullptr, false},
      {32, nullptr, true}};
  uint32_t seed = 1;
  for (const Kind& k : kinds) {
    // Rows are padded to 4 bytes: 11 pixels take 4 bytes at 1 bit, 12 at 8 bits, 36 at 24 bits and
    // 44 at 32 bits.
    const int pitch = (w * k.bits + 31) / 32 * 4;
    Bytes p(size_t(pitch) * h);
    // The noise also fills row padding and the fourth byte of 32-bit pixels without alpha, so a
    // writer that let those bytes into the image would fail the comparison.
    for (auto& b : p) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    pixels.push_back(std::move(p));
    CQZ_CodecBitmap b;
    b.width = w, b.height = h, b.pitch = pitch, b.bitsPerPixel = k.bits;
    b.hasPalette = k.palette != nullptr, b.palette = k.palette, b.hasAlpha = k.alpha;
    bitmaps.push_back(b);
  }
  // The bitmaps only point into pixels and the palettes, which must stay alive and unmoved until
  // the last comparison.
  for (size_t i = 0; i < bitmaps.size(); ++i) bitmaps[i].buffer = pixels[i].data();
  CQZ_TiffModule module;
  MemoryFile out;
  ASSERT_TRUE(module.Encode(&out, bitmaps.data(), static_cast<int32_t>(bitmaps.size())));
  const std::string path = OraclePath("written.tif");
  WriteFileBytes(path, out.bytes());
  // Tag 297 must hold the page counted from 1 and the total, so the first page has (1, 7).
  ASSERT_TRUE(
      RunPillow("im = Image.open('written.tif')\n"
                "for i, frame in enumerate(ImageSequence.Iterator(im)):\n"
                "  assert frame.tag_v2[297] == (i + 1, 7), frame.tag_v2.get(297)\n"
                "assert im.n_frames == 7\n"));
  const std::vector<Frame> decoded = DecodeTiff(out.bytes());
  ASSERT_EQ(decoded.size(), bitmaps.size());
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    SCOPED_TRACE(i);
    const CQZ_CodecBitmap& b = bitmaps[i];
    RgbaImage expected;
    expected.width = w, expected.height = h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* row = b.buffer + y * b.pitch;
        uint32_t argb;
        if (b.bitsPerPixel <= 8) {
          // The leftmost pixel is the highest bit: x = 10 reads row[1] and shifts it right by 5.
          const int v = b.bitsPerPixel == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
          // Without a palette the value is grey: a set bit scales to 255, an 8-bit value stays as
          // it is, and the multiplication copies it into all three channels.
          argb = b.palette ? b.palette[v]
                           : 0xFF000000 | v * (b.bitsPerPixel == 1 ? 255 : 1) * 0x010101;
        } else {
          const uint8_t* p = row + x * (b.bitsPerPixel / 8);
          // Without alpha the fourth byte is ignored and the pixel counts as opaque.
          argb = (b.hasAlpha ? uint32_t(p[3]) << 24 : 0xFF000000) | p[2] << 16 | p[1] << 8 | p[0];
        }
        expected.rgba.insert(expected.rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8),
                                                   uint8_t(argb), uint8_t(argb >> 24)});
      }
    }
    EXPECT_EQ(MaxChannelDifference(PillowDecode(path, int(i)), expected), 0);
    ASSERT_TRUE(decoded[i].ok);
    EXPECT_EQ(MaxChannelDifference(decoded[i].image, expected), 0);
  }
  // This 8-bit bitmap was accepted above, so the mask flag alone causes the refusal.
  CQZ_CodecBitmap mask = bitmaps[3];
  mask.isMask = true;
  MemoryFile refused;
  EXPECT_FALSE(module.Encode(&refused, &mask, 1));
}

TEST(TiffDecoder, RefusesBitmapsThatDoNotFitAndDamagedData) {
  ASSERT_TRUE(
      RunPillow("Image.radial_gradient('L').resize((9, 7)).convert('RGB').save('fit.tif', "
                "compression='tiff_lzw')"));
  CQZ_TiffModule module;
  MemoryFile stream(ReadFileBytes(OraclePath("fit.tif")));
  CQZ_TiffContext* context = module.CreateDecoder(&stream);
  ASSERT_TRUE(context);
  int32_t w, h, s;
  ASSERT_TRUE(module.LoadFrameInfo(context, 0, &w, &h, &s));
  EXPECT_FALSE(module.LoadFrameInfo(context, 1, &w, &h, &s));
  // Selects page 0 again after the failed request, so the Decode calls do not depend on what that
  // request left selected.
  ASSERT_TRUE(module.LoadFrameInfo(context, 0, &w, &h, &s));
  // One spare column and row, so that a wrongly accepted size fails the test instead of
  // overrunning the buffer.
  Bytes buffer(size_t(w + 1) * (h + 1) * 4);
  EXPECT_FALSE(module.Decode(context, buffer.data(), w, h, w * 3, 24));
  EXPECT_FALSE(module.Decode(context, buffer.data(), w + 1, h, (w + 1) * 4, 32));
  EXPECT_FALSE(module.Decode(context, buffer.data(), w, h + 1, w * 4, 32));
  // Only the page's exact size at 32 bits passes, and the refusals before it must leave the page
  // decodable.
  EXPECT_TRUE(module.Decode(context, buffer.data(), w, h, w * 4, 32));
  module.DestroyDecoder(context);
  module.DestroyDecoder(nullptr);

  bool opened = true;
  // The bytes begin with "II", the little-endian mark of TIFF, but the version that follows reads
  // 0x4949 instead of 42.
  DecodeTiff(Bytes(100, 'I'), &opened);
  EXPECT_FALSE(opened);
  // Strips cut short, the directory perhaps gone: whatever is reported,
  // nothing is read out of bounds (the sanitizers watch).
  Bytes cut = ReadFileBytes(OraclePath("fit.tif"));
  cut.resize(cut.size() / 2);
  DecodeTiff(cut);
}

// Overwrites three bytes per round in a four-page file and runs the whole decoding path. Results
// are not checked, since damage may or may not hit anything that matters; the test is that each
// call returns. The fixed seed makes a failing round repeatable.
TEST(TiffDecoder, SurvivesDamagedCopiesOfValidFiles) {
  ASSERT_TRUE(
      RunPillow("rgb = Image.radial_gradient('L').resize((20, 12)).convert('RGB')\n"
                "rgb.save('damaged.tif', save_all=True, compression='tiff_lzw', append_images=["
                "rgb.convert('P'), rgb.convert('CMYK'), rgb.convert('RGBA')])"));
  const Bytes valid = ReadFileBytes(OraclePath("damaged.tif"));
  ASSERT_FALSE(valid.empty());
  uint32_t seed = 41;
  for (int round = 0; round < 300; ++round) {
    Bytes file = valid;
    for (int flips = 0; flips < 3; ++flips) {
      seed = seed * 1103515245 + 12345;
      // The position comes from the seed's upper 24 bits and the new value from its top byte.
      file[(seed >> 8) % file.size()] = static_cast<uint8_t>(seed >> 24);
    }
    CQZ_TiffModule module;
    MemoryFile stream(file);
    CQZ_TiffContext* context = module.CreateDecoder(&stream);
    if (!context) continue;
    int32_t count = 0, w = 0, h = 0, samples = 0;
    module.GetFrameCount(context, &count);
    // Damage can inflate the page count and the dimensions, so work stops at four pages, and a
    // page above 2^20 pixels, a 4 MiB bitmap, is skipped.
    for (int32_t i = 0; i < std::min(count, 4); ++i) {
      if (!module.LoadFrameInfo(context, i, &w, &h, &samples) || int64_t{w} * h > (1 << 20))
        continue;
      Bytes pixels(size_t(w) * h * 4);
      module.Decode(context, pixels.data(), w, h, w * 4, 32);
    }
    module.DestroyDecoder(context);
  }
}

}  // namespace

/*
 * Tests the PNG module with Pillow as the independent reader and writer: Pillow's files go through
 * the pull decoder, and encoded bitmaps are read back by Pillow or by the module's own decoders.
 * The pull decoder takes its transform requests first, then Prepare(), then GetImage() or
 * ReadScanline(). The progressive decoder is fed input and reports through callbacks set on the
 * module before Start(). Scripts and images share one folder under fixed names that later steps
 * overwrite, so the tests of one process must not run in parallel.
 */
#include "codec/png/cqz_pngmodule.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "codec/png/cqz_pngdecoder.h"
#include "tests/codec/pillow_oracle.h"

namespace {

struct DecoderDeleter {
  void operator()(CQZ_PngDecoder* decoder) const { delete decoder; }
};
using Decoder = std::unique_ptr<CQZ_PngDecoder, DecoderDeleter>;

// Failure gives an empty pointer. Errors of the decoder, including later ones, are read from this
// module's GetLastError(), which is why the caller supplies the module.
Decoder Open(CQZ_PngModule& module, const Bytes& file) {
  return Decoder(module.CreateDecoderFromMemory(file.data(), static_cast<uint32_t>(file.size())));
}

// Everything as 8-bit R, G, B, A, without gamma change.
bool RequestRgba(CQZ_PngDecoder* decoder) {
  decoder->SetGamma(2.2);
  decoder->SetStrip16();
  decoder->SetToRGB();
  decoder->SetPaletteToRGB();
  decoder->SetTRNSToAlpha();
  // Pixels without alpha get 0xFF as their fourth byte, since ToImage() relies on four bytes for
  // each pixel. All requests must be made before Prepare() fixes the output format.
  decoder->SetFiller(1 /* after */, 0xFF);
  return decoder->Prepare();
}

RgbaImage ToImage(CQZ_PngDecoder* decoder, const uint8_t* pixels) {
  RgbaImage image;
  image.width = decoder->GetWidth();
  image.height = decoder->GetHeight();
  for (int y = 0; y < image.height; ++y) {
    // Rows are GetRowBytes() apart, but only width * 4 bytes of each are copied, so the decoder
    // must have been set up by RequestRgba().
    const uint8_t* row = pixels + size_t(y) * decoder->GetRowBytes();
    image.rgba.insert(image.rgba.end(), row, row + size_t(image.width) * 4);
  }
  return image;
}

// Files written by Pillow that several tests read.
bool MakeFixtures() {
  // The static result makes the script run once per process, and a failure is remembered too. The
  // fixed random seed gives the same pixels in each run.
  static const bool made = RunPillow(
      "import random\nrandom.seed(5)\n"
      "rgba = Image.frombytes('RGBA', (19, 11), bytes(random.randrange(256) for _ in "
      "range(19*11*4)))\n"
      "rgba.save('rgba.png')\nrgba.convert('RGB').save('rgb.png')\n"
      "rgba.convert('L').save('gray.png')\nrgba.convert('LA').save('gray_alpha.png')\n"
      "rgba.convert('1').save('one.png')\n"
      "p = rgba.convert('RGB').convert('P', palette=Image.ADAPTIVE, colors=16)\n"
      "p.save('pal4.png', bits=4)\np.save('pal_trns.png', transparency=3)\n"
      "p.convert('L').save('gray_trns.png', transparency=128)\n"
      "rgba.convert('RGB').save('bad_icc.png', icc_profile=b'not a profile at all')\n"
      "from PIL import PngImagePlugin\ninfo = PngImagePlugin.PngInfo()\n"
      "info.add_text('Comment', 'hello')\nrgba.save('text.png', pnginfo=info)\n");
  return made;
}

TEST(PngDecoder, MatchesPillowAcrossDepthsPalettesAndAlpha) {
  ASSERT_TRUE(MakeFixtures());
  for (const char* name : {"rgba.png", "rgb.png", "gray.png", "gray_alpha.png", "one.png",
                           "pal4.png", "pal_trns.png", "gray_trns.png", "bad_icc.png"}) {
    SCOPED_TRACE(name);
    CQZ_PngModule module;
    const Decoder decoder = Open(module, ReadFileBytes(OraclePath(name)));
    ASSERT_TRUE(decoder) << module.GetLastError();
    ASSERT_TRUE(RequestRgba(decoder.get())) << module.GetLastError();
    // Stops here on any other channel count, because ToImage() would read past the end of shorter
    // rows.
    ASSERT_EQ(decoder->GetChannels(), 4);
    const uint8_t* pixels = decoder->GetImage();
    ASSERT_TRUE(pixels) << module.GetLastError();
    EXPECT_EQ(MaxChannelDifference(ToImage(decoder.get(), pixels), PillowDecode(OraclePath(name))),
              0);
  }
}

TEST(PngDecoder, DecodesFilesWhoseAncillaryChunkIsDamaged) {
  ASSERT_TRUE(MakeFixtures());
  Bytes file = ReadFileBytes(OraclePath("text.png"));
  const auto text = std::search(file.begin(), file.end(), "tEXt", "tEXt" + 4);
  ASSERT_NE(text, file.end());
  // A PNG chunk is length, type, data and CRC, with the length in the four bytes before the type.
  // "Comment", a zero byte and "hello" make 13 bytes, so the CRC starts 4 + 13 = 17 bytes after
  // the start of the type.
  const size_t length = size_t(text[-4]) << 24 | text[-3] << 16 | text[-2] << 8 | text[-1];
  // The text chunk is not needed for the pixels, so its bad checksum must not stop decoding. XOR
  // with 0xFF is certain to change the byte.
  text[4 + length] ^= 0xFF;  // the chunk's CRC
  CQZ_PngModule module;
  const Decoder decoder = Open(module, file);
  ASSERT_TRUE(decoder) << module.GetLastError();
  ASSERT_TRUE(RequestRgba(decoder.get()));
  const uint8_t* pixels = decoder->GetImage();
  ASSERT_TRUE(pixels) << module.GetLastError();
  EXPECT_EQ(
      MaxChannelDifference(ToImage(decoder.get(), pixels), PillowDecode(OraclePath("rgba.png"))),
      0);
}

TEST(PngDecoder, ReadsSixteenBitSamplesAsStoredOrSwapped) {
  // The largest value, 14 * 4099 = 57386, fits in 16 bits. 4099 is 0x1003, whose two bytes differ,
  // so a wrong byte order is noticed.
  ASSERT_TRUE(
      RunPillow("im = Image.new('I;16', (5, 3))\nim.putdata([i * 4099 for i in range(15)])\n"
                "im.save('gray16.png')"));
  CQZ_PngModule module;
  const Decoder decoder = Open(module, ReadFileBytes(OraclePath("gray16.png")));
  ASSERT_TRUE(decoder);
  decoder->SetGamma(2.2);
  // PNG stores the high byte first; swapping puts the low byte first, as the check below reads it.
  // SetStrip16() is left out here, so the depth stays 16.
  decoder->SetSwapBytes();
  ASSERT_TRUE(decoder->Prepare());
  EXPECT_EQ(decoder->GetBitDepth(), 16);
  const uint8_t* pixels = decoder->GetImage();
  ASSERT_TRUE(pixels);
  for (int i = 0; i < 15; ++i) {
    // Sample 7 is in row 1, column 2, at GetRowBytes() + 4.
    const uint8_t* p = pixels + (i / 5) * decoder->GetRowBytes() + (i % 5) * 2;
    EXPECT_EQ(p[0] | p[1] << 8, i * 4099);
  }
}

// A bitmap of every encodable kind with the colours Pillow should read.
struct EncodeCase {
  const char* name;
  // Its buffer and palette point into the vectors of the same case, so a copied case would still
  // point at the original's data.
  CQZ_CodecBitmap bitmap;
  // The mode Pillow must report for the encoded file.
  std::string pillowMode;
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> palette;
};

const std::vector<EncodeCase>& EncodeCases() {
  static const std::vector<EncodeCase> all = [] {
    const int w = 13, h = 6;
    std::vector<EncodeCase> cases;
    auto add = [&](const char* name, int bits, const char* mode, bool palette, bool alpha,
                   bool mask) {
      EncodeCase c{name, {}, mode, {}, {}};
      // Rows are padded to four bytes: 13 pixels take 4 bytes at 1 bit, 16 at 8 bits and 40 at 24
      // bits.
      const int pitch = (w * bits + 31) / 32 * 4;
      c.pixels.resize(size_t(pitch) * h);
      uint32_t seed = bits * 31 + palette;
      for (auto& b : c.pixels) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
      if (palette) {
        // Larger entries carry from one channel into the next and even past 24 bits, but OR with
        // 0xFF000000 keeps the alpha at 0xFF. Expected() reads the same table, so the carries do
        // no harm.
        for (int i = 0; i < (bits == 1 ? 2 : 256); ++i)
          c.palette.push_back(0xFF000000 | i * 0x030507);
      }
      c.bitmap.width = w, c.bitmap.height = h, c.bitmap.pitch = pitch, c.bitmap.bitsPerPixel = bits;
      c.bitmap.hasPalette = palette, c.bitmap.hasAlpha = alpha, c.bitmap.isMask = mask;
      cases.push_back(std::move(c));
    };
    // Other tests pick cases by position: 2 is the 8-bit palette, 5 the 24-bit and 7 the ARGB
    // bitmap. New kinds belong at the end.
    add("1-bit grey", 1, "1", false, false, false);
    add("1-bit palette", 1, "P", true, false, false);
    add("8-bit palette", 8, "P", true, false, false);
    add("8-bit grey", 8, "L", false, false, false);
    add("8-bit mask", 8, "L", false, false, true);
    add("24-bit", 24, "RGB", false, false, false);
    add("32-bit RGB", 32, "RGB", false, false, false);
    add("32-bit ARGB", 32, "RGBA", false, true, false);
    // The pointers are set once all cases are in place. Returning the vector does not relocate its
    // elements, so they stay valid.
    for (auto& c : cases) {
      c.bitmap.buffer = c.pixels.data();
      c.bitmap.palette = c.palette.empty() ? nullptr : c.palette.data();
    }
    return cases;
  }();
  return all;
}

// The colours of a bitmap as Pillow reports them in RGBA.
RgbaImage Expected(const EncodeCase& c) {
  const CQZ_CodecBitmap& b = c.bitmap;
  RgbaImage image;
  image.width = b.width, image.height = b.height;
  for (int y = 0; y < b.height; ++y) {
    const uint8_t* row = b.buffer + y * b.pitch;
    for (int x = 0; x < b.width; ++x) {
      uint8_t r, g, bl, a = 255;
      if (b.bitsPerPixel <= 8) {
        // The leftmost pixel is the top bit of its byte: x = 10 is bit 5 of byte 1.
        const int v = b.bitsPerPixel == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
        // Multiplying by 0x010101 copies a grey level into all three channels, 0x80 giving
        // 0x808080. A 1-bit sample is first scaled to 0 or 255.
        const uint32_t color =
            b.hasPalette ? c.palette[v] : v * (b.bitsPerPixel == 1 ? 255 : 1) * 0x010101;
        r = color >> 16, g = color >> 8, bl = color;
      } else {
        const uint8_t* p = row + x * (b.bitsPerPixel / 8);
        bl = p[0], g = p[1], r = p[2];
        // Without the alpha flag the fourth byte holds random data, and a stays 255.
        if (b.hasAlpha) a = p[3];
      }
      image.rgba.insert(image.rgba.end(), {r, g, bl, a});
    }
  }
  return image;
}

TEST(PngEncoder, WritesEveryBitmapKindSoPillowReadsItBack) {
  for (const EncodeCase& c : EncodeCases()) {
    for (bool interlace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlace ? " interlaced" : ""));
      CQZ_PngModule module;
      uint8_t* dest = nullptr;
      uint32_t size = 0;
      ASSERT_TRUE(module.EncodeToMemory(c.bitmap, dest, size, interlace)) << module.GetLastError();
      const CodecBuffer owned(dest);
      const std::string path = OraclePath("encoded.png");
      WriteFileBytes(path, ToBytes(dest, size));
      // The script checks the mode and the interlace flag itself, since equal pixels would not
      // reveal a palette image written as RGB or a missing interlace.
      ASSERT_TRUE(RunPillow(
          "im = Image.open('encoded.png')\nassert im.mode == '" + c.pillowMode +
          "', im.mode\nassert im.info.get('interlace', 0) == " + std::to_string(interlace)));
      EXPECT_EQ(MaxChannelDifference(PillowDecode(path), Expected(c)), 0);
    }
  }
}

TEST(PngEncoder, WritesFilesAndIncompressibleImages) {
  // Random pixels hardly compress, so the output is about as large as the image.
  const EncodeCase& c = EncodeCases()[5];  // random 24-bit pixels
  CQZ_PngModule module;
  const std::string path = OraclePath("file.png");
  ASSERT_TRUE(module.EncodeToFile(c.bitmap, path.c_str(), false)) << module.GetLastError();
  EXPECT_EQ(MaxChannelDifference(PillowDecode(path), Expected(c)), 0);
  EXPECT_FALSE(module.EncodeToFile(c.bitmap, "/nonexistent/dir/x.png", false));
  EXPECT_STREQ(module.GetLastError(), "Create File Write Error");
  // Copies only the description; the pixels are still those of the shared case, which stays
  // unchanged.
  CQZ_CodecBitmap bad = c.bitmap;
  bad.bitsPerPixel = 16;
  uint8_t* dest = nullptr;
  uint32_t size = 0;
  EXPECT_FALSE(module.EncodeToMemory(bad, dest, size, false));
  EXPECT_STREQ(module.GetLastError(), "Source DIB Format Error");
  bad = EncodeCases()[2].bitmap;
  // hasPalette stays set, so the missing table itself must be noticed.
  bad.palette = nullptr;
  EXPECT_FALSE(module.EncodeToMemory(bad, dest, size, false));
  EXPECT_STREQ(module.GetLastError(), "Source DIB Palette Error");
  // Refused calls leave dest null, so there is nothing to release.
  EXPECT_EQ(dest, nullptr);
}

TEST(PngDecoder, ReadsRowsOfAnyPassAndRestartsWhenGoingBack) {
  const EncodeCase& c = EncodeCases()[5];
  CQZ_PngModule module;
  uint8_t* dest = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(module.EncodeToMemory(c.bitmap, dest, size, true));
  const CodecBuffer owned(dest);
  const Bytes file = ToBytes(dest, size);
  const Decoder decoder = Open(module, file);
  ASSERT_TRUE(decoder);
  decoder->SetGamma(2.2);
  // Matches the byte order of the source bitmap, so rows can be compared with it directly.
  decoder->SetBGR();
  ASSERT_TRUE(decoder->Prepare());
  ASSERT_EQ(decoder->GetPassCount(), 7);
  const int rowBytes = decoder->GetRowBytes();
  auto source = [&](int y) {
    // Leaves out the row padding: 13 pixels use 39 of the 40 bytes.
    return Bytes(c.bitmap.buffer + y * c.bitmap.pitch,
                 c.bitmap.buffer + y * c.bitmap.pitch + rowBytes);
  };
  // Every pass in turn, each row into its own buffer, gives the image.
  std::vector<Bytes> rows(c.bitmap.height, Bytes(rowBytes));
  // A pass writes only its own pixels, so each row must keep its buffer through all seven passes
  // to become complete.
  for (int pass = 0; pass < 7; ++pass) {
    for (int y = 0; y < c.bitmap.height; ++y) {
      ASSERT_TRUE(decoder->ReadScanline(pass, y, rows[y].data())) << module.GetLastError();
    }
  }
  for (int y = 0; y < c.bitmap.height; ++y) EXPECT_EQ(rows[y], source(y)) << y;
  Bytes row(rowBytes);
  // The loop above ended on exactly this pass and row, and asking for the same row twice in
  // succession is an error.
  EXPECT_FALSE(decoder->ReadScanline(6, c.bitmap.height - 1, row.data()));
  EXPECT_STREQ(module.GetLastError(), "The Same Scanline You Read Last Time");
  // Backwards: a restart, after which the earlier passes of the row
  // accumulate in the buffer.
  EXPECT_TRUE(decoder->ReadScanline(6, 2, row.data()));
  EXPECT_EQ(row, source(2));
  // Valid passes are 0 to 6 and valid rows 0 to 5, so 7 and the height are the first values out of
  // range.
  EXPECT_FALSE(decoder->ReadScanline(7, 0, row.data()));
  EXPECT_STREQ(module.GetLastError(), "Error Input Pass Number");
  EXPECT_FALSE(decoder->ReadScanline(0, c.bitmap.height, row.data()));
  EXPECT_STREQ(module.GetLastError(), "Error Input Line Number");
  EXPECT_FALSE(decoder->ReadScanline(0, 0, nullptr));
  EXPECT_STREQ(module.GetLastError(), "Input Buffer Should Not Null");
  const uint8_t* image = decoder->GetImage();  // after rows: restarts too
  ASSERT_TRUE(image);
  EXPECT_EQ(Bytes(image + 3 * rowBytes, image + 4 * rowBytes), source(3));
}

TEST(PngDecoder, RefusesWhatIsNoPngAndFailsOnDamagedData) {
  ASSERT_TRUE(MakeFixtures());
  CQZ_PngModule module;
  // Seven bytes are too few for the 8-byte signature and fail as a stream error; eight wrong bytes
  // are read and then rejected as no PNG.
  EXPECT_FALSE(Open(module, Bytes(7, 0x89)));
  EXPECT_STREQ(module.GetLastError(), "Input Stream Error");
  EXPECT_FALSE(Open(module, Bytes(8, 0x89)));
  EXPECT_STREQ(module.GetLastError(), "Not A PNG File");
  EXPECT_FALSE(module.CreateDecoderFromFile("/nonexistent.png"));
  EXPECT_STREQ(module.GetLastError(), "File Open Error");
  Bytes file = ReadFileBytes(OraclePath("rgb.png"));
  ASSERT_GT(file.size(), 100u);
  const Decoder fromFile(module.CreateDecoderFromFile(OraclePath("rgb.png").c_str()));
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->GetWidth(), 19);
  // The closing chunk takes 12 of the 60 bytes, so image data is lost as well. The headers remain,
  // which is why opening succeeds and only GetImage() fails.
  file.resize(file.size() - 60);  // cut inside the image data
  const Decoder cut = Open(module, file);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->GetImage(), nullptr);
  EXPECT_STREQ(module.GetLastError(), "Read Error, Not Enough Buffer");
  // The signature and the header chunk take 8 + 25 = 33 bytes, so 20 end inside the header.
  EXPECT_FALSE(Open(module, Bytes(file.begin(), file.begin() + 20)));
}

// The context passed to the callbacks. The test sets wantedType and channels, which must agree,
// and the header callback fills in the size and allocates the rows.
struct ProgressiveClient {
  int32_t wantedType = PNG_COLOR_TYPE_RGB;
  int32_t width = 0, height = 0, passes = 0, channels = 3;
  std::vector<Bytes> rows;
  int rowsDone = 0;
};

TEST(PngProgressive, DecodesInputInPiecesToTheTypeAskedFor) {
  CQZ_PngModule module;
  module.headerCallback = [](void* context, int32_t width, int32_t height, int32_t, int32_t passes,
                             int32_t* colorType, double* gamma) {
    auto* client = static_cast<ProgressiveClient*>(context);
    client->width = width, client->height = height, client->passes = passes;
    *colorType = client->wantedType;
    *gamma = 2.2;
    // The size is known only now. Rows are not reallocated afterwards, so the pointers given out
    // by the row callback stay valid.
    client->rows.assign(height, Bytes(size_t(width) * client->channels));
    // Returning false makes Input() fail, which the refusing client below uses with a type of -1.
    return client->wantedType >= 0;
  };
  // Hands out the same buffer for a row in each pass, so the pixels of the interlace passes add up
  // there.
  module.rowBufferCallback = [](void* context, int32_t row, uint8_t** buffer) {
    *buffer = static_cast<ProgressiveClient*>(context)->rows[row].data();
    return true;
  };
  module.rowDoneCallback = [](void* context, int32_t, int32_t) {
    ++static_cast<ProgressiveClient*>(context)->rowsDone;
  };
  const EncodeCase& c = EncodeCases()[7];  // ARGB
  uint8_t* dest = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(module.EncodeToMemory(c.bitmap, dest, size, true));
  const CodecBuffer owned(dest);
  for (const auto& [type, channels] :
       {std::pair{PNG_COLOR_TYPE_RGB, 3}, {PNG_COLOR_TYPE_RGB_ALPHA, 4}}) {
    // One byte at a time splits every field of the file, 97 gives uneven pieces, and size feeds it
    // all at once.
    for (uint32_t chunk : {1u, 97u, size}) {
      ProgressiveClient client;
      client.wantedType = type, client.channels = channels;
      QZ_PngProgressive* context = module.Start(&client);
      ASSERT_TRUE(context);
      for (uint32_t at = 0; at < size; at += chunk) {
        ASSERT_TRUE(module.Input(context, dest + at, std::min(chunk, size - at)))
            << module.GetLastError();
      }
      module.Finish(context);
      ASSERT_EQ(client.passes, 7);
      for (int y = 0; y < c.bitmap.height; ++y) {
        for (int x = 0; x < c.bitmap.width; ++x) {
          // Output arrives in the bitmap's own B, G, R order. With three channels only the first
          // three source bytes are compared and the alpha is ignored.
          const uint8_t* in = c.bitmap.buffer + y * c.bitmap.pitch + x * 4;
          EXPECT_EQ(Bytes(in, in + channels),
                    Bytes(&client.rows[y][x * channels], &client.rows[y][x * channels] + channels));
        }
      }
    }
  }
  ProgressiveClient refusing;
  refusing.wantedType = -1;
  QZ_PngProgressive* context = module.Start(&refusing);
  EXPECT_FALSE(module.Input(context, dest, size));
  EXPECT_STREQ(module.GetLastError(), "Read Header Callback Error");
  // The context is finished after a failed Input() as well.
  module.Finish(context);
}

// Rewrites the CRC of every chunk whose length still fits the file.
void FixChunkCrcs(Bytes& file) {
  // Starts after the 8-byte signature. A chunk takes at least 12 bytes besides its data, and the
  // condition keeps the subtraction below from going under zero.
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t length =
        size_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    // A length that does not fit leaves no way to find the next chunk, so the rest of the file
    // stays as it is.
    if (length > file.size() - at - 12) return;
    // The checksum covers type and data but not the length field. For the first chunk, at 8 with
    // 13 bytes of data, it is taken over 17 bytes and stored at 29 to 32.
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, &file[at + 4], static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i)
      file[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += length + 12;
  }
}

TEST(PngDecoder, SurvivesDamagedCopiesOfValidFiles) {
  const EncodeCase& c = EncodeCases()[2];
  CQZ_PngModule module;
  uint8_t* dest = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(module.EncodeToMemory(c.bitmap, dest, size, true));
  const CodecBuffer owned(dest);
  uint32_t seed = 31;
  for (int round = 0; round < 300; ++round) {
    // Each round starts from an undamaged copy, so damage does not pile up.
    Bytes file = ToBytes(dest, size);
    for (int flips = 0; flips < 2; ++flips) {
      seed = seed * 1103515245 + 12345;
      // The position is always past the signature, which would otherwise end the attempt at once.
      // The two writes may hit the same byte or repeat its old value.
      file[8 + (seed >> 8) % (file.size() - 8)] = static_cast<uint8_t>(seed >> 24);
    }
    FixChunkCrcs(file);  // so that the damage reaches past the checksums
    const Decoder decoder = Open(module, file);
    // Refusing a damaged file is a valid outcome.
    if (!decoder || !RequestRgba(decoder.get())) continue;
    // Sized after Prepare(), because the requested transforms change the row length.
    Bytes row(decoder->GetRowBytes());
    // Odd rounds decode the whole image and even rounds go row by row through the last pass. The
    // results are ignored, since damaged data may fail at any point.
    if (round % 2) {
      decoder->GetImage();
    } else {
      for (int y = 0; y < decoder->GetHeight(); ++y) decoder->ReadScanline(6, y, row.data());
    }
  }
}

}  // namespace

/*
 * These tests build GIF files in memory, or have Pillow write them, and run them through the push
 * decoder in blocks of chosen size. GifBuilder and EncodeLiterals make the files. GifClient feeds
 * the bytes and records what the callbacks deliver, and DecodeGif runs header, frame listing and
 * frame decoding in that order, each stage only after the one before succeeded. Composite paints
 * the recorded rows into an image to compare with Pillow's. The remaining tests check row order,
 * extension records, error texts, early stopping and randomly damaged files.
 */
#include "codec/gif/cqz_gifmodule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "codec/gif/qz_gifdecoder.h"
#include "tests/codec/pillow_oracle.h"

namespace {

// Low byte first, as GIF stores its 16-bit fields: 300 becomes 0x2C, 0x01.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

// LZW codes of literal pixels only, with the decoder's code-size rules.
// Without clearWhenFull the table fills up and stays full.
Bytes EncodeLiterals(int minCodeSize, const Bytes& pixels, const std::vector<uint32_t>& extra = {},
                     bool clearWhenFull = true, bool endCode = true) {
  Bytes out;
  uint32_t buffer = 0;
  int bits = 0, size = minCodeSize + 1;
  // The clear code is followed by the end code, and free entries start after that. For a minimum
  // size of 2 these are 4, 5 and 6, with codes starting at 3 bits.
  const uint32_t clear = 1u << minCodeSize;
  uint32_t next = clear + 2;
  bool first = true;
  auto emit = [&](uint32_t code) {
    // Codes are packed from the low bit up. Fewer than 8 bits wait between calls and a code has at
    // most 12, so the 32-bit buffer has room.
    buffer |= code << bits;
    bits += size;
    while (bits >= 8) {
      out.push_back(buffer & 0xFF);
      buffer >>= 8;
      bits -= 8;
    }
  };
  auto code = [&](uint32_t c) {
    emit(c);
    // The reset follows the emit, so the clear code itself still goes out at the old width.
    if (c == clear) {
      size = minCodeSize + 1, next = clear + 2, first = true;
      return;
    }
    // The first code after a clear adds no table entry; each later one adds one until the table is
    // full. With minimum size 2, the third literal brings next from 7 to 8, so the fourth is
    // written with 4 bits. Getting out of step with the decoder here would garble all that
    // follows.
    if (!first && next < 4096 && ++next == (1u << size) && size < 12) ++size;
    first = false;
  };
  code(clear);
  for (uint8_t p : pixels) {
    // Clearing just before the table fills keeps ordinary test data away from the full-table case,
    // which has its own test.
    if (clearWhenFull && next >= 4095) code(clear);
    code(p);
  }
  // The extra codes go through the same bookkeeping as literals, so their width stays right.
  for (uint32_t c : extra) code(c);
  if (endCode) emit(clear + 1);
  // Writes the last partial byte, its unused high bits zero.
  if (bits > 0) out.push_back(buffer & 0xFF);
  return out;
}

// Appends GIF blocks to out; the methods return the builder so that calls can be chained. Header
// has to come first because it replaces whatever out held.
struct GifBuilder {
  Bytes out;
  GifBuilder& Header(int w, int h, int paletteBits = 1, const char* magic = "GIF89a") {
    out.assign(magic, magic + 6);
    Put16(out, w);
    Put16(out, h);
    // The high bit announces a global palette and the low three bits give its size as 2 << n, so
    // paletteBits of 1 writes 0 for two entries.
    out.push_back(0x80 | (paletteBits - 1));
    out.push_back(0);
    out.push_back(0);
    // Components wrap to a byte in larger palettes: entry 3 is 120, 165 and 270 - 256 = 14.
    for (int i = 0; i < (1 << paletteBits); ++i) {
      out.push_back(i * 40), out.push_back(255 - i * 30), out.push_back(i * 90);
    }
    return *this;
  }
  // Bit 0 of flags turns transparency on and bits 2 to 4 hold the disposal: 0x05 is disposal 1 and
  // 0x09 disposal 2, both with a transparent index. The delay is in hundredths of a second.
  GifBuilder& Control(uint8_t flags, uint16_t delay, uint8_t transparent) {
    out.insert(out.end(), {0x21, 0xF9, 4, flags});
    Put16(out, delay);
    out.insert(out.end(), {transparent, 0});
    return *this;
  }
  GifBuilder& Extension(uint8_t label, const std::vector<std::string>& blocks, Bytes header = {}) {
    out.insert(out.end(), {0x21, label});
    // The header is copied as given, so the caller includes its length byte. Bytes(13, 12), for
    // example, is a length of 12 followed by twelve bytes of value 12.
    out.insert(out.end(), header.begin(), header.end());
    for (const std::string& b : blocks) {
      // The length has to fit one byte, so a block may hold at most 255 bytes.
      out.push_back(static_cast<uint8_t>(b.size()));
      out.insert(out.end(), b.begin(), b.end());
    }
    out.push_back(0);
    return *this;
  }
  GifBuilder& Image(int l, int t, int w, int h, uint8_t flags, int minCode, const Bytes& data,
                    bool terminate = true) {
    out.push_back(0x2C);
    Put16(out, l), Put16(out, t), Put16(out, w), Put16(out, h);
    out.push_back(flags);
    // Flag 0x80 adds a local palette of 2 << (flags & 7) entries, so 0x81 gives four. Flag 0x40
    // marks the frame as interlaced without changing the data written here.
    if (flags & 0x80) {
      for (int i = 0; i < (2 << (flags & 7)); ++i) out.insert(out.end(), {uint8_t(i), 7, 9});
    }
    out.push_back(static_cast<uint8_t>(minCode));
    // Splits the data into sub-blocks of up to 255 bytes, each after its length. Empty data writes
    // none, leaving only the terminator.
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    if (terminate) out.push_back(0);
    return *this;
  }
  Bytes Trailer() {
    out.push_back(0x3B);
    return out;
  }
};

struct GifFrameResult {
  QZ_GifRect rect{};
  // A transparent value of -1 means no transparent index, and no pixel byte can equal it.
  int32_t entries = 0, transparent = -1, delay = 0, disposal = 0;
  Bytes palette;
  bool interlaced = false;
  // Row numbers in the order delivered. Comparing its size with that of rows shows whether a row
  // came twice, since the map keeps one copy per number.
  std::vector<int32_t> order;
  std::map<int32_t, Bytes> rows;
  int32_t result = -1;
};

struct GifClient {
  Bytes file;
  // pos is the file offset of the block last handed over and fed its length; chunk is how many new
  // bytes each further block brings.
  uint32_t chunk = 1u << 30, pos = 0, fed = 0;
  CQZ_GifModule module;
  CQZ_GifDecoder* decoder = nullptr;
  GifFrameResult* frame = nullptr;

  GifClient(const Bytes& f, uint32_t c) : file(f), chunk(c) {
    // The position is the start of the current block plus what was consumed of it: pos 100, fed 64
    // and 14 bytes left give 150.
    module.recordPositionCallback = [](void* context, uint32_t* position) {
      auto* self = static_cast<GifClient*>(context);
      *position = self->pos + self->fed - self->module.GetAvailInput(self->decoder);
    };
    module.localPaletteCallback = [](void*, int32_t, int32_t size) {
      return static_cast<uint8_t*>(QZ_Alloc(size));
    };
    module.frameCallback = [](void* context, uint32_t position, const QZ_GifRect& rect,
                              int32_t entries, const uint8_t* palette, int32_t delay, bool,
                              int32_t transparent, int32_t disposal, bool interlaced) {
      auto* self = static_cast<GifClient*>(context);
      // Jumps to the frame's data. With fed at 0 the old block no longer counts, and Pump supplies
      // the next one from the new position.
      self->pos = position, self->fed = 0;
      // frame is used unchecked, so it has to be set before LoadFrame runs.
      GifFrameResult& f = *self->frame;
      f.rect = rect, f.entries = entries, f.delay = delay, f.transparent = transparent;
      f.disposal = disposal, f.interlaced = interlaced;
      // A null palette leaves the copy empty, which Composite takes as a sign to use the global
      // one.
      if (palette) f.palette.assign(palette, palette + entries * 3);
      return true;
    };
    module.rowCallback = [](void* context, int32_t row, const uint8_t* buffer) {
      GifFrameResult& f = *static_cast<GifClient*>(context)->frame;
      f.order.push_back(row);
      // The row length comes from the rectangle stored by the frame callback, which therefore has
      // to run before any row arrives.
      f.rows[row] = Bytes(buffer, buffer + (f.rect.right - f.rect.left));
    };
    // The decoder gets this as its context, so the client must stay at the same address while the
    // decoder lives.
    decoder = module.Start(this);
  }
  ~GifClient() { module.Finish(decoder); }

  template <typename Step>
  int32_t Pump(Step step) {
    while (true) {
      const int32_t result = step();
      if (result != QZ_PUSH_NEED_INPUT) return result;
      const uint32_t unused = module.GetAvailInput(decoder);
      // Moves past what was consumed; unused bytes are sent again at the front of the next block.
      // If 7 bytes were fed and 2 are left, pos grows by 5 and the next block has those 2 plus
      // chunk new ones.
      pos += fed - unused;
      // When the unused bytes already reach the end of the file there is nothing new to offer, so
      // the caller gets QZ_PUSH_NEED_INPUT instead of an endless loop.
      if (pos + unused >= file.size()) return result;
      fed = std::min<uint32_t>(unused + chunk, static_cast<uint32_t>(file.size()) - pos);
      module.Input(decoder, file.data() + pos, fed);
    }
  }
};

struct GifResult {
  // These stay at -1 for a stage that was not reached.
  int32_t header = -1, listing = -1;
  int32_t width = 0, height = 0, entries = 0, background = 0, frameCount = 0;
  Bytes palette;
  std::vector<GifFrameResult> frames;
  std::string error;
};

GifResult DecodeGif(const Bytes& file, uint32_t chunk = 1u << 30) {
  GifClient client(file, chunk);
  GifResult r;
  const uint8_t* palette = nullptr;
  r.header = client.Pump([&] {
    return client.module.ReadHeader(client.decoder, &r.width, &r.height, &r.entries, &palette,
                                    &r.background);
  });
  if (r.header == QZ_PUSH_DONE) {
    // Copied here because the client and its decoder are gone once this function returns.
    if (palette) r.palette.assign(palette, palette + r.entries * 3);
    r.listing =
        client.Pump([&] { return client.module.LoadFrameInfo(client.decoder, &r.frameCount); });
  }
  if (r.listing == QZ_PUSH_DONE) {
    // Sized once before the loop, so the pointers handed to client.frame are not invalidated by
    // growth.
    r.frames.resize(r.frameCount);
    for (int32_t i = 0; i < r.frameCount; ++i) {
      client.frame = &r.frames[i];
      // A frame that fails does not stop the loop; each keeps its own result.
      r.frames[i].result = client.Pump([&] { return client.module.LoadFrame(client.decoder, i); });
    }
  }
  r.error = client.module.GetLastError();
  return r;
}

// Frames painted in turn onto an opaque canvas (disposal "leave in place"),
// transparent pixels leaving what was there.
RgbaImage Composite(const GifResult& r, int32_t upTo) {
  RgbaImage image;
  image.width = r.width, image.height = r.height;
  // The canvas starts as zeros, alpha included; only painted pixels get alpha 255.
  image.rgba.assign(size_t(r.width) * r.height * 4, 0);
  for (int32_t i = 0; i <= upTo; ++i) {
    const GifFrameResult& f = r.frames[i];
    const Bytes& palette = f.palette.empty() ? r.palette : f.palette;
    for (const auto& [y, row] : f.rows) {
      for (size_t x = 0; x < row.size(); ++x) {
        if (row[x] == f.transparent) continue;
        // Row and column are frame positions shifted by the frame's corner. On a 6-pixel-wide
        // screen with the frame at 1, 1, pixel x = 2, y = 1 lands at (2 * 6 + 3) * 4 = 60.
        uint8_t* out = &image.rgba[((f.rect.top + y) * size_t(r.width) + f.rect.left + x) * 4];
        for (int c = 0; c < 3; ++c) {
          // An index past the end of the palette paints black instead of reading outside it.
          out[c] = 3u * row[x] + c < palette.size() ? palette[3 * row[x] + c] : 0;
        }
        out[3] = 255;
      }
    }
  }
  return image;
}

TEST(GifDecoder, MatchesPillowOnFilesItWrites) {
  ASSERT_TRUE(RunPillow(
      "import random\nrandom.seed(3)\n"
      "def noise(w, h, colors):\n"
      "  im = Image.frombytes('RGB', (w, h), bytes(random.randrange(256) for _ in range(w*h*3)))\n"
      "  return im.convert('P', palette=Image.ADAPTIVE, colors=colors)\n"
      "noise(37, 23, 200).save('big.gif', interlace=0)\n"
      "noise(37, 23, 200).save('interlaced.gif', interlace=1)\n"
      "noise(9, 5, 2).save('two.gif')\nnoise(1, 1, 4).save('dot.gif')\n"
      "frames = [noise(20, 17, c) for c in (16, 64, 250)]\n"
      "frames[0].save('anim.gif', save_all=True, append_images=frames[1:], duration=[10, 20, 30],"
      " disposal=1, optimize=False)\n"));
  for (const char* name : {"big.gif", "interlaced.gif", "two.gif", "dot.gif", "anim.gif"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFileBytes(OraclePath(name));
    // The whole file at once, then single bytes, then 7 at a time, so the decoder has to pause and
    // resume in the middle of blocks and codes.
    for (uint32_t chunk : {1u << 30, 1u, 7u}) {
      const GifResult r = DecodeGif(file, chunk);
      ASSERT_EQ(r.listing, QZ_PUSH_DONE) << r.error;
      for (int32_t i = 0; i < r.frameCount; ++i) {
        ASSERT_EQ(r.frames[i].result, QZ_PUSH_DONE) << r.error;
        // Pillow's frame i already includes the earlier frames, so ours are painted up to i before
        // comparing. Only the three colour channels count.
        EXPECT_EQ(MaxChannelDifference(Composite(r, i), PillowDecode(OraclePath(name), i), 3), 0)
            << "frame " << i;
      }
    }
  }
  const GifResult anim = DecodeGif(ReadFileBytes(OraclePath("anim.gif")));
  ASSERT_EQ(anim.frameCount, 3);
  // The script asks for 30 milliseconds, stored as 3.
  EXPECT_EQ(anim.frames[2].delay, 3);  // hundredths of a second
  EXPECT_EQ(anim.frames[1].disposal, 1);
  EXPECT_TRUE(DecodeGif(ReadFileBytes(OraclePath("interlaced.gif"))).frames[0].interlaced);
}

TEST(GifDecoder, DeliversInterlacedRowsInPassOrder) {
  const Bytes pixels(3 * 10, 1);
  const GifResult r = DecodeGif(
      GifBuilder().Header(3, 10).Image(0, 0, 3, 10, 0x40, 2, EncodeLiterals(2, pixels)).Trailer());
  ASSERT_EQ(r.frames.at(0).result, QZ_PUSH_DONE) << r.error;
  // Ten rows arrive in four passes: every 8th from 0 (0, 8), every 8th from 4 (4), every 4th from
  // 2 (2, 6), then the odd rows.
  EXPECT_EQ(r.frames[0].order, (std::vector<int32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  for (int height : {1, 2, 3, 5}) {  // passes that start past the frame are skipped
    // The 9 additional pixels are three rows more than the frame has.
    const GifResult small =
        DecodeGif(GifBuilder()
                      .Header(3, height)
                      .Image(0, 0, 3, height, 0x40, 2, EncodeLiterals(2, Bytes(3 * height + 9, 1)))
                      .Trailer());
    ASSERT_EQ(small.frames.at(0).result, QZ_PUSH_DONE) << small.error;
    EXPECT_EQ(small.frames[0].rows.size(), size_t(height));
    EXPECT_EQ(small.frames[0].order.size(), size_t(height));  // extra data delivers nothing
  }
}

TEST(GifDecoder, KeepsExtensionRecordsForTheFramesTheyPrecede) {
  // The first image has no control block before it. The first control is followed by a plain text
  // extension, which uses it up, and the second belongs to the second image.
  GifClient client(GifBuilder()
                       .Header(4, 4)
                       .Extension(0xFE, {"first"})
                       .Extension(0xFE, {"sec", "ond"})
                       .Extension(0xFF, {std::string("\x03\x01\x00\x00", 4)},
                                  Bytes{11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'})
                       .Image(0, 0, 4, 4, 0, 2, EncodeLiterals(2, Bytes(16, 0)))
                       .Control(0x05, 7, 3)
                       .Extension(0x01, {"ab", "c"}, Bytes(13, 12))
                       .Control(0x09, 40, 2)
                       .Image(1, 1, 2, 2, 0x81, 2, EncodeLiterals(2, Bytes(4, 2)))
                       .Extension(0x77, {"skipped"})
                       .Trailer(),
                   1u << 30);
  int32_t w, h, entries, background, count = 0;
  const uint8_t* palette;
  ASSERT_EQ(client.Pump([&] {
    return client.module.ReadHeader(client.decoder, &w, &h, &entries, &palette, &background);
  }),
            QZ_PUSH_DONE);
  ASSERT_EQ(client.Pump([&] { return client.module.LoadFrameInfo(client.decoder, &count); }),
            QZ_PUSH_DONE);
  ASSERT_EQ(count, 2);
  // Sub-blocks of one comment are joined, and the later comment replaces "first".
  EXPECT_STREQ(client.decoder->GetComment().c_str(), "second");
  // The identifier is read with an explicit length of 11, without relying on a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(client.decoder->GetApplicationId()), 11),
            "NETSCAPE2.0");
  EXPECT_EQ(client.decoder->GetApplicationData().GetSize(), 4);
  ASSERT_EQ(client.decoder->CountPlainTexts(), 1);
  const QZ_GifPlainText* text = client.decoder->GetPlainText(0);
  EXPECT_TRUE(text->control.present);  // the control before it went to the text
  // Unlike comment blocks, the text's two sub-blocks are kept apart.
  EXPECT_EQ(text->texts.GetSize(), 2);
  GifFrameResult frames[2];
  for (int i = 0; i < 2; ++i) {
    client.frame = &frames[i];
    EXPECT_EQ(client.Pump([&] { return client.module.LoadFrame(client.decoder, i); }),
              QZ_PUSH_DONE);
  }
  // With no control block the frame gets no transparency and no delay; the values given to the
  // text must not leak into it.
  EXPECT_EQ(frames[0].transparent, -1);
  EXPECT_EQ(frames[0].delay, 0);
  EXPECT_EQ(frames[1].transparent, 2);  // flags 0x09: disposal 2, transparency
  EXPECT_EQ(frames[1].disposal, 2);
  EXPECT_EQ(frames[1].delay, 40);
  EXPECT_EQ(frames[1].entries, 4);
  // Index 2 is also the transparent one, yet it arrives unchanged: skipping such pixels is left to
  // the receiver.
  EXPECT_EQ(frames[1].rows.at(1), (Bytes{2, 2}));
  // Only frames 0 and 1 exist, so index 2 is refused.
  EXPECT_EQ(client.module.LoadFrame(client.decoder, 2), QZ_PUSH_ERROR);
}

TEST(GifDecoder, DecodesAFullTableWhoseLastCodeRepeats) {
  // Literals fill the table to its last entry; then code 4095 twice, each
  // time naming that entry (a decoder that keeps rewriting entry 4095 with
  // itself as prefix walks forever).
  Bytes pixels;
  // The first of the 3838 literals adds no entry and the other 3837 fill 258 to 4094. The first
  // 4095 then names the very entry it creates: the previous pixel followed by itself.
  for (int i = 0; i < 4096 - 258; ++i) pixels.push_back(i % 7 == 0 ? 1 : 0);
  // Passing false prevents the clear that would otherwise empty the table before it is full.
  const Bytes codes = EncodeLiterals(8, pixels, {4095, 4095, 4095}, false);
  // 3838 literals and three strings of two bytes: 62 rows of 62.
  const Bytes file = GifBuilder().Header(62, 62, 8).Image(0, 0, 62, 62, 0, 8, codes).Trailer();
  const std::string path = OraclePath("fulltable.gif");
  WriteFileBytes(path, file);
  const GifResult r = DecodeGif(file);
  ASSERT_EQ(r.frames.at(0).result, QZ_PUSH_DONE) << r.error;
  EXPECT_EQ(MaxChannelDifference(Composite(r, 0), PillowDecode(path), 3), 0);
}

TEST(GifDecoder, RefusesDamagedFiles) {
  const Bytes good = EncodeLiterals(2, Bytes(4, 1));
  // Each case breaks one thing and expects its exact message. In "code past the table", 0xCC 0x01
  // read as 3-bit codes from the low end is 4 (clear), 1, 7, while the next free entry is only 6.
  const struct {
    const char* name;
    Bytes file;
    const char* error;
  } cases[] = {
      {"GIF90a", GifBuilder().Header(2, 2, 1, "GIF90a").Trailer(), "Not A Gif Image"},
      {"outside the screen", GifBuilder().Header(2, 2).Image(1, 0, 2, 2, 0, 2, good).Trailer(),
       "Image Data Out Of LSD, The File May Be Corrupt"},
      {"no screen", GifBuilder().Header(0, 0).Image(0, 0, 0, 0, 0, 2, good).Trailer(),
       "No Image Header Info"},
      {"code size 12", GifBuilder().Header(2, 2).Image(0, 0, 2, 2, 0, 12, good).Trailer(),
       "Code Length Out Of Range"},
      {"code size 0", GifBuilder().Header(2, 2).Image(0, 0, 2, 2, 0, 0, good).Trailer(),
       "Code Length Out Of Range"},
      {"code size 255", GifBuilder().Header(2, 2).Image(0, 0, 2, 2, 0, 255, good).Trailer(),
       "Code Length Out Of Range"},
      {"code past the table",
       GifBuilder().Header(2, 2).Image(0, 0, 2, 2, 0, 2, {0xCC, 0x01}).Trailer(),
       "Decode Image Data Error"},
      {"empty data", GifBuilder().Header(2, 2).Image(0, 0, 2, 2, 0, 2, {}).Trailer(),
       "Decode Image Data Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GifResult r = DecodeGif(c.file);
    // Damage may show up in the header, the listing or the first frame, depending on the case, so
    // an error in any of the three counts.
    const bool failed = r.header == QZ_PUSH_ERROR || r.listing == QZ_PUSH_ERROR ||
                        (!r.frames.empty() && r.frames[0].result == QZ_PUSH_ERROR);
    EXPECT_TRUE(failed);
    EXPECT_EQ(r.error, c.error);
  }
  Bytes corrupt = GifBuilder().Header(2, 2).out;
  // 0x99 starts neither an extension (0x21), an image (0x2C) nor the trailer (0x3B).
  corrupt.push_back(0x99);
  EXPECT_EQ(DecodeGif(corrupt).error, "The Gif File Is Corrupt");
}

TEST(GifDecoder, HandlesFramesWithoutPixelsOrWithoutAnEnd) {
  const GifResult empty =
      DecodeGif(GifBuilder().Header(2, 2).Image(0, 0, 0, 2, 0, 2, EncodeLiterals(2, {})).Trailer());
  // A frame of width 0 is complete at once and delivers no rows.
  ASSERT_EQ(empty.frames.at(0).result, QZ_PUSH_DONE);
  EXPECT_TRUE(empty.frames[0].rows.empty());
  // Rows past the frame's height are dropped.
  const GifResult tall = DecodeGif(
      GifBuilder().Header(2, 2).Image(0, 0, 2, 2, 0, 2, EncodeLiterals(2, Bytes(8, 3))).Trailer());
  ASSERT_EQ(tall.frames.at(0).result, QZ_PUSH_DONE);
  EXPECT_EQ(tall.frames[0].order, (std::vector<int32_t>{0, 1}));
  // Data that stops after its terminator without an end code: the rows
  // completed so far, then a wait for more input.
  const Bytes codes = EncodeLiterals(2, Bytes(4, 2), {}, true, false);
  const GifResult open =
      DecodeGif(GifBuilder().Header(2, 3).Image(0, 0, 2, 3, 0, 2, codes).Trailer());
  ASSERT_EQ(open.frames.size(), 1u);
  // The file has run out, so Pump hands back the decoder's request for more. Two of three rows
  // were complete and have been delivered.
  EXPECT_EQ(open.frames[0].result, QZ_PUSH_NEED_INPUT);
  EXPECT_EQ(open.frames[0].order, (std::vector<int32_t>{0, 1}));
}

TEST(GifDecoder, StopsReadingAFrameAtItsLastRow) {
  // A 1 x 1 frame over codes for 200,000 pixels, fed 64 bytes at a time:
  // the frame ends with its row, not after decoding every code.
  const Bytes file = GifBuilder()
                         .Header(1, 1)
                         .Image(0, 0, 1, 1, 0, 2, EncodeLiterals(2, Bytes(200000, 1)))
                         .Trailer();
  // Small blocks make the check below meaningful; handed the whole file at once, the decoder would
  // not show how much it needed.
  GifClient client(file, 64);
  int32_t width = 0, height = 0, entries = 0, background = 0, frames = 0;
  const uint8_t* palette = nullptr;
  ASSERT_EQ(client.Pump([&] {
    return client.module.ReadHeader(client.decoder, &width, &height, &entries, &palette,
                                    &background);
  }), QZ_PUSH_DONE);
  ASSERT_EQ(client.Pump([&] { return client.module.LoadFrameInfo(client.decoder, &frames); }),
            QZ_PUSH_DONE);
  GifFrameResult frame;
  client.frame = &frame;
  ASSERT_EQ(client.Pump([&] { return client.module.LoadFrame(client.decoder, 0); }),
            QZ_PUSH_DONE);
  EXPECT_EQ(frame.order, (std::vector<int32_t>{0}));
  // The file offset reached so far, worked out as in the position callback. At 3 bits or more per
  // pixel the codes alone fill over 75,000 bytes, so staying under 1024 proves the early stop.
  const uint32_t read = client.pos + client.fed - client.module.GetAvailInput(client.decoder);
  EXPECT_LT(read, 1024u) << "of " << file.size() << " bytes";
}

TEST(GifDecoder, SurvivesDamagedCopiesOfValidFiles) {
  // Combines a comment, a control block, an interlaced frame and a frame with a local palette, so
  // that damage can land in many kinds of block.
  const Bytes valid = GifBuilder()
                          .Header(6, 6, 2)
                          .Extension(0xFE, {"note"})
                          .Control(0x05, 7, 3)
                          .Image(0, 0, 6, 6, 0x40, 2, EncodeLiterals(2, Bytes(36, 2)))
                          .Image(1, 1, 3, 3, 0x81, 2, EncodeLiterals(2, Bytes(9, 1)))
                          .Trailer();
  // The fixed seed produces the same 600 damaged files on each run, so a failure can be repeated.
  uint32_t seed = 23;
  for (int round = 0; round < 600; ++round) {
    Bytes file = valid;
    for (int flips = 0; flips < 3; ++flips) {
      seed = seed * 1103515245 + 12345;
      // Position and new value come from different bits of one seed. The byte is replaced, not
      // flipped, so it may by chance stay the same.
      file[(seed >> 8) % file.size()] = static_cast<uint8_t>(seed >> 24);
    }
    // Even rounds feed the file whole and odd ones 3 bytes at a time. The outcome is ignored
    // because a damaged file may still decode.
    DecodeGif(file, round % 2 ? 3 : 1u << 30);  // returns; the sanitizers watch memory
  }
}

}  // namespace

/*
 * Feeds BMP files to the push decoder and checks pixels, row order and error texts. The files are
 * written by Pillow or assembled by BuildBmp from a BmpLayout. DecodeBmp runs the whole sequence:
 * it starts the decoder, pumps ReadHeader to its end, sets the row size, pumps LoadImage and turns
 * the collected rows into RGBA. BmpClient is the context of both callbacks, so seeks change the
 * position that Pump reads from. Repeating a file with small blocks makes the decoder stop and
 * resume inside headers and rows.
 */
#include "codec/bmp/cqz_bmpmodule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/codec/pillow_oracle.h"

namespace {

void Put16(Bytes& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
// Low half first, so the number is little-endian like the rest of a BMP file.
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The tests fill this by position, so the order of the fields matters: swapping two integers would
// still compile and change what the cases mean.
struct BmpLayout {
  int32_t width = 4, height = 2;
  uint16_t bits = 8;
  uint32_t compression = 0, colorsUsed = 0, infoSize = 40;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> masks;    // red, green, blue
  Bytes pixels;
};

Bytes BuildBmp(const BmpLayout& s) {
  Bytes info;
  // The 12-byte header has 16-bit dimensions and no compression or colour count, and its palette
  // entries take three bytes instead of four.
  if (s.infoSize == 12) {
    Put32(info, 12);
    Put16(info, s.width);
    Put16(info, s.height);
    Put16(info, 1);
    Put16(info, s.bits);
  } else {
    Put32(info, s.infoSize);
    Put32(info, s.width);
    Put32(info, static_cast<uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, s.bits);
    Put32(info, s.compression);
    Put32(info, static_cast<uint32_t>(s.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, s.colorsUsed);
    Put32(info, 0);
    // Pads a longer header with zeros, as for 124, and cuts a shorter one: a size of 20 keeps the
    // first 20 of the 40 bytes written above.
    info.resize(s.infoSize, 0);
  }
  // Masks and palette follow the header in this order and count towards the pixel offset written
  // below.
  for (uint32_t mask : s.masks) Put32(info, mask);
  for (uint32_t entry : s.palette) {
    info.push_back(entry & 0xFF);
    info.push_back((entry >> 8) & 0xFF);
    info.push_back((entry >> 16) & 0xFF);
    if (s.infoSize != 12) info.push_back(0);
  }
  Bytes file = {'B', 'M'};
  Put32(file, static_cast<uint32_t>(14 + info.size() + s.pixels.size()));
  Put32(file, 0);
  // Offset of the pixels from the start of the file, whose own header takes 14 bytes. A 40-byte
  // header with two palette entries gives 14 + 40 + 8 = 62.
  Put32(file, static_cast<uint32_t>(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), s.pixels.begin(), s.pixels.end());
  return file;
}

// A client that feeds the file in blocks of `chunk` bytes and keeps the rows.
struct BmpClient {
  Bytes file;
  uint32_t chunk = 1u << 30;
  // pos is the file offset of the block given last and fed its length. Pump works out from both
  // where the next block starts.
  uint32_t pos = 0, fed = 0;
  int32_t rowBytes = 0;
  std::vector<int32_t> order;
  std::map<int32_t, Bytes> rows;

  static bool Seek(void* context, uint32_t offset) {
    auto* client = static_cast<BmpClient*>(context);
    client->pos = offset;
    // Pump adds fed minus the unused bytes to pos. With fed at 0 the new offset stands, as long as
    // the decoder reports no unused bytes after a seek.
    client->fed = 0;
    return offset <= client->file.size();
  }
  static void Row(void* context, int32_t index, const uint8_t* row) {
    auto* client = static_cast<BmpClient*>(context);
    client->order.push_back(index);
    // Copies rowBytes bytes, so that field must be set before LoadImage runs. DecodeBmp does this
    // once the header has given the width and the components.
    client->rows[index] = Bytes(row, row + client->rowBytes);
  }
  // Repeats step until it returns something other than QZ_PUSH_NEED_INPUT, giving it another block
  // in between. A file that ends too early makes it return QZ_PUSH_NEED_INPUT itself.
  template <typename Step>
  int32_t Pump(CQZ_BmpModule& module, CQZ_BmpDecoder* decoder, Step step) {
    while (true) {
      const int32_t result = step();
      if (result != QZ_PUSH_NEED_INPUT) return result;
      // The unused bytes are given again with `chunk` more, as a client
      // that buffers its reads does.
      const uint32_t unused = module.GetAvailInput(decoder);
      // Moves past the bytes used up: after a block of 5 with 2 unused, pos grows by 3 and the
      // next block begins with those 2.
      pos += fed - unused;
      // The decoder has already seen the file to its end, so asking again would loop forever.
      if (pos + unused >= file.size()) return result;
      // Each block holds at least one new byte, even with a chunk of 1, so the loop makes
      // progress. The remaining file length caps it.
      fed = std::min<uint32_t>(unused + chunk, static_cast<uint32_t>(file.size()) - pos);
      module.Input(decoder, file.data() + pos, fed);
    }
  }
};

struct BmpResult {
  // image keeps its -1 when the header was not read to its end, since LoadImage is then not
  // called.
  int32_t header = -1, image = -1;
  std::string error;
  int32_t width = 0, height = 0, entries = 0, components = 0;
  bool topDown = false;
  std::vector<uint32_t> palette;
  BmpClient client;
  RgbaImage rgba;
};

BmpResult DecodeBmp(const Bytes& file, uint32_t chunk = 1u << 30) {
  CQZ_BmpModule module;
  module.inputPositionCallback = BmpClient::Seek;
  module.rowCallback = BmpClient::Row;
  BmpResult r;
  r.client.file = file;
  r.client.chunk = chunk;
  CQZ_BmpDecoder* decoder = module.Start(&r.client);
  const uint32_t* palette = nullptr;
  r.header = r.client.Pump(module, decoder, [&] {
    return module.ReadHeader(decoder, &r.width, &r.height, &r.entries, &r.components, &r.topDown,
                             &palette);
  });
  if (r.header == QZ_PUSH_DONE) {
    // Copies the entries while the decoder that supplied the pointer still exists. Finish comes
    // further down.
    r.palette.assign(palette, palette + r.entries);
    r.client.rowBytes = r.width * r.components;
    r.image = r.client.Pump(module, decoder, [&] { return module.LoadImage(decoder); });
  }
  r.error = module.GetLastError();
  module.Finish(decoder);
  // Damaged headers can claim huge sizes, so above 4194304 pixels no RGBA image is allocated. The
  // product is taken in 64 bits to keep it from overflowing.
  if (r.image != QZ_PUSH_DONE || int64_t{r.width} * r.height > (1 << 22)) return r;
  r.rgba.width = r.width;
  r.rgba.height = r.height;
  r.rgba.rgba.assign(size_t(r.width) * r.height * 4, 0);
  for (const auto& [index, row] : r.client.rows) {
    for (int32_t x = 0; x < r.width; ++x) {
      uint8_t* out = &r.rgba.rgba[(size_t(index) * r.width + x) * 4];
      if (r.components == 1) {
        // An index past the palette becomes black instead of reading outside the vector.
        const uint32_t c = row[x] < r.palette.size() ? r.palette[row[x]] : 0;
        out[0] = c >> 16, out[1] = c >> 8, out[2] = c;
      } else {
        const uint8_t* in = &row[x * r.components];
        // The decoder delivers blue first, so the outer bytes change places. A fourth component is
        // ignored, and alpha is set to 255 below.
        out[0] = in[2], out[1] = in[1], out[2] = in[0];
      }
      out[3] = 255;
    }
  }
  return r;
}

Bytes Pattern(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  return bytes;
}

TEST(BmpDecoder, MatchesPillowOnFilesItWrites) {
  ASSERT_TRUE(RunPillow(
      "import random\nrandom.seed(7)\n"
      "rgb = Image.frombytes('RGB', (13, 7), bytes(random.randrange(256) for _ in range(13*7*3)))\n"
      "rgb.save('rgb.bmp')\nrgb.convert('1').save('one.bmp')\nrgb.convert('L').save('gray.bmp')\n"
      "rgb.convert('P', palette=Image.ADAPTIVE, colors=40).save('pal.bmp')\n"
      "rgb.convert('RGBA').save('rgba.bmp')"));
  for (const char* name : {"rgb.bmp", "one.bmp", "gray.bmp", "pal.bmp", "rgba.bmp"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFileBytes(OraclePath(name));
    const RgbaImage expected = PillowDecode(OraclePath(name));
    // Whole file at once, byte by byte, and in fives, a size that does not line up with the fields
    // or the padded rows.
    for (uint32_t chunk : {1u << 30, 1u, 5u}) {
      const BmpResult r = DecodeBmp(file, chunk);
      ASSERT_EQ(r.image, QZ_PUSH_DONE) << r.error;
      EXPECT_EQ(MaxChannelDifference(r.rgba, expected, 3), 0);
      EXPECT_EQ(r.client.order.front(), r.height - 1);  // bottom-up
    }
  }
}

TEST(BmpDecoder, MatchesPillowOnEncodingsBuiltHere) {
  // Stored rows are padded to a multiple of 4 bytes, which gives the pattern sizes here: 9 pixels
  // of 4 bits need 5 bytes and take 8, and 5 pixels of 24 bits need 15 and take 16.
  BmpLayout four{9, 3, 4, 0, 16, 40, {}, {}, Pattern(3 * 8, 1)};
  for (uint32_t i = 0; i < 16; ++i) four.palette.push_back(i * 0x0F0D0B);
  BmpLayout topDown{5, -3, 24, 0, 0, 40, {}, {}, Pattern(3 * 16, 2)};
  BmpLayout os2{6, 2, 8, 0, 0, 12, {}, {}, Pattern(2 * 8, 3)};
  for (uint32_t i = 0; i < 256; ++i) os2.palette.push_back(i * 0x010203);
  BmpLayout rgb555{5, 2, 16, 0, 0, 40, {}, {}, Pattern(2 * 12, 4)};
  BmpLayout rgb565{5, 2, 16, 3, 0, 40, {}, {0xF800, 0x07E0, 0x001F}, Pattern(2 * 12, 5)};
  BmpLayout xbgr{3, 2, 32, 3, 0, 40, {}, {0xFF000000, 0x00FF0000, 0x0000FF00}, Pattern(2 * 12, 6)};
  // RLE8: a run of 3, an absolute run of 3 (padded), end of line per row.
  BmpLayout rle8{
      6, 3, 8, 1, 8, 40, {}, {}, {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 6, 7, 0, 0, 2, 4, 0, 0, 0, 1}};
  for (uint32_t i = 0; i < 8; ++i) rle8.palette.push_back(0x102030 * i);
  // RLE4: a run of 5 alternating nibbles, an absolute run of 4, end of line;
  // a run of 8.
  BmpLayout rle4{
      9, 2, 4, 2, 16, 40, four.palette, {}, {5, 0x1E, 0, 4, 0x4C, 0x70, 0, 0, 8, 0x23, 0, 0, 0, 1}};
  const std::pair<const char*, BmpLayout> cases[] = {
      {"4-bit", four}, {"top-down", topDown}, {"os2", os2},   {"555", rgb555},
      {"565", rgb565}, {"xbgr", xbgr},        {"rle8", rle8}, {"rle4", rle4}};
  for (const auto& [name, layout] : cases) {
    SCOPED_TRACE(name);
    const Bytes file = BuildBmp(layout);
    const std::string path = OraclePath(std::string(name) + ".bmp");
    // Pillow reads the very bytes that DecodeBmp gets, so both judge the same file.
    WriteFileBytes(path, file);
    const RgbaImage expected = PillowDecode(path);
    ASSERT_FALSE(expected.empty());
    for (uint32_t chunk : {1u << 30, 1u}) {
      const BmpResult r = DecodeBmp(file, chunk);
      ASSERT_EQ(r.image, QZ_PUSH_DONE) << r.error;
      // Pillow scales 5- and 6-bit fields by 255/31, this decoder by shifting.
      EXPECT_LE(MaxChannelDifference(r.rgba, expected, 3), layout.bits == 16 ? 7 : 0);
    }
  }
}

TEST(BmpDecoder, DeliversRowsInFileOrderWithTheirIndices) {
  const BmpResult topDown = DecodeBmp(BuildBmp({4, -3, 24, 0, 0, 40, {}, {}, Bytes(36)}));
  EXPECT_TRUE(topDown.topDown);
  // The negative height of the file is reported as a positive one, with the direction in topDown.
  EXPECT_EQ(topDown.height, 3);
  EXPECT_EQ(topDown.client.order, (std::vector<int32_t>{0, 1, 2}));
  // End of line, then end of bitmap: two blank rows, then nothing.
  const BmpResult rle = DecodeBmp(BuildBmp({4, 3, 8, 1, 2, 40, {0, 0xFFFFFF}, {}, {0, 0, 0, 1}}));
  ASSERT_EQ(rle.image, QZ_PUSH_DONE);
  // Indices count from the top of the picture, so the bottom row, 2, comes first. Row 0 is not
  // delivered at all.
  EXPECT_EQ(rle.client.order, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(rle.client.rows.at(1), Bytes(4, 0));
  // A delta of (0, 2) after three pixels: that row, one blank row, then the
  // third row goes on at the same column.
  const BmpResult delta =
      DecodeBmp(BuildBmp({5, 3, 8, 1, 2, 40, {0, 0xFFFFFF}, {}, {3, 1, 0, 2, 0, 2, 2, 1, 0, 1}}));
  ASSERT_EQ(delta.image, QZ_PUSH_DONE);
  EXPECT_EQ(delta.client.order, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(delta.client.rows.at(2), (Bytes{1, 1, 1, 0, 0}));
  EXPECT_EQ(delta.client.rows.at(1), Bytes(5, 0));
  // The delta moved two rows up but kept column 3, so the two pixels that follow land in columns 3
  // and 4.
  EXPECT_EQ(delta.client.rows.at(0), (Bytes{0, 0, 0, 1, 1}));
  // Masks wider than 8 bits keep their top 8 bits.
  const BmpResult wide = DecodeBmp(BuildBmp(
      {1, 1, 32, 3, 0, 40, {}, {0xFFF00000, 0x000FFC00, 0x3FF}, {0xFF, 0x03, 0xF0, 0xFF}}));
  ASSERT_EQ(wide.image, QZ_PUSH_DONE);
  // The pixel is 0xFFF003FF. Its red field is 0xFFF and its blue one 0x3FF, both cut to 0xFF, and
  // the green bits between them are 0.
  EXPECT_EQ(wide.client.rows.at(0), (Bytes{0xFF, 0x00, 0xFF, 0xFF}));
  EXPECT_EQ(DecodeBmp(Bytes(14, 'B')).header, QZ_PUSH_ERROR);
}

TEST(BmpDecoder, RefusesDamagedHeadersAndData) {
  // INT32_MIN, used below, has no positive counterpart in 32 bits, so its sign cannot simply be
  // dropped to get a row count.
  auto withHeight = [](int32_t height) {
    return BmpLayout{4, height, 24, 0, 0, 40, {}, {}, Bytes(12)};
  };
  // Each case breaks one rule. The overlapping masks 0xF800 and 0x0FE0 share bit 11, and 0x05E0
  // lacks bit 9 between bits 10 and 8. The RLE8 cases have sound headers and fail in their data,
  // such as a run of 5 in a row of 4 pixels.
  const struct {
    const char* name;
    Bytes file;
    const char* error;
  } cases[] = {
      {"not BM", Bytes(60, 'X'), "Not A Bmp Image"},
      {"INT_MIN height", BuildBmp(withHeight(INT32_MIN)), "The Bmp File Is Corrupt"},
      {"zero width", BuildBmp({0, 1, 24, 0, 0, 40, {}, {}, Bytes(4)}), "The Bmp File Is Corrupt"},
      {"huge width", BuildBmp({INT32_MAX, 1, 32, 0, 0, 40, {}, {}, Bytes(4)}),
       "The Bmp File Is Corrupt"},
      {"bad bit count", BuildBmp({4, 1, 7, 0, 0, 40, {}, {}, Bytes(4)}), "The Bmp File Is Corrupt"},
      {"300 colours", BuildBmp({4, 1, 8, 0, 300, 40, {}, {}, Bytes(4)}), "The Bmp File Is Corrupt"},
      {"masks overlap", BuildBmp({2, 1, 16, 3, 0, 40, {}, {0xF800, 0x0FE0, 0x1F}, Bytes(4)}),
       "The Bitfield Bmp File Is Corrupt"},
      {"mask with a gap", BuildBmp({2, 1, 16, 3, 0, 40, {}, {0xF800, 0x05E0, 0x1F}, Bytes(4)}),
       "The Bitfield Bmp File Is Corrupt"},
      {"bit fields at 24 bits", BuildBmp({2, 1, 24, 3, 0, 40, {}, {1, 2, 4}, Bytes(8)}),
       "The Bmp File Is Corrupt"},
      {"V5 bit fields", BuildBmp({2, 1, 32, 3, 0, 124, {}, {}, Bytes(8)}), "Unsupported Bmp File"},
      {"odd header size", BuildBmp({2, 1, 24, 0, 0, 20, {}, {}, Bytes(8)}), "Unsupported Bmp File"},
      {"huge header size", BuildBmp({2, 1, 24, 0, 0, 70000, {}, {}, Bytes(8)}),
       "Unsupported Bmp File"},
      {"RLE8 at 24 bits", BuildBmp({2, 1, 24, 1, 0, 40, {}, {}, {0, 1}}),
       "The Bmp File Is Corrupt"},
      {"RLE8 run past the row", BuildBmp({4, 1, 8, 1, 2, 40, {0, 1}, {}, {5, 1}}),
       "The Bmp File Is Corrupt"},
      {"RLE8 absolute past the row", BuildBmp({4, 1, 8, 1, 2, 40, {0, 1}, {}, {0, 9, 1, 1}}),
       "The Bmp File Is Corrupt"},
      {"RLE8 delta past the height", BuildBmp({4, 2, 8, 1, 2, 40, {0, 1}, {}, {0, 2, 0, 2}}),
       "The Bmp File Is Corrupt Or Not Supported"},
      {"RLE8 line after the last", BuildBmp({4, 1, 8, 1, 2, 40, {0, 1}, {}, {0, 0, 0, 0}}),
       "The Bmp File Is Corrupt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpResult r = DecodeBmp(c.file);
    // Bad headers fail in ReadHeader and bad pixel data in LoadImage, so either may report the
    // error. The text must match in both cases.
    EXPECT_TRUE(r.header == QZ_PUSH_ERROR || r.image == QZ_PUSH_ERROR);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(BmpDecoder, SurvivesDamagedCopiesOfValidFiles) {
  BmpLayout rle8{6, 3, 8, 1, 8, 40, {}, {}, {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 6, 7, 0, 2, 1, 1, 0, 1}};
  rle8.palette.assign(8, 0x123456);
  BmpLayout fields{5, 2, 16, 3, 0, 40, {}, {0xF800, 0x07E0, 0x001F}, Pattern(24, 9)};
  for (const BmpLayout& layout : {rle8, fields}) {
    const Bytes valid = BuildBmp(layout);
    uint32_t seed = 17;
    for (int round = 0; round < 400; ++round) {
      Bytes file = valid;
      for (int flips = 0; flips < 3; ++flips) {
        seed = seed * 1103515245 + 12345;
        // Overwrites up to three bytes of the copy. The seed runs on from round to round, so the
        // damage varies within a test but is the same in each run.
        file[(seed >> 8) % file.size()] = static_cast<uint8_t>(seed >> 24);
      }
      DecodeBmp(file, round % 2 ? 1 : 1u << 30);  // returns; the sanitizers watch memory
    }
  }
}

}  // namespace

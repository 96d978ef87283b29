/*
 * Tests the reader of device-independent bitmaps held in one memory block. Build lays out header,
 * masks, colour table and rows from a Spec, QZ_ReadDib checks the block and describes it in a
 * QZ_Dib, and Pixels walks that description and prints the picture as text to compare. One table
 * of cases covers the depths and row orders, another the refusals and size limits. The last test
 * reads back a header made by QZ_WriteDibHeader24.
 */
#include "codec/bmp/qz_dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Block = std::vector<uint8_t>;

// Overwrites four bytes in place, low byte first. The block must already reach to at + 4, which is
// why Append32 grows it beforehand.
void Put32(Block* block, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*block)[at + i] = uint8_t(v >> (8 * i));
}

void Append32(Block* block, uint32_t v) {
  block->resize(block->size() + 4);
  Put32(block, block->size() - 4, v);
}

// A DIB as a program might put it on the clipboard. Masks go inside a
// header long enough for them (52 bytes on), else after it; the alpha mask
// only inside.
struct Spec {
  // The cases list these fields by position, so a new field belongs at the end or all of them have
  // to be changed.
  uint32_t headerBytes = 40;
  int32_t width = 1, height = 1;
  uint16_t planes = 1, bits = 24;
  uint32_t compression = QZ_DIB_RGB, used = 0;
  std::vector<uint32_t> masks;  // red, green, blue
  uint32_t alphaMask = 0;
  std::vector<uint32_t> table;  // 0x00RRGGBB
  Block rows;                   // as stored
};

Block Build(const Spec& s) {
  // Fields not set below stay zero. The header must have at least 36 bytes, because the colour
  // count is written at offset 32; the smallest size used here is 39.
  Block block(s.headerBytes, 0);
  Put32(&block, 0, s.headerBytes);
  Put32(&block, 4, uint32_t(s.width));
  Put32(&block, 8, uint32_t(s.height));
  // Writes just the low byte of planes and bits, enough for values up to 255.
  block[12] = uint8_t(s.planes);
  block[14] = uint8_t(s.bits);
  Put32(&block, 16, s.compression);
  Put32(&block, 32, s.used);
  for (size_t i = 0; i < s.masks.size(); ++i) {
    // The three masks take offsets 40 to 51, so a header of 52 bytes holds them. The alpha mask
    // needs four bytes more, hence the 56 below.
    if (s.headerBytes >= 52)
      Put32(&block, 40 + 4 * i, s.masks[i]);
    else
      Append32(&block, s.masks[i]);
  }
  if (s.headerBytes >= 56) Put32(&block, 52, s.alphaMask);
  // Stored low byte first, an entry 0x00RRGGBB becomes blue, green, red and a zero byte.
  for (uint32_t entry : s.table) Append32(&block, entry);
  block.insert(block.end(), s.rows.begin(), s.rows.end());
  return block;
}

// Largest width, height and pixel count, in this order. These values let a case fail for its own
// reason and not for its size.
constexpr QZ_DibLimits kRoomy = {INT32_MAX, INT32_MAX, INT64_MAX};

// The picture top row first, each pixel as RRGGBB ("aa:" before it where
// the picture has an alpha field, "#n" for an index past the table).
std::string Pixels(const QZ_Dib& dib) {
  std::string out;
  // Room for the longest piece: an index of ten digits with its "#", a space and the final zero
  // makes 13 characters.
  char text[16];
  for (int32_t y = 0; y < dib.height; ++y) {
    // Asks for rows by their place in the picture, top first, so a mistake in handling the stored
    // order shows up as swapped lines.
    const uint8_t* row = QZ_DibRow(dib, y);
    for (int32_t x = 0; x < dib.width; ++x) {
      uint8_t bgr[3] = {};
      // Up to 8 bits a pixel is an index into the colour table; deeper pixels carry their colour
      // themselves.
      if (dib.bitsPerPixel <= 8) {
        const uint32_t index = QZ_DibIndex(dib, row, x);
        if (!QZ_DibTableColor(dib, index, bgr)) {
          snprintf(text, sizeof text, "#%u ", index);
          out += text;
          continue;
        }
      } else {
        QZ_DibDirectColor(dib, row, x, bgr);
        if (dib.alpha.mask) {
          snprintf(text, sizeof text, "%02x:", QZ_DibAlpha(dib, row, x));
          out += text;
        }
      }
      snprintf(text, sizeof text, "%02x%02x%02x ", bgr[2], bgr[1], bgr[0]);
      out += text;
    }
    out += "/ ";
  }
  return out;
}

TEST(Dib, ReadsEveryDepthAndRowOrder) {
  struct Case {
    const char* name;
    Spec spec;
    const char* pixels;
  };
  // Fields narrower than 8 bits are shifted up without filling the low bits, so 31 in 5 bits
  // prints as f8 and 63 in 6 bits as fc. In the V4 case the pixel is 0xF321: alpha f0, red 30,
  // green 20, blue 10. Wider fields keep their top 8 bits: 0x300 of 10 bits prints as c0.
  const Case cases[] = {
      {"1 bit, bottom-up: the first stored row is the bottom one",
       {40, 3, 2, 1, 1, 0, 0, {}, 0, {0x000000, 0xFFFFFF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
       "000000 ffffff 000000 / ffffff 000000 ffffff / "},
      {"4 bits, top-down, a short table and an index past it",
       {40, 3, -1, 1, 4, 0, 2, {}, 0, {0x112233, 0x445566}, {0x01, 0x50, 0, 0}},
       "112233 445566 #5 / "},
      {"8 bits, top-down",
       {40, 2, -2, 1, 8, 0, 3, {}, 0, {1, 2, 3}, {2, 1, 0, 0, 0, 2, 0, 0}},
       "000003 000002 / 000001 000003 / "},
      {"16 bits, 5-5-5",
       {40, 2, 1, 1, 16, 0, 0, {}, 0, {}, {0x00, 0x7C, 0x1F, 0x00}},
       "f80000 0000f8 / "},
      {"16 bits, 5-6-5 masks after the header",
       {40, 2, 1, 1, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, 0, {}, {0xE0, 0x07, 0x00, 0xF8}},
       "00fc00 f80000 / "},
      {"16 bits, masks inside a V4 header",
       {108, 1, 1, 1, 16, 3, 0, {0x0F00, 0x00F0, 0x000F}, 0xF000, {}, {0x21, 0xF3, 0, 0}},
       "f0:302010 / "},
      {"24 bits, bottom-up, the optional table is skipped",
       {40, 1, 2, 1, 24, 0, 2, {}, 0, {0xAAAAAA, 0xBBBBBB}, {1, 2, 3, 0, 4, 5, 6, 0}},
       "060504 / 030201 / "},
      {"32 bits, plain: the fourth byte is alpha",
       {40, 2, 1, 1, 32, 0, 0, {}, 0, {}, {1, 2, 3, 0x80, 4, 5, 6, 0}},
       "80:030201 00:060504 / "},
      {"32 bits, masks after the header: blue and red swapped",
       {40, 1, 1, 1, 32, 3, 0, {0xFF, 0xFF00, 0xFF0000}, 0, {}, {1, 2, 3, 4}},
       "04:010203 / "},
      {"32 bits, masks inside a V5 header: rows right after it",
       {124, 1, -1, 1, 32, 3, 0, {0xFF0000, 0xFF00, 0xFF}, 0, {}, {1, 2, 3, 4}},
       "030201 / "},
      {"32 bits, 10-bit fields",
       {40, 1, 1, 1, 32, 3, 0, {0x3FF00000, 0xFFC00, 0x3FF}, 0, {}, {0xFF, 0x03, 0x00, 0x30}},
       "c000ff / "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Block block = Build(c.spec);
    QZ_Dib dib;
    ASSERT_EQ(QZ_ReadDib(block.data(), block.size(), kRoomy, &dib), QZ_DIB_OK);
    EXPECT_EQ(Pixels(dib), c.pixels);
    // The same block one byte short misses part of its last row.
    EXPECT_EQ(QZ_ReadDib(block.data(), block.size() - 1, kRoomy, &dib), QZ_DIB_DAMAGED);
  }
}

TEST(Dib, RefusesBlocksThatDoNotHoldWhatTheyClaimAndPicturesBeyondTheLimits) {
  // Two rows of two 24-bit pixels, 6 bytes padded to 8 each, make the 16 bytes.
  const Spec good = {40, 2, 2, 1, 24, 0, 0, {}, 0, {}, Block(16, 0)};
  struct Case {
    const char* name;
    Spec spec;
    QZ_DibResult result;
    QZ_DibLimits limits = kRoomy;
  };
  // Changes a copy of the good block's description, so each case built this way differs from it
  // just in what its lambda sets.
  auto with = [&](auto change) {
    Spec s = good;
    change(s);
    return s;
  };
  // The order of the checks matters. 100000 by 100000 pixels must be reported as too large
  // although the rows are missing as well. INT32_MAX squared still fits the roomy 64-bit pixel
  // limit, but four bytes for each pixel do not fit 64 bits, so that block counts as damaged.
  const Case cases[] = {
      {"two planes", with([](Spec& s) { s.planes = 2; }), QZ_DIB_DAMAGED},
      {"no planes", with([](Spec& s) { s.planes = 0; }), QZ_DIB_DAMAGED},
      {"header shorter than 40 bytes", with([](Spec& s) { s.headerBytes = 39; }), QZ_DIB_DAMAGED},
      {"zero width", with([](Spec& s) { s.width = 0; }), QZ_DIB_DAMAGED},
      {"negative width", with([](Spec& s) { s.width = -2; }), QZ_DIB_DAMAGED},
      {"height without a positive counterpart", with([](Spec& s) { s.height = INT32_MIN; }),
       QZ_DIB_DAMAGED},
      {"2 bits", with([](Spec& s) { s.bits = 2; }), QZ_DIB_DAMAGED},
      {"run-length rows", with([](Spec& s) { s.bits = 8, s.compression = 1; }), QZ_DIB_DAMAGED},
      {"bit fields at 24 bits", with([](Spec& s) { s.compression = 3; }), QZ_DIB_DAMAGED},
      {"more colours than 4 bits hold", with([](Spec& s) { s.bits = 4, s.used = 17; }),
       QZ_DIB_DAMAGED},
      {"8-bit table cut short", with([](Spec& s) { s.bits = 8, s.used = 200; }), QZ_DIB_DAMAGED},
      {"optional table far beyond the block", with([](Spec& s) { s.used = 0xFFFFFFFF; }),
       QZ_DIB_DAMAGED},
      {"masks past the block's end",
       with([](Spec& s) { s.bits = 32, s.compression = 3, s.rows.clear(); }), QZ_DIB_DAMAGED},
      {"overlapping masks", with([](Spec& s) {
         s.bits = 32, s.compression = 3, s.masks = {0xFF00, 0xFFF, 0xFF};
       }),
       QZ_DIB_DAMAGED},
      {"a mask of two runs", with([](Spec& s) {
         s.bits = 16, s.compression = 3, s.masks = {0xF00F, 0xF0, 0xF00};
       }),
       QZ_DIB_DAMAGED},
      {"rows whose size overflows",
       with([](Spec& s) { s.width = INT32_MAX, s.height = INT32_MAX, s.bits = 32; }),
       QZ_DIB_DAMAGED},
      {"wider than allowed", good, QZ_DIB_TOO_LARGE, {1, 8, 64}},
      {"taller than allowed", good, QZ_DIB_TOO_LARGE, {8, 1, 64}},
      {"more pixels than allowed", good, QZ_DIB_TOO_LARGE, {8, 8, 3}},
      {"a claimed size beyond the limits before the rows are counted",
       with([](Spec& s) { s.width = 100000, s.height = 100000; }),
       QZ_DIB_TOO_LARGE,
       {INT32_MAX, INT32_MAX, 1 << 30}},
      {"exactly at the limits", good, QZ_DIB_OK, {2, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Block block = Build(c.spec);
    QZ_Dib dib;
    EXPECT_EQ(QZ_ReadDib(block.data(), block.size(), c.limits, &dib), c.result);
  }
  Block header = Build(good);
  QZ_Dib dib;
  // One byte less than the smallest header, then a null pointer whose size claims 100 bytes: both
  // must give a result and not a read.
  EXPECT_EQ(QZ_ReadDib(header.data(), 39, kRoomy, &dib), QZ_DIB_DAMAGED);
  EXPECT_EQ(QZ_ReadDib(nullptr, 100, kRoomy, &dib), QZ_DIB_DAMAGED);
  Put32(&header, 0, 57);  // a header longer than the block
  // The good block has 40 + 16 = 56 bytes, one less than the header length now written in it.
  EXPECT_EQ(QZ_ReadDib(header.data(), 56, kRoomy, &dib), QZ_DIB_DAMAGED);
}

TEST(Dib, WrittenHeaderReadsBack) {
  Block block(40 + 8, 0);
  QZ_WriteDibHeader24(block.data(), 2, -1, 8);
  block[40 + 3] = 0x7F;  // blue of the second pixel
  QZ_Dib dib;
  ASSERT_EQ(QZ_ReadDib(block.data(), block.size(), kRoomy, &dib), QZ_DIB_OK);
  // The height of -1 given to the writer must come back as a top-down picture of one row.
  EXPECT_TRUE(dib.topDown);
  EXPECT_EQ(Pixels(dib), "000000 00007f / ");
}

}  // namespace

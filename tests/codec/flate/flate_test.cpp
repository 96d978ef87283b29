/*
 * These tests check the flate and LZW decoder through its module, both as whole-buffer calls and
 * as rows read from a row decoder. Inputs come from zlib, from small encoders here that apply PNG
 * or TIFF prediction, from fixtures, or from bytes written by hand, so the expected output is
 * known independently of the decoder. DecodeBuffer and DecodeRows turn either path into plain
 * bytes, which lets one stream be checked both ways. The row tests also cover rewinding, input
 * position and rows cut across predictor rows, and others cover output limits, truncated data and
 * refused parameters.
 */
#include "codec/flate/cqz_flatemodule.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>

#include "codec/codec_test_support.h"
#include "tests/base/test_heap.h"

namespace {

constexpr uint32_t kNoLimit = 64u << 20;

// The buffer starts at zlib's worst-case size; compress2 then overwrites size with the real
// length, and the resize trims to it.
Bytes Deflate(const Bytes& data) {
  uLongf size = compressBound(data.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), 9), Z_OK);
  out.resize(size);
  return out;
}

// The same size and seed give the same bytes on each run. Values are 0 to 6 times 31 plus 0 to 4,
// at most 190, so the data compresses but still varies.
Bytes Pattern(size_t size, uint32_t seed) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245 + 12345;
    data[i] = static_cast<uint8_t>((seed >> 16) % 7 * 31 + i % 5);
  }
  return data;
}

// Whole-buffer decoding through the module; dest copied out and freed.
struct Decoded {
  // The tests expect the count of source bytes used here, or -1 when decoding fails.
  int32_t consumed;
  Bytes data;
};

Decoded DecodeBuffer(bool lzw, const Bytes& src, bool earlyChange, int predictor, int colors,
                     int bpc, int columns, uint32_t limit = kNoLimit) {
  CQZ_FlateModule module;
  // Starting from null lets the return below tell "no output" from a buffer to copy.
  uint8_t* dest = nullptr;
  uint32_t size = 0;
  const int32_t consumed =
      module.FlateOrLZWDecode(lzw, src.data(), src.size(), earlyChange, predictor, colors, bpc,
                              columns, 0, limit, dest, size);
  // Owns dest until the function returns; the bytes are copied into the result before this is
  // destroyed.
  CodecBuffer owned(dest);
  return {consumed, dest ? ToBytes(dest, size) : Bytes()};
}

// Rows read through the module's row decoder, concatenated.
Bytes DecodeRows(const Bytes& src, int width, int height, int comps, int bpc, int predictor,
                 int colors, int predictorBpc, int columns) {
  CQZ_FlateModule module;
  std::unique_ptr<CQZ_ScanlineDecoder> decoder(module.CreateDecoder(
      src.data(), src.size(), width, height, comps, bpc, predictor, colors, predictorBpc, columns));
  EXPECT_NE(decoder, nullptr);
  if (!decoder) return {};
  Bytes rows;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = decoder->GetScanline(y);
    // A missing row ends the loop, so the result comes out short and the caller's comparison fails
    // instead of reading through null.
    if (!row) break;
    rows.insert(rows.end(), row, row + decoder->GetPitch());
  }
  return rows;
}

// PNG filtering of rows (the encoder side), each row with its own type.
Bytes PngFilter(const Bytes& image, size_t rowBytes, size_t bpp, const std::vector<int>& types) {
  Bytes out;
  // The division drops an incomplete last row, so callers pass whole rows.
  const size_t rows = image.size() / rowBytes;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* row = &image[r * rowBytes];
    const uint8_t* up = r ? &image[(r - 1) * rowBytes] : nullptr;
    // The list of types repeats: nine rows with {1, 2, 3, 4} end with type 1 again.
    const int type = types[r % types.size()];
    out.push_back(static_cast<uint8_t>(type));
    for (size_t i = 0; i < rowBytes; ++i) {
      // Neighbours left of the first pixel or above the first row count as 0. They come from the
      // unfiltered image, which is what a decoder has rebuilt by then.
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= bpp ? up[i - bpp] : 0;
      // Type 0 and types above 4 keep this 0, so their rows are stored unchanged.
      int predicted = 0;
      if (type == 1) predicted = a;
      if (type == 2) predicted = b;
      if (type == 3) predicted = (a + b) / 2;
      if (type == 4) {
        // The neighbour closest to a + b - c wins, ties going to a, then b. With a=10, b=20, c=12,
        // p is 18 and the distances are 8, 2 and 6, so b is taken.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      // The cast keeps the difference modulo 256, which the decoder's byte addition undoes.
      out.push_back(static_cast<uint8_t>(row[i] - predicted));
    }
  }
  return out;
}

// TIFF horizontal differencing of packed samples (the encoder side).
Bytes TiffDifference(const Bytes& image, int colors, int bpc, int columns) {
  // Rows are padded to whole bytes: 13 samples of 1 bit take (13 + 7) / 8 = 2 bytes.
  const size_t rowBytes = (size_t(colors) * bpc * columns + 7) / 8;
  const int samples = colors * columns;
  auto get = [bpc](const uint8_t* row, int i) -> uint32_t {
    if (bpc == 16) return (row[2 * i] << 8) | row[2 * i + 1];
    if (bpc == 8) return row[i];
    // Samples are packed from the high bit down. For 2 bits and i = 5, bit is 10, so the sample is
    // in byte 1, shifted down by 8 - 2 - 2 = 4.
    const int bit = i * bpc;
    return (row[bit / 8] >> (8 - bpc - bit % 8)) & ((1u << bpc) - 1);
  };
  auto set = [bpc](uint8_t* row, int i, uint32_t v) {
    if (bpc == 16) {
      row[2 * i] = uint8_t(v >> 8);
      row[2 * i + 1] = uint8_t(v);
    } else if (bpc == 8) {
      row[i] = uint8_t(v);
    } else {
      const int bit = i * bpc, shift = 8 - bpc - bit % 8;
      // The mask confines the write to one sample, leaving its neighbours in the same byte alone.
      const uint32_t mask = ((1u << bpc) - 1) << shift;
      row[bit / 8] = uint8_t((row[bit / 8] & ~mask) | ((v << shift) & mask));
    }
  };
  // Starting from a copy keeps each row's first pixel and its padding bits as they were.
  Bytes out = image;
  const uint32_t modulo = bpc == 16 ? 0xFFFF : (1u << bpc) - 1;
  for (size_t start = 0; start + rowBytes <= image.size(); start += rowBytes) {
    // Each sample is reduced by the same colour one pixel to the left, read from image and not
    // from out, where it may already be a difference. With 2 bits, 1 - 3 wraps to 2.
    for (int i = colors; i < samples; ++i) {
      set(&out[start], i, (get(&image[start], i) - get(&image[start], i - colors)) & modulo);
    }
  }
  return out;
}

TEST(Flate, EncodeDecodeRoundTrip) {
  CQZ_FlateModule module;
  for (const Bytes& data : {Bytes(), Pattern(1, 1), Pattern(100000, 2)}) {
    uint8_t* encoded = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(module.Encode(data.data(), data.size(), encoded, size));
    CodecBuffer owned(encoded);
    // Eight bytes are a 2-byte header, a 2-byte empty block and a 4-byte checksum.
    if (data.empty()) {
      EXPECT_EQ(size, 8u);  // the zlib stream of empty input
    }
    const Bytes stream = ToBytes(encoded, size);
    const Decoded decoded = DecodeBuffer(false, stream, false, 1, 1, 8, 1);
    EXPECT_EQ(decoded.consumed, int32_t(size));
    EXPECT_EQ(decoded.data, data);
  }
}

TEST(Flate, OutputLimitFailsCleanly) {
  const Bytes zeros(1 << 20, 0);
  const Bytes bomb = Deflate(zeros);
  // The limit is inclusive: exactly 1 MiB of output passes, while one byte less makes the whole
  // decode fail with no partial data.
  EXPECT_EQ(DecodeBuffer(false, bomb, false, 1, 1, 8, 1, zeros.size()).data, zeros);
  const Decoded over = DecodeBuffer(false, bomb, false, 1, 1, 8, 1, zeros.size() - 1);
  EXPECT_EQ(over.consumed, -1);
  EXPECT_TRUE(over.data.empty());
  EXPECT_EQ(DecodeBuffer(true, ReadFixture("lzw_text_early1.bin"), true, 1, 1, 8, 1, 100).consumed,
            -1);
}

TEST(Flate, OutputFarBeyondItsProjectionGrowsInFewSteps) {
  // 16 MiB of zeros deflate about a thousandfold: growing by a fixed step
  // past the projected size took one copy of the whole buffer per step.
  const Bytes zeros(16 << 20, 0);
  const Bytes bomb = Deflate(zeros);
  ScopedTestHeap heap;
  // The limit is twice the output, so only buffer growth is being tested.
  const Decoded decoded = DecodeBuffer(false, bomb, false, 1, 1, 8, 1, 32u << 20);
  EXPECT_EQ(decoded.data.size(), zeros.size());
  // Doubling from a single byte would reach 16 MiB in 24 steps, so 40 leaves room for geometric
  // growth but not for many fixed steps.
  EXPECT_LT(heap.Allocations(), 40);
}

TEST(Flate, DamagedStreamYieldsWhatCameBefore) {
  const Bytes data = Pattern(50000, 3);
  Bytes stream = Deflate(data);
  stream.resize(stream.size() / 2);
  const Decoded decoded = DecodeBuffer(false, stream, false, 1, 1, 8, 1);
  // Without this minimum an empty result would pass the prefix comparison below.
  ASSERT_GT(decoded.data.size(), 1000u);
  EXPECT_TRUE(std::equal(decoded.data.begin(), decoded.data.end(), data.begin()));
}

TEST(Flate, PngPredictorRowsByTheirOwnType) {
  // 3 colours, 8 bits, 10 columns; types 0 to 4, then 6 (unknown: copied).
  const Bytes image = Pattern(30 * 6, 4);
  const Bytes filtered = PngFilter(image, 30, 3, {0, 1, 2, 3, 4, 6});
  // The first 150 bytes are the five rows with known types. The sixth is taken from the filtered
  // data at 5 * 31 + 1, just past its type byte.
  Bytes expected(image.begin(), image.begin() + 150);
  expected.insert(expected.end(), filtered.begin() + 5 * 31 + 1, filtered.end());
  const Bytes stream = Deflate(filtered);
  EXPECT_EQ(DecodeRows(stream, 10, 6, 3, 8, 12, 3, 8, 10), expected);
  // The predictor is 15 here and 12 above with the same result, because the type byte of each row
  // decides the filter.
  EXPECT_EQ(DecodeBuffer(false, stream, false, 15, 3, 8, 10).data, expected);
}

TEST(Flate, PngPredictorRoundTripAndRewind) {
  const Bytes image = Pattern(7 * 9, 5);  // 7 bytes per row: 1 colour of 8 bits, 7 columns
  const Bytes filtered = PngFilter(image, 7, 1, {1, 2, 3, 4});
  const Bytes stream = Deflate(filtered);
  EXPECT_EQ(DecodeBuffer(false, stream, false, 10, 1, 8, 7).data, image);

  CQZ_FlateModule module;
  std::unique_ptr<CQZ_ScanlineDecoder> decoder(
      module.CreateDecoder(stream.data(), stream.size(), 7, 9, 1, 8, 10, 1, 8, 7));
  ASSERT_NE(decoder, nullptr);
  // Both calls ask for the same row and must return the same pointer, or the two iterators would
  // not form a range.
  const Bytes row0(decoder->GetScanline(0), decoder->GetScanline(0) + 7);
  // Moves ahead so that the next request for row 0 has to go backwards.
  decoder->GetScanline(5);
  EXPECT_EQ(Bytes(decoder->GetScanline(0), decoder->GetScanline(0) + 7), row0);
  EXPECT_TRUE(std::equal(row0.begin(), row0.end(), image.begin()));
}

TEST(Flate, LastRowEndsTheStreamButKeepsRowsAndInputCount) {
  const Bytes image = Pattern(6 * 4, 9);  // 4 rows of 6 bytes
  Bytes stream = Deflate(image);
  // Taken before the trailing bytes are added, since the decoder's input position must stop at the
  // end of the zlib data.
  const size_t deflated = stream.size();
  stream.insert(stream.end(), {'E', 'I'});  // what follows an inline image's data
  CQZ_FlateModule module;
  std::unique_ptr<CQZ_ScanlineDecoder> decoder(
      module.CreateDecoder(stream.data(), stream.size(), 6, 4, 1, 8, 1, 1, 8, 1));
  ASSERT_NE(decoder, nullptr);
  const uint8_t* last = decoder->GetScanline(3);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(std::equal(last, last + 6, image.begin() + 18));
  EXPECT_EQ(decoder->GetSrcOffset(), int32_t(deflated));
  // Asking for the current row again must return the same buffer and not advance past the end.
  EXPECT_EQ(decoder->GetScanline(3), last);
  const uint8_t* first = decoder->GetScanline(0);  // rewinds a closed stream
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(std::equal(first, first + 6, image.begin()));
}

TEST(Flate, PngLastRowOneByteShortReadsZero) {
  // Rows are a type byte and 4 data bytes. The missing byte counts as 0, so the second row is 1+5,
  // 2+5, 3+5 and 4+0.
  const Bytes filtered = {0, 1, 2, 3, 4, 2, 5, 5, 5};  // the Up row lacks its last byte
  const Decoded decoded = DecodeBuffer(false, Deflate(filtered), false, 10, 1, 8, 4);
  EXPECT_EQ(decoded.data, (Bytes{1, 2, 3, 4, 6, 7, 8, 4}));
}

TEST(Flate, TiffPredictorForEveryBitDepth) {
  struct Case {
    int colors, bpc, columns;
  };
  // The 1-bit and 2-bit cases leave 3 and 6 padding bits per row. Pattern fills those too, and the
  // decoder has to carry them through unchanged.
  for (const Case c : {Case{3, 8, 10}, Case{1, 1, 13}, Case{3, 2, 7}, Case{2, 4, 5}, Case{3, 16, 4},
                       Case{1, 16, 3}}) {
    SCOPED_TRACE(testing::Message() << c.colors << " colours " << c.bpc << " bits");
    const int rowBytes = (c.colors * c.bpc * c.columns + 7) / 8;
    const Bytes image = Pattern(rowBytes * 6, c.bpc);
    const Bytes stream = Deflate(TiffDifference(image, c.colors, c.bpc, c.columns));
    EXPECT_EQ(DecodeBuffer(false, stream, false, 2, c.colors, c.bpc, c.columns).data, image);
    // Image rows equal to predictor rows.
    EXPECT_EQ(DecodeRows(stream, c.columns, 6, c.colors, c.bpc, 2, c.colors, c.bpc, c.columns),
              image);
  }
}

TEST(Flate, ImageRowsCutFromContinuousPredictorOutput) {
  // 1-bit image rows of 10 pixels (2 bytes) against PNG rows of 10 bytes.
  const Bytes predictorRows = Pattern(10 * 4, 6);
  const Bytes stream = Deflate(PngFilter(predictorRows, 10, 1, {0, 1, 2}));
  // Each 10-byte predictor row supplies five 2-byte image rows, so the 40 bytes make 20 rows.
  EXPECT_EQ(DecodeRows(stream, 10, 20, 1, 1, 11, 1, 8, 10), predictorRows);
}

TEST(Flate, PredictorValuesWithoutPredictionAndBadParameters) {
  const Bytes data = Pattern(64, 7);
  const Bytes stream = Deflate(data);
  // None of these values selects TIFF or PNG prediction, so the senseless colours, bits and
  // columns must be ignored.
  for (int predictor : {0, 1, 3, 9}) {
    EXPECT_EQ(DecodeBuffer(false, stream, false, predictor, 99, 3, 0).data, data);
  }
  // Once a predictor is active the parameters count: zero colours, 3 bits per component, 33
  // colours, and a row of about 137 billion bytes are each refused.
  EXPECT_EQ(DecodeBuffer(false, stream, false, 2, 0, 8, 1).consumed, -1);
  EXPECT_EQ(DecodeBuffer(false, stream, false, 12, 1, 3, 1).consumed, -1);
  EXPECT_EQ(DecodeBuffer(false, stream, false, 12, 33, 8, 1).consumed, -1);
  EXPECT_EQ(DecodeBuffer(false, stream, false, 12, 32, 16, INT32_MAX).consumed, -1);
  CQZ_FlateModule module;
  // Four 8-bit components at this width need about 8.6 billion bytes per row, too many for a
  // 32-bit pitch.
  EXPECT_EQ(module.CreateDecoder(stream.data(), stream.size(), INT32_MAX, 2, 4, 8, 1, 1, 8, 1),
            nullptr);
  EXPECT_EQ(module.CreateDecoder(stream.data(), stream.size(), 4, 0, 1, 8, 1, 1, 8, 1), nullptr);
}

TEST(Lzw, DecodesPublishedExampleAndIndependentEncoderOutput) {
  // The bytes hold eight 9-bit codes: 256 (clear), 45, 258, 258, 65, 259, 66, 257 (end). They
  // expand to 1, 2, 2, 1, 3 and 1 bytes, ten in all. Each 258 or 259 names a string built from the
  // codes before it.
  const Decoded example = DecodeBuffer(
      true, Bytes{0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01}, true, 1, 1, 8, 1);
  EXPECT_EQ(example.data, (Bytes{0x2D, 0x2D, 0x2D, 0x2D, 0x2D, 0x41, 0x2D, 0x2D, 0x2D, 0x42}));
  EXPECT_EQ(example.consumed, 9);

  const Bytes text = ReadFixture("lzw_text.raw");
  // An empty reference would let the comparisons below pass without decoding anything.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(DecodeBuffer(true, ReadFixture("lzw_text_early1.bin"), true, 1, 1, 8, 1).data, text);
  EXPECT_EQ(DecodeBuffer(true, ReadFixture("lzw_text_early0.bin"), false, 1, 1, 8, 1).data, text);
  // The wrong early-change setting goes wrong once codes widen.
  EXPECT_NE(DecodeBuffer(true, ReadFixture("lzw_text_early0.bin"), true, 1, 1, 8, 1).data, text);
  // A long run of one byte builds the longest strings the table allows.
  EXPECT_EQ(DecodeBuffer(true, ReadFixture("lzw_run.bin"), true, 1, 1, 8, 1).data,
            Bytes(300000, 0));
}

// Code 258 is the first string entry and exists only after two codes have followed a clear. In the
// second input the 65 comes before the clear, so it must not serve as the previous code.
TEST(Lzw, StringCodeWithoutPreviousCodeFails) {
  // 9-bit codes 258 then 257: 1000 0001 0 | 1000 0000 1.
  EXPECT_EQ(DecodeBuffer(true, Bytes{0x81, 0x40, 0x40}, true, 1, 1, 8, 1).consumed, -1);
  // After a clear code too: 65, 256, 258.
  EXPECT_EQ(DecodeBuffer(true, Bytes{0x20, 0xC0, 0x20, 0x40}, true, 1, 1, 8, 1).consumed, -1);
}

}  // namespace

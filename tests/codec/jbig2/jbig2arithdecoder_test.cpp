/*
 * Encodes known bits, numbers and bitmaps with TestMqEncoder and checks that the arithmetic
 * decoder and the region decoders built on it give them back. The models used for encoding look up
 * context pixels one at a time, so the decoders are compared with a plain reading of the
 * templates. Both sides must start from fresh contexts and visit them in the same order, since one
 * wrong context puts the rest of the data out of step. Bitmaps come from Blobs with fixed seeds,
 * so a failure can be repeated.
 */
#include "codec/jbig2/cqz_jbig2arithdecoder.h"

#include <gtest/gtest.h>

#include <random>

#include "codec/jbig2/cqz_jbig2genericregion.h"
#include "tests/codec/jbig2/jbig2_test_encoder.h"
#include "tests/codec/jbig2/jbig2_test_support.h"

namespace {

// In MQ-coded data 0xFF followed by a byte above 0x8F is a marker. The decoder must supply its own
// filler bits there and stay at offset 0 for all 200 decisions.
TEST(Jbig2Arith, MarkerOnlyDataDecodesWithoutConsumingInput) {
  TestJbig2Allocator allocator;
  const uint8_t data[] = {0xFF, 0xAC};
  std::vector<int> runs[2];
  // The second run starts over with a new stream, decoder and contexts, so equal results show that
  // the filler bits do not depend on leftover state.
  for (auto& run : runs) {
    CQZ_Jbig2Stream stream(&allocator, data, 2);
    CQZ_Jbig2ArithDecoder decoder(&allocator, &stream);
    CQZ_Jbig2ArithContext cx[4] = {};
    for (int i = 0; i < 200; ++i) run.push_back(decoder.Decode(&cx[i % 4]));
    EXPECT_EQ(stream.byte_position, 0u);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(Jbig2Arith, RoundTripsBitsIntegersAndSymbolIds) {
  TestJbig2Allocator allocator;
  std::mt19937 random(3);
  std::vector<int> bits;
  // The values sit on both sides of the limits of the integer code's ranges: 3 and 4, 19 and 20,
  // 83 and 84, 339 and 340, 4435 and 4436.
  const int64_t values[] = {0,  1,   -1,  3,    4,    -5,     19,      20,        83,
                            84, 339, 340, 4435, 4436, 100000, -100000, INT32_MAX, -INT32_MAX};
  TestMqEncoder encoder;
  std::vector<CQZ_Jbig2ArithContext> bit_cx(16), int_cx(512), id_cx(8);
  for (int i = 0; i < 500; ++i) {
    // About one bit in seven is 1, which gives the contexts a skew to adapt to.
    bits.push_back(random() % 7 == 0);
    encoder.Encode(bit_cx[i % 16], bits.back());
  }
  for (int64_t v : values) encoder.EncodeInt(int_cx.data(), v);
  // With true as last argument the out-of-band value is coded instead of a number; the integer
  // decoder reports it below by returning 1.
  encoder.EncodeInt(int_cx.data(), 0, true);
  // Eight contexts are enough for IDs of 3 bits, as the table needs two to the power of the code
  // length.
  for (uint32_t id = 0; id < 8; ++id) encoder.EncodeIaid(id_cx.data(), 3, 7 - id);
  std::vector<uint8_t> data = encoder.Finish();

  CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
  // One decoder reads all parts in the order they were encoded, because they form a single coded
  // run with no boundaries between them.
  CQZ_Jbig2ArithDecoder decoder(&allocator, &stream);
  std::vector<CQZ_Jbig2ArithContext> cx(16);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(decoder.Decode(&cx[i % 16]), bits[i]) << i;
  // The same object decodes all the values and the out-of-band mark, matching the encoder's use of
  // one int_cx table for them; a new object for each value would lose the adapted contexts.
  CQZ_Jbig2ArithIntDecoder integer(&allocator);
  for (int64_t v : values) {
    int32_t decoded;
    ASSERT_EQ(integer.Decode(&decoder, decoded), 0);
    EXPECT_EQ(decoded, v);
  }
  int32_t oob;
  EXPECT_EQ(integer.Decode(&decoder, oob), 1);
  CQZ_Jbig2ArithIaidDecoder iaid(&allocator, 3);
  for (uint32_t id = 0; id < 8; ++id) EXPECT_EQ(iaid.Decode(&decoder), 7 - id);
  // A code length of 0 leaves a single possible ID, so 0 is expected although nothing was encoded
  // for it.
  CQZ_Jbig2ArithIaidDecoder none(&allocator, 0);
  EXPECT_EQ(none.Decode(&decoder), 0u);
}

// A region of random blobs: long runs and repeated rows exercise the
// contexts and typical prediction.
TestBitmap Blobs(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 random(seed);
  TestBitmap b;
  b.width = w;
  b.height = h;
  b.pixels.assign(size_t(w) * h, 0);
  for (int i = 0; i < 12; ++i) {
    // The centre lies inside the bitmap and the radius is 2 to 7. Blobs are combined by XOR, so
    // overlaps turn white again and add edges.
    int cx = int(random() % w), cy = int(random() % h), r = 2 + int(random() % 6);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) b.pixels[y * w + x] ^= 1;
  }
  // Rows 10 to 13 become copies of row 9, which typical prediction can code as repeats. The check
  // of y against h also keeps row 9 from being read in a bitmap of only 6 rows.
  for (int y = 10; y < 14 && y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixels[y * w + x] = b.pixels[9 * w + x];
  return b;
}

// The at array holds x, y pairs: four for template 0 and one for the others, whose remaining
// entries are zero.
struct GenericCase {
  int gbtemplate;
  int at[8];
  bool tpgdon;
};

TEST(Jbig2GenericRegion, FastAndGeneralDecodersMatchThePixelModel) {
  TestJbig2Allocator allocator;
  // For each template there are cases with the adaptive pixels at their nominal places and cases
  // with them moved, so that code written for the nominal layout and code for free positions both
  // have to agree with the model.
  const GenericCase cases[] = {
      {0, {3, -1, -3, -1, 2, -2, -2, -2}, false},
      {0, {3, -1, -3, -1, 2, -2, -2, -2}, true},
      {0, {4, -1, -3, -1, 2, -2, -2, -2}, false},
      {0, {-7, 0, 5, -3, -1, -1, 0, -4}, true},
      {1, {3, -1}, false},
      {1, {3, -1}, true},
      {1, {-2, -2}, false},
      {2, {2, -1}, false},
      {2, {2, -1}, true},
      {2, {1, -3}, true},
      {3, {2, -1}, false},
      {3, {2, -1}, true},
      {3, {-5, -1}, false},
  };
  // Widths whose rows end inside a byte, at a word's end and just before it
  // (the pixels above and right of the last ones lie beyond the row).
  for (int width : {67, 64, 62, 5}) {
    for (const GenericCase& c : cases) {
      TestBitmap bitmap = Blobs(width, 29, 5);
      SCOPED_TRACE(testing::Message() << "width " << width << " template " << c.gbtemplate << " A1 "
                                      << c.at[0] << "," << c.at[1] << " tpgdon " << c.tpgdon);
      uint32_t contexts = kJbig2GenericContexts[c.gbtemplate];
      TestMqEncoder encoder;
      // The encoder's contexts are used up by encoding; each decoding pass below takes a fresh
      // table of the same size.
      std::vector<CQZ_Jbig2ArithContext> cx(contexts);
      EncodeGenericRegion(encoder, cx.data(), bitmap, c.gbtemplate, c.at, c.tpgdon);
      std::vector<uint8_t> data = encoder.Finish();
      // Once as given, once through the general decoder (an empty skip bitmap).
      for (bool force_general : {false, true}) {
        CQZ_Jbig2GenericRegionProc proc(&allocator);
        proc.gbw = bitmap.width;
        proc.gbh = bitmap.height;
        proc.gbtemplate = uint8_t(c.gbtemplate);
        proc.tpgdon = c.tpgdon;
        for (int i = 0; i < 8; ++i) proc.gbat[i] = c.at[i];
        CQZ_Jbig2Image* skip = CQZ_Jbig2Image::New(&allocator, bitmap.width, bitmap.height);
        // With all bits 0 no pixel is skipped, so data encoded without a skip bitmap still fits
        // the second pass.
        skip->Fill(0);
        proc.useskip = force_general;
        proc.skip = skip;
        CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
        CQZ_Jbig2ArithDecoder decoder(&allocator, &stream);
        std::vector<CQZ_Jbig2ArithContext> dcx(contexts);
        CQZ_Jbig2Image* image = proc.DecodeArith(&decoder, dcx.data());
        ASSERT_NE(image, nullptr);
        // Mismatches are counted and checked once, so a decoder out of step reports one number
        // instead of a line for each pixel.
        int mismatches = 0;
        for (int y = 0; y < bitmap.height; ++y)
          for (int x = 0; x < bitmap.width; ++x)
            mismatches += image->GetPixel(x, y) != bitmap.At(x, y);
        EXPECT_EQ(mismatches, 0) << (force_general ? "general" : "as given");
        QZ_Jbig2Delete(image);
        QZ_Jbig2Delete(skip);
      }
    }
  }
}

TEST(Jbig2GenericRegion, SkippedPixelsAreZeroAndConsumeNothing) {
  TestJbig2Allocator allocator;
  TestBitmap bitmap = Blobs(20, 6, 9);
  // Skipped pixels decode as 0 and also serve as context for their neighbours, so the model must
  // have zeros in column 0 before contexts are computed from it.
  for (int y = 0; y < 6; ++y) bitmap.pixels[y * 20] = 0;
  // Template 2 with nominal pixels, every pixel but those of column 0 coded.
  TestMqEncoder encoder;
  std::vector<CQZ_Jbig2ArithContext> cx(1024);
  // Entry i supplies bit i of the context, which makes the order part of the format. Ten pixels
  // give the 1024 contexts; (2, -1) at bit 2 is the adaptive pixel in its nominal place.
  const int pixels[10][2] = {{-1, 0},  {-2, 0},  {2, -1}, {1, -1}, {0, -1},
                             {-1, -1}, {-2, -1}, {1, -2}, {0, -2}, {-1, -2}};
  // Starting at x = 1 writes no decision for column 0. A decoder that read one for a skipped pixel
  // would be out of step from the first row on.
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 1; x < 20; ++x) {
      uint32_t context = 0;
      for (int i = 0; i < 10; ++i)
        context |= uint32_t(bitmap.At(x + pixels[i][0], y + pixels[i][1])) << i;
      encoder.Encode(cx[context], bitmap.At(x, y));
    }
  std::vector<uint8_t> data = encoder.Finish();
  CQZ_Jbig2GenericRegionProc proc(&allocator);
  proc.gbw = 20;
  proc.gbh = 6;
  proc.gbtemplate = 2;
  proc.SetNominalAt();
  CQZ_Jbig2Image* skip = CQZ_Jbig2Image::New(&allocator, 20, 6);
  skip->Fill(0);
  for (int y = 0; y < 6; ++y) skip->SetPixel(0, y, 1);
  proc.useskip = 1;
  proc.skip = skip;
  CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
  CQZ_Jbig2ArithDecoder decoder(&allocator, &stream);
  std::vector<CQZ_Jbig2ArithContext> dcx(1024);
  CQZ_Jbig2Image* image = proc.DecodeArith(&decoder, dcx.data());
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(image->GetPixel(x, y), bitmap.At(x, y)) << x << "," << y;
  QZ_Jbig2Delete(image);
  QZ_Jbig2Delete(skip);
}

TEST(Jbig2GenericRegion, EmptyRegionHasNoDataAndReadsNothing) {
  TestJbig2Allocator allocator;
  const uint8_t data[] = {0x12, 0x34, 0x56};
  CQZ_Jbig2Stream stream(&allocator, data, 3);
  CQZ_Jbig2ArithDecoder decoder(&allocator, &stream);
  // Taken after the decoder is built, because its constructor may already read from the stream to
  // fill its registers.
  uint32_t position = stream.byte_position;
  CQZ_Jbig2GenericRegionProc proc(&allocator);
  proc.gbw = 0;
  proc.gbh = 9;
  std::vector<CQZ_Jbig2ArithContext> cx(65536);
  CQZ_Jbig2Image* image = proc.DecodeArith(&decoder, cx.data());
  ASSERT_NE(image, nullptr);
  // An empty region still yields an image object, so callers can tell it from a failure, but the
  // object has no pixel buffer.
  EXPECT_EQ(image->data, nullptr);
  EXPECT_EQ(stream.byte_position, position);
  QZ_Jbig2Delete(image);
}

}  // namespace

namespace {

// The first pair of grat moves a context pixel in the bitmap being decoded, the second pair one in
// the reference. Template 1 has no adaptive pixels and leaves them zero. The fields dx and dy
// shift the reference against the target.
struct RefinementCase {
  int grtemplate;
  int8_t grat[4];
  bool tpgron;
  int32_t dx, dy;
};

// Encodes target as a refinement of reference with the context pixels of
// the template read one by one, and the typical prediction of uniform
// reference neighbourhoods when asked.
std::vector<uint8_t> EncodeRefinement(const TestBitmap& target, const TestBitmap& reference,
                                      const RefinementCase& c) {
  struct P {
    int dx, dy;
    bool ref;
  };
  // The position in this list is the bit number in the context, so entries must not be reordered.
  // Template 0 has 13 entries for 8192 contexts, template 1 has 10 for 1024.
  std::vector<P> pixels;
  if (c.grtemplate == 0) {
    pixels = {{1, 1, true},
              {0, 1, true},
              {-1, 1, true},
              {1, 0, true},
              {0, 0, true},
              {-1, 0, true},
              {1, -1, true},
              {0, -1, true},
              {c.grat[2], c.grat[3], true},
              {-1, 0, false},
              {1, -1, false},
              {0, -1, false},
              {c.grat[0], c.grat[1], false}};
  } else {
    pixels = {{1, 1, true},  {0, 1, true},   {1, 0, true},   {0, 0, true},   {-1, 0, true},
              {0, -1, true}, {-1, 0, false}, {1, -1, false}, {0, -1, false}, {-1, -1, false}};
  }
  auto rf = [&](int x, int y, int dx, int dy) {
    // The shift is subtracted: with dx = 2 and dy = -1, target pixel (5, 5) corresponds to
    // reference pixel (3, 6).
    return reference.At(x - c.dx + dx, y - c.dy + dy);
  };
  // True when the nine reference pixels around the matching position are equal; value then holds
  // the predicted colour. It is set to the centre pixel in the false case too.
  auto uniform = [&](int x, int y, int& value) {
    value = rf(x, y, 0, 0);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (rf(x, y, dx, dy) != value) return false;
    return true;
  };
  TestMqEncoder encoder;
  std::vector<CQZ_Jbig2ArithContext> cx(c.grtemplate == 0 ? 8192 : 1024);
  // This is the context in which only the centre reference pixel is 1: entry 4 of the template 0
  // list, entry 3 of the template 1 list.
  const uint32_t tp_context = c.grtemplate == 0 ? 0x0010 : 0x0008;
  int ltp = 0;
  for (int32_t y = 0; y < target.height; ++y) {
    if (c.tpgron) {
      // A row is typical when the prediction holds wherever the reference is uniform; one wrong
      // pixel forces the whole row to be coded.
      bool typical = true;
      for (int32_t x = 0; x < target.width; ++x) {
        int value;
        if (uniform(x, y, value) && target.At(x, y) != value) typical = false;
      }
      // The coded bit says whether the state changes, not what it is: rows that are typical,
      // typical and not typical give 1, 0, 1.
      encoder.Encode(cx[tp_context], int(typical) ^ ltp);
      ltp = typical;
    }
    for (int32_t x = 0; x < target.width; ++x) {
      int value;
      // The decoder takes such a pixel from the reference, so a decision written here would never
      // be read as intended.
      if (ltp && uniform(x, y, value)) continue;
      uint32_t context = 0;
      for (size_t i = 0; i < pixels.size(); ++i) {
        const P& p = pixels[i];
        context |= uint32_t(p.ref ? rf(x, y, p.dx, p.dy) : target.At(x + p.dx, y + p.dy)) << i;
      }
      encoder.Encode(cx[context], target.At(x, y));
    }
  }
  return encoder.Finish();
}

}  // namespace

// Both refinement decoders (the one for template 1 and nominal template 0,
// and the general one) against the pixel model, with and without typical
// prediction and with the reference moved.
TEST(Jbig2RefinementRegion, DecodersMatchThePixelModel) {
  TestJbig2Allocator allocator;
  const RefinementCase cases[] = {
      {1, {}, false, 0, 0},
      {1, {}, true, 0, 0},
      {1, {}, false, 2, -1},
      {0, {-1, -1, -1, -1}, false, 0, 0},
      {0, {-1, -1, -1, -1}, true, -1, 1},
      {0, {2, -1, -2, 1}, false, 0, 0},
      {0, {2, -1, -2, 1}, true, 1, 0},
  };
  const TestBitmap reference = Blobs(45, 23, 3);
  TestBitmap target = reference;
  std::mt19937 random(11);
  // A position drawn twice flips back, so at most 60 pixels differ from the reference.
  for (int i = 0; i < 60; ++i) target.pixels[random() % target.pixels.size()] ^= 1;
  // One reference image serves all cases and is therefore freed after the loop, not by a case.
  CQZ_Jbig2Image* image = CQZ_Jbig2Image::New(&allocator, reference.width, reference.height);
  ASSERT_NE(image, nullptr);
  for (int y = 0; y < reference.height; ++y)
    for (int x = 0; x < reference.width; ++x) image->SetPixel(x, y, reference.At(x, y));
  for (const RefinementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "template " << c.grtemplate << " GRAT " << int(c.grat[0])
                                    << "," << int(c.grat[1]) << " tpgron " << c.tpgron
                                    << " reference at " << c.dx << "," << c.dy);
    std::vector<uint8_t> data = EncodeRefinement(target, reference, c);
    CQZ_Jbig2RefinementRegionProc proc(&allocator);
    proc.grw = target.width;
    proc.grh = target.height;
    proc.grtemplate = uint8_t(c.grtemplate);
    proc.grreference = image;
    // The shift has the same sign here as in EncodeRefinement; the cases with a moved reference
    // would fail if the two sides disagreed.
    proc.grreferencedx = c.dx;
    proc.grreferencedy = c.dy;
    proc.tpgron = c.tpgron;
    for (int i = 0; i < 4; ++i) proc.grat[i] = c.grat[i];
    CQZ_Jbig2Stream stream(&allocator, data.data(), uint32_t(data.size()));
    CQZ_Jbig2ArithDecoder decoder(&allocator, &stream);
    std::vector<CQZ_Jbig2ArithContext> contexts(c.grtemplate == 0 ? 8192 : 1024);
    CQZ_Jbig2Image* decoded = proc.Decode(&decoder, contexts.data());
    ASSERT_NE(decoded, nullptr);
    int mismatches = 0;
    for (int y = 0; y < target.height; ++y)
      for (int x = 0; x < target.width; ++x)
        mismatches += decoded->GetPixel(x, y) != target.At(x, y);
    EXPECT_EQ(mismatches, 0);
    QZ_Jbig2Delete(decoded);
  }
  QZ_Jbig2Delete(image);
}

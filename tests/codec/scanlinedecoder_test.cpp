/*
 * Drives the scanline base class through a small fake decoder whose rows carry their own number.
 * The base class decides when to rewind, decode or reuse a row; the fake records those decisions,
 * and the tests compare the record with the rows asked for. Pitch arithmetic is checked on its own
 * at the end.
 */
#include "codec/cqz_scanlinedecoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows of 4 bytes filled with the row number; counts its decoding work.
class CountingDecoder : public CQZ_ScanlineDecoder {
 public:
  explicit CountingDecoder(int32_t rows) {
    origWidth = outputWidth = 4;
    origHeight = outputHeight = rows;
    comps = 1;
    bpc = 8;
    pitch = 4;
  }
  std::vector<int32_t> decoded;  // row numbers in decoding order
  int rewinds = 0;
  int32_t lastDownScaleWidth = 0, lastDownScaleHeight = 0;

 protected:
  bool v_Rewind() override {
    ++rewinds;
    row_ = 0;
    return true;
  }
  const uint8_t* v_GetNextLine() override {
    if (row_ >= outputHeight) return nullptr;
    decoded.push_back(row_);
    // The rows share one buffer, so decoding a row overwrites the bytes behind a pointer returned
    // earlier.
    for (uint8_t& b : buffer_) b = static_cast<uint8_t>(row_);
    ++row_;
    return buffer_;
  }
  void v_DownScale(int32_t width, int32_t height) override {
    lastDownScaleWidth = width;
    lastDownScaleHeight = height;
  }

 private:
  int32_t row_ = 0;
  uint8_t buffer_[4] = {};
};

struct AlwaysPause : IQZ_Pause {
  bool NeedToPauseNow() override { return true; }
};

TEST(ScanlineDecoder, RepeatedRowIsNotDecodedAgain) {
  CountingDecoder decoder(10);
  const uint8_t* first = decoder.GetScanline(5);
  EXPECT_EQ(decoder.GetScanline(5), first);
  EXPECT_EQ(first[0], 5);
  // With a single shared buffer equal pointers prove little; row 5 appearing once in this list
  // shows that the second read decoded nothing.
  EXPECT_EQ(decoder.decoded, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(ScanlineDecoder, BackwardReadRewindsUnlessRowsAreCached) {
  CountingDecoder plain(10);
  plain.GetScanline(7);
  plain.decoded.clear();
  EXPECT_EQ(plain.GetScanline(3)[0], 3);
  EXPECT_EQ(plain.decoded, (std::vector<int32_t>{0, 1, 2, 3}));
  // The first read rewinds too, so a forward read followed by a backward one makes two.
  EXPECT_EQ(plain.rewinds, 2);

  CountingDecoder cached(10);
  cached.DownScale(-100, -80);  // a flipped destination passes negative sizes
  EXPECT_EQ(cached.lastDownScaleWidth, 100);
  EXPECT_EQ(cached.lastDownScaleHeight, 80);
  cached.GetScanline(7);
  cached.decoded.clear();
  EXPECT_EQ(cached.GetScanline(3)[0], 3);
  EXPECT_TRUE(cached.decoded.empty());
  EXPECT_EQ(cached.rewinds, 1);
}

TEST(ScanlineDecoder, SkipToScanline) {
  CountingDecoder decoder(10);
  decoder.GetScanline(2);  // the next read would deliver row 3
  EXPECT_FALSE(decoder.SkipToScanline(2, nullptr));
  EXPECT_FALSE(decoder.SkipToScanline(3, nullptr));
  EXPECT_EQ(decoder.decoded.size(), 3u);

  AlwaysPause pause;
  // The pause request ends each call after one decoded row: row 3 here, then 4, then 5. True means
  // call again; the fourth call finds row 6 next and returns false without decoding it.
  EXPECT_TRUE(decoder.SkipToScanline(6, &pause));
  EXPECT_EQ(decoder.decoded.size(), 4u);
  EXPECT_TRUE(decoder.SkipToScanline(6, &pause));
  EXPECT_EQ(decoder.decoded.size(), 5u);
  EXPECT_TRUE(decoder.SkipToScanline(6, &pause));
  EXPECT_FALSE(decoder.SkipToScanline(6, &pause));  // reached
  EXPECT_EQ(decoder.GetScanline(6)[0], 6);
}

TEST(ScanlineDecoder, EndOfRowsAndBadLinesGiveNull) {
  CountingDecoder decoder(3);
  EXPECT_EQ(decoder.GetScanline(3), nullptr);
  EXPECT_EQ(decoder.GetScanline(-1), nullptr);
  // The failed requests must not spoil the decoder for a valid row.
  EXPECT_EQ(decoder.GetScanline(2)[0], 2);
}

TEST(ScanlineDecoder, PitchIsBoundedAndOverflowChecked) {
  EXPECT_EQ(QZ_ComputePitch(10, 3, 8), 30);
  // Ten bits round up to 2 whole bytes, with no padding to four.
  EXPECT_EQ(QZ_ComputePitch(10, 1, 1), 2);
  EXPECT_EQ(QZ_ComputePitch(0, 1, 8), -1);
  // 2^30 * 16 * 16 is 2^38 bits, or 2^35 bytes, too many for an int32_t.
  EXPECT_EQ(QZ_ComputePitch(1 << 30, 16, 16), -1);
  EXPECT_EQ(QZ_ComputePitch(INT32_MAX, INT32_MAX, INT32_MAX), -1);
}

}  // namespace

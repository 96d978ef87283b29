// Test-side MQ encoder with the integer and symbol-ID encodings, a generic
// region encoder over a plain pixel-by-pixel context model, and a builder of
// segment headers, so tests can hand-build arithmetic-coded streams with
// known bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/jbig2/cqz_jbig2arithdecoder.h"

// Keeps the code register c_, the interval size a_ and the number of shifts ct_ until the next
// byte is due. Call Encode for each decision, then Finish once, since it alters the register and
// the output. The decoder must start from the same context states and meet the contexts in the
// same order.
class TestMqEncoder {
 public:
  void Encode(CQZ_Jbig2ArithContext& cx, int d) {
    const auto& row = CQZ_Jbig2ArithDecoder::kQeTable[cx.index];
    if (uint32_t(d) == cx.mps) {
      a_ -= row.qe;
      // While the interval stays at 0x8000 or above, nothing is shifted and the context keeps its
      // state.
      if (a_ & 0x8000) {
        c_ += row.qe;
        return;
      }
      // The more probable symbol takes the larger part. Normally that is the upper one, above qe;
      // when the remainder has shrunk below qe, the two parts change roles.
      if (a_ < row.qe)
        a_ = row.qe;
      else
        c_ += row.qe;
      cx.index = row.nmps;
    } else {
      a_ -= row.qe;
      if (a_ < row.qe)
        c_ += row.qe;
      else
        a_ = row.qe;
      if (row.switch_mps) cx.mps = 1 - cx.mps;
      cx.index = row.nlps;
    }
    // Doubles the interval until bit 15 is set again. It is below 0x8000 on entry, so at least one
    // shift is due.
    do {
      a_ <<= 1;
      c_ <<= 1;
      if (--ct_ == 0) ByteOut();
    } while (!(a_ & 0x8000));
  }
  // Ends the data with the 0xFF 0xAC marker.
  std::vector<uint8_t> Finish() {
    // Picks a value inside the final interval with as many low one bits as fit. With c_ 0x10000
    // and a_ 0x8000 the end is 0x18000; 0x1FFFF is too high, so 0x17FFF is used.
    uint32_t temp = c_ + a_;
    c_ |= 0xFFFF;
    if (c_ >= temp) c_ -= 0x8000;
    c_ <<= ct_;
    ByteOut();
    c_ <<= ct_;
    ByteOut();
    // A last byte of 0xFF already serves as the first half of the marker.
    if (B() != 0xFF) out_.push_back(0xFF);
    out_.push_back(0xAC);
    return out_;
  }

  // Integer encoding with a 512-context set; oob encodes the OOB value.
  void EncodeInt(CQZ_Jbig2ArithContext* cx, int64_t value, bool oob = false) {
    struct Range {
      int64_t low, high;
      int prefix_bits;
      uint32_t prefix;
      int bits;
    };
    // The prefix names the range and the remaining bits hold the offset in it: 25 is sign 0,
    // prefix 110, then 25 - 20 = 5 as 000101.
    static const Range kRanges[6] = {
        {0, 3, 1, 0b0, 2},       {4, 19, 2, 0b10, 4},         {20, 83, 3, 0b110, 6},
        {84, 339, 4, 0b1110, 8}, {340, 4435, 5, 0b11110, 12}, {4436, INT64_MAX, 5, 0b11111, 32}};
    uint32_t prev = 1;
    auto bit = [&](int d) {
      Encode(cx[prev], d);
      // The leading 1 marks how many bits came before. From 256 on, only the last eight bits are
      // kept below it, so the index stays under 512.
      prev = prev < 256 ? (prev << 1 | d) : (((prev << 1 | d) & 511) | 256);
    };
    // OOB is written as a negative zero, a pattern no ordinary value produces.
    int sign = oob || value < 0;
    int64_t magnitude = oob ? 0 : (value < 0 ? -value : value);
    bit(sign);
    const Range* r = kRanges;
    while (magnitude > r->high) ++r;
    for (int i = r->prefix_bits - 1; i >= 0; --i) bit((r->prefix >> i) & 1);
    uint64_t v = uint64_t(magnitude - r->low);
    for (int i = r->bits - 1; i >= 0; --i) bit(int((v >> i) & 1));
  }
  // Writes the highest bit first, each under the bits before it: length 3 and value 5 use contexts
  // 1, 3 and 6. The set needs 2^code_length contexts.
  void EncodeIaid(CQZ_Jbig2ArithContext* cx, uint32_t code_length, uint32_t value) {
    uint32_t prev = 1;
    for (int i = int(code_length) - 1; i >= 0; --i) {
      int d = (value >> i) & 1;
      Encode(cx[prev], d);
      prev = prev << 1 | d;
    }
  }

 private:
  uint8_t& B() { return out_.empty() ? dummy_ : out_.back(); }
  void ByteOut() {
    // After 0xFF only seven new bits are written, which leaves the top bit free to take a later
    // carry.
    if (B() == 0xFF) {
      Put(20);
    } else if (c_ < 0x8000000) {
      Put(19);
    } else {
      // Bit 27 is a carry into the byte already written. If that byte becomes 0xFF, the carry is
      // cleared first, because the 20-bit shift would otherwise write it a second time.
      ++B();
      if (B() == 0xFF) {
        c_ &= 0x7FFFFFF;
        Put(20);
      } else {
        Put(19);
      }
    }
  }
  void Put(int shift) {
    out_.push_back(uint8_t(c_ >> shift));
    c_ &= (1u << shift) - 1;
    ct_ = shift == 20 ? 7 : 8;
  }
  uint32_t a_ = 0x8000, c_ = 0;
  int ct_ = 12;
  uint8_t dummy_ = 0;
  std::vector<uint8_t> out_;
};

// A bitmap as rows of '.' and '#'.
struct TestBitmap {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // one byte per pixel
  static TestBitmap FromRows(const std::vector<std::string>& rows) {
    TestBitmap b;
    b.height = int32_t(rows.size());
    // The first row sets the width, so all rows must be equally long for At to find its pixels.
    b.width = rows.empty() ? 0 : int32_t(rows[0].size());
    for (const std::string& row : rows)
      for (char c : row) b.pixels.push_back(c == '#');
    return b;
  }
  int At(int64_t x, int64_t y) const {
    // Pixels outside the bitmap read as 0, so contexts may reach over its edges.
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[y * width + x] : 0;
  }
};

// Encodes a generic region with the context pixels of the template, each read
// pixel by pixel (adaptive pixels given), with typical prediction when asked.
inline void EncodeGenericRegion(TestMqEncoder& encoder, CQZ_Jbig2ArithContext* cx,
                                const TestBitmap& b, int gbtemplate, const int* at, bool tpgdon) {
  struct P {
    int dx, dy;
  };
  // The position in the list is the bit number in the context. Template 0 reads four adaptive
  // pairs from at, the others one.
  std::vector<P> pixels;
  auto A = [&](int i) { return P{at[2 * i], at[2 * i + 1]}; };
  switch (gbtemplate) {
    case 0:
      pixels = {{-1, 0},  {-2, 0},  {-3, 0}, {-4, 0}, A(0),    {2, -1}, {1, -1},  {0, -1},
                {-1, -1}, {-2, -1}, A(1),    A(2),    {1, -2}, {0, -2}, {-1, -2}, A(3)};
      break;
    case 1:
      pixels = {{-1, 0},  {-2, 0},  {-3, 0}, A(0),    {2, -1}, {1, -1}, {0, -1},
                {-1, -1}, {-2, -1}, {2, -2}, {1, -2}, {0, -2}, {-1, -2}};
      break;
    case 2:
      pixels = {{-1, 0},  {-2, 0},  A(0),    {1, -1}, {0, -1},
                {-1, -1}, {-2, -1}, {1, -2}, {0, -2}, {-1, -2}};
      break;
    default:
      pixels = {{-1, 0}, {-2, 0}, {-3, 0},  {-4, 0},  A(0),
                {1, -1}, {0, -1}, {-1, -1}, {-2, -1}, {-3, -1}};
  }
  const uint32_t tp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
  int ltp = 0;
  for (int32_t y = 0; y < b.height; ++y) {
    if (tpgdon) {
      bool same = true;
      // The row above the first reads as 0, so a blank first row counts as a repeat.
      for (int32_t x = 0; x < b.width; ++x) same = same && b.At(x, y) == b.At(x, y - 1);
      // Codes whether the repeat state changed, not the state itself: repeat, repeat, new row
      // gives 1, 0, 1.
      encoder.Encode(cx[tp[gbtemplate]], int(same) ^ ltp);
      ltp = same;
      if (same) continue;
    }
    for (int32_t x = 0; x < b.width; ++x) {
      uint32_t context = 0;
      // In template 0, a pixel with only its left and upper neighbours set gets bits 0 and 7,
      // context 0x81.
      for (size_t i = 0; i < pixels.size(); ++i)
        context |= uint32_t(b.At(x + pixels[i].dx, y + pixels[i].dy)) << i;
      encoder.Encode(cx[context], b.At(x, y));
    }
  }
}

// Big-endian field writers and segment headers (short forms of the referred
// count when at most 4 segments are referred to).
struct TestStream {
  std::vector<uint8_t> bytes;
  TestStream& U8(uint32_t v) {
    bytes.push_back(uint8_t(v));
    return *this;
  }
  TestStream& U16(uint32_t v) { return U8(v >> 8).U8(v); }
  TestStream& U32(uint32_t v) { return U16(v >> 16).U16(v); }
  TestStream& Append(const std::vector<uint8_t>& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  TestStream& Segment(uint32_t number, uint8_t type, const std::vector<uint32_t>& referred,
                      const std::vector<uint8_t>& data) {
    // The count sits in the top three bits of its byte, with the retain bits left at 0.
    U32(number).U8(type).U8(uint8_t(referred.size() << 5));
    // The width of each reference depends on this segment's own number: one byte up to 256, two up
    // to 65536, then four.
    for (uint32_t r : referred) number <= 256 ? U8(r) : number <= 65536 ? U16(r) : U32(r);
    // Each segment is assigned to page 1.
    U8(1).U32(uint32_t(data.size()));
    return Append(data);
  }
  // Page information: width, height, resolutions 0, flags, no striping.
  TestStream& PageInfo(uint32_t number, uint32_t width, uint32_t height, uint8_t flags = 0) {
    TestStream data;
    data.U32(width).U32(height).U32(0).U32(0).U8(flags).U16(0);
    return Segment(number, 48, {}, data.bytes);
  }
};

// A region segment information field.
inline TestStream RegionInfo(uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint8_t op) {
  TestStream s;
  s.U32(width).U32(height).U32(x).U32(y).U8(op);
  return s;
}

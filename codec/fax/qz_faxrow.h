// Row-level fax coding shared by the row decoder, the whole-image Group 4
// decoder and the encoder.
#pragma once

#include <cstdint>

// Reads fax data most significant bit first and never past its end.
class QZ_FaxBitReader {
 public:
  QZ_FaxBitReader(const uint8_t* data, uint32_t size, int64_t position = 0)
      : data_(data), bitSize_(int64_t{size} * 8), position_(position) {}

  bool AtEnd() const { return position_ >= bitSize_; }
  // The next bit, or -1 at the end of the data.
  int ReadBit() {
    if (AtEnd()) return -1;
    const int bit = (data_[position_ >> 3] >> (7 - (position_ & 7))) & 1;
    ++position_;
    return bit;
  }
  void Skip(int64_t bits) { position_ = position_ + bits < bitSize_ ? position_ + bits : bitSize_; }
  void AlignToByte() { Skip((8 - (position_ & 7)) & 7); }
  int64_t position() const { return position_; }
  void set_position(int64_t position) { position_ = position; }

 private:
  const uint8_t* data_;
  int64_t bitSize_;
  int64_t position_;
};

// The first position >= start whose bit equals value, or bitCount.
int32_t QZ_FaxFindBit(const uint8_t* row, int32_t bitCount, int32_t start, int value);

// Reference changes b1 and b2 for a0 and the current colour (1 white).
void QZ_FaxFindB1B2(const uint8_t* reference, int32_t width, int32_t a0, int color, int32_t* b1,
                    int32_t* b2);

// Clears bits [start, end) (clipped to the row) to black.
void QZ_FaxFillBlack(uint8_t* row, int32_t width, int32_t start, int32_t end);

// Decode one row into row (already all white); true when the row was
// completed, false when the data ended first.
bool QZ_FaxDecode2DRow(QZ_FaxBitReader& bits, uint8_t* row, const uint8_t* reference,
                       int32_t width);
bool QZ_FaxDecode1DRow(QZ_FaxBitReader& bits, uint8_t* row, int32_t width);

// Consumes an end-of-line code (at least 11 zero bits, then a 1) if one is
// at the position.
void QZ_FaxSkipEndOfLine(QZ_FaxBitReader& bits);

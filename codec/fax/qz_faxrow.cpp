/*
 * Turns fax code bits into single rows of one bit per pixel, highest bit first. The
 * one-dimensional decoder alternates white and black run lengths; the two-dimensional one reads
 * mode codes that place each colour change relative to the changes in a reference row. Both move a
 * position a0 and a current colour along the row and paint only the black stretches, so pixels not
 * painted keep the value the caller gave them.
 */
#include "codec/fax/qz_faxrow.h"

#include <algorithm>

#include "codec/fax/cqz_faxmodule.h"
#include "codec/fax/qz_faxcodes.h"

namespace {

// The colours equal the pixel's bit value, so !color switches colour and ColorAt results compare
// with them directly.
constexpr int kWhite = 1;
constexpr int kBlack = 0;
// A run longer than any row ends the row; capping the sum of its make-up
// codes keeps positions far from overflow.
constexpr int32_t kMaxRunSum = 2 * QZ_MAX_FAX_COLUMNS;

// Run lengths by code length and code value, -1 where there is no code.
struct RunTable {
  // Length is part of the index because leading zeros count: 01 and 001 have the same value but
  // are different codes.
  int16_t runs[kQZFaxMaxCodeLength + 1][256];

  template <size_t N>
  void Add(const QZ_FaxCode (&codes)[N]) {
    for (const QZ_FaxCode& code : codes) runs[code.length][code.code] = code.run;
  }
  RunTable(const QZ_FaxCode (&terminating)[64], const QZ_FaxCode (&makeup)[27]) {
    for (auto& group : runs) std::fill(group, group + 256, int16_t{-1});
    Add(terminating);
    Add(makeup);
    Add(kQZFaxExtendedMakeup);
  }
};

const RunTable& TableFor(int color) {
  static const RunTable white(kQZFaxWhiteTerminating, kQZFaxWhiteMakeup);
  static const RunTable black(kQZFaxBlackTerminating, kQZFaxBlackMakeup);
  return color == kWhite ? white : black;
}

// One code read bit by bit: its run length, or -1 for an invalid code or the
// end of the data.
int32_t ReadCode(QZ_FaxBitReader& bits, const RunTable& table) {
  uint32_t value = 0;
  for (int length = 1; length <= kQZFaxMaxCodeLength; ++length) {
    const int bit = bits.ReadBit();
    if (bit < 0) return -1;
    value = (value << 1) | bit;
    // The bound keeps the index inside the table. Shifting never makes value smaller, so once past
    // 255 no longer code can match.
    if (value < 256 && table.runs[length][value] >= 0) return table.runs[length][value];
  }
  return -1;
}

// A colour's run: make-up codes (64 or more) summed up to the first
// terminating code; -1 when a code is invalid.
int32_t ReadRun(QZ_FaxBitReader& bits, int color) {
  const RunTable& table = TableFor(color);
  int32_t total = 0;
  for (;;) {
    const int32_t run = ReadCode(bits, table);
    if (run < 0) return -1;
    total = std::min(total + run, kMaxRunSum);
    // A run of 200 is make-up 192, which loops, then terminating 8, which returns 200.
    if (run < 64) return total;
  }
}

// The byte must not be zero, for which __builtin_clz is undefined. 0x10 has 27 leading zeros in 32
// bits, giving position 3.
int FirstOneBit(uint32_t byte) { return __builtin_clz(byte) - 24; }

int ColorAt(const uint8_t* row, int32_t position) {
  return (row[position >> 3] >> (7 - (position & 7))) & 1;
}

enum class Mode { kPass, kHorizontal, kVertical, kExtension, kEndOfLine, kEndOfData };

// Reads a two-dimensional mode code; for vertical modes *delta is a1 - b1.
Mode ReadMode(QZ_FaxBitReader& bits, int32_t* delta) {
  // Codes by their count of leading zeros: 1, 01x, 001, 0001, 00001x,
  // 000001x, 0000001 (extension), 0000000 (end of line).
  int zeros = 0;
  int bit = 0;
  for (; zeros < 7; ++zeros) {
    bit = bits.ReadBit();
    if (bit != 0) break;
  }
  // The end of the data (-1) also leaves the loop, but with fewer than seven zeros counted, so the
  // two cases stay distinct.
  if (zeros == 7) return Mode::kEndOfLine;
  if (bit < 0) return Mode::kEndOfData;
  switch (zeros) {
    case 0:
      *delta = 0;
      return Mode::kVertical;
    case 2:
      return Mode::kHorizontal;
    case 3:
      return Mode::kPass;
    case 6:
      return Mode::kExtension;
    default:
      break;
  }
  const int sign = bits.ReadBit();
  if (sign < 0) return Mode::kEndOfData;
  // The bit after the leading 1 is the sign: 011 gives +1, 010 gives -1 and 000011 gives +2.
  const int32_t size = zeros == 1 ? 1 : zeros == 4 ? 2 : 3;
  *delta = sign ? size : -size;
  return Mode::kVertical;
}

}  // namespace

int32_t QZ_FaxFindBit(const uint8_t* row, int32_t bitCount, int32_t start, int value) {
  start = std::max(start, 0);
  if (start >= bitCount) return bitCount;
  const uint8_t flip = value ? 0 : 0xFF;
  int32_t index = start >> 3;
  // After the flip the wanted value is always a 1, and the mask drops pixels before start. Seeking
  // black from 10 with row[1] = 0xF7 leaves 0x08, hence position 12.
  uint32_t byte = uint8_t(row[index] ^ flip) & (0xFFu >> (start & 7));
  const int32_t byteCount = (bitCount + 7) >> 3;
  while (!byte) {
    if (++index >= byteCount) return bitCount;
    byte = uint8_t(row[index] ^ flip);
  }
  // Padding bits after the last pixel can match too, so the result is clipped.
  return std::min(index * 8 + FirstOneBit(byte), bitCount);
}

void QZ_FaxFindB1B2(const uint8_t* reference, int32_t width, int32_t a0, int color, int32_t* b1,
                    int32_t* b2) {
  // Before the row starts, the reference counts as white, so a black pixel at 0 is already a
  // change. Otherwise a0 must lie inside the row.
  const int referenceColor = a0 < 0 ? kWhite : ColorAt(reference, a0);
  int32_t first = QZ_FaxFindBit(reference, width, a0 + 1, !referenceColor);
  // b1 must be a change away from the current colour. When the reference at a0 has the other
  // colour, its next change leads into the current one, so the search goes on to the following
  // change.
  if (referenceColor != color) first = QZ_FaxFindBit(reference, width, first, referenceColor);
  *b1 = first;
  *b2 = first < width ? QZ_FaxFindBit(reference, width, first, !ColorAt(reference, first)) : width;
}

void QZ_FaxFillBlack(uint8_t* row, int32_t width, int32_t start, int32_t end) {
  start = std::max(start, 0);
  end = std::min(end, width);
  for (int32_t i = start; i < end;) {
    // Whole bytes are cleared only when all eight pixels are in range; from 5 to 18 that is byte
    // 1, with the other pixels cleared singly.
    if ((i & 7) == 0 && end - i >= 8) {
      row[i >> 3] = 0;
      i += 8;
    } else {
      row[i >> 3] &= static_cast<uint8_t>(~(0x80u >> (i & 7)));
      ++i;
    }
  }
}

bool QZ_FaxDecode2DRow(QZ_FaxBitReader& bits, uint8_t* row, const uint8_t* reference,
                       int32_t width) {
  int32_t a0 = -1;
  int color = kWhite;
  while (!bits.AtEnd()) {
    int32_t b1, b2;
    QZ_FaxFindB1B2(reference, width, a0, color, &b1, &b2);
    const int64_t modeStart = bits.position();
    int32_t delta = 0;
    switch (ReadMode(bits, &delta)) {
      case Mode::kEndOfData:
        return false;
      case Mode::kEndOfLine:
        // Going back first makes the skip cover exactly the 12 bits counted from the start of the
        // code.
        bits.set_position(modeStart);
        bits.Skip(12);
        return true;
      case Mode::kExtension:
        bits.Skip(3);
        continue;
      case Mode::kPass:
        if (color == kBlack) QZ_FaxFillBlack(row, width, a0, b2);
        // The colour stays as it is: the run continues beyond b2.
        a0 = b2;
        if (a0 >= width) return true;
        continue;
      case Mode::kHorizontal: {
        // Two runs bring the colour back to where it was, so it is not switched. From a0 = -1 in
        // white, runs 3 and 2 blacken pixels 3 and 4 and set a0 to 5.
        const int32_t start = std::max(a0, 0);
        const int32_t a1 = start + ReadRun(bits, color);
        const int32_t a2 = a1 + ReadRun(bits, !color);
        if (color == kWhite) {
          QZ_FaxFillBlack(row, width, a1, a2);
        } else {
          QZ_FaxFillBlack(row, width, start, a1);
        }
        a0 = std::max(a2, -1);
        if (a0 >= width) return true;
        continue;
      }
      case Mode::kVertical: {
        const int32_t a1 = b1 + delta;
        if (color == kBlack) QZ_FaxFillBlack(row, width, a0, a1);
        if (a1 >= width) return true;
        color = !color;
        // A negative delta near the left edge can give a1 below -1; b1 = 0 with delta -3 is held
        // at -1.
        a0 = std::max(a1, -1);
        continue;
      }
    }
  }
  return false;
}

bool QZ_FaxDecode1DRow(QZ_FaxBitReader& bits, uint8_t* row, int32_t width) {
  int32_t a0 = 0;
  int color = kWhite;
  for (;;) {
    // White comes first, so a row that begins black opens with a white run of 0.
    const int32_t run = ReadRun(bits, color);
    if (run < 0) {
      if (bits.AtEnd()) return false;
      // Reads through the next 1 bit; the -1 at the end of the data stops the loop as well.
      while (bits.ReadBit() == 0) {
      }
      return true;
    }
    const int32_t a1 = a0 + run;
    if (color == kBlack) QZ_FaxFillBlack(row, width, a0, a1);
    color = !color;
    a0 = a1;
    if (a0 >= width) return true;
  }
}

void QZ_FaxSkipEndOfLine(QZ_FaxBitReader& bits) {
  // An end-of-line code is at least 11 zero bits (fill included) and a 1.
  constexpr int kEndOfLineZeros = 11;
  const int64_t start = bits.position();
  int zeros = 0;
  int bit;
  while ((bit = bits.ReadBit()) == 0) ++zeros;
  // Fewer than 11 zeros before a 1 belong to row data and are put back. Zeros that run to the end
  // of the data stay consumed.
  if (bit == 1 && zeros < kEndOfLineZeros) bits.set_position(start);
}

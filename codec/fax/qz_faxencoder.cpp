// Group 4 coding of 1-bit rows against the row above.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "codec/fax/cqz_faxmodule.h"
#include "codec/fax/qz_faxcodes.h"
#include "codec/fax/qz_faxrow.h"

namespace {

// Equals the bit of a white pixel, so a colour can be handed to the bit search as it is, and
// !color is the other one.
constexpr int kWhite = 1;
constexpr uint32_t kInitialCapacity = 10240;

// Appends bits most significant first to a growing buffer.
class BitWriter {
 public:
  ~BitWriter() { QZ_FreeEx(data_, 0); }

  void Put(uint32_t code, int length) {
    // Leading zeros belong to the code, which is why the length is passed: 0x3 with length 6 is
    // written as 000011.
    for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
  }
  bool ok() const { return ok_; }
  uint32_t ByteCount() const { return static_cast<uint32_t>((bitCount_ + 7) / 8); }
  uint8_t* Release() {
    // Ownership passes to the caller; the pointer is cleared so that the destructor does not free
    // the buffer as well.
    uint8_t* data = data_;
    data_ = nullptr;
    return data;
  }

 private:
  void PutBit(uint32_t bit) {
    const uint64_t byte = bitCount_ >> 3;
    // After a failed growth bitCount_ stands still and ok_ stays false, so all later bits are
    // dropped too and callers need to test ok() only between rows.
    if (byte >= capacity_ && !Grow()) return;
    // A byte is cleared when its first bit arrives, because only one bits are written afterwards.
    if ((bitCount_ & 7) == 0) data_[byte] = 0;
    if (bit) data_[byte] |= static_cast<uint8_t>(0x80u >> (bitCount_ & 7));
    ++bitCount_;
  }
  bool Grow() {
    // Doubled in 64 bits, so that a size beyond UINT32_MAX is noticed instead of wrapping.
    const uint64_t wanted = capacity_ ? uint64_t{capacity_} * 2 : kInitialCapacity;
    if (!ok_ || wanted > UINT32_MAX) return ok_ = false;
    auto* grown = static_cast<uint8_t*>(QZ_ReallocEx(data_, wanted, QZ_ALLOC_MAYFAIL));
    if (!grown) return ok_ = false;
    data_ = grown;
    capacity_ = static_cast<uint32_t>(wanted);
    return true;
  }

  uint8_t* data_ = nullptr;
  uint32_t capacity_ = 0;
  uint64_t bitCount_ = 0;
  bool ok_ = true;
};

void PutCode(BitWriter& out, const QZ_FaxCode& code) { out.Put(code.code, code.length); }

// Extended make-up codes of 2560 for every whole 2560, then the make-up code
// of the remaining multiple of 64, then the terminating code of the rest.
void PutRun(BitWriter& out, int32_t run, int color) {
  const QZ_FaxCode* terminating = color == kWhite ? kQZFaxWhiteTerminating : kQZFaxBlackTerminating;
  const QZ_FaxCode* makeup = color == kWhite ? kQZFaxWhiteMakeup : kQZFaxBlackMakeup;
  constexpr int32_t kLongest = 2560;
  for (; run >= kLongest; run -= kLongest) PutCode(out, kQZFaxExtendedMakeup[12]);
  if (run >= 64) {
    // A run of 200 gives index 2, the code for 192, and leaves 8. A run of 1792 gives index 27,
    // the first extended code.
    const int32_t index = run / 64 - 1;
    PutCode(out, index < 27 ? makeup[index] : kQZFaxExtendedMakeup[index - 27]);
    run %= 64;
  }
  // Sent even for a rest of 0, as after a run of exactly 64, because a make-up code does not end a
  // run.
  PutCode(out, terminating[run]);
}

void EncodeRow(BitWriter& out, const uint8_t* row, const uint8_t* reference, int32_t width) {
  // Vertical codes for a1 - b1 = -3 .. 3.
  static const struct {
    uint8_t code, length;
  } kVertical[7] = {{0x02, 7}, {0x02, 6}, {0x02, 3}, {0x01, 1}, {0x03, 3}, {0x03, 6}, {0x03, 7}};
  // Stands on an imaginary white pixel before the row, so the search from a0 + 1 can find a change
  // in column 0.
  int32_t a0 = -1;
  int color = kWhite;
  while (a0 < width) {
    const int32_t a1 = QZ_FaxFindBit(row, width, a0 + 1, !color);
    int32_t b1, b2;
    QZ_FaxFindB1B2(reference, width, a0, color, &b1, &b2);
    // Pass mode: the reference run ends before this row changes colour, so a0 moves on to b2 and
    // the colour stays.
    if (b2 < a1) {
      out.Put(0x1, 4);
      a0 = b2;
    } else if (std::abs(a1 - b1) <= 3) {
      // With a1 = 12 and b1 = 10 the index is 5, the 6-bit code 000011.
      out.Put(kVertical[a1 - b1 + 3].code, kVertical[a1 - b1 + 3].length);
      a0 = a1;
      color = !color;
    } else {
      // Horizontal mode codes two whole runs, so the colour at a2 is the same as before and is not
      // flipped.
      const int32_t a2 = QZ_FaxFindBit(row, width, a1, color);
      out.Put(0x1, 3);
      // The first run counts from column 0, not from -1: with a1 = 5 it is 5 pixels long.
      PutRun(out, a1 - std::max(a0, 0), color);
      PutRun(out, a2 - a1, !color);
      a0 = a2;
    }
  }
}

}  // namespace

bool CQZ_FaxModule::EncodeG4(const uint8_t* src, int32_t width, int32_t height, int32_t pitch,
                             uint8_t*& dest, uint32_t& destSize) {
  dest = nullptr;
  destSize = 0;
  if (width <= 0 || width > QZ_MAX_FAX_COLUMNS || height < 0 || pitch < (width + 7) / 8) {
    return false;
  }
  auto* reference = static_cast<uint8_t*>(QZ_AllocEx(pitch, QZ_ALLOC_MAYFAIL));
  if (!reference) return false;
  memset(reference, 0xFF, pitch);
  BitWriter out;
  for (int32_t y = 0; y < height && out.ok(); ++y) {
    const uint8_t* row = src + static_cast<size_t>(y) * pitch;
    EncodeRow(out, row, reference, width);
    memcpy(reference, row, pitch);
  }
  QZ_FreeEx(reference, 0);
  if (!out.ok()) return false;
  destSize = out.ByteCount();
  dest = out.Release();
  // A height of 0 writes no bits and leaves no buffer; one byte is allocated so that success
  // always comes with a non-null dest, while destSize stays 0.
  if (!dest) dest = static_cast<uint8_t*>(QZ_AllocEx(1, QZ_ALLOC_MAYFAIL));
  return dest != nullptr;
}

/*
 * Encodes byte buffers as run-length or ASCII base-85 data. Both encoders write to a ByteSink,
 * which merely counts when it has no buffer, so EncodeExact can run the same encoder twice: first
 * to learn the size, then to fill an allocation of that size. This holds as long as an encoder's
 * output depends on nothing but its input.
 */
#include "codec/basic/cqz_basicmodule.h"

#include <cstring>

namespace {

constexpr uint32_t kMaxRun = 128;
// Ends the data; it cannot be mistaken for a length byte, since literals use 0 to 127 and repeats
// 129 to 255.
constexpr uint8_t kRunLengthEnd = 128;
// A line break follows the group that makes a line longer than this.
constexpr uint32_t kA85LineLength = 74;

// Writes bytes into an optional buffer; without one it only counts them.
class ByteSink {
 public:
  explicit ByteSink(uint8_t* buffer) : buffer_(buffer) {}
  void Put(uint8_t byte) {
    if (buffer_) buffer_[size_] = byte;
    ++size_;
  }
  void Put(const uint8_t* bytes, uint32_t count) {
    if (buffer_) memcpy(buffer_ + size_, bytes, count);
    size_ += count;
  }
  uint64_t size() const { return size_; }

 private:
  uint8_t* buffer_;
  uint64_t size_ = 0;
};

// The bytes A A A B become 254 A, 0 B, 128: a repeat of 3 is written as 257 - 3, a literal of 1 as
// 1 - 1.
void RunLength(const uint8_t* src, uint32_t size, ByteSink& out) {
  uint32_t start = 0;  // first byte of the open run
  uint32_t length = size ? 1 : 0;
  bool repeat = false;
  auto writeLiteral = [&](uint32_t count) {
    if (!count) return;
    out.Put(static_cast<uint8_t>(count - 1));
    out.Put(src + start, count);
  };
  for (uint32_t i = 1; i < size; ++i) {
    if (repeat) {
      if (src[i] == src[start] && length < kMaxRun) {
        ++length;
        continue;
      }
      out.Put(static_cast<uint8_t>(257 - length));
      out.Put(src[start]);
      repeat = false;
      start = i;
      length = 1;
    } else if (src[i] == src[i - 1]) {
      // The previous byte was counted as a literal but now opens the repeat, so it is left out
      // here.
      writeLiteral(length - 1);
      repeat = true;
      start = i - 1;
      length = 2;
    } else if (length == kMaxRun) {
      writeLiteral(length);
      start = i;
      length = 1;
    } else {
      ++length;
    }
  }
  if (repeat) {
    out.Put(static_cast<uint8_t>(257 - length));
    out.Put(src[start]);
  } else {
    writeLiteral(length);
  }
  out.Put(kRunLengthEnd);
}

void Ascii85(const uint8_t* src, uint32_t size, ByteSink& out) {
  uint64_t lineStart = out.size();
  uint32_t i = 0;
  for (; size - i >= 4; i += 4) {
    const uint32_t v = (uint32_t{src[i]} << 24) | (uint32_t{src[i + 1]} << 16) |
                       (uint32_t{src[i + 2]} << 8) | src[i + 3];
    if (v == 0) {
      out.Put('z');
    } else {
      uint8_t digits[5];
      uint32_t rest = v;
      // Filled from the last digit backwards; five digits suffice because 85 to the fifth exceeds
      // 2 to the 32nd.
      for (int d = 4; d >= 0; --d, rest /= 85) digits[d] = static_cast<uint8_t>(rest % 85 + '!');
      out.Put(digits, 5);
    }
    // Full groups are five characters long, so without zero groups the break comes after the
    // fifteenth, at 75 characters.
    if (out.size() - lineStart > kA85LineLength) {
      out.Put('\r');
      out.Put('\n');
      lineStart = out.size();
    }
  }
  // One to three last bytes are padded with zeros and written as one digit more than there are
  // bytes; a single zero byte gives two exclamation marks, not the short form z.
  if (const uint32_t tail = size - i) {
    uint32_t v = 0;
    for (uint32_t k = 0; k < 4; ++k) v = (v << 8) | (k < tail ? src[i + k] : 0);
    uint8_t digits[5];
    for (int d = 4; d >= 0; --d, v /= 85) digits[d] = static_cast<uint8_t>(v % 85 + '!');
    out.Put(digits, tail + 1);
  }
  out.Put('~');
  out.Put('>');
}

// Runs the encoder once to count, then into a buffer of exactly that size.
bool EncodeExact(void (*encoder)(const uint8_t*, uint32_t, ByteSink&), const uint8_t* src,
                 uint32_t srcSize, uint8_t*& dest, uint32_t& destSize) {
  dest = nullptr;
  destSize = 0;
  ByteSink counter(nullptr);
  encoder(src, srcSize, counter);
  if (counter.size() > UINT32_MAX) return false;
  auto* buffer = static_cast<uint8_t*>(QZ_AllocEx(counter.size(), QZ_ALLOC_MAYFAIL));
  if (!buffer) return false;
  ByteSink writer(buffer);
  encoder(src, srcSize, writer);
  dest = buffer;
  destSize = static_cast<uint32_t>(writer.size());
  return true;
}

}  // namespace

bool CQZ_BasicModule::RunLengthEncode(const uint8_t* src, uint32_t srcSize, uint8_t*& dest,
                                      uint32_t& destSize) {
  return EncodeExact(RunLength, src, srcSize, dest, destSize);
}

bool CQZ_BasicModule::A85Encode(const uint8_t* src, uint32_t srcSize, uint8_t*& dest,
                                uint32_t& destSize) {
  return EncodeExact(Ascii85, src, srcSize, dest, destSize);
}

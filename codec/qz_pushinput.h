// The input of the push decoders (BMP, GIF): the client hands over blocks of
// the file; a decoding step takes whole structures or nothing, and a step
// that runs short puts back what it took, answers "more input needed" and
// is retried from its start once the client has given more.
#pragma once

#include <cstdint>

// Results of the push decoders' reading operations.
constexpr int32_t QZ_PUSH_ERROR = 0;  // the error text tells why
constexpr int32_t QZ_PUSH_DONE = 1;
constexpr int32_t QZ_PUSH_NEED_INPUT = 2;  // feed more input and call again

// Length of the push modules' last-error texts, terminator included.
constexpr int32_t QZ_CODEC_ERROR_TEXT_SIZE = 256;

// Copies message into a module's last-error text, cut to fit.
void QZ_SetCodecError(char* text, const char* message);

class CQZ_PushInput {
 public:
  // The block stays owned by the client and must live until the next Set.
  void Set(const uint8_t* data, uint32_t size) {
    data_ = data;
    avail_ = data ? size : 0;
    taken_ = 0;
  }
  void Drop() { Set(nullptr, 0); }
  // Bytes not yet committed.
  uint32_t GetAvail() const { return avail_; }
  uint32_t GetTaken() const { return taken_; }

  // The next count bytes after those already taken, or null (nothing taken)
  // when fewer remain.
  const uint8_t* Take(uint32_t count) {
    if (count > avail_ - taken_) return nullptr;
    const uint8_t* bytes = data_ + taken_;
    taken_ += count;
    return bytes;
  }
  // As Take, without taking.
  const uint8_t* Peek(uint32_t count) const {
    return count > avail_ - taken_ ? nullptr : data_ + taken_;
  }
  // Puts back everything taken after mark (a GetTaken value).
  void Restore(uint32_t mark) { taken_ = mark; }
  // Makes the bytes taken final.
  void Commit() {
    data_ += taken_;
    avail_ -= taken_;
    taken_ = 0;
  }

 private:
  const uint8_t* data_ = nullptr;
  uint32_t avail_ = 0;
  uint32_t taken_ = 0;
};

inline uint16_t QZ_ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t QZ_ReadLE32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

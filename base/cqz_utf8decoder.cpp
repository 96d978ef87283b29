/*
 * Assembles code points from UTF-8 bytes and appends them as UTF-16 units. A lead byte sets the
 * count of missing bytes and the top bits, and each continuation byte fills in six more.
 */
#include "base/cqz_utf8decoder.h"

#include "base/cqz_string16.h"

namespace {

// The largest code point UTF-16 can carry.
constexpr uint32_t kLastCodePoint = 0x10FFFF;

}  // namespace

void CQZ_Utf8Decoder::Input(uint8_t byte) {
  if (byte < 0x80) {
    AppendCodePoint(byte);
  } else if (byte < 0xC0) {
    if (pending_bytes_ == 0) return;  // a stray continuation byte
    --pending_bytes_;
    // The shift places each group of six bits: E2 82 AC builds 0x2000, 0x2080, then 0x20AC.
    code_point_ |= static_cast<uint32_t>(byte & 0x3F) << (6 * pending_bytes_);
    if (pending_bytes_ == 0) AppendCodePoint(code_point_);
  } else if (byte < 0xE0) {
    pending_bytes_ = 1;
    code_point_ = static_cast<uint32_t>(byte & 0x1F) << 6;
  } else if (byte < 0xF0) {
    pending_bytes_ = 2;
    code_point_ = static_cast<uint32_t>(byte & 0x0F) << 12;
  } else if (byte < 0xF8) {
    pending_bytes_ = 3;
    code_point_ = static_cast<uint32_t>(byte & 0x07) << 18;
  } else if (byte < 0xFC) {
    pending_bytes_ = 4;
    code_point_ = static_cast<uint32_t>(byte & 0x03) << 24;
  } else if (byte < 0xFE) {
    pending_bytes_ = 5;
    code_point_ = static_cast<uint32_t>(byte & 0x01) << 30;
  }
}

void CQZ_Utf8Decoder::AppendCodePoint(uint32_t code_point) {
  // Also ends a sequence that an ASCII byte or a direct call interrupts.
  pending_bytes_ = 0;
  if (code_point <= 0xFFFF) {
    output_.AppendChar(static_cast<char16_t>(code_point));
  } else if (code_point <= kLastCodePoint) {
    // U+1F600 gives offset 0xF600 and so the pair D83D, DE00.
    const uint32_t offset = code_point - 0x10000;
    output_.AppendChar(static_cast<char16_t>(0xD800 + (offset >> 10)));
    output_.AppendChar(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
  }
}

CQZ_String16 CQZ_Utf8Decoder::GetResult() const { return output_.GetWideString(); }

void CQZ_Utf8Decoder::Clear() {
  output_.Clear();
  // code_point_ can stay, since every lead byte overwrites it.
  pending_bytes_ = 0;
}

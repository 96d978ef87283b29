#include "codec/flate/qz_lzwdecoder.h"

#include <cstring>
#include <new>

#include "base/cqz_memorymanager.h"

namespace {

constexpr uint32_t kClearCode = 256;
constexpr uint32_t kEndCode = 257;
constexpr uint32_t kFirstTableCode = 258;
constexpr uint32_t kNoCode = 0xFFFFFFFF;

class LzwDecoder {
 public:
  LzwDecoder(const uint8_t* src, uint32_t srcSize, bool earlyChange, uint8_t* dest, uint32_t limit)
      : src_(src),
        srcBits_(uint64_t{srcSize} * 8),
        dest_(dest),
        limit_(limit),
        earlyChange_(earlyChange ? 1 : 0) {}

  QZ_LzwResult Run(QZ_LzwOutput* output);

 private:
  uint32_t ReadCode();
  void Clear() {
    codeLength_ = 9;
    tableSize_ = 0;
    previous_ = kNoCode;
  }
  void AddEntry(uint32_t prefix, uint8_t byte);
  bool IsKnown(uint32_t code) const { return code < kFirstTableCode + tableSize_; }
  QZ_LzwResult EmitString(uint32_t code, bool appendLastFirst);

  const uint8_t* src_;
  uint64_t srcBits_;
  uint64_t bitPos_ = 0;
  uint8_t* dest_;
  uint32_t limit_;
  uint32_t outPos_ = 0;
  uint32_t earlyChange_;
  uint32_t codeLength_ = 9;
  uint32_t tableSize_ = 0;
  uint32_t previous_ = kNoCode;
  uint8_t lastFirst_ = 0;
  uint32_t table_[QZ_LZW_MAX_TABLE];  // prefix code << 16 | appended byte
  uint8_t stack_[QZ_LZW_MAX_STRING];
};

uint32_t LzwDecoder::ReadCode() {
  uint32_t code = 0;
  for (uint32_t i = 0; i < codeLength_; ++i, ++bitPos_) {
    const uint32_t bit = (src_[bitPos_ >> 3] >> (7 - (bitPos_ & 7))) & 1;
    code = (code << 1) | bit;
  }
  return code;
}

void LzwDecoder::AddEntry(uint32_t prefix, uint8_t byte) {
  if (tableSize_ + earlyChange_ >= QZ_LZW_MAX_TABLE) return;
  table_[tableSize_++] = (prefix << 16) | byte;
  const uint32_t reached = tableSize_ + earlyChange_;
  if (reached == 254) {
    codeLength_ = 10;
  } else if (reached == 766) {
    codeLength_ = 11;
  } else if (reached == 1790) {
    codeLength_ = 12;
  }
}

// Writes the string of code (of previous_ followed by lastFirst_ when
// appendLastFirst) and leaves its first byte in stack_[top].
QZ_LzwResult LzwDecoder::EmitString(uint32_t code, bool appendLastFirst) {
  uint32_t length = 0;
  if (appendLastFirst) stack_[length++] = lastFirst_;
  while (code >= kFirstTableCode) {
    if (length >= QZ_LZW_MAX_STRING) return QZ_LzwResult::kStringTooLong;
    const uint32_t entry = table_[code - kFirstTableCode];
    stack_[length++] = static_cast<uint8_t>(entry);
    code = entry >> 16;
  }
  if (length >= QZ_LZW_MAX_STRING) return QZ_LzwResult::kStringTooLong;
  stack_[length++] = static_cast<uint8_t>(code);
  if (length > limit_ - outPos_) return QZ_LzwResult::kOutputLimit;
  if (dest_) {
    for (uint32_t i = 0; i < length; ++i) dest_[outPos_ + i] = stack_[length - 1 - i];
  }
  outPos_ += length;
  lastFirst_ = stack_[length - 1];
  return QZ_LzwResult::kOk;
}

QZ_LzwResult LzwDecoder::Run(QZ_LzwOutput* output) {
  Clear();
  QZ_LzwResult result = QZ_LzwResult::kOk;
  while (bitPos_ + codeLength_ <= srcBits_) {
    uint32_t code = ReadCode();
    if (code < kClearCode) {
      if (outPos_ >= limit_) {
        result = QZ_LzwResult::kOutputLimit;
        break;
      }
      if (dest_) dest_[outPos_] = static_cast<uint8_t>(code);
      ++outPos_;
      if (previous_ != kNoCode) AddEntry(previous_, static_cast<uint8_t>(code));
      previous_ = code;
      lastFirst_ = static_cast<uint8_t>(code);
      continue;
    }
    if (code == kClearCode) {
      Clear();
      continue;
    }
    if (code == kEndCode) break;
    if (previous_ == kNoCode) {
      result = QZ_LzwResult::kNoPreviousCode;
      break;
    }
    // A code past the table names the previous string plus its first byte;
    // a previous code that is itself unknown ends the data quietly.
    if (IsKnown(code)) {
      result = EmitString(code, false);
    } else if (IsKnown(previous_)) {
      result = EmitString(previous_, true);
    } else {
      break;
    }
    if (result != QZ_LzwResult::kOk || !IsKnown(previous_)) break;
    const uint32_t entries = tableSize_;
    AddEntry(previous_, lastFirst_);
    // A code still past the table stands for the string just written, which
    // is the entry just added; the next entry must not take the unknown code
    // as its prefix.
    if (!IsKnown(code)) code = tableSize_ > entries ? kFirstTableCode + tableSize_ - 1 : kNoCode;
    previous_ = code;
  }
  output->consumed = static_cast<uint32_t>((bitPos_ + 7) / 8);
  output->size = outPos_;
  return result;
}

}  // namespace

QZ_LzwResult QZ_LzwDecode(const uint8_t* src, uint32_t srcSize, bool earlyChange, uint8_t* dest,
                          uint32_t limit, QZ_LzwOutput* output) {
  // The decoder's tables are too large for the stack of a worker thread.
  void* place = QZ_AllocEx(sizeof(LzwDecoder), QZ_ALLOC_MAYFAIL);
  if (!place) return QZ_LzwResult::kOutputLimit;
  LzwDecoder* decoder = new (place) LzwDecoder(src, srcSize, earlyChange, dest, limit);
  const QZ_LzwResult result = decoder->Run(output);
  decoder->~LzwDecoder();
  QZ_FreeEx(place, 0);
  return result;
}

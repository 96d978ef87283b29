// Turns UTF-8 bytes, fed one at a time, and code points given directly into
// UTF-16 text. Forgiving: stray continuation bytes and 0xFE, 0xFF are skipped,
// a sequence cut short by a new lead byte or an ASCII byte is abandoned,
// overlong forms are accepted, and code points above U+10FFFF are dropped.
#pragma once

#include <cstdint>

#include "base/cqz_widetextbuilder.h"

class CQZ_String16;

class CQZ_Utf8Decoder {
 public:
  void Input(uint8_t byte);
  // Appends one code point (a surrogate pair above U+FFFF) and drops any
  // unfinished sequence.
  void AppendCodePoint(uint32_t code_point);
  CQZ_String16 GetResult() const;
  // Empties the output and drops any unfinished sequence.
  void Clear();
  // True when no append has failed since the last Clear.
  bool IsComplete() const { return !output_.HasFailed(); }

 private:
  int32_t pending_bytes_ = 0;  // continuation bytes still expected
  uint32_t code_point_ = 0;    // the code point being assembled
  CQZ_WideTextBuilder output_;
};

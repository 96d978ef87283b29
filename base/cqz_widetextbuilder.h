// Gathers UTF-16 text unit by unit in a byte buffer.
#pragma once

#include "base/cqz_bytebuffer.h"

class CQZ_String16;

class CQZ_WideTextBuilder : public CQZ_ByteBuffer {
 public:
  // Appends fail as the buffer's growth does (HasFailed).
  bool AppendChar(char16_t unit) { return AppendBlock(&unit, sizeof(unit)); }
  CQZ_WideTextBuilder& operator<<(const CQZ_String16& text);
  // The whole units gathered, as a string.
  CQZ_String16 GetWideString() const;
};

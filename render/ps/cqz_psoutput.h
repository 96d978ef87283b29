// Where the PostScript generator's text goes: a printer's pass-through
// escape on the Windows side, a buffer in tests.
#pragma once

#include "base/cqz_memorymanager.h"

class CQZ_PSOutput : public CQZ_Allocated {
 public:
  virtual ~CQZ_PSOutput() = default;
  // Sends length bytes (a negative length: up to the terminating NUL).
  // False when the bytes could not be delivered.
  virtual bool Write(const char* data, int length) = 0;
};

// The RunLengthDecode and ASCII85Decode encodings, for image data the
// PostScript generator writes.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

class CQZ_BasicModule : public CQZ_Allocated {
 public:
  virtual ~CQZ_BasicModule() = default;

  // Each encodes src into a new buffer of the exact size (freed by the
  // caller with QZ_FreeEx); false (dest null) when memory runs out or the
  // output would not fit 32 bits.
  virtual bool RunLengthEncode(const uint8_t* src, uint32_t srcSize, uint8_t*& dest,
                               uint32_t& destSize);
  virtual bool A85Encode(const uint8_t* src, uint32_t srcSize, uint8_t*& dest, uint32_t& destSize);
};

// The codec registry's JBIG2 module: decodes a PDF JBIG2Decode image (its
// embedded page stream and JBIG2Globals segments) into a 1-bit buffer.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/jbig2/cqz_jbig2allocator.h"

class CQZ_Jbig2Module : public CQZ_Allocated {
 public:
  virtual ~CQZ_Jbig2Module() = default;

  // Decodes into height rows of destPitch bytes of width pixels. True with 0
  // bits for black and 1 bits for white; false (the buffer left as the
  // decoder left it, 1 for black) when the data fails or the sizes are out of
  // bounds. globalSrc may be null.
  virtual bool Decode(int32_t width, int32_t height, const uint8_t* src, uint32_t srcSize,
                      const uint8_t* globalSrc, uint32_t globalSize, uint8_t* destBuffer,
                      int32_t destPitch);

 private:
  // The decoder's allocator over the memory manager; its messages go nowhere.
  class Allocator : public IQZ_Jbig2Allocator {
   public:
    void* Alloc(size_t size) override;
    void* Realloc(void* block, size_t size) override;
    void Free(void* block) override;
    void ReportError(const char*, ...) override {}
    void ReportWarning(const char*, ...) override {}
  };
  Allocator allocator_;
};

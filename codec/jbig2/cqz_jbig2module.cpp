#include "codec/jbig2/cqz_jbig2module.h"

#include <cstring>

#include "codec/jbig2/cqz_jbig2context.h"

// The decoder handles every failed allocation, so a large request from
// hostile data fails quietly instead of raising the out-of-memory handler.
void* CQZ_Jbig2Module::Allocator::Alloc(size_t size) { return QZ_AllocEx(size, QZ_ALLOC_MAYFAIL); }

void* CQZ_Jbig2Module::Allocator::Realloc(void* block, size_t size) {
  return QZ_ReallocEx(block, size, QZ_ALLOC_MAYFAIL);
}

void CQZ_Jbig2Module::Allocator::Free(void* block) { QZ_FreeEx(block, 0); }

bool CQZ_Jbig2Module::Decode(int32_t width, int32_t height, const uint8_t* src, uint32_t srcSize,
                             const uint8_t* globalSrc, uint32_t globalSize, uint8_t* destBuffer,
                             int32_t destPitch) {
  if (!destBuffer || width <= 0 || height <= 0 || int64_t(destPitch) * 8 < width) return false;
  size_t bytes = size_t(int64_t(destPitch) * height);
  memset(destBuffer, 0, bytes);
  CQZ_Jbig2Context* context =
      CQZ_Jbig2Context::Create(&allocator_, globalSrc, globalSrc ? globalSize : 0, src,
                               src ? srcSize : 0, QZ_JBIG2_STREAM_EMBEDDED);
  if (!context) return false;
  int result = context->DecodePage(destBuffer, width, height, destPitch);
  CQZ_Jbig2Context::Destroy(context);
  if (result != QZ_JBIG2_OK) return false;
  // Every byte, a pitch that is not a multiple of 4 included.
  for (size_t i = 0; i < bytes; ++i) destBuffer[i] = uint8_t(~destBuffer[i]);
  return true;
}

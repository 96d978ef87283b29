// Decodes one fuzz input (layout in jbig2_fuzz_target.cpp); shared by the
// fuzz target and the replay of its crashes in the normal tests.
#pragma once

#include <cstdlib>
#include <vector>

#include "codec/jbig2/cqz_jbig2context.h"

class FuzzJbig2Allocator : public IQZ_Jbig2Allocator {
 public:
  void* Alloc(size_t size) override { return malloc(size ? size : 1); }
  void* Realloc(void* block, size_t size) override { return realloc(block, size ? size : 1); }
  void Free(void* block) override { free(block); }
  void ReportError(const char*, ...) override {}
  void ReportWarning(const char*, ...) override {}
};

// The decoder's result code; -100 when the input is too short to describe a
// page.
inline int DecodeFuzzInput(const uint8_t* data, size_t size) {
  if (size < 8 || size > UINT32_MAX) return -100;
  int32_t width = 1 + ((data[0] << 8 | data[1]) % 1024);
  int32_t height = 1 + ((data[2] << 8 | data[3]) % 1024);
  uint32_t global_length = uint32_t(data[4]) << 24 | data[5] << 16 | data[6] << 8 | data[7];
  data += 8;
  size -= 8;
  if (global_length > size) global_length = uint32_t(size);
  int32_t pitch = (width + 7) / 8;
  std::vector<uint8_t> page(size_t(pitch) * height, 0);
  FuzzJbig2Allocator allocator;
  CQZ_Jbig2Context* context =
      CQZ_Jbig2Context::Create(&allocator, data, global_length, data + global_length,
                               uint32_t(size - global_length), QZ_JBIG2_STREAM_EMBEDDED);
  if (!context) return -100;
  int result = context->DecodePage(page.data(), width, height, pitch);
  CQZ_Jbig2Context::Destroy(context);
  return result;
}

// libFuzzer entry of the TIFF module: the input is a file read through the
// module's stream, each of its first pages selected and decoded into a
// 32-bit bitmap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/iqz_os.h"
#include "codec/tiff/cqz_tiffmodule.h"

namespace {

// Pages decoded per input, and the largest bitmap a page decodes into.
constexpr int32_t kMaxPages = 8;
constexpr int64_t kMaxBitmapBytes = 1 << 24;

// The input as a read-only file.
class InputFile : public IQZ_OSFile {
 public:
  InputFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int64_t GetSize() override { return int64_t(size_); }
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    if (offset < 0 || uint64_t(offset) > size_ || size > size_ - size_t(offset)) return false;
    std::memcpy(buffer, data_ + offset, size);
    return true;
  }
  bool WriteBlock(const void*, int64_t, size_t) override { return false; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputFile file(data, size);
  CQZ_TiffModule module;
  CQZ_TiffContext* context = module.CreateDecoder(&file);
  if (!context) return 0;
  int32_t pages = 0;
  module.GetFrameCount(context, &pages);
  for (int32_t page = 0; page < pages && page < kMaxPages; ++page) {
    int32_t width = 0, height = 0, samples = 0;
    if (!module.LoadFrameInfo(context, page, &width, &height, &samples)) continue;
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapBytes / 4) continue;
    std::vector<uint8_t> bitmap(size_t(width) * height * 4);
    module.Decode(context, bitmap.data(), width, height, width * 4, 32);
  }
  module.DestroyDecoder(context);
  return 0;
}

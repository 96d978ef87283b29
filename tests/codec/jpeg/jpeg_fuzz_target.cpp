// libFuzzer entry of the JPEG module: the input is a DCTDecode stream or a
// JPEG file, probed, decoded row by row (reduced by a factor taken from its
// length, as the viewer reduces large images) and decoded by the push
// decoder fed in blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/jpeg/cqz_jpegmodule.h"
#include "tests/codec/fuzz_codec_input.h"

namespace {

// Pixels the push decode reads rows of; larger images are probed only.
constexpr int64_t kMaxPushPixels = 1 << 24;

void PushDecode(CQZ_JpegModule& module, const uint8_t* data, uint32_t size) {
  QZ_JpegPushContext* context = module.Start();
  if (!context) return;
  codec_fuzz::PushFeed feed(data, size);
  auto avail = [&] { return module.GetAvailInput(context); };
  auto input = [&](const uint8_t* block, uint32_t length) { module.Input(context, block, length); };
  int32_t width = 0, height = 0, comps = 0;
  auto header_step = [&] {
    const int32_t result = module.ReadHeader(context, &width, &height, &comps);
    return result == 0 ? QZ_PUSH_DONE : result == 2 ? QZ_PUSH_NEED_INPUT : QZ_PUSH_ERROR;
  };
  const int32_t header = feed.Pump(header_step, avail, input);
  if (header == QZ_PUSH_DONE && width > 0 && comps > 0 && int64_t{width} * height <= kMaxPushPixels &&
      module.StartScanline(context, 1)) {
    std::vector<uint8_t> row(size_t(width) * comps);
    for (int32_t y = 0; y < height && y < codec_fuzz::kMaxRows; ++y)
      if (!module.ReadScanline(context, row.data())) break;
  }
  module.Finish(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const uint32_t length = uint32_t(size);
  CQZ_JpegModule module;
  int32_t width = 0, height = 0, comps = 0, bpc = 0;
  bool transform = false;
  if (!module.LoadInfo(data, length, &width, &height, &comps, &bpc, &transform)) return 0;
  CQZ_ScanlineDecoder* decoder = module.CreateDecoder(data, length, width, height, comps, transform);
  if (decoder) {
    const int32_t scale = 1 << (length % 4);
    decoder->DownScale(width / scale, height / scale);
  }
  codec_fuzz::DrainRows(decoder);
  PushDecode(module, data, length);
  return 0;
}

// libFuzzer entry of the PNG module: the input is a file, decoded whole by
// the pull decoder (expanded to RGB with alpha, as the image tools load it)
// and fed in blocks to the progressive decoder.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "codec/png/cqz_pngdecoder.h"
#include "codec/png/cqz_pngmodule.h"
#include "codec/png/qz_pngprogressive.h"

namespace {

// Bytes of a whole image the target decodes; larger ones are opened only.
constexpr int64_t kMaxImageBytes = 1 << 24;
// The PNG colour type of RGB with alpha.
constexpr int32_t kRgbAlpha = 6;

void PullDecode(CQZ_PngModule& module, const uint8_t* data, uint32_t size) {
  CQZ_PngDecoder* decoder = module.CreateDecoderFromMemory(data, size);
  if (!decoder) return;
  decoder->SetPaletteToRGB();
  decoder->SetExpandGray();
  decoder->SetTRNSToAlpha();
  decoder->SetStrip16();
  if (decoder->Prepare() && int64_t{decoder->GetRowBytes()} * decoder->GetHeight() <= kMaxImageBytes)
    decoder->GetImage();
  delete decoder;
}

// The progressive decoder's client: every row into one buffer, as RGB with
// alpha.
struct ProgressiveClient {
  std::vector<uint8_t> row;
};

void ProgressiveDecode(CQZ_PngModule& module, const uint8_t* data, uint32_t size) {
  module.headerCallback = [](void* context, int32_t width, int32_t height, int32_t, int32_t,
                             int32_t* color_type, double*) {
    if (width <= 0 || int64_t{width} * height * 4 > kMaxImageBytes) return false;
    *color_type = kRgbAlpha;
    static_cast<ProgressiveClient*>(context)->row.assign(size_t(width) * 8, 0);
    return true;
  };
  module.rowBufferCallback = [](void* context, int32_t, uint8_t** buffer) {
    *buffer = static_cast<ProgressiveClient*>(context)->row.data();
    return true;
  };
  module.rowDoneCallback = [](void*, int32_t, int32_t) {};
  ProgressiveClient client;
  QZ_PngProgressive* context = module.Start(&client);
  if (!context) return;
  const uint32_t chunk = 1 + size % 4093;
  for (uint32_t pos = 0; pos < size; pos += chunk)
    if (!module.Input(context, data + pos, std::min(chunk, size - pos))) break;
  module.Finish(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  CQZ_PngModule module;
  PullDecode(module, data, uint32_t(size));
  ProgressiveDecode(module, data, uint32_t(size));
  return 0;
}

// libFuzzer entry of the JPEG 2000 module: the input is a JPXDecode stream
// (a JP2-family file or a bare code-stream), opened and decoded with and
// without the file's colour translation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/jpx/cqz_jpxmodule.h"

namespace {

// Bytes of the decoded image the target allocates; larger images are
// opened only (the module's own limit is far higher and costs seconds).
constexpr int64_t kMaxImageBytes = 1 << 24;

void DecodeAs(CQZ_JpxModule& module, CQZ_JpxDecoder* decoder, int32_t width, int32_t height,
              bool translate) {
  const int32_t channels = QZ_JpxChannelCount(decoder, translate);
  if (channels <= 0 || channels > QZ_JPX_MAX_CHANNELS) return;
  const int64_t pitch = int64_t{width} * channels;
  if (pitch * height > kMaxImageBytes) return;
  std::vector<uint8_t> image(size_t(pitch * height));
  uint8_t offsets[QZ_JPX_MAX_CHANNELS];
  for (int32_t i = 0; i < channels; ++i) offsets[i] = uint8_t(i);
  module.Decode(decoder, image.data(), int32_t(pitch), translate, offsets);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  CQZ_JpxModule module;
  CQZ_JpxDecoder* decoder = module.CreateDecoder(data, uint32_t(size));
  if (!decoder) return 0;
  int32_t width = 0, height = 0, comps = 0, colours = 0;
  module.GetImageInfo(decoder, &width, &height, &comps, &colours);
  if (width > 0 && height > 0) {
    DecodeAs(module, decoder, width, height, true);
    DecodeAs(module, decoder, width, height, false);
  }
  module.DestroyDecoder(decoder);
  return 0;
}

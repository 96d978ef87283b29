// libFuzzer entry of the BMP decoder: the input is a file fed in blocks,
// its header read and its image decoded, re-fed from wherever the decoder
// seeks.
#include <cstddef>
#include <cstdint>

#include "codec/bmp/cqz_bmpmodule.h"
#include "tests/codec/fuzz_codec_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  codec_fuzz::PushFeed feed(data, uint32_t(size));
  CQZ_BmpModule module;
  module.inputPositionCallback = [](void* context, uint32_t offset) {
    auto* feed = static_cast<codec_fuzz::PushFeed*>(context);
    feed->pos = offset;
    feed->fed = 0;
    return offset <= feed->size;
  };
  module.rowCallback = [](void*, int32_t, const uint8_t*) {};
  CQZ_BmpDecoder* decoder = module.Start(&feed);
  if (!decoder) return 0;
  auto avail = [&] { return module.GetAvailInput(decoder); };
  auto input = [&](const uint8_t* block, uint32_t length) { module.Input(decoder, block, length); };
  int32_t width = 0, height = 0, entries = 0, components = 0;
  bool top_down = false;
  const uint32_t* palette = nullptr;
  if (feed.Pump([&] { return module.ReadHeader(decoder, &width, &height, &entries, &components,
                                               &top_down, &palette); },
                avail, input) == QZ_PUSH_DONE)
    feed.Pump([&] { return module.LoadImage(decoder); }, avail, input);
  module.Finish(decoder);
  return 0;
}

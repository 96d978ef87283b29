// libFuzzer entry of the GIF decoder: the input is a file fed in blocks,
// its header read, its frames listed and each frame decoded, re-fed from
// the frame's data position as the decoder asks.
#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/gif/cqz_gifmodule.h"
#include "tests/codec/fuzz_codec_input.h"

namespace {

// Frames decoded per input; animations of real files have a few hundred.
constexpr int32_t kMaxFrames = 64;

struct GifClient {
  CQZ_GifModule module;
  CQZ_GifDecoder* decoder = nullptr;
  codec_fuzz::PushFeed feed;

  GifClient(const uint8_t* data, uint32_t size) : feed(data, size) {
    module.recordPositionCallback = [](void* context, uint32_t* position) {
      auto* self = static_cast<GifClient*>(context);
      *position = self->feed.pos + self->feed.fed - self->module.GetAvailInput(self->decoder);
    };
    module.localPaletteCallback = [](void*, int32_t, int32_t size) {
      return static_cast<uint8_t*>(QZ_Alloc(size));
    };
    module.frameCallback = [](void* context, uint32_t position, const QZ_GifRect&, int32_t,
                              const uint8_t*, int32_t, bool, int32_t, int32_t, bool) {
      auto* self = static_cast<GifClient*>(context);
      self->feed.pos = position;
      self->feed.fed = 0;
      return true;
    };
    module.rowCallback = [](void*, int32_t, const uint8_t*) {};
    decoder = module.Start(this);
  }
  ~GifClient() { module.Finish(decoder); }

  template <typename Step>
  int32_t Pump(Step step) {
    return feed.Pump(
        step, [&] { return module.GetAvailInput(decoder); },
        [&](const uint8_t* block, uint32_t length) { module.Input(decoder, block, length); });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  GifClient client(data, uint32_t(size));
  if (!client.decoder) return 0;
  int32_t width = 0, height = 0, entries = 0, background = 0, frames = 0;
  const uint8_t* palette = nullptr;
  if (client.Pump([&] {
        return client.module.ReadHeader(client.decoder, &width, &height, &entries, &palette,
                                        &background);
      }) != QZ_PUSH_DONE)
    return 0;
  if (client.Pump([&] { return client.module.LoadFrameInfo(client.decoder, &frames); }) !=
      QZ_PUSH_DONE)
    return 0;
  for (int32_t i = 0; i < frames && i < kMaxFrames; ++i)
    client.Pump([&] { return client.module.LoadFrame(client.decoder, i); });
  return 0;
}

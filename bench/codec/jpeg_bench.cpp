// JPEG decoding through the module's row decoder against libjpeg called
// directly on the same data: the module's overhead should stay under 10 %.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <vector>

#include "codec/jpeg/cqz_jpegmodule.h"

namespace {

// Encodes a synthetic 1600 x 1200 RGB picture once with the module, then times reading it back row
// by row through libjpeg and through the module, at full size and at one eighth. Both benchmarks
// create their decoder inside the timed loop, so header parsing and set-up count on both sides.
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

const std::vector<uint8_t>& Jpeg() {
  static const std::vector<uint8_t> jpeg = [] {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 3];
        // The first two channels are slow ramps that stay within a byte (1599 / 7 = 228, 1199 / 5
        // = 239); the third is a busy pattern that repeats every 256 pixels.
        p[0] = uint8_t(x / 7);
        p[1] = uint8_t(y / 5);
        p[2] = uint8_t((x ^ y) & 0xFF);
      }
    }
    CQZ_JpegModule module;
    uint8_t* dest = nullptr;
    uint32_t size = 0;
    module.Encode({pixels.data(), kWidth, kHeight, kWidth * 3, 24, false}, dest, size);
    // Copying into a vector lets the encoder's buffer be released at once.
    std::vector<uint8_t> out(dest, dest + size);
    QZ_FreeEx(dest, 0);
    return out;
  }();
  return jpeg;
}

void BM_LibjpegDecode(benchmark::State& state) {
  std::vector<uint8_t> row(kWidth * 3);
  for (auto _ : state) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_decompress, which already reports
    // failures through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, Jpeg().data(), Jpeg().size());
    jpeg_read_header(&info, TRUE);
    // Must stand between these two calls: reading the header resets the scale, and starting
    // decompression fixes the output size. A value of 8 gives 200 x 150.
    info.scale_denom = static_cast<unsigned>(state.range(0));
    jpeg_start_decompress(&info);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
  }
}

void BM_ModuleJpegDecode(benchmark::State& state) {
  CQZ_JpegModule module;
  const int scale = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::unique_ptr<CQZ_ScanlineDecoder> decoder(
        module.CreateDecoder(Jpeg().data(), Jpeg().size(), 0, 0, 3, true));
    if (scale > 1) decoder->DownScale(kWidth / scale, kHeight / scale);
    decoder->ClearImageData();  // measure decoding, not the row cache
    // The height is asked for after DownScale, so the loop follows the size the decoder reports
    // and not kHeight.
    for (int y = 0; y < decoder->GetHeight(); ++y) {
      benchmark::DoNotOptimize(decoder->GetScanline(y));
    }
  }
}

BENCHMARK(BM_LibjpegDecode)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleJpegDecode)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

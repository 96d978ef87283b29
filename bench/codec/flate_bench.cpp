// Flate decoding through the module against zlib called directly on the
// same data: the module's overhead should stay under 10 %.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "codec/flate/cqz_flatemodule.h"

namespace {

// Times two ways of inflating the same 8 MiB: in one call, and row by row, each once through zlib
// and once through the module. Raw() makes the picture, Compressed() deflates it at level 6, and
// both keep their result in a function-local static, so the four benchmarks share one stream.
// Throughput is counted in decoded bytes, which makes the figures directly comparable.
constexpr size_t kImageBytes = 8 << 20;
constexpr int kWidth = 2048;  // 1-component 8-bit rows

const std::vector<uint8_t>& Raw() {
  static const std::vector<uint8_t> raw = [] {
    std::vector<uint8_t> data(kImageBytes);
    uint32_t seed = 5;
    for (size_t i = 0; i < data.size(); ++i) {
      // The fixed seed and the wrapping 32-bit arithmetic give the same noise on every run.
      seed = seed * 1103515245 + 12345;
      // A ramp of 0 to 255 across the row plus noise of 0 to 15; the sum can reach 270, which the
      // cast wraps to 14.
      data[i] = static_cast<uint8_t>((i % kWidth) / 8 + ((seed >> 16) & 15));
    }
    return data;
  }();
  return raw;
}

const std::vector<uint8_t>& Compressed() {
  static const std::vector<uint8_t> compressed = [] {
    // compressBound gives the worst-case size, so compress2 cannot run out of room; it then
    // overwrites size with the real length, and the resize trims the vector to that.
    uLongf size = compressBound(Raw().size());
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, Raw().data(), Raw().size(), 6);
    out.resize(size);
    return out;
  }();
  return compressed;
}

void BM_ZlibInflateWhole(benchmark::State& state) {
  std::vector<uint8_t> out(kImageBytes);
  for (auto _ : state) {
    // In and out parameter: uncompress reads the capacity and writes back the decoded length, so
    // it is set again on each pass.
    uLongf size = out.size();
    uncompress(out.data(), &size, Compressed().data(), Compressed().size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void BM_ModuleFlateDecodeWhole(benchmark::State& state) {
  CQZ_FlateModule module;
  // Arg(0) passes an estimate of 0 and Arg(1) the exact decoded size, so the two runs show what
  // knowing the size beforehand is worth.
  const uint32_t estimate = state.range(0) ? kImageBytes : 0;
  for (auto _ : state) {
    uint8_t* dest = nullptr;
    uint32_t size = 0;
    module.FlateOrLZWDecode(false, Compressed().data(), Compressed().size(), false, 1, 1, 8, 1,
                            estimate, 64u << 20, dest, size);
    benchmark::DoNotOptimize(dest);
    // The decoded buffer is handed over through dest, so without this call memory would grow with
    // each iteration.
    QZ_FreeEx(dest, 0);
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void BM_ZlibInflateRows(benchmark::State& state) {
  std::vector<uint8_t> row(kWidth);
  for (auto _ : state) {
    // Zeroed fields make inflateInit use zlib's default allocators and see no input yet.
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = const_cast<Bytef*>(Compressed().data());
    stream.avail_in = Compressed().size();
    // 8 MiB / 2048 gives 4096 rows. inflate returns once a row is full and keeps its position in
    // stream, so the next call carries on from there.
    for (size_t y = 0; y < kImageBytes / kWidth; ++y) {
      stream.next_out = row.data();
      stream.avail_out = kWidth;
      inflate(&stream, Z_SYNC_FLUSH);
      benchmark::DoNotOptimize(row.data());
    }
    inflateEnd(&stream);
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void BM_ModuleFlateScanlines(benchmark::State& state) {
  CQZ_FlateModule module;
  const int height = kImageBytes / kWidth;
  for (auto _ : state) {
    // A new decoder per pass puts its set-up inside the measurement, as inflateInit is in the zlib
    // counterpart.
    std::unique_ptr<CQZ_ScanlineDecoder> decoder(module.CreateDecoder(
        Compressed().data(), Compressed().size(), kWidth, height, 1, 8, 1, 1, 8, 1));
    for (int y = 0; y < height; ++y) benchmark::DoNotOptimize(decoder->GetScanline(y));
  }
  state.SetBytesProcessed(state.iterations() * kImageBytes);
}

BENCHMARK(BM_ZlibInflateWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleFlateDecodeWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModuleFlateScanlines)->Unit(benchmark::kMillisecond);

}  // namespace

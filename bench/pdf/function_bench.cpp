// Evaluation of the function kinds that tint transforms and shadings call
// per pixel, and the row conversion of device CMYK images.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/function/cpdf_function.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"

namespace {

// The array comes from new and nothing here frees it; callers pass it straight to SetAt on a
// dictionary.
CPDF_Array* Numbers(const std::vector<float>& values) {
  auto* array = new CPDF_Array;
  for (float v : values) array->AddNumber(v);
  return array;
}

// A stream function of the given type over the data.
CPDF_Function* StreamFunction(int type, const std::vector<float>& domain,
                              const std::vector<float>& range, const std::string& data,
                              CPDF_Dictionary* dict) {
  dict->SetAtInteger("FunctionType", type);
  dict->SetAt("Domain", Numbers(domain));
  dict->SetAt("Range", Numbers(range));
  // The stream is built on a raw block from QZ_Alloc, so the bytes are copied out of the string
  // first. Neither the block nor dict is freed here afterwards.
  auto* block = static_cast<uint8_t*>(QZ_Alloc(data.size()));
  std::memcpy(block, data.data(), data.size());
  auto* stream = new CPDF_Stream(block, static_cast<uint32_t>(data.size()), dict);
  CPDF_Function* function = CPDF_Function::Load(stream);
  stream->Release();
  return function;
}

// Times one function and deletes it at the end, so the caller must not use it again. Every input
// gets the same x, so a two-input function is sampled along its diagonal.
void Evaluate(benchmark::State& state, CPDF_Function* function, int inputs) {
  float in[PDF_MAX_FUNCTION_INPUTS] = {};
  float out[PDF_MAX_FUNCTION_OUTPUTS];
  int count = 0;
  float x = 0;
  for (auto _ : state) {
    // x climbs in steps of 0.001 until it passes 1, then restarts at 0, so one call in each sweep
    // has an input just above 1.
    x = x > 1 ? 0 : x + 0.001f;
    for (int i = 0; i < inputs; ++i) in[i] = x;
    function->Call(in, inputs, out, count);
    benchmark::DoNotOptimize(out[0]);
  }
  delete function;
}

// Each "dup k mul exch" leaves a product beneath the tint, and the last mul uses the tint up. A
// tint of 0.5 gives 0.425, 0.05, 0 and 0.1, matching the four Range pairs.
void BM_CalculatorTint(benchmark::State& state) {
  // A typical spot-colour tint to CMYK.
  Evaluate(state,
           StreamFunction(4, {0, 1}, {0, 1, 0, 1, 0, 1, 0, 1},
                          "{dup 0.85 mul exch dup 0.1 mul exch dup 0 mul exch 0.2 mul}",
                          new CPDF_Dictionary),
           1);
}
BENCHMARK(BM_CalculatorTint);

void BM_SampledTwoInputs(benchmark::State& state) {
  auto* dict = new CPDF_Dictionary;
  dict->SetAt("Size", Numbers({16, 16}));
  dict->SetAtInteger("BitsPerSample", 8);
  std::string samples(16 * 16 * 3, '\0');
  // The cast keeps the low byte, so the pattern wraps: sample 37 is 259, stored as 3.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7);
  Evaluate(state, StreamFunction(0, {0, 1, 0, 1}, {0, 1, 0, 1, 0, 1}, samples, dict), 2);
}
BENCHMARK(BM_SampledTwoInputs);

void BM_DeviceCMYKRow(benchmark::State& state) {
  // Created and destroyed within the benchmark, because the library may call this function several
  // times while it settles the iteration count.
  CPDF_ModuleManager::Create()->InitPageModule();
  const int pixels = 2480;  // an A4 row at 300 dpi
  std::vector<uint8_t> src(4 * pixels);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> dest(3 * pixels);
  CPDF_ColorSpace* cmyk = CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICECMYK);
  for (auto _ : state) {
    cmyk->TranslateImageLine(dest.data(), src.data(), pixels, pixels, 3508);
    benchmark::DoNotOptimize(dest[0]);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  CPDF_ModuleManager::Destroy();
}
BENCHMARK(BM_DeviceCMYKRow);

}  // namespace

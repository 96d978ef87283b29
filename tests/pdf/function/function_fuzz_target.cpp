// libFuzzer entry of PDF functions (sampled, exponential, stitching and
// calculator): object 1 of the input (see fuzz_objects.h) is loaded as a
// function and evaluated at the corners and middle of its domain and
// outside it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pdf/function/cpdf_function.h"
#include "tests/pdf/fuzz_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdf_fuzz::ObjectsDocument objects(data, size);
  std::unique_ptr<CPDF_Function> function(CPDF_Function::Load(objects.Get(1)));
  if (!function) return 0;
  const int inputs = function->CountInputs();
  if (inputs <= 0 || inputs > PDF_MAX_FUNCTION_INPUTS) return 0;
  static const float kValues[] = {0.0f, 0.5f, 1.0f, -1e30f, 1e30f};
  for (float value : kValues) {
    float in[PDF_MAX_FUNCTION_INPUTS];
    for (int i = 0; i < inputs; ++i) in[i] = value;
    float out[PDF_MAX_FUNCTION_OUTPUTS];
    int count = 0;
    function->Call(in, inputs, out, count);
  }
  return 0;
}

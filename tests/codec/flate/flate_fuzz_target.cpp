// libFuzzer entry of the flate decoder with the PNG and TIFF predictors
// (layout in flate_fuzz_input.h).
#include "tests/codec/flate/flate_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  codec_fuzz::DecodeFlateInput(false, data, size);
  return 0;
}

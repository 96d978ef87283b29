// libFuzzer entry of the JBIG2 decoder (built by tools/fuzz, not by the
// normal build). Input: page width and height (2 bytes each, big-endian, taken
// modulo 1024 and at least 1), the global segment length (4 bytes), then the
// global segments and the page stream.
#include <cstddef>
#include <cstdint>

#include "tests/codec/jbig2/jbig2_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeFuzzInput(data, size);
  return 0;
}

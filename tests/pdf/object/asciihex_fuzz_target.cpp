// libFuzzer entry of the ASCIIHexDecode filter (layout in filter_fuzz_input.h).
#include "tests/pdf/object/filter_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdf_fuzz::DecodeFilterInput(PDF_ASCIIHexDecode, data, size);
  return 0;
}

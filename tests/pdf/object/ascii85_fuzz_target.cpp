// libFuzzer entry of the ASCII85Decode filter (layout in filter_fuzz_input.h).
#include "tests/pdf/object/filter_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pdf_fuzz::DecodeFilterInput(PDF_ASCII85Decode, data, size);
  return 0;
}

// libFuzzer entry of embedded CMaps: the input is the text of a CMap
// stream, parsed (a usecmap reaching the predefined CMaps) and then used to
// split the input's own bytes into codes and map them to CIDs.
#include <cstddef>
#include <cstdint>

#include "pdf/cmap/cpdf_cmap.h"
#include "tests/support/fuzz_engine.h"

namespace {

// Codes mapped per input.
constexpr int32_t kMaxCodes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  test_support::StartFuzzEngine();
  CPDF_CMap cmap;
  if (!cmap.LoadEmbedded(data, uint32_t(size))) return 0;
  const int32_t length = int32_t(size);
  int32_t offset = 0;
  for (int32_t i = 0; i < kMaxCodes && offset < length; ++i) {
    const uint32_t code = cmap.GetNextChar(data, length, offset);
    cmap.CIDFromCharCode(code);
    cmap.GetCharSize(code);
  }
  cmap.CountChars(data, length < kMaxCodes ? length : kMaxCodes);
  return 0;
}

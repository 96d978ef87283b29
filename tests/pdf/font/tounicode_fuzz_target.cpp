// libFuzzer entry of ToUnicode maps: the input is the text of a ToUnicode
// stream, read and then looked up both ways, as text extraction and search
// do.
#include <cstddef>
#include <cstdint>

#include "pdf/font/cpdf_tounicodemap.h"
#include "tests/support/fuzz_engine.h"

namespace {

// Codes looked up per input: every one- and two-byte code of the low rows.
constexpr uint32_t kCodesLookedUp = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  test_support::StartFuzzEngine();
  CPDF_ToUnicodeMap map;
  map.LoadText(CQZ_String8View(data, int32_t(size)));
  for (uint32_t code = 0; code < kCodesLookedUp; ++code) map.Lookup(code);
  map.Lookup(0xFFFFFFFF);
  uint32_t code = 0;
  for (char16_t unicode : {u'A', u'a', u' ', u'\u05D0', u'\uFFFD'}) map.ReverseLookup(unicode, &code);
  return 0;
}

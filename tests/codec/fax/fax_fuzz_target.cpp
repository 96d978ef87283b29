// libFuzzer entry of the fax decoder: six parameter bytes (K as a signed
// byte; EndOfLine, EncodedByteAlign and BlackIs1 in bits 0 to 2; Columns and
// Rows, two bytes each, high first) and the coded rows, decoded row by row as
// a CCITTFaxDecode image and, for pure two-dimensional data, whole as the
// MMR regions of JBIG2 are.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/fax/cqz_faxmodule.h"
#include "tests/codec/fuzz_codec_input.h"

namespace {

// Rows of the whole-image decode: a region is bounded by its page.
constexpr int32_t kMmrRows = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6 || size > UINT32_MAX) return 0;
  const int32_t k = int8_t(data[0]);
  const bool end_of_line = data[1] & 1, byte_align = data[1] & 2, black_is_1 = data[1] & 4;
  const int32_t columns = data[2] << 8 | data[3], rows = data[4] << 8 | data[5];
  data += 6;
  const uint32_t length = uint32_t(size - 6);
  CQZ_FaxModule module;
  codec_fuzz::DrainRows(module.CreateDecoder(data, length, columns, rows, k, end_of_line,
                                             byte_align, black_is_1, columns, rows));
  if (k >= 0 || columns == 0) return 0;
  const int32_t height = rows < kMmrRows ? rows : kMmrRows;
  std::vector<uint8_t> region(size_t((columns + 7) / 8) * height);
  int32_t position = 0;
  QZ_FaxG4Decode(data, length, &position, region.data(), columns, height, 0);
  return 0;
}

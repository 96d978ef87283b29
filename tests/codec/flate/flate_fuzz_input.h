// One input of the flate and LZW fuzz targets: six parameter bytes
// (Predictor, Colors, BitsPerComponent, Columns high and low, EarlyChange)
// and the encoded data, decoded whole and then as the rows of an image of
// those columns, as streams and images are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/flate/cqz_flatemodule.h"
#include "tests/codec/fuzz_codec_input.h"

namespace codec_fuzz {

// The whole-buffer output limit the PDF layer applies to a stream.
constexpr uint32_t kMaxStreamOutput = 256u << 20;
// Rows of the image decode.
constexpr int32_t kImageRows = 256;

inline void DecodeFlateInput(bool lzw, const uint8_t* data, size_t size) {
  if (size < 6 || size > UINT32_MAX) return;
  const int32_t predictor = data[0], colors = data[1], bpc = data[2];
  const int32_t columns = data[3] << 8 | data[4];
  const bool early_change = data[5] != 0;
  data += 6;
  const uint32_t length = uint32_t(size - 6);
  CQZ_FlateModule module;
  uint8_t* dest = nullptr;
  uint32_t dest_size = 0;
  module.FlateOrLZWDecode(lzw, data, length, early_change, predictor, colors, bpc, columns, 0,
                          kMaxStreamOutput, dest, dest_size);
  QZ_FreeEx(dest, 0);
  if (lzw) return;  // images of LZW data decode whole, as above
  DrainRows(module.CreateDecoder(data, length, columns, kImageRows, colors, bpc, predictor, colors,
                                 bpc, columns));
}

}  // namespace codec_fuzz

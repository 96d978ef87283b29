// One input of the fuzz targets of the text and run-length stream filters:
// the encoded data, decoded whole as a stream's filter chain does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "pdf/object/pdf_streamfilters.h"

namespace pdf_fuzz {

using FilterFunction = int32_t (*)(const uint8_t*, uint32_t, uint8_t*&, uint32_t&);

inline void DecodeFilterInput(FilterFunction filter, const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return;
  uint8_t* out = nullptr;
  uint32_t out_size = 0;
  filter(data, uint32_t(size), out, out_size);
  QZ_Free(out);
}

}  // namespace pdf_fuzz

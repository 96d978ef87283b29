// Helpers of the codec fuzz targets: rows pulled out of a row decoder, and
// a client that feeds a push decoder its file in blocks, giving back what
// the decoder left unused, as a reader of a file or a download does.
#pragma once

#include <algorithm>
#include <cstdint>

#include "codec/cqz_scanlinedecoder.h"
#include "codec/qz_pushinput.h"

namespace codec_fuzz {

// Rows and bytes read per image: past the data every decoder goes on making
// rows (a predictor's row costs its whole width), so more only cost time.
constexpr int32_t kMaxRows = 2048;
constexpr int32_t kMaxImageBytes = 1 << 24;

// Reads the rows, then the first one again (a rewind), and destroys the
// decoder (null is allowed).
inline void DrainRows(CQZ_ScanlineDecoder* decoder) {
  if (!decoder) return;
  const int32_t rows_in_budget = std::max(1, kMaxImageBytes / std::max(1, decoder->GetPitch()));
  const int32_t rows = std::min({decoder->GetHeight(), kMaxRows, rows_in_budget});
  for (int32_t row = 0; row < rows; ++row)
    if (!decoder->GetScanline(row)) break;
  decoder->GetScanline(0);
  delete decoder;
}

// Feeds data in blocks of a size taken from the input's own length, so
// that inputs differ in how their bytes arrive as well as in what they say.
struct PushFeed {
  const uint8_t* data;
  uint32_t size;
  uint32_t chunk;
  uint32_t pos = 0, fed = 0;

  PushFeed(const uint8_t* bytes, uint32_t length)
      : data(bytes), size(length), chunk(1 + length % 4093) {}

  // Runs step until it needs no more input or the data ends; the decoder
  // tells how much of the last block it left (avail).
  template <typename Step, typename Avail, typename Input>
  int32_t Pump(Step step, Avail avail, Input input) {
    while (true) {
      const int32_t result = step();
      if (result != QZ_PUSH_NEED_INPUT) return result;
      const uint32_t unused = avail();
      pos += fed - unused;
      if (pos + unused >= size) return result;
      fed = std::min(unused + chunk, size - pos);
      input(data + pos, fed);
    }
  }
};

}  // namespace codec_fuzz

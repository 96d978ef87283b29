/*
 * Reverses the prediction applied to rows before compression, turning stored differences back into
 * sample values. Setup checks the stream's numbers and derives the row and pixel sizes; the row
 * functions rely on those sizes and check nothing themselves. PNG rows go from a raw buffer into a
 * second one and need the previous finished row, while TIFF rows are undone in place and depend
 * only on themselves. Sums wrap at the byte or sample width.
 */
#include "codec/flate/qz_predictor.h"

#include <cstdlib>
#include <cstring>

#include "codec/cqz_scanlinedecoder.h"

namespace {

bool IsPdfBitDepth(int32_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// Returns the neighbour nearest to left + up - upperLeft; ties go to left, then up, the order PNG
// requires. With 10, 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and up wins.
uint8_t Paeth(uint8_t left, uint8_t up, uint8_t upperLeft) {
  const int p = int{left} + up - upperLeft;
  const int pa = std::abs(p - left);
  const int pb = std::abs(p - up);
  const int pc = std::abs(p - upperLeft);
  if (pa <= pb && pa <= pc) return left;
  if (pb <= pc) return up;
  return upperLeft;
}

// Samples of fewer than 8 bits are packed most significant first.
void UnpredictPackedSamples(const QZ_PredictorParams& params, uint8_t* row) {
  const int32_t bits = params.bitsPerComponent;
  const int32_t count = params.colors * params.columns;
  const uint32_t mask = (1u << bits) - 1;
  // For 2-bit samples, index 5 starts at bit 10, which is bit 2 of its byte, so the shift is 8 - 2
  // - 2 = 4.
  auto shiftOf = [bits](int32_t index) { return 8 - bits - (index * bits) % 8; };
  for (int32_t i = params.colors; i < count; ++i) {
    const int32_t left = i - params.colors;
    const uint32_t previous = (row[left * bits / 8] >> shiftOf(left)) & mask;
    uint8_t& byte = row[i * bits / 8];
    const int shift = shiftOf(i);
    const uint32_t sum = (((byte >> shift) & mask) + previous) & mask;
    byte = static_cast<uint8_t>((byte & ~(mask << shift)) | (sum << shift));
  }
}

}  // namespace

bool QZ_SetupPredictor(int32_t predictor, int32_t colors, int32_t bitsPerComponent, int32_t columns,
                       QZ_PredictorParams* params) {
  *params = QZ_PredictorParams();
  if (predictor == 2) {
    params->kind = QZ_PredictorKind::kTiff;
  } else if (predictor >= 10) {
    params->kind = QZ_PredictorKind::kPng;
  } else {
    // No predictor applies, so the other numbers are not checked and params keeps its defaults.
    return true;
  }
  if (colors < 1 || colors > QZ_MAX_PREDICTOR_COLORS || !IsPdfBitDepth(bitsPerComponent) ||
      columns < 1) {
    return false;
  }
  const int32_t rowBytes = QZ_ComputePitch(columns, colors, bitsPerComponent);
  if (rowBytes < 0) return false;
  params->colors = colors;
  params->bitsPerComponent = bitsPerComponent;
  params->columns = columns;
  params->rowBytes = rowBytes;
  params->pixelBytes = (colors * bitsPerComponent + 7) / 8;
  return true;
}

void QZ_PngUnfilterRow(const QZ_PredictorParams& params, const uint8_t* raw,
                       const uint8_t* previous, uint8_t* dest) {
  const uint8_t type = raw[0];
  const uint8_t* in = raw + 1;
  const int32_t n = params.rowBytes;
  const int32_t bpp = params.pixelBytes;
  for (int32_t i = 0; i < n; ++i) {
    // left is read from dest, not from raw, because prediction works on finished bytes; the row
    // must therefore be undone from left to right.
    const uint8_t left = i >= bpp ? dest[i - bpp] : 0;
    const uint8_t up = previous[i];
    const uint8_t upperLeft = i >= bpp ? previous[i - bpp] : 0;
    uint8_t predicted = 0;
    switch (type) {
      case 1:
        predicted = left;
        break;
      case 2:
        predicted = up;
        break;
      case 3:
        predicted = static_cast<uint8_t>((int{left} + up) >> 1);
        break;
      case 4:
        predicted = Paeth(left, up, upperLeft);
        break;
      default:
        break;
    }
    dest[i] = static_cast<uint8_t>(in[i] + predicted);
  }
}

void QZ_TiffUnpredictRow(const QZ_PredictorParams& params, uint8_t* row) {
  const int32_t bits = params.bitsPerComponent;
  if (bits < 8) {
    UnpredictPackedSamples(params, row);
    return;
  }
  const int32_t pixelBytes = params.colors * bits / 8;
  const int32_t total = params.columns * pixelBytes;
  if (bits == 16) {
    // The two bytes are added as one big-endian number so that the carry reaches the high byte:
    // 0x00FF + 0x0001 gives 0x0100.
    for (int32_t i = pixelBytes; i + 1 < total; i += 2) {
      const uint32_t sum = ((uint32_t{row[i]} << 8) | row[i + 1]) +
                           ((uint32_t{row[i - pixelBytes]} << 8) | row[i - pixelBytes + 1]);
      row[i] = static_cast<uint8_t>(sum >> 8);
      row[i + 1] = static_cast<uint8_t>(sum);
    }
    return;
  }
  for (int32_t i = pixelBytes; i < total; ++i) {
    row[i] = static_cast<uint8_t>(row[i] + row[i - pixelBytes]);
  }
}

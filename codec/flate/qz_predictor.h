// The PNG and TIFF predictors that PDF allows after Flate and LZW: parameter
// checking and undoing one row.
#pragma once

#include <cstdint>

// Most colour components a predictor row may interleave (DeviceN allows 32).
constexpr int32_t QZ_MAX_PREDICTOR_COLORS = 32;

enum class QZ_PredictorKind { kNone, kTiff, kPng };

struct QZ_PredictorParams {
  QZ_PredictorKind kind = QZ_PredictorKind::kNone;
  int32_t colors = 1;
  int32_t bitsPerComponent = 8;
  int32_t columns = 1;
  int32_t rowBytes = 0;    // bytes of one predictor row, without the PNG type byte
  int32_t pixelBytes = 0;  // bytes per pixel of the PNG filters (at least 1)
};

// Fills params from the stream parameters; false when a predictor is asked
// for with colours, bits or columns outside the bounds PDF allows.
bool QZ_SetupPredictor(int32_t predictor, int32_t colors, int32_t bitsPerComponent, int32_t columns,
                       QZ_PredictorParams* params);

// Undoes the PNG filter named by raw[0] over raw[1 .. rowBytes] into dest
// against the previous unfiltered row; unknown types copy the bytes.
void QZ_PngUnfilterRow(const QZ_PredictorParams& params, const uint8_t* raw,
                       const uint8_t* previous, uint8_t* dest);

// Undoes the TIFF horizontal predictor in place over one row of columns
// pixels, sample by sample (sub-byte samples included).
void QZ_TiffUnpredictRow(const QZ_PredictorParams& params, uint8_t* row);

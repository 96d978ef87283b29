#include "codec/flate/cqz_flatemodule.h"

#include <algorithm>
#include <cstring>

#include "codec/flate/qz_lzwdecoder.h"
#include "codec/flate/qz_predictor.h"
#include "codec/flate/qz_zstream.h"

namespace {

// Smallest growth step of the whole-buffer inflate output; beyond the
// projection the buffer grows by half its size at least, so that a stream
// that inflates far past its projection costs a few copies, not one per step.
constexpr uint64_t kInflateStep = 10240;
// The output projected from the ratio seen so far is capped at this many
// times the input, so a highly compressed start does not over-allocate.
constexpr uint64_t kMaxProjectedRatio = 32;
// zlib counts output in 32-bit units; one byte is kept for the limit probe.
constexpr uint32_t kMaxFlateOutput = UINT32_MAX - 1;

uint8_t* AllocZeroed(size_t size) {
  auto* block = static_cast<uint8_t*>(QZ_AllocEx(size, QZ_ALLOC_MAYFAIL));
  if (block) memset(block, 0, size);
  return block;
}

class CQZ_FlateScanlineDecoder : public CQZ_ScanlineDecoder {
 public:
  ~CQZ_FlateScanlineDecoder() override;

  // False when a size is out of bounds or memory runs out.
  bool Create(const uint8_t* src, uint32_t srcSize, int32_t width, int32_t height, int32_t nComps,
              int32_t bitsPerComponent, const QZ_PredictorParams& predictor);

  int32_t GetSrcOffset() override {
    return streamOpen_ ? static_cast<int32_t>(stream_.total_in) : consumed_;
  }

 protected:
  bool v_Rewind() override;
  const uint8_t* v_GetNextLine() override;
  void v_DownScale(int32_t, int32_t) override {}

 private:
  const uint8_t* DecodeNextLine();
  void Inflate(uint8_t* buffer, uint32_t size);
  void DecodePredictorRow(uint8_t* row);

  z_stream stream_{};
  bool streamOpen_ = false;
  const uint8_t* src_ = nullptr;
  uint32_t srcSize_ = 0;
  uint8_t* scanline_ = nullptr;
  uint8_t* lastPredictorRow_ = nullptr;
  uint8_t* predictorRow_ = nullptr;
  uint8_t* rawPredictorRow_ = nullptr;
  QZ_PredictorParams predictor_;
  int32_t leftOver_ = 0;
  int32_t consumed_ = -1;  // input bytes read, once the last row closed the stream
};

CQZ_FlateScanlineDecoder::~CQZ_FlateScanlineDecoder() {
  if (streamOpen_) inflateEnd(&stream_);
  QZ_FreeEx(scanline_, 0);
  QZ_FreeEx(lastPredictorRow_, 0);
  QZ_FreeEx(predictorRow_, 0);
  QZ_FreeEx(rawPredictorRow_, 0);
}

bool CQZ_FlateScanlineDecoder::Create(const uint8_t* src, uint32_t srcSize, int32_t width,
                                      int32_t height, int32_t nComps, int32_t bitsPerComponent,
                                      const QZ_PredictorParams& predictor) {
  pitch = QZ_ComputePitch(width, nComps, bitsPerComponent);
  if (pitch < 0 || height <= 0) return false;
  src_ = src;
  srcSize_ = srcSize;
  origWidth = outputWidth = width;
  origHeight = outputHeight = height;
  comps = nComps;
  bpc = bitsPerComponent;
  predictor_ = predictor;
  scanline_ = AllocZeroed(pitch);
  if (!scanline_) return false;
  if (predictor_.kind == QZ_PredictorKind::kNone) return true;
  const size_t rowBytes = predictor_.rowBytes;
  lastPredictorRow_ = AllocZeroed(rowBytes);
  predictorRow_ = AllocZeroed(rowBytes);
  rawPredictorRow_ = AllocZeroed(rowBytes + 1);
  return lastPredictorRow_ && predictorRow_ && rawPredictorRow_;
}

bool CQZ_FlateScanlineDecoder::v_Rewind() {
  if (streamOpen_) inflateEnd(&stream_);
  consumed_ = -1;
  streamOpen_ = QZ_InflateBegin(&stream_, src_, srcSize_);
  if (lastPredictorRow_) memset(lastPredictorRow_, 0, predictor_.rowBytes);
  leftOver_ = 0;
  return streamOpen_;
}

// Bytes inflate does not produce keep their previous values: the end of the
// data is not an error for an image row.
void CQZ_FlateScanlineDecoder::Inflate(uint8_t* buffer, uint32_t size) {
  stream_.next_out = buffer;
  stream_.avail_out = size;
  inflate(&stream_, Z_SYNC_FLUSH);
}

void CQZ_FlateScanlineDecoder::DecodePredictorRow(uint8_t* row) {
  if (predictor_.kind == QZ_PredictorKind::kPng) {
    Inflate(rawPredictorRow_, predictor_.rowBytes + 1);
    QZ_PngUnfilterRow(predictor_, rawPredictorRow_, lastPredictorRow_, row);
    memcpy(lastPredictorRow_, row, predictor_.rowBytes);
  } else {
    Inflate(row, predictor_.rowBytes);
    QZ_TiffUnpredictRow(predictor_, row);
  }
}

// After the last row the inflate state (its 32 KB window among it) is
// freed: a page of many image strips would otherwise hold one per strip.
const uint8_t* CQZ_FlateScanlineDecoder::v_GetNextLine() {
  const uint8_t* row = DecodeNextLine();
  if (row && streamOpen_ && nextLine + 1 >= origHeight) {
    consumed_ = static_cast<int32_t>(stream_.total_in);
    inflateEnd(&stream_);
    streamOpen_ = false;
  }
  return row;
}

const uint8_t* CQZ_FlateScanlineDecoder::DecodeNextLine() {
  if (!streamOpen_) return nullptr;
  if (predictor_.kind == QZ_PredictorKind::kNone) {
    Inflate(scanline_, pitch);
    return scanline_;
  }
  const int32_t rowBytes = predictor_.rowBytes;
  if (pitch == rowBytes) {
    DecodePredictorRow(scanline_);
    return scanline_;
  }
  // Image rows and predictor rows are cut differently: hand out the image
  // row from the continuous predictor output.
  int32_t remaining = pitch;
  const int32_t fromLeftOver = std::min(remaining, leftOver_);
  memcpy(scanline_, predictorRow_ + rowBytes - leftOver_, fromLeftOver);
  leftOver_ -= fromLeftOver;
  remaining -= fromLeftOver;
  while (remaining > 0) {
    DecodePredictorRow(predictorRow_);
    const int32_t n = std::min(remaining, rowBytes);
    memcpy(scanline_ + pitch - remaining, predictorRow_, n);
    leftOver_ += rowBytes - n;
    remaining -= n;
  }
  return scanline_;
}

// Undoes the PNG predictor over whole-buffer output: rows of a type byte and
// rowBytes bytes; a last row one byte short reads its missing byte as 0.
bool PngUnfilterBuffer(const QZ_PredictorParams& params, uint8_t*& data, uint32_t& size) {
  const uint64_t inRow = uint64_t(params.rowBytes) + 1;
  const uint64_t rows = (uint64_t{size} + 1) / inRow;
  const uint64_t outSize = rows * params.rowBytes;
  uint8_t* out = static_cast<uint8_t*>(QZ_AllocEx(outSize ? outSize : 1, QZ_ALLOC_MAYFAIL));
  uint8_t* raw = AllocZeroed(inRow);
  uint8_t* zeros = AllocZeroed(params.rowBytes);
  const bool ok = out && raw && zeros;
  for (uint64_t r = 0; ok && r < rows; ++r) {
    const uint64_t start = r * inRow;
    const uint64_t available = std::min<uint64_t>(inRow, size - start);
    memset(raw, 0, inRow);
    memcpy(raw, data + start, available);
    const uint8_t* previous = r ? out + (r - 1) * params.rowBytes : zeros;
    QZ_PngUnfilterRow(params, raw, previous, out + r * params.rowBytes);
  }
  QZ_FreeEx(raw, 0);
  QZ_FreeEx(zeros, 0);
  if (!ok) {
    QZ_FreeEx(out, 0);
    return false;
  }
  QZ_FreeEx(data, 0);
  data = out;
  size = static_cast<uint32_t>(outSize);
  return true;
}

void TiffUnpredictBuffer(const QZ_PredictorParams& params, uint8_t* data, uint32_t size) {
  const uint32_t rowBytes = params.rowBytes;
  for (uint32_t start = 0; size - start >= rowBytes; start += rowBytes) {
    QZ_TiffUnpredictRow(params, data + start);
  }
}

// Decodes LZW with an exact-size output: a counting pass, then the real one.
int32_t LzwDecodeBuffer(const uint8_t* src, uint32_t srcSize, bool earlyChange,
                        uint32_t maxDestSize, uint8_t*& dest, uint32_t& destSize) {
  QZ_LzwOutput counted;
  if (QZ_LzwDecode(src, srcSize, earlyChange, nullptr, maxDestSize, &counted) !=
      QZ_LzwResult::kOk) {
    return -1;
  }
  dest = static_cast<uint8_t*>(QZ_AllocEx(counted.size ? counted.size : 1, QZ_ALLOC_MAYFAIL));
  if (!dest) return -1;
  QZ_LzwOutput written;
  QZ_LzwDecode(src, counted.consumed, earlyChange, dest, counted.size, &written);
  destSize = written.size;
  return static_cast<int32_t>(written.consumed);
}

}  // namespace

bool QZ_FlateUncompress(const uint8_t* src, uint32_t srcSize, uint32_t estimatedSize,
                        uint32_t maxDestSize, uint8_t*& dest, uint32_t& destSize,
                        uint32_t& consumed) {
  dest = nullptr;
  destSize = consumed = 0;
  // One byte beyond the limit tells a stream that passes it from one that
  // fills it exactly.
  const uint64_t cap = uint64_t{std::min(maxDestSize, kMaxFlateOutput)} + 1;
  uint64_t bufferSize = estimatedSize ? estimatedSize : uint64_t{srcSize} * 2;
  const uint64_t step = estimatedSize ? kInflateStep : std::max<uint64_t>(srcSize, kInflateStep);
  bufferSize = std::clamp<uint64_t>(bufferSize, 1, cap);
  auto* buffer = static_cast<uint8_t*>(QZ_AllocEx(bufferSize, QZ_ALLOC_MAYFAIL));
  z_stream stream;
  if (!buffer || !QZ_InflateBegin(&stream, src, srcSize)) {
    QZ_FreeEx(buffer, 0);
    return false;
  }
  bool ok = true;
  for (;;) {
    stream.next_out = buffer + stream.total_out;
    stream.avail_out = static_cast<uInt>(bufferSize - stream.total_out);
    if (inflate(&stream, Z_SYNC_FLUSH) != Z_OK) break;
    if (stream.avail_out) continue;
    if (bufferSize == cap) {
      ok = false;
      break;
    }
    uint64_t grown = bufferSize + std::max(step, bufferSize / 2);
    if (!estimatedSize && stream.total_in) {
      const uint64_t ratio = (stream.total_out + stream.total_in - 1) / stream.total_in;
      grown = std::max(grown, uint64_t{srcSize} * std::min(ratio, kMaxProjectedRatio));
    }
    grown = std::min(grown, cap);
    auto* larger = static_cast<uint8_t*>(QZ_ReallocEx(buffer, grown, QZ_ALLOC_MAYFAIL));
    if (!larger) {
      ok = false;
      break;
    }
    buffer = larger;
    bufferSize = grown;
  }
  ok = ok && stream.total_out <= maxDestSize;
  destSize = static_cast<uint32_t>(stream.total_out);
  consumed = static_cast<uint32_t>(stream.total_in);
  inflateEnd(&stream);
  if (!ok) {
    QZ_FreeEx(buffer, 0);
    destSize = consumed = 0;
    return false;
  }
  dest = buffer;
  return true;
}

CQZ_ScanlineDecoder* CQZ_FlateModule::CreateDecoder(const uint8_t* src, uint32_t srcSize,
                                                    int32_t width, int32_t height, int32_t nComps,
                                                    int32_t bpc, int32_t predictor, int32_t colors,
                                                    int32_t bitsPerComponent, int32_t columns) {
  QZ_PredictorParams params;
  if (!QZ_SetupPredictor(predictor, colors, bitsPerComponent, columns, &params)) return nullptr;
  auto* decoder = new CQZ_FlateScanlineDecoder;
  if (decoder && !decoder->Create(src, srcSize, width, height, nComps, bpc, params)) {
    delete decoder;
    return nullptr;
  }
  return decoder;
}

int32_t CQZ_FlateModule::FlateOrLZWDecode(bool isLZW, const uint8_t* src, uint32_t srcSize,
                                          bool earlyChange, int32_t predictor, int32_t colors,
                                          int32_t bitsPerComponent, int32_t columns,
                                          uint32_t estimatedSize, uint32_t maxDestSize,
                                          uint8_t*& dest, uint32_t& destSize) {
  dest = nullptr;
  destSize = 0;
  QZ_PredictorParams params;
  if (srcSize > INT32_MAX ||
      !QZ_SetupPredictor(predictor, colors, bitsPerComponent, columns, &params)) {
    return -1;
  }
  int32_t consumed = -1;
  if (isLZW) {
    consumed = LzwDecodeBuffer(src, srcSize, earlyChange, maxDestSize, dest, destSize);
  } else {
    uint32_t inflated = 0;
    if (QZ_FlateUncompress(src, srcSize, estimatedSize, maxDestSize, dest, destSize, inflated)) {
      consumed = static_cast<int32_t>(inflated);
    }
  }
  if (consumed < 0) {
    QZ_FreeEx(dest, 0);
    dest = nullptr;
    destSize = 0;
    return -1;
  }
  if (params.kind == QZ_PredictorKind::kTiff) {
    TiffUnpredictBuffer(params, dest, destSize);
  } else if (params.kind == QZ_PredictorKind::kPng && !PngUnfilterBuffer(params, dest, destSize)) {
    QZ_FreeEx(dest, 0);
    dest = nullptr;
    destSize = 0;
    return -1;
  }
  return consumed;
}

bool CQZ_FlateModule::Encode(const uint8_t* src, uint32_t srcSize, uint8_t*& dest,
                             uint32_t& destSize) {
  dest = nullptr;
  destSize = 0;
  uLongf size = compressBound(srcSize);
  auto* buffer = static_cast<uint8_t*>(QZ_AllocEx(size, QZ_ALLOC_MAYFAIL));
  if (!buffer) return false;
  if (compress2(buffer, &size, src, srcSize, Z_DEFAULT_COMPRESSION) != Z_OK) {
    QZ_FreeEx(buffer, 0);
    return false;
  }
  dest = buffer;
  destSize = static_cast<uint32_t>(size);
  return true;
}

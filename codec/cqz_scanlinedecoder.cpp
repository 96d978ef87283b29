/*
 * Serves rows by number on top of subclasses that can only decode forwards. nextLine is the row
 * the next decode yields, or -1 before the first pass; a request behind it rewinds through
 * Restart, and one ahead decodes the rows in between. GetScanline and SkipToScanline share this
 * position and the line cache that DownScale sets up.
 */
#include "codec/cqz_scanlinedecoder.h"

#include <atomic>
#include <cstring>
#include <limits>

int32_t QZ_ComputePitch(int32_t width, int32_t comps, int32_t bpc) {
  if (width <= 0 || comps <= 0 || bpc <= 0) return -1;
  const int64_t samples = int64_t{width} * comps;  // below 2^62
  // The limit is divided because samples * bpc could overflow 64 bits before being compared.
  if (samples > QZ_MAX_SCANLINE_PITCH * 8 / bpc) return -1;
  // Rounds up to whole bytes: 10 pixels of 3 one-bit components are 30 bits, and 37 / 8 gives 4.
  return static_cast<int32_t>((samples * bpc + 7) / 8);
}

namespace {

// Magnitude of a destination size; a flipped destination passes negative sizes.
int32_t Magnitude(int32_t value) {
  if (value >= 0) return value;
  return value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                      : -value;
}

std::atomic<int64_t> g_decode_passes{0};

}  // namespace

int64_t CQZ_ScanlineDecoder::CountDecodePasses() {
  return g_decode_passes.load(std::memory_order_relaxed);
}

bool CQZ_ScanlineDecoder::Restart() {
  g_decode_passes.fetch_add(1, std::memory_order_relaxed);
  return v_Rewind();
}

CQZ_ScanlineDecoder::~CQZ_ScanlineDecoder() { ClearImageData(); }

void CQZ_ScanlineDecoder::ClearImageData() {
  QZ_FreeEx(lineCache, 0);
  lineCache = nullptr;
}

const uint8_t* CQZ_ScanlineDecoder::ReadNextLine() {
  const uint8_t* row = v_GetNextLine();
  if (!row) return nullptr;
  // Only the first row not yet cached is appended, so the cache is a prefix without gaps and a
  // second pass does not store rows again.
  if (lineCache && nextLine == lineCache->rowsCached && nextLine < lineCache->height) {
    memcpy(lineCache->Row(nextLine, pitch), row, pitch);
    ++lineCache->rowsCached;
  }
  return row;
}

const uint8_t* CQZ_ScanlineDecoder::GetScanline(int32_t line) {
  if (line < 0) return nullptr;
  if (lineCache && line < lineCache->rowsCached) return lineCache->Row(line, pitch);
  if (nextLine == line + 1) return lastRow;
  if (nextLine < 0 || line < nextLine) {
    if (!Restart()) return nullptr;
    nextLine = 0;
  }
  // A null row still advances nextLine, so the loop ends even when the data runs out early.
  while (nextLine < line) {
    ReadNextLine();
    ++nextLine;
  }
  lastRow = ReadNextLine();
  ++nextLine;
  return lastRow;
}

bool CQZ_ScanlineDecoder::SkipToScanline(int32_t line, IQZ_Pause* pause) {
  if (lineCache && line < lineCache->rowsCached) return false;
  if (nextLine == line || nextLine == line + 1) return false;
  if (nextLine < 0 || line < nextLine) {
    Restart();
    nextLine = 0;
  }
  while (nextLine < line) {
    ReadNextLine();
    ++nextLine;
    // Tested after the advance, so each call gains at least one row and a later call resumes from
    // nextLine.
    if (pause && pause->NeedToPauseNow()) return true;
  }
  return false;
}

void CQZ_ScanlineDecoder::DownScale(int32_t destWidth, int32_t destHeight) {
  // Runs first because the cache below is sized from the output size the subclass settles on.
  v_DownScale(Magnitude(destWidth), Magnitude(destHeight));
  if (lineCache && lineCache->width == outputWidth && lineCache->height == outputHeight) return;
  ClearImageData();
  if (pitch <= 0 || outputHeight <= 0) return;
  const uint64_t bytes = uint64_t(pitch) * uint64_t(outputHeight);
  if (bytes > QZ_MAX_LINE_CACHE_BYTES) return;
  // Header and rows share one block; Row() finds the rows right behind the LineCache.
  lineCache = static_cast<LineCache*>(
      QZ_AllocEx(sizeof(LineCache) + static_cast<size_t>(bytes), QZ_ALLOC_MAYFAIL));
  if (!lineCache) return;
  lineCache->width = outputWidth;
  lineCache->height = outputHeight;
  lineCache->rowsCached = 0;
}

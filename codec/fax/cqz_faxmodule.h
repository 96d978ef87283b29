// CCITT Group 3 and Group 4 fax coding as PDF's CCITTFaxDecode filter uses
// it: a row decoder for images, a whole-image Group 4 decoder for the MMR
// regions of JBIG2, and a Group 4 encoder for 1-bit images.
//
// Decoded rows are 1 bit per pixel, most significant bit first, padded to
// whole 32-bit words, 1 = white and 0 = black (inverted with BlackIs1).
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/cqz_scanlinedecoder.h"

// Widest fax row accepted: far beyond any scanned page (A0 at 1200 dpi is
// about 40,000 pixels) and small enough that a row stays a small buffer.
constexpr int32_t QZ_MAX_FAX_COLUMNS = 1 << 20;

class CQZ_FaxModule : public CQZ_Allocated {
 public:
  virtual ~CQZ_FaxModule() = default;

  // A row decoder over src, which must outlive it. K < 0 pure
  // two-dimensional, K = 0 one-dimensional, K > 0 mixed with a tag bit per
  // row. columns and rows of 0 take width and height. Null when the columns
  // are out of bounds or memory runs out. Owned by the caller.
  virtual CQZ_ScanlineDecoder* CreateDecoder(const uint8_t* src, uint32_t srcSize, int32_t width,
                                             int32_t height, int32_t K, bool endOfLine,
                                             bool encodedByteAlign, bool blackIs1, int32_t columns,
                                             int32_t rows);

  // Group 4 coding of height rows of width pixels, rows pitch bytes apart
  // (same pixel convention), into a new buffer freed by the caller with
  // QZ_FreeEx. False (dest null) for sizes out of bounds or out of memory.
  virtual bool EncodeG4(const uint8_t* src, int32_t width, int32_t height, int32_t pitch,
                        uint8_t*& dest, uint32_t& destSize);
};

// Decodes height Group 4 rows from src (srcSize bytes; never read beyond)
// into dest, starting at and updating *bitPosition. destPitch 0 means
// (width + 7) / 8. False when width is out of bounds, the pitch is too small
// or memory runs out; rows missing at the end of the data stay white.
bool QZ_FaxG4Decode(const uint8_t* src, uint32_t srcSize, int32_t* bitPosition, uint8_t* dest,
                    int32_t width, int32_t height, int32_t destPitch);

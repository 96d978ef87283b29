// Flate (through zlib) and LZW decoding with the PNG and TIFF predictors, as
// a row-by-row image decoder and as a whole-buffer stream decoder, and
// whole-buffer Flate compression.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/cqz_scanlinedecoder.h"

class CQZ_FlateModule : public CQZ_Allocated {
 public:
  virtual ~CQZ_FlateModule() = default;

  // A row decoder over src, which must outlive it; null when the image or
  // predictor parameters are out of bounds. Owned by the caller.
  virtual CQZ_ScanlineDecoder* CreateDecoder(const uint8_t* src, uint32_t srcSize, int32_t width,
                                             int32_t height, int32_t nComps, int32_t bpc,
                                             int32_t predictor, int32_t colors,
                                             int32_t bitsPerComponent, int32_t columns);

  // Decodes the whole of src into a new buffer (freed by the caller with
  // QZ_FreeEx) of at most maxDestSize bytes. Returns the source bytes
  // consumed, or -1 with dest null when the data is bad, the predictor
  // parameters are out of bounds or the output would pass maxDestSize.
  // estimatedSize 0 means unknown.
  virtual int32_t FlateOrLZWDecode(bool isLZW, const uint8_t* src, uint32_t srcSize,
                                   bool earlyChange, int32_t predictor, int32_t colors,
                                   int32_t bitsPerComponent, int32_t columns,
                                   uint32_t estimatedSize, uint32_t maxDestSize, uint8_t*& dest,
                                   uint32_t& destSize);

  // Compresses src at zlib's default level into a new buffer owned by the
  // caller; false (dest null) when compression fails.
  virtual bool Encode(const uint8_t* src, uint32_t srcSize, uint8_t*& dest, uint32_t& destSize);
};

// Inflates the whole of src into a new buffer (which may be larger than
// destSize) of at most maxDestSize bytes; a damaged stream yields what was
// decoded before the damage. False (dest null) when the output would pass
// maxDestSize or memory runs out.
bool QZ_FlateUncompress(const uint8_t* src, uint32_t srcSize, uint32_t estimatedSize,
                        uint32_t maxDestSize, uint8_t*& dest, uint32_t& destSize,
                        uint32_t& consumed);

// Baseline and progressive JPEG over libjpeg: a row decoder for DCTDecode
// images that can reduce by 2, 4 or 8 while decoding, a header probe, an
// encoder for bitmaps and a push decoder for data that arrives in parts.
// No library error or message ever leaves the module.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/cqz_codecbitmap.h"
#include "codec/cqz_scanlinedecoder.h"

// Most memory the library may take for one image (progressive images keep
// all coefficients): a hostile header cannot make it allocate more.
constexpr long QZ_JPEG_MAX_MEMORY = 512L << 20;
// Largest compressed output of one encoding.
constexpr uint64_t QZ_JPEG_MAX_ENCODED = uint64_t{1} << 30;

struct QZ_JpegPushContext;

class CQZ_JpegModule : public CQZ_Allocated {
 public:
  virtual ~CQZ_JpegModule() = default;

  // A row decoder over src (which must outlive it); width and height are
  // ignored, the header's size counts. Null when the header cannot be read
  // or the image has fewer than nComps components. Owned by the caller.
  virtual CQZ_ScanlineDecoder* CreateDecoder(const uint8_t* src, uint32_t srcSize, int32_t width,
                                             int32_t height, int32_t nComps, bool colorTransform);
  // Reads the header only. colorTransform tells a YCbCr or YCCK image.
  virtual bool LoadInfo(const uint8_t* src, uint32_t srcSize, int32_t* width, int32_t* height,
                        int32_t* nComps, int32_t* bitsPerComponent, bool* colorTransform);
  // Baseline JPEG of an 8-bit gray, 24-bit or 32-bit bitmap into a new
  // buffer freed by the caller with QZ_FreeEx; false for other bitmaps and
  // on any error.
  virtual bool Encode(const CQZ_CodecBitmap& bitmap, uint8_t*& dest, uint32_t& destSize);

  // Push decoding: Start, then Input and ReadHeader until it answers 0,
  // StartScanline (retried after more input while false), ReadScanline per
  // row into a buffer of width x components bytes, Finish.
  virtual QZ_JpegPushContext* Start();
  virtual void Finish(QZ_JpegPushContext* context);  // null is allowed
  // The data must stay valid until the next Input.
  virtual void Input(QZ_JpegPushContext* context, const uint8_t* data, uint32_t size);
  // 0 done, 1 error, 2 more input needed.
  virtual int32_t ReadHeader(QZ_JpegPushContext* context, int32_t* width, int32_t* height,
                             int32_t* nComps);
  // downScale is 1, 2, 4 or 8.
  virtual bool StartScanline(QZ_JpegPushContext* context, int32_t downScale);
  virtual bool ReadScanline(QZ_JpegPushContext* context, uint8_t* rowBuffer);
  // Bytes of the last input not yet consumed.
  virtual uint32_t GetAvailInput(QZ_JpegPushContext* context);
};

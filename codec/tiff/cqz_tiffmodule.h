// Multi-frame TIFF files through libtiff: frames read into 32-bit B, G, R, A
// bitmaps (CMYK through the frame's ICC profile or the built-in CMYK grid,
// alpha kept straight), and lists of bitmaps written as multi-page files.
// All file access goes through the caller's stream; libtiff reports nothing.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/cqz_codecbitmap.h"

class IQZ_OSFile;
struct CQZ_TiffContext;

// Largest block libtiff may allocate at once for one file: strips and
// tiles of real images are far smaller; a hostile header asking for more
// fails instead of exhausting memory.
constexpr int64_t QZ_TIFF_MAX_SINGLE_ALLOC = int64_t{256} << 20;

class CQZ_TiffModule : public CQZ_Allocated {
 public:
  virtual ~CQZ_TiffModule() = default;

  // A reader over stream (borrowed; it must outlive the context), or null
  // when libtiff cannot open the data. Given back through DestroyDecoder.
  virtual CQZ_TiffContext* CreateDecoder(IQZ_OSFile* stream);
  // The number of frames (directories), at most 65535.
  virtual void GetFrameCount(CQZ_TiffContext* context, int32_t* count);
  // Selects frame number frame and reports its size (0 for missing tags).
  virtual bool LoadFrameInfo(CQZ_TiffContext* context, int32_t frame, int32_t* width,
                             int32_t* height, int32_t* samplesPerPixel);
  // The selected frame into a 32-bit bitmap of its size (pitch width x 4),
  // top row first, as B, G, R, A with straight alpha. False without reading
  // when the bitmap does not fit the frame.
  virtual bool Decode(CQZ_TiffContext* context, uint8_t* buffer, int32_t width, int32_t height,
                      int32_t pitch, int32_t bitsPerPixel);
  virtual void DestroyDecoder(CQZ_TiffContext* context);  // null is allowed
  // The bitmaps as the pages of one file written to stream (opened for
  // writing, empty); masks are refused.
  virtual bool Encode(IQZ_OSFile* stream, const CQZ_CodecBitmap* bitmaps, int32_t count);
};

// The CMYK conversion of the RGBA reader: through the frame's ICC profile
// when it has one, else the built-in grid. False without a context.
bool QZ_TiffCmykToRgb(CQZ_TiffContext* context, uint8_t c, uint8_t m, uint8_t y, uint8_t k,
                      uint8_t* r, uint8_t* g, uint8_t* b);

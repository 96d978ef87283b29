// JPEG 2000 (a JP2-family file or a bare code-stream held in memory) decoded
// into an interleaved 8-bit pixel buffer, over OpenJPEG.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

// Most samples (pixels x components) of one image: the library decodes
// whole planes of 32-bit samples, so this bounds its memory (512 MiB).
constexpr uint64_t QZ_JPX_MAX_SAMPLES = uint64_t{1} << 27;
// Below that, samples the data could describe: this many whatever its size,
// and QZ_JPX_SAMPLES_PER_BYTE more per byte of code-stream. A header of a
// few bytes declaring a huge image is refused before any plane is made.
constexpr uint64_t QZ_JPX_BASE_SAMPLES = uint64_t{1} << 22;
constexpr uint64_t QZ_JPX_SAMPLES_PER_BYTE = uint64_t{1} << 11;
// Most channels a decode writes per pixel.
constexpr int32_t QZ_JPX_MAX_CHANNELS = 32;

struct CQZ_JpxDecoder;

class CQZ_JpxModule : public CQZ_Allocated {
 public:
  virtual ~CQZ_JpxModule() = default;

  // Null when the data is not JPEG 2000, its header cannot be read or the
  // image is out of bounds. src must outlive the decoder; owned by the
  // caller, released with DestroyDecoder.
  virtual CQZ_JpxDecoder* CreateDecoder(const uint8_t* src, uint32_t srcSize);
  // nComps: the code-stream's components; nColours: the colour channels of
  // the file's colour description, 0 for a bare code-stream.
  virtual void GetImageInfo(CQZ_JpxDecoder* decoder, int32_t* width, int32_t* height,
                            int32_t* nComps, int32_t* nColours);
  // Fills width x height pixels, pitch bytes per row, one byte per channel at
  // channelOffsets[i] from the pixel's start; a pixel is as many bytes as
  // channels. With translateColour the file's palette and channel
  // definitions apply and the channels are its colours (nColours of them,
  // alpha left out, sYCC turned into RGB); without it one channel per
  // code-stream component. False when decoding fails.
  virtual bool Decode(CQZ_JpxDecoder* decoder, uint8_t* destBuffer, int32_t pitch,
                      bool translateColour, const uint8_t* channelOffsets);
  virtual void DestroyDecoder(CQZ_JpxDecoder* decoder);  // null is allowed
};

// The channels Decode writes for the given translateColour.
int32_t QZ_JpxChannelCount(const CQZ_JpxDecoder* decoder, bool translateColour);

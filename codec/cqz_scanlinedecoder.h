// Base of the row-by-row decoders (JPEG, flate, fax): numbers the rows,
// rewinds when a caller goes backwards, returns the same row again without
// decoding, and keeps every row in an optional line cache once DownScale was
// called.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "codec/iqz_pause.h"

// Largest line cache a decoder tries to keep: beyond it the decoder simply
// runs without a cache (the cache is an optimisation, never required).
constexpr size_t QZ_MAX_LINE_CACHE_BYTES = size_t{256} << 20;

// Largest row a decoder hands out; guards every pitch computed from stream
// parameters (a 1 GiB image row is far beyond any real image).
constexpr int64_t QZ_MAX_SCANLINE_PITCH = int64_t{1} << 28;

// Bytes per row of width pixels of comps components of bpc bits, or -1 when
// a value is not positive or the row would exceed QZ_MAX_SCANLINE_PITCH.
int32_t QZ_ComputePitch(int32_t width, int32_t comps, int32_t bpc);

class CQZ_ScanlineDecoder : public CQZ_Allocated {
 public:
  CQZ_ScanlineDecoder() = default;
  CQZ_ScanlineDecoder(const CQZ_ScanlineDecoder&) = delete;
  CQZ_ScanlineDecoder& operator=(const CQZ_ScanlineDecoder&) = delete;
  virtual ~CQZ_ScanlineDecoder();

  // Bytes of the encoded source consumed so far; -1 when not known.
  virtual int32_t GetSrcOffset() { return -1; }
  // Lets the decoder reduce its output towards the destination size (signs
  // are ignored) and from then on caches every decoded row.
  virtual void DownScale(int32_t destWidth, int32_t destHeight);
  // The row, owned by the decoder and valid until the next call; null when
  // the decoder cannot rewind or has no more rows.
  virtual const uint8_t* GetScanline(int32_t line);
  // Advances towards the row before line; true when it stopped early because
  // the pause object asked to.
  virtual bool SkipToScanline(int32_t line, IQZ_Pause* pause);
  virtual int32_t GetWidth() { return outputWidth; }
  virtual int32_t GetHeight() { return outputHeight; }
  virtual int32_t CountComps() { return comps; }
  virtual int32_t GetBPC() { return bpc; }
  virtual int32_t IsColorTransformed() { return colorTransformed; }
  virtual void ClearImageData();

  int32_t GetPitch() const { return pitch; }
  // Decoding passes (decodes from the first row) of every decoder of the
  // process so far, for tests and benchmarks of what repaints cost.
  static int64_t CountDecodePasses();

 protected:
  virtual bool v_Rewind() = 0;
  virtual const uint8_t* v_GetNextLine() = 0;
  virtual void v_DownScale(int32_t destWidth, int32_t destHeight) = 0;

  int32_t origWidth = 0;
  int32_t origHeight = 0;
  int32_t downScale = 1;
  int32_t outputWidth = 0;
  int32_t outputHeight = 0;
  int32_t comps = 0;
  int32_t bpc = 0;
  int32_t pitch = 0;
  int32_t colorTransformed = 0;
  int32_t nextLine = -1;
  const uint8_t* lastRow = nullptr;

 private:
  struct LineCache {
    int32_t width;
    int32_t height;
    int32_t rowsCached;
    uint8_t* Row(int32_t index, int32_t rowPitch) {
      return reinterpret_cast<uint8_t*>(this + 1) + static_cast<size_t>(index) * rowPitch;
    }
  };

  const uint8_t* ReadNextLine();
  bool Restart();

  LineCache* lineCache = nullptr;
};

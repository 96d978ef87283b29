// The pull decoder of CQZ_PngModule: create, set the wanted
// transformations, Prepare, then read rows (in any order: going back
// restarts from the beginning of the data) or the whole image.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "codec/png/qz_pnglib.h"

class IQZ_OSFile;

// Largest whole image GetImage decodes into one buffer, in bytes.
constexpr int64_t QZ_PNG_MAX_IMAGE_BYTES = int64_t{1} << 30;

class CQZ_PngDecoder : public CQZ_Allocated {
 public:
  // Use CQZ_PngModule's creators.
  static CQZ_PngDecoder* Create(char* errorText, const uint8_t* data, uint32_t size,
                                IQZ_OSFile* file);
  virtual ~CQZ_PngDecoder();
  CQZ_PngDecoder(const CQZ_PngDecoder&) = delete;
  CQZ_PngDecoder& operator=(const CQZ_PngDecoder&) = delete;

  // Reads row number row of interlace pass number pass into buffer (row
  // bytes long); for an interlaced image the row accumulates every earlier
  // pass that was read through the same buffer.
  virtual bool ReadScanline(int32_t pass, int32_t row, uint8_t* buffer);
  // The whole image, height x row bytes, owned by the decoder; null on
  // failure.
  virtual uint8_t* GetImage();
  // -1, with the error text set, when unknown.
  virtual int32_t GetPassCount();
  virtual int32_t GetWidth() { return width_; }
  virtual int32_t GetHeight() { return height_; }
  virtual int32_t GetChannels() { return channels_; }
  virtual int32_t GetBitDepth() { return bit_depth_; }
  virtual int32_t GetRowBytes() { return row_bytes_; }
  virtual int32_t GetColorType() { return color_type_; }
  // The display gamma to correct to (1.0 at creation: linear output; 2.2
  // leaves sRGB data unchanged).
  virtual void SetGamma(double screenGamma) { screen_gamma_ = screenGamma; }
  virtual void SetStrip16() { requests_ |= kStrip16; }
  virtual void SetStripAlpha() { requests_ |= kStripAlpha; }
  virtual void SetExpandGray() { requests_ |= kExpandGray; }
  virtual void SetPaletteToRGB() { requests_ |= kPaletteToRgb; }
  virtual void SetToRGB() { requests_ |= kToRgb; }
  virtual void SetBGR() { requests_ |= kBgr; }
  virtual void SetSwapAlpha() { requests_ |= kSwapAlpha; }
  virtual void SetSwapBytes() { requests_ |= kSwapBytes; }
  // libpng's filler flags (before or after each pixel) and value.
  virtual void SetFiller(int32_t flags, uint32_t value);
  virtual void SetTRNSToAlpha() { requests_ |= kTrnsToAlpha; }
  // Grey in the lowest byte, then red, green and blue.
  virtual void SetBackground(uint32_t color);
  // Applies the requests; false on a libpng error.
  virtual bool Prepare();

 private:
  enum Request : uint32_t {
    kStrip16 = 1,
    kStripAlpha = 2,
    kExpandGray = 4,
    kPaletteToRgb = 8,
    kToRgb = 16,
    kBgr = 32,
    kSwapAlpha = 64,
    kSwapBytes = 128,
    kTrnsToAlpha = 256,
    kFiller = 512,
  };

  CQZ_PngDecoder(char* errorText, uint8_t* data, uint32_t size, IQZ_OSFile* file);
  bool Open();
  void DestroyRecords();
  void TakeInfo();
  bool Restart();
  void ApplyRequests();
  bool ReadRows(int64_t target, int32_t row, uint8_t* buffer);
  static void ReadData(png_structp png, png_bytep data, size_t size);

  char* error_text_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t channels_ = 0;
  int32_t pass_count_ = -1;
  int32_t color_type_ = 0;
  int32_t bit_depth_ = 0;
  int32_t row_bytes_ = 0;
  uint8_t* image_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int64_t read_position_ = -1;  // pass x height + row of the rows read so far
  bool reading_started_ = false;
  IQZ_OSFile* file_;  // file mode, owned
  uint8_t* data_;     // memory mode: own copy of the data
  uint32_t size_;
  uint32_t position_ = 0;  // next byte to read, in either mode
  uint32_t requests_ = 0;
  int32_t filler_flags_ = 0;
  uint32_t filler_value_ = 0;
  bool has_background_ = false;
  png_color_16 background_ = {};
  double screen_gamma_ = 1.0;
};

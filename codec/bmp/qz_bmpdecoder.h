// The push decoder behind CQZ_BmpModule: headers, palette or bit-field
// masks, then uncompressed, bit-field, RLE8 or RLE4 pixel rows.
#pragma once

#include <cstdint>

#include "codec/bmp/cqz_bmpmodule.h"
#include "codec/bmp/qz_dib.h"
#include "codec/qz_pushinput.h"

// Widest image accepted: far beyond any bitmap the system shows or edits,
// and it keeps the one row buffer (at 32 bits per pixel) at 4 MB.
constexpr int32_t QZ_BMP_MAX_WIDTH = 1 << 20;
// Largest info header read: the largest defined one has 124 bytes; a
// claimed size beyond this is damage, not a newer format.
constexpr uint32_t QZ_BMP_MAX_INFO_HEADER = 1024;

class CQZ_BmpDecoder : public CQZ_Allocated {
 public:
  CQZ_BmpDecoder(char* errorText, void* clientContext,
                 CQZ_BmpModule::InputPositionCallback inputPosition,
                 CQZ_BmpModule::RowCallback row);
  ~CQZ_BmpDecoder();
  CQZ_BmpDecoder(const CQZ_BmpDecoder&) = delete;
  CQZ_BmpDecoder& operator=(const CQZ_BmpDecoder&) = delete;

  CQZ_PushInput& Input() { return input_; }
  int32_t ReadHeader();
  int32_t LoadImage();

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetPaletteEntries() const { return palette_entries_; }
  int32_t GetComponents() const { return components_; }
  bool IsTopDown() const { return top_down_; }
  const uint32_t* GetPalette() const { return palette_; }

 private:
  enum State { kDone = 0, kHeaders = 1, kPaletteOrMasks = 2, kSeekPixels = 3, kPixels = 4 };

  int32_t Fail(const char* message);
  void Commit(State state) {
    input_.Commit();
    state_ = state;
  }
  int32_t ReadHeaders();
  int32_t ReadInfoHeader(const uint8_t* info);
  int32_t SetUpRows();
  int32_t ReadPaletteOrMasks();
  bool SetMasks(uint32_t red, uint32_t green, uint32_t blue);
  int32_t ReadPalette();
  int32_t SeekPixels();
  int32_t ReadUncompressed();
  void ConvertRow(const uint8_t* source);
  int32_t ReadRle8();
  int32_t ReadRle4();
  // The escape after a zero count byte; kPixels keeps going.
  int32_t ReadEscape(uint8_t escape, int32_t* result);
  bool FitRun(int32_t* count) const;
  void DeliverRow();
  bool AllRowsDone() const { return rows_done_ >= height_; }

  char* error_text_;
  void* client_context_;
  CQZ_BmpModule::InputPositionCallback input_position_;
  CQZ_BmpModule::RowCallback row_callback_;
  CQZ_PushInput input_;
  State state_ = kHeaders;

  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t compression_ = 0;
  int32_t components_ = 0;
  int32_t source_row_bytes_ = 0;
  int32_t output_row_bytes_ = 0;
  uint8_t* row_ = nullptr;
  int32_t bits_per_pixel_ = 0;
  uint32_t colors_used_ = 0;
  int32_t palette_entries_ = 0;
  bool top_down_ = false;
  bool core_header_ = false;
  uint32_t* palette_ = nullptr;
  uint32_t pixel_offset_ = 0;
  uint32_t info_size_ = 0;
  int32_t rows_done_ = 0;
  int32_t column_ = 0;
  bool bit_fields_ = false;  // 16-bit images, and 32-bit ones with masks
  QZ_DibChannel red_, green_, blue_;
};

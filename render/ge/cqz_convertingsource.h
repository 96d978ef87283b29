// A bitmap source whose rows are another source's rows converted one by one;
// subclasses say how.
#pragma once

#include "render/ge/cqz_bitmapsource.h"

class CQZ_ConvertingSource : public CQZ_BitmapSource {
 public:
  ~CQZ_ConvertingSource() override;

  // Takes the source's size, this converter's format and palette, and
  // allocates the row buffer. False when the format is unknown or memory short.
  bool Load(const CQZ_BitmapSource* source, bool owns_source);

  const uint8_t* GetScanline(int row) const override;
  void DownSampleScanline(int row, uint8_t* dest, int dest_bpp, int dest_width, bool flip_x,
                          int clip_left, int clip_width) const override;
  bool SkipToScanline(int row, IQZ_Pause* pause) const override;
  void SetDownSampleSize(int width, int height) const override;

  virtual int GetDestFormat() const = 0;
  virtual const uint32_t* GetDestPalette() const = 0;
  // Converts one full row of the source into dest.
  virtual void TranslateScanline(uint8_t* dest, const uint8_t* src) const = 0;
  // Converts count down-sampled pixels of the source in src into dest.
  virtual void TranslateDownSamples(uint8_t* dest, const uint8_t* src, int count,
                                    int dest_bpp) const = 0;

 protected:
  const CQZ_BitmapSource* source_ = nullptr;
  bool owns_source_ = false;

 private:
  bool Reserve(size_t bytes) const;

  mutable uint8_t* line_ = nullptr;  // one row, or one down-sampled row
  mutable size_t line_size_ = 0;
};

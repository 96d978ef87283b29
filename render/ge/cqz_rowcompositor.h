// Composites one row of source pixels onto one row of a target bitmap: colour
// rows (RGB, RGB32, ARGB), palette rows (1 or 8 bits), and 8-bit or 1-bit masks
// painted with one colour, with a blend mode and an optional per-pixel clip
// coverage row. Targets: 8-bit mask, 8-bit gray, RGB, RGB32 and ARGB.
#pragma once

#include <cstdint>

class CQZ_RowCompositor {
 public:
  CQZ_RowCompositor() = default;
  ~CQZ_RowCompositor();
  CQZ_RowCompositor(const CQZ_RowCompositor&) = delete;
  CQZ_RowCompositor& operator=(const CQZ_RowCompositor&) = delete;

  // Prepares the record for one operation. The palette (2 or 256 ARGB entries,
  // or null for the default) serves 1-bit and 8-bit colour sources; the colour
  // paints mask sources. False for a format pair the routines do not handle or
  // when the palette copy cannot be allocated.
  bool Init(int target_format, int source_format, const uint32_t* palette, uint32_t color,
            int blend_mode, bool uses_clip);

  // Each routine composites width pixels; clip is null or one coverage byte per
  // pixel. Bit offsets give the first pixel of 1-bit rows.
  void CompositeColorRow(uint8_t* target, const uint8_t* source, int width,
                         const uint8_t* clip) const;
  void CompositePaletteRow(uint8_t* target, const uint8_t* source, int bit_offset, int width,
                           const uint8_t* clip) const;
  void CompositeByteMaskRow(uint8_t* target, const uint8_t* mask, int width,
                            const uint8_t* clip) const;
  void CompositeBitMaskRow(uint8_t* target, const uint8_t* mask, int bit_offset, int width,
                           const uint8_t* clip) const;

  int source_format() const { return source_format_; }
  int target_format() const { return target_format_; }

 private:
  void CopyPaletteRow(uint8_t* target, int target_bytes, const uint8_t* source, int width) const;
  struct Paint;
  void ReleasePalette();
  void PaintRow(uint8_t* target, const uint8_t* mask, int bit_offset, bool bits, int width,
                const uint8_t* clip) const;

  int source_format_ = 0;
  int target_format_ = 0;
  int mask_alpha_ = 0;
  int mask_color_[3] = {0, 0, 0};  // red, green, blue; red holds the gray for gray targets
  uint32_t* palette_ = nullptr;    // gray values for gray targets, else ARGB entries
  int blend_mode_ = 0;
  int selector_ = 0;  // 1 source not ARGB, 2 target not ARGB, 4 Normal, 8 clip row
};

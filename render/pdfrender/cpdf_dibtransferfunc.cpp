/*
 * Runs image pixels through the three sampled tables of a transfer function, a row or a run of
 * samples at a time. GetDestFormat fixes the layout of the rows, and the translate methods have to
 * write exactly that: one byte for masks, blue-green-red for opaque sources, the same plus alpha
 * otherwise.
 */
#include "render/pdfrender/cpdf_dibtransferfunc.h"

#include "render/pdfrender/cpdf_docrenderdata.h"

int CPDF_DIBTransferFunc::GetDestFormat() const {
  if (source_->IsAlphaMask()) return QZ_FMT_MASK8;
  return source_->HasAlpha() ? QZ_FMT_ARGB : QZ_FMT_RGB;
}

void CPDF_DIBTransferFunc::MapColor(uint32_t argb, uint8_t* bgr) const {
  // The tables are stored red first while pixel bytes run blue first, hence samples[2] for byte 0.
  bgr[0] = transfer_->samples[2][QZ_ARGBBlue(argb)];
  bgr[1] = transfer_->samples[1][QZ_ARGBGreen(argb)];
  bgr[2] = transfer_->samples[0][QZ_ARGBRed(argb)];
}

void CPDF_DIBTransferFunc::TranslateScanline(uint8_t* dest, const uint8_t* src) const {
  const uint8_t* red = transfer_->samples[0];
  const int width = source_->GetWidth();
  switch (source_->GetFormat()) {
    case QZ_FMT_1BPP:
      // Through the palette: a 1-bit image may map its bits to any colours.
      for (int x = 0; x < width; ++x)
        MapColor(source_->GetPaletteEntry((src[x / 8] >> (7 - x % 8)) & 1), dest + x * 3);
      return;
    case QZ_FMT_8BPP:
      for (int x = 0; x < width; ++x) MapColor(source_->GetPaletteEntry(src[x]), dest + x * 3);
      return;
    case QZ_FMT_RGB:
    case QZ_FMT_RGB32: {
      // 3 or 4 source bytes per pixel; the fourth byte of a 32-bit pixel is dropped, as dest
      // advances by 3.
      const int step = source_->GetBPP() / 8;
      for (int x = 0; x < width; ++x, src += step, dest += 3) {
        dest[0] = transfer_->samples[2][src[0]];
        dest[1] = transfer_->samples[1][src[1]];
        dest[2] = red[src[2]];
      }
      return;
    }
    case QZ_FMT_ARGB:
      for (int x = 0; x < width; ++x, src += 4, dest += 4) {
        dest[0] = transfer_->samples[2][src[0]];
        dest[1] = transfer_->samples[1][src[1]];
        dest[2] = red[src[2]];
        dest[3] = src[3];
      }
      return;
    case QZ_FMT_MASK1:
      // Bits are read from the high end: x = 10 takes byte 1 shifted right by 5. A mask has one
      // channel, so the red table alone maps its 0 or 255.
      for (int x = 0; x < width; ++x) dest[x] = red[(src[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0];
      return;
    case QZ_FMT_MASK8:
      for (int x = 0; x < width; ++x) dest[x] = red[src[x]];
      return;
  }
}

void CPDF_DIBTransferFunc::TranslateDownSamples(uint8_t* dest, const uint8_t* src, int count,
                                                int dest_bpp) const {
  if (dest_bpp == 8) {
    for (int i = 0; i < count; ++i) dest[i] = transfer_->samples[0][src[i]];
    return;
  }
  // Source and destination advance by the same step, as the samples already have the destination's
  // layout; alpha is copied unmapped.
  const int step = dest_bpp / 8;
  for (int i = 0; i < count; ++i, src += step, dest += step) {
    dest[0] = transfer_->samples[2][src[0]];
    dest[1] = transfer_->samples[1][src[1]];
    dest[2] = transfer_->samples[0][src[2]];
    if (step == 4) dest[3] = src[3];
  }
}

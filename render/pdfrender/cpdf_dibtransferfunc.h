// Image rows through a graphic state's transfer function: each channel of
// every pixel mapped by the sampled tables.
#pragma once

#include "render/ge/cqz_convertingsource.h"

struct CPDF_TransferFunc;

class CPDF_DIBTransferFunc : public CQZ_ConvertingSource {
 public:
  // The tables are the document's and outlive the source.
  explicit CPDF_DIBTransferFunc(const CPDF_TransferFunc* transfer) : transfer_(transfer) {}

  // Masks stay masks (8-bit), sources with alpha keep it, others become BGR.
  int GetDestFormat() const override;
  const uint32_t* GetDestPalette() const override { return nullptr; }
  void TranslateScanline(uint8_t* dest, const uint8_t* src) const override;
  void TranslateDownSamples(uint8_t* dest, const uint8_t* src, int count,
                            int dest_bpp) const override;

 private:
  void MapColor(uint32_t argb, uint8_t* bgr) const;

  const CPDF_TransferFunc* transfer_;
};

/*
 * Gives the fill and stroke of a colour state the same default colour in a stock device space,
 * through a loader that belongs to no document.
 */
#include "editor/shell/dialogs/kwe_defaultcolors.h"

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/page/cpdf_documentresourceloader.h"

IPDF_ResourceLoader* KWE_StockColorLoader() {
  // Stock spaces only: no document is needed.
  static CPDF_DocumentResourceLoader loader(nullptr);
  // The loader is built on the first call and shared by later ones, so callers must not delete it.
  return &loader;
}

void KWE_SetDefaultColors(CPDF_ColorState* state, int family) {
  if (!state || !state->GetWritable()) return;
  const bool rgb = family == PDF_CS_DEVICERGB;
  static const float kBlackRgb[3] = {0, 0, 0};
  static const float kBlackCmyk[4] = {1, 1, 1, 0};
  const float* black = rgb ? kBlackRgb : kBlackCmyk;
  const int count = rgb ? 3 : 4;
  CPDF_ColorSpace* space = CPDF_ColorSpace::GetStockCS(rgb ? PDF_CS_DEVICERGB : PDF_CS_DEVICECMYK);
  state->SetFillColor(KWE_StockColorLoader(), space, black, count);
  state->SetStrokeColor(KWE_StockColorLoader(), space, black, count);
}

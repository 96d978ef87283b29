/*
 * Moves the fill and stroke colours of a colour state into a stock device space, or gives a new
 * state its default colours. Both paths end in the state's own setters, with a stock space and the
 * one shared loader. A conversion treats fill and stroke separately, so one may change while the
 * other stays as it was.
 */
#include "editor/shell/dialogs/kwe_colorconvert.h"

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/page/cpdf_documentresourceloader.h"

namespace {

enum class Which { kFill, kStroke };

void ConvertOne(CPDF_ColorState* state, Which which, int family) {
  // The new components are worked out in a local array before the setter runs, because color
  // refers into the state's own data. Each early return, a failed conversion included, leaves this
  // colour as it was.
  CPDF_ColorStateData* data = state->GetWritable();
  if (!data) return;
  const CPDF_StateColor& color = which == Which::kFill ? data->fill : data->stroke;
  if (!color.space || color.space->GetFamily() == family) return;
  CPDF_ColorSpace* target = CPDF_ColorSpace::GetStockCS(family);
  if (!target) return;
  float values[4] = {0, 0, 0, 0};
  int count = 0;
  if (family == PDF_CS_DEVICERGB) {
    if (!color.space->GetRGB(color.values, values[0], values[1], values[2])) return;
    count = 3;
  } else {
    if (!color.space->GetCMYK(color.values, values[0], values[1], values[2], values[3])) return;
    count = 4;
  }
  if (which == Which::kFill) {
    state->SetFillColor(KWE_StockColorLoader(), target, values, count);
  } else {
    state->SetStrokeColor(KWE_StockColorLoader(), target, values, count);
  }
}

}  // namespace

IPDF_ResourceLoader* KWE_StockColorLoader() {
  // Stock spaces only: no document is needed.
  static CPDF_DocumentResourceLoader loader(nullptr);
  return &loader;
}

void KWE_ConvertColorState(CPDF_ColorState* state, int family) {
  if (family != PDF_CS_DEVICERGB && family != PDF_CS_DEVICECMYK) return;
  // Tested before ConvertOne asks for writable data, so a state without an object is left alone.
  if (!state || !state->GetObject()) return;
  ConvertOne(state, Which::kFill, family);
  ConvertOne(state, Which::kStroke, family);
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

// Shading patterns as paint wait for the shading rasteriser: until then a
// shading-pattern fill or stroke draws nothing.
#include "render/pdfrender/cpdf_renderstatus.h"

void CPDF_RenderStatus::DrawShadingPattern(CPDF_ShadingPattern*, const CPDF_PathObject*,
                                           const CQZ_AffineMatrix&, bool) {}

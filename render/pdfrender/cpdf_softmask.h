// Soft masks of graphic states: the mask's transparency group rendered over
// a device rectangle and turned into 8-bit coverage, by its alpha or by its
// luminosity over the backdrop colour, through the transfer function.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_PageRenderCache;
class CQZ_Bitmap;

// Masks rendered inside the group of another mask: real groups nest a level
// or two; a group whose objects use its own mask would nest without end.
constexpr int32_t PDF_MAX_SOFT_MASK_DEPTH = 4;

// A new 8-bit mask of the rectangle's size; matrix maps the mask group's
// space to the device. Null without a mask or a group, when the mask is
// already being rendered further out, nested too deep, or memory is short.
CQZ_Bitmap* PDF_LoadSMask(CPDF_Document* document, CPDF_Dictionary* page_resources,
                          CPDF_PageRenderCache* cache, const CPDF_Dictionary* mask,
                          const CQZ_RectI& rect, const CQZ_AffineMatrix& matrix);

// Tiling patterns as paint: one cell rendered into a tile bitmap, and the
// bounds that keep hostile cells and steps from running away.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"

class CPDF_Document;
class CPDF_PageRenderCache;
class CPDF_TilingPattern;
class CQZ_Bitmap;

// Tiling patterns drawn inside the cells of other patterns, the outermost
// included: real cells nest a level or two; a cell that paints with its own
// pattern would nest without end.
constexpr int32_t PDF_MAX_PATTERN_DEPTH = 3;
// Cells of one pattern drawn as vector content: each is a whole pass over
// the cell's objects.
constexpr int64_t PDF_MAX_VECTOR_CELLS = 1 << 14;
// Tiles of one pattern put into the area: a step far below a pixel would
// ask for billions.
constexpr int64_t PDF_MAX_TILE_CELLS = 1 << 22;
// Pixels all tiles of one pattern may write, as a multiple of the area's
// pixels: abutting tiles write each area pixel about once, overlapping
// ones more.
constexpr int64_t PDF_MAX_TILE_OVERDRAW = 16;

// A new bitmap of one cell at width x height: ARGB for a coloured pattern,
// an 8-bit mask for an uncoloured one; the cell's box under the pattern
// matrix and matrix is fitted onto it. Null when the pattern has no cell or
// memory is short.
CQZ_Bitmap* PDF_DrawPatternBitmap(CPDF_Document* document, CPDF_PageRenderCache* cache,
                                  CPDF_TilingPattern* pattern, const CQZ_AffineMatrix& matrix,
                                  int32_t width, int32_t height);

// Vertical forms of Japan1 CIDs drawn through a substitute font: the
// horizontal glyph of the CID's character moved or turned by a matrix.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"

// Six signed bytes a, b, c, d, e, f of the matrix (see PDF_ScaleSignedByte);
// e and f are further in 1/1000 of the em.
struct PDF_VertSubstEntry {
  uint16_t cid;
  uint8_t matrix[6];
};

// A byte v as v / 127, or (v - 255) / 127 when v >= 128.
float PDF_ScaleSignedByte(uint8_t v);

// The entries sorted by CID, and their count.
extern const PDF_VertSubstEntry PDF_JAPAN1_VERT_TABLE[];
extern const int32_t PDF_JAPAN1_VERT_TABLE_COUNT;

// The entry of the CID by binary search; null when it has none.
const PDF_VertSubstEntry* PDF_FindJapan1VertEntry(uint16_t cid);

// The entry's matrix in glyph space of 1/1000 em.
CQZ_AffineMatrix PDF_VertSubstMatrix(const PDF_VertSubstEntry& entry);

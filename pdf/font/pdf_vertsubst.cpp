/*
 * Looks up a CID in the sorted Japan1 table and expands the six packed bytes of the entry found
 * into a matrix.
 */
#include "pdf/font/pdf_vertsubst.h"

#include <algorithm>
#include <iterator>

#include "pdf_japan1vert.inc"

const int32_t PDF_JAPAN1_VERT_TABLE_COUNT = static_cast<int32_t>(std::size(PDF_JAPAN1_VERT_TABLE));

// For example 127 gives 1 and 128 gives -1, while 0 and 255 both give 0.
float PDF_ScaleSignedByte(uint8_t v) {
  return v >= 128 ? (static_cast<float>(v) - 255) / 127 : static_cast<float>(v) / 127;
}

const PDF_VertSubstEntry* PDF_FindJapan1VertEntry(uint16_t cid) {
  const PDF_VertSubstEntry* end = PDF_JAPAN1_VERT_TABLE + PDF_JAPAN1_VERT_TABLE_COUNT;
  const PDF_VertSubstEntry* found = std::lower_bound(
      PDF_JAPAN1_VERT_TABLE, end, cid,
      [](const PDF_VertSubstEntry& entry, uint16_t key) { return entry.cid < key; });
  // lower_bound stops at the first CID not below the key, so a CID missing from the table lands on
  // a neighbour or on end.
  return found != end && found->cid == cid ? found : nullptr;
}

CQZ_AffineMatrix PDF_VertSubstMatrix(const PDF_VertSubstEntry& entry) {
  CQZ_AffineMatrix matrix;
  matrix.Set(PDF_ScaleSignedByte(entry.matrix[0]), PDF_ScaleSignedByte(entry.matrix[1]),
             PDF_ScaleSignedByte(entry.matrix[2]), PDF_ScaleSignedByte(entry.matrix[3]),
             PDF_ScaleSignedByte(entry.matrix[4]) * 1000, PDF_ScaleSignedByte(entry.matrix[5]) * 1000);
  return matrix;
}

/*
 * Finds a charset's upper code page half by linear search; the pointer is into static tables.
 */
#include "pdfwrite/pdf_codepagetables.h"

namespace {

#include "pdf_codepagetables_data.inc"

}  // namespace

const uint16_t* PDF_GetCodePageUpperHalf(int32_t charset) {
  for (const PDF_CodePageTable& table : kCodePageTables) {
    if (table.charset == charset) return table.unicodes;
  }
  return nullptr;
}

#include "editor/services/print/kwe_printerdefaults.h"

int32_t KWE_CopiesFromPrinter(bool has_copies, int32_t copies) {
  return has_copies && copies >= 1 ? copies : 1;
}

KWE_PrinterCollation KWE_CollationFromPrinter(bool has_collate, int32_t printer_collate,
                                              int32_t current_collate) {
  KWE_PrinterCollation result;
  result.box_enabled = true;
  result.allowed = 1;
  if (!has_collate) return result;
  result.collate = current_collate;
  if (printer_collate == 1) result.collate = 1;
  if (printer_collate == 0) result.collate = 0;
  return result;
}

/*
 * Decides copies, collation and DEVMODE copy size from plain values, falling back to one copy, no
 * collation or a size of 0 when a field is absent or does not fit.
 */
#include "editor/services/print/kwe_printerdefaults.h"

int32_t KWE_CopiesFromPrinter(bool has_copies, int32_t copies) {
  return has_copies && copies >= 1 ? copies : 1;
}

KWE_PrinterCollation KWE_CollationFromPrinter(bool has_collate, int32_t printer_collate,
                                              int32_t current_collate, int32_t current_allowed) {
  KWE_PrinterCollation result;
  if (!has_collate) return result;
  result.box_enabled = true;
  result.collate = current_collate;
  result.allowed = current_allowed;
  if (printer_collate == 1 || printer_collate == 0) result.collate = result.allowed = printer_collate;
  return result;
}

size_t KWE_DevModeCopySize(size_t dm_size, size_t driver_extra, size_t available,
                           size_t min_fixed) {
  // Testing dm_size against available first keeps the unsigned subtraction from wrapping: 220 +
  // 100 in 300 fails because 100 > 80.
  if (dm_size < min_fixed || dm_size > available || driver_extra > available - dm_size) return 0;
  return dm_size + driver_extra;
}

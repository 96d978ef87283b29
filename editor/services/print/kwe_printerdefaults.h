// What the Print dialog takes from the printer's own defaults (its
// DEVMODE): the copies and whether, and how, copies are collated.
#pragma once

#include <cstdint>

// The copies of the DEVMODE when it has them (a count below 1 counts as
// one), else one.
int32_t KWE_CopiesFromPrinter(bool has_copies, int32_t copies);

struct KWE_PrinterCollation {
  bool box_enabled = false;  // the Collate box may be used
  int32_t collate = 0;
  int32_t allowed = 0;       // collation may be chosen at all
};

// The printing loop makes every copy itself (the printer is always asked
// for one), so collation may always be chosen, whatever the printer can
// do. The DEVMODE's collation field only gives the first choice: 1
// collated, 0 not, any other value keeps the current choice; without the
// field the copies are not collated.
KWE_PrinterCollation KWE_CollationFromPrinter(bool has_collate, int32_t printer_collate,
                                              int32_t current_collate);

// What the Print dialog takes from the printer's own defaults (its
// DEVMODE): the copies and whether, and how, copies are collated.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes a copy of a DEVMODE takes: its fixed part (dm_size) and the
// driver's data after it (driver_extra), when both lie within the
// `available` bytes that follow its start in the buffer it was found in and
// the fixed part holds every field up to min_fixed; else 0 (no copy).
size_t KWE_DevModeCopySize(size_t dm_size, size_t driver_extra, size_t available,
                           size_t min_fixed);

// The copies of the DEVMODE when it has them (a count below 1 counts as
// one), else one.
int32_t KWE_CopiesFromPrinter(bool has_copies, int32_t copies);

struct KWE_PrinterCollation {
  bool box_enabled = false;  // the Collate box may be used
  int32_t collate = 0;
  int32_t allowed = 0;       // collation may be chosen at all
};

// Collation as the printer's DEVMODE gives it: without the collation field
// the printer cannot collate, so the box is off and copies are not
// collated; with it the box is on, and 1 (collated) or 0 (not) sets both the
// choice and whether it may be made, any other value keeps them.
KWE_PrinterCollation KWE_CollationFromPrinter(bool has_collate, int32_t printer_collate,
                                              int32_t current_collate, int32_t current_allowed);

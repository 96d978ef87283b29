// Identifiers of the print module's strings, and the loader that reads them
// from the module's embedded table.
#pragma once

#include <cstdint>

#include "base/cqz_string16.h"
#include "base/cqz_string8.h"

enum : int32_t {
  KWE_IDS_SUBSET_ALL = 18000,  // then odd and even
  KWE_IDS_FIT_TO_PAPER = 18003,
  KWE_IDS_ACTUAL_SIZE = 18004,
  KWE_IDS_ONE_PER_SHEET = 18005,
  KWE_IDS_MULTIPLE_PER_SHEET = 18006,
  KWE_IDS_ROTATE_NORMAL = 18007,  // then clockwise and counterclockwise
  KWE_IDS_ORDER_HORIZONTAL = 18010,  // then the three other orders
  KWE_IDS_CUSTOM_PER_SHEET = 18014,
  KWE_IDS_PRINTER_BUSY = 18016,  // the first of the printer states
  KWE_IDS_PRINTER_READY = 18041,
  KWE_IDS_FILE_ERROR = 18044,
  KWE_IDS_FORMAT_ERROR = 18045,
  KWE_IDS_INVALID_PASSWORD = 18046,
  KWE_IDS_UNSUPPORTED_HANDLER = 18047,
  KWE_IDS_PRINT_PROGRESS = 18049,
  KWE_IDS_NO_PRINTER = 18050,
  KWE_IDS_PRINT_NOT_ALLOWED = 18052,
  KWE_IDS_DOCUMENT_AND_ANNOTS = 18042,
  KWE_IDS_DOCUMENT = 18043,
  KWE_IDS_ANNOTS = 18051,
  KWE_IDS_MANY_COPIES = 18058,
  // Shown after a run in which pages could not be loaded or rendered.
  KWE_IDS_PAGES_NOT_PRINTED = 18063,
};

// The string in the ANSI code page; empty when the table has none.
CQZ_String8 KWE_LoadPrintString(int32_t string_id);

// The string as UTF-16 text, for the window layer.
CQZ_String16 KWE_LoadPrintStringW(int32_t string_id);

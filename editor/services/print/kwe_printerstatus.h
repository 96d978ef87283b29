// Printer states in words and the default printer's name from the
// profile's "device" value: the decisions behind the printer list.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

using KWE_StringLoader = CQZ_String8 (*)(int32_t string_id);

// The words of every known status bit, in the order of the table, joined
// by commas ("ready" without any), the first letter in upper case.
CQZ_String8 KWE_PrinterStatusText(uint32_t status, KWE_StringLoader load);
// "name,driver,port" gives the name; a value without a comma is the name.
CQZ_String8 KWE_PrinterNameFromProfile(const CQZ_String8& device);

// The message boxes of the print module: module strings and the system's
// text of the last error, with the program's title.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

// Shows the system's text of the thread's last error with the information
// icon when that code is not 0.
void KWE_ShowLastError();
// A module string, "%d"-formatted with the value when it has a conversion.
void KWE_ShowPrintMessage(int32_t string_id, int32_t value = 0, UINT icon = MB_ICONINFORMATION);
// A literal text.
void KWE_ShowPrintText(const WCHAR* text);

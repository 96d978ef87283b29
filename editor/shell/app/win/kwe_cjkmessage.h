// The message shown when a document needs the CJK data file and it is
// missing.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/cstring.h"

// The message, an empty line and the sentence (a format taking the address)
// giving the download address; the message alone without an address.
CString KWE_CjkDataMessageText(const CString& message, const CString& sentence,
                               const std::u16string& address);
// The engine's missing-component callback, installed at start-up: shows the
// CJK data message, with the download page of the settings (the support
// page when none is set), in a message box with an OK button and the
// program title as caption; returns 1.
int32_t KWE_ShowCjkDataMessage(const char* description);

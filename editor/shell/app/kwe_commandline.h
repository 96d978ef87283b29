// What the program takes from outside as a document: the command tail and
// addresses handed to the browser. Nothing taken from them is ever run.
#pragma once

#include <string>

// The command tail as one path: one leading and one trailing double quote
// are removed, independently of each other.
std::u16string KWE_CommandTailPath(const std::u16string& tail);

// True for an absolute http or https address with a host and no control
// characters or blanks: the only addresses the program opens in a browser.
bool KWE_IsWebAddress(const std::u16string& address);

// Documents are the same when their paths are equal byte for byte: the
// editor treats C:\X.PDF and c:\x.pdf as two documents.
inline bool KWE_IsSamePath(const std::u16string& a, const std::u16string& b) { return a == b; }

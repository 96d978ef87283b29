// The clock of a document window's opening, for the editor's benchmark:
// when the environment variable PAGEWRIGHT_OPEN_CLOCK names a file, the
// time from the document shell's creation to the end of the canvas's first
// paint is split among the stages of opening (base's stage clock) and
// appended to that file as one line, "open: working copy 1.2 ms, ...".
#pragma once

#include <string>

// Starts the clock when the variable is set; the time outside the stages
// goes to the document window and its views.
void KWE_StartOpenClock();
// After a paint: ends a running clock and writes its line.
void KWE_FinishOpenClock();
// The line of the clock's stages that took time.
std::string KWE_OpenClockLine();

// The clock of a document window's opening and of the canvas's paints, for
// the editor's benchmarks. When the environment variable
// PAGEWRIGHT_OPEN_CLOCK names a file, lines are appended to it:
//   "open: total 80.1 ms, working copy 1.2 ms, ..." for the time from the
//   document shell's creation to the end of the canvas's first paint, split
//   among the stages of opening (base's stage clock);
//   "paint: end 123456.7 ms, took 12.3 ms" after every paint of a canvas,
//   its end on the steady clock (the system's monotonic clock, which other
//   processes read too).
#pragma once

#include <chrono>
#include <string>

// Starts the opening's clock when the variable is set; the time outside
// the stages goes to the document window and its views.
void KWE_StartOpenClock();
// After a canvas's paint that began then: writes its paint line and ends a
// running opening's clock with its line.
void KWE_AfterCanvasPaint(std::chrono::steady_clock::time_point began);
// The opening's line of the stages that took time.
std::string KWE_OpenClockLine();

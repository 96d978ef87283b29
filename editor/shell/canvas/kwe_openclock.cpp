/*
 * Times a document window's opening and its canvas paints, and appends the results as text lines
 * to a file chosen by an environment variable. KWE_StartOpenClock turns on the shared stage clock;
 * the first paint after it writes the stage line and turns the clock off, so later paints write
 * their own line only.
 */
#include "editor/shell/canvas/kwe_openclock.h"

#include <cstdio>
#include <cstdlib>

#include "base/qz_stageclock.h"

namespace {

using Clock = std::chrono::steady_clock;

// The file the lines go to, null when the clock is not wanted.
const char* ClockFile() {
  // Read once and kept, so a later change of the variable has no effect.
  static const char* const path = std::getenv("PAGEWRIGHT_OPEN_CLOCK");
  return path;
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void AppendLine(const std::string& line) {
  FILE* file = std::fopen(ClockFile(), "a");
  // A file that cannot be opened costs only the line; painting goes on.
  if (!file) return;
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

}  // namespace

void KWE_StartOpenClock() {
  if (ClockFile()) QZ_SetStageClock(true, QZ_STAGE_FRAME);
}

std::string KWE_OpenClockLine() {
  double total = 0;
  std::string stages;
  for (int stage = 0; stage < QZ_STAGE_COUNT; ++stage) {
    const double seconds = QZ_GetStageSeconds(QZ_Stage(stage));
    if (seconds <= 0) continue;
    total += seconds;
    char entry[64];
    std::snprintf(entry, sizeof entry, ", %s %.1f ms", QZ_StageName(QZ_Stage(stage)),
                  seconds * 1000);
    stages += entry;
  }
  char head[48];
  std::snprintf(head, sizeof head, "open: total %.1f ms", total * 1000);
  return head + stages;
}

void KWE_AfterCanvasPaint(Clock::time_point began) {
  if (!ClockFile()) return;
  const Clock::time_point end = Clock::now();
  char line[96];
  std::snprintf(line, sizeof line, "paint: end %.1f ms, took %.1f ms",
                Milliseconds(end.time_since_epoch()), Milliseconds(end - began));
  AppendLine(line);
  if (!QZ_IsStageClockOn()) return;
  AppendLine(KWE_OpenClockLine());
  QZ_SetStageClock(false);
}

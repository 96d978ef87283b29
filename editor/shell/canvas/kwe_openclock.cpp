#include "editor/shell/canvas/kwe_openclock.h"

#include <cstdio>
#include <cstdlib>

#include "base/qz_stageclock.h"

namespace {

constexpr const char* kClockVariable = "PAGEWRIGHT_OPEN_CLOCK";

}  // namespace

void KWE_StartOpenClock() {
  if (std::getenv(kClockVariable)) QZ_SetStageClock(true, QZ_STAGE_FRAME);
}

std::string KWE_OpenClockLine() {
  std::string line = "open:";
  for (int stage = 0; stage < QZ_STAGE_COUNT; ++stage) {
    const double seconds = QZ_GetStageSeconds(QZ_Stage(stage));
    if (seconds <= 0) continue;
    char entry[64];
    std::snprintf(entry, sizeof entry, "%s %s %.1f ms", line.size() > 5 ? "," : "",
                  QZ_StageName(QZ_Stage(stage)), seconds * 1000);
    line += entry;
  }
  return line;
}

void KWE_FinishOpenClock() {
  if (!QZ_IsStageClockOn()) return;
  const std::string line = KWE_OpenClockLine();
  QZ_SetStageClock(false);
  const char* path = std::getenv(kClockVariable);
  FILE* file = path ? std::fopen(path, "a") : nullptr;
  if (!file) return;
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

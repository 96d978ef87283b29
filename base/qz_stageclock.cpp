/*
 * Keeps one clock per thread that charges elapsed time to a single current stage. A scope switches
 * to its stage and its destructor switches back, so time in a nested scope counts for the inner
 * stage alone. Scopes therefore have to end in the reverse order of their start.
 */
#include "base/qz_stageclock.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

struct StageClock {
  bool on = false;
  QZ_Stage current = QZ_STAGE_OTHER;
  Clock::time_point since;
  double seconds[QZ_STAGE_COUNT] = {};

  // Charges the time since the last change to the current stage.
  void Switch(QZ_Stage next) {
    const Clock::time_point now = Clock::now();
    seconds[current] += std::chrono::duration<double>(now - since).count();
    since = now;
    current = next;
  }
};

thread_local StageClock t_clock;

}  // namespace

void QZ_SetStageClock(bool on, QZ_Stage start) {
  t_clock = StageClock();
  t_clock.on = on;
  if (start > QZ_STAGE_OTHER && start < QZ_STAGE_COUNT) t_clock.current = start;
  t_clock.since = Clock::now();
}

bool QZ_IsStageClockOn() { return t_clock.on; }

double QZ_GetStageSeconds(QZ_Stage stage) {
  if (stage < 0 || stage >= QZ_STAGE_COUNT) return 0;
  // Switching to the same stage books the time still running, so a reading inside a scope is
  // current.
  if (t_clock.on) t_clock.Switch(t_clock.current);
  return t_clock.seconds[stage];
}

const char* QZ_StageName(QZ_Stage stage) {
  static const char* const kNames[QZ_STAGE_COUNT] = {
      "other",        "parse",          "fonts",           "images",          "rasterising",
      "compositing",  "working copy",   "document parse",  "frame and views", "bars and panels",
      "bookmark tree", "first paint"};
  return stage >= 0 && stage < QZ_STAGE_COUNT ? kNames[stage] : "";
}

CQZ_StageScope::CQZ_StageScope(QZ_Stage stage) {
  if (!t_clock.on) return;
  timing_ = true;
  previous_ = t_clock.current;
  t_clock.Switch(stage);
}

CQZ_StageScope::~CQZ_StageScope() {
  // A scope begun while the clock was off has no stage to restore, even if the clock is on by now.
  if (timing_ && t_clock.on) t_clock.Switch(previous_);
}

/*
 * Compares the ticks elapsed since Start with a budget, so Start must begin each slice.
 */
#include "editor/services/print/ckwe_printpause.h"

#include "base/iqz_os.h"

void CKWE_PrintPause::Start(uint32_t budget_ms) {
  budget_ms_ = budget_ms;
  start_ = QZ_GetOS()->GetTickCount();
}

bool CKWE_PrintPause::NeedToPauseNow() {
  return QZ_GetOS()->GetTickCount() - start_ > budget_ms_;
}

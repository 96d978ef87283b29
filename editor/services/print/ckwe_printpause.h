// The pause object of page rendering while printing: rendering returns to
// the loop once its time budget is spent, so that a cancel is seen.
#pragma once

#include <cstdint>

#include "codec/iqz_pause.h"

// Milliseconds a page renders between two looks at the cancel flag.
constexpr uint32_t KWE_PRINT_SLICE_MS = 70;

class CKWE_PrintPause : public IQZ_Pause {
 public:
  void Start(uint32_t budget_ms);
  // True once more than the budget has passed since Start.
  bool NeedToPauseNow() override;

 private:
  uint32_t budget_ms_ = 0;
  uint64_t start_ = 0;
};

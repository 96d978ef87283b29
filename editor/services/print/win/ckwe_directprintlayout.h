// The layout of a job that prints without the Print dialog: it fills the
// printer settings from the printer device context and prints at once.
#pragma once

#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/win/ckwe_hdcprinttarget.h"

class CKWE_DirectPrintLayout : public CKWE_PrintLayout {
 public:
  // The driver the pages go through (the factory's choice unless told).
  void SetDriverChoice(KWE_PrintDriverChoice driver) { driver_ = driver; }
  // 1 when the run printed cleanly, 0 when nothing or not all was printed.
  int PrintDirect();

 private:
  KWE_PrintDriverChoice driver_ = KWE_PrintDriverChoice::kAuto;
};

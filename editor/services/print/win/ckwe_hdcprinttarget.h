// The print target over a printer device context: a spooler print
// document whose pages are drawn through the output device the driver
// factory picks for the printer (PostScript or GDI printer driver).
#pragma once

#include <windows.h>

#include "editor/services/print/ikwe_printtarget.h"

// Which driver the pages are drawn through.
enum class KWE_PrintDriverChoice {
  kAuto,        // the factory's choice for the device context
  kGdiPrinter,  // the GDI printer driver, even on a PostScript printer
};

class CKWE_HdcPrintTarget : public IKWE_PrintTarget {
 public:
  // The device context stays the caller's.
  explicit CKWE_HdcPrintTarget(HDC hdc, KWE_PrintDriverChoice driver = KWE_PrintDriverChoice::kAuto)
      : hdc_(hdc), driver_(driver) {}

  bool StartDoc(const CQZ_String8& document_name) override;
  void EndDoc() override;
  bool StartPage() override;
  void EndPage() override;
  void SetClipRect(const CQZ_RectI* rect) override;
  CQZ_OutputDevice* CreateDevice() override;
  void DrawFrame(const CQZ_RectI& rect, int32_t width, uint32_t colorref) override;
  void ShowLastError() override;
  void ShowModuleMessage(int32_t string_id, int32_t value) override;

 private:
  HDC hdc_;
  KWE_PrintDriverChoice driver_;
};

#include "editor/services/print/win/ckwe_directprintlayout.h"

#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/win/ckwe_printerlist.h"
#include "editor/services/print/win/ckwe_printprogressdlg.h"
#include "editor/services/print/win/kwe_printmessages.h"
#include "classlib/engine_strings.h"

namespace {

// Copies and collation from the printer's DEVMODE, where the job did not
// set them.
void ApplyDevModeCopies(CKWE_PrintSettings* settings, const DEVMODEW* devmode) {
  if (!settings->copies_set)
    settings->copies = devmode && (devmode->dmFields & DM_COPIES) ? devmode->dmCopies : 1;
  if (settings->collate_set) return;
  if (!devmode || !(devmode->dmFields & DM_COLLATE)) {
    settings->collate = 0;
  } else if (devmode->dmCollate == DMCOLLATE_TRUE) {
    settings->collate = 1;
  } else if (devmode->dmCollate == DMCOLLATE_FALSE) {
    settings->collate = 0;
  }
}

}  // namespace

int CKWE_DirectPrintLayout::PrintDirect() {
  CKWE_PrinterList* printers = GetPrinterList();
  CKWE_PrintSettings* settings = GetSettings();
  if (!printers || !settings || !GetSource()) return 0;
  if (!printers->EnumeratePrinters()) KWE_ShowLastError();
  CString name = printers->GetChosenName();
  if (name.IsEmpty() && GetHost()) name = CStringFromUtf8(GetHost()->GetPrinterName());
  if (name.IsEmpty()) name = CKWE_PrinterList::GetDefaultPrinterName();
  // Copies and collation come from the printer's DEVMODE as the user left
  // it, before the device context's copy is set to one copy.
  KWE_PrinterRecord* record = printers->FindPrinter(name);
  printers->LoadDevMode(record);
  ApplyDevModeCopies(settings, record ? record->GetDevMode() : nullptr);
  CDC* dc = printers->CreatePrinterDC(name);
  if (!dc || !dc->GetSafeHdc()) return 0;
  const HDC hdc = dc->GetSafeHdc();
  settings->resolution_y = GetDeviceCaps(hdc, LOGPIXELSY);
  settings->resolution_x = GetDeviceCaps(hdc, LOGPIXELSX);
  settings->paper_width = GetDeviceCaps(hdc, PHYSICALWIDTH);
  settings->paper_height = GetDeviceCaps(hdc, PHYSICALHEIGHT);
  settings->offset_x = GetDeviceCaps(hdc, PHYSICALOFFSETX);
  settings->offset_y = GetDeviceCaps(hdc, PHYSICALOFFSETY);
  Prepare();
  if (!GetSource()->GetDocument()) return 0;

  CKWE_HdcPrintTarget target(hdc, driver_);
  SetPrintTarget(&target);
  int result = 0;
  if (settings->show_progress) {
    // The progress window runs the loop on a worker and offers Cancel.
    CKWE_PrintProgressDlg progress(this, nullptr);
    progress.DoModal();
    result = progress.WaitForResult();
  } else {
    result = KWE_PrintThreadProc(this);
  }
  SetPrintTarget(nullptr);
  return result;
}

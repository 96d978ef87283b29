#include "editor/services/print/win/ckwe_hdcprinttarget.h"

#include "classlib/engine_strings.h"
#include "editor/services/print/win/kwe_printmessages.h"
#include "render/win/cqz_gdiprinterdriver.h"
#include "render/win/cqz_hdcdevice.h"

bool CKWE_HdcPrintTarget::StartDoc(const CQZ_String8& document_name) {
  // Spoolers that type a job by the extension of its name (CUPS does) would
  // take the PostScript of "file.pdf" for PDF data and print blank pages:
  // the name ends with the program's instead, as Windows programs name
  // their jobs.
  const CString name = CStringFromUtf8(document_name) + L" - Pagewright";
  DOCINFOW info = {};
  info.cbSize = sizeof info;
  info.lpszDocName = name.GetString();
  return ::StartDocW(hdc_, &info) > 0;
}

void CKWE_HdcPrintTarget::EndDoc() { ::EndDoc(hdc_); }

bool CKWE_HdcPrintTarget::StartPage() { return ::StartPage(hdc_) > 0; }

void CKWE_HdcPrintTarget::EndPage() { ::EndPage(hdc_); }

void CKWE_HdcPrintTarget::SetClipRect(const CQZ_RectI* rect) {
  if (!rect) {
    SelectClipRgn(hdc_, nullptr);
    return;
  }
  HRGN region = CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
  SelectClipRgn(hdc_, region);
  DeleteObject(region);
}

CQZ_OutputDevice* CKWE_HdcPrintTarget::CreateDevice() {
  if (driver_ == KWE_PrintDriverChoice::kAuto) return new CQZ_HdcDevice(hdc_);
  auto* device = new CQZ_OutputDevice;
  if (device) device->SetDriver(new CQZ_GdiPrinterDriver(hdc_));
  return device;
}

void CKWE_HdcPrintTarget::DrawFrame(const CQZ_RectI& rect, int32_t width, uint32_t colorref) {
  HPEN pen = CreatePen(PS_SOLID, width, colorref);
  HGDIOBJ old = SelectObject(hdc_, pen);
  const POINT corners[] = {{rect.left, rect.top},
                           {rect.right, rect.top},
                           {rect.right, rect.bottom},
                           {rect.left, rect.bottom},
                           {rect.left, rect.top}};
  Polyline(hdc_, corners, 5);
  SelectObject(hdc_, old);
  DeleteObject(pen);
}

void CKWE_HdcPrintTarget::ShowLastError() { KWE_ShowLastError(); }

void CKWE_HdcPrintTarget::ShowModuleMessage(int32_t string_id, int32_t value) {
  KWE_ShowPrintMessage(string_id, value);
}

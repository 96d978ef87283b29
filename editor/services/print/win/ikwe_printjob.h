// The print job as the editor reaches it: one interface of setters and
// getters over the job's settings, plus Print and Release. The bodies here
// do nothing (0, an empty name, one copy).
#pragma once

#include <windows.h>

#include "base/cqz_string8.h"

class CPDF_Document;
class IKWE_PrintHost;

class IKWE_PrintJob {
 public:
  virtual ~IKWE_PrintJob() = default;
  virtual void Release() {}
  virtual int Print() { return 0; }
  virtual int SetSource(const CQZ_String8&, CPDF_Document*, IKWE_PrintHost*) { return 0; }
  virtual int Reset() { return 0; }
  virtual int SetShowProgress(int) { return 0; }
  virtual int SetPrinterName(const CQZ_String8&) { return 0; }
  virtual CQZ_String8 GetPrinterName() { return CQZ_String8(); }
  virtual int SetPrinterDevMode(const CQZ_String8&, const DEVMODEW*) { return 0; }
  virtual int SetPrintFlags(int) { return 0; }
  virtual int SetPageRange(int, int, int) { return 0; }
  virtual int GetPageRange(int*, int*, int*) { return 0; }
  virtual int SetPageSubset(int) { return 0; }
  virtual int GetPageSubset() { return 0; }
  virtual int SetScaling(int, float) { return 0; }
  virtual int GetScaling(int*, float*) { return 0; }
  virtual int SetPageHandling(int) { return 0; }
  virtual int GetPageHandling() { return 0; }
  virtual int SetRotationMode(int) { return 0; }
  virtual int GetRotationMode() { return 0; }
  virtual int SetWhatToPrint(int) { return 0; }
  virtual int SetPageOrder(int) { return 0; }
  virtual int SetPagesPerSheet(int, int) { return 0; }
  virtual int GetPagesPerSheet(int*, int*) { return 0; }
  virtual int SetCopies(int) { return 0; }
  virtual int GetCopies() { return 1; }
  virtual int SetSpacing(float) { return 0; }
  virtual int SetReverse(int) { return 0; }
  virtual int GetReverse() { return 0; }
  virtual int SetCollate(int) { return 0; }
  virtual int GetCollate() { return 0; }
  virtual int SetAutoRotate(int) { return 0; }
  virtual int GetAutoRotate() { return 0; }
  virtual int SetAutoCentre(int) { return 0; }
  virtual int GetAutoCentre() { return 0; }
  virtual int SetPageFrame(int) { return 0; }
  virtual int GetPageFrame() { return 0; }
  virtual int Unused(int) { return 0; }
  virtual int SetPrinterOption(int) { return 0; }
  virtual int SetAnnotationChoices(int) { return 0; }
  virtual int SetFirstPage(int) { return 0; }
  virtual int GetFirstPage() { return 0; }
  virtual int SetLastPage(int) { return 0; }
  virtual int GetLastPage() { return 0; }
  virtual int SetRangeMode(int) { return 0; }
  virtual int GetRangeMode() { return 0; }
};

// A new job on the document (borrowed) or, without one, on the file at
// the path; null when memory runs out. flags: 0 shows the Print dialog,
// anything else prints at once with the current settings.
IKWE_PrintJob* KWE_CreatePrintJob(const CQZ_String8& path, CPDF_Document* document, int flags);

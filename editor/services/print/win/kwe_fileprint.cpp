/*
 * Takes a document through its checks, job creation, printing and release; the job is created
 * last, so the early returns have nothing to release.
 */
#include "editor/services/print/win/kwe_fileprint.h"

#include "editor/services/print/win/ikwe_printjob.h"
#include "editor/shell/document/ckwe_pdfdocument.h"

int KWE_PrintDocument(CKWE_PDFDocument* document) {
  if (!document || !document->GetPDFDocument()) return 0;
  if (!document->PreparePrint()) return 1;
  IKWE_PrintJob* job =
      KWE_CreatePrintJob(document->GetWorkingCopy(), document->GetPDFDocument(), 0);
  if (!job) return 1;
  job->SetAnnotationChoices(0);
  job->Print();
  job->Release();
  return 1;
}

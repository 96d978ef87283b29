#include "editor/services/print/win/kwe_fileprint.h"

#include "editor/services/print/kwe_printstrings.h"
#include "editor/services/print/win/ikwe_printjob.h"
#include "editor/services/print/win/kwe_printmessages.h"
#include "editor/shell/document/ckwe_pdfdocument.h"

int KWE_PrintDocument(CKWE_PDFDocument* document) {
  if (!document || !document->GetPDFDocument()) return 0;
  if (!document->CanPrint()) {
    KWE_ShowPrintMessage(KWE_IDS_PRINT_NOT_ALLOWED);
    return 1;
  }
  // A page whose content could not be written prints as it was saved.
  if (document->IsModified() && (document->GetPermissions() & KWE_PERMIT_MODIFY))
    document->RegenerateEditedPages();
  IKWE_PrintJob* job =
      KWE_CreatePrintJob(document->GetWorkingCopy(), document->GetPDFDocument(), 0);
  if (!job) return 1;
  job->SetAnnotationChoices(0);
  job->Print();
  job->Release();
  return 1;
}

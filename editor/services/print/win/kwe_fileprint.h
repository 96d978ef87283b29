// The editor's File Print command on a document.
#pragma once

class CKWE_PDFDocument;

// Refuses a document that may not be printed; writes the edits of its
// pages into the engine document first, so that they print; then runs a
// print job with the Print dialog on the document's working copy. 1 when
// the command ran (whatever the job's result), 0 without a document.
int KWE_PrintDocument(CKWE_PDFDocument* document);

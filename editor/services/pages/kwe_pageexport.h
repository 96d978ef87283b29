// Export Pages without its dialog: chosen pages of an open document written
// into a new PDF file; the open document is not changed.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"
#include "base/cqz_string8.h"

class CPDF_Document;
struct QZ_LocalTime;

enum class KWE_ExportResult {
  kDone,
  kNoDocument,       // "Error: Can't export these pages."
  kCreationFailed,   // "Error: The creation is failed."
};

// The destination as it is written: ".pdf" appended unless the path ends
// with it in any case ("out" gives "out.pdf", "OUT.PDF" stays).
CQZ_String8 KWE_WithPdfExtension(const CQZ_String8& path);

// "D:YYYYMMDDHHMMSS" of a local time, as CreationDate and ModDate hold it.
CQZ_String8 KWE_FormatPdfDate(const QZ_LocalTime& time);

// Gives a new document the Info and catalog entries of an exported file:
// Producer, the source's Author when it has one, CreationDate and ModDate
// of now, and an empty page tree. A source without Info exports without
// Author.
bool KWE_InitExportDocument(CPDF_Document* source, CPDF_Document* target,
                            const QZ_LocalTime& now);

// Builds the new document from the 1-based pages in list order and writes
// it as a complete file to path (replacing a file of that name). An empty
// list writes a document without pages.
KWE_ExportResult KWE_ExportPages(CPDF_Document* source, const CQZ_TypedArray<int32_t>& pages,
                                 const CQZ_String8& path);

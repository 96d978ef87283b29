/*
 * Carries a print run from its document to the print dialog or straight to the printer. The
 * document arrives attached, through a host, or opened by path; the setters fill one settings
 * object, and Print hands those settings, the source and the printer list to whichever route
 * flags_ selects. A new source resets the page range and drops the host, so a page range belongs
 * after SetSource, not before it.
 */
#include "editor/services/print/win/ckwe_printjob.h"

#include <new>

#include "classlib/engine_strings.h"
#include "editor/services/print/kwe_printstrings.h"
#include "editor/services/print/win/ckwe_printpassworddlg.h"
#include "editor/services/print/win/kwe_printmessages.h"

// Gives null when the job cannot be allocated, but still gives a job when the file at path does
// not open; IsValid tells the two outcomes apart. The job is freed through Release.
IKWE_PrintJob* KWE_CreatePrintJob(const CQZ_String8& path, CPDF_Document* document, int flags) {
  return new (std::nothrow) CKWE_PrintJob(path, document, flags);
}

CKWE_PrintJob::CKWE_PrintJob(const CQZ_String8& path, CPDF_Document* document, int flags)
    : flags_(flags) {
  // The prompts are set before OpenFile below, so that they are in place while the file is being
  // opened.
  source_.SetPrompts(this);
  source_.SetPath(path);
  // An attached document wins over the path, which is then only recorded. With neither, valid_
  // stays 1 and the job waits for SetSource.
  if (document)
    source_.AttachDocument(document);
  else if (!path.IsEmpty())
    valid_ = source_.OpenFile(path);
  ResetRange();
}

CKWE_PrintJob::~CKWE_PrintJob() = default;

void CKWE_PrintJob::ShowModuleMessage(int32_t string_id) { KWE_ShowPrintMessage(string_id); }

bool CKWE_PrintJob::AskPassword(char* buffer, int32_t capacity) {
  return KWE_AskPrintPassword(buffer, capacity);
}

// Needs the new source in place already, because it reads the page count. It also clears host_, so
// a caller that has a host must store it afterwards.
void CKWE_PrintJob::ResetRange() {
  settings_.ResetRange(source_.GetPageCount());
  host_ = nullptr;
}

CKWE_DirectPrintLayout* CKWE_PrintJob::GetDirectLayout() {
  if (!layout_) layout_.reset(new CKWE_DirectPrintLayout);
  return layout_.get();
}

CKWE_PrintDlg* CKWE_PrintJob::GetPrintDialog() {
  // A failed allocation leaves dialog_ null, which Print turns into 0; the next call tries again.
  if (!dialog_) dialog_.reset(new (std::nothrow) CKWE_PrintDlg);
  return dialog_.get();
}

int CKWE_PrintJob::Print() {
  if (!CKWE_PrinterList::HasPrinter()) {
    KWE_ShowPrintMessage(KWE_IDS_NO_PRINTER);
    return -1;
  }
  if (!source_.CanPrint()) {
    KWE_ShowPrintMessage(KWE_IDS_PRINT_NOT_ALLOWED);
    return -1;
  }
  // Runs after both refusals, so a print that is turned away leaves the page cache as it was.
  source_.ClearPageCache();
  source_.RebuildPageCache();
  // Only 0 opens the dialog; any other value prints directly. The dialog route returns DoModal's
  // code and the other route the layout's result, so the two numbers are not interchangeable.
  if (flags_ == 0) {
    CKWE_PrintDlg* dialog = GetPrintDialog();
    if (!dialog) return 0;
    dialog->Init(&settings_, &source_, &printers_, host_);
    dialog->SetRunning(1);
    return static_cast<int>(dialog->DoModal());
  }
  CKWE_DirectPrintLayout* layout = GetDirectLayout();
  if (!layout) return 0;
  // Repeated for each print, since the layout is kept between runs and host_ may have changed
  // since the last one.
  layout->Init(&settings_, &source_, &printers_, host_);
  return layout->PrintDirect();
}

int CKWE_PrintJob::SetSource(const CQZ_String8& path, CPDF_Document* document,
                             IKWE_PrintHost* host) {
  // When both a document and a host are passed, the document is used and the host is ignored.
  if (document) {
    source_.Close();
    source_.SetPath(path);
    source_.AttachDocument(document);
    ResetRange();
  } else if (host) {
    source_.Close();
    source_.SetPath(host->GetDocumentPath());
    source_.AttachDocument(host->GetDocument());
    printers_.SetHost(host);
    ResetRange();
    // Must follow ResetRange, which would set it back to null.
    host_ = host;
  } else {
    // A failed open returns before ResetRange.
    if (!source_.OpenFile(path)) {
      valid_ = 0;
      return 0;
    }
    ResetRange();
  }
  valid_ = 1;
  return 1;
}

int CKWE_PrintJob::Reset() {
  source_.Close();
  printers_.SetHost(nullptr);
  // Comes after Close, so the range is computed from the closed source. The flags and the chosen
  // printer name survive a reset.
  ResetRange();
  return 1;
}

int CKWE_PrintJob::SetPrinterName(const CQZ_String8& name) {
  printers_.SetChosenName(CStringFromUtf8(name));
  return 1;
}

CQZ_String8 CKWE_PrintJob::GetPrinterName() {
  CString name = printers_.GetChosenName();
  // The order is chosen name, host, system default. With a host its answer is final: an empty name
  // from it does not fall through to the default printer.
  if (name.IsEmpty() && host_) return host_->GetPrinterName();
  if (name.IsEmpty()) name = CKWE_PrinterList::GetDefaultPrinterName();
  return Utf8FromCString(name.GetString());
}

int CKWE_PrintJob::SetPrinterDevMode(const CQZ_String8& name, const DEVMODEW* devmode) {
  printers_.StoreDevMode(CStringFromUtf8(name), devmode);
  return 1;
}

int CKWE_PrintJob::SetPageRange(int mode, int first, int last) {
  // Without a host there is no current page to pass on, and -1 takes its place.
  settings_.SetPageRange(mode, first, last, host_ ? host_->GetCurrentPage() : -1);
  return 1;
}

int CKWE_PrintJob::GetPageRange(int* mode, int* first, int* last) {
  *mode = settings_.range_mode;
  *first = settings_.first_page;
  *last = settings_.last_page;
  return 1;
}

int CKWE_PrintJob::SetPageSubset(int value) {
  settings_.SetPageSubset(value);
  return 1;
}

int CKWE_PrintJob::SetScaling(int mode, float factor) {
  settings_.scaling = mode;
  // Stored whatever the mode is, so GetScaling gives the factor back even if the mode makes no use
  // of it.
  settings_.custom_scale = factor;
  return 1;
}

int CKWE_PrintJob::GetScaling(int* mode, float* factor) {
  *mode = settings_.scaling;
  *factor = static_cast<float>(settings_.custom_scale);
  return 1;
}

int CKWE_PrintJob::SetRotationMode(int mode) {
  settings_.SetRotationMode(mode);
  return 1;
}

int CKWE_PrintJob::SetPagesPerSheet(int columns, int rows) {
  settings_.SetPagesPerSheet(columns, rows);
  return 1;
}

int CKWE_PrintJob::GetPagesPerSheet(int* columns, int* rows) {
  *columns = settings_.columns;
  *rows = settings_.rows;
  return 1;
}

int CKWE_PrintJob::SetCopies(int value) {
  settings_.SetCopies(value);
  return 1;
}

int CKWE_PrintJob::SetSpacing(float inches) {
  settings_.spacing = inches;
  return 1;
}

int CKWE_PrintJob::SetReverse(int value) {
  settings_.SetReverse(value);
  return 1;
}

int CKWE_PrintJob::SetCollate(int value) {
  settings_.SetCollate(value);
  return 1;
}

int CKWE_PrintJob::SetPrinterOption(int paper_size) {
  // Also marks the paper size as given, so passing 0 still counts as a choice.
  printers_.SetPaperSize(paper_size);
  return 1;
}

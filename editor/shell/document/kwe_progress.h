// The protocol between a long document operation on a worker thread and the
// progress dialog that runs it: the worker writes phase texts, steps the
// page counter, reads the cancel request between pages and ends with one of
// the worker results; the dialog's arithmetic and its end decision.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

// Exit codes of the document workers.
enum : uint32_t {
  KWE_WORKER_DONE = 1,
  KWE_WORKER_CANCELLED = 2,
  KWE_WORKER_FAILED = 3,
};

// What the worker sees of the dialog; called on the worker's thread.
class IKWE_ProgressSink {
 public:
  virtual ~IKWE_ProgressSink() = default;
  // Shows the string of the id in the status line.
  virtual void SetStatusText(uint32_t string_id) = 0;
  // Adds delta (may be negative) to the page counter.
  virtual void StepPages(int delta) = 0;
  // Whether Cancel was pressed; read before each page.
  virtual bool IsCancelRequested() = 0;
};

// The bar position in percent of current of total pages, within 0..100; 0
// for a total of 0 or less.
int KWE_ProgressPercent(int current, int total);
// The counter line "Page %d / %d " (ending with one blank).
CQZ_String8 KWE_ProgressCounterText(int current, int total);
// How the dialog ends once the worker has returned: a completed worker is
// KWE_IDOK even when Cancel came too late to stop it; a stopped one
// KWE_IDCANCEL; a failed one KWE_IDABORT. Other exit codes follow the end
// flag (> 0 KWE_IDOK, < 0 KWE_IDCANCEL); 0 keeps the dialog open.
int KWE_ProgressDialogResult(uint32_t exit_code, int end_flag);

/*
 * Computes the progress dialog's percentage and counter text and turns the worker's exit code into
 * the dialog's answer.
 */
#include "editor/shell/document/kwe_progress.h"

#include "editor/shell/document/ikwe_documentui.h"

int KWE_ProgressPercent(int current, int total) {
  if (total <= 0 || current <= 0) return 0;
  // Widened before multiplying, since current * 100 can pass the int range; 1 of 3 pages gives 33.
  int64_t percent = static_cast<int64_t>(current) * 100 / total;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

CQZ_String8 KWE_ProgressCounterText(int current, int total) {
  CQZ_String8 text;
  text.Format("Page %d / %d ", current, total);
  return text;
}

int KWE_ProgressDialogResult(uint32_t exit_code, int end_flag) {
  switch (exit_code) {
    case KWE_WORKER_DONE:
      return KWE_IDOK;
    case KWE_WORKER_CANCELLED:
      return KWE_IDCANCEL;
    case KWE_WORKER_FAILED:
      return KWE_IDABORT;
    default:
      if (end_flag > 0) return KWE_IDOK;
      return end_flag < 0 ? KWE_IDCANCEL : 0;
  }
}

#include "editor/services/print/win/ckwe_printprogressdlg.h"

#include <algorithm>
#include <cstdint>

#include "classlib/cwinthread.h"
#include "classlib/engine_strings.h"
#include "editor/services/print/kwe_printformat.h"
#include "editor/services/print/kwe_printstrings.h"

BEGIN_MESSAGE_MAP(CKWE_PrintProgressDlg, CDialog)
ON_MESSAGE(KWE_WM_PRINT_STEP, OnStep)
ON_MESSAGE(KWE_WM_PRINT_END, OnEnd)
END_MESSAGE_MAP()

namespace {

constexpr uint32_t kProgressTemplate = 18114;
constexpr int kProgressBar = 18200;
constexpr int kLabel = 18268;

UINT WorkerMain(void* layout) {
  return static_cast<UINT>(KWE_PrintThreadProc(static_cast<CKWE_PrintLayout*>(layout)));
}

}  // namespace

CKWE_PrintProgressDlg::CKWE_PrintProgressDlg(CKWE_PrintLayout* layout, CWnd* parent)
    : CKWE_PrintModuleDialog(kProgressTemplate, parent), layout_(layout) {
  if (layout_) layout_->SetProgressSink(this);
}

CKWE_PrintProgressDlg::~CKWE_PrintProgressDlg() {
  WaitForResult();
  // The worker has let go of the sink before its end message; a dialog
  // that never ran must not stay the layout's sink either.
  if (layout_ && layout_->GetProgressSink() == this) layout_->SetProgressSink(nullptr);
}

void CKWE_PrintProgressDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kLabel, label_);
  DDX_Control(pDX, kProgressBar, progress_);
}

BOOL CKWE_PrintProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a layout or a worker nothing prints and no end would come.
  if (layout_)
    worker_ = AfxBeginThread(&WorkerMain, layout_, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!worker_) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Kept past the thread's end, for its result.
  worker_->m_bAutoDelete = FALSE;
  worker_->ResumeThread();
  return TRUE;
}

int CKWE_PrintProgressDlg::WaitForResult() {
  if (!worker_) return 0;
  DWORD code = 0;
  // The worker's end follows its end message: at most what is left of
  // its loop, or the error message it shows.
  if (::WaitForSingleObject(worker_->m_hThread, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeThread(worker_->m_hThread, &code))
    code = 0;
  delete worker_;
  worker_ = nullptr;
  return static_cast<int>(code);
}

void CKWE_PrintProgressDlg::OnCancel() {
  if (layout_) layout_->Cancel();
}

void CKWE_PrintProgressDlg::Step(int32_t done, int32_t total) {
  ::PostMessageW(m_hWnd, KWE_WM_PRINT_STEP, static_cast<WPARAM>(done), static_cast<LPARAM>(total));
}

void CKWE_PrintProgressDlg::Finish() {
  finished_ = true;
  ::PostMessageW(m_hWnd, KWE_WM_PRINT_END, 0, 0);
}

LRESULT CKWE_PrintProgressDlg::OnStep(WPARAM wParam, LPARAM lParam) {
  // Any window may post the step message: the sheet number saturates.
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(int64_t(int32_t(wParam)) + 1, INT32_MAX));
  const int32_t t = static_cast<int32_t>(lParam);
  // The 32-bit range: a run of more than 65535 sheets still fills the bar.
  progress_.SetRange32(0, t);
  progress_.SetPos(n);
  const std::string text =
      KWE_FormatPrintStep(KWE_LoadPrintString(KWE_IDS_PRINT_PROGRESS).c_str(), n, t);
  label_.SetWindowText(CStringFromUtf8(text.c_str()));
  return 1;
}

LRESULT CKWE_PrintProgressDlg::OnEnd(WPARAM, LPARAM) {
  if (!finished_) return 0;  // not the worker's
  EndDialog(IDCANCEL);
  return 1;
}

/*
 * Runs a long operation on a worker thread while a modal dialog shows its progress. OnInitDialog
 * starts the worker, and a timer polls its exit code and ends the dialog once it has returned. The
 * worker's status texts and page steps arrive as sent messages, so the controls change on the
 * interface thread. In the other direction, Cancel only sets m_nEndFlag, which the worker reads
 * through IsCancelRequested.
 */
#include "editor/shell/document/win/ckwe_progressdlg.h"

#include <algorithm>
#include <cstdint>

#include <commctrl.h>

#include "classlib/cstring.h"
#include "classlib/engine_strings.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_documentui.h"

namespace {

// Where the dialog's own controls go, in client pixels from its edges.
constexpr int kBarInset = 7;
constexpr int kBarTop = 45;
constexpr int kBarBottom = 55;
constexpr int kCancelLeftFromRight = 70;
constexpr int kCancelRightFromRight = 10;
constexpr int kCancelTop = 70;
constexpr int kCancelBottom = 95;

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_ProgressDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_ERASEBKGND()
  ON_BN_CLICKED(IDCANCEL, OnCancel)
  ON_MESSAGE(KWE_WM_PROGRESS_STEP, OnStepMessage)
  ON_MESSAGE(KWE_WM_PROGRESS_GETPOS, OnGetPos)
END_MESSAGE_MAP()

CKWE_ProgressDlg::CKWE_ProgressDlg(int nTotal, BOOL bShowCancel, CWnd* pParent)
    : CDialog(IDD_KWE_PROGRESS, pParent), m_nTotal(nTotal), m_bShowCancel(bShowCancel) {
  // Created in the constructor because OnCreate already gives it to the Cancel button.
  m_font.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS,
                    L"Tahoma");
}

CKWE_ProgressDlg::~CKWE_ProgressDlg() {
  // A dialog destroyed before its worker ended (it never is in the program)
  // keeps the thread object from leaking.
  delete m_pWorker;
  m_font.DeleteObject();
}

int CKWE_ProgressDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  if (!m_progress.GetSafeHwnd()) {
    // In a client area 300 pixels wide the bar goes from 7 to 293, and from 45 to 55 down.
    CRect bar(client.left + kBarInset, client.top + kBarTop, client.right - kBarInset,
              client.top + kBarBottom);
    m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, bar, this, IDC_KWE_PROGRESS_BAR);
    // The range is in percent, the unit OnStepPages sets, so it does not depend on the number of
    // pages.
    m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    m_progress.ShowWindow(SW_SHOW);
  }
  if (m_bShowCancel && !m_btnCancel.GetSafeHwnd()) {
    CRect button(client.right - kCancelLeftFromRight, client.top + kCancelTop,
                 client.right - kCancelRightFromRight, client.top + kCancelBottom);
    // Created with the id IDCANCEL, so a click arrives in OnCancel.
    m_btnCancel.Create(L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, button, this, IDCANCEL);
    m_btnCancel.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    m_btnCancel.ShowWindow(SW_SHOW);
  }
  return 0;
}

void CKWE_ProgressDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KWE_PROGRESS_PAGES, m_stcPages);
  DDX_Control(pDX, IDC_KWE_PROGRESS_STATUS, m_stcStatus);
}

BOOL CKWE_ProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pfnWorker) return TRUE;
  // Started suspended so that m_bAutoDelete can be cleared before the thread runs. Otherwise a
  // quick worker could delete its thread object while OnTimer still needs the handle.
  m_pWorker = AfxBeginThread(m_pfnWorker, m_pWorkerParam, THREAD_PRIORITY_NORMAL, 0,
                             CREATE_SUSPENDED, nullptr);
  if (!m_pWorker) {
    m_dwExitCode = KWE_WORKER_FAILED;
    EndDialog(KWE_IDABORT);
    return TRUE;
  }
  m_pWorker->m_bAutoDelete = FALSE;
  SetTimer(KWE_PROGRESS_TIMER, KWE_PROGRESS_PERIOD_MS, nullptr);
  m_pWorker->ResumeThread();
  return TRUE;
}

LRESULT CKWE_ProgressDlg::OnStepPages(int delta) {
  // Any window may send the step message: the count saturates.
  m_nCurrent = static_cast<int>(
      std::clamp<int64_t>(int64_t(m_nCurrent) + delta, INT32_MIN, INT32_MAX));
  // PBM_SETPOS returns the position before the change, which becomes the result.
  LRESULT previous = m_progress.SendMessage(PBM_SETPOS, KWE_ProgressPercent(m_nCurrent, m_nTotal), 0);
  SetDlgItemText(IDC_KWE_PROGRESS_PAGES,
                 CStringFromUtf8(KWE_ProgressCounterText(m_nCurrent, m_nTotal)));
  return previous;
}

LRESULT CKWE_ProgressDlg::OnStepMessage(WPARAM wParam, LPARAM) {
  // The cast restores the sign: a delta of -1 sent as a WPARAM comes back as -1.
  return OnStepPages(static_cast<int>(wParam));
}

LRESULT CKWE_ProgressDlg::OnGetPos(WPARAM, LPARAM) {
  return m_progress.SendMessage(PBM_GETPOS, 0, 0);
}

// Sending blocks the worker until the dialog's thread has handled the message, so that thread must
// keep pumping messages and never wait for the worker. The same holds for StepPages.
void CKWE_ProgressDlg::SetStatusText(uint32_t string_id) {
  CString text;
  text.LoadString(string_id);
  // Sent to the dialog's thread, which updates the control.
  ::SendMessageW(::GetDlgItem(m_hWnd, IDC_KWE_PROGRESS_STATUS), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(static_cast<const WCHAR*>(text)));
}

void CKWE_ProgressDlg::StepPages(int delta) {
  // The counter belongs to the interface thread: the step goes there.
  ::SendMessageW(m_hWnd, KWE_WM_PROGRESS_STEP, static_cast<WPARAM>(delta), 0);
}

void CKWE_ProgressDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == KWE_PROGRESS_TIMER && m_pWorker) {
    // Preset so that a failed query counts as still running. A worker must not return STILL_ACTIVE
    // (259) itself, or the dialog would wait on.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeThread(m_pWorker->m_hThread, &code);
    if (code != STILL_ACTIVE) {
      // The thread object is ours because auto-delete is off. Clearing the pointer makes later
      // ticks skip this block and a late Cancel do nothing.
      delete m_pWorker;
      m_pWorker = nullptr;
      m_dwExitCode = code;
      int result = KWE_ProgressDialogResult(code, m_nEndFlag);
      if (result != 0) EndDialog(result);
    }
  }
  CDialog::OnTimer(nIDEvent);
}

void CKWE_ProgressDlg::OnCancel() {
  // The base handler is not called: it would end the dialog while the worker still uses it as its
  // sink.
  if (m_pWorker) m_nEndFlag = -1;
}

// Empty so that Enter cannot close the dialog under a running worker.
void CKWE_ProgressDlg::OnOK() {}

BOOL CKWE_ProgressDlg::OnEraseBkgnd(CDC* pDC) { return CDialog::OnEraseBkgnd(pDC); }

// The modal dialog under which a long document operation runs on a worker
// thread: a status line the worker writes, a smooth bar in percent, the
// counter "Page %d / %d " and Cancel. The dialog starts the worker itself,
// polls it every second and ends only after the worker has returned; Cancel
// only asks the worker to stop. The worker reaches the dialog through its
// IKWE_ProgressSink side, which only sends messages to the dialog's windows.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/controls.h"
#include "classlib/cwinthread.h"
#include "classlib/gdi_objects.h"
#include "editor/shell/document/kwe_progress.h"

// Private messages: wParam pages to add (may be negative); the bar position.
#define KWE_WM_PROGRESS_STEP (WM_USER + 1)
#define KWE_WM_PROGRESS_GETPOS (WM_USER + 2)
// The poll timer and its period.
#define KWE_PROGRESS_TIMER 4444
#define KWE_PROGRESS_PERIOD_MS 1000

class CKWE_ProgressDlg : public CDialog, public IKWE_ProgressSink {
 public:
  CKWE_ProgressDlg(int nTotal, BOOL bShowCancel, CWnd* pParent = nullptr);
  ~CKWE_ProgressDlg() override;

  // Adds delta to the counter, moves the bar and rewrites the counter line;
  // the bar's previous position. Called on the worker's thread too.
  LRESULT OnStepPages(int delta);

  // IKWE_ProgressSink, for the worker.
  void SetStatusText(uint32_t string_id) override;
  void StepPages(int delta) override;
  bool IsCancelRequested() override { return m_nEndFlag < 0; }

  CStatic m_stcPages;
  CStatic m_stcStatus;
  CProgressCtrl m_progress;
  CButton m_btnCancel;
  CFont m_font;
  int m_nTotal;
  volatile int m_nCurrent = 0;
  volatile int m_nEndFlag = 1;  // -1 once Cancel was pressed while the worker runs
  BOOL m_bShowCancel;
  CWinThread* m_pWorker = nullptr;
  // Set by the owner before DoModal; null runs no worker.
  AFX_THREADPROC m_pfnWorker = nullptr;
  void* m_pWorkerParam = nullptr;
  // The worker's exit code once it has returned.
  DWORD m_dwExitCode = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnStepMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetPos(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

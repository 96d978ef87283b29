// The "Progress" window of a print run: it runs the printing loop on a
// worker thread, shows each finished sheet on its bar and its line, and
// closes when the worker reports the end. Cancel only asks the loop to
// stop; the run ends at its next sheet.
#pragma once

#include <atomic>

#include "classlib/controls.h"
#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/win/ckwe_printmoduledialog.h"

// The messages the worker posts: a step (wParam steps done before it,
// lParam the total) and the end.
constexpr UINT KWE_WM_PRINT_STEP = WM_USER + 4;
constexpr UINT KWE_WM_PRINT_END = WM_USER + 5;

class CKWE_PrintProgressDlg : public CKWE_PrintModuleDialog, public IKWE_PrintProgress {
 public:
  // Becomes the layout's progress sink (the layout is not owned).
  explicit CKWE_PrintProgressDlg(CKWE_PrintLayout* layout, CWnd* parent = nullptr);
  ~CKWE_PrintProgressDlg() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  // After the window has closed: waits for the worker to end and gives the
  // printing loop's result (1 when every sheet was printed); 0 when no
  // worker ran. The destructor waits the same way.
  int WaitForResult();

  // IKWE_PrintProgress, called on the worker: each posts to the window.
  void Step(int32_t done, int32_t total) override;
  void Finish() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg LRESULT OnStep(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEnd(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CKWE_PrintLayout* layout_;
  CWinThread* worker_ = nullptr;  // owned once started
  // Set by the worker's Finish: an end message before it came from another
  // window, and the wait for the worker would last the whole job.
  std::atomic<bool> finished_{false};
  CStatic label_;
  CProgressCtrl progress_;
};

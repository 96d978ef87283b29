// The sheet preview of the Print dialog: a white static control that shows
// the pages the current settings put on the sheet holding the previewed
// page, rendered at preview size with their frames, inside a grey border.
#pragma once

#include <windows.h>

#include "base/cqz_rect.h"
#include "classlib/controls.h"

class CKWE_PrintLayout;
struct CKWE_PrintSettings;

class CKWE_PrintPreviewCtrl : public CStatic {
  DECLARE_DYNAMIC(CKWE_PrintPreviewCtrl)
 public:
  CKWE_PrintPreviewCtrl();
  ~CKWE_PrintPreviewCtrl() override;

  // Not owned: the job's settings and the dialog's layout.
  void Bind(CKWE_PrintSettings* settings, CKWE_PrintLayout* layout);
  // Recomputes the previewed sheet and repaints.
  void Refresh();
  // The client rectangle inset by two pixels: where pages are drawn.
  virtual CQZ_RectI GetDrawRect() const;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_background = RGB(255, 255, 255);
  HBRUSH m_brush = nullptr;
  CKWE_PrintSettings* m_settings = nullptr;
  CKWE_PrintLayout* m_layout = nullptr;
};

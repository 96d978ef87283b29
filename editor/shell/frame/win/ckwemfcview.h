// The view of one document window: it holds the page canvas and the two
// rulers, lays them out, passes keys, the wheel and the edit commands to the
// canvas, and carries the rulers' commands (units, guides, hiding).
#pragma once

#include "classlib/cview.h"
#include "editor/shell/canvas/win/ikwe_canvasview.h"

class CKWE_PageCanvas;
class CPDF_RulerView;

class CKWEMFCView : public CView, public IKWE_CanvasView {
  DECLARE_DYNCREATE(CKWEMFCView)
 public:
  CKWEMFCView();
  ~CKWEMFCView() override;

  void OnDraw(CDC*) override {}
  // The empty body replaces the base class's handling, so activating the view through the
  // framework has no effect of its own here.
  void OnActivateView(BOOL, CView*, CView*) override {}
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // IKWE_CanvasView.
  BOOL GetRulersShown() override { return m_bRulersShown; }
  void ShowRulers(BOOL bShow) override;
  BOOL GetGuidesShown() override { return m_bGuidesShown; }
  void ShowGuides(BOOL bShow) override;
  void GetRulerOrigins(int* pnX, int* pnY) override;
  void SetRulerOrigins(int nX, int nY) override;
  double GetRulerZoom() override;
  void SetRulerZoom(double dZoom) override;
  void PaintRulerCorner() override;
  // Minus one in both fields is the state a new view starts in, and a reset brings back exactly
  // that.
  void ResetMarks() override { m_nMarkX = m_nMarkY = -1; }
  // A finished ruler drag clears the marks; the arguments are ignored, so where it ended makes no
  // difference.
  void OnRulerDragEnd(UINT, int, int) override { ResetMarks(); }
  void ShowRulerMenu(CPDF_RulerView* pRuler, CPoint ptScreen) override;
  BOOL IsActiveCanvas(const CKWE_PageCanvas* pCanvas) override;
  int GetToolMode() override;

  int GetHRulerOrigin() const;
  int GetVRulerOrigin() const;
  int GetRulerUnit() const;

  // CMainFrame reads this pointer directly, for the active canvas and when asking the child
  // windows before closing, and it allows for null.
  CKWE_PageCanvas* m_pCanvas;  // owned
  CPDF_RulerView* m_pHRuler;   // owned
  CPDF_RulerView* m_pVRuler;   // owned
  // A new view reports both rulers and guides as hidden, since the getters return these flags
  // unchanged.
  BOOL m_bRulersShown = FALSE;
  BOOL m_bGuidesShown = FALSE;
  int m_nMarkX = -1;
  int m_nMarkY = -1;

 protected:
  // The result decides whether printing goes on: FALSE, as when the user cancels the print dialog,
  // ends the job.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return DoPreparePrinting(pInfo); }
  BOOL CanvasExists() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg BOOL OnEditCommand(UINT nID);
  afx_msg void OnRulerUnit(UINT nID);
  afx_msg void OnToggleGuides();
  afx_msg void OnClearGuides(UINT nID);
  afx_msg void OnHideRulers();
  DECLARE_MESSAGE_MAP()
};

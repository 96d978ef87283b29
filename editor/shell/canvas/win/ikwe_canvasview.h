// What the page canvas and its rulers need of the view that holds them: the
// rulers' origins and zoom, the shown states of rulers and guides, the
// pointer marks, the ruler menu, and whether the canvas is the controller's
// active canvas. The document view implements it beside CView; the canvas
// and the rulers find it as their parent window.
#pragma once

#include "classlib/cwnd.h"

class CKWE_PageCanvas;
class CPDF_RulerView;

class IKWE_CanvasView {
 public:
  virtual ~IKWE_CanvasView() = default;

  virtual BOOL GetRulersShown() = 0;
  // Shows or hides the rulers together with the guides.
  virtual void ShowRulers(BOOL bShow) = 0;
  virtual BOOL GetGuidesShown() = 0;
  virtual void ShowGuides(BOOL bShow) = 0;
  // Client x of page x = 0 on the horizontal ruler, client y of page y = 0
  // on the vertical one.
  virtual void GetRulerOrigins(int* pnX, int* pnY) = 0;
  virtual void SetRulerOrigins(int nX, int nY) = 0;
  // The zoom factor the rulers show; 1.0 when either ruler is missing.
  virtual double GetRulerZoom() = 0;
  virtual void SetRulerZoom(double dZoom) = 0;
  virtual void PaintRulerCorner() = 0;
  // Sets both pointer-mark positions to -1.
  virtual void ResetMarks() = 0;
  // A drag out of a ruler ended at a canvas point: the view forgets the
  // guide lines it drew last.
  virtual void OnRulerDragEnd(UINT nFlags, int nX, int nY) = 0;
  // The rulers' context menu, at a screen point.
  virtual void ShowRulerMenu(CPDF_RulerView* pRuler, CPoint ptScreen) = 0;
  // Whether this canvas is the controller's active canvas.
  virtual BOOL IsActiveCanvas(const CKWE_PageCanvas* pCanvas) = 0;
  // The controller's tool mode (KWE_TOOL_*).
  virtual int GetToolMode() = 0;

  // The view interface of a window's parent, or null.
  static IKWE_CanvasView* OfParent(const CWnd* pWnd);
};

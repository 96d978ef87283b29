// A ruler beside the page view: a scale in points, picas, millimetres,
// centimetres or inches whose ticks adapt to the zoom, a grey XOR line that
// follows the mouse, and guides dragged out of it onto the page canvas (or
// dropped at once by a double-click). The view sets its unit, zoom and
// origin; the canvas owns the guides.
#pragma once

#include "classlib/cwnd.h"

class CKWE_PageCanvas;

class CPDF_RulerView : public CWnd {
  DECLARE_DYNCREATE(CPDF_RulerView)
 public:
  enum Orientation { kHorizontal = 1, kVertical = 2 };

  CPDF_RulerView() = default;

  void SetOrientation(int nOrientation) { m_nOrientation = nOrientation; }
  int GetOrientation() const { return m_nOrientation; }
  // Ignored unless above 0.
  void SetZoom(double dZoom);
  double GetZoom() const { return m_dZoom; }
  // Returns the previous unit command.
  int SetUnit(int nUnit);
  int GetUnit() const { return m_nUnit; }
  void SetCanvas(CKWE_PageCanvas* pCanvas) { m_pCanvas = pCanvas; }
  // Ruler pixel of the page's zero.
  void SetOrigin(int nOrigin) { m_nOrigin = nOrigin; }
  int GetOrigin() const { return m_nOrigin; }

  // A ruler point as a point of the canvas beside it (the ruler's thickness
  // taken off across it).
  CPoint ToCanvas(CPoint point) const;
  // Tests look at the drag through these.
  BOOL IsGuideShown() const { return m_bGuideShown; }
  CPoint GetGuidePoint() const { return CPoint(m_nGuideX, m_nGuideY); }

 protected:
  void DrawScale(CDC* pDC, const CRect& rc);
  void DrawMouseLine(int nX, int nY);
  void DrawGuidePreview(CPoint point);

  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  int m_nLastX = -1;
  int m_nLastY = -1;
  BOOL m_bNoLastLine = TRUE;
  double m_dZoom = 1.0;
  int m_nUnit = 32925;
  int m_nOrigin = 0;
  COLORREF m_crBack = RGB(255, 255, 255);
  COLORREF m_crLine = RGB(0, 0, 0);
  CKWE_PageCanvas* m_pCanvas = nullptr;
  int m_nOrientation = kHorizontal;
  BOOL m_bDragged = FALSE;
  BOOL m_bGuideShown = FALSE;
  BOOL m_bPressed = FALSE;
  int m_nGuideX = 0;
  int m_nGuideY = 0;
};

// The palette of an Indexed colour space as a grid of 16 x 16 pixel cells
// with a vertical scroll bar counting rows; a click picks an entry for the
// Indexed pane that owns the grid.
#pragma once

#include "classlib/cwnd.h"

class CPDF_ColorSpace;

class CKWE_PaletteGrid : public CWnd {
 public:
  BOOL CreateGrid(const WCHAR* pszTitle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The Indexed space shown (borrowed; null shows nothing).
  void SetColorSpace(CPDF_ColorSpace* space);

 protected:
  int Columns() const;
  int VisibleRows() const;
  void PickAt(CPoint point);
  // The entry's channels of 0 to 255 (each float x 255, integer part).
  bool EntryRGB(int index, float* r, float* g, float* b) const;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  CPDF_ColorSpace* m_pSpace = nullptr;
  int m_nScroll = 0;
  int m_nScrollMax = 0;
};

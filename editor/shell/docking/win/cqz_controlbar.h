// A resizable control bar: it keeps its own sizes for the three places a
// bar can be (docked along the top or bottom, along the left or right,
// floating), shares the length of its dock row with the other bars of the
// row, can be resized by dragging its inner edges while docked and from
// every corner while floating, and paints its non-client area through a
// memory bitmap. It draws no content of its own; the tabbed dock container
// derives from it.
#pragma once

#include <vector>

#include "classlib/ccontrolbar.h"
#include "classlib/cdockbar.h"

// Control ids of the frame's dock bars.
constexpr UINT kQZ_DockBarTop = 59419;
constexpr UINT kQZ_DockBarLeft = 59420;
constexpr UINT kQZ_DockBarRight = 59421;
constexpr UINT kQZ_DockBarBottom = 59422;

// Edge flags of m_dwEdgeFlags.
constexpr DWORD kQZ_EdgeLeft = 0x1;
constexpr DWORD kQZ_EdgeRight = 0x2;
constexpr DWORD kQZ_EdgeTop = 0x4;
constexpr DWORD kQZ_EdgeBottom = 0x8;

class CQZ_ControlBar : public CControlBar {
  DECLARE_DYNAMIC(CQZ_ControlBar)
 public:
  CQZ_ControlBar();
  ~CQZ_ControlBar() override;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  // The bar style is style & CBRS_ALL; the window style the rest with
  // WS_CLIPCHILDREN.
  virtual BOOL Create(const WCHAR* pszTitle, CWnd* pParentWnd, UINT nID, DWORD dwStyle);
  // All three sizes become cx x cy, then Create.
  virtual BOOL CreateSized(const WCHAR* pszTitle, CWnd* pParentWnd, int cx, int cy, UINT nID,
                           DWORD dwStyle);
  virtual void StartTracking(UINT nHitTest, CPoint point);
  virtual void StopTracking();
  virtual void OnTrackUpdateSize(CPoint point);
  virtual void OnTrackInvertTracker();
  // Hook of the non-client painting; the client rectangle in window coordinates.
  virtual void PaintNcExtra(CDC* pDC, int left, int top, int right, int bottom);
  // Marks the edge facing the frame's inside as draggable; the container
  // narrows the rectangle too.
  virtual void GetEdgeRect(CRect& rect, UINT nDockBarId);

  BOOL IsFloating() const;
  BOOL IsHorzDocked() const;
  BOOL IsVertDocked() const;
  BOOL IsRowTracking() const;
  static int EdgeHitCode(int nIndex);
  BOOL GetTrackEdge(int left, int top, int right, int bottom, int nHitCode, CRect* pRect) const;
  void GetRowBounds(int* pnFirst, int* pnLast, int* pnOwn) const;
  void GetRowBars(std::vector<CQZ_ControlBar*>* pBars, int* pnOwn) const;
  BOOL FitRow(int nAvailable, BOOL bHorz);

  // Length along the row and depth across it in the bar's docked orientation.
  int GetLength() const;
  int GetMinLength() const;
  void SetLength(int nLength);

  DWORD m_dwEdgeFlags = 0;
  int m_nTrackHitCode = 0;
  UINT m_nDockBarId = 0;
  CSize m_sizeHorz{300, 300};
  CSize m_sizeVert{300, 300};
  CSize m_sizeFloat{300, 400};
  CSize m_sizeMinHorz{30, 32};
  CSize m_sizeMinVert{20, 30};
  CSize m_sizeMinFloat{37, 32};
  int m_nTrackMin = 0;
  int m_nTrackMax = 0;
  int m_nTrackPos = 0;
  int m_nTrackOffset = 0;
  BOOL m_bTracking = FALSE;
  BOOL m_bJustShown = FALSE;
  BOOL m_bRefitRow = FALSE;
  int m_nEdgeWidth = 5;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // The dock bar holding the bar, null when it has none.
  CDockBar* DockBar() const { return m_pDockBar; }
  int TrackAxis(CPoint point) const;
  // Puts back the sizes saved when the edge drag began (Escape).
  void RestoreTrackSizes();

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnWindowPosChanging(WINDOWPOS* pPos);
  afx_msg void OnSettingChange(UINT uFlags, LPCWSTR pszSection);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnClose();
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct SavedSize {
    CQZ_ControlBar* bar;
    CSize horz;
    CSize vert;
  };
  std::vector<SavedSize> m_savedTrackSizes;
};

// Dock bars: the strips along a frame's edges (and inside floating frames)
// that hold docked control bars in rows. m_arrBars lists the rows in order:
// each entry is a bar, a null entry ends a row, and a small integer (the id
// of a bar that was floated away) keeps the place the bar returns to. The
// array starts with a null entry, so every row is framed by nulls.
#pragma once

#include "classlib/ccontrolbar.h"
#include "classlib/collections.h"

class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
 public:
  explicit CDockBar(BOOL bFloating = FALSE);
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

  BOOL IsDockBar() const override { return TRUE; }
  // Lays the rows out in the length available (m_rectLayout); bars are
  // moved unless the layout is only a query.
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  // Docks the bar (re-parented into this dock bar). lpRect (screen) picks
  // the row and the position in it; without one the bar returns to its
  // placeholder, else starts a new last row.
  void DockControlBar(CControlBar* pBar, const RECT* lpRect = nullptr);
  // Takes the bar out of the array; with bAddPlaceHolder its id stays in its place.
  BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, BOOL bAddPlaceHolder = FALSE);
  void RemovePlaceHolder(CControlBar* pBar);
  int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
  int GetDockedCount() const;         // real bars held
  int GetDockedVisibleCount() const;  // of them, the visible ones
  // The bar of entry nPos, null for a separator or a placeholder.
  CControlBar* GetDockedControlBar(int nPos) const;

  CPtrArray m_arrBars;
  BOOL m_bFloating;
  CRect m_rectLayout;  // the rectangle available at the last layout (parent client)

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int InsertPosition(const CRect& rect) const;  // rect in client coordinates
  void NormalizeRows();                         // no two nulls in a row, one at each end
  BOOL m_bLayoutQuery = FALSE;
};

// Entries of m_arrBars that are placeholders hold a bar id below this value.
const UINT_PTR kDockPlaceHolderLimit = 0x10000;

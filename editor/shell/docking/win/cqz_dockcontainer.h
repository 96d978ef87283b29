// The tabbed docking container: a resizable control bar that holds panel
// windows as tabs and shows one at a time. Tabs can be reordered along the
// strip, dragged out into a new container or onto another container's
// strip. Tab style 2 puts a 25-pixel strip across the top with the close
// button at its right end; other styles put the strip down the left side
// and draw a caption with a close button and a collapse handle.
#pragma once

#include <vector>

#include "classlib/gdi_objects.h"
#include "editor/shell/docking/win/cqz_controlbar.h"

class CQZ_DockContext;

// Tab style of a strip across the top; any other puts it down the left side.
constexpr int kQZ_TabStyleTop = 2;
// Depth of the tab strip.
constexpr int kQZ_TabStripSize = 25;

// A 13 x 13 button drawn by the container in its caption or strip.
class CQZ_CaptionButton {
 public:
  virtual ~CQZ_CaptionButton() = default;
  virtual CRect GetRect() const { return CRect(m_ptPos, CSize(13, 13)); }
  virtual void Draw(CDC* pDC, BOOL bFocus);

  BOOL m_bPressed = FALSE;
  BOOL m_bHot = FALSE;
  CPoint m_ptPos;
};

class CQZ_CloseButton : public CQZ_CaptionButton {
 public:
  void Draw(CDC* pDC, BOOL bFocus) override;
};

class CQZ_DockContainer;

struct CQZ_DockTab {
  CWnd* m_pWnd = nullptr;  // the panel; re-parented into the container
  CString m_strTitle;
  CString m_strName;
  BOOL m_bShown = FALSE;
  HICON m_hIcon = nullptr;
  int m_nWidth = 0;
  CRect m_rect;  // in the strip (client coordinates)
  int m_nStyle = kQZ_TabStyleTop;

  void Draw(CQZ_DockContainer* pOwner, CDC* pDC, BOOL bSelected);
  void DrawBackground(CDC* pDC, CRect rect, BOOL bSelected);
  void DrawTitle(CDC* pDC, const CString& text, int x, int y, int right, int bottom);
};

// The title as a tab of the given width shows it: cut by two characters at
// a time, at most ten times, then by two more with "..." appended.
CString QZ_CutTabTitle(const CString& text, int nWidth, HDC hdc);

class CQZ_DockContainer : public CQZ_ControlBar {
  DECLARE_DYNAMIC(CQZ_DockContainer)
 public:
  CQZ_DockContainer();
  // Lets each dock context destroy the containers it created; the dock
  // context itself is the control bar's (deleted by its destructor).
  ~CQZ_DockContainer() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void PaintNcExtra(CDC* pDC, int left, int top, int right, int bottom) override;
  void GetEdgeRect(CRect& rect, UINT nDockBarId) override;

  virtual BOOL IsCaptionShown() const;
  virtual void RecalcTabLayout();
  virtual void GetTabClientRect(CRect* pRect, int nWithStrip) const;
  virtual void PaintCaption(CDC* pDC, int left, int top, int right, int bottom);
  virtual void FillTriangle(CDC* pDC, const POINT* pPoints);
  virtual void ToggleExpanded();

  BOOL AddBar(CWnd* pWnd, const WCHAR* pszTitle, const WCHAR* pszName, UINT nIconId, int nStyle);
  void ShowContainer(BOOL bShow, BOOL bDelay);
  void SelectTab(const WCHAR* pszName);
  void SetCurrentTab(int nIndex);
  CQZ_DockTab* FindTab(int nIndex) const;
  BOOL AttachTab(CQZ_DockTab* pTab);  // takes the record
  CQZ_DockTab* DetachCurrentTab();   // gives the record to the caller
  BOOL AttachAllFrom(CQZ_DockContainer* pOther);
  void RelayoutTabs();
  void EnableDocking(DWORD dwDockStyle);
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  int GetTabStyle() const { return m_nTabStyle; }
  CQZ_DockContext* GetDockContext() const;

  CWnd* m_pOwnerFrame = nullptr;
  int m_nCurTab = -1;
  int m_nTabStyle = kQZ_TabStyleTop;
  CString m_strTitle;
  BOOL m_bFocus = FALSE;
  CRect m_rcHandle;
  CRect m_rcHandleHit;
  CQZ_CloseButton m_btnClose;
  CRect m_rcCloseDrawn;     // where the close button was last drawn
  BOOL m_bCloseInWindow = FALSE;  // m_rcCloseDrawn in window (caption) or client (strip) coordinates
  CSize m_sizeSavedVert;
  CSize m_sizeSavedHorz;
  BOOL m_bCollapsed = FALSE;
  CFont m_font;
  std::vector<CQZ_DockTab*> m_tabs;
  std::vector<CQZ_DockContext*> m_dockContexts;

 protected:
  void PaintTabs(CDC* pDC);
  void TrackTabDrag();
  void OnTabDragMove(CPoint screenPoint);
  void BeginDockDrag(CPoint screenPoint);
  int TabFromPoint(CPoint clientPoint) const;
  CPoint HandlePoint(CPoint clientPoint) const;
  void FillHandle(CDC* pDC, const CRect& rect);
  CRect StripRect() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

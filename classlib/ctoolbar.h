// Toolbars: a control bar over the system's toolbar control. Buttons come
// from a toolbar resource (their ids and image size) and its bitmap, or
// from SetButtons and a bitmap. Docked the buttons run in one row (one
// column on the left or right); floating they wrap to the most recently
// used width. The idle update enables and checks the buttons from their
// command handlers; with CBRS_TOOLTIPS buttons show the tip of their
// command string ("prompt\ntip"), with CBRS_FLYBY the prompt goes to the
// status bar while the mouse is over a button.
#pragma once

#include "classlib/ccontrolbar.h"
#include "classlib/controls.h"

// Button styles: the control's button style in the low byte, its state in
// the next one (TBBS_DISABLED being the control's enabled bit inverted).
#define TBBS_BUTTON TBSTYLE_BUTTON
#define TBBS_SEPARATOR TBSTYLE_SEP
#define TBBS_CHECKBOX TBSTYLE_CHECK
#define TBBS_GROUP TBSTYLE_GROUP
#define TBBS_CHECKGROUP TBSTYLE_CHECKGROUP
#define TBBS_DROPDOWN TBSTYLE_DROPDOWN
#define TBBS_AUTOSIZE TBSTYLE_AUTOSIZE
#define TBBS_NOPREFIX TBSTYLE_NOPREFIX
#define TBBS_CHECKED (TBSTATE_CHECKED << 8)
#define TBBS_PRESSED (TBSTATE_PRESSED << 8)
#define TBBS_DISABLED (TBSTATE_ENABLED << 8)
#define TBBS_INDETERMINATE (TBSTATE_INDETERMINATE << 8)
#define TBBS_HIDDEN (TBSTATE_HIDDEN << 8)
#define TBBS_WRAPPED (TBSTATE_WRAP << 8)

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
              UINT nID = AFX_IDW_TOOLBAR);
  // dwCtrlStyle: the toolbar control's styles (TBSTYLE_FLAT, ...);
  // rcBorders: the bar's borders around the buttons.
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);

  // The buttons of toolbar resource nIDResource (id 0: a separator) with
  // the bitmap of the same id. FALSE when either is missing or damaged.
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadToolBar(const WCHAR* pszResourceName);
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(const WCHAR* pszResourceName);
  BOOL SetBitmap(HBITMAP hbmImageWell);  // the toolbar takes the bitmap
  // Replaces the buttons: ids in order (0: separator), images numbered
  // along; a null array makes nIDCount separators.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);

  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  // For a separator iImage is its width.
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, const WCHAR* pszText);
  CString GetButtonText(int nIndex) const;
  // The control under the bar (the same window).
  CToolBarCtrl& GetToolBarCtrl() const;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const override;
  // Tooltips follow CBRS_TOOLTIPS.
  void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

  int m_nMRUWidth;  // the floating width last committed

 protected:
  int HitTestCommand(CPoint point) const override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  int ButtonCount() const;
  TBBUTTON Button(int nIndex) const;
  void SetState(int nIndex, BYTE state);
  // Sets the wrap states for buttons in rows of at most nWidth pixels
  // (every button on its own row when bColumn) and returns the bar's size.
  CSize WrapButtons(int nWidth, bool bColumn);
  CSize ButtonBounds() const;
};

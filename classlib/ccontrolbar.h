// Control bars: windows along the edges of a frame (toolbars, the status
// bar, dialog bars) that take their part of the frame's client area through
// WM_SIZEPARENT, update their items' command states at idle time, and can
// be docked into the frame's dock bars or float in a small frame of their
// own. The bar style (CBRS_*) is kept apart from the window style.
#pragma once

#include "classlib/command_ids.h"
#include "classlib/cwnd.h"

// Bar styles: alignment (where the bar sits or may dock) and borders.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Modes of CalcDynamicLayout.
#define LM_STRETCH 0x01   // the bar stretches across the frame
#define LM_HORZ 0x02      // horizontal (else vertical)
#define LM_MRUWIDTH 0x04  // the most recently used floating width
#define LM_HORZDOCK 0x08  // docked at the top or bottom
#define LM_VERTDOCK 0x10  // docked at the left or right
#define LM_LENGTHY 0x20   // the length given is the height (else the width)
#define LM_COMMIT 0x40    // remember the size as the floating size

#define AFX_IDW_DOCKBAR_FLOAT 0xE81F
#define AFX_IDW_DIALOGBAR 0xE805

class CDockBar;
class CDockContext;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  // Destroys the window, leaves the dock site's list and deletes the dock context.
  ~CControlBar() override;
  CControlBar* AsControlBar() override { return this; }

  // Sizes. Fixed: with bStretch the full length along the frame; bHorz the
  // orientation. Dynamic: nLength -1 asks for the docked or most recently
  // used size, otherwise the size that fits nLength along the mode's axis.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
  // The rectangle inside the borders and gripper.
  virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

  // The bar's items take their command states from pTarget (idle update).
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

  void SetBarStyle(DWORD dwStyle);
  // Called by SetBarStyle when the style changes.
  virtual void OnBarStyleChange(DWORD, DWORD) {}
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
  void SetBorders(const RECT& r) { SetBorders(r.left, r.top, r.right, r.bottom); }
  CRect GetBorders() const;
  int GetCount() const { return m_nCount; }

  // Docking: the sides the bar may dock on (CBRS_ALIGN_*, CBRS_FLOAT_MULTI);
  // a bar allowed to dock gets a dock context that drags it.
  void EnableDocking(DWORD dwDockStyle);
  BOOL IsFloating() const;
  virtual BOOL IsDockBar() const { return FALSE; }
  CFrameWnd* GetDockingFrame() const;
  // Visible counting a pending delayed show or hide.
  BOOL IsVisible() const;
  // Shows or hides the bar at the frame's next layout.
  void DelayShow(BOOL bShow);
  // Applies a pending delayed show or hide (through lpLayout's deferred
  // positioning when it has one); returns the window style as it will be.
  DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);

  // The window that receives the bar's commands and notifications (the
  // frame the bar was made in unless set).
  void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = SafeHwnd(pOwnerWnd); }
  CWnd* GetOwner() const { return FromHandle(m_hWndOwner); }

  // The small integer that keeps this bar's place in a dock bar it left
  // (unique per bar, so bars sharing a control id keep their own places).
  UINT_PTR GetPlaceHolder();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Draws the bar's borders (the rectangle shrinks inside them), the gripper
  // and the non-client background.
  virtual void DrawBorders(CDC* pDC, CRect& rect);
  virtual void DrawGripper(CDC* pDC, const CRect& rect);
  void EraseNonClient();

  enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4, statusSet = 8 };

  DWORD m_dwStyle = 0;      // the bar style
  DWORD m_dwDockStyle = 0;  // where the bar may dock
  int m_cxLeftBorder = 0;
  int m_cxRightBorder = 0;
  int m_cyTopBorder = 0;
  int m_cyBottomBorder = 0;
  int m_cxDefaultGap = 2;
  int m_nCount = 0;  // items (buttons, panes)
  UINT m_nStateFlags = 0;
  BOOL m_bAutoDelete = FALSE;  // the object is deleted with its window
  CFrameWnd* m_pDockSite = nullptr;
  CDockBar* m_pDockBar = nullptr;
  CDockContext* m_pDockContext = nullptr;

 protected:
  // Common to every bar's creation: the bar style, the owner frame and its list of bars.
  void PrepareCreate(CWnd* pParentWnd, DWORD dwStyle);
  // Updates the command states of the child controls (dialog bars, pane
  // controls): handlers of the bar itself first, then of pTarget.
  void UpdateChildControls(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
  // The id of the item under the point (client coordinates) for fly-by text; -1 for none.
  virtual int HitTestCommand(CPoint) const { return -1; }
  // Non-client insets of the borders and gripper.
  CRect NonClientInsets() const;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* pParams);
  afx_msg void OnNcPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateFlyBy(const MSG* pMsg);
  int m_nFlyById = -1;
  HWND m_hWndOwner = nullptr;
  UINT_PTR m_nPlaceHolder = 0;
};

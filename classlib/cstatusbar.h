// The status bar: a control bar over the system's status control, with
// panes named by indicator ids. A pane's text starts as the string
// resource of its id and its width as that text's; a stretching pane takes
// what the others leave. The idle update enables, checks (pops out) and
// sets the text of each pane from its command-UI handler; a disabled pane
// shows no text. The window text is the first pane's.
#pragma once

#include <vector>

#include "classlib/ccontrolbar.h"
#include "classlib/controls.h"

#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar() = default;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT nID = AFX_IDW_STATUS_BAR);
  // dwCtrlStyle: the status control's styles (SBARS_SIZEGRIP, ...).
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);

  // One pane per id (0: a pane without text of its own; the first such
  // pane at index 0 stretches and has no borders).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
  BOOL SetPaneText(int nIndex, const WCHAR* pszNewText, BOOL bUpdate = TRUE);
  CStatusBarCtrl& GetStatusBarCtrl() const;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  struct Pane {
    UINT nID;
    UINT nStyle;
    int cxText;  // the text's width; the pane adds its borders
    CString strText;
  };
  bool InRange(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size());
  }
  int TextWidth(const CString& text) const;
  void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
  void ShowPaneText(int nIndex);
  std::vector<Pane> m_panes;
  int m_nMinHeight = 0;  // SB_SETMINHEIGHT, which the control does not report
};

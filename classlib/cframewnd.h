// Frame windows: the window around one or more views, with a menu,
// accelerators, an icon and a title that follows the active document.
// Commands reach the active view (and through it its document) first, then
// the frame, then the application. A frame's object is made with new and
// deletes itself when its window is gone.
#pragma once

#include <vector>

#include "classlib/command_ids.h"
#include "classlib/cwnd.h"

class CView;
class CDocTemplate;
class CDockBar;

// What a frame needs to make its view: given to LoadFrame and handed on to
// the view's creation.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// Frame styles kept in the window style's class-specific bits.
#define FWS_ADDTOTITLE 0x00008000L   // the document's name goes into the title
#define FWS_PREFIXTITLE 0x00040000L  // "document - application" rather than the reverse
#define FWS_SNAPTOBARS 0x00200000L

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  static const CRect rectDefault;  // the system's default position and size
  // The size a frame made in the rectangle is created with: the system's
  // default (CW_USEDEFAULT) with rectDefault's place.
  static CSize CreationSize(const RECT& rect);

  CFrameWnd();
  ~CFrameWnd() override;
  CFrameWnd* AsFrameWnd() override { return this; }

  // The frame of resource nIDResource: its menu, accelerator table, icon and
  // title (the string's first line) come from resources of that id.
  virtual BOOL LoadFrame(UINT nIDResource,
                         DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL Create(const WCHAR* pszClassName, const WCHAR* pszWindowName,
              DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CWnd* pParentWnd = nullptr, const WCHAR* pszMenuName = nullptr, DWORD dwExStyle = 0,
              CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // Views.
  virtual CFrameWnd* GetActiveFrame() { return this; }
  // The frame's own active view: an MDI main frame has none (its active
  // child's is GetActiveFrame()->GetActiveView()).
  CView* GetActiveView() const { return m_pViewActive; }
  // Makes the view active: the old one and the new one hear of it through
  // OnActivateView, and with bNotify the new one gets the focus.
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  // Makes the first view active, sends every view its initial update and
  // shows the frame (with bMakeVisible).
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);

  // Layout: pending delayed shows and hides of the bars are applied, the
  // bars take their places, the view the rest. The delayed form runs at the
  // next idle time.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout(BOOL bNotify = TRUE);
  // While the layout is held, RecalcLayout only marks it due, and the bars
  // keep their delayed shows and hides; the last release lays the frame out
  // once if anything asked for it. Bars shown and hidden meanwhile ask for
  // it only when one of them ends up shown or hidden.
  void HoldLayout() { ++m_nLayoutHolds; }
  void ReleaseLayout();
  CControlBar* GetControlBar(UINT nID);

  // Control bars. EnableDocking makes the dock bars of the sides in
  // dwDockStyle (CBRS_ALIGN_*); DockControlBar docks into the dock bar of
  // nDockBarID (0: the first side the bar accepts) at lpRect (screen, null
  // for its remembered or a new row); FloatControlBar floats the bar in a
  // frame of m_pFloatingFrameClass with its top-left at point (screen).
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, const RECT* lpRect = nullptr);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, const RECT* lpRect = nullptr);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L);
  // Shows or hides the bar now, or with bDelay at the next layout.
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  // The side (CBRS_ALIGN_*) of a dock bar accepting dwDockStyle that rect
  // (screen) touches, 0 for none; *ppDockBar receives the dock bar.
  DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = nullptr);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  // The status bar's message pane: a text, or the first line of a string resource.
  void SetMessageText(const WCHAR* pszText);
  void SetMessageText(UINT nID);

  // The dock bars' ids and styles, in the order they are made and searched.
  static const DWORD dwDockBarMap[4][2];
  CRuntimeClass* m_pFloatingFrameClass = nullptr;
  std::vector<CControlBar*> m_listControlBars;

  // Title.
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(const WCHAR* pszDocName);
  void SetTitle(const WCHAR* pszTitle) { m_strTitle = pszTitle; }
  CString GetTitle() const { return m_strTitle; }
  // The menu shown while this frame is active (MDI frames swap menus).
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  HMENU GetDefaultMenu() const { return m_hMenuDefault; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override { delete this; }

  HMENU m_hMenuDefault = nullptr;  // the menu of LoadFrame; destroyed with the frame
  HACCEL m_hAccelTable = nullptr;
  BOOL m_bAutoMenuEnable = TRUE;  // menu items without a handler are disabled
  int m_nWindow = -1;             // the window's number among its document's (":2"), -1 for none
  UINT m_nIDHelp = 0;
  CRect m_rectBorder;  // space kept free around the view

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  // Loads the frame's accelerator table once.
  BOOL LoadAccelTable(const WCHAR* pszResourceName);
  // The window class registered for a frame with the icon of nIDResource.
  static const WCHAR* FrameClassName(UINT nIDResource, UINT nClassStyle);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  // An activated frame puts its visible floating bars back above itself.
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  enum IdleFlags { idleLayout = 1, idleNotify = 2 };
  UINT m_nIdleFlags = 0;
  BOOL m_bInRecalcLayout = FALSE;
  int m_nLayoutHolds = 0;
  BOOL m_bBarsShownWhileHeld = FALSE;
  BOOL AnyBarAwaitsShowOrHide() const;
  CView* m_pViewActive = nullptr;
  CString m_strTitle;
  // The text the window was last given; what it shows may differ, as the
  // system adds a maximised document window's name to an MDI frame's.
  CString m_strShownTitle;
};

// Holds a frame's layout for a scope (CFrameWnd::HoldLayout); a null frame
// holds nothing.
class CFrameLayoutHold {
 public:
  explicit CFrameLayoutHold(CFrameWnd* pFrame) : m_pFrame(pFrame) {
    if (m_pFrame) m_pFrame->HoldLayout();
  }
  ~CFrameLayoutHold() {
    if (m_pFrame) m_pFrame->ReleaseLayout();
  }
  CFrameLayoutHold(const CFrameLayoutHold&) = delete;
  CFrameLayoutHold& operator=(const CFrameLayoutHold&) = delete;

 private:
  CFrameWnd* m_pFrame;
};

// A frame with a small caption (a tool window), for floating palettes.
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
 public:
  CMiniFrameWnd() = default;
  BOOL Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
              const RECT& rect, CWnd* pParentWnd = nullptr, UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, const WCHAR* pszClassName, const WCHAR* pszWindowName,
                DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = nullptr, UINT nID = 0);
  DWORD GetMiniStyle() const { return m_dwMiniStyle; }
  void ModifyMiniStyle(DWORD dwRemove, DWORD dwAdd) {
    m_dwMiniStyle = (m_dwMiniStyle & ~dwRemove) | dwAdd;
  }
  // Grows a client rectangle to the window of a small frame with these styles.
  static void CalcBorders(RECT* lpClientRect, DWORD dwStyle = WS_THICKFRAME | WS_CAPTION,
                          DWORD dwExStyle = 0);

 private:
  DWORD m_dwMiniStyle = 0;  // the MFS_ flags, kept out of the window style
};

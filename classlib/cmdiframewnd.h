// The multiple-document frames: the main frame holds the MDI client, whose
// children are the document frames. The active child's menu (its
// template's shared menu) replaces the main frame's own while it is active;
// commands go to the active child (its view, then the child frame), then to
// the main frame, then to the application.
#pragma once

#include "classlib/cframewnd.h"

#define AFX_IDM_FIRST_MDICHILD 0xFF00  // the Window menu's entries of the children

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)
 public:
  CMDIFrameWnd() = default;

  HWND m_hWndMDIClient = nullptr;

  // Makes the MDI client; the window list goes into pWindowMenu.
  virtual BOOL CreateClient(LPCREATESTRUCT lpcs, CMenu* pWindowMenu);
  // The submenu that lists the children: the one before last of the menu.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  // Makes a child; null when it cannot be made. While a maximised child is
  // made, the menu bar and the title change several times over (a maximised
  // child before it is restored, the new one's buttons join the menu bar):
  // the frame's caption and menu bar are then drawn and titled once, when
  // the child is there.
  HWND MDICreate(const MDICREATESTRUCTW& mdi);
  void MDIActivate(CWnd* pWndActivate);
  void MDINext() { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
  void MDIPrev() { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
  void MDICascade() { ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
  void MDITile(int nType = MDITILE_HORIZONTAL) {
    ::SendMessageW(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
  }
  void MDIIconArrange() { ::SendMessageW(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
  void MDIMaximize(CWnd* pWnd) {
    ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(SafeHwnd(pWnd)), 0);
  }
  void MDIRestore(CWnd* pWnd) {
    ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(SafeHwnd(pWnd)), 0);
  }
  // Shows pFrameMenu as the frame's menu (the window list in pWindowMenu);
  // returns the menu shown before.
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
  HMENU SetMenuAndWindowList(HMENU hMenu);

  CFrameWnd* GetActiveFrame() override;
  // The active child's menu, else hMenuAlt or the frame's default menu.
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The last child is going: the title names no document (the going child
  // is still the active one while it is deactivated).
  void OnLastChildGone();
  // While a maximised child is made the maximised one before it is
  // restored behind it, covered: its layout waits until it shows again.
  BOOL IsRestoredBehindNewChild(HWND hWnd) const { return hWnd && hWnd == m_hWndRestoredBehind; }
  // Lays out the children whose layout waited, once no maximised child
  // covers them.
  void LayOutUncoveredChildren();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  afx_msg void OnWindowCommand(UINT nID);
  afx_msg void OnUpdateWindowCommand(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void RedrawCaptionAndMenuBar();

  BOOL m_bTitleHeld = FALSE;         // set while a maximised child is made
  BOOL m_bCaptionHeld = FALSE;       // the caption and menu bar were to be drawn then
  HWND m_hWndNamedChild = nullptr;  // the maximised child the title names
  HWND m_hWndRestoredBehind = nullptr;  // set while a maximised child is made
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd() = default;

  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  // Makes the child through the MDI client of pParentWnd (the main window when null).
  virtual BOOL Create(const WCHAR* pszClassName, const WCHAR* pszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = nullptr,
                      CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL DestroyWindow() override;  // through the MDI client, which activates the next child

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy() { DestroyWindow(); }
  void MDIMaximize();
  void MDIRestore();

  void ActivateFrame(int nCmdShow = -1) override;
  // Shows the shared menu (or hMenuAlt) while active; the frame's default
  // menu when the last child goes.
  virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  HMENU m_hMenuShared = nullptr;    // the template's; not owned
  HACCEL m_hAccelShared = nullptr;  // the template's; not owned
  BOOL m_bLayoutWaits = FALSE;      // sized while covered, not laid out since
  BOOL m_bLeaving = FALSE;          // deactivated with no child after it: it is going

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

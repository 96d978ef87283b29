// Commands travel from a frame to its view, then the frame's own map, then
// the application; update handlers give menu items their states; disabled
// commands are not run; accelerators translate through the PreTranslate
// chain; idle time updates the command states of bars.
#include <vector>

#include "classlib/cwnd.h"
#include "support/win_gtest.h"
#include "test_app.h"

namespace {

class TestView : public CWnd {
 public:
  std::vector<UINT> commands;

 protected:
  afx_msg void OnView() { commands.push_back(kCmdView); }
  afx_msg void OnShared() { commands.push_back(kCmdShared); }
  afx_msg BOOL OnDeclined(UINT) { return FALSE; }
  afx_msg void OnRange(UINT id) { commands.push_back(id); }
  afx_msg void OnUpdateView(CCmdUI* pCmdUI) { pCmdUI->SetText(L"View item"); }
  afx_msg void OnUpdateShared(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestView, CWnd)
ON_COMMAND(kCmdView, OnView)
ON_COMMAND(kCmdShared, OnShared)
ON_COMMAND_EX(kCmdDeclined, OnDeclined)
ON_COMMAND_RANGE(kCmdRangeFirst, kCmdRangeLast, OnRange)
ON_UPDATE_COMMAND_UI(kCmdView, OnUpdateView)
ON_UPDATE_COMMAND_UI(kCmdShared, OnUpdateShared)
END_MESSAGE_MAP()

// Offers every command to its view first, then itself, then the application.
class TestFrame : public CWnd {
 public:
  TestView view;
  std::vector<UINT> commands;
  HACCEL accelerators = nullptr;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (view.OnCmdMsg(nID, nCode, pExtra, pInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo)) return TRUE;
    return AfxApp()->OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    return accelerators && ::TranslateAcceleratorW(m_hWnd, accelerators, pMsg);
  }

 protected:
  afx_msg void OnFrame() { commands.push_back(kCmdFrame); }
  afx_msg void OnShared() { commands.push_back(kCmdShared); }
  afx_msg void OnDeclined() { commands.push_back(kCmdDeclined); }
  afx_msg void OnDisabled() { commands.push_back(kCmdDisabled); }
  afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  afx_msg void OnUpdateShared(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CWnd)
ON_COMMAND(kCmdFrame, OnFrame)
ON_COMMAND(kCmdShared, OnShared)
ON_COMMAND(kCmdDeclined, OnDeclined)
ON_COMMAND(kCmdDisabled, OnDisabled)
ON_UPDATE_COMMAND_UI(kCmdDisabled, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kCmdShared, OnUpdateShared)
END_MESSAGE_MAP()

// A bar that asks its frame for the state of one command at idle time.
class TestBar : public CWnd {
 public:
  UINT id = kCmdDisabled;
  int updates = 0;
  BOOL enabled = TRUE;

 protected:
  afx_msg LRESULT OnIdleUpdate(WPARAM disableIfNoHandler, LPARAM) {
    class BarCmdUI : public CCmdUI {
     public:
      BOOL* enabled;
      void Enable(BOOL on) override {
        *enabled = on;
        m_bEnableChanged = TRUE;
      }
    } state;
    state.enabled = &enabled;
    state.m_nID = id;
    state.DoUpdate(CWnd::FromHandlePermanent(::GetParent(m_hWnd)),
                   static_cast<BOOL>(disableIfNoHandler));
    ++updates;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

class Routing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                               nullptr));
    ASSERT_TRUE(frame.view.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), &frame, 1));
    TheTestApp().appCommands = 0;
  }
  void TearDown() override { frame.DestroyWindow(); }
  void Command(UINT id) { frame.SendMessage(WM_COMMAND, id, 0); }

  TestFrame frame;
};

TEST_F(Routing, CommandsReachTheFirstTargetWithAHandler) {
  for (UINT id :
       std::vector<UINT>{kCmdView, kCmdFrame, kCmdApp, kCmdShared, kCmdDeclined, kCmdNone, 40011})
    Command(id);
  EXPECT_EQ(frame.view.commands, (std::vector<UINT>{kCmdView, kCmdShared, 40011u}));
  EXPECT_EQ(frame.commands, (std::vector<UINT>{kCmdFrame, kCmdDeclined}));
  EXPECT_EQ(TheTestApp().appCommands, 1);
}

TEST_F(Routing, UpdateHandlersSetMenuStatesAndDisabledCommandsDoNotRun) {
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  for (UINT id :
       std::vector<UINT>{kCmdView, kCmdFrame, kCmdApp, kCmdShared, kCmdDisabled, kCmdNone}) {
    popup.AppendMenu(MF_STRING, id, L"item");
  }
  popup.AppendMenu(MF_SEPARATOR);
  CCmdUI::UpdateMenu(&popup, &frame, TRUE);

  auto state = [&](UINT id) { return popup.GetMenuState(id, MF_BYCOMMAND); };
  EXPECT_FALSE(state(kCmdView) & MF_GRAYED);
  EXPECT_FALSE(state(kCmdFrame) & MF_GRAYED);   // no update handler, but a command handler
  EXPECT_TRUE(state(kCmdApp) & MF_CHECKED);     // the application's update handler
  EXPECT_TRUE(state(kCmdShared) & MF_CHECKED);  // the view routed on to the frame
  EXPECT_TRUE(state(kCmdDisabled) & MF_GRAYED);
  EXPECT_TRUE(state(kCmdNone) & MF_GRAYED);  // nobody handles it
  CString text;
  popup.GetMenuString(kCmdView, text, MF_BYCOMMAND);
  EXPECT_EQ(text, L"View item");

  Command(kCmdDisabled);  // as from a menu or an accelerator: refused
  EXPECT_TRUE(frame.commands.empty());
}

TEST_F(Routing, AcceleratorsTranslateThroughThePreTranslateChain) {
  ACCEL accel = {FVIRTKEY, VK_F5, static_cast<WORD>(kCmdView)};
  frame.accelerators = ::CreateAcceleratorTableW(&accel, 1);
  TheTestApp().m_pMainWnd = &frame;
  // The key goes to the view; the frame above it translates it.
  frame.view.PostMessage(WM_KEYDOWN, VK_F5, 0);
  EXPECT_TRUE(TheTestApp().PumpMessage());
  EXPECT_EQ(frame.view.commands, (std::vector<UINT>{kCmdView}));
  TheTestApp().m_pMainWnd = nullptr;
  ::DestroyAcceleratorTable(frame.accelerators);
  frame.accelerators = nullptr;
}

TEST_F(Routing, IdleTimeUpdatesTheBarsOfTheMainWindow) {
  TestBar bar;
  ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 100, 100, 120), &frame, 2));
  frame.ShowWindow(SW_SHOWNA);
  TheTestApp().m_pMainWnd = &frame;
  EXPECT_TRUE(TheTestApp().OnIdle(0));  // more idle work follows
  EXPECT_EQ(bar.updates, 1);
  EXPECT_FALSE(bar.enabled);  // kCmdDisabled's update handler ran through the frame
  bar.id = kCmdNone;
  TheTestApp().OnIdle(0);
  EXPECT_FALSE(bar.enabled);  // no handler at all: disabled
  bar.id = kCmdFrame;
  TheTestApp().OnIdle(0);
  EXPECT_TRUE(bar.enabled);
  EXPECT_FALSE(TheTestApp().OnIdle(1));  // temporary objects go; idle work is done
  TheTestApp().m_pMainWnd = nullptr;
}

}  // namespace

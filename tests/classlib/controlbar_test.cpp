// Control bars on a frame: rows of docked toolbars, a bar docked beside
// another, hidden bars keeping their places, delayed showing and hiding, a
// held layout, floating and re-docking (by call and by a drag), wrapping of
// a floating toolbar, the idle update of toolbar buttons and status-bar
// panes, and a dialog bar.
#include <vector>

#include "classlib/cdialogbar.h"
#include "classlib/cdockbar.h"
#include "classlib/cdockcontext.h"
#include "classlib/cmdiframewnd.h"
#include "classlib/cminidockframewnd.h"
#include "classlib/cstatusbar.h"
#include "classlib/ctoolbar.h"
#include "support/win_gtest.h"
#include "test_app.h"
#include "test_resource.h"

namespace {

// Supplies the command and update handlers that the idle update looks for. ID_TB_THIRD is left out
// of the map on purpose, so that its button shows what happens to a command without a handler.
class DockFrame : public CFrameWnd {
 public:
  int barButtonClicks = 0;

 protected:
  // Does nothing, but its presence in the map is what keeps the buttons of these commands enabled.
  afx_msg void OnCommandHandled() {}
  afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  // Disables the pane, which then hides its text although the bar still remembers it.
  afx_msg void OnUpdateCaps(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  afx_msg void OnUpdatePage(CCmdUI* pCmdUI) { pCmdUI->SetText(L"Page 3 of 9"); }
  afx_msg void OnBarButton() { ++barButtonClicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DockFrame, CFrameWnd)
ON_COMMAND(ID_TB_FIRST, OnCommandHandled)
ON_COMMAND(ID_TB_SECOND, OnCommandHandled)
ON_COMMAND(ID_TB_CHECKED, OnCommandHandled)
ON_UPDATE_COMMAND_UI(ID_TB_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_PANE_CAPS, OnUpdateCaps)
ON_UPDATE_COMMAND_UI(ID_PANE_PAGE, OnUpdatePage)
ON_COMMAND(IDC_BAR_BUTTON, OnBarButton)
END_MESSAGE_MAP()

const DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                            CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// The window's rectangle in the client coordinates of another.
CRect RectIn(const CWnd& wnd, const CWnd& parent) {
  // GetWindowRect answers in screen coordinates, so both corners are then mapped into the other
  // window's client area.
  CRect r;
  wnd.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

// Posts a mouse message to the bar for a screen point, as the drag loop reads it.
void PostMouse(const CWnd& bar, UINT message, CPoint screen) {
  // The point was passed by value, so the caller's copy stays in screen coordinates. The WORD
  // casts below keep the low 16 bits, which lets a negative coordinate, left of or above the bar,
  // survive the packing.
  bar.ScreenToClient(&screen);
  ::PostMessageW(bar.m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

// Gives each test a fresh frame with a view, and toolbars the test creates as it needs them. The
// frame is made with new and ended through DestroyWindow in TearDown, which runs before the
// toolbar members are destructed.
class ControlBars : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new DockFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"bars", WS_OVERLAPPEDWINDOW, CRect(20, 20, 660, 480)));
    // Its size does not matter: the frame's layout gives the pane with this id whatever room the
    // bars leave.
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), frame,
                            AFX_IDW_PANE_FIRST));
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    // Has to come before any DockControlBar call, because it prepares the frame's dock bars on all
    // four sides.
    frame->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }

  // An empty list loads the five-item toolbar resource; otherwise the ids become buttons, with 0
  // standing for a separator. A failed ASSERT here leaves just this helper, and the calling test
  // carries on.
  void MakeToolBar(CToolBar& bar, const std::vector<UINT>& ids) {
    ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, kToolBarStyle));
    if (ids.empty()) {
      ASSERT_TRUE(bar.LoadToolBar(IDR_TESTTOOLBAR));
    } else {
      ASSERT_TRUE(bar.SetButtons(ids.data(), static_cast<int>(ids.size())));
      bar.SetSizes(CSize(23, 22), CSize(16, 15));
    }
    bar.EnableDocking(CBRS_ALIGN_ANY);
  }

  // Rows [a c] and [b] in the top dock bar: c docked beside a by a
  // rectangle one pixel to the right of a's.
  void DockThree() {
    MakeToolBar(a, {});
    MakeToolBar(b, {ID_TB_THIRD, ID_TB_SIXTH});
    MakeToolBar(c, {ID_TB_FIRST, 0, ID_TB_SECOND});
    frame->DockControlBar(&a);
    frame->DockControlBar(&b);
    // Docking leaves the positions to the next layout, so without this call the rectangle read
    // below would not be a's docked place.
    frame->RecalcLayout();
    CRect beside;
    a.GetWindowRect(&beside);
    beside.OffsetRect(1, 0);
    frame->DockControlBar(&c, AFX_IDW_DOCKBAR_TOP, &beside);
    frame->RecalcLayout();
  }

  // The cast is unchecked, so the id must be that of a dock bar and not of another control bar.
  CDockBar* Dock(UINT id) { return static_cast<CDockBar*>(frame->GetControlBar(id)); }
  // Copies the raw slots: a bar's address, null at a row boundary, or a small number that holds
  // the place of a floating bar.
  std::vector<void*> Entries(CDockBar* dock) {
    std::vector<void*> entries;
    for (int i = 0; i < dock->m_arrBars.GetSize(); ++i) entries.push_back(dock->m_arrBars[i]);
    return entries;
  }

  DockFrame* frame = nullptr;
  CWnd view;
  CToolBar a, b, c, d;
};

TEST_F(ControlBars, BarsDockInRowsBesideEachOtherAndOnTheSides) {
  DockThree();
  CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
  ASSERT_NE(top, nullptr);
  // The nulls enclose the rows: null, a, c, null, b, null reads as row [a c] followed by row [b].
  EXPECT_EQ(Entries(top), (std::vector<void*>{nullptr, &a, &c, nullptr, &b, nullptr}));
  CRect ra = RectIn(a, *top), rb = RectIn(b, *top), rc = RectIn(c, *top);
  EXPECT_EQ(ra.TopLeft(), CPoint(0, 0));
  // The arguments ask for the size of a horizontal bar that is not stretched to the frame.
  EXPECT_EQ(ra.Size(), a.CalcFixedLayout(FALSE, TRUE));
  EXPECT_EQ(rc.TopLeft(), CPoint(ra.right, 0));
  EXPECT_EQ(rb.TopLeft(), CPoint(0, ra.Height()));
  CRect rtop = RectIn(*top, *frame);
  EXPECT_EQ(rtop.TopLeft(), CPoint(0, 0));
  EXPECT_EQ(rtop.Height(), ra.Height() + rb.Height() + 1);  // its bottom border

  MakeToolBar(d, {ID_TB_FIRST, ID_TB_SECOND, ID_TB_THIRD});
  frame->DockControlBar(&d, AFX_IDW_DOCKBAR_LEFT);
  frame->RecalcLayout();
  CDockBar* left = Dock(AFX_IDW_DOCKBAR_LEFT);
  CRect rd = RectIn(d, *left);
  EXPECT_GT(rd.Height(), rd.Width());  // one button per row
  EXPECT_EQ(d.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
  CRect rleft = RectIn(*left, *frame);
  // The top dock bar takes the full width first, so the left one starts below it and the view gets
  // the corner that remains.
  EXPECT_EQ(rleft.top, rtop.bottom);
  CRect rview = RectIn(view, *frame);
  EXPECT_EQ(rview.TopLeft(), CPoint(rleft.right, rtop.bottom));
}

TEST_F(ControlBars, HiddenBarsKeepTheirPlacesAndDelayedShowingWaitsForTheLayout) {
  DockThree();
  CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
  CRect ra = RectIn(a, *top), rb = RectIn(b, *top), rc = RectIn(c, *top);
  CRect rtop = RectIn(*top, *frame);

  // The last argument asks for a delay. Until the layout runs, IsVisible already reports the
  // requested state while IsWindowVisible still reports the window as it is.
  frame->ShowControlBar(&a, FALSE, TRUE);
  EXPECT_TRUE(a.IsWindowVisible());
  EXPECT_FALSE(a.IsVisible());
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);  // the delayed layout runs at idle time
  EXPECT_FALSE(a.IsWindowVisible());
  // Bar c does not slide left into the gap, since the hidden bar keeps its place in the row.
  EXPECT_EQ(RectIn(c, *top), rc);
  // Slot 0 is the leading null, so the first bar sits at 1.
  EXPECT_EQ(top->FindBar(&a), 1);
  EXPECT_EQ(top->GetDockedCount(), 3);
  EXPECT_EQ(top->GetDockedVisibleCount(), 2);

  frame->ShowControlBar(&b, FALSE, FALSE);  // at once: its row goes
  EXPECT_FALSE(b.IsWindowVisible());
  // Bar b was alone in its row, so the dock bar loses exactly b's height and the view moves up by
  // as much.
  EXPECT_EQ(RectIn(*top, *frame).Height(), rtop.Height() - rb.Height());
  EXPECT_EQ(RectIn(view, *frame).top, rtop.bottom - rb.Height());

  frame->ShowControlBar(&a, TRUE, TRUE);
  frame->ShowControlBar(&b, TRUE, TRUE);
  // Both requests were delayed, so nothing shows until RecalcLayout applies them together.
  EXPECT_FALSE(b.IsWindowVisible());
  frame->RecalcLayout();
  EXPECT_TRUE(a.IsWindowVisible());
  EXPECT_TRUE(b.IsWindowVisible());
  EXPECT_EQ(RectIn(a, *top), ra);
  EXPECT_EQ(RectIn(b, *top), rb);
  EXPECT_EQ(RectIn(*top, *frame), rtop);
}

// While the layout is held, bars shown and hidden at once wait, a bar
// hidden and shown again changes nothing, and the last release lays the
// frame out once.
TEST_F(ControlBars, AHeldLayoutWaitsForItsLastRelease) {
  DockThree();
  CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
  CRect rtop = RectIn(*top, *frame), rb = RectIn(b, *top), rview = RectIn(view, *frame);
  {
    // Holds are counted. This object takes one and HoldLayout a second; ReleaseLayout further down
    // drops the count to one, and the end of the scope releases the last.
    CFrameLayoutHold outer(frame);
    frame->HoldLayout();
    frame->ShowControlBar(&a, FALSE, FALSE);
    frame->ShowControlBar(&a, TRUE, FALSE);
    frame->ShowControlBar(&b, FALSE, FALSE);
    EXPECT_TRUE(b.IsWindowVisible());
    // The request is recorded at once even though the window has not changed yet.
    EXPECT_FALSE(b.IsVisible());
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);  // held at idle time too
    frame->ReleaseLayout();
    EXPECT_TRUE(b.IsWindowVisible());
    EXPECT_EQ(RectIn(view, *frame), rview);
  }
  EXPECT_TRUE(a.IsWindowVisible());
  EXPECT_FALSE(b.IsWindowVisible());
  EXPECT_EQ(RectIn(*top, *frame).Height(), rtop.Height() - rb.Height());
  EXPECT_EQ(RectIn(view, *frame).top, rview.top - rb.Height());
  // The count must not fall below zero. The immediate showing of b afterwards proves that the
  // frame still reacts normally.
  frame->ReleaseLayout();  // one release too many holds nothing
  frame->ShowControlBar(&b, TRUE, FALSE);
  EXPECT_TRUE(b.IsWindowVisible());
}

// The bars a dock bar measures for a layout, counted per dock bar.
class LayoutCounter {
 public:
  // A hook procedure gets no user pointer, so the target and the count are static and just one
  // counter may be alive at a time. Naming the current thread limits the hook to its own windows
  // and allows a null module.
  explicit LayoutCounter(HWND dockBar) {
    s_dockBar = dockBar;
    s_layouts = 0;
    m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &Record, nullptr, ::GetCurrentThreadId());
  }
  ~LayoutCounter() { ::UnhookWindowsHookEx(m_hook); }
  bool Hooked() const { return m_hook != nullptr; }
  static int Layouts() { return s_layouts; }

 private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The frame sends WM_SIZEPARENT to its bars when it lays them out, so a message to the watched
    // dock bar marks one layout.
    if (code == HC_ACTION && sent->message == WM_SIZEPARENT && sent->hwnd == s_dockBar)
      ++s_layouts;
    // Passing the call on keeps other installed hooks working.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static HWND s_dockBar;
  static int s_layouts;
  HHOOK m_hook = nullptr;
};
HWND LayoutCounter::s_dockBar = nullptr;
int LayoutCounter::s_layouts = 0;

// A bar hidden and shown again while the layout is held leaves the layout
// as it was: the release lays nothing out. One left hidden is laid out then.
TEST_F(ControlBars, ABarShownAgainWhileTheLayoutIsHeldNeedsNoLayout) {
  DockThree();
  // The order matters: the second case leaves a hidden, which would spoil the start of the other
  // one. Inside the loop c means the case and hides the toolbar of that name.
  const struct {
    bool leftHidden;
    int layouts;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    LayoutCounter counter(Dock(AFX_IDW_DOCKBAR_TOP)->m_hWnd);
    ASSERT_TRUE(counter.Hooked());
    {
      // The hold ends with this inner scope, so the layout it releases has already run when the
      // count is read.
      CFrameLayoutHold hold(frame);
      frame->ShowControlBar(&a, FALSE, TRUE);
      if (!c.leftHidden) frame->ShowControlBar(&a, TRUE, FALSE);
    }
    EXPECT_EQ(LayoutCounter::Layouts(), c.layouts) << "left hidden " << c.leftHidden;
    // The comparison with FALSE turns the BOOL into a bool, so any nonzero value compares
    // correctly.
    EXPECT_EQ(a.IsWindowVisible() != FALSE, !c.leftHidden);
  }
}

TEST_F(ControlBars, FloatingWrapsTheToolbarAndRedockingReturnsToThePlace) {
  DockThree();
  CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
  CRect ra = RectIn(a, *top);
  frame->FloatControlBar(&a, CPoint(300, 300));
  ASSERT_TRUE(a.IsFloating());
  auto* mini = dynamic_cast<CMiniDockFrameWnd*>(a.GetParentFrame());
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(a.GetBarStyle() & CBRS_FLOATING);
  // The slot now holds a small number instead of a pointer, so it must not be used as a bar. That
  // is why GetDockedControlBar answers null for it.
  auto mark = reinterpret_cast<UINT_PTR>(top->m_arrBars[1]);  // a's place is kept
  EXPECT_NE(mark, 0u);
  EXPECT_LT(mark, kDockPlaceHolderLimit);
  EXPECT_EQ(top->GetDockedControlBar(1), nullptr);
  CRect client, window;
  mini->GetClientRect(&client);
  a.GetWindowRect(&window);
  // The floating frame fits the bar exactly, with no spare client area.
  EXPECT_EQ(client.Size(), window.Size());
  // Two buttons' width: rows [0 1] [separator 3] [4].
  CRect first;
  a.GetItemRect(0, &first);
  // Asks for the size at the remembered width, which is still a single row, and commits nothing.
  // It serves as the measure for the wrapped size below.
  CSize oneRow = a.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
  // LM_COMMIT makes the wrapping stick and stores the resulting width as the most recently used
  // one.
  CSize wrapped = a.CalcDynamicLayout(2 * first.Width(), LM_HORZ | LM_COMMIT);
  EXPECT_EQ(a.m_nMRUWidth, wrapped.cx);
  // The commit changed the toolbar's rows, and this call fits the floating frame to them.
  mini->RecalcLayout();
  CRect r1, r3, r4;
  a.GetItemRect(1, &r1);
  a.GetItemRect(3, &r3);
  a.GetItemRect(4, &r4);
  EXPECT_EQ(r1.top, first.top);
  EXPECT_GT(r3.top, r1.top);
  EXPECT_GT(r4.top, r3.top);
  EXPECT_EQ(r4.left, first.left);
  a.GetWindowRect(&window);
  mini->GetClientRect(&client);
  EXPECT_EQ(client.Size(), window.Size());
  EXPECT_GT(window.Height(), oneRow.cy);
  EXPECT_LT(window.Width(), oneRow.cx);

  frame->ShowControlBar(&a, FALSE, FALSE);  // its frame hides and shows with it
  EXPECT_FALSE(mini->IsWindowVisible());
  frame->ShowControlBar(&a, TRUE, FALSE);
  EXPECT_TRUE(mini->IsWindowVisible());
  EXPECT_TRUE(a.IsWindowVisible());

  // The handle is saved first, because docking destroys the floating frame and mini must not be
  // used afterwards.
  HWND miniWnd = mini->m_hWnd;
  // Docks the bar in the slot that held its place, so it is back at index 1, ahead of c.
  a.m_pDockContext->ToggleDocking();
  EXPECT_FALSE(a.IsFloating());
  EXPECT_FALSE(::IsWindow(miniWnd));  // the empty floating frame is gone
  EXPECT_EQ(top->m_arrBars[1], &a);
  EXPECT_EQ(RectIn(a, *top), ra);
}

TEST_F(ControlBars, DraggingDocksWhereTheOutlineIsAndEscapeCancels) {
  DockThree();
  CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
  frame->FloatControlBar(&a, CPoint(300, 300));
  CRect start;
  a.GetWindowRect(&start);
  // Three pixels inside the corner; the drag keeps this distance between the mouse and the
  // outline.
  CPoint grab = start.TopLeft() + CSize(3, 3);

  // StartDrag runs its own message loop, so the whole gesture is queued beforehand. Without an
  // Escape or a button release in the queue the loop would not end.
  PostMouse(a, WM_MOUSEMOVE, grab + CSize(40, 40));
  ::PostMessageW(a.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  a.m_pDockContext->StartDrag(grab);
  EXPECT_TRUE(a.IsFloating());
  CRect after;
  a.GetWindowRect(&after);
  EXPECT_EQ(after, start);
  // A capture left behind would keep sending mouse input to the bar after the drag.
  EXPECT_EQ(::GetCapture(), nullptr);

  // The outline's top-left 10 pixels right of b, in b's row.
  CRect rb;
  b.GetWindowRect(&rb);
  // Shifts the grab point by the distance the outline has to travel. With the bar at (300, 300),
  // the grab at (303, 303) and the target corner at (500, 40), the drop is at (503, 43).
  CPoint drop = grab + (CPoint(rb.right + 10, rb.top) - start.TopLeft());
  PostMouse(a, WM_MOUSEMOVE, drop);
  PostMouse(a, WM_LBUTTONUP, drop);
  // The same grab point is still right, because the cancelled drag did not move the bar.
  a.m_pDockContext->StartDrag(grab);
  ASSERT_FALSE(a.IsFloating());
  EXPECT_EQ(a.m_pDockBar, top);
  // The place once held ahead of c is gone, and a now follows b in the second row.
  EXPECT_EQ(Entries(top), (std::vector<void*>{nullptr, &c, nullptr, &b, &a, nullptr}));
  CRect placed = RectIn(a, *top);
  // The bar stays where it was dropped, with the gap of 10 pixels, and is not pushed against b.
  EXPECT_EQ(placed.TopLeft(), CPoint(RectIn(b, *top).right + 10, RectIn(b, *top).top));
}

TEST_F(ControlBars, ResizingTheFloatingFrameWrapsTheToolbar) {
  MakeToolBar(a, {});
  frame->DockControlBar(&a);
  frame->RecalcLayout();
  frame->FloatControlBar(&a, CPoint(300, 300));
  CFrameWnd* mini = a.GetParentFrame();
  ASSERT_NE(mini, frame);
  CRect outer, client, first;
  mini->GetWindowRect(&outer);
  mini->GetClientRect(&client);
  a.GetItemRect(0, &first);
  // The right edge dragged in to two buttons' width.
  int borders = outer.Width() - client.Width();
  // A rectangle's right side is exclusive, so the last pixel column of the frame is right - 1.
  CPoint grab(outer.right - 1, outer.CenterPoint().y);
  // The same rule gives the final - 1. With the left edge at 300, buttons 23 wide and borders of
  // 6, the mouse ends at 351 and the frame covers 52 pixels, 46 of them client area.
  CPoint to(outer.left + 2 * first.Width() + borders - 1, grab.y);
  PostMouse(a, WM_MOUSEMOVE, to);
  PostMouse(a, WM_LBUTTONUP, to);
  // Like StartDrag it reads the queued messages; HTRIGHT names the edge being pulled.
  a.m_pDockContext->StartResize(HTRIGHT, grab);
  CRect bar;
  a.GetWindowRect(&bar);
  EXPECT_EQ(bar.Width(), 2 * first.Width());
  EXPECT_EQ(a.m_nMRUWidth, bar.Width());
  CRect r3, r4;
  a.GetItemRect(3, &r3);
  a.GetItemRect(4, &r4);
  EXPECT_GT(r4.top, r3.top);
  EXPECT_GT(r3.top, first.top);
  CRect resized;
  mini->GetWindowRect(&resized);
  mini->GetClientRect(&client);
  EXPECT_EQ(resized.left, outer.left);  // the left edge stays
  EXPECT_EQ(client.Size(), bar.Size());
}

TEST_F(ControlBars, IdleUpdateSetsButtonsAndPanes) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  // The 0 stands for a pane without a command: it stretches over the free width and shows the
  // prompts.
  const UINT indicators[] = {0, ID_PANE_CAPS, ID_PANE_PAGE};
  ASSERT_TRUE(status.SetIndicators(indicators, 3));
  MakeToolBar(a, {});
  frame->DockControlBar(&a);
  frame->RecalcLayout();

  CRect client;
  frame->GetClientRect(&client);
  CRect rs = RectIn(status, *frame);
  EXPECT_EQ(rs.bottom, client.bottom);
  EXPECT_EQ(rs.Width(), client.Width());
  // The status bar takes the bottom of the client area and the view ends where it begins.
  EXPECT_EQ(RectIn(view, *frame).bottom, rs.top);

  UINT id = 0, style = 0;
  int width = 0;
  status.GetPaneInfo(0, id, style, width);
  EXPECT_EQ(style, static_cast<UINT>(SBPS_NOBORDERS | SBPS_STRETCH));
  status.GetPaneInfo(1, id, style, width);
  EXPECT_EQ(id, static_cast<UINT>(ID_PANE_CAPS));
  EXPECT_GT(width, 0);
  EXPECT_EQ(status.GetPaneText(1), L"CAPS");
  EXPECT_EQ(status.CommandToIndex(ID_PANE_PAGE), 2);

  // The wParam of TRUE asks for commands without a handler to be disabled; the last two arguments
  // reach nested windows and limit the send to permanent objects.
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  EXPECT_TRUE(status.GetPaneStyle(1) & SBPS_DISABLED);
  EXPECT_EQ(status.GetPaneText(1), L"CAPS");
  EXPECT_EQ(status.GetStatusBarCtrl().GetText(1), L"");  // a disabled pane shows no text
  EXPECT_EQ(status.GetPaneText(2), L"Page 3 of 9");
  EXPECT_EQ(status.GetStatusBarCtrl().GetText(2), L"Page 3 of 9");

  // Bits in set must all be on and bits in clear all off after the update; bits in neither are not
  // checked.
  struct {
    UINT id;
    UINT set;
    UINT clear;
  } const buttons[] = {
      {ID_TB_FIRST, 0, TBBS_DISABLED | TBBS_CHECKED},
      {ID_TB_THIRD, TBBS_DISABLED, 0},  // no handler
      {ID_TB_CHECKED, TBBS_CHECKED, TBBS_DISABLED},
  };
  for (const auto& button : buttons) {
    UINT got = a.GetButtonStyle(a.CommandToIndex(button.id));
    EXPECT_EQ(got & button.set, button.set) << button.id;
    EXPECT_EQ(got & button.clear, 0u) << button.id;
  }

  // Fly-by: the prompt of the button under the mouse (the string's first
  // line), the idle message once the mouse has left.
  CRect second;
  a.GetItemRect(1, &second);
  // The message is built by hand and passed straight to the bar, so the test does not depend on
  // the real mouse. Its point is in the toolbar's client coordinates.
  MSG move = {};
  move.hwnd = a.m_hWnd;
  move.message = WM_MOUSEMOVE;
  move.lParam = MAKELPARAM(second.CenterPoint().x, second.CenterPoint().y);
  a.PreTranslateMessage(&move);
  EXPECT_EQ(status.GetPaneText(0), L"Second command");
  MSG leave = move;
  leave.message = WM_MOUSELEAVE;
  a.PreTranslateMessage(&leave);
  EXPECT_EQ(status.GetPaneText(0), L"");

  // Tooltips: the string's second line, asked of the frame.
  HWND tip = a.GetToolBarCtrl().GetToolTips();
  ASSERT_NE(tip, nullptr);
  NMTTDISPINFOW info = {};
  info.hdr = {tip, ID_TB_FIRST, TTN_GETDISPINFOW};
  // Plays the tooltip control's request for text; the command id in the header selects the string.
  frame->SendMessage(WM_NOTIFY, ID_TB_FIRST, reinterpret_cast<LPARAM>(&info));
  ASSERT_NE(info.lpszText, nullptr);
  EXPECT_EQ(CString(info.lpszText), L"First");
}

TEST_F(ControlBars, ToolbarButtonsFromTheResource) {
  MakeToolBar(a, {});
  EXPECT_EQ(a.GetCount(), 5);
  // The 0 is the separator, which takes up index 2 like a button does.
  const UINT ids[] = {ID_TB_FIRST, ID_TB_SECOND, 0, ID_TB_THIRD, ID_TB_CHECKED};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a.GetItemID(i), ids[i]) << i;
    EXPECT_EQ((a.GetButtonStyle(i) & TBBS_SEPARATOR) != 0, ids[i] == 0) << i;
  }
  EXPECT_EQ(a.CommandToIndex(ID_TB_THIRD), 3);
  // An id that is not on the bar gives -1, not an index.
  EXPECT_EQ(a.CommandToIndex(ID_TB_ORPHAN), -1);
  CRect r0;
  a.GetItemRect(0, &r0);
  EXPECT_EQ(r0.Size(), CSize(23, 22));

  // For a separator the last argument is a width in pixels and not an image index, and
  // GetButtonInfo returns the same 60 through image.
  a.SetButtonInfo(2, ID_TB_ORPHAN, TBBS_SEPARATOR, 60);  // room for a control
  UINT id = 0, style = 0;
  int image = 0;
  a.GetButtonInfo(2, id, style, image);
  EXPECT_EQ(id, static_cast<UINT>(ID_TB_ORPHAN));
  EXPECT_EQ(image, 60);
  CRect r2;
  a.GetItemRect(2, &r2);
  EXPECT_EQ(r2.Width(), 60);

  // The arrow gets a section of its own just with this extended style, which is what widens the
  // button below.
  a.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
  // The current bits are combined with the new one, since the call replaces the whole style.
  a.SetButtonStyle(1, a.GetButtonStyle(1) | TBBS_DROPDOWN);
  EXPECT_TRUE(a.GetButtonStyle(1) & TBBS_DROPDOWN);
  CRect r1;
  a.GetItemRect(1, &r1);
  EXPECT_GT(r1.Width(), r0.Width());  // the arrow's part

  CToolBar missing;
  ASSERT_TRUE(missing.CreateEx(frame));
  // There is no toolbar resource with this id, and loading it reports failure.
  EXPECT_FALSE(missing.LoadToolBar(999));
}

TEST_F(ControlBars, DialogBarTakesItsTemplateSizeAndPassesCommandsOn) {
  CDialogBar bar;
  ASSERT_TRUE(
      bar.Create(frame, IDD_TESTDIALOGBAR, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_DIALOGBAR));
  frame->RecalcLayout();
  CRect client;
  frame->GetClientRect(&client);
  CRect r = RectIn(bar, *frame);
  // The bar stretches across the frame; just its height comes from the template.
  EXPECT_EQ(r.Width(), client.Width());
  EXPECT_EQ(r.Height(), bar.m_sizeDefault.cy + 1);  // its bottom border
  CString title;
  bar.GetWindowText(title);
  EXPECT_EQ(title, L"Find");
  HWND button = ::GetDlgItem(bar.m_hWnd, IDC_BAR_BUTTON);
  ASSERT_NE(button, nullptr);
  // The click is sent to the bar, and the frame's counter shows that the bar passed it on.
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_BUTTON, BN_CLICKED),
                  reinterpret_cast<LPARAM>(button));
  EXPECT_EQ(frame->barButtonClicks, 1);
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  EXPECT_TRUE(::IsWindowEnabled(button));  // it has a handler
}

TEST(ControlBarsMdi, BarsSurroundTheClientAfterTheApplicationsIdleUpdate) {
  auto* frame = new CMDIFrameWnd;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
  frame->ShowWindow(SW_SHOWNOACTIVATE);
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, kToolBarStyle));
  ASSERT_TRUE(bar.LoadToolBar(IDR_TESTTOOLBAR));
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  const UINT indicators[] = {0, ID_PANE_PAGE};
  ASSERT_TRUE(status.SetIndicators(indicators, 2));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&bar);  // laid out at the next idle time
  TestApp& app = TheTestApp();
  // The idle update starts from the main window, so the frame has to be known to the application
  // first.
  app.m_pMainWnd = frame;
  // A single idle pass both lays out the docked bar and updates the toolbar's buttons.
  app.OnIdle(0);
  CRect mdi = RectIn(*CWnd::FromHandle(frame->m_hWndMDIClient), *frame);
  CRect top = RectIn(*frame->GetControlBar(AFX_IDW_DOCKBAR_TOP), *frame);
  CRect bottom = RectIn(status, *frame);
  EXPECT_EQ(top.Height(), RectIn(bar, *frame).Height() + 1);
  EXPECT_EQ(mdi.top, top.bottom);
  EXPECT_EQ(mdi.bottom, bottom.top);
  EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DISABLED);  // no handler anywhere
  // Cleared before the window goes, so the shared application object does not keep a dead pointer
  // for later tests.
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  // A WM_QUIT left in the thread's queue would end the message loop of a later test.
  DropQuitMessage();
}

}  // namespace

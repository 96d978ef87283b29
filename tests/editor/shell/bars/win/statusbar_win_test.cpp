// The status bar under wine: its panes and controls, the page and zoom
// lists kept in step, typed pages and zooms, and the page buttons.
#include <map>
#include <string>
#include <vector>

#include "classlib/cframewnd.h"
#include "classlib/cmdiframewnd.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/bars/win/ikwe_statusbarclient.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"

namespace {

// Runs a status bar in a real frame window, with a recording client in place of the program. Input
// reaches the bar as window messages or direct calls; what it asks of the client is logged as
// short strings in call order, while the client's public fields decide the answers it gets back.
// The bar counts pages from 0, the client from 1. The last test makes its own hidden frame and
// counts paint messages through two thread hooks while that frame is first shown.
class RecordingClient : public IKWE_StatusBarClient {
 public:
  std::vector<std::string> calls;
  BOOL active = TRUE;
  int toolMode = 0;
  BOOL canNavigate = TRUE;
  BOOL HasActiveDocument() override { return active; }
  void GotoPage(int n) override { calls.push_back("goto " + std::to_string(n)); }
  void SetZoomPercent(double p) override {
    calls.push_back("zoom " + std::to_string(static_cast<int>(p)));
  }
  void SetShowComments(BOOL b) override { calls.push_back(b ? "comments on" : "comments off"); }
  void PageCommand(UINT id) override { calls.push_back("command " + std::to_string(id)); }
  BOOL CanNavigate(UINT) override { return canNavigate; }
  int GetToolMode() override { return toolMode; }
};

// For a combo box this is the text of its edit field, which may match no entry, such as "133.00%".
CString Text(CWnd* pWnd) {
  CString s;
  pWnd->GetWindowText(s);
  return s;
}

// The bar and the client are members, so they are still there when TearDown destroys the frame's
// window and, with it, the bar's.
class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheShellTestApp().messageBoxTexts.clear();
    frame = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, L"Status bar harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 760, 160)));
    ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_KWE_STATUS_BAR));
    const UINT indicators[] = {0};
    // One text pane comes first, so the control panes made below begin at index 1.
    ASSERT_TRUE(bar.SetIndicators(indicators, 1));
    bar.SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 100);
    bar.SetClient(&client);
    bar.CreatePaneControls();
    frame->RecalcLayout();
    PumpPending();
  }
  void TearDown() override {
    if (frame && frame->m_hWnd) frame->DestroyWindow();
  }
  // Types a text into a list and presses Enter as the message loop sees it.
  void TypeAndEnter(CComboBox* pList, const WCHAR* pszText) {
    pList->SetWindowText(pszText);
    // An editable combo box holds its edit field as a child window, and that is where a real key
    // press would arrive; without one the key goes to the list itself.
    HWND edit = ::GetWindow(pList->m_hWnd, GW_CHILD);
    ::PostMessageW(edit ? edit : pList->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    // The condition is never true, so this pumps messages for the full 100 ms.
    PumpUntil([] { return false; }, 100);
  }
  CKWE_StatusBar bar;
  CFrameWnd* frame = nullptr;
  RecordingClient client;
};

TEST_F(StatusBarTest, PanesHoldTheirControlsInOrder) {
  const UINT expected[] = {0,    IDC_KWE_SHOW_COMMENTS, IDC_KWE_FIRST_PAGE, IDC_KWE_PREVIOUS_PAGE,
                           IDC_KWE_PAGE_LIST, IDC_KWE_NEXT_PAGE, IDC_KWE_LAST_PAGE, IDC_KWE_ZOOM_LIST};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bar.GetItemID(i), expected[i]) << i;
  ASSERT_NE(bar.GetZoomList(), nullptr);
  EXPECT_EQ(bar.GetZoomList()->GetCount(), 14);
  CString first;
  bar.GetZoomList()->GetLBText(0, first);
  EXPECT_EQ(first, CString(L"10%"));
  EXPECT_TRUE(bar.GetShowCommentsBox()->IsWindowEnabled());
  EXPECT_EQ(Text(bar.GetShowCommentsBox()), CString(L"הצג הערות"));
  // Until page information arrives there is no page to choose, so the page and zoom lists start
  // disabled, unlike the comments box.
  EXPECT_FALSE(bar.IsPageComboEnabled());
  EXPECT_FALSE(bar.GetZoomList()->IsWindowEnabled());
  // Each control lies inside its pane.
  CRect pane, control;
  bar.GetItemRect(bar.CommandToIndex(IDC_KWE_PAGE_LIST), &pane);
  bar.GetPageList()->GetWindowRect(&control);
  bar.ScreenToClient(&control);
  EXPECT_GE(control.left, pane.left);
  EXPECT_LE(control.right, pane.right);
}

TEST_F(StatusBarTest, AddingAPaneTwiceIsRefused) {
  CKWE_StatusCombo* combo = nullptr;
  // Refused because the zoom list already has a pane; the next call has a new identifier but is
  // refused for its index, 42. Both give the same message and leave the pointer null.
  EXPECT_FALSE(bar.AddComboPane(1, IDC_KWE_ZOOM_LIST, &combo, 50));
  EXPECT_FALSE(bar.AddComboPane(42, 22990, &combo, 50));
  ASSERT_EQ(TheShellTestApp().messageBoxTexts.size(), 2u);
  EXPECT_EQ(TheShellTestApp().messageBoxTexts[0],
            CString(L"Pane index out of range\nor pane with same ID already exists in the status bar"));
  EXPECT_EQ(combo, nullptr);
}

TEST_F(StatusBarTest, OnePageAtOneHundredPercent) {
  // The arguments are the page counted from 0, the page count, the zoom entry and a typed
  // percentage, with -1 for none. Page 0 of 1 reads "1 of 1", and entry 4 reads "100%".
  bar.SetPageInfo(0, 1, 4, -1);
  ASSERT_EQ(bar.GetPageList()->GetCount(), 1);
  CString entry;
  bar.GetPageList()->GetLBText(0, entry);
  EXPECT_EQ(entry, CString(L"1 of 1"));
  EXPECT_EQ(bar.GetZoomList()->GetCurSel(), 4);
  EXPECT_EQ(Text(bar.GetZoomList()), CString(L"100%"));
  EXPECT_FALSE(bar.IsPageComboEnabled());
  EXPECT_FALSE(bar.IsNavigationEnabled());
}

TEST_F(StatusBarTest, TypedZoomShowsTwoDecimals) {
  bar.SetPageInfo(2, 5, 0, 133.0);
  EXPECT_EQ(bar.GetPageList()->GetCurSel(), 2);
  EXPECT_EQ(Text(bar.GetPageList()), CString(L"3 of 5"));
  // The percentage of 133 takes precedence over entry 0, so no entry is selected and the edit
  // field carries the text.
  EXPECT_EQ(bar.GetZoomList()->GetCurSel(), -1);
  EXPECT_EQ(Text(bar.GetZoomList()), CString(L"133.00%"));
  EXPECT_TRUE(bar.IsNavigationEnabled());
  EXPECT_FALSE(bar.GetZoomList()->IsWindowEnabled());  // the page editor enables it
  bar.EnableZoomCombo(TRUE);
  EXPECT_TRUE(bar.GetZoomList()->IsWindowEnabled());
  frame->UpdateWindow();
  PumpUntil([] { return false; }, 200);
  std::string shot = WriteWindowPng(frame->m_hWnd, "statusbar_harness.png");
  EXPECT_FALSE(shot.empty());
}

TEST_F(StatusBarTest, APageMoveKeepsTheEntriesAndANewCountRemakesThem) {
  bar.SetPageInfo(0, 4, 4, -1);
  CKWE_StatusCombo* pages = bar.GetPageList();
  pages->SetItemData(0, 77);  // marks the entries made for 4 pages
  bar.SetPageInfo(2, 4, 4, -1);
  EXPECT_EQ(pages->GetItemData(0), 77u);
  EXPECT_EQ(pages->GetCurSel(), 2);
  EXPECT_EQ(Text(pages), CString(L"3 of 4"));
  bar.SetPageInfo(1, 5, 4, -1);
  PumpPending();
  ASSERT_EQ(pages->GetCount(), 5);
  // New entries carry no item data, so 0 shows that the marked ones were replaced.
  EXPECT_EQ(pages->GetItemData(0), 0u);
  EXPECT_EQ(Text(pages), CString(L"2 of 5"));
}

// A closed page box holds the entries up to the current page and the 64
// after it, however long the document, also once the messages waiting are
// handled; a page further on extends them, and the list is whole when it
// drops down.
TEST_F(StatusBarTest, ALongPageListHoldsWhatItShowsAndIsWholeWhenItDropsDown) {
  bar.SetPageInfo(0, 10000, 4, -1);
  CKWE_StatusCombo* pages = bar.GetPageList();
  // Entries for page 1 and the 64 pages after it: 1 + 64 = 65.
  EXPECT_EQ(pages->GetCount(), 65);
  EXPECT_EQ(Text(pages), CString(L"1 of 10000"));
  bar.SetPageInfo(41, 10000, 4, -1);
  PumpPending();
  // The current page is now 42, so the list has grown to 42 + 64 = 106 entries.
  EXPECT_EQ(pages->GetCount(), 106);
  EXPECT_EQ(pages->GetCurSel(), 41);
  EXPECT_EQ(Text(pages), CString(L"42 of 10000"));
  pages->ShowDropDown(TRUE);
  ASSERT_EQ(pages->GetCount(), 10000);
  pages->ShowDropDown(FALSE);
  EXPECT_EQ(pages->GetCurSel(), 41);
  CString last;
  pages->GetLBText(9999, last);
  EXPECT_EQ(last, CString(L"10000 of 10000"));
  // Emptied by leaving the tool, the list is made again for the same count.
  bar.ResetPageControls();
  bar.SetPageInfo(9990, 10000, 4, -1);
  // 9991 + 64 is more than the document has, so the count stops at 10000.
  EXPECT_EQ(pages->GetCount(), 10000);
  bar.ResetPageControls();
  bar.SetPageInfo(2, 10000, 4, -1);
  EXPECT_EQ(pages->GetCount(), 67);
}

TEST_F(StatusBarTest, TypedPagesGoToTheNearestPageOrAreRefused) {
  bar.SetPageInfo(1, 5, 4, -1);
  TypeAndEnter(bar.GetPageList(), L"12 of 5");
  // The typed 12 is clamped to the last of 5 pages. The client is told 5, counted from 1, while
  // the bar keeps 4, counted from 0.
  EXPECT_EQ(client.calls, std::vector<std::string>{"goto 5"});
  EXPECT_EQ(bar.GetCurrentPage(), 4);
  client.calls.clear();
  TypeAndEnter(bar.GetPageList(), L"q");
  EXPECT_TRUE(client.calls.empty());
  ASSERT_EQ(TheShellTestApp().messageBoxTexts.size(), 1u);
  EXPECT_EQ(TheShellTestApp().messageBoxTexts[0],
            CString(L"There is no page numbered 'q' in this document. "));
  EXPECT_EQ(bar.GetPageList()->GetCurSel(), 4);  // back on the current page
}

TEST_F(StatusBarTest, TypedZoomsAreMadePositiveAndZeroIsRefused) {
  bar.SetPageInfo(0, 3, 6, -1);
  TypeAndEnter(bar.GetZoomList(), L"-150");
  EXPECT_EQ(client.calls, std::vector<std::string>{"zoom 150"});
  client.calls.clear();
  // The typed 150 was the last zoom set; entry 6 is put back so that the refused 0 below has a
  // known entry to return to.
  bar.SetZoom(6, -1);
  bar.SetPageInfo(0, 3, 6, -1);
  TypeAndEnter(bar.GetZoomList(), L"0");
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(bar.GetZoomList()->GetCurSel(), 6);
}

TEST_F(StatusBarTest, ListSelectionsGoToThePageAndZoom) {
  bar.SetPageInfo(0, 4, 4, -1);
  PumpPending();  // a user's choice comes after the entries still to come
  // Selecting by code sends no CBN_SELCHANGE, so the message a user's choice would cause is sent
  // by hand. Index 2 becomes page 3, and zoom entry 1 becomes 25 percent.
  bar.GetPageList()->SetCurSel(2);
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_PAGE_LIST, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(bar.GetPageList()->m_hWnd));
  bar.GetZoomList()->SetCurSel(1);
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_ZOOM_LIST, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(bar.GetZoomList()->m_hWnd));
  EXPECT_EQ(client.calls, (std::vector<std::string>{"goto 3", "zoom 25"}));
  client.active = FALSE;  // no document window: nothing happens
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_PAGE_LIST, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(bar.GetPageList()->m_hWnd));
  EXPECT_EQ(client.calls.size(), 2u);
}

TEST_F(StatusBarTest, PageButtonsFollowTheToolAndPerformThePageCommands) {
  bar.SetPageInfo(0, 4, 4, -1);
  client.toolMode = 3;  // the text tool: no page buttons
  // The bar takes up the client's tool mode during this update, so a change of mode is followed by
  // this message before the button is checked.
  bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_FALSE(bar.GetNavButton(2)->IsWindowEnabled());
  client.toolMode = 0;
  bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_TRUE(bar.GetNavButton(2)->IsWindowEnabled());
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_NEXT_PAGE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(bar.GetNavButton(2)->m_hWnd));
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_FIRST_PAGE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(bar.GetNavButton(0)->m_hWnd));
  // The log keeps the order of the clicks: next page gives command 5178, first page 5177.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"command 5178", "command 5177"}));
}

// A document's opening enables and disables the controls in groups: each
// changes at once and is painted with the next paint.
TEST_F(StatusBarTest, ControlsChangeAtOnceAndArePaintedWithTheNextPaint) {
  auto pending = [](CWnd* control) {
    // A non-empty update region means a paint is still owed; FALSE keeps the query from erasing
    // the background.
    return ::GetUpdateRect(control->m_hWnd, nullptr, FALSE) != 0;
  };
  // Starts from disabled controls with their paints done, so that a pending paint below comes from
  // the enabling calls.
  bar.ResetPageControls();
  PumpPending();
  bar.EnableNavigation(TRUE);
  bar.EnableZoomCombo(TRUE);
  bar.EnableShowComments(TRUE);
  CWnd* controls[] = {bar.GetNavButton(2), bar.GetPageList(), bar.GetZoomList(),
                      bar.GetShowCommentsBox()};
  for (CWnd* control : controls) {
    EXPECT_TRUE(control->IsWindowEnabled());
    EXPECT_TRUE(control->IsWindowVisible());
    EXPECT_TRUE(pending(control));
  }
  HWND edit = ::GetWindow(bar.GetPageList()->m_hWnd, GW_CHILD);
  EXPECT_TRUE(edit && ::IsWindowVisible(edit) && ::IsWindowEnabled(edit));
  PumpPending();
  EXPECT_FALSE(pending(bar.GetNavButton(2)));
  bar.EnableNavigation(TRUE);  // no change: nothing to paint
  EXPECT_FALSE(pending(bar.GetNavButton(2)));
}

TEST_F(StatusBarTest, ShowCommentsToggles) {
  bar.SetPageInfo(0, 2, 4, -1);
  bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_SHOW_COMMENTS, BN_CLICKED),
                  reinterpret_cast<LPARAM>(bar.GetShowCommentsBox()->m_hWnd));
  EXPECT_TRUE(bar.IsShowCommentsChecked());
  // A change by code is reported to the client like a click, hence the second entry in the log.
  bar.SetShowComments(FALSE);
  EXPECT_FALSE(bar.IsShowCommentsChecked());
  EXPECT_EQ(client.calls, (std::vector<std::string>{"comments on", "comments off"}));
  EXPECT_TRUE(bar.ResetPageControls());
  EXPECT_EQ(bar.GetPageList()->GetCount(), 0);
  EXPECT_FALSE(bar.GetShowCommentsBox()->IsWindowEnabled());
}

}  // namespace

namespace {

// Counts the paints each window of this thread gets, sent (an update made
// at once) or taken from the queue.
class PaintCounter {
 public:
  // A paint can be sent straight to a window procedure or be taken from the queue, and one hook
  // sees just one of the two ways, so both are set. The counts outlive a counter, hence the clear.
  PaintCounter() {
    s_paints.clear();
    m_sent = ::SetWindowsHookExW(WH_CALLWNDPROC, &Sent, nullptr, ::GetCurrentThreadId());
    m_taken = ::SetWindowsHookExW(WH_GETMESSAGE, &Taken, nullptr, ::GetCurrentThreadId());
  }
  ~PaintCounter() {
    ::UnhookWindowsHookEx(m_sent);
    ::UnhookWindowsHookEx(m_taken);
  }
  bool Hooked() const { return m_sent && m_taken; }
  // The lookup adds a missing window with 0, so a window that was never painted reads as 0.
  static int Of(const CWnd* window) { return s_paints[window->m_hWnd]; }

 private:
  static LRESULT CALLBACK Sent(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_PAINT) ++s_paints[sent->hwnd];
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK Taken(int code, WPARAM wParam, LPARAM lParam) {
    const auto* taken = reinterpret_cast<const MSG*>(lParam);
    // The hook also runs when a message is looked at and left in the queue; counting removals
    // avoids counting one paint twice.
    if (code == HC_ACTION && wParam == PM_REMOVE && taken->message == WM_PAINT)
      ++s_paints[taken->hwnd];
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // Static because hook procedures are plain callbacks that get no object pointer; two counters
  // alive at once would share these counts.
  static std::map<HWND, int> s_paints;
  HHOOK m_sent = nullptr;
  HHOOK m_taken = nullptr;
};
std::map<HWND, int> PaintCounter::s_paints;

}  // namespace

// The program makes the bar and its controls in its hidden main window, a
// frame of document windows, and then shows that window maximised: every
// control is painted once.
TEST(StatusBarStart, ControlsArePaintedOnceWhenTheWindowFirstShows) {
  TheShellTestApp();
  auto* frame = new CMDIFrameWnd;  // deletes itself with its window
  // Made without WS_VISIBLE, so the controls are created while nothing is on the screen.
  ASSERT_TRUE(frame->Create(nullptr, L"Status bar start", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 160)));
  ASSERT_NE(frame->m_hWndMDIClient, nullptr);
  CKWE_StatusBar bar;
  RecordingClient client;
  ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_KWE_STATUS_BAR));
  const UINT indicators[] = {0};
  ASSERT_TRUE(bar.SetIndicators(indicators, 1));
  bar.SetPaneWidth(0, 100);
  bar.SetClient(&client);
  bar.CreatePaneControls();
  // Counting starts after the controls exist and before the window shows, so paints caused by
  // making them do not count.
  PaintCounter paints;
  // If a hook failed to install, paints would go uncounted and the checks below would mislead.
  ASSERT_TRUE(paints.Hooked());
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  frame->UpdateWindow();
  PumpPending();
  CWnd* controls[] = {bar.GetShowCommentsBox(), bar.GetNavButton(0), bar.GetNavButton(1),
                      bar.GetPageList(),        bar.GetNavButton(2), bar.GetNavButton(3),
                      bar.GetZoomList()};
  for (CWnd* control : controls) {
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(PaintCounter::Of(control), 1) << "control " << control->GetDlgCtrlID();
  }
  EXPECT_EQ(PaintCounter::Of(&bar), 1);
  frame->DestroyWindow();
}

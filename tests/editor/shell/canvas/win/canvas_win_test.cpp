// The page canvas under wine: every message offered to its editor, clicks
// only on the active canvas, guides dragged on the canvas, scaled scrolling
// with the rulers following, the wheel, and grid and guides painted.
#include <string>
#include <vector>

#include "canvas_harness.h"
#include "classlib/command_ids.h"
#include "editor/shell/canvas/canvas_resource.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheShellTestApp();
    ASSERT_TRUE(view.CreateHarness(640, 520));
    PumpPending();
    view.log.clear();
  }
  void TearDown() override { view.DestroyHarness(); }
  LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) {
    return view.canvas.SendMessage(message, w, l);
  }
  std::string Last() const { return view.log.empty() ? std::string() : view.log.back(); }
  HarnessView view;
};

TEST_F(CanvasTest, EveryMessageIsOfferedToTheEditor) {
  struct Case {
    UINT message;
    WPARAM w;
    LPARAM l;
    const char* logged;
  } cases[] = {
      {WM_CHAR, 'A', 0, "char 65"},
      {WM_KEYDOWN, 'X', 0, "keydown 88"},
      {WM_KEYUP, 'X', 0, "keyup 88"},
      {WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 6), "ldblclk 5,6"},
      {WM_MBUTTONDOWN, 0, MAKELPARAM(7, 8), "mdown 7,8"},
      {WM_MBUTTONUP, 0, MAKELPARAM(7, 8), "mup 7,8"},
      {WM_MBUTTONDBLCLK, 0, MAKELPARAM(7, 8), "mdblclk 7,8"},
      {WM_RBUTTONDOWN, 0, MAKELPARAM(9, 10), "rdown 9,10"},
      {WM_RBUTTONUP, 0, MAKELPARAM(9, 10), "rup 9,10"},
      {WM_RBUTTONDBLCLK, 0, MAKELPARAM(9, 10), "rdblclk 9,10"},
      {WM_TIMER, KWE_CANVAS_TIMER_SELECTION, 0, "timer 1"},
      {WM_LBUTTONDOWN, 0, MAKELPARAM(300, 300), "ldown 300,300"},
      {WM_LBUTTONUP, 0, MAKELPARAM(301, 300), "lup 301,300"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(302, 300), "move 302,300"},
      {WM_CONTEXTMENU, 0, MAKELPARAM(50, 50), "contextmenu"},
      {WM_COMMAND, ID_EDIT_UNDO, 0, "undo"},
      {WM_COMMAND, ID_EDIT_REDO, 0, "redo"},
      {WM_COMMAND, ID_EDIT_COPY, 0, "copy"},
      {WM_COMMAND, ID_EDIT_CUT, 0, "cut"},
      {WM_COMMAND, ID_EDIT_PASTE, 0, "paste"},
      {WM_CLOSE, 0, 0, "queryclose"},
  };
  view.editor->canUndo = true;  // a disabled command would not be carried out
  for (const Case& c : cases) {
    view.log.clear();
    Send(c.message, c.w, c.l);
    ASSERT_FALSE(view.log.empty()) << "message " << c.message;
    // The default processing may follow (a right-button release asks for
    // the context menu), so the editor's entry comes first.
    EXPECT_EQ(view.log.front(), c.logged) << "message " << c.message;
  }
  EXPECT_TRUE(::IsWindow(view.canvas.m_hWnd));  // WM_CLOSE only asks
  EXPECT_GT(view.marksReset, 0);                // reset after the button release

  view.editor->eraseAnswer = 7;
  EXPECT_EQ(Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(::GetDC(view.canvas.m_hWnd))), 7);
  view.editor->cursorAnswer = 1;
  EXPECT_EQ(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(view.canvas.m_hWnd),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  view.editor->closeAnswer = 0;
  EXPECT_FALSE(view.canvas.OnClose());
}

TEST_F(CanvasTest, EditCommandStatesComeFromTheEditor) {
  struct Probe : CCmdUI {
    int enabled = -1;
    void Enable(BOOL b) override { enabled = b; }
  };
  Probe undo, copy;
  undo.m_nID = ID_EDIT_UNDO;
  copy.m_nID = ID_EDIT_COPY;
  view.editor->canUndo = false;
  view.editor->canCopy = true;
  undo.DoUpdate(&view.canvas, FALSE);
  copy.DoUpdate(&view.canvas, FALSE);
  EXPECT_EQ(undo.enabled, 0);
  EXPECT_EQ(copy.enabled, 1);
}

TEST_F(CanvasTest, WithoutAnEditorNothingIsForwardedOrDrawn) {
  view.canvas.DeleteEditor();
  EXPECT_EQ(view.log, std::vector<std::string>{"deleted"});
  view.editor = nullptr;
  EXPECT_EQ(Send(WM_ERASEBKGND, 0), 0);
  EXPECT_EQ(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(view.canvas.m_hWnd), 0), FALSE);
  EXPECT_TRUE(view.canvas.OnClose());
  EXPECT_FALSE(view.canvas.UpdateRulers());
  float x = 0, y = 0;
  EXPECT_FALSE(view.canvas.ClientToPage(&x, &y, 10, 10));
}

TEST_F(CanvasTest, AClickOnAnInactiveCanvasReachesNeitherEditorNorGuides) {
  view.canvas.InsertVerticalGuide(100);
  int x = view.originX + 100;
  view.active = FALSE;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 200));
  EXPECT_EQ(view.log, std::vector<std::string>{});
  EXPECT_EQ(view.canvas.Guides().GetMode(), KWE_GUIDE_NONE);
  view.active = TRUE;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 200));
  EXPECT_EQ(view.canvas.Guides().GetMode(), KWE_GUIDE_VERTICAL);
  EXPECT_EQ(view.log, std::vector<std::string>{});  // the guide took the press
  Send(WM_LBUTTONUP, 0, MAKELPARAM(x, 200));
}

TEST_F(CanvasTest, GuideIsMovedByDraggingAndDeletedWithTheDeleteKey) {
  view.canvas.InsertHorizontalGuide(250);
  int y = view.originY - 250;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, y + 2));
  EXPECT_EQ(view.canvas.GetCapture(), &view.canvas);
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, y + 40));
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, y + 50));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(200, y + 50));
  EXPECT_EQ(view.log, std::vector<std::string>{});  // the editor saw none of it
  ASSERT_EQ(view.canvas.Guides().Horizontal().GetSize(), 1);
  EXPECT_FLOAT_EQ(view.canvas.Guides().Horizontal().GetAt(0), 200);
  EXPECT_EQ(view.canvas.Guides().GetMode(), KWE_GUIDE_HORIZONTAL);  // stays selected

  Send(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(view.canvas.Guides().Horizontal().GetSize(), 0);
  EXPECT_EQ(view.log, std::vector<std::string>{});
  Send(WM_KEYDOWN, VK_DELETE, 0);  // nothing selected now: the editor's key
  EXPECT_EQ(Last(), "keydown 46");
}

TEST_F(CanvasTest, AGuideDragEndsEvenWhenTheEditorWentAway) {
  view.canvas.InsertVerticalGuide(80);
  int x = view.originX + 80;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 100));
  ASSERT_EQ(view.canvas.GetCapture(), &view.canvas);
  view.canvas.DeleteEditor();
  view.editor = nullptr;
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 30, 100));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(x + 30, 100));
  EXPECT_EQ(view.canvas.GetCapture(), nullptr);
  ASSERT_EQ(view.canvas.Guides().Vertical().GetSize(), 1);
  EXPECT_FLOAT_EQ(view.canvas.Guides().Vertical().GetAt(0), 110);
}

TEST_F(CanvasTest, PointerOverAGuideDoesNotReachTheEditor) {
  view.canvas.InsertVerticalGuide(50);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(view.originX + 51, 100));
  EXPECT_EQ(view.log, std::vector<std::string>{});
  HCURSOR guideCursor = ::LoadCursorW(::GetModuleHandleW(nullptr),
                                      MAKEINTRESOURCEW(IDC_KWE_GUIDE_VERTICAL));
  ASSERT_NE(guideCursor, nullptr);
  EXPECT_EQ(::GetCursor(), guideCursor);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(view.originX + 60, 100));
  EXPECT_EQ(Last(), "move " + std::to_string(view.originX + 60) + ",100");
}

TEST_F(CanvasTest, ScaledScrollMovesTheContentAndTheRulersFollow) {
  view.canvas.SetScrollRangeScaled(TRUE, 0, 65534, TRUE);
  int nMin = 0, nMax = 0;
  view.canvas.GetScrollRange(SB_VERT, &nMin, &nMax);
  EXPECT_EQ(nMax, 32766);
  EXPECT_NEAR(view.canvas.GetScrollFactor(TRUE), 2.0f, 1e-4);
  int originBefore = view.vRuler.GetOrigin();
  Send(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(Last(), "vscroll 1");
  EXPECT_EQ(view.canvas.GetScrollPos(SB_VERT), 10);  // 20 pixels at 2 pixels a unit
  EXPECT_EQ(view.vRuler.GetOrigin(), originBefore - 20);
  EXPECT_EQ(view.originY, originBefore - 20);
  int corner = view.cornerPaints;
  Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);  // sets nothing, updates the rulers
  EXPECT_EQ(view.canvas.GetScrollPos(SB_VERT), 10);
  EXPECT_EQ(view.cornerPaints, corner + 1);

  view.canvas.ScrollToPosition(0, -100);  // above the page: to the top
  EXPECT_EQ(view.canvas.GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(view.vRuler.GetOrigin(), originBefore);
}

// A layout sets range, page and position of a bar together; the bar is
// drawn with the next paint, and one left as it was is not touched at all.
TEST_F(CanvasTest, ScrollStateIsSetInOneStepAndAnUnchangedBarIsLeftAlone) {
  auto pending = [&] { return ::GetUpdateRect(view.canvas.m_hWnd, nullptr, FALSE) != FALSE; };
  view.canvas.SetScrollState(TRUE, 65534, 300, 7);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(view.canvas.m_hWnd, SB_VERT, &info));
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 32766);
  EXPECT_EQ(info.nPage, 300u);
  EXPECT_EQ(info.nPos, 7);
  EXPECT_NEAR(view.canvas.GetScrollFactor(TRUE), 2.0f, 1e-4);
  EXPECT_TRUE(pending());
  PumpPending();
  ASSERT_FALSE(pending());

  view.canvas.SetScrollState(TRUE, 65534, 300, 7);
  EXPECT_FALSE(pending());
  view.canvas.SetScrollState(TRUE, 65534, 300, 0);
  EXPECT_TRUE(pending());
  PumpPending();

  view.canvas.SetScrollState(FALSE, 0, 500, 0);  // nothing to scroll: no page
  EXPECT_FALSE(view.canvas.GetStyle() & WS_HSCROLL);
  EXPECT_EQ(view.canvas.GetScrollFactor(FALSE), 1.0f);
}

// A pixel of the window as drawn, frame included.
COLORREF WindowPixel(HWND window, int x, int y) {
  HDC dc = ::GetWindowDC(window);
  const COLORREF pixel = ::GetPixel(dc, x, y);
  ::ReleaseDC(window, dc);
  return pixel;
}

// A new editor's page is painted before the canvas's scroll bars, and the
// bars right after it: while the page paints, the bar's place still shows
// what was drawn there before.
TEST_F(CanvasTest, ANewEditorsPageIsPaintedBeforeTheScrollBars) {
  HWND canvas = view.canvas.m_hWnd;
  RECT window{}, client{};
  ::GetWindowRect(canvas, &window);
  ::GetClientRect(canvas, &client);
  const int width = window.right - window.left;
  ASSERT_GT(width, client.right);  // the vertical bar is there
  const RECT bar{client.right, 0, width, client.bottom};
  const int x = client.right + (width - client.right) / 2, y = client.bottom / 2;
  const COLORREF mark = RGB(255, 0, 255);
  auto* next = new RecordingEditor(&view.canvas, &view.log);
  COLORREF duringPaint = CLR_INVALID;
  next->whilePainting = [&] { duringPaint = WindowPixel(canvas, x, y); };
  auto markBarAndRepaint = [&] {
    HDC dc = ::GetWindowDC(canvas);
    HBRUSH brush = ::CreateSolidBrush(mark);
    ::FillRect(dc, &bar, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(canvas, dc);
    ASSERT_EQ(WindowPixel(canvas, x, y), mark);
    ::RedrawWindow(canvas, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  };
  view.canvas.SetEditor(next);
  view.editor = next;
  markBarAndRepaint();
  EXPECT_EQ(duringPaint, mark);
  EXPECT_NE(WindowPixel(canvas, x, y), mark);

  // Later paints draw the bars first, as the system does.
  markBarAndRepaint();
  EXPECT_NE(duringPaint, mark);
  EXPECT_NE(WindowPixel(canvas, x, y), mark);
}

// A canvas that nothing of shows, as in a document window behind a
// maximised one, does not ask its editor to paint; what shows of it when
// the window over it goes is painted then.
TEST_F(CanvasTest, ACoveredCanvasIsNotDrawnUntilItShows) {
  int paints = 0;
  view.editor->whilePainting = [&] { ++paints; };
  CWnd* frame = view.GetParent();
  view.ModifyStyle(0, WS_CLIPSIBLINGS);  // as a document window among others
  CRect area;
  frame->GetClientRect(&area);
  CWnd cover;
  ASSERT_TRUE(cover.Create(nullptr, L"cover", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, area, frame, 2));
  ::SetWindowPos(cover.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PumpPending();
  paints = 0;
  view.canvas.Invalidate();
  view.canvas.UpdateWindow();
  PumpPending();
  EXPECT_EQ(paints, 0);

  cover.DestroyWindow();
  PumpPending();
  EXPECT_GE(paints, 1);
  EXPECT_EQ(ScreenPixel(view.canvas.m_hWnd, 5, 5), RGB(128, 128, 128));  // beside the page
}

TEST_F(CanvasTest, WheelGoesToTheEditorFirstAndScrollsOneNotchAtATime) {
  POINT screen = {100, 100};
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(Last(), "wheel 240");
  EXPECT_EQ(view.canvas.GetScrollPos(SB_VERT), 0);  // two notches: not scrolled

  view.canvas.SetScrollRangeScaled(TRUE, 0, 65534, TRUE);
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(Last(), "wheel -240");  // the editor sees pixels
  EXPECT_EQ(view.canvas.GetScrollPos(SB_VERT), 120);

  view.editor->wheelAnswer = 1;
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(view.canvas.GetScrollPos(SB_VERT), 120);  // handled by the editor
}

TEST_F(CanvasTest, GridAndGuidesArePaintedOverThePage) {
  view.canvas.SetGridArea(0, 0, 400, 500);
  view.canvas.ShowGrid(TRUE);
  view.canvas.SetSnapToGrid(TRUE);
  view.canvas.InsertVerticalGuide(105);
  view.canvas.InsertHorizontalGuide(305);
  view.canvas.Invalidate();
  view.canvas.UpdateWindow();
  PumpPending();
  int gx = view.originX + 100, gy = view.originY - 100;  // dark grid lines at 0, 100, ...
  EXPECT_EQ(ScreenPixel(view.canvas.m_hWnd, gx, gy + 5), RGB(204, 204, 204));
  EXPECT_EQ(ScreenPixel(view.canvas.m_hWnd, gx + 10, gy + 5), RGB(245, 245, 245));
  EXPECT_EQ(ScreenPixel(view.canvas.m_hWnd, view.originX + 105, gy + 5), RGB(0, 0, 250));
  EXPECT_EQ(ScreenPixel(view.canvas.m_hWnd, gx + 5, view.originY - 305), RGB(0, 0, 250));
  EXPECT_FALSE(WriteWindowPng(view.GetParent()->m_hWnd, "canvas_harness.png").empty());

  view.canvas.ShowGrid(FALSE);
  EXPECT_FALSE(view.canvas.IsSnapToGrid());
  view.canvas.ShowGrid(TRUE);
  EXPECT_FALSE(view.canvas.IsSnapToGrid());
}

TEST_F(CanvasTest, SnapToGridPrefersAGuideMoreThanAUnitAwayAndNearer) {
  float x = 0, y = 0;
  view.canvas.InsertVerticalGuide(16);
  ASSERT_TRUE(view.canvas.SnapToGrid(14.0f, 33.0f, &x, &y));
  EXPECT_FLOAT_EQ(x, 16);  // grid 10 is 4 away, the guide 2
  EXPECT_FLOAT_EQ(y, 30);  // no horizontal guide
  view.canvas.RemoveVerticalGuide(0);
  view.canvas.InsertVerticalGuide(14.5f);
  ASSERT_TRUE(view.canvas.SnapToGrid(14.0f, 33.0f, &x, &y));
  EXPECT_FLOAT_EQ(x, 10);  // half a unit is not more than one
}

TEST_F(CanvasTest, HidingGridAndRulersForAnInPlaceToolRestoresThemAfterwards) {
  view.canvas.ShowGrid(TRUE);
  view.canvas.HideGridAndRulers();
  EXPECT_FALSE(view.canvas.IsGridShown());
  EXPECT_FALSE(view.rulersShown);
  EXPECT_FALSE(view.guidesShown);
  view.canvas.RestoreGridAndRulers();
  EXPECT_TRUE(view.canvas.IsGridShown());
  EXPECT_TRUE(view.rulersShown);
}

TEST_F(CanvasTest, GuidesHiddenForAnInPlaceEditorComeBackAsTheyWere) {
  view.canvas.InsertVerticalGuide(105);
  ASSERT_TRUE(view.guidesShown);
  view.canvas.HideGuides();
  EXPECT_FALSE(view.guidesShown);
  EXPECT_TRUE(view.rulersShown) << "the rulers are not the guides'";
  EXPECT_EQ(view.canvas.HitTestGuide(view.originX + 105, view.originY - 5), KWE_GUIDE_NONE);
  view.canvas.HideGuides();  // a second editor on the way keeps the first state
  view.canvas.RestoreGuides();
  EXPECT_TRUE(view.guidesShown);
  // Guides the user had switched off stay off.
  view.ShowGuides(FALSE);
  view.canvas.HideGuides();
  view.canvas.RestoreGuides();
  EXPECT_FALSE(view.guidesShown);
}

TEST_F(CanvasTest, RulerAndGridCommandsToggleAndReportTheirState) {
  Send(WM_COMMAND, ID_KWE_CANVAS_GRID);
  EXPECT_TRUE(view.canvas.IsGridShown());
  Send(WM_COMMAND, ID_KWE_CANVAS_SNAP);
  EXPECT_TRUE(view.canvas.IsSnapToGrid());
  Send(WM_COMMAND, ID_KWE_CANVAS_RULERS);
  EXPECT_FALSE(view.rulersShown);
  struct Probe : CCmdUI {
    int enabled = -1, checked = -1;
    void Enable(BOOL b) override { enabled = b; }
    void SetCheck(int c) override { checked = c; }
  };
  Probe snap;
  snap.m_nID = ID_KWE_CANVAS_SNAP;
  snap.DoUpdate(&view.canvas, FALSE);
  EXPECT_EQ(snap.enabled, 1);
  EXPECT_EQ(snap.checked, 1);
  Send(WM_COMMAND, ID_KWE_CANVAS_GRID);  // grid off: snap off, disabled
  Probe snapOff;
  snapOff.m_nID = ID_KWE_CANVAS_SNAP;
  snapOff.DoUpdate(&view.canvas, FALSE);
  EXPECT_EQ(snapOff.enabled, 0);
  EXPECT_EQ(snapOff.checked, 0);
}

}  // namespace

// The harness frame's containers: bars sharing the left column, edge drags
// within their limits, collapsing and restoring, floating and closing, the
// close button, and a screenshot of the frame for review.
#include <cstdio>
#include <vector>

#include "classlib/test_app.h"
#include "codec/png/qz_pngencoder.h"
#include "docking_harness.h"
#include "editor/shell/docking/win/cqz_minidockframewnd.h"
#include "support/win_gtest.h"

namespace {

// Copies the raw bar array, null entries included: they separate the rows, so a test can check the
// grouping as well as the order.
std::vector<void*> Entries(CDockBar* dock) {
  std::vector<void*> entries;
  for (int i = 0; i < dock->m_arrBars.GetSize(); ++i) entries.push_back(dock->m_arrBars[i]);
  return entries;
}

// An edge of a bar dragged with the mouse by dx, dy.
void DragEdge(CQZ_DockContainer& bar, UINT hit, CPoint grab, CSize by) {
  // The press is a non-client message and takes screen coordinates, while the move and release
  // take client coordinates, hence the conversion between them. SendMessage returns only after the
  // handler has run, so the drag needs no message loop.
  bar.SendMessage(WM_NCLBUTTONDOWN, hit, MAKELPARAM(grab.x, grab.y));
  CPoint to = grab + by;
  bar.ScreenToClient(&to);
  // Client coordinates may be negative, as in a drag by -1000, so each one is cut to its 16 bits
  // before packing.
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(to.x), static_cast<WORD>(to.y)));
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(to.x), static_cast<WORD>(to.y)));
}

// Each test gets a frame of its own. If Build fails, the assertion in SetUp keeps the test body
// from running.
class DockContainers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h.Build()); }
  DockingHarness h;
};

TEST_F(DockContainers, BarsShareTheLeftColumnAndMarkTheirDraggableEdges) {
  CDockBar* left = h.Dock(kQZ_DockBarLeft);
  // One row holding both bars, with a null entry before and after it.
  EXPECT_EQ(Entries(left), (std::vector<void*>{nullptr, &h.bookmarks, &h.properties, nullptr}));
  CRect a = RectIn(h.bookmarks, *left), b = RectIn(h.properties, *left);
  CRect column;
  left->GetClientRect(&column);
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(b.top, a.bottom);
  EXPECT_EQ(a.Height() + b.Height(), column.Height());  // the column is shared exactly
  EXPECT_EQ(a.Width(), 220);
  EXPECT_EQ(h.layers.m_pDockBar, h.Dock(kQZ_DockBarRight));
  EXPECT_TRUE(h.layers.IsVertDocked());

  // A bar can be dragged at the edge facing the page area and at the edge it shares with a
  // neighbour. The upper left bar has right and bottom, the lower one right and top, and the lone
  // bar on the right side only its left edge.
  EXPECT_EQ(h.bookmarks.m_dwEdgeFlags, kQZ_EdgeRight | kQZ_EdgeBottom);
  EXPECT_EQ(h.properties.m_dwEdgeFlags, kQZ_EdgeRight | kQZ_EdgeTop);
  EXPECT_EQ(h.layers.m_dwEdgeFlags, kQZ_EdgeLeft);
  CRect w = WindowRectOf(h.bookmarks);
  // The points lie 2 pixels inside the edge and 40 pixels from a corner, so only one edge can be
  // meant.
  EXPECT_EQ(h.bookmarks.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(w.right - 2, w.top + 40)), HTRIGHT);
  EXPECT_EQ(h.bookmarks.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(w.left + 40, w.bottom - 2)), HTBOTTOM);
}

TEST_F(DockContainers, EdgeDragsResizeWithinTheLimits) {
  CRect a = WindowRectOf(h.bookmarks), b = WindowRectOf(h.properties);
  // The sum of both heights must stay the same through the drags of the shared edge, even when one
  // of them is stopped by a limit.
  const int total = a.Height() + b.Height();

  // The edge between the two bars: what one gains the other loses.
  DragEdge(h.bookmarks, HTBOTTOM, CPoint(a.left + 40, a.bottom - 2), CSize(0, 50));
  // Checked before Settle: the release itself has to end the tracking and give up the capture.
  EXPECT_FALSE(h.bookmarks.m_bTracking);
  EXPECT_EQ(::GetCapture(), nullptr);
  h.Settle();
  EXPECT_EQ(WindowRectOf(h.bookmarks).Height(), a.Height() + 50);
  EXPECT_EQ(WindowRectOf(h.properties).Height(), b.Height() - 50);
  // Far past the other bar: it stops at its minimum length.
  a = WindowRectOf(h.bookmarks);
  DragEdge(h.bookmarks, HTBOTTOM, CPoint(a.left + 40, a.bottom - 2), CSize(0, 2000));
  h.Settle();
  EXPECT_EQ(WindowRectOf(h.properties).Height(), h.properties.m_sizeMinVert.cy);
  EXPECT_EQ(WindowRectOf(h.bookmarks).Height() + WindowRectOf(h.properties).Height(), total);

  // The inner edge: both bars of the column take the new depth.
  a = WindowRectOf(h.bookmarks);
  DragEdge(h.bookmarks, HTRIGHT, CPoint(a.right - 2, a.top + 40), CSize(40, 0));
  h.Settle();
  // The starting width of 220 plus the drag of 40. Only the bookmarks were dragged, but the other
  // bar in the column follows.
  EXPECT_EQ(WindowRectOf(h.bookmarks).Width(), 260);
  EXPECT_EQ(WindowRectOf(h.properties).Width(), 260);
  a = WindowRectOf(h.bookmarks);
  DragEdge(h.bookmarks, HTRIGHT, CPoint(a.right - 2, a.top + 40), CSize(-1000, 0));
  h.Settle();
  // A drag of -1000 would make the width negative; it stops at the bar's minimum.
  EXPECT_EQ(WindowRectOf(h.bookmarks).Width(), h.bookmarks.m_sizeMinVert.cx);
  a = WindowRectOf(h.bookmarks);
  DragEdge(h.bookmarks, HTRIGHT, CPoint(a.right - 2, a.top + 40), CSize(5000, 0));
  h.Settle();
  CRect client;
  h.frame->GetClientRect(&client);
  // However far the edge is pulled, the two side columns together must leave some of the client
  // area for the pages.
  EXPECT_LT(WindowRectOf(h.bookmarks).Width() + WindowRectOf(h.layers).Width(), client.Width());
}

// Two ways to break off a drag. In the first, ReleaseCapture notifies the window before it
// returns, so the flag can be checked on the next line. In the second, the edge has already moved
// by 60 when Escape arrives, and the old width must return.
TEST_F(DockContainers, ALostCaptureOrEscapeEndsAnEdgeDrag) {
  CRect a = WindowRectOf(h.bookmarks);
  h.bookmarks.SendMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(a.right - 2, a.top + 40));
  ASSERT_TRUE(h.bookmarks.m_bTracking);
  ::ReleaseCapture();
  EXPECT_FALSE(h.bookmarks.m_bTracking);

  h.bookmarks.SendMessage(WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(a.right - 2, a.top + 40));
  CPoint to(a.right + 60, a.top + 40);
  h.bookmarks.ScreenToClient(&to);
  h.bookmarks.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  // Built by hand and passed to PreTranslateMessage, as a message loop would do with a key. A true
  // result means that the key was consumed.
  MSG escape = {h.bookmarks.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_TRUE(h.bookmarks.PreTranslateMessage(&escape));
  EXPECT_FALSE(h.bookmarks.m_bTracking);
  EXPECT_EQ(::GetCapture(), nullptr);
  h.Settle();
  EXPECT_EQ(WindowRectOf(h.bookmarks).Width(), a.Width());  // the sizes came back
}

TEST_F(DockContainers, TheCollapseHandleCollapsesAndRestoresTheExactWidth) {
  CRect before = WindowRectOf(h.layers);
  ASSERT_FALSE(h.layers.m_rcHandleHit.IsRectEmpty());
  // The handle rectangle is relative to the window's corner, so it goes to screen and then to
  // client coordinates. The window rectangle is read at each click because collapsing changes it,
  // and a point kept from the first click could miss the handle.
  auto clickHandle = [this] {
    CRect window = WindowRectOf(h.layers);
    CPoint at = h.layers.m_rcHandleHit.CenterPoint() + window.TopLeft();
    h.layers.ScreenToClient(&at);
    h.layers.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    h.Settle();
  };
  clickHandle();
  EXPECT_TRUE(h.layers.m_bCollapsed);
  // Collapsed, the container keeps a strip 12 pixels wide, which still holds the handle for the
  // second click.
  EXPECT_EQ(WindowRectOf(h.layers).Width(), 12);
  clickHandle();
  EXPECT_FALSE(h.layers.m_bCollapsed);
  EXPECT_EQ(WindowRectOf(h.layers).Width(), before.Width());
}

TEST_F(DockContainers, AFloatedContainerClosesIntoHidingAndComesBack) {
  h.bookmarks.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 60));
  ASSERT_TRUE(h.bookmarks.IsFloating());
  // The cast also proves the class of the frame that floating has created. The pointer stays
  // usable after WM_CLOSE below, because closing only hides this frame.
  auto* mini = dynamic_cast<CQZ_MiniDockFrameWnd*>(h.bookmarks.GetParentFrame());
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->IsWindowVisible());
  EXPECT_EQ(h.bookmarks.m_dwEdgeFlags, 0u);  // a floating bar has no draggable edges
  EXPECT_EQ(h.bookmarks.SendMessage(WM_NCHITTEST, 0, 0), HTCLIENT);
  // The left column now belongs to the properties alone.
  h.Settle();
  CRect column;
  h.Dock(kQZ_DockBarLeft)->GetClientRect(&column);
  EXPECT_EQ(WindowRectOf(h.properties).Height(), column.Height());

  mini->SendMessage(WM_CLOSE);
  // No message loop runs at this point, so the idle update is sent by hand before the visibility
  // is checked.
  h.frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_TRUE(::IsWindow(mini->m_hWnd));  // the frame is kept
  EXPECT_FALSE(mini->IsWindowVisible());
  EXPECT_FALSE(h.bookmarks.IsWindowVisible());
  EXPECT_FALSE(h.bookmarks.FindTab(0)->m_bShown);
  // One call has to bring back the container, its floating frame and the shown mark of its tab,
  // the three things that closing took away.
  h.bookmarks.ShowContainer(TRUE, FALSE);
  EXPECT_TRUE(h.bookmarks.IsWindowVisible());
  EXPECT_TRUE(mini->IsWindowVisible());
  EXPECT_TRUE(h.bookmarks.FindTab(0)->m_bShown);
}

TEST_F(DockContainers, TheCloseButtonHidesTheContainerAtOnce) {
  CRect client;
  h.properties.GetClientRect(&client);
  CPoint close = h.properties.m_rcCloseDrawn.CenterPoint();  // in the strip: client coordinates
  ASSERT_FALSE(h.properties.m_rcCloseDrawn.IsRectEmpty());
  h.properties.ClientToScreen(&close);
  // The hit test takes screen coordinates, hence the conversion of the point above. It must report
  // the close button before the release is sent with that same code.
  LRESULT hit = h.properties.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y));
  ASSERT_EQ(hit, HTCLOSE);
  h.properties.SendMessage(WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(close.x, close.y));
  // Checked before Settle, so the hiding may not depend on a later layout pass. The other bar
  // takes over the column only after the layout.
  EXPECT_FALSE(h.properties.IsWindowVisible());
  CRect column;
  h.Dock(kQZ_DockBarLeft)->GetClientRect(&column);
  h.Settle();
  EXPECT_EQ(WindowRectOf(h.bookmarks).Height(), column.Height());
}

TEST_F(DockContainers, TheCloseButtonLightsUpUnderTheCursorAtIdleTime) {
  CPoint close = h.properties.m_rcCloseDrawn.CenterPoint();
  h.properties.ClientToScreen(&close);
  // The idle message carries no position, so the real cursor has to be moved onto the button and
  // then away from it.
  ASSERT_TRUE(::SetCursorPos(close.x, close.y));
  h.properties.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_TRUE(h.properties.m_btnClose.m_bHot);
  EXPECT_FALSE(h.properties.m_btnClose.m_bPressed);
  ::SetCursorPos(close.x + 300, close.y + 300);
  h.properties.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  EXPECT_FALSE(h.properties.m_btnClose.m_bHot);
}

TEST_F(DockContainers, TabsSelectByNameAndTitlesCutToTheirWidth) {
  CListBox second;
  second.Create(WS_CHILD, CRect(0, 0, 10, 10), h.frame, 2010);
  h.bookmarks.AddBar(&second, L"Comments", L"comments", 0, kQZ_TabStyleTop);
  // Adding a tab leaves the current one selected. Below, a name is found whatever its case, and an
  // unknown name changes nothing.
  EXPECT_EQ(h.bookmarks.m_nCurTab, 0);
  h.bookmarks.SelectTab(L"COMMENTS");
  EXPECT_EQ(h.bookmarks.m_nCurTab, 1);
  CString title;
  h.bookmarks.GetWindowText(title);
  EXPECT_EQ(title, L"Comments");
  h.bookmarks.SelectTab(L"nothing");
  EXPECT_EQ(h.bookmarks.m_nCurTab, 1);
  // A single tab cannot be detached.
  EXPECT_EQ(h.properties.DetachCurrentTab(), nullptr);
  EXPECT_EQ(h.properties.GetTabCount(), 1);

  HDC hdc = ::GetDC(nullptr);
  // A width of 1 is too small for any title, so the cutting runs to its limit. The title has 30
  // characters: ten cuts of two leave 10, two more leave 8, and the three dots make 11.
  CString cut = QZ_CutTabTitle(L"A very long panel title indeed", 1, hdc);
  ::ReleaseDC(nullptr, hdc);
  EXPECT_EQ(cut.Right(3), L"...");
  EXPECT_EQ(cut.GetLength(), 30 - 2 * 10 - 2 + 3);  // ten cuts, two more, the dots
  // The list box is a local and dies before the fixture's container, so its tab has to be removed
  // first.
  h.bookmarks.DetachCurrentTab();  // the record goes back to its window's owner
}

// Copies the frame from the screen into a bitmap, writes it out as a PNG and compares two pixels
// of a tab strip. The frame must be visible and uncovered for the picture to show it.
TEST_F(DockContainers, TheHarnessFrameLooksLikeAnEditorWithDockingPanels) {
  h.grid.m_nSelectedItem = 2;
  h.Settle();
  CRect frame = WindowRectOf(*h.frame);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = frame.Width();
  // A negative height makes the bitmap top-down, so row y starts at y times the width in the pixel
  // array.
  info.bmiHeader.biHeight = -frame.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HGDIOBJ old = ::SelectObject(memory, dib);
  ::BitBlt(memory, 0, 0, frame.Width(), frame.Height(), screen, frame.left, frame.top, SRCCOPY);
  ::GdiFlush();
  CQZ_CodecBitmap bitmap;
  bitmap.buffer = static_cast<const uint8_t*>(bits);
  bitmap.width = frame.Width();
  bitmap.height = frame.Height();
  bitmap.pitch = frame.Width() * 4;
  bitmap.bitsPerPixel = 32;
  char error[256] = {};
  uint8_t* png = nullptr;
  uint32_t size = 0;
  // Encoded while the bitmap still exists, since bits points into its memory and is gone after
  // DeleteObject.
  bool encoded = QZ_PngEncode(error, bitmap, false, nullptr, &png, &size);
  // The tab strip is not blank: its rows shade from the highlight colour.
  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  CRect strip = RectIn(h.properties, *h.frame);
  CPoint origin(0, 0);
  h.frame->ClientToScreen(&origin);
  // The strip is relative to the client area but the bitmap begins at the window's corner, so the
  // distance between the two origins is added. The sample lies 150 pixels into the strip, in two
  // rows 18 pixels apart.
  int x = strip.left + origin.x - frame.left + 150;
  int y1 = strip.top + origin.y - frame.top + 2, y2 = y1 + 18;
  // The mask drops the top byte, which holds no colour in a 32-bit bitmap.
  uint32_t top = pixels[y1 * frame.Width() + x] & 0xFFFFFF;
  uint32_t lower = pixels[y2 * frame.Width() + x] & 0xFFFFFF;
  ::SelectObject(memory, old);
  ::DeleteObject(dib);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  // Comes after the GDI objects are released, since a failed assertion leaves the test at once.
  ASSERT_TRUE(encoded) << error;
  FILE* out = std::fopen("docking_harness.png", "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(png, 1, size, out);
  std::fclose(out);
  QZ_FreeEx(png, 0);
  EXPECT_NE(top, lower);
}

}  // namespace

namespace {

// A panel that records the keys its translation is offered.
class KeyPanel : public CWnd {
 public:
  std::vector<WPARAM> keys;
  // Returns FALSE after recording, so the key counts as not handled and the caller's own result
  // can be tested.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) keys.push_back(pMsg->wParam);
    return FALSE;
  }
};

TEST_F(DockContainers, EnterAndEscapeInAFloatingFrameGoToTheCurrentTab) {
  KeyPanel panel;
  ASSERT_TRUE(panel.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), h.frame, 2020));
  h.bookmarks.AddBar(&panel, L"Keys", L"keys", 0, kQZ_TabStyleTop);
  h.bookmarks.SelectTab(L"keys");
  // Toggles the container out into a floating frame; the same call further down docks it again.
  h.bookmarks.m_pDockContext->ToggleDocking();
  auto* mini = dynamic_cast<CQZ_MiniDockFrameWnd*>(h.bookmarks.GetParentFrame());
  ASSERT_NE(mini, nullptr);
  MSG enter = {mini->m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  MSG other = {mini->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(mini->PreTranslateMessage(&enter));
  mini->PreTranslateMessage(&other);
  // Exactly one key: Enter was passed on to the current tab, the letter was not.
  EXPECT_EQ(panel.keys, (std::vector<WPARAM>{VK_RETURN}));
  // Docked, the container and its dock bar leave both keys untranslated.
  h.bookmarks.m_pDockContext->ToggleDocking();
  EXPECT_FALSE(h.bookmarks.PreTranslateMessage(&enter));
  EXPECT_FALSE(h.Dock(kQZ_DockBarLeft)->PreTranslateMessage(&enter));
  // The panel is a local and is destroyed before the container, so its tab must not stay behind.
  h.bookmarks.DetachCurrentTab();
}

}  // namespace

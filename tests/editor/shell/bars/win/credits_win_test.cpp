// The credits control under wine: no lines, no scrolling; lines scroll in
// with the column kept inside the control; a still page while not started.
#include "bars_test_ids.h"
#include "classlib/cwnd.h"
#include "editor/shell/bars/win/ckwe_creditsctrl.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"

namespace {

// Runs a credits control in a real host window and judges it by its state and by pixels read from
// the screen. The fixture makes the host, then the control as its child, and sets a font and
// colours. The scrolling tests set text and speed, start the control and pump messages until a
// script line is current, because the picture is worth checking only once lines have begun to move
// in.
class CreditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"Credits harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                              0, 320, 200, nullptr, nullptr));
    ASSERT_TRUE(credits.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 290, 150), &host, 1142));
    credits.SetFontHeight(3, 14);
    credits.SetColor(0, RGB(0, 0, 255));
    credits.SetColor(4, RGB(0, 0, 0));
  }
  void TearDown() override {
    // Destroying the host destroys its child, the control, as well; the check covers a host that
    // was never made.
    if (host.m_hWnd) host.DestroyWindow();
  }
  CWnd host;
  CKWE_CreditsCtrl credits;
};

TEST_F(CreditsTest, StartWithoutLinesSetsNoTimer) {
  EXPECT_FALSE(credits.Start());
  EXPECT_FALSE(credits.IsScrolling());
}

TEST_F(CreditsTest, LinesScrollInsideTheControl) {
  credits.SetText(L"Pagewright uses these libraries:||zlib|Copyright notices of a library whose "
                  L"line is far wider than the whole control can show||libpng",
                  L'|');
  credits.SetSpeed(2, 10);
  ASSERT_TRUE(credits.Start());
  EXPECT_TRUE(credits.IsScrolling());
  PumpUntil([&] { return credits.Script().Current() == u"zlib"; }, 4000);
  EXPECT_EQ(credits.GetLineHeight(), 14);
  CRect client;
  credits.GetClientRect(&client);
  EXPECT_GT(credits.GetColumnWidth(), 0);
  // One line of the text is wider than the 280 pixel control, so this fails if the column simply
  // grows with its text.
  EXPECT_LE(credits.GetColumnWidth(), client.Width());
  EXPECT_FALSE(WriteWindowPng(host.m_hWnd, "credits_harness.png").empty());
  // Blue background outside the column.
  EXPECT_EQ(ScreenPixel(credits.m_hWnd, client.right - 1, 2), RGB(0, 0, 255));
}

TEST_F(CreditsTest, TransparentTextScrollsOverTheTiledBackground) {
  EXPECT_FALSE(credits.LoadBackground(22999));  // no such picture
  ASSERT_TRUE(credits.LoadBackground(IDB_TEST_TILE));
  credits.SetTransparent(TRUE);
  credits.SetColor(4, RGB(255, 255, 255));
  credits.SetText(L"zlib|libpng|libjpeg|FreeType", L'|');
  credits.SetSpeed(2, 10);
  ASSERT_TRUE(credits.Start());
  PumpUntil([&] { return !credits.Script().Current().empty(); }, 4000);
  EXPECT_FALSE(WriteWindowPng(host.m_hWnd, "credits_tiled_harness.png").empty());
  // Outside the text column the tile shows: green, not the key colour.
  CRect client;
  credits.GetClientRect(&client);
  COLORREF corner = ScreenPixel(credits.m_hWnd, client.right - 2, 1);
  EXPECT_NE(corner, RGB(192, 192, 192));
  EXPECT_GT(GetGValue(corner), GetRValue(corner));
}

TEST_F(CreditsTest, AStillPageIsPaintedWhileNotScrolling) {
  credits.SetText(L"Heading\t|line", L'|');
  credits.Invalidate();
  credits.UpdateWindow();
  // Start was not called: the page is painted through Invalidate and UpdateWindow alone, and this
  // point has no text, so it shows the background.
  EXPECT_EQ(ScreenPixel(credits.m_hWnd, 200, 100), RGB(0, 0, 255));
  credits.DestroyWindow();
  EXPECT_TRUE(credits.Script().IsEmpty());  // the lines go with the window
}

}  // namespace

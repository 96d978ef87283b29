// The property window under wine: layers added hidden and shown in the
// order of their string identifiers, a duplicate refused, hiding the current
// tab, and closing that only hides.
#include "classlib/cframewnd.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"

// Drives a property window and the layer tabs inside it: layers are added, shown and hidden, and
// the window is closed. The fixture makes a host and the window under test in it. Adding a layer
// gives a grid without a window or a tab; selecting it by name makes both. Refusals are seen
// through message boxes, whose texts the test application records in a list that outlives a single
// test, which is why the set-up clears it.
class CKWE_ToolMgr {};  // the controller is only carried along here

namespace {

CString TabText(CKWE_PropertyLayerTab& tab, int n) {
  WCHAR text[64] = {};
  tab.GetTabText(n, text, 64);
  return CString(text);
}

class PropertyWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheShellTestApp().messageBoxTexts.clear();
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"Property harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              0, 0, 360, 420, nullptr, nullptr));
    wnd = new CKWE_PropertyWnd;  // deletes itself with its window
    CRect client;
    host.GetClientRect(&client);
    ASSERT_TRUE(wnd->Create(L"Properties", client, &host, &controller));
    wnd->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  CKWE_PropertyLayerTab& Tabs() { return wnd->m_layerTab; }
  CKWE_ToolMgr controller;
  CWnd host;
  CKWE_PropertyWnd* wnd = nullptr;
};

TEST(PropertyWnd, NothingIsMadeWithoutAController) {
  CKWE_PropertyWnd wnd;
  // Create fails before a window exists, so this object can live on the stack although the class
  // deletes itself with its window.
  EXPECT_FALSE(wnd.Create(L"Properties", CRect(0, 0, 10, 10), nullptr, nullptr));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

TEST_F(PropertyWndTest, TabsFollowTheLayersIdentifiers) {
  auto* general = static_cast<CKWE_PropertyGrid*>(
      Tabs().AddLayer(IDS_KWE_LAYER_GENERAL, KWE_LAYER_GRID, 100, 200, nullptr, nullptr, 1, 0, 1));
  auto* page = static_cast<CKWE_PropertyGrid*>(
      Tabs().AddLayer(IDS_KWE_LAYER_PAGE, KWE_LAYER_GRID, 100, 200, nullptr, nullptr, 1, 0, 1));
  ASSERT_NE(general, nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(general->m_hWnd, nullptr);  // made when first shown
  EXPECT_EQ(Tabs().GetItemCount(), 0);
  int shown = -1;
  // A layer that is added but not shown is still found; the second result tells the two states
  // apart.
  EXPECT_EQ(Tabs().FindLayer(L"Page", &shown), page);
  EXPECT_EQ(shown, 0);

  // General is selected first, yet Page gets tab 0: the position follows the string identifiers,
  // not the order of selection.
  Tabs().SelectLayer(L"General");
  Tabs().SelectLayer(L"Page");
  ASSERT_EQ(Tabs().GetItemCount(), 2);
  EXPECT_EQ(TabText(Tabs(), 0), CString(L"Page"));
  EXPECT_EQ(TabText(Tabs(), 1), CString(L"General"));
  EXPECT_EQ(Tabs().FindTab(L"general"), 1);  // case-insensitive
  EXPECT_EQ(Tabs().GetCurSel(), 0);
  ASSERT_NE(page->m_hWnd, nullptr);
  EXPECT_TRUE(page->IsWindowVisible());
  EXPECT_FALSE(general->IsWindowVisible());
  // The window identifiers come from a range of 100, 8900 to 8999, which the last test exhausts.
  EXPECT_GE(page->GetDlgCtrlID(), 8900);
  EXPECT_LE(page->GetDlgCtrlID(), 8999);
  EXPECT_EQ(page->m_strLayerName, CString(L"Page"));

  EXPECT_TRUE(page->AddEditItem(KWE_PROPERTY_TEXT, "Width", "612", KWE_PROPERTY_EDITABLE, "", 0,
                                nullptr, nullptr, TRUE));
  EXPECT_TRUE(page->AddEditItem(KWE_PROPERTY_TEXT, "Height", "792", KWE_PROPERTY_EDITABLE, "", 0,
                                nullptr, nullptr, TRUE));
  wnd->UpdateWindow();
  PumpPending();
  EXPECT_FALSE(WriteWindowPng(host.m_hWnd, "propertywnd_harness.png").empty());

  // The user picks the other tab.
  Tabs().SetCurSel(1);
  // SetCurSel sends no notification for a change made by code, so the one a click would cause is
  // sent by hand.
  NMHDR nm = {Tabs().m_hWnd, IDC_KWE_LAYER_TAB, static_cast<UINT>(TCN_SELCHANGE)};
  wnd->SendMessage(WM_NOTIFY, IDC_KWE_LAYER_TAB, reinterpret_cast<LPARAM>(&nm));
  EXPECT_TRUE(general->IsWindowVisible());
  EXPECT_FALSE(page->IsWindowVisible());
}

TEST_F(PropertyWndTest, TheSameLayerTwiceIsRefused) {
  ASSERT_NE(Tabs().AddLayer(IDS_KWE_LAYER_TEXT, KWE_LAYER_GRID, 100, 200, nullptr, nullptr, 1, 0, 1),
            nullptr);
  EXPECT_EQ(Tabs().AddLayer(IDS_KWE_LAYER_TEXT, KWE_LAYER_GRID, 100, 200, nullptr, nullptr, 1, 0, 1),
            nullptr);
  // One message for the two calls: the first was accepted, the second refused.
  ASSERT_EQ(TheShellTestApp().messageBoxTexts.size(), 1u);
  EXPECT_EQ(TheShellTestApp().messageBoxTexts[0], CString(L"Error: This layer is existent."));
  EXPECT_EQ(Tabs().AddLayer(IDS_KWE_LAYER_PATH, KWE_LAYER_GRID, 0, 200, nullptr, nullptr, 1, 0, 1),
            nullptr);  // a grid needs both columns
  EXPECT_EQ(Tabs().AddLayer(22999, KWE_LAYER_GRID, 100, 200, nullptr, nullptr, 1, 0, 1),
            nullptr);  // no such string
}

TEST_F(PropertyWndTest, HidingTheCurrentTabMakesThePreviousOneCurrent) {
  for (UINT id : {IDS_KWE_LAYER_PAGE, IDS_KWE_LAYER_IMAGE, IDS_KWE_LAYER_SHADING})
    Tabs().AddLayer(id, KWE_LAYER_GRID, 100, 200, nullptr, nullptr, 1, 0, 1);
  // Shown in the order Page, Shading, Image, the tabs still end up as Page, Image, Shading.
  Tabs().SelectLayer(L"Page");
  Tabs().SelectLayer(L"Shading");
  Tabs().SelectLayer(L"Image");
  ASSERT_EQ(Tabs().GetItemCount(), 3);
  EXPECT_EQ(TabText(Tabs(), 1), CString(L"Image"));
  Tabs().SetCurSel(2);
  EXPECT_TRUE(Tabs().HideLayer(L"Shading"));
  EXPECT_EQ(Tabs().GetItemCount(), 2);
  // The current tab 2 was hidden, so the selection falls back to 2 - 1 = 1.
  EXPECT_EQ(Tabs().GetCurSel(), 1);
  int shown = -1;
  // Hiding takes the tab away but keeps the layer, which can be found with its shown result at 0.
  EXPECT_NE(Tabs().FindLayer(L"Shading", &shown), nullptr);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(Tabs().HideLayer(L"Form"));  // never added
}

TEST_F(PropertyWndTest, ClosingOnlyHidesAndIsRemembered) {
  wnd->SendMessage(WM_CLOSE);
  ASSERT_TRUE(::IsWindow(wnd->m_hWnd));
  EXPECT_FALSE(wnd->IsWindowVisible());
  EXPECT_TRUE(wnd->IsClosedByUser());
  wnd->ShowWindow(SW_SHOW);
  // Showing the window again clears the mark that closing left.
  EXPECT_FALSE(wnd->IsClosedByUser());
  EXPECT_EQ(wnd->GetController(), &controller);
}

// Runs last among the layer tests: it uses up the run's layer window
// identifiers.
TEST_F(PropertyWndTest, TheRunMakesAtMostOneHundredLayerWindows) {
  CKWE_PropertyGridBase* last = nullptr;
  // Up to 101 windows are tried, one more than there are identifiers, so the message must come
  // even if this test runs alone; its arrival ends the loop.
  for (int made = 0; made <= 100 && TheShellTestApp().messageBoxTexts.empty(); ++made) {
    auto* other = new CKWE_PropertyWnd;
    ASSERT_TRUE(other->Create(L"Properties", CRect(0, 0, 200, 200), &host, &controller));
    other->ShowWindow(SW_SHOW);
    last = other->m_layerTab.AddLayer(IDS_KWE_LAYER_PAGE, KWE_LAYER_GRID, 100, 200, nullptr,
                                      nullptr, 1, 0, 1);
    other->m_layerTab.SelectLayer(L"Page");
  }
  ASSERT_EQ(TheShellTestApp().messageBoxTexts.size(), 1u);
  EXPECT_EQ(TheShellTestApp().messageBoxTexts[0], CString(L"Can't create more property layers."));
  // Adding the layer succeeded; it was making its window on selection that failed, so the grid
  // exists with a null handle.
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->m_hWnd, nullptr);  // the layer stays without a window
}

}  // namespace

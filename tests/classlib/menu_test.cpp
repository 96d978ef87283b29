// Owner-drawn menus: a permanent CMenu measures and draws its items (and
// those of its popups) when the owner window is asked for them.
#include <vector>

#include "classlib/cwnd.h"
#include "support/win_gtest.h"
#include "test_app.h"

namespace {

class DrawnMenu : public CMenu {
 public:
  std::vector<UINT> measured;
  std::vector<UINT> drawn;
  void MeasureItem(LPMEASUREITEMSTRUCT m) override {
    measured.push_back(m->itemID);
    // The system lays the menu out from the size written back into this structure; the second test
    // reads the width of 120 from its own structure once its message returns.
    m->itemWidth = 120;
    m->itemHeight = 22;
  }
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    drawn.push_back(d->itemID);
    CDC::FromHandle(d->hDC)->FillSolidRect(&d->rcItem, RGB(200, 220, 240));
  }
};

// Closes any menu as soon as the menu loop waits for input.
class MenuOwner : public CWnd {
 protected:
  // TrackPopupMenu runs its own message loop and returns only once the menu closes. The system
  // sends this message to the owner when that loop has nothing left to handle, so ending the menu
  // here keeps the test from waiting for a user.
  afx_msg LRESULT OnEnterIdle(WPARAM reason, LPARAM) {
    if (reason == MSGF_MENU) ::EndMenu();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

TEST(OwnerDrawnMenu, TrackedPopupIsMeasuredAndDrawnByItsObject) {
  MenuOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                             nullptr));
  owner.SetForegroundWindow();
  DrawnMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_OWNERDRAW, 501);
  menu.AppendMenu(MF_OWNERDRAW, 502);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, &owner);
  EXPECT_EQ(menu.measured, (std::vector<UINT>{501, 502}));
  EXPECT_EQ(menu.drawn, (std::vector<UINT>{501, 502}));
  owner.DestroyWindow();
}

TEST(OwnerDrawnMenu, ItemsOfAPopupGoToTheNearestPermanentMenu) {
  MenuOwner owner;
  ASSERT_TRUE(
      owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  DrawnMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  HMENU popup = ::CreatePopupMenu();  // no object of its own
  ::AppendMenuW(popup, MF_OWNERDRAW, 601, nullptr);
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"File");
  owner.SetMenu(&bar);

  // Width and height start at 0, so the 120 found afterwards must have come from MeasureItem.
  MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 601, 0, 0, 0};
  owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  EXPECT_EQ(bar.measured, (std::vector<UINT>{601}));
  EXPECT_EQ(measure.itemWidth, 120u);

  CClientDC dc(&owner);
  // For a menu, hwndItem carries the menu's handle, here the popup that holds item 601, not a
  // window.
  DRAWITEMSTRUCT draw = {
      ODT_MENU,        0, 601, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(popup), dc.m_hDC,
      {0, 0, 120, 22}, 0};
  owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  EXPECT_EQ(bar.drawn, (std::vector<UINT>{601}));

  MEASUREITEMSTRUCT unknown = {ODT_MENU, 0, 999, 0, 0, 0};  // in no menu: default processing
  owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&unknown));
  EXPECT_EQ(bar.measured.size(), 1u);

  // Destroying a window destroys the menu attached to it, so bar is detached first and keeps a
  // valid handle.
  owner.SetMenu(nullptr);
  owner.DestroyWindow();
}

}  // namespace

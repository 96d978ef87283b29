// Owner-drawn menus under wine: a context menu loaded, given image lists and
// command images, tracked (and photographed), measured and drawn.
#include <vector>

#include "bars_test_ids.h"
#include "classlib/cwnd.h"
#include "editor/shell/bars/kwe_menu_layout.h"
#include "editor/shell/bars/win/cmenuex.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"

namespace {

constexpr COLORREF kCheckColor = RGB(220, 0, 0);
constexpr COLORREF kImageColor = RGB(0, 150, 0);

// Twelve 16 x 16 images: image 11 (the check) red, the others green.
CImageList* MakeImages() {
  auto* list = new CImageList;
  list->Create(16, 16, ILC_COLOR24, 12, 0);
  CClientDC screen(nullptr);
  for (int i = 0; i < 12; ++i) {
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 16, 16);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, 16, 16, i == KWE_MENU_CHECK_IMAGE ? kCheckColor : kImageColor);
    mem.SelectObject(old);
    list->Add(&bitmap, static_cast<CBitmap*>(nullptr));
  }
  return list;
}

// The menu's owner: answers measure and pop-up messages as the program's
// windows do, photographs the tracked menu and closes it.
class MenuOwner : public CWnd {
 public:
  std::string shot;
  int refreshes = 0;

 protected:
  afx_msg LRESULT OnEnterIdle(WPARAM reason, LPARAM) {
    if (reason != MSGF_MENU) return 0;
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (menu && shot.empty()) {
      ::UpdateWindow(menu);
      shot = WriteWindowPng(menu, "menu_harness.png");
    }
    ::EndMenu();
    return 0;
  }
  afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSys) {
    ++refreshes;
    CMenuEx::RefreshMenu(pMenu, nIndex, bSys);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_CONTEXT_MENU));
    menu.SetImageList(MakeImages());
    const UINT ids[] = {ID_TEST_CUT, ID_TEST_COPY, ID_TEST_CUT, ID_TEST_PASTE};
    menu.SetCommandImages(ids, 4);
    popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
  }
  CMenuEx menu;
  CMenuEx* popup = nullptr;
};

TEST_F(MenuTest, ThePopupIsOwnerDrawnAndTheBarKeepsItsText) {
  ASSERT_EQ(menu.Items().size(), 1u);
  EXPECT_EQ(menu.Items()[0]->nID, KWE_MENU_POPUP_ID);
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  ::GetMenuItemInfoW(menu.m_hMenu, 0, TRUE, &info);
  EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
  ASSERT_EQ(popup->Items().size(), 5u);
  for (UINT pos = 0; pos < 5; ++pos) {
    ::GetMenuItemInfoW(popup->m_hMenu, pos, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << pos;
  }
  EXPECT_EQ(popup->Items()[0]->nImage, 2);  // the later table entry
  EXPECT_EQ(popup->Items()[3]->nImage, 3);
  EXPECT_EQ(popup->Items()[2]->nID, KWE_MENU_SEPARATOR_ID);
  EXPECT_NE(popup->GetSubMenu(4), nullptr);
  EXPECT_EQ(popup->GetSubMenu(0), nullptr);
  EXPECT_EQ(popup->GetSubMenu(9), nullptr);
  EXPECT_EQ(popup->GetImageSize(), CSize(16, 16));
  EXPECT_TRUE(::GetMenuState(popup->m_hMenu, ID_TEST_PASTE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MenuTest, MeasuresAddTheImageSize) {
  MEASUREITEMSTRUCT m = {ODT_MENU, 0, ID_TEST_DELETE, 0, 0,
                         reinterpret_cast<ULONG_PTR>(popup->Items()[2])};
  CMenuEx::MeasureMenuItem(&m);
  EXPECT_EQ(m.itemWidth, 20u);  // a separator: record width 0 + 20, by 10
  EXPECT_EQ(m.itemHeight, 10u);
  const CMenuExItem* cut = popup->Items()[0];
  m.itemData = reinterpret_cast<ULONG_PTR>(cut);
  CMenuEx::MeasureMenuItem(&m);
  EXPECT_EQ(static_cast<int>(m.itemWidth), cut->nWidth + 20 + 16);
  EXPECT_EQ(m.itemHeight, 18u);
  EXPECT_GT(cut->nWidth, 10);  // the text was measured
}

TEST_F(MenuTest, CheckedItemsShowTheCheckImageAndOthersTheirOwn) {
  CClientDC screen(nullptr);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, 200, 30);
  CBitmap* old = mem.SelectObject(&bitmap);
  auto draw = [&](const CMenuExItem* item, UINT state) {
    DRAWITEMSTRUCT d = {ODT_MENU, 0, static_cast<UINT>(item->nID), ODA_DRAWENTIRE, state,
                        reinterpret_cast<HWND>(popup->m_hMenu), mem.m_hDC, {0, 0, 200, 22},
                        reinterpret_cast<ULONG_PTR>(item)};
    popup->DrawItem(&d);
  };
  draw(popup->Items()[1], ODS_CHECKED);  // "copy": checked
  EXPECT_EQ(mem.GetPixel(8, 8), kCheckColor);
  draw(popup->Items()[0], 0);  // "cut": its own image
  EXPECT_EQ(mem.GetPixel(8, 8), kImageColor);
  draw(popup->Items()[4], 0);  // the sub-menu: no image, the light column
  EXPECT_EQ(mem.GetPixel(8, 8), RGB(236, 233, 216));
  draw(popup->Items()[2], 0);  // separator: one grey line across the middle
  EXPECT_EQ(mem.GetPixel(100, 11), RGB(197, 194, 184));
  EXPECT_NE(mem.GetPixel(100, 8), RGB(197, 194, 184));
  draw(popup->Items()[0], ODS_SELECTED);  // the framed highlight
  EXPECT_EQ(mem.GetPixel(150, 0), RGB(49, 106, 197));
  EXPECT_EQ(mem.GetPixel(190, 12), RGB(200, 220, 253));
  mem.SelectObject(old);
}

TEST_F(MenuTest, TrackedPopupIsMeasuredAndDrawnAndRefreshed) {
  MenuOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                             nullptr));
  owner.SetForegroundWindow();
  popup->AppendMenu(MF_STRING, ID_TEST_INNER, L"Added later");
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 40, 40, &owner);
  EXPECT_GT(owner.refreshes, 0);
  ASSERT_EQ(popup->Items().size(), 6u);  // the owner's item got a record
  EXPECT_EQ(popup->Items()[5]->nID, static_cast<int>(ID_TEST_INNER));
  EXPECT_FALSE(owner.shot.empty());
  owner.DestroyWindow();
}

TEST(MenuRefresh, APlainMenuIsLeftAlone) {
  CMenu plain;
  ASSERT_TRUE(plain.CreatePopupMenu());
  plain.AppendMenu(MF_STRING, 5, L"x");
  CMenuEx::RefreshMenu(&plain, 0, FALSE);
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  ::GetMenuItemInfoW(plain.m_hMenu, 0, TRUE, &info);
  EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
}

}  // namespace

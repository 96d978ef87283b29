// Owner-drawn menus under wine: a context menu loaded, given image lists and
// command images, tracked (and photographed), measured and drawn.
#include <vector>

#include "bars_test_ids.h"
#include "classlib/cwnd.h"
#include "editor/shell/bars/kwe_menu_layout.h"
#include "editor/shell/bars/win/cmenuex.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"
#include "support/win_timer_steps.h"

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

TEST_F(MenuTest, TheBarAndThePopupAreOwnerDrawnAndKeepTheirTexts) {
  ASSERT_EQ(menu.Items().size(), 1u);
  EXPECT_EQ(menu.Items()[0]->nID, KWE_MENU_POPUP_ID);
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  ::GetMenuItemInfoW(menu.m_hMenu, 0, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
  WCHAR text[64] = {};
  ::GetMenuStringW(menu.m_hMenu, 0, text, 64, MF_BYPOSITION);
  EXPECT_TRUE(CString(text) == L"Context");
  ASSERT_EQ(popup->Items().size(), 5u);
  for (UINT pos = 0; pos < 5; ++pos) {
    ::GetMenuItemInfoW(popup->m_hMenu, pos, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << pos;
  }
  ::GetMenuStringW(popup->m_hMenu, 3, text, 64, MF_BYPOSITION);
  EXPECT_TRUE(CString(text) == L"&Paste");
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
  MEASUREITEMSTRUCT m = {ODT_MENU, 0, ID_TEST_DELETE,
                         0,        0, reinterpret_cast<ULONG_PTR>(popup->Items()[2])};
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
    DRAWITEMSTRUCT d = {ODT_MENU,
                        0,
                        static_cast<UINT>(item->nID),
                        ODA_DRAWENTIRE,
                        state,
                        reinterpret_cast<HWND>(popup->m_hMenu),
                        mem.m_hDC,
                        {0, 0, 200, 22},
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
  popup->AppendMenu(MF_SEPARATOR, 0, static_cast<const WCHAR*>(nullptr));
  popup->AppendMenu(MF_STRING, ID_TEST_INNER, L"Added later");
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 40, 40, &owner);
  EXPECT_GT(owner.refreshes, 0);
  ASSERT_EQ(popup->Items().size(), 7u);  // the owner's items got records
  EXPECT_EQ(popup->Items()[6]->nID, static_cast<int>(ID_TEST_INNER));
  // The owner's separator stays one, drawn, not an item to choose.
  const UINT separator = ::GetMenuState(popup->m_hMenu, 5, MF_BYPOSITION);
  EXPECT_TRUE(separator & MF_SEPARATOR);
  EXPECT_TRUE(separator & MF_OWNERDRAW);
  EXPECT_FALSE(owner.shot.empty());
  owner.DestroyWindow();
}

// The recent-file list takes its first item out and puts a longer text in
// its place under the same id: the item is as wide as its new text.
TEST_F(MenuTest, AnItemPutBackWithALongerTextIsMeasuredAnew) {
  popup->RefreshItems();
  const WCHAR* longer = L"&1 Z:\\tmp\\a folder of documents\\report.pdf";
  ASSERT_TRUE(popup->DeleteMenu(ID_TEST_PASTE, MF_BYCOMMAND));
  ASSERT_TRUE(popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, ID_TEST_PASTE, longer));
  popup->AppendMenu(MF_STRING, ID_TEST_INNER, longer);  // a new item of the same text
  popup->RefreshItems();
  ASSERT_EQ(popup->Items().size(), 6u);
  EXPECT_EQ(popup->Items()[3]->nID, static_cast<int>(ID_TEST_PASTE));
  EXPECT_EQ(popup->Items()[3]->strText, CString(longer));
  EXPECT_EQ(popup->Items()[3]->nWidth, popup->Items()[5]->nWidth);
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

// A menu bar of one title per text, each with a pop-up of the given items
// (identifiers 1, 2, ... across the whole bar).
void LoadBar(CMenuEx* bar, const std::vector<std::vector<const WCHAR*>>& titles) {
  HMENU plain = ::CreateMenu();
  UINT id = 0;
  for (const auto& title : titles) {
    HMENU popup = ::CreatePopupMenu();
    for (size_t i = 1; i < title.size(); ++i) ::AppendMenuW(popup, MF_STRING, ++id, title[i]);
    ::AppendMenuW(plain, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title[0]);
  }
  ASSERT_TRUE(bar->LoadFromHandle(plain));
}

// The columns a drawing of a bar title inks, and those where the drawing of
// the same title with a mnemonic differs from it: its underline.
struct TitleColumns {
  int inkLeft = -1, inkRight = -1, underlineLeft = -1, underlineRight = -1;
};

TitleColumns DrawTitles(const WCHAR* withMnemonic, const WCHAR* without) {
  CMenuEx bar;
  LoadBar(&bar, {{withMnemonic}, {without}});
  CClientDC screen(nullptr);
  const int w = 120, h = 24;
  std::vector<COLORREF> pixels[2];
  for (int t = 0; t < 2; ++t) {
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    CBitmap* old = mem.SelectObject(&bitmap);
    DRAWITEMSTRUCT d = {ODT_MENU,
                        0,
                        0,
                        ODA_DRAWENTIRE,
                        0,
                        reinterpret_cast<HWND>(bar.m_hMenu),
                        mem.m_hDC,
                        {0, 0, w, h},
                        reinterpret_cast<ULONG_PTR>(bar.Items()[t])};
    bar.DrawItem(&d);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[t].push_back(mem.GetPixel(x, y));
    mem.SelectObject(old);
  }
  TitleColumns columns;
  const COLORREF back = ::GetSysColor(COLOR_MENU);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      size_t i = static_cast<size_t>(y * w + x);
      if (pixels[1][i] != back) {
        if (columns.inkLeft < 0) columns.inkLeft = x;
        columns.inkRight = x;
      }
      if (pixels[0][i] != pixels[1][i]) {
        if (columns.underlineLeft < 0) columns.underlineLeft = x;
        columns.underlineRight = x;
      }
    }
  return columns;
}

TEST(MenuBarTitles, TheMnemonicIsUnderlinedUnderItsOwnLetter) {
  // The first letter of a Hebrew word is its rightmost, the last its leftmost.
  enum Place { kRightEnd, kLeftEnd };
  const struct {
    const WCHAR* title;
    const WCHAR* plain;
    Place place;
  } cases[] = {
      {L"&\u05e7\u05d5\u05d1\u05e5", L"\u05e7\u05d5\u05d1\u05e5", kRightEnd},
      {L"\u05e2\u05d6\u05e8&\u05d4", L"\u05e2\u05d6\u05e8\u05d4", kLeftEnd},
      {L"&File", L"File", kLeftEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    TitleColumns columns = DrawTitles(c.title, c.plain);
    ASSERT_GT(columns.inkRight - columns.inkLeft, 15) << "the title is drawn";
    ASSERT_GE(columns.underlineLeft, 0) << "the mnemonic is underlined";
    int letterWidth = columns.underlineRight - columns.underlineLeft;
    EXPECT_GE(letterWidth, 3);
    EXPECT_LT(letterWidth, (columns.inkRight - columns.inkLeft) / 2);
    if (c.place == kRightEnd)
      EXPECT_NEAR(columns.underlineRight, columns.inkRight, 2);
    else
      EXPECT_NEAR(columns.underlineLeft, columns.inkLeft, 2);
  }
}

// A window with the bar as its menu, recording the pop-up it opens and the
// command it is given.
class BarOwner : public CWnd {
 public:
  HMENU opened = nullptr;
  UINT command = 0;

 protected:
  afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSys) {
    if (!bSys) opened = pMenu->m_hMenu;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    command = LOWORD(wParam);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BarOwner, CWnd)
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

TEST(MenuBarTitles, KeysOpenTheTitleAndChooseTheItemOfTheirMnemonics) {
  CMenuEx bar;
  LoadBar(&bar, {{L"&\u05e7\u05d5\u05d1\u05e5", L"&\u05d7\u05d3\u05e9",
                  L"\u05e9\u05de\u05d5\u05e8 &\u05d1\u05e9\u05dd"},
                 {L"&\u05e2\u05d6\u05e8\u05d4", L"&\u05d0\u05d5\u05d3\u05d5\u05ea"}});
  BarOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"bar owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                             400, 200, nullptr, nullptr));
  ::SetMenu(owner.m_hWnd, bar.m_hMenu);
  owner.SetForegroundWindow();
  // Alt with the first letter of the first title, then the second item's
  // mnemonic, the letter after the space.
  ::PostMessageW(owner.m_hWnd, WM_SYSCHAR, 0x05e7, 1 << 29);
  pw_test::TimerSteps steps(
      {{[&] {
          if (!owner.opened) return false;
          ::PostMessageW(owner.m_hWnd, WM_CHAR, 0x05d1, 1);
          return true;
        },
        "the first title's pop-up opened by its key"},
       {[&] { return owner.command != 0; }, "the pop-up's item chosen by its key"}});
  steps.Start();
  for (MSG msg; !steps.Done() && ::GetMessageW(&msg, nullptr, 0, 0);) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  steps.Finish();
  EXPECT_EQ(owner.opened, bar.GetSubMenu(0)->m_hMenu);
  EXPECT_EQ(owner.command, 2u);
  ::SetMenu(owner.m_hWnd, nullptr);
  owner.DestroyWindow();
}

}  // namespace

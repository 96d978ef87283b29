// Controls made by their objects and read back through their members;
// owner-drawn items reach the control's DrawItem; a frame lays out its bars
// and its view, and opens dropped files.
#include <cstring>
#include <vector>

#include "classlib/cframewnd.h"
#include "classlib/controls.h"
#include "support/win_gtest.h"
#include "test_app.h"

// After windows.h: the shell's dropped-files block.
#include <shlobj.h>

namespace {

// Each test gets a fresh visible parent window. The control objects are locals of the test body,
// so they are destroyed before TearDown destroys the window they were created in.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr));
  }
  void TearDown() override { parent.DestroyWindow(); }
  CWnd parent;
  const CRect box{0, 0, 200, 100};
};

TEST_F(Controls, ListsTreesAndBoxesHoldWhatWasPutIn) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(LVS_REPORT, box, &parent, 1));
  EXPECT_EQ(list.InsertColumn(0, L"Name", LVCFMT_LEFT, 80), 0);
  EXPECT_EQ(list.InsertColumn(1, L"Value", LVCFMT_LEFT, 80), 1);
  CString longText(L'x', 700);  // longer than a first read of the text
  EXPECT_EQ(list.InsertItem(0, L"first"), 0);
  EXPECT_EQ(list.InsertItem(1, L"\x05E9\x05DD"), 1);
  EXPECT_TRUE(list.SetItemText(1, 1, longText));
  EXPECT_TRUE(list.SetItemData(1, 0xABCD));
  EXPECT_EQ(list.GetItemText(1, 0), CString(L"\x05E9\x05DD"));
  EXPECT_EQ(list.GetItemText(1, 1), longText);
  EXPECT_EQ(list.GetItemData(1), 0xABCDu);
  // The list was created without LVS_SINGLESEL, so selecting row 1 does not clear row 0. The mask
  // argument limits the change to the selected bit.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  std::vector<int> selected;
  // The loop has no step of its own: GetNextSelectedItem returns the row at pos and moves pos on,
  // and pos turns null after the last selected row.
  for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) {
    selected.push_back(list.GetNextSelectedItem(pos));
  }
  EXPECT_EQ(selected, (std::vector<int>{0, 1}));

  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(TVS_HASLINES, box, &parent, 2));
  HTREEITEM root = tree.InsertItem(L"root");
  HTREEITEM leaf = tree.InsertItem(L"leaf", root);
  tree.SetItemData(leaf, 77);
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_EQ(tree.GetChildItem(root), leaf);
  EXPECT_EQ(tree.GetParentItem(leaf), root);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  EXPECT_EQ(tree.GetItemText(leaf), CString(L"leaf"));
  EXPECT_EQ(tree.GetItemData(leaf), 77u);
  EXPECT_EQ(tree.GetCount(), 2u);

  CComboBox combo;
  // The height of a drop-down combo box includes its dropped list, hence 200 rather than the
  // height of one line.
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &parent, 3));
  combo.AddString(L"alpha");
  combo.AddString(L"beta");
  // Starting at -1 searches from the first entry. The match is by prefix, so "be" finds and
  // selects "beta" at index 1.
  EXPECT_EQ(combo.SelectString(-1, L"be"), 1);
  CString text;
  combo.GetLBText(combo.GetCurSel(), text);
  EXPECT_EQ(text, CString(L"beta"));
  // text still holds "beta" here, so an empty result shows that a failed read clears the string
  // instead of leaving the old value.
  combo.GetLBText(5, text);  // no such entry
  EXPECT_TRUE(text.IsEmpty());

  CListBox listBox;
  ASSERT_TRUE(listBox.Create(LBS_NOTIFY, box, &parent, 4));
  listBox.AddString(L"one");
  listBox.SetItemDataPtr(0, &parent);
  listBox.GetText(0, text);
  EXPECT_EQ(text, CString(L"one"));
  EXPECT_EQ(listBox.GetItemDataPtr(0), &parent);

  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(0, box, &parent, 5));
  tabs.InsertItem(0, L"A");
  tabs.InsertItem(1, L"B");
  tabs.SetCurSel(1);
  EXPECT_EQ(tabs.GetItemCount(), 2);
  EXPECT_EQ(tabs.GetCurSel(), 1);
}

TEST_F(Controls, RangesPositionsTipsAndBars) {
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(0, CRect(0, 0, 20, 20), &parent, 10));
  // These values need the 32-bit range and position: cut to 16 signed bits, -70000 would come back
  // as -4464.
  spin.SetRange32(-100000, 100000);
  spin.SetPos(-70000);
  int low = 0, high = 0;
  spin.GetRange(low, high);
  EXPECT_EQ(low, -100000);
  EXPECT_EQ(high, 100000);
  EXPECT_EQ(spin.GetPos(), -70000);

  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(0, box, &parent, 11));
  slider.SetRange(10, 20);
  slider.SetPos(25);  // clamped to the range
  EXPECT_EQ(slider.GetPos(), 20);

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(0, box, &parent, 12));
  progress.SetRange32(0, 1000);
  progress.SetPos(600);
  // low and high still hold the spin button's range, so reading 1000 shows that the call really
  // wrote high.
  progress.GetRange(low, high);
  EXPECT_EQ(high, 1000);
  EXPECT_EQ(progress.GetPos(), 600);

  CButton button;
  ASSERT_TRUE(button.Create(L"b", BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, 13));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&parent));
  // The two tools are identified differently: the first by the button's window, the second by the
  // id 99 and a rectangle inside the parent.
  EXPECT_TRUE(tip.AddTool(&button, L"first tip"));
  EXPECT_TRUE(tip.AddTool(&parent, L"area", CRect(100, 100, 150, 150), 99));
  EXPECT_EQ(tip.GetToolCount(), 2);
  tip.UpdateTipText(L"second tip", &button);
  WCHAR shown[64] = {};
  // The text is read with the raw message, so the structure must name the tool exactly: the parent
  // as hwnd, the button's handle as uId, and TTF_IDISHWND to say that uId is a window.
  TOOLINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = parent.m_hWnd;
  info.uId = reinterpret_cast<UINT_PTR>(button.m_hWnd);
  info.uFlags = TTF_IDISHWND;
  info.lpszText = shown;
  tip.SendMessage(TTM_GETTEXTW, ARRAYSIZE(shown), reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(CString(shown), CString(L"second tip"));
  tip.Activate(FALSE);
  MSG move = {button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {5, 5}};
  tip.RelayEvent(&move);  // accepted while inactive
  tip.DelTool(&button);
  EXPECT_EQ(tip.GetToolCount(), 1);

  CStatusBarCtrl status;
  ASSERT_TRUE(status.Create(0, CRect(0, 0, 0, 0), &parent, 14));
  // The numbers are right edges, not widths: pane 1 runs from 100 to 200, and -1 stretches the
  // last pane to the end of the bar.
  const int parts[] = {100, 200, -1};
  EXPECT_TRUE(status.SetParts(3, parts));
  EXPECT_EQ(status.GetParts(0, nullptr), 3);
  status.SetText(L"pane two", 1, 0);
  EXPECT_EQ(status.GetText(1), CString(L"pane two"));

  CToolBarCtrl toolbar;
  ASSERT_TRUE(toolbar.Create(TBSTYLE_FLAT, CRect(0, 0, 0, 0), &parent, 15));
  TBBUTTON buttons[2] = {};
  buttons[0] = {I_IMAGENONE, 501, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
  buttons[1] = {I_IMAGENONE, 502, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0};
  EXPECT_TRUE(toolbar.AddButtons(2, buttons));
  EXPECT_EQ(toolbar.GetButtonCount(), 2);
  toolbar.EnableButton(501, FALSE);
  // Buttons are addressed by command id, not by position; CommandToIndex translates, giving 1 for
  // command 502.
  toolbar.CheckButton(502);
  EXPECT_FALSE(toolbar.IsButtonEnabled(501));
  EXPECT_TRUE(toolbar.IsButtonChecked(502));
  EXPECT_EQ(toolbar.CommandToIndex(502), 1);
}

// Records the control id of each draw request instead of painting, so a test can count the
// requests that reached the object.
class DrawnButton : public CButton {
 public:
  std::vector<UINT> drawn;
  void DrawItem(LPDRAWITEMSTRUCT pDraw) override { drawn.push_back(pDraw->CtlID); }
};

TEST_F(Controls, OwnerDrawnItemsAreDrawnByTheControlObject) {
  DrawnButton button;
  ASSERT_TRUE(button.Create(L"", BS_OWNERDRAW | WS_VISIBLE, CRect(0, 0, 40, 20), &parent, 21));
  // The device context can be null because DrawnButton reads only CtlID.
  DRAWITEMSTRUCT draw = {ODT_BUTTON, 21, 0, ODA_DRAWENTIRE, 0, button.m_hWnd, nullptr, {}, 0};
  EXPECT_TRUE(parent.SendMessage(WM_DRAWITEM, 21, reinterpret_cast<LPARAM>(&draw)));
  button.RedrawWindow();  // the system asks the parent, which reflects it
  // One entry comes from the message sent by hand and at least one from the redraw. The system may
  // ask for more paints, so the count is a lower bound.
  ASSERT_GE(button.drawn.size(), 2u);
  EXPECT_EQ(button.drawn[0], 21u);
}

// A bar that takes a strip of the layout rectangle at the top.
class StripBar : public CWnd {
 protected:
  // Claims 20 pixels and passes the rest on through the shared structure: a rectangle with top 0
  // gives the bar 0 to 20 and leaves top at 20 for whoever is laid out next. A null hDWP means a
  // query, where the rectangle still shrinks but no window moves.
  afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    RECT r = layout->rect;
    r.bottom = r.top + 20;
    layout->rect.top += 20;
    layout->sizeTotal.cy += 20;
    if (layout->hDWP) {
      // DeferWindowPos may return a different handle, so the result must replace the stored one
      // before anyone else adds to the batch.
      layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, r.left, r.top,
                                      r.right - r.left, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StripBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

// A dropped-files block of two names, as the shell sends it.
HGLOBAL DropOf(const std::vector<CString>& names) {
  // Starts at 1 for the extra null that ends the list. For the names used below, of 8 and 10
  // characters, the sum is 1 + 9 + 11 = 21 characters, or 42 bytes after the header.
  size_t chars = 1;
  for (const CString& n : names) chars += static_cast<size_t>(n.GetLength()) + 1;
  // The zeroed memory supplies the terminators, since only the characters themselves are copied
  // in.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * 2);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  // pFiles is a byte offset from the start of the block, so the names must begin right behind the
  // header.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* out = reinterpret_cast<WCHAR*>(drop + 1);
  for (const CString& n : names) {
    std::memcpy(out, n.GetString(), static_cast<size_t>(n.GetLength()) * 2);
    // Steps over the name and one zero character, which becomes its terminator.
    out += n.GetLength() + 1;
  }
  ::GlobalUnlock(memory);
  return memory;
}

TEST(Frame, LaysOutBarsAndViewAnswersQueriesAndOpensDroppedFiles) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, L"layout", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  StripBar bar;
  ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 1, 1), frame, 0xE800));
  CWnd view;
  ASSERT_TRUE(
      view.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 1, 1), frame, AFX_IDW_PANE_FIRST));
  CRect client;
  frame->GetClientRect(&client);
  CRect left;
  // The id range covers the children, with the pane id singled out as the one that gets the
  // remainder. The bar's 20 pixels are gone from the top of the result.
  frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &left);
  EXPECT_EQ(left, CRect(0, 20, client.right, client.bottom));
  CRect viewRect;
  view.GetWindowRect(&viewRect);
  EXPECT_EQ(viewRect.Width(), 1);  // a query moves nothing
  frame->RecalcLayout();
  view.GetWindowRect(&viewRect);
  // GetWindowRect gives screen coordinates, while left is in the frame's client coordinates.
  frame->ScreenToClient(&viewRect);
  EXPECT_EQ(viewRect, left);
  CRect barRect;
  bar.GetWindowRect(&barRect);
  EXPECT_EQ(barRect.Height(), 20);
  EXPECT_EQ(frame->GetControlBar(0xE800), nullptr);  // a window, but no control bar

  TestApp& app = TheTestApp();
  // The application object is shared between tests, so names opened earlier must be dropped first.
  app.openedFiles.clear();
  // SendMessage returns only after the handler has run, so the list can be checked at once. The
  // space in the second name shows that names are split at nulls, not at blanks.
  frame->SendMessage(WM_DROPFILES,
                     reinterpret_cast<WPARAM>(DropOf({L"C:\\a.pdf", L"C:\\b c.pdf"})));
  EXPECT_EQ(app.openedFiles, (std::vector<CString>{L"C:\\a.pdf", L"C:\\b c.pdf"}));
  frame->DestroyWindow();
}

}  // namespace

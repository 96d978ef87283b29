// The property grid edited as a user does: text rows commit on Enter through
// the owner's callback, a refused value reopens the editor, Escape restores,
// limits correct a number while it is typed, choice rows commit their
// option, sorting keeps the selected row, and a click on a column border
// drags the border.
#include <string>
#include <vector>

#include "classlib/test_app.h"
#include "editor/shell/widgets/widgets_resource.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "support/win_gtest.h"
#include "widget_test_support.h"
#include "widgets_test_resource.h"

namespace {

// Each test drives a real grid window with mouse, key and command messages, then looks at the
// grid's child controls, its rows and the changes that the fixture's callback recorded. An edit
// begins with a click on a row and ends with Enter, Escape or a loss of focus. The fields accept
// and storeValue are the owner's answers, so a test has to set them before the message that
// commits.
const char kRotations[] = "0]%%[90]%%[180]%%[270";

// Turns the window's screen rectangle into client coordinates of its parent, which for the
// editors, buttons and panes is the grid. The 2 makes MapWindowPoints convert both corners.
CRect RectInGrid(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  ::MapWindowPoints(nullptr, ::GetParent(wnd.m_hWnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Holds one callback call. The texts are copied into strings, so a test can read them after the
// callback has returned.
struct Recorded {
  std::string name;
  std::string value;
  int kind;
  int option;
  int action;
};

// Counts refreshes, which tells an accepted commit (1) from a refused or empty one (0).
class CountingRefresher : public IKWE_PropertyRefresher {
 public:
  void RefreshProperties() override { ++count; }
  int count = 0;
};

class PropertyGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = MakeActiveFrame(CRect(30, 30, 470, 350));
    ASSERT_NE(frame, nullptr);
    // The tests' mouse positions depend on these sizes: the name border at x 100, the value border
    // at x 300, and 20 pixels for the header and for each row.
    grid = new CKWE_PropertyGrid(100, 200, TRUE, 20, TRUE, 14, &PropertyGrid::Callback, this);
    ASSERT_TRUE(grid->Create(CRect(0, 0, 360, 260), frame, 100));
    grid->m_pRefresher = &refresher;
    // This local ends with SetUp, yet the limits act while later tests type, so the grid has to
    // keep its own copy.
    KWE_PropertyLimits percent{KWE_LIMIT_UNSIGNED_INTEGER, 0, 100};
    ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Title", "old", 1, "Tip: any text", 0, nullptr,
                                  nullptr, TRUE));
    ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Opacity", "10", 1, nullptr, 0, &percent,
                                  nullptr, TRUE));
    ASSERT_TRUE(grid->AddListItem(KWE_PROPERTY_CHOICE, "Page Rotate", kRotations, 0, 1, nullptr, 0,
                                  nullptr, TRUE));
    // The four rows have the indexes 0 to 3 in the order added, so a row that a test adds gets
    // index 4 or more.
    ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Author", "me", 1, nullptr,
                                  KWE_PROPERTY_BUTTON_EDIT, nullptr, nullptr, TRUE));
    grid->UpdateWindow();
  }
  void TearDown() override {
    // The grid is deleted while its parent window still exists. If SetUp stopped early the pointer
    // is still null, and deleting null does nothing.
    delete grid;
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }

  // Static because the grid takes a plain function; the fixture comes back through the user
  // pointer given to the constructor. The return value accepts or refuses the change, and store
  // tells the grid whether to keep the value itself.
  static int32_t Callback(KWE_PropertyChange* change, void* user, int32_t* store) {
    auto* self = static_cast<PropertyGrid*>(user);
    self->changes.push_back({change->name, change->value, change->kind, change->option, change->action});
    EXPECT_EQ(change->grid, self->grid);
    *store = self->storeValue;
    return self->accept;
  }

  // Clicks the value column of a row.
  void ClickRow(int row) {
    // x 150 lies inside the value column, and y is 8 pixels into the row: row 2 gives 20 + 40 + 8
    // = 68. This holds only while the grid is not scrolled.
    LPARAM at = MAKELPARAM(150, 20 + row * 20 + 8);
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    grid->SendMessage(WM_LBUTTONUP, 0, at);
  }
  CString EditText() {
    CString text;
    grid->m_edit.GetWindowText(text);
    return text;
  }
  std::string Value(const char* name) {
    CQZ_String8 value;
    grid->GetItemValue(name, &value);
    return value.c_str();
  }

  CFrameWnd* frame = nullptr;
  CKWE_PropertyGrid* grid = nullptr;
  CountingRefresher refresher;
  std::vector<Recorded> changes;
  int32_t accept = 1;
  int32_t storeValue = 1;
};

TEST_F(PropertyGrid, EnterCommitsTheTypedTextThroughTheCallback) {
  ClickRow(0);
  ASSERT_TRUE(grid->m_edit.IsWindowVisible());
  EXPECT_EQ(EditText(), L"old");
  EXPECT_EQ(::GetFocus(), grid->m_edit.m_hWnd);
  // Selecting everything first makes the typed text replace the old value instead of adding to it.
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"New title");
  EXPECT_TRUE(changes.empty());  // typing commits nothing
  PressKey(grid->m_edit, VK_RETURN);
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].name, "Title");
  EXPECT_EQ(changes[0].value, "New title");
  EXPECT_EQ(changes[0].kind, KWE_PROPERTY_TEXT);
  // A text row has no option, which is reported as -1.
  EXPECT_EQ(changes[0].option, -1);
  EXPECT_EQ(changes[0].action, KWE_PROPERTY_ACTION_COMMIT);
  EXPECT_EQ(refresher.count, 1);
  EXPECT_EQ(Value("Title"), "New title");  // the store flag kept it

  // Without the store flag the row keeps what the owner set.
  storeValue = 0;
  ClickRow(0);
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"Other");
  PressKey(grid->m_edit, VK_RETURN);
  // The owner was still asked; only the keeping of the value is left to it.
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(Value("Title"), "New title");
}

// The text at the end of the edit is compared with the row's value. Having been changed on the
// way, here to "ol", is not enough for a commit.
TEST_F(PropertyGrid, ATextTypedBackToTheRowsValueCommitsNothing) {
  ClickRow(0);
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"ol");
  TypeText(grid->m_edit, L"d");
  PressKey(grid->m_edit, VK_RETURN);
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(refresher.count, 0);
  // A click elsewhere after retyping the value ends the edit the same way.
  ClickRow(1);
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"10");
  frame->SetFocus();
  EXPECT_TRUE(changes.empty());
}

TEST_F(PropertyGrid, ARefusedValueReopensTheEditorWithTheStoredValue) {
  accept = 0;
  ClickRow(0);
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"bad");
  PressKey(grid->m_edit, VK_RETURN);
  // The owner is asked once, and the reopened editor does not ask again by itself.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(grid->m_edit.IsWindowVisible());
  EXPECT_EQ(EditText(), L"old");
  EXPECT_EQ(::GetFocus(), grid->m_edit.m_hWnd);
  // A refused change alters nothing, so no refresh is sent.
  EXPECT_EQ(refresher.count, 0);
  EXPECT_EQ(Value("Title"), "old");
}

TEST_F(PropertyGrid, EscapeClosesTheEditorWithoutCommitting) {
  ClickRow(0);
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"discarded");
  PressKey(grid->m_edit, VK_ESCAPE);
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Value("Title"), "old");
  ClickRow(0);  // opens again on the stored value
  EXPECT_EQ(EditText(), L"old");
}

TEST_F(PropertyGrid, LimitsCorrectANumberWhileItIsTyped) {
  ClickRow(1);
  ASSERT_TRUE(grid->m_edit.IsWindowVisible());
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"15");
  EXPECT_EQ(EditText(), L"15");
  // "15" becomes "150", which is above 100 and is replaced at once.
  TypeText(grid->m_edit, L"0");
  EXPECT_EQ(EditText(), L"100");  // above the maximum: the maximum
  TypeText(grid->m_edit, L"-");
  EXPECT_EQ(EditText(), L"100");  // no minus sign: the text before it comes back
  int start = 0, end = 0;
  grid->m_edit.GetSel(start, end);
  // The caret goes back behind the three digits, so typing goes on at the end.
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
  PressKey(grid->m_edit, VK_RETURN);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].value, "100");  // a corrected text still commits
}

TEST_F(PropertyGrid, AChoiceRowCommitsTheNewOptionAndARefusalReselectsTheOld) {
  ClickRow(2);
  ASSERT_TRUE(grid->m_combo.IsWindowVisible());
  EXPECT_EQ(grid->m_combo.GetCount(), 4);
  EXPECT_EQ(grid->m_combo.GetCurSel(), 0);
  // SetCurSel sends no notification of its own, so the helper sends the CBN_SELCHANGE that a
  // user's choice would cause, and then commits with Enter.
  auto choose = [this](int index) {
    grid->m_combo.SetCurSel(index);
    grid->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_GRID_LIST, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(grid->m_combo.m_hWnd));
    PressKey(grid->m_combo, VK_RETURN);
  };
  accept = 0;
  choose(3);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(grid->m_combo.IsWindowVisible());
  // The list was at 3 when the owner refused, and it returns to the row's stored option.
  EXPECT_EQ(grid->m_combo.GetCurSel(), 0);
  EXPECT_EQ(Value("Page Rotate"), "0");

  accept = 1;
  choose(3);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].value, "270");
  EXPECT_EQ(changes[1].option, 3);
  EXPECT_EQ(changes[1].kind, KWE_PROPERTY_CHOICE);
  EXPECT_EQ(Value("Page Rotate"), "270");
  EXPECT_FALSE(grid->m_combo.IsWindowVisible());
}

TEST_F(PropertyGrid, MovingTheFocusToARowButtonKeepsTheEditOpen) {
  ClickRow(3);
  ASSERT_TRUE(grid->m_edit.IsWindowVisible());
  ASSERT_TRUE(grid->m_buttons[0].IsWindowVisible());
  // The row was added with the Edit button alone, so the second button stays hidden.
  EXPECT_FALSE(grid->m_buttons[1].IsWindowVisible());
  // Nothing is selected here, so the character goes behind "me".
  TypeText(grid->m_edit, L"!");
  grid->m_buttons[0].SetFocus();
  EXPECT_TRUE(grid->m_edit.IsWindowVisible());
  EXPECT_TRUE(changes.empty());
  frame->SetFocus();  // anywhere else commits
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  EXPECT_FALSE(grid->m_buttons[0].IsWindowVisible());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].value, "me!");
}

TEST_F(PropertyGrid, SortingByTheNameHeaderKeepsTheSelectedRow) {
  ClickRow(1);  // "Opacity"
  // Escape closes the editor but leaves the row selected, which the sort needs.
  PressKey(grid->m_edit, VK_ESCAPE);
  // This point is in the header's name part: x is below 100 and y below 20.
  LPARAM header = MAKELPARAM(50, 10);
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, header);
  EXPECT_EQ(grid->m_nSortDirection, KWE_SORT_ASCENDING);
  CQZ_String8 name;
  grid->GetItemNameAt(0, &name);
  EXPECT_STREQ(name.c_str(), "Author");
  // Ascending order happens to leave "Opacity" at index 1. The descending sort is the real trial,
  // since it moves the row to index 2.
  grid->GetItemNameAt(grid->m_nSelectedItem, &name);
  EXPECT_STREQ(name.c_str(), "Opacity");
  // A second click on the same header turns the direction round.
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, header);
  EXPECT_EQ(grid->m_nSortDirection, KWE_SORT_DESCENDING);
  grid->GetItemNameAt(0, &name);
  EXPECT_STREQ(name.c_str(), "Title");
  grid->GetItemNameAt(grid->m_nSelectedItem, &name);
  EXPECT_STREQ(name.c_str(), "Opacity");
}

TEST_F(PropertyGrid, AClickOnAColumnBorderDragsItAndALostCaptureEndsTheDrag) {
  // x 100 is exactly the border pixel, so the click takes the mouse capture and opens no editor.
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 30));
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  EXPECT_EQ(::GetCapture(), grid->m_hWnd);
  // Moving from 100 to 130 widens the name column by 30, so 129 is its last pixel that still hits.
  grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 30));
  grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(130, 30));
  EXPECT_EQ(::GetCapture(), nullptr);
  BOOL header = FALSE;
  int row = -1, column = -1;
  EXPECT_FALSE(grid->HitTest(130, 30, &header, &row, &column));  // the border moved there
  ASSERT_TRUE(grid->HitTest(129, 30, &header, &row, &column));
  EXPECT_EQ(column, 0);

  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(130, 30));
  ::ReleaseCapture();
  // The capture is already gone, so this button release must not move the border to 60.
  grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 30));
  EXPECT_FALSE(grid->HitTest(130, 30, &header, &row, &column));  // unchanged
  // A click one pixel beside a border opens the editor.
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(131, 30));
  EXPECT_TRUE(grid->m_edit.IsWindowVisible());
}

TEST_F(PropertyGrid, ADisabledRowIsSelectedButNeverEdited) {
  ASSERT_TRUE(grid->EnableItem("Title", KWE_PROPERTY_DISABLED));
  ClickRow(0);
  // The click still selects the row; only the editor is held back.
  EXPECT_EQ(grid->m_nSelectedItem, 0);
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  // Keys move the selection and stop at the ends.
  grid->SetFocus();
  grid->SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(grid->m_nSelectedItem, 0);
  grid->SendMessage(WM_KEYDOWN, VK_END, 0);
  // End goes to the last of the four rows, and Down has nowhere further to go.
  EXPECT_EQ(grid->m_nSelectedItem, 3);
  grid->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(grid->m_nSelectedItem, 3);
}

}  // namespace

namespace {

// A pane attached to a row: shown by the row's Edit button inside the grid.
class TestPane : public CKWE_PaneDlg {
 public:
  // No window is made here; the grid creates it when the pane is first shown.
  TestPane() : CKWE_PaneDlg(IDD_TEST_PANE, nullptr) {}
};

TEST_F(PropertyGrid, TheEditButtonShowsTheRowsPaneAndHelpAsksTheOwner) {
  TestPane pane;
  ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Fill color", "0, 0, 0", 1, nullptr,
                                KWE_PROPERTY_BUTTON_EDIT | KWE_PROPERTY_BUTTON_HELP, nullptr, &pane,
                                TRUE));
  // Adding the row tells the pane its grid and its row index, so the pane has to outlive its use
  // by the grid.
  EXPECT_EQ(pane.m_pGrid, grid);
  EXPECT_EQ(pane.m_nRow, 4);
  ClickRow(4);
  // Each kind of button has a fixed slot: Edit is 0 and Help is 2, even though the button between
  // them is not used.
  ASSERT_TRUE(grid->m_buttons[0].IsWindowVisible());
  ASSERT_TRUE(grid->m_buttons[2].IsWindowVisible());
  grid->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_GRID_BUTTON_EDIT, BN_CLICKED),
                    reinterpret_cast<LPARAM>(grid->m_buttons[0].m_hWnd));
  ASSERT_NE(pane.m_hWnd, nullptr);  // made from its template on first need
  EXPECT_EQ(::GetParent(pane.m_hWnd), grid->m_hWnd);
  EXPECT_TRUE(pane.IsWindowVisible());
  EXPECT_TRUE(pane.GetStyle() & WS_BORDER);
  // The sizes follow from the pane rules: inset by 20, 80 percent of the client's width, and one
  // pixel under the row's buttons.
  CRect placed = RectInGrid(pane);
  CRect client;
  grid->GetClientRect(&client);
  EXPECT_EQ(placed.left, 20);
  EXPECT_EQ(placed.Width(), client.Width() * 80 / 100);
  EXPECT_EQ(placed.top, RectInGrid(grid->m_buttons[0]).bottom + 1);
  EXPECT_TRUE(changes.empty());  // a pane is shown, the owner is not asked

  grid->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_GRID_BUTTON_HELP, BN_CLICKED),
                    reinterpret_cast<LPARAM>(grid->m_buttons[2].m_hWnd));
  ASSERT_EQ(changes.size(), 1u);
  // A button without a pane to show passes its own flag as the action, along with the row's
  // present value.
  EXPECT_EQ(changes[0].action, static_cast<int>(KWE_PROPERTY_BUTTON_HELP));
  EXPECT_EQ(changes[0].value, "0, 0, 0");
  ClickRow(0);  // another row hides the pane
  EXPECT_FALSE(pane.IsWindowVisible());
  // Ends the edit while the pane still exists. It is a local and goes before TearDown deletes the
  // grid.
  grid->m_edit.SendMessage(WM_KILLFOCUS);
}

TEST_F(PropertyGrid, AWidePaneEndsAtTheGridsRightEdgeAndFollowsItsWidth) {
  TestPane pane;
  CRect client;
  grid->GetClientRect(&client);
  // Together with the inset of 20, a pane as wide as the client would pass the right edge by 20
  // pixels, so it must come out 20 narrower.
  pane.m_nFixedWidth = client.Width();  // wider than the room right of the inset
  pane.m_nFixedHeight = 100;
  ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Dash", "0", 1, nullptr, KWE_PROPERTY_BUTTON_EDIT,
                                nullptr, &pane, TRUE));
  ClickRow(4);
  grid->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KWE_GRID_BUTTON_EDIT, BN_CLICKED),
                    reinterpret_cast<LPARAM>(grid->m_buttons[0].m_hWnd));
  ASSERT_TRUE(pane.m_hWnd && pane.IsWindowVisible());
  CRect placed = RectInGrid(pane);
  EXPECT_EQ(placed.left, 20);
  EXPECT_EQ(placed.right, client.right) << "the pane's right part is cut off";
  const int top = placed.top;

  // The property window made narrower, then wide enough again.
  struct Case {
    int gridWidth;
    int expectedPaneWidth;  // 0: up to the client's right edge
  } cases[] = {{200, 0}, {client.Width() + 100, client.Width()}};
  for (const Case& c : cases) {
    grid->SetWindowPos(nullptr, 0, 0, c.gridWidth, 260, SWP_NOMOVE | SWP_NOZORDER);
    CRect now;
    grid->GetClientRect(&now);
    placed = RectInGrid(pane);
    SCOPED_TRACE(c.gridWidth);
    EXPECT_EQ(placed.top, top);
    EXPECT_EQ(placed.Width(), c.expectedPaneWidth ? c.expectedPaneWidth : now.right - 20);
  }
  grid->m_edit.SendMessage(WM_KILLFOCUS);
}

TEST_F(PropertyGrid, AGridTakesTheFocusAsItShowsOnlyWhenItComesOnScreen) {
  HWND page = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 380, 0, 40, 20,
                                frame->m_hWnd, nullptr, nullptr, nullptr);
  // The holder has no WS_VISIBLE, so a child shown inside it is still not on screen.
  HWND holder = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 360, 260, frame->m_hWnd,
                                  nullptr, nullptr, nullptr);
  ASSERT_TRUE(page && holder);
  struct Case {
    bool parentShown;
    bool takesFocus;
  } cases[] = {{false, false}, {true, true}};
  // The hidden holder comes first, so the grid is back under the frame when the holder is
  // destroyed. Destroying a window destroys its children too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentShown ? "in a shown window" : "in a hidden window");
    // Hiding the grid first makes the later ShowWindow a real change from hidden to shown.
    grid->ShowWindow(SW_HIDE);
    ::SetParent(grid->m_hWnd, c.parentShown ? frame->m_hWnd : holder);
    ::SetFocus(page);
    grid->ShowWindow(SW_SHOW);
    EXPECT_EQ(::GetFocus(), c.takesFocus ? grid->m_hWnd : page);
  }
  ::DestroyWindow(page);
  ::DestroyWindow(holder);
}

TEST_F(PropertyGrid, ManyRowsScrollByLinesAndThePointsFollow) {
  for (int i = 0; i < 20; ++i) {
    std::string name = "Row " + std::to_string(i);
    ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, name.c_str(), "v", 1, nullptr, 0, nullptr,
                                  nullptr, FALSE));
  }
  // 24 rows of 20 pixels need 480, far more than a grid 260 high has.
  EXPECT_TRUE(grid->GetStyle() & WS_VSCROLL);
  grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  grid->SendMessage(WM_VSCROLL, SB_THUMBTRACK, 0);  // the thumb scrolls only when released
  // One line is one row, 20 pixels, and the thumb message in between has added nothing.
  EXPECT_EQ(grid->GetScrollPos(SB_VERT), 20);
  BOOL header = FALSE;
  int row = -1, column = -1;
  ASSERT_TRUE(grid->HitTest(150, 30, &header, &row, &column));
  // y 30 plus the scroll of 20, less the header's 20, is 30, which lies in row 1.
  EXPECT_EQ(row, 1);
  grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  // The message has only 16 bits for the position, so 100000 arrives as 34464, still far past the
  // end.
  grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100000), 0);
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  grid->GetScrollInfo(SB_VERT, &info);
  EXPECT_EQ(info.nPos, info.nMax - static_cast<int>(info.nPage));  // kept within the range
  // A grid squeezed to nothing lays out without dividing by zero.
  grid->MoveWindow(0, 0, 0, 0);
  grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  grid->UpdateWindow();
}

TEST_F(PropertyGrid, TheRowUnderTheMouseGivesItsTipAfterThePause) {
  grid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 28));
  // The timer message is sent directly, so the test does not wait for the pause. The mouse move
  // before it has to come first, as it gives the row: y 28 is in "Title".
  grid->SendMessage(WM_TIMER, 8890, 0);
  bool found = false;
  // With a null parent FindWindowExW goes through the top-level windows, each call starting after
  // the last one found. Tooltips of other windows may turn up as well, so the tool is asked for by
  // the grid's handle and id.
  for (HWND h = nullptr; (h = ::FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr));) {
    WCHAR text[80] = {};
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = grid->m_hWnd;
    info.uId = 1;
    info.lpszText = text;
    ::SendMessageW(h, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    if (CString(text) == L"Tip: any text") found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

TEST_F(PropertyGrid, TheEditGrowsALineWhenItsTextNeedsScrolling) {
  ClickRow(0);
  CRect before = RectInGrid(grid->m_edit);
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"one two three four five six seven eight nine ten eleven twelve thirteen");
  ASSERT_GT(grid->m_edit.GetLineCount(), 1);
  CRect after = RectInGrid(grid->m_edit);
  // The edit grows downwards only; its top left corner stays on the row.
  EXPECT_EQ(after.TopLeft(), before.TopLeft());
  EXPECT_GT(after.Height(), before.Height());
  PressKey(grid->m_edit, VK_ESCAPE);
}

}  // namespace

namespace {

TEST_F(PropertyGrid, CtrlASelectsTheEditsWholeTextAndKeepsItOpen) {
  ClickRow(0);
  // The caret stands after the first letter with nothing selected, so a selection of 0 to 3 can
  // only come from the key.
  grid->m_edit.SetSel(1, 1);
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  // The high bit marks a key as held down. PressKey sends only the letter, so Ctrl has to be set
  // in the thread's keyboard state.
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  PressKey(grid->m_edit, 'A');  // not the frame's Select All of page objects
  // Ctrl is released again, or later tests in the same thread would see it held.
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
  int start = -1, end = -1;
  grid->m_edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  EXPECT_TRUE(grid->m_edit.IsWindowVisible());
  EXPECT_EQ(::GetFocus(), grid->m_edit.m_hWnd);
}

TEST_F(PropertyGrid, TheEditAnswersTheClipboardAndUndoCommands) {
  ClickRow(0);
  grid->m_edit.SetSel(0, -1);
  // The cut puts "old" on the system clipboard, and the paste below depends on finding it there.
  grid->m_edit.SendMessage(WM_COMMAND, 57635);  // cut
  EXPECT_EQ(EditText(), L"");
  grid->m_edit.SendMessage(WM_COMMAND, 57637);  // paste
  EXPECT_EQ(EditText(), L"old");
  grid->m_edit.SetSel(0, -1);
  // TRUE makes the replacement undoable; without it the undo below could not bring "old" back.
  grid->m_edit.ReplaceSel(L"z", TRUE);
  EXPECT_EQ(EditText(), L"z");
  grid->m_edit.SendMessage(WM_COMMAND, 57643);  // undo
  EXPECT_EQ(EditText(), L"old");
  PressKey(grid->m_edit, VK_ESCAPE);
}

}  // namespace

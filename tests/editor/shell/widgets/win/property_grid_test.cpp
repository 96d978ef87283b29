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

namespace {

const char kRotations[] = "0]%%[90]%%[180]%%[270";

struct Recorded {
  std::string name;
  std::string value;
  int kind;
  int option;
  int action;
};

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
    grid = new CKWE_PropertyGrid(100, 200, TRUE, 20, TRUE, 14, &PropertyGrid::Callback, this);
    ASSERT_TRUE(grid->Create(CRect(0, 0, 360, 260), frame, 100));
    grid->m_pRefresher = &refresher;
    KWE_PropertyLimits percent{KWE_LIMIT_UNSIGNED_INTEGER, 0, 100};
    ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Title", "old", 1, "Tip: any text", 0, nullptr,
                                  nullptr, TRUE));
    ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Opacity", "10", 1, nullptr, 0, &percent,
                                  nullptr, TRUE));
    ASSERT_TRUE(grid->AddListItem(KWE_PROPERTY_CHOICE, "Page Rotate", kRotations, 0, 1, nullptr, 0,
                                  nullptr, TRUE));
    ASSERT_TRUE(grid->AddEditItem(KWE_PROPERTY_TEXT, "Author", "me", 1, nullptr,
                                  KWE_PROPERTY_BUTTON_EDIT, nullptr, nullptr, TRUE));
    grid->UpdateWindow();
  }
  void TearDown() override {
    delete grid;
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }

  static int32_t Callback(KWE_PropertyChange* change, void* user, int32_t* store) {
    auto* self = static_cast<PropertyGrid*>(user);
    self->changes.push_back({change->name, change->value, change->kind, change->option, change->action});
    EXPECT_EQ(change->grid, self->grid);
    *store = self->storeValue;
    return self->accept;
  }

  // Clicks the value column of a row.
  void ClickRow(int row) {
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
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"New title");
  EXPECT_TRUE(changes.empty());  // typing commits nothing
  PressKey(grid->m_edit, VK_RETURN);
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].name, "Title");
  EXPECT_EQ(changes[0].value, "New title");
  EXPECT_EQ(changes[0].kind, KWE_PROPERTY_TEXT);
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
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(Value("Title"), "New title");
}

TEST_F(PropertyGrid, ARefusedValueReopensTheEditorWithTheStoredValue) {
  accept = 0;
  ClickRow(0);
  grid->m_edit.SetSel(0, -1);
  TypeText(grid->m_edit, L"bad");
  PressKey(grid->m_edit, VK_RETURN);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(grid->m_edit.IsWindowVisible());
  EXPECT_EQ(EditText(), L"old");
  EXPECT_EQ(::GetFocus(), grid->m_edit.m_hWnd);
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
  TypeText(grid->m_edit, L"0");
  EXPECT_EQ(EditText(), L"100");  // above the maximum: the maximum
  TypeText(grid->m_edit, L"-");
  EXPECT_EQ(EditText(), L"100");  // no minus sign: the text before it comes back
  int start = 0, end = 0;
  grid->m_edit.GetSel(start, end);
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
  EXPECT_FALSE(grid->m_buttons[1].IsWindowVisible());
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
  PressKey(grid->m_edit, VK_ESCAPE);
  LPARAM header = MAKELPARAM(50, 10);
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, header);
  EXPECT_EQ(grid->m_nSortDirection, KWE_SORT_ASCENDING);
  CQZ_String8 name;
  grid->GetItemNameAt(0, &name);
  EXPECT_STREQ(name.c_str(), "Author");
  grid->GetItemNameAt(grid->m_nSelectedItem, &name);
  EXPECT_STREQ(name.c_str(), "Opacity");
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, header);
  EXPECT_EQ(grid->m_nSortDirection, KWE_SORT_DESCENDING);
  grid->GetItemNameAt(0, &name);
  EXPECT_STREQ(name.c_str(), "Title");
  grid->GetItemNameAt(grid->m_nSelectedItem, &name);
  EXPECT_STREQ(name.c_str(), "Opacity");
}

TEST_F(PropertyGrid, AClickOnAColumnBorderDragsItAndALostCaptureEndsTheDrag) {
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 30));
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  EXPECT_EQ(::GetCapture(), grid->m_hWnd);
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
  grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 30));
  EXPECT_FALSE(grid->HitTest(130, 30, &header, &row, &column));  // unchanged
  // A click one pixel beside a border opens the editor.
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(131, 30));
  EXPECT_TRUE(grid->m_edit.IsWindowVisible());
}

TEST_F(PropertyGrid, ADisabledRowIsSelectedButNeverEdited) {
  ASSERT_TRUE(grid->EnableItem("Title", KWE_PROPERTY_DISABLED));
  ClickRow(0);
  EXPECT_EQ(grid->m_nSelectedItem, 0);
  EXPECT_FALSE(grid->m_edit.IsWindowVisible());
  // Keys move the selection and stop at the ends.
  grid->SetFocus();
  grid->SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(grid->m_nSelectedItem, 0);
  grid->SendMessage(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(grid->m_nSelectedItem, 3);
  grid->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(grid->m_nSelectedItem, 3);
}

}  // namespace

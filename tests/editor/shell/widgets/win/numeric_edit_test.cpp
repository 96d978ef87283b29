// The numeric edit: range on setting, its own arrows, typed text that
// reverts at once when out of range, and the parent told of every change.
#include "classlib/test_app.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"
#include "support/win_gtest.h"
#include "widget_test_support.h"

#include <vector>

namespace {

const UINT kChangedMessage = WM_APP + 7;
const UINT kEditId = 1001;

class NotifiedFrame : public CFrameWnd {
 public:
  int notifications = 0;
  WPARAM lastWParam = 0;
  std::vector<int> reported;  // the values of the EN_VSCROLL notifications
  CKWE_NumericEdit* edit = nullptr;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == EN_VSCROLL && LOWORD(wParam) == kEditId && edit) {
      reported.push_back(edit->GetValue());
      return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
  }
  afx_msg LRESULT OnChanged(WPARAM wParam, LPARAM) {
    ++notifications;
    lastWParam = wParam;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifiedFrame, CFrameWnd)
ON_MESSAGE(kChangedMessage, OnChanged)
END_MESSAGE_MAP()

class NumericEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new NotifiedFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"numbers", WS_OVERLAPPEDWINDOW, CRect(40, 40, 300, 200)));
    frame->ShowWindow(SW_SHOW);
    frame->SetForegroundWindow();
    // As the dialog templates declare it: multi-line, numbers only, a border and arrows.
    HWND hwnd = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL |
                                      ES_MULTILINE | ES_NUMBER,
                                  10, 10, 80, 26, frame->m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr,
                                  nullptr);
    ASSERT_TRUE(edit.SubclassWindow(hwnd));
    frame->edit = &edit;
    edit.SetFocus();
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  CString FirstLine() {
    WCHAR line[64] = {};
    *reinterpret_cast<WORD*>(line) = 63;
    LRESULT n = edit.SendMessage(EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
    line[n] = 0;
    return line;
  }
  void Arrow(UINT code) { edit.SendMessage(WM_VSCROLL, code, 0); }

  NotifiedFrame* frame = nullptr;
  CKWE_NumericEdit edit;
};

TEST_F(NumericEdit, TheRangeReplacesAnOutsideValueAndTheArrowsStepWithinIt) {
  edit.SetRange(0, 100, 150, kChangedMessage);
  EXPECT_EQ(edit.GetValue(), 0);
  EXPECT_EQ(FirstLine(), L"0");
  EXPECT_GT(frame->notifications, 0);  // also for the control's own rewrite
  EXPECT_EQ(frame->lastWParam, MAKEWPARAM(kEditId, 0x300));

  int before = frame->notifications;
  Arrow(SB_LINEUP);
  EXPECT_EQ(edit.GetValue(), 1);
  EXPECT_EQ(FirstLine(), L"1");
  EXPECT_GT(frame->notifications, before);
  Arrow(SB_LINEDOWN);
  Arrow(SB_LINEDOWN);  // at the minimum: nothing
  EXPECT_EQ(edit.GetValue(), 0);
  edit.SetValue(100);
  Arrow(SB_LINEUP);  // at the maximum: nothing
  EXPECT_EQ(edit.GetValue(), 100);
  Arrow(SB_THUMBTRACK);
  EXPECT_EQ(edit.GetValue(), 100);
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0);  // the text itself never scrolls
}

TEST_F(NumericEdit, TypedTextOutOfRangeRevertsAtOnce) {
  edit.SetRange(0, 255, 7, kChangedMessage);
  edit.SetSel(0, edit.LineLength(0));
  TypeText(edit, L"250");
  EXPECT_EQ(edit.GetValue(), 250);
  EXPECT_EQ(FirstLine(), L"250");
  edit.SetSel(0, edit.LineLength(0));
  TypeText(edit, L"300");
  EXPECT_EQ(edit.GetValue(), 30);  // "300" reverted to the value before it
  EXPECT_EQ(FirstLine(), L"30");

  // Deleting every digit leaves the field empty and the value as it was.
  edit.SetSel(0, edit.LineLength(0));
  edit.SendMessage(WM_CLEAR);
  EXPECT_EQ(FirstLine(), L"");
  EXPECT_EQ(edit.GetValue(), 30);
  TypeText(edit, L"9");
  EXPECT_EQ(edit.GetValue(), 9);
}

// The image panels apply values on the box's EN_VSCROLL: it must come for
// every value set, stepped or typed, and carry the new value by then.
TEST_F(NumericEdit, EveryValueShownIsReportedAsVScroll) {
  edit.SetRange(0, 255, 7, 0);
  frame->reported.clear();
  edit.SetRange(0, 255, 128, 0);
  edit.SetValue(3);
  Arrow(SB_LINEUP);
  edit.SetSel(0, edit.LineLength(0));
  TypeText(edit, L"42");
  std::vector<int> distinct;
  for (int v : frame->reported) {
    if (distinct.empty() || distinct.back() != v) distinct.push_back(v);
  }
  EXPECT_EQ(distinct, (std::vector<int>{128, 3, 4, 42}));
}

TEST_F(NumericEdit, KeysThatWouldLeaveTheFirstLineAreSwallowed) {
  edit.SetRange(0, 10, 5, 0);
  for (UINT vk : {VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT}) {
    MSG msg = {edit.m_hWnd, WM_KEYDOWN, vk, 0, 0, {0, 0}};
    EXPECT_TRUE(edit.PreTranslateMessage(&msg)) << vk;
  }
  edit.SetSel(1, 1);  // after the number
  MSG right = {edit.m_hWnd, WM_KEYDOWN, VK_RIGHT, 0, 0, {0, 0}};
  EXPECT_TRUE(edit.PreTranslateMessage(&right));
  edit.SetSel(0, 0);
  EXPECT_FALSE(edit.PreTranslateMessage(&right));
}

}  // namespace

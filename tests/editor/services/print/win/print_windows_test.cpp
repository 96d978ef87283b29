// The print module's windows under wine: the progress window running a
// real print run on its worker, with Cancel, and the hover image buttons.
#include "support/win_gtest.h"
#include "support/win_timer_steps.h"

#include <cstdio>

// The print target's StartDoc, not the system's macro of that name: the
// target's class is compiled without the system headers.
#undef StartDoc

#include "classlib/cframewnd.h"
#include "classlib/test_app.h"
#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ckwe_printsource.h"
#include "editor/services/print/win/ckwe_hoverbutton.h"
#include "editor/services/print/win/ckwe_printmoduledialog.h"
#include "editor/services/print/win/ckwe_printpassworddlg.h"
#include "editor/services/print/win/ckwe_printprogressdlg.h"
#include "tests/editor/services/print/print_test_support.h"

namespace {

constexpr int kLabel = 18268;
constexpr int kProgressBar = 18200;

// The progress window, recording its line and bar when the end arrives;
// it may press Cancel at its first step.
class WatchedProgressDlg : public CKWE_PrintProgressDlg {
 public:
  using CKWE_PrintProgressDlg::CKWE_PrintProgressDlg;
  bool cancel_at_first_step = false;
  bool big_step_at_first_step = false;
  bool foreign_end_at_first_step = false;
  int steps_seen = 0;
  int big_position = 0, big_upper = 0;
  CString label_at_end;
  int position_at_end = 0, upper_at_end = 0;

 protected:
  afx_msg LRESULT OnStepWatched(WPARAM wParam, LPARAM lParam) {
    ++steps_seen;
    const LRESULT result = OnStep(wParam, lParam);
    HWND bar = ::GetDlgItem(m_hWnd, kProgressBar);
    if (big_step_at_first_step && steps_seen == 1) {
      OnStep(69999, 70000);
      big_position = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
      big_upper = static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    }
    if (foreign_end_at_first_step && steps_seen == 1) {
      // What any other window may post: the end, and a step past the range.
      ::PostMessageW(m_hWnd, KWE_WM_PRINT_END, 0, 0);
      ::PostMessageW(m_hWnd, KWE_WM_PRINT_STEP, 0x7FFFFFFF, 0x7FFFFFFF);
    }
    if (cancel_at_first_step && steps_seen == 1) {
      OnCancel();
      OnCancel();  // a second press changes nothing
    }
    return result;
  }
  afx_msg LRESULT OnEndWatched(WPARAM wParam, LPARAM lParam) {
    GetDlgItemText(kLabel, label_at_end);
    HWND bar = ::GetDlgItem(m_hWnd, kProgressBar);
    position_at_end = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
    upper_at_end = static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
    return OnEnd(wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(WatchedProgressDlg, CKWE_PrintProgressDlg)
ON_MESSAGE(KWE_WM_PRINT_STEP, OnStepWatched)
ON_MESSAGE(KWE_WM_PRINT_END, OnEndWatched)
END_MESSAGE_MAP()

// Three letter pages, red, green and blue, printed on a recording target.
class PrintProgressWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { print_test::StartEngine(); }
  void SetUp() override {
    path_ = print_test::WritePagesPdf(std::vector<std::string>(3, "0 0 612 792"),
                                      {"1 0 0", "0 1 0", "0 0 1"}, "progress");
    ASSERT_EQ(source_.OpenFile(CQZ_String8(path_.c_str())), 1);
    settings_.ResetRange(source_.GetPageCount());
    settings_.paper_width = target_.width;
    settings_.paper_height = target_.height;
    settings_.resolution_x = settings_.resolution_y = 10;
    layout_.Init(&settings_, &source_, nullptr, nullptr);
    layout_.Prepare();
    layout_.SetPrintTarget(&target_);
  }
  void TearDown() override {
    source_.Close();
    std::remove(path_.c_str());
  }
  std::string path_;
  CKWE_PrintSettings settings_;
  CKWE_PrintSource source_;
  CKWE_PrintLayout layout_;
  print_test::RecordingTarget target_;
};

TEST_F(PrintProgressWindow, ShowsEveryStepAndClosesAtTheEnd) {
  settings_.copies = 2;
  settings_.collate = 1;
  WatchedProgressDlg dialog(&layout_);
  EXPECT_EQ(layout_.GetProgressSink(), &dialog);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(target_.sheets, (std::vector<std::string>{"R", "G", "B", "R", "G", "B"}));
  EXPECT_EQ(dialog.steps_seen, 6);
  EXPECT_EQ(dialog.label_at_end, L"Printing 6 of 6 : 100 %");
  EXPECT_EQ(dialog.position_at_end, 6);
  EXPECT_EQ(dialog.upper_at_end, 6);
  EXPECT_EQ(layout_.GetProgressSink(), nullptr);
  // The loop's result, once its worker has ended; asked again, nothing runs.
  EXPECT_EQ(dialog.WaitForResult(), 1);
  EXPECT_EQ(dialog.WaitForResult(), 0);
}

TEST_F(PrintProgressWindow, OnlyTheWorkersEndClosesTheWindow) {
  // A run long enough that the foreign messages come before its end.
  settings_.copies = 500;
  settings_.collate = 1;
  WatchedProgressDlg dialog(&layout_);
  dialog.foreign_end_at_first_step = true;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.steps_seen, 1501);  // every sheet and the foreign step
  EXPECT_EQ(dialog.label_at_end, L"Printing 1500 of 1500 : 100 %");
  EXPECT_EQ(dialog.WaitForResult(), 1);
}

TEST_F(PrintProgressWindow, CancelStopsTheRunAndTheWindowWaitsForItsEnd) {
  settings_.copies = 500;
  settings_.collate = 1;
  WatchedProgressDlg dialog(&layout_);
  dialog.cancel_at_first_step = true;
  dialog.big_step_at_first_step = true;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_GE(target_.sheets.size(), 1u);
  EXPECT_LT(target_.sheets.size(), 1500u);
  // The bar holds counts beyond sixteen bits.
  EXPECT_EQ(dialog.big_position, 70000);
  EXPECT_EQ(dialog.big_upper, 70000);
  EXPECT_EQ(target_.events.back(), "EndDoc");
  EXPECT_TRUE(dialog.label_at_end.Find(L"Printing ") == 0) << dialog.label_at_end.GetString();
}

// A target whose errors tell whether the progress window had been told of
// the end when they were shown.
class EndWatchingTarget : public print_test::RecordingTarget {
 public:
  CKWE_PrintLayout* layout = nullptr;
  void ShowLastError() override { Record("LastError"); }
  void ShowModuleMessage(int32_t id, int32_t) override { Record("Message " + std::to_string(id)); }

 private:
  void Record(const std::string& what) {
    events.push_back(what + (layout->GetProgressSink() ? " before the end" : " after the end"));
  }
};

// A run that cannot start closes its progress window before its error box.
TEST_F(PrintProgressWindow, AFailedRunClosesTheWindowBeforeItsErrorBox) {
  EndWatchingTarget failing;
  failing.fail_start_doc = true;
  failing.layout = &layout_;
  layout_.SetPrintTarget(&failing);
  WatchedProgressDlg dialog(&layout_);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.WaitForResult(), 0);
  ASSERT_FALSE(failing.events.empty());
  EXPECT_EQ(failing.events.back(), "LastError after the end");
}

// A hover button on a dialog of the module, with a green-backed image.
class HoverButton : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(frame_->Create(nullptr, L"Hover", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(40, 40, 240, 160)));
    ::SetForegroundWindow(frame_->m_hWnd);
    ASSERT_TRUE(::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10,
                                  10, 30, 30, frame_->m_hWnd, reinterpret_cast<HMENU>(1001),
                                  nullptr, nullptr));
    ASSERT_TRUE(button_.SubclassDlgItem(1001, frame_));
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
  }
  CFrameWnd* frame_ = nullptr;
  CKWE_HoverButton button_;
};

TEST_F(HoverButton, BecomesOwnerDrawnAndTracksTheMouse) {
  EXPECT_EQ(button_.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  POINT inside = {15, 15};
  ::ClientToScreen(button_.m_hWnd, &inside);
  ::SetCursorPos(inside.x, inside.y);
  button_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 15));
  EXPECT_FALSE(button_.IsHovered());  // a held button does not start the hover
  button_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(15, 15));
  EXPECT_TRUE(button_.IsHovered());
  button_.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(button_.IsHovered());
  button_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(15, 15));
  ASSERT_TRUE(button_.IsHovered());
  button_.EnableWindow(FALSE);  // disabling ends the hover
  EXPECT_FALSE(button_.IsHovered());
}

TEST_F(HoverButton, GreenPixelsShowTheButtonFace) {
  EXPECT_EQ(button_.SetBitmaps(KWE_LoadPrintBitmap(18107), RGB(0, 255, 0), nullptr, 0,
                               KWE_LoadPrintBitmap(18102), RGB(0, 255, 0)),
            static_cast<DWORD>(CKWE_HoverButton::kOk));
  button_.UpdateWindow();
  ::RedrawWindow(button_.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = ::GetDC(button_.m_hWnd);
  // The corner of the 24-pixel image is pure green: the face shows there.
  const COLORREF corner = ::GetPixel(dc, 3, 3);
  ::ReleaseDC(button_.m_hWnd, dc);
  EXPECT_EQ(corner, ::GetSysColor(COLOR_BTNFACE));
  // A bitmap whose size cannot be read fails and leaves no image.
  HBITMAP gone = ::CreateBitmap(4, 4, 1, 1, nullptr);
  ::DeleteObject(gone);
  EXPECT_EQ(button_.SetBitmaps(gone, 0, nullptr, 0, nullptr, 0),
            static_cast<DWORD>(CKWE_HoverButton::kNoSize));
}

// The password prompt answered from a timer of the thread: the typed text
// reaches the caller as UTF-8, and Cancel gives nothing.
pw_test::TimerStep AnswerPassword(const WCHAR* typed, int answer) {
  return {[typed, answer] {
            HWND dialog = ::FindWindowW(L"#32770", L"Password");
            if (!dialog) return false;
            ::SetDlgItemTextW(dialog, 18200, typed);
            ::PostMessageW(dialog, WM_COMMAND, answer, 0);
            return true;
          },
          "the print password prompt"};
}

TEST(PrintPasswordPrompt, GivesTheTypedPasswordOrNothing) {
  char buffer[64];
  {
    pw_test::TimerSteps steps({AnswerPassword(L"s\u00e9cret", IDOK)});
    steps.Start();
    ASSERT_TRUE(KWE_AskPrintPassword(buffer, sizeof buffer));
  }
  EXPECT_STREQ(buffer, "s\xc3\xa9" "cret");
  pw_test::TimerSteps steps({AnswerPassword(L"", IDCANCEL)});
  steps.Start();
  EXPECT_FALSE(KWE_AskPrintPassword(buffer, sizeof buffer));
}

}  // namespace

// The image file-open dialog under wine: the compress check box asks for a
// confirmation when ticked, and only a confirmed tick is kept.
#include <deque>
#include <functional>

#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/shell/dialogs/win/ckwe_iaddimagedlg.h"
#include "support/win_gtest.h"
#include "support/win_timer_steps.h"

namespace {

// #32770 is the window class Windows gives every standard dialog, so the caption is what tells the
// warning from the file dialog.
HWND WarningBox() { return ::FindWindowW(L"#32770", L"אזהרה"); }

class AddImage : public ::testing::Test {
 protected:
  // The file dialog, the box ticked, the warning answered, then closed.
  BOOL Run(std::deque<pw_test::TimerStep> steps) {
    // The dialog lives on this stack frame, so the steps may use dialog_ only while DoModal runs.
    CKWE_IAddImageDlg dialog(TRUE, nullptr, nullptr, CKWE_IAddImageDlg::kImageFlags,
                             CKWE_IAddImageDlg::kImageFilter);
    dialog_ = &dialog;
    pw_test::TimerSteps timer(std::move(steps));
    // Added after the caller's steps, so the run ends by itself. The dialog's own window is a
    // child of the file dialog, hence the command goes to its parent.
    timer.Then({[this] {
                  ::PostMessageW(::GetParent(dialog_->m_hWnd), WM_COMMAND, IDCANCEL, 0);
                  return true;
                },
                "the file dialog, to cancel it"});
    timer.Start();
    dialog.DoModal();
    timer.Finish();
    checked_ = checkedAtEnd_;
    // The flag is read although the file dialog was cancelled; the tests rely on it following the
    // box either way.
    return dialog.m_bCompress;
  }
  // Posted, not sent: a sent click would return only after the warning it opens had been closed.
  pw_test::TimerStep ClickCompress() {
    return {[this] {
              HWND box =
                  dialog_->m_hWnd ? ::GetDlgItem(dialog_->m_hWnd, IDC_ADD_IMAGE_COMPRESS) : nullptr;
              if (!box) return false;
              ::PostMessageW(box, BM_CLICK, 0, 0);
              return true;
            },
            "the file dialog's compress box"};
  }
  pw_test::TimerStep Answer(int button) {
    return {[button] {
              HWND box = WarningBox();
              if (!box) return false;
              ::PostMessageW(box, WM_COMMAND, button, 0);
              return true;
            },
            "the compression warning"};
  }
  // Reads the box while its window still exists, and only once no warning is up, since the answer
  // decides whether the tick stays. A later call overwrites the earlier result.
  pw_test::TimerStep NoteCheck() {
    return {[this] {
              if (WarningBox()) return false;
              checkedAtEnd_ =
                  ::IsDlgButtonChecked(dialog_->m_hWnd, IDC_ADD_IMAGE_COMPRESS) == BST_CHECKED;
              return true;
            },
            "the compression warning to close"};
  }
  CKWE_IAddImageDlg* dialog_ = nullptr;
  bool checkedAtEnd_ = false;
  bool checked_ = false;
};

TEST_F(AddImage, TickingAndCancellingLeavesTheBoxClear) {
  EXPECT_FALSE(Run({ClickCompress(), Answer(IDCANCEL), NoteCheck()}));
  EXPECT_FALSE(checked_);
}

TEST_F(AddImage, ConfirmedTickIsKeptAndClearingNeedsNoQuestion) {
  EXPECT_TRUE(Run({ClickCompress(), Answer(IDOK), NoteCheck()}));
  EXPECT_TRUE(checked_);
  // No answer follows the second click. If clearing the box asked too, the last step would find
  // the warning still open.
  EXPECT_FALSE(Run({ClickCompress(), Answer(IDOK), NoteCheck(), ClickCompress(), NoteCheck()}));
  EXPECT_FALSE(checked_);
}

}  // namespace

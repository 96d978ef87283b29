// The image file-open dialog under wine: the compress check box asks for a
// confirmation when ticked, and only a confirmed tick is kept.
#include <deque>
#include <functional>

#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/shell/dialogs/win/ckwe_iaddimagedlg.h"
#include "support/win_gtest.h"

namespace {

std::deque<std::function<bool()>> g_imageSteps;
UINT_PTR g_imageTimer = 0;

// A step that answers false is tried again on the next tick.
void CALLBACK RunImageStep(HWND, UINT, UINT_PTR, DWORD) {
  if (g_imageSteps.empty()) {
    ::KillTimer(nullptr, g_imageTimer);
    return;
  }
  if (g_imageSteps.front()()) g_imageSteps.pop_front();
}

HWND WarningBox() { return ::FindWindowW(L"#32770", L"אזהרה"); }

class AddImage : public ::testing::Test {
 protected:
  // The file dialog, the box ticked, the warning answered, then closed.
  BOOL Run(std::deque<std::function<bool()>> steps) {
    CKWE_IAddImageDlg dialog(TRUE, nullptr, nullptr, CKWE_IAddImageDlg::kImageFlags,
                             CKWE_IAddImageDlg::kImageFilter);
    dialog_ = &dialog;
    g_imageSteps = std::move(steps);
    g_imageSteps.push_back([this] {
      ::PostMessageW(::GetParent(dialog_->m_hWnd), WM_COMMAND, IDCANCEL, 0);
      return true;
    });
    g_imageTimer = ::SetTimer(nullptr, 0, 50, RunImageStep);
    dialog.DoModal();
    g_imageSteps.clear();
    checked_ = checkedAtEnd_;
    return dialog.m_bCompress;
  }
  std::function<bool()> ClickCompress() {
    return [this] {
      HWND box = dialog_->m_hWnd ? ::GetDlgItem(dialog_->m_hWnd, IDC_ADD_IMAGE_COMPRESS) : nullptr;
      if (!box) return false;
      ::PostMessageW(box, BM_CLICK, 0, 0);
      return true;
    };
  }
  std::function<bool()> Answer(int button) {
    return [button] {
      HWND box = WarningBox();
      if (!box) return false;
      ::PostMessageW(box, WM_COMMAND, button, 0);
      return true;
    };
  }
  std::function<bool()> NoteCheck() {
    return [this] {
      if (WarningBox()) return false;
      checkedAtEnd_ = ::IsDlgButtonChecked(dialog_->m_hWnd, IDC_ADD_IMAGE_COMPRESS) == BST_CHECKED;
      return true;
    };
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
  EXPECT_FALSE(Run({ClickCompress(), Answer(IDOK), NoteCheck(), ClickCompress(), NoteCheck()}));
  EXPECT_FALSE(checked_);
}

}  // namespace

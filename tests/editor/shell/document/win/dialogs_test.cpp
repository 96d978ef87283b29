// The document's dialogs under wine, each driven by messages posted from its
// OnInitDialog: the password dialog, the go-to-page check, the progress
// dialog with its worker, and the import-font dialog over the installed
// fonts.
#include <atomic>
#include <functional>

#include "classlib/cstring.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_documentui.h"
#include "editor/shell/document/win/ckwe_gotopagedlg.h"
#include "editor/shell/document/win/ckwe_importfontdlg.h"
#include "editor/shell/document/win/ckwe_passworddlg.h"
#include "editor/shell/document/win/ckwe_progressdlg.h"
#include "support/win_gtest.h"
#include "test_app.h"

namespace {

// A dialog of the module whose OnInitDialog runs the test's script.
template <class Dialog>
class Scripted : public Dialog {
 public:
  using Dialog::Dialog;
  // Set this before DoModal; an empty function is skipped and the dialog then runs without input.
  std::function<void(Scripted&)> script;
  HWND Item(int id) const { return ::GetDlgItem(this->m_hWnd, id); }

 protected:
  BOOL OnInitDialog() override {
    // The base call comes first so that the controls exist and hold their starting values when the
    // script looks them up. Messages the script posts wait in the queue until the modal loop runs;
    // messages it sends take effect at once.
    BOOL result = Dialog::OnInitDialog();
    if (script) script(*this);
    return result;
  }
};

CString CStringFromAnsiForTest(const char* text) {
  // A LOGFONTA face name has at most LF_FACESIZE bytes, so twice that many wide characters is room
  // enough. The zeroed buffer yields an empty string if the conversion fails.
  WCHAR wide[LF_FACESIZE * 2] = {};
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, LF_FACESIZE * 2);
  return wide;
}

CString ItemText(HWND item) {
  // Longer text is cut to 255 characters and the terminator.
  WCHAR text[256] = {};
  ::GetWindowTextW(item, text, 256);
  return text;
}

// The application object is shared by all tests of the program, so texts and answers left by an
// earlier test are dropped first; otherwise the message counts below would include them.
class DocumentDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    TheApp().messageBoxTexts.clear();
    TheApp().messageBoxAnswers.clear();
  }
};

TEST_F(DocumentDialogs, PasswordIsMaskedTakenOnOkAndWiped) {
  Scripted<CKWE_PasswordDlg> dialog;
  // Read inside the script and checked later, because the controls are gone once DoModal returns.
  LONG style = 0;
  bool lock = false;
  dialog.script = [&](Scripted<CKWE_PasswordDlg>& d) {
    HWND edit = d.Item(IDC_KWE_PASSWORD_EDIT);
    style = ::GetWindowLongW(edit, GWL_STYLE);
    lock = ::SendMessageW(d.Item(IDI_KWE_PASSWORD), STM_GETICON, 0, 0) != 0;
    // The space ends the hexadecimal escape; a digit placed directly after it would be read as
    // part of the character code.
    PostChars(edit, L"s\x05E1 1!");
    PostKey(edit, VK_RETURN);
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(style & ES_PASSWORD);
  EXPECT_TRUE(lock);
  EXPECT_EQ(dialog.m_strPassword, CString(L"s\x05E1 1!"));
  dialog.WipePassword();
  EXPECT_TRUE(dialog.m_strPassword.IsEmpty());

  // An empty password is a valid answer: Enter still ends the dialog with IDOK.
  Scripted<CKWE_PasswordDlg> empty;
  empty.script = [](Scripted<CKWE_PasswordDlg>& d) {
    PostKey(d.Item(IDC_KWE_PASSWORD_EDIT), VK_RETURN);
  };
  ASSERT_EQ(empty.DoModal(), IDOK);
  EXPECT_TRUE(empty.m_strPassword.IsEmpty());

  Scripted<CKWE_PasswordDlg> cancelled;
  cancelled.script = [](Scripted<CKWE_PasswordDlg>& d) {
    PostKey(d.Item(IDC_KWE_PASSWORD_EDIT), VK_ESCAPE);
  };
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(DocumentDialogs, GoToPageRefusesNumbersOutsideTheDocument) {
  Scripted<CKWE_GotoPageDlg> dialog;
  CString shownPage, shownCount;
  // Page numbers count from one, while GetPageIndex counts from zero: typing 12 gives index 11.
  dialog.SetPageNumbers(3, 12);
  dialog.script = [&](Scripted<CKWE_GotoPageDlg>& d) {
    HWND edit = d.Item(IDC_KWE_GOTOPAGE_EDIT);
    shownPage = ItemText(edit);
    shownCount = ItemText(d.Item(IDC_KWE_GOTOPAGE_COUNT));
    ::PostMessageW(edit, EM_SETSEL, 0, -1);
    // The selection before this is posted too, so it is handled in order and the backspace removes
    // the whole prefilled number.
    PostChars(edit, L"\b");
    PostKey(edit, VK_RETURN);  // empty: refused
    PostChars(edit, L"13");
    PostKey(edit, VK_RETURN);  // one past the count: refused
    // The refused 13 is still in the field, so two backspaces clear it before 12 is typed.
    PostChars(edit, L"\b\b12");
    PostKey(edit, VK_RETURN);  // the count itself: accepted
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shownPage, CString(L"3"));
  EXPECT_EQ(shownCount, CString(L"12"));
  EXPECT_EQ(dialog.GetPageIndex(), 11);
  CString empty, past;
  // Built from the same string resource with the typed text inserted, so the check does not depend
  // on the wording.
  AfxFormatString1(empty, IDS_KWE_NO_SUCH_PAGE, L"");
  AfxFormatString1(past, IDS_KWE_NO_SUCH_PAGE, L"13");
  ASSERT_EQ(TheApp().messageBoxTexts.size(), 2u);
  EXPECT_EQ(TheApp().messageBoxTexts[0], empty);
  EXPECT_EQ(TheApp().messageBoxTexts[1], past);
}

// A worker that steps its pages, or waits for Cancel.
struct WorkerState {
  CKWE_ProgressDlg* dialog = nullptr;
  int pages = 3;
  bool waitForCancel = false;
  // Atomic because the worker writes it and the test reads it.
  std::atomic<bool> returned{false};
};

// Cancel is looked at before each page, so a page once begun is always counted. With three pages
// and no Cancel, three steps of one bring the dialog's count to 3.
UINT StepWorker(void* param) {
  auto* state = static_cast<WorkerState*>(param);
  IKWE_ProgressSink* sink = state->dialog;
  sink->SetStatusText(IDS_KWE_BACKUP_STATUS);
  uint32_t result = KWE_WORKER_DONE;
  for (int page = 0; page < state->pages; ++page) {
    if (sink->IsCancelRequested()) {
      result = KWE_WORKER_CANCELLED;
      break;
    }
    sink->StepPages(1);
  }
  // Waits (bounded) until Cancel is pressed, then stops as a worker does
  // before its next page.
  for (int waited = 0; state->waitForCancel && waited < 500; ++waited) {
    // 500 waits of 10 ms give up after about five seconds. The result then stays KWE_WORKER_DONE,
    // so a lost Cancel fails the test instead of hanging it.
    if (sink->IsCancelRequested()) {
      result = KWE_WORKER_CANCELLED;
      break;
    }
    ::Sleep(10);
  }
  // Set last, so that a true value after DoModal shows the dialog waited for the worker to finish.
  state->returned = true;
  return result;
}

TEST_F(DocumentDialogs, ProgressRunsTheWorkerAndEndsWhenItHasReturned) {
  WorkerState state;
  Scripted<CKWE_ProgressDlg> dialog(3, TRUE, nullptr);
  // The worker reports through this pointer, so it must be set before DoModal starts the worker.
  state.dialog = &dialog;
  dialog.m_pfnWorker = &StepWorker;
  dialog.m_pWorkerParam = &state;
  dialog.script = [](Scripted<CKWE_ProgressDlg>& d) {
    PostKey(d.m_hWnd, VK_RETURN);  // Enter does nothing
  };
  DWORD start = ::GetTickCount();
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Unsigned subtraction stays right even if the tick count wraps during the run.
  EXPECT_GE(::GetTickCount() - start, 900u);  // on the first tick after the worker
  EXPECT_TRUE(state.returned);
  EXPECT_EQ(dialog.m_nCurrent, 3);
  EXPECT_EQ(dialog.m_pWorker, nullptr);
}

TEST_F(DocumentDialogs, CancelAsksTheWorkerToStop) {
  WorkerState state;
  state.waitForCancel = true;
  Scripted<CKWE_ProgressDlg> dialog(3, TRUE, nullptr);
  state.dialog = &dialog;
  dialog.m_pfnWorker = &StepWorker;
  dialog.m_pWorkerParam = &state;
  CString counter, status;
  bool hasCancel = false;
  dialog.script = [&](Scripted<CKWE_ProgressDlg>& d) {
    hasCancel = d.Item(IDCANCEL) != nullptr;
    ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(d.Item(IDCANCEL)));
  };
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(hasCancel);
  EXPECT_TRUE(state.returned);
  // The exit code shows that the worker saw the request and stopped by itself, not by running out
  // of waits.
  EXPECT_EQ(dialog.m_dwExitCode, static_cast<DWORD>(KWE_WORKER_CANCELLED));
}

TEST_F(DocumentDialogs, ProgressWithoutPagesStepsWithoutFault) {
  Scripted<CKWE_ProgressDlg> dialog(0, TRUE, nullptr);
  CString counter, saturated;
  // Starts at -1 so that a real answer of 0 can be told apart.
  LRESULT position = -1;
  dialog.script = [&](Scripted<CKWE_ProgressDlg>& d) {
    // One step forward and one back: 0 + 1 - 1 leaves the counter at 0, with a page total of zero.
    d.OnStepPages(1);
    d.OnStepPages(-1);
    counter = ItemText(d.Item(IDC_KWE_PROGRESS_PAGES));
    position = ::SendMessageW(d.m_hWnd, KWE_WM_PROGRESS_GETPOS, 0, 0);
    // Steps any window may send saturate.
    ::SendMessageW(d.m_hWnd, KWE_WM_PROGRESS_STEP, 0x7FFFFFFF, 0);
    ::SendMessageW(d.m_hWnd, KWE_WM_PROGRESS_STEP, 0x7FFFFFFF, 0);
    // The first step takes the count from 0 to 2147483647; the second would overflow an int and
    // leaves it there.
    saturated = ItemText(d.Item(IDC_KWE_PROGRESS_PAGES));
    d.EndDialog(IDOK);  // no worker: the owner ends it
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(counter, CString(L"Page 0 / 0 "));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(saturated, CString(L"Page 2147483647 / 0 "));
}

TEST_F(DocumentDialogs, ImportFontListsTrueTypeFamiliesAndTheirScripts) {
  Scripted<CKWE_ImportFontDlg> dialog;
  int families = 0, scripts = 0;
  bool vertical = false;
  CString family;
  LOGFONTA matched = {};
  BYTE secondCharset = 0;
  dialog.script = [&](Scripted<CKWE_ImportFontDlg>& d) {
    HWND list = d.Item(IDC_KWE_IMPORTFONT_FAMILIES);
    families = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < families; ++i) {
      WCHAR name[LF_FACESIZE * 2] = {};
      ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
      // Windows marks the vertical variants of fonts with a leading @; the list must leave them
      // out.
      if (name[0] == L'@') vertical = true;
    }
    family = ItemText(d.Item(IDC_KWE_IMPORTFONT_FAMILY));
    HWND combo = d.Item(IDC_KWE_IMPORTFONT_SCRIPTS);
    scripts = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    // Copied before the script changes, to compare the other fields afterwards.
    matched = d.m_logFont;
    const KWE_FontFamily* entry = d.FindFamily(family);
    if (entry && entry->charsets.GetSize() > 1) {
      // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause
      // is posted by hand.
      secondCharset = entry->charsets[1];
      ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
      ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_KWE_IMPORTFONT_SCRIPTS, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    }
    // Posted after the selection change, so the dialog handles that first and closes with the new
    // script.
    PostKey(list, VK_RETURN);
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_GT(families, 0) << "no TrueType font installed";
  EXPECT_FALSE(vertical);
  EXPECT_GE(scripts, 1);
  EXPECT_EQ(dialog.m_strFamily, family);
  CString face(CStringFromAnsiForTest(dialog.m_logFont.lfFaceName));
  EXPECT_EQ(face, family);
  // Zero means that no second script was chosen.
  if (secondCharset) {
    // A script change keeps the rest of the match.
    EXPECT_EQ(dialog.m_logFont.lfCharSet, secondCharset);
    EXPECT_EQ(dialog.m_logFont.lfWeight, matched.lfWeight);
    EXPECT_EQ(dialog.m_logFont.lfPitchAndFamily, matched.lfPitchAndFamily);
  }
  // 177 is HEBREW_CHARSET; a number without a known script falls back to OTHER.
  EXPECT_EQ(CKWE_ImportFontDlg::GetScriptName(177), CString(L"HEBREW"));
  EXPECT_EQ(CKWE_ImportFontDlg::GetScriptName(7), CString(L"OTHER"));
}

}  // namespace

// The file dialog with a child template, made and cancelled from a timer;
// the colour dialog accepted from a timer; a property sheet with one page from an in-memory
// template, closed with OK.
#include <vector>

#include "classlib/common_dialogs.h"
#include "classlib/controls.h"
#include "classlib/cpropertysheet.h"
#include "support/win_gtest.h"
#include "support/win_timer_steps.h"
#include "test_app.h"
#include "test_resource.h"

namespace {

class OptionFileDialog : public CFileDialog {
 public:
  OptionFileDialog()
      : CFileDialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    L"PDF File(*.pdf)|*.PDF|All File(*.*)|*.*|") {
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_FILE_EXTRA);
  }
  int optionClicks = 0;
  bool initDone = false;

 protected:
  afx_msg void OnOption() { ++optionClicks; }
  void OnInitDone() override { initDone = true; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OptionFileDialog, CFileDialog)
ON_BN_CLICKED(IDC_FILE_OPTION, OnOption)
END_MESSAGE_MAP()

// Once the dialog is up: clicks the template's check box, then cancels.
TEST(CommonDialogs, FileDialogWithChildTemplateIsCancelledFromATimer) {
  OptionFileDialog dialog;
  const WCHAR expected[] = L"PDF File(*.pdf)\0*.PDF\0All File(*.*)\0*.*\0";
  EXPECT_EQ(std::vector<WCHAR>(dialog.m_ofn.lpstrFilter, dialog.m_ofn.lpstrFilter + 41),
            std::vector<WCHAR>(expected, expected + 41));  // ends in an empty string
  bool cancelledByHook = false;
  pw_test::TimerSteps steps({{[&] {
                                HWND hook = dialog.m_hWnd;
                                if (!hook || !dialog.initDone) return false;
                                ::SendDlgItemMessageW(hook, IDC_FILE_OPTION, BM_CLICK, 0, 0);
                                cancelledByHook = true;
                                ::PostMessageW(::GetParent(hook), WM_COMMAND, IDCANCEL, 0);
                                return true;
                              },
                              "the file dialog with its child template"}});
  steps.Start();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  steps.Finish();
  EXPECT_TRUE(cancelledByHook);
  EXPECT_EQ(dialog.optionClicks, 1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_TRUE(dialog.GetPathName().IsEmpty());
}

BOOL CALLBACK AcceptThreadDialog(HWND hWnd, LPARAM accepted) {
  WCHAR name[16] = {};
  ::GetClassNameW(hWnd, name, 16);
  if (!::IsWindowVisible(hWnd) || lstrcmpW(name, L"#32770")) return TRUE;
  ::PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
  *reinterpret_cast<bool*>(accepted) = true;
  return FALSE;
}

// The colour dialog may take a while to appear (the first common dialog of a
// new prefix, a loaded machine): it is looked for on every tick.
TEST(CommonDialogs, ColorDialogAcceptedFromATimerAnswersItsInitialColor) {
  CColorDialog dialog(RGB(0x12, 0x34, 0x56), CC_FULLOPEN);
  pw_test::TimerSteps steps({{[] {
                                bool accepted = false;
                                ::EnumThreadWindows(::GetCurrentThreadId(), &AcceptThreadDialog,
                                                    reinterpret_cast<LPARAM>(&accepted));
                                return accepted;
                              },
                              "the colour dialog"}});
  steps.Start();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  steps.Finish();
  EXPECT_EQ(dialog.GetColor(), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(dialog.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
}

const int kPageEdit = 401;

class NamePage : public CPropertyPage {
 public:
  explicit NamePage(const DLGTEMPLATE* pTemplate) {
    m_psp.dwFlags |= PSP_DLGINDIRECT;
    m_psp.pResource = pTemplate;
  }
  CString name = L"old";
  bool sheetBound = false;
  int applies = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kPageEdit, name); }
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    CWnd* sheet = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    sheetBound = sheet != nullptr;
    SetDlgItemText(kPageEdit, L"new");
    ::PostMessageW(::GetParent(m_hWnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
    return TRUE;
  }
  BOOL OnApply() override {
    ++applies;
    return CPropertyPage::OnApply();
  }
};

// A page template: one edit control.
std::vector<WORD> PageTemplate() {
  std::vector<WORD> words;
  auto add = [&](const void* p, size_t bytes) {
    const WORD* w = static_cast<const WORD*>(p);
    words.insert(words.end(), w, w + bytes / 2);
  };
  DLGTEMPLATE header = {WS_CHILD | DS_SETFONT, 0, 1, 0, 0, 120, 40};
  add(&header, sizeof(header));
  for (WORD w : {0, 0, 0, 8}) words.push_back(w);  // menu, class, caption, point size
  for (const WCHAR* p = L"Tahoma";; ++p) {
    words.push_back(*p);
    if (!*p) break;
  }
  if (words.size() % 2) words.push_back(0);  // items start on a 4-byte boundary
  DLGITEMTEMPLATE item = {
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 4, 4, 80, 12, kPageEdit};
  add(&item, sizeof(item));
  for (WORD w : {0xFFFF, 0x0081, 0, 0}) words.push_back(w);  // edit class, no text, no data
  return words;
}

// Renames its OK button whenever it is activated.
class RenamingSheet : public CPropertySheet {
 public:
  RenamingSheet() : CPropertySheet(L"Sheet") {}
  CString okText;

 protected:
  afx_msg void OnActivate(UINT nState, CWnd*, BOOL) {
    Default();
    if (nState == WA_INACTIVE) return;
    SetDlgItemText(IDOK, L"Accept");
    GetDlgItemText(IDOK, okText);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RenamingSheet, CPropertySheet)
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

TEST(CommonDialogs, PropertySheetWithAnInMemoryPageEndsWithOK) {
  std::vector<WORD> words = PageTemplate();
  NamePage page(reinterpret_cast<const DLGTEMPLATE*>(words.data()));
  RenamingSheet sheet;
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.AddPage(&page);
  EXPECT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(page.sheetBound);
  EXPECT_EQ(sheet.okText, CString(L"Accept"));  // the sheet's own map saw its activation
  EXPECT_EQ(page.applies, 1);
  EXPECT_EQ(page.name, CString(L"new"));  // saved when the page was left
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(page.m_hWnd, nullptr);
}

}  // namespace

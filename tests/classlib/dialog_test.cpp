// Dialogs: a modal dialog driven by posted keystrokes through the dialog
// manager, with data exchange both ways and a value that fails; a dialog
// from an in-memory template; a child dialog inside a frame whose
// accelerators still work.
#include <vector>

#include "classlib/cdialog.h"
#include "classlib/cframewnd.h"
#include "support/win_gtest.h"
#include "test_app.h"
#include "test_resource.h"

namespace {

void PostChars(HWND target, const WCHAR* text) {
  for (const WCHAR* p = text; *p; ++p) ::PostMessageW(target, WM_CHAR, *p, 1);
}

void PostKey(HWND target, UINT key) {
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

// The dialog of resource IDD_EXCHANGE; OnInitDialog records what the
// controls show and posts the keystrokes of the test.
class ExchangeDialog : public CDialog {
 public:
  explicit ExchangeDialog(CWnd* parent) : CDialog(IDD_EXCHANGE, parent) {}

  CString name = L"start";
  int count = 7;
  double scale = 1.5;
  int enabled = 1;
  int radio = 1;
  int choice = 2;

  std::function<void(ExchangeDialog&)> script;
  CString shownName, shownCount, shownScale;
  int shownRadio = -1;
  bool ownerDisabled = false;

  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NAME, name);
    DDX_Text(pDX, IDC_COUNT, count);
    DDX_Text(pDX, IDC_SCALE, scale);
    DDX_Check(pDX, IDC_ENABLED, enabled);
    DDX_Radio(pDX, IDC_RADIO_FIRST, radio);
    DDX_CBIndex(pDX, IDC_CHOICE, choice);
  }
  BOOL OnInitDialog() override {
    for (const WCHAR* entry : {L"zero", L"one", L"two"}) {
      ::SendMessageW(Item(IDC_CHOICE), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    CDialog::OnInitDialog();
    GetDlgItemText(IDC_NAME, shownName);
    GetDlgItemText(IDC_COUNT, shownCount);
    GetDlgItemText(IDC_SCALE, shownScale);
    for (int id = IDC_RADIO_FIRST; id <= IDC_RADIO_THIRD; ++id) {
      if (IsDlgButtonChecked(id)) shownRadio = id - IDC_RADIO_FIRST;
    }
    ownerDisabled = m_pParentWnd && !m_pParentWnd->IsWindowEnabled();
    script(*this);
    return TRUE;
  }
};

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr));
    TheTestApp().messageBoxTexts.clear();
  }
  void TearDown() override { owner.DestroyWindow(); }
  CWnd owner;
};

TEST_F(Dialogs, ModalDialogTakesTypedValuesThroughTheDialogManager) {
  ExchangeDialog dialog(&owner);
  dialog.script = [](ExchangeDialog& d) {
    // The first edit has the focus with its text selected: typing replaces it.
    PostChars(d.Item(IDC_NAME), L"n\x05D0me");
    PostKey(d.Item(IDC_NAME), VK_TAB);
    PostChars(d.Item(IDC_COUNT), L"-42");
    PostKey(d.Item(IDC_COUNT), VK_TAB);
    PostChars(d.Item(IDC_SCALE), L" 2.25 ");
    ::SendMessageW(d.Item(IDC_ENABLED), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(d.Item(IDC_RADIO_SECOND), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(d.Item(IDC_RADIO_THIRD), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(d.Item(IDC_CHOICE), CB_SETCURSEL, 0, 0);
    PostKey(d.Item(IDC_SCALE), VK_RETURN);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Shown from the members.
  EXPECT_EQ(dialog.shownName, CString(L"start"));
  EXPECT_EQ(dialog.shownCount, CString(L"7"));
  EXPECT_EQ(dialog.shownScale, CString(L"1.5"));
  EXPECT_EQ(dialog.shownRadio, 1);
  EXPECT_TRUE(dialog.ownerDisabled);
  // Saved into them.
  EXPECT_EQ(dialog.name, CString(L"n\x05D0me"));
  EXPECT_EQ(dialog.count, -42);
  EXPECT_DOUBLE_EQ(dialog.scale, 2.25);
  EXPECT_EQ(dialog.enabled, 0);
  EXPECT_EQ(dialog.radio, 2);
  EXPECT_EQ(dialog.choice, 0);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_TRUE(TheTestApp().messageBoxTexts.empty());
}

TEST_F(Dialogs, AValueThatFailsKeepsTheDialogOpenAndEscapeCancels) {
  ExchangeDialog dialog(&owner);
  dialog.script = [](ExchangeDialog& d) {
    PostKey(d.Item(IDC_NAME), VK_TAB);
    PostChars(d.Item(IDC_COUNT), L"4x");
    PostKey(d.Item(IDC_COUNT), VK_RETURN);
    // The failed field has the focus again with its text selected.
    PostChars(d.Item(IDC_COUNT), L"99999999999");
    PostKey(d.Item(IDC_COUNT), VK_RETURN);
    PostChars(d.Item(IDC_COUNT), L"5");
    PostKey(d.Item(IDC_COUNT), VK_RETURN);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.count, 5);
  ASSERT_EQ(TheTestApp().messageBoxTexts.size(), 2u);  // "4x", then beyond 32 bits
  EXPECT_EQ(TheTestApp().messageBoxTexts[0], CString(L"Please enter an integer."));

  ExchangeDialog cancelled(&owner);
  cancelled.script = [](ExchangeDialog& d) {
    PostChars(d.Item(IDC_NAME), L"lost");
    PostKey(d.Item(IDC_NAME), VK_ESCAPE);
  };
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.name, CString(L"start"));
}

// Builds a dialog template in memory: a caption-less dialog with items.
// Where a modal dialog stood once the modal loop ran, read by a timer.
RECT g_shownAt{};
void CALLBACK ReadPlaceAndCancel(HWND dialog, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(dialog, id);
  ::GetWindowRect(dialog, &g_shownAt);
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(Dialogs, ADialogItsTemplateDoesNotPlaceIsCentredOverItsOwner) {
  owner.MoveWindow(100, 80, 600, 500);
  ExchangeDialog dialog(&owner);
  dialog.script = [](ExchangeDialog& d) { ::SetTimer(d.m_hWnd, 1, 10, &ReadPlaceAndCancel); };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NEAR((g_shownAt.left + g_shownAt.right) / 2, 400, 1);
  EXPECT_NEAR((g_shownAt.top + g_shownAt.bottom) / 2, 330, 1);
}

class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy) {
    DLGTEMPLATE header = {style | DS_SETFONT, 0, 0, 0, 0, cx, cy};
    Append(&header, sizeof(header));
    Word(0);  // no menu
    Word(0);  // the standard class
    Word(0);  // no caption
    Word(8);
    Text(L"Tahoma");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD systemClass,
            const WCHAR* text) {
    Align();
    DLGITEMTEMPLATE item = {style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    Append(&item, sizeof(item));
    Word(0xFFFF);
    Word(systemClass);
    Text(text);
    Word(0);  // no creation data
    reinterpret_cast<DLGTEMPLATE*>(m_bytes.data())->cdit++;
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }

 private:
  void Append(const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
  }
  void Word(WORD w) { Append(&w, sizeof(w)); }
  void Text(const WCHAR* s) { Append(s, (AfxWcsLen(s) + 1) * sizeof(WCHAR)); }
  void Align() {
    while (m_bytes.size() % 4) m_bytes.push_back(0);
  }
  std::vector<BYTE> m_bytes;
};

const WORD kButtonClass = 0x0080;
const WORD kEditClass = 0x0081;
const int kPaneEdit = 301;
const int kPaneButton = 302;
const UINT kEndWith42 = WM_APP + 42;

class PaneDialog : public CDialog {
 public:
  CString text = L"pane";
  int clicks = 0;
  void EndLater() { PostMessage(kEndWith42); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kPaneEdit, text); }
  afx_msg void OnButton() { ++clicks; }
  afx_msg LRESULT OnEndWith42(WPARAM, LPARAM) {
    EndDialog(42);
    return 0;
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (IsModal()) EndLater();
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaneDialog, CDialog)
ON_BN_CLICKED(kPaneButton, OnButton)
ON_MESSAGE(kEndWith42, OnEndWith42)
END_MESSAGE_MAP()

class AcceleratedFrame : public CFrameWnd {
 public:
  int frameCommands = 0;

 protected:
  afx_msg void OnFrameCommand() { ++frameCommands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AcceleratedFrame, CFrameWnd)
ON_COMMAND(kCmdFrame, OnFrameCommand)
END_MESSAGE_MAP()

TEST_F(Dialogs, InMemoryTemplatesModalAndAsAChildInsideAFrame) {
  TemplateBuilder popup(WS_POPUP | WS_CAPTION, 100, 40);
  popup.Item(ES_AUTOHSCROLL | WS_TABSTOP, 4, 4, 60, 12, kPaneEdit, kEditClass, L"");
  PaneDialog modal;
  ASSERT_TRUE(modal.InitModalIndirect(popup.Get(), &owner));
  EXPECT_EQ(modal.DoModal(), 42);  // EndDialog's value from a posted message

  TemplateBuilder child(WS_CHILD | DS_CONTROL, 120, 40);
  child.Item(ES_AUTOHSCROLL | WS_TABSTOP, 4, 4, 60, 12, kPaneEdit, kEditClass, L"");
  child.Item(BS_PUSHBUTTON | WS_TABSTOP, 70, 4, 40, 12, kPaneButton, kButtonClass, L"Go");
  // The frame of resource IDR_PLAINFRAME: its title, menu and accelerators (F5).
  auto* frame = new AcceleratedFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_PLAINFRAME, WS_OVERLAPPEDWINDOW));
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString(L"Plain"));
  EXPECT_NE(frame->GetMenu(), nullptr);
  PaneDialog pane;
  ASSERT_TRUE(pane.CreateIndirect(child.Get(), frame));
  EXPECT_EQ(pane.GetParent(), frame);
  EXPECT_FALSE(pane.IsModal());
  CString shown;
  pane.GetDlgItemText(kPaneEdit, shown);
  EXPECT_EQ(shown, CString(L"pane"));
  pane.SetDlgItemText(kPaneEdit, L"typed");
  EXPECT_TRUE(pane.UpdateData(TRUE));
  EXPECT_EQ(pane.text, CString(L"typed"));
  pane.SendDlgItemMessage(kPaneButton, BM_CLICK);
  EXPECT_EQ(pane.clicks, 1);

  // A key inside the child dialog reaches the frame's accelerators first.
  TheTestApp().m_pMainWnd = frame;
  PostKey(pane.GetDlgItem(kPaneEdit)->m_hWnd, VK_F5);
  EXPECT_TRUE(PumpUntil([&] { return frame->frameCommands == 1; }));
  TheTestApp().m_pMainWnd = nullptr;
  pane.DestroyWindow();
  frame->DestroyWindow();
}

// A Hebrew sentence keeps its end punctuation on the reader's side: each
// line ends with a right-to-left mark (U+200F), as the system's boxes lay
// text out left to right. Texts written for left-to-right layout ("? ...",
// "pdf ...") stay as they are, right-aligned.
TEST(MessageBoxStyle, AHebrewTextReadsRightToLeft) {
  const UINT rtl = MB_RTLREADING | MB_RIGHT;
  struct Case {
    const WCHAR* text;
    const WCHAR* shown;
    UINT style;
  } cases[] = {
      {L"\x05E1\x05D9\x05DE\x05DF?", L"\x05E1\x05D9\x05DE\x05DF?\x200F", rtl},
      {L"\x05E2\x05DE\x05D5\x05D3 'a.pdf'.\n\x05E9\x05D5\x05E8\x05D4...",
       L"\x05E2\x05DE\x05D5\x05D3 'a.pdf'.\x200F\n\x05E9\x05D5\x05E8\x05D4...\x200F", rtl},
      {L"\x05D0\r\n\r\n\x05D1", L"\x05D0\x200F\r\n\r\n\x05D1\x200F", rtl},
      {L"? '%1' \x05D0\x05EA\x05D4", L"? '%1' \x05D0\x05EA\x05D4", MB_RIGHT},
      {L"pdf \x05E9\x05D2\x05D9\x05D0\x05D4: a.pdf", L"pdf \x05E9\x05D2\x05D9\x05D0\x05D4: a.pdf",
       MB_RIGHT},
      {L"Couldn't delete the last page.", L"Couldn't delete the last page.", 0},
      {L"", L"", 0},
      {nullptr, L"", 0},
  };
  for (const Case& c : cases) {
    AfxMessageLayout layout = AfxReadingOrder(c.text);
    EXPECT_EQ(layout.text, CString(c.shown)) << (c.text ? c.text : L"(null)");
    EXPECT_EQ(layout.style, c.style) << (c.text ? c.text : L"(null)");
  }
}

}  // namespace

// The Options dialog under wine, driven by messages posted from a timer
// while it runs: categories picked in the list, values typed and ticked,
// OK storing every page in order, Cancel storing nothing, Restore defaults,
// the number check of typed fields, a refused registry write, and a
// screenshot for a person to look at.
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "editor/objedit/panes/ckwe_colorpane.h"
#include "editor/objedit/panes/panes_resource.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/shell/dialogs/win/ckwe_optionsdlg.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"
#include "shell_test_app.h"
#include "support/win_gtest.h"
#include "support/win_timer_steps.h"

namespace {

// Steps run one per timer tick inside the dialog's own message loop, so
// each sees what the messages of the step before did.
constexpr DWORD kStepMs = 30;

class RecordingSink : public IKWE_SettingsSink {
 public:
  bool WriteText(const char* name, const std::string& text) override {
    order.push_back(name);
    values[name] = text;
    return !refuse;
  }
  bool refuse = false;
  std::vector<std::string> order;
  std::map<std::string, std::string> values;
};

class Options : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mgr_ = new CKWE_ToolMgr;
    mgr_->StartPdfEngine();
  }
  static void TearDownTestSuite() {
    delete mgr_;
    mgr_ = nullptr;
  }
  void SetUp() override {
    KWE_RestoreDefaultSettings(mgr_, &mgr_->m_nLineGap);
    mgr_->m_colorState = CPDF_ColorState();  // fresh black colours, not the last test's
    mgr_->LoadSettings();                    // the default states
    mgr_->m_nUndoLimit = 2000000;
    mgr_->m_bShowBookmark = 1;
    TheShellTestApp().messageBoxTexts.clear();
    TheShellTestApp().messageBoxAnswers.clear();
  }

  // Runs the dialog with the steps; its result.
  INT_PTR Run(std::deque<pw_test::TimerStep> steps) {
    delete dialog_;  // a test may run the dialog more than once
    dialog_ = new CKWE_OptionsDlg;
    dialog_->SetToolMgr(mgr_, FALSE);
    dialog_->SetSettingsSink(&sink_);
    pw_test::TimerSteps timer(std::move(steps), kStepMs);
    timer.Start();
    INT_PTR result = dialog_->DoModal();
    timer.Finish();
    return result;
  }
  void TearDown() override {
    delete dialog_;
    dialog_ = nullptr;
  }

  // A click on a category of the list, as the list view tells its parent.
  std::function<void()> Pick(int item) {
    return [this, item] {
      static NMITEMACTIVATE click;
      click = {};
      click.hdr.hwndFrom = ::GetDlgItem(dialog_->m_hWnd, IDC_OPTIONS_LIST);
      click.hdr.idFrom = IDC_OPTIONS_LIST;
      click.hdr.code = NM_CLICK;
      click.iItem = item;
      // The list view selects what is clicked before it tells its parent.
      if (item >= 0) {
        LVITEMW state = {};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(click.hdr.hwndFrom, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
        ::SendMessageW(click.hdr.hwndFrom, LVM_SETSELECTIONMARK, 0, item);
      }
      ::SendMessageW(dialog_->m_hWnd, WM_NOTIFY, IDC_OPTIONS_LIST,
                     reinterpret_cast<LPARAM>(&click));
    };
  }
  std::function<void()> Click(CDialog* page, int id) {
    return [page, id] { ::PostMessageW(::GetDlgItem(page->m_hWnd, id), BM_CLICK, 0, 0); };
  }
  // The field's whole text replaced as typing replaces it (a multi-line
  // edit tells nothing of a text set with WM_SETTEXT).
  std::function<void()> Type(CDialog* page, int id, const WCHAR* text) {
    return [page, id, text] {
      HWND edit = ::GetDlgItem(page->m_hWnd, id);
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
      ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    };
  }
  std::function<void()> Press(int id) {
    return [this, id] { ::PostMessageW(dialog_->m_hWnd, WM_COMMAND, id, 0); };
  }

  static CKWE_ToolMgr* mgr_;
  CKWE_OptionsDlg* dialog_ = nullptr;
  RecordingSink sink_;
};

CKWE_ToolMgr* Options::mgr_ = nullptr;

TEST_F(Options, OkAtOnceStoresNothingButThePageShown) {
  int undo = mgr_->m_nUndoLimit;
  float width = mgr_->m_graphState->style.line_width;
  ASSERT_EQ(Run({Press(IDOK)}), IDOK);
  EXPECT_EQ(mgr_->m_nUndoLimit, undo);
  EXPECT_EQ(mgr_->m_graphState->style.line_width, width);
  EXPECT_TRUE(sink_.order.empty());
  EXPECT_FALSE(dialog_->m_pageGeneral.m_hWnd);
}

TEST_F(Options, OkStoresEveryChangedPage) {
  CKWE_OptionsDlg*& d = dialog_;
  ASSERT_EQ(Run({Pick(4),
                 [&] { Click(&d->m_pageGeneral, IDC_GENERAL_NO_BOOKMARKS)(); },
                 [&] { Click(&d->m_pageGeneral, IDC_GENERAL_SAVE_DEFAULT)(); },
                 [&] { Click(&d->m_pageGeneral, IDC_GENERAL_CLIP_KEEP)(); },
                 Pick(3),
                 [&] { Type(&d->m_pageLineStyle, IDC_LINE_WIDTH, L"2.5")(); },
                 Pick(0),
                 [&] { Type(&d->m_pagePage, IDC_PAGE_WIDTH, L"600")(); },
                 Press(IDOK)}),
            IDOK);
  EXPECT_EQ(mgr_->m_bShowBookmark, 0);
  EXPECT_EQ(mgr_->m_nClipAction, 1);
  EXPECT_EQ(mgr_->m_nUndoLimit, 2000000);
  EXPECT_FLOAT_EQ(mgr_->m_graphState->style.line_width, 2.5f);
  EXPECT_FLOAT_EQ(mgr_->m_rcNewMediaBox.right - mgr_->m_rcNewMediaBox.left, 600.0f);
  EXPECT_FLOAT_EQ(mgr_->m_rcNewCropBox.right, mgr_->m_rcNewMediaBox.right);
  ASSERT_EQ(sink_.order.size(), 10u);
  EXPECT_EQ(sink_.order.front(), "BufferSize");
  EXPECT_EQ(sink_.values["ShowBookmark"], "0");
  EXPECT_EQ(sink_.values["BufferSize"], "2000000");
}

TEST_F(Options, CancelStoresNothing) {
  CKWE_OptionsDlg*& d = dialog_;
  float width = mgr_->m_graphState->style.line_width;
  ASSERT_EQ(Run({Pick(4), [&] { Click(&d->m_pageGeneral, IDC_GENERAL_NO_BOOKMARKS)(); },
                 [&] { Click(&d->m_pageGeneral, IDC_GENERAL_SAVE_DEFAULT)(); }, Pick(3),
                 [&] { Type(&d->m_pageLineStyle, IDC_LINE_WIDTH, L"7")(); }, Press(IDCANCEL)}),
            IDCANCEL);
  EXPECT_EQ(mgr_->m_bShowBookmark, 1);
  EXPECT_EQ(mgr_->m_graphState->style.line_width, width);
  EXPECT_TRUE(sink_.order.empty());
}

TEST_F(Options, RestoreDefaultsHoldsAfterCancelAndRefillsTheShownPage) {
  CKWE_OptionsDlg*& d = dialog_;
  mgr_->m_nUndoLimit = 300;
  mgr_->m_nDefColorCS = 3;
  CString undoText;
  ASSERT_EQ(Run({Pick(4), Press(IDC_OPTIONS_RESTORE),
                 [&] {
                   WCHAR text[32] = {};
                   ::GetDlgItemTextW(d->m_pageGeneral.m_hWnd, IDC_GENERAL_UNDO, text, 32);
                   undoText = text;
                 },
                 Press(IDCANCEL)}),
            IDCANCEL);
  EXPECT_EQ(mgr_->m_nUndoLimit, 1000000);
  EXPECT_EQ(mgr_->m_nDefColorCS, 2);
  EXPECT_EQ(mgr_->m_rcNewMediaBox.top, 666.0f);
  EXPECT_EQ(undoText.Left(4), CString(L"1000"));
}

TEST_F(Options, EmptyClickKeepsThePageAndTextObjectModeShowsText) {
  bool visible = false;
  ASSERT_EQ(Run({Pick(3), Pick(-1),
                 [&] { visible = ::IsWindowVisible(dialog_->m_pageLineStyle.m_hWnd) != FALSE; },
                 Press(IDOK)}),
            IDOK);
  EXPECT_EQ(dialog_->m_pCurPage, static_cast<CDialog*>(&dialog_->m_pageLineStyle));
  EXPECT_TRUE(visible);
  delete dialog_;

  dialog_ = new CKWE_OptionsDlg;
  dialog_->SetToolMgr(mgr_, TRUE);
  int items = 0;
  pw_test::TimerSteps timer(
      {Pick(2), [&] { items = dialog_->m_list.GetItemCount(); }, Press(IDCANCEL)}, kStepMs);
  timer.Start();
  dialog_->DoModal();
  timer.Finish();
  EXPECT_EQ(dialog_->m_pCurPage, static_cast<CDialog*>(&dialog_->m_pageText));
  EXPECT_EQ(items, 3);
}

// Entering the object tool on a document leaves the default text font to its
// first use: the document gains no font then, and the text page still shows
// Helvetica, added when the page asks for it.
TEST_F(Options, TextPageShowsTheDefaultHelveticaAddedOnFirstUse) {
  CKWE_PDFDocument doc;
  KWE_NewPageSettings settings;
  settings.media_box.right = settings.crop_box.right = 612;
  settings.media_box.top = settings.crop_box.top = 792;
  ASSERT_TRUE(doc.CreateNew(mgr_, settings));
  mgr_->SetActiveDocument(&doc);
  CPDF_ObjectStore* store = doc.GetPDFDocument()->GetStore();
  const uint32_t objects = store->GetLastObjNum();
  // The hook the tool switch calls on every entry into the object tool (a
  // private base of the controller, reached as the switch reaches it).
  ((IKWE_ToolContext*)mgr_)->OnObjectToolEntered(nullptr);
  EXPECT_EQ(store->GetLastObjNum(), objects) << "a font was added on entering the object tool";

  Run({Pick(1), Press(IDCANCEL)});
  EXPECT_EQ(dialog_->m_pageText.m_nFontIndex, 4) << "the text page does not show Helvetica";
  EXPECT_EQ(store->GetLastObjNum(), objects + 1) << "Helvetica was not added on first use";
  ASSERT_TRUE(mgr_->m_textState);
  EXPECT_EQ(mgr_->m_textState->font_size, 10.0f);
  mgr_->SetActiveDocument(nullptr);
  mgr_->m_textState = CPDF_TextState();  // its font belonged to the document
}

// Presses OK on the message box with the caption, once it is up.
pw_test::TimerStep AnswerBox(const WCHAR* caption, bool* seen) {
  return {[caption, seen] {
            HWND box = ::FindWindowW(L"#32770", caption);
            if (!box) return false;
            *seen = true;
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
          },
          "the message box of a wrong line width"};
}

TEST_F(Options, WrongNumberIsRefusedAndTheFilledValueComesBack) {
  CKWE_OptionsDlg*& d = dialog_;
  bool seen = false;
  WCHAR after[64] = {};
  ASSERT_EQ(Run({Pick(3), [&] { Type(&d->m_pageLineStyle, IDC_LINE_WIDTH, L"-1")(); },
                 AnswerBox(L"רוחב קו שגוי.", &seen),
                 [&] { ::GetDlgItemTextW(d->m_pageLineStyle.m_hWnd, IDC_LINE_WIDTH, after, 64); },
                 Press(IDOK)}),
            IDOK);
  EXPECT_TRUE(seen);
  EXPECT_EQ(CString(after), CString(L"1.00"));
  EXPECT_FLOAT_EQ(mgr_->m_graphState->style.line_width, 1.0f);
}

// A refused entry would show its message and put the filled value back.
// The page size edits step with the arrows of their own scroll bar; the
// content box follows the page.
TEST_F(Options, PageSizeEditsStepWithTheirArrows) {
  CKWE_OptionsDlg*& d = dialog_;
  const float width = mgr_->m_rcNewMediaBox.right - mgr_->m_rcNewMediaBox.left;
  const float height = mgr_->m_rcNewMediaBox.top - mgr_->m_rcNewMediaBox.bottom;
  std::vector<int> withArrows;
  auto arrow = [&](int id, int code) {
    return [&, id, code] {
      HWND edit = ::GetDlgItem(d->m_pagePage.m_hWnd, id);
      if (::GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL) withArrows.push_back(id);
      ::SendMessageW(edit, WM_VSCROLL, code, 0);
    };
  };
  ASSERT_EQ(Run({Pick(0), arrow(IDC_PAGE_WIDTH, SB_LINEUP), arrow(IDC_PAGE_WIDTH, SB_LINEUP),
                 arrow(IDC_PAGE_HEIGHT, SB_LINEDOWN),
                 [&] {
                   for (int id : {IDC_PAGE_LEFT, IDC_PAGE_BOTTOM, IDC_CONTENT_LEFT,
                                  IDC_CONTENT_BOTTOM, IDC_CONTENT_WIDTH, IDC_CONTENT_HEIGHT})
                     arrow(id, SB_ENDSCROLL)();
                 },
                 Press(IDOK)}),
            IDOK);
  EXPECT_EQ(withArrows.size(), 9u);  // the eight edits, the width twice
  EXPECT_FLOAT_EQ(mgr_->m_rcNewMediaBox.right - mgr_->m_rcNewMediaBox.left, width + 2);
  EXPECT_FLOAT_EQ(mgr_->m_rcNewMediaBox.top - mgr_->m_rcNewMediaBox.bottom, height - 1);
  EXPECT_FLOAT_EQ(mgr_->m_rcNewCropBox.right, mgr_->m_rcNewMediaBox.right);
  EXPECT_FLOAT_EQ(mgr_->m_rcNewCropBox.top, mgr_->m_rcNewMediaBox.top);
}

TEST_F(Options, LineGapTakesADecimalPointAndKeepsWholePoints) {
  CKWE_OptionsDlg*& d = dialog_;
  WCHAR after[64] = {};
  ASSERT_EQ(Run({Pick(1), [&] { Type(&d->m_pageText, IDC_TEXT_LINE_GAP, L"3.5")(); },
                 [&] { ::GetDlgItemTextW(d->m_pageText.m_hWnd, IDC_TEXT_LINE_GAP, after, 64); },
                 Press(IDOK)}),
            IDOK);
  EXPECT_EQ(CString(after), CString(L"3.5"));
  EXPECT_EQ(mgr_->m_nLineGap, 3);
}

TEST_F(Options, HugeTypedNumbersReachTheControllerWithinRange) {
  CKWE_OptionsDlg*& d = dialog_;
  ASSERT_EQ(Run({Pick(3),
                 [&] {
                   Type(&d->m_pageLineStyle, IDC_LINE_WIDTH,
                        L"99999999999999999999999999999999999999999999999999")();
                 },
                 [&] { Type(&d->m_pageLineStyle, IDC_LINE_MITER, L"0")(); }, Press(IDOK)}),
            IDOK);
  EXPECT_FLOAT_EQ(mgr_->m_graphState->style.line_width, KWE_MAX_PAGE_POINTS);
  EXPECT_FLOAT_EQ(mgr_->m_graphState->style.miter_limit, 1.0f);
}

TEST_F(Options, RefusedRegistryWriteFailsSilently) {
  CKWE_OptionsDlg*& d = dialog_;
  sink_.refuse = true;
  ASSERT_EQ(Run({Pick(4), [&] { Click(&d->m_pageGeneral, IDC_GENERAL_SAVE_DEFAULT)(); },
                 [&] { Click(&d->m_pageGeneral, IDC_GENERAL_COMMENTS)(); }, Press(IDOK)}),
            IDOK);
  EXPECT_TRUE(TheShellTestApp().messageBoxTexts.empty());
  EXPECT_EQ(mgr_->m_bShowComments, 1);  // still applies for this session
}

TEST_F(Options, CmykColourSpaceConvertsTheDefaultColours) {
  CKWE_OptionsDlg*& d = dialog_;
  ASSERT_EQ(Run({Pick(4), [&] { Click(&d->m_pageGeneral, IDC_GENERAL_CMYK)(); }, Pick(2),
                 Press(IDCANCEL)}),
            IDCANCEL);
  ASSERT_TRUE(mgr_->m_colorState.GetObject());
  EXPECT_EQ(mgr_->m_colorState->fill.space->GetFamily(), 3);
  EXPECT_EQ(mgr_->m_colorState->stroke.space->GetFamily(), 3);
}

// A value typed into an edit of the Color page's fill pane. Its multi-line
// edit tells no change of a text set from outside, so the change is told as
// typing would.
std::function<void()> TypeIntoFillPane(CKWE_OptionsDlg*& d, int id, const WCHAR* text) {
  return [&d, id, text] {
    CKWE_ColorPane* pane = d->m_pageColor.m_panelFill.GetCurrentPane();
    ASSERT_NE(pane, nullptr);
    HWND edit = ::GetDlgItem(pane->m_hWnd, id);
    ::SetWindowTextW(edit, text);
    ::SendMessageW(pane->m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                   reinterpret_cast<LPARAM>(edit));
  };
}

TEST_F(Options, ColourPageStoresTheTypedFill) {
  CKWE_OptionsDlg*& d = dialog_;
  ASSERT_EQ(Run({Pick(2), TypeIntoFillPane(d, IDC_PANE_R_EDIT, L"100"), Press(IDOK)}), IDOK);
  const CPDF_ColorStateData* colors = mgr_->m_colorState.GetObject();
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->fill.space->GetFamily(), 2);
  EXPECT_FLOAT_EQ(colors->fill.values[0], 1.0f);
  EXPECT_FLOAT_EQ(colors->stroke.values[0], 0.0f);
}

// New objects are drawn with the alphas typed on the Color page, as with its
// colours; Cancel keeps the alphas there were.
TEST_F(Options, ColourPageStoresTheTypedAlphas) {
  CKWE_OptionsDlg*& d = dialog_;
  ASSERT_EQ(Run({Pick(2), TypeIntoFillPane(d, IDC_PANE_ALPHA_EDIT, L"50"), Press(IDCANCEL)}),
            IDCANCEL);
  ASSERT_TRUE(mgr_->m_generalState.GetObject());
  EXPECT_FLOAT_EQ(mgr_->m_generalState->fill_alpha, 1.0f);
  ASSERT_EQ(Run({Pick(2), TypeIntoFillPane(d, IDC_PANE_ALPHA_EDIT, L"50"), Press(IDOK)}), IDOK);
  EXPECT_FLOAT_EQ(mgr_->m_generalState->fill_alpha, 0.5f);
  EXPECT_FLOAT_EQ(mgr_->m_generalState->stroke_alpha, 1.0f);
  // Shown again as stored when the dialog opens next.
  int shown = -1;
  ASSERT_EQ(Run({Pick(2),
                 [&] {
                   CKWE_ColorPane* pane = d->m_pageColor.m_panelFill.GetCurrentPane();
                   ASSERT_NE(pane, nullptr);
                   shown = static_cast<int>(::GetDlgItemInt(pane->m_hWnd, IDC_PANE_ALPHA_EDIT,
                                                            nullptr, FALSE));
                 },
                 Press(IDCANCEL)}),
            IDCANCEL);
  EXPECT_EQ(shown, 50);
}

bool IsKind(HWND control, const WCHAR* kind) {
  WCHAR name[32] = {};
  ::GetClassNameW(control, name, 32);
  return ::lstrcmpiW(name, kind) == 0;
}

// The width a control's text takes in its own font, on one line (the
// first line of a multi-line edit).
int TextWidth(HWND control) {
  WCHAR text[256] = {};
  ::GetWindowTextW(control, text, 256);
  for (WCHAR* c = text; *c; ++c) {
    if (*c == L'\r' || *c == L'\n') *c = 0;
  }
  HDC dc = ::GetDC(control);
  HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT box = {};
  ::DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return box.right;
}

// The room a control leaves its text: an edit's margins, a button's
// border, a check box's box.
int TextRoom(HWND control) {
  RECT client = {};
  ::GetClientRect(control, &client);
  if (IsKind(control, L"Edit")) {
    const LRESULT margins = ::SendMessageW(control, EM_GETMARGINS, 0, 0);
    return client.right - LOWORD(margins) - HIWORD(margins) - 1;
  }
  if (!IsKind(control, L"Button")) return client.right;
  switch (::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_GROUPBOX:
      return client.right - 12;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return client.right - 16;
    default:
      return client.right - 6;
  }
}

std::string TextOf(HWND control) {
  WCHAR wide[256] = {};
  char text[512] = {};
  ::GetWindowTextW(control, wide, 256);
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return std::to_string(::GetDlgCtrlID(control)) + " \"" + text + "\"";
}

// The shown controls of a page: labels, buttons and edits with a text, and
// the group boxes framing them.
struct ShownControls {
  std::vector<HWND> texted;
  std::vector<HWND> frames;
};

BOOL CALLBACK NoteShown(HWND control, LPARAM list) {
  auto* shown = reinterpret_cast<ShownControls*>(list);
  const bool frame = IsKind(control, L"Button") &&
                     (::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
  const bool texted = IsKind(control, L"Static") || IsKind(control, L"Button") || IsKind(control, L"Edit");
  if (!::IsWindowVisible(control)) return TRUE;
  if (frame) {
    shown->frames.push_back(control);
  } else if (texted && ::GetWindowTextLengthW(control) > 0) {
    shown->texted.push_back(control);
  }
  return TRUE;
}

// The frame's line (two pixels) and the controls it holds: one that starts
// inside must end before the line.
constexpr LONG kFrameLine = 2;

void CheckInsideItsFrame(HWND control, const ShownControls& shown, std::vector<std::string>* faults) {
  RECT one = {}, frame = {};
  ::GetWindowRect(control, &one);
  for (HWND box : shown.frames) {
    ::GetWindowRect(box, &frame);
    const bool starts_inside = ::GetParent(box) == ::GetParent(control) && one.top > frame.top &&
                               one.top < frame.bottom && one.left > frame.left && one.left < frame.right;
    if (starts_inside && (one.bottom > frame.bottom - kFrameLine || one.right > frame.right - kFrameLine))
      faults->push_back(TextOf(control) + " lies on the frame of " + TextOf(box));
  }
}

// Every label, button and edit of the five pages shows its whole text, none
// lies over another (a label's background would hide the other's letters)
// and none over the line of the frame it stands in.
TEST_F(Options, EveryTextFitsItsControlAndItsFrame) {
  std::vector<std::string> faults;
  auto measure = [&] {
    PumpPending();
    ShownControls shown;
    ::EnumChildWindows(dialog_->m_hWnd, NoteShown, reinterpret_cast<LPARAM>(&shown));
    const std::vector<HWND>& texted = shown.texted;
    for (size_t a = 0; a < texted.size(); ++a) {
      const int width = TextWidth(texted[a]), room = TextRoom(texted[a]);
      if (width > room)
        faults.push_back(TextOf(texted[a]) + " needs " + std::to_string(width) + " pixels, has " +
                         std::to_string(room));
      RECT one = {}, other = {}, common = {};
      ::GetWindowRect(texted[a], &one);
      for (size_t b = a + 1; b < texted.size(); ++b) {
        ::GetWindowRect(texted[b], &other);
        if (::GetParent(texted[a]) == ::GetParent(texted[b]) && ::IntersectRect(&common, &one, &other))
          faults.push_back(TextOf(texted[a]) + " lies over " + TextOf(texted[b]));
      }
      CheckInsideItsFrame(texted[a], shown, &faults);
    }
  };
  ASSERT_EQ(Run({Pick(0), measure, Pick(1), measure, Pick(2), measure, Pick(3), measure, Pick(4),
                 measure, Press(IDCANCEL)}),
            IDCANCEL);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

TEST_F(Options, Screenshot) {
  std::string path;
  ASSERT_EQ(Run({Pick(4), [&] { PumpPending(); },
                 [&] { path = WriteWindowPng(dialog_->m_hWnd, "options_dialog.png"); },
                 Press(IDCANCEL)}),
            IDCANCEL);
  EXPECT_FALSE(path.empty());
}

}  // namespace

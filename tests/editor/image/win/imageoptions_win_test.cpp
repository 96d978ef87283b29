// The Options bar under wine: one panel per tool, the sorted lists as the
// system sorts them, the eraser's controls by mode, sliders that set their
// edits whose reports apply the values, the brush-size pop-up following a
// chosen tool's tip; and the New Image dialog's unit changes and OK.
#include "classlib/cframewnd.h"
// After windows.h, which the class library brings.
#include <commctrl.h>

#include "editor/image/options_resource.h"
#include "editor/image/win/ckwe_imageoptionsbar.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/ckwe_newimagedlg.h"
#include "editor/image/win/ckwe_optionpanels.h"
#include "support/win_gtest.h"
#include "support/win_timer_steps.h"

namespace {

// Each test gets a fresh frame, bar and image tool. The tests act on the real controls and then
// read the result from the tool's settings.
class OptionsBar : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, L"options", WS_OVERLAPPEDWINDOW, CRect(40, 40, 500, 400)));
    // A window counts as visible only if all its parents are, so without a shown frame each
    // visibility check on a panel would give false.
    frame_->ShowWindow(SW_SHOW);
    bar_ = new CKWE_ImageOptionsBar;
    ASSERT_TRUE(
        bar_->Create(frame_, IDD_IMAGE_OPTIONS_BAR, WS_CHILD | WS_VISIBLE, KWE_IDW_IMAGE_OPTIONS));
    ASSERT_TRUE(bar_->Attach(&tool_));
  }
  void TearDown() override {
    // The bar goes first, while its parent window still exists. Both pointers start as null, so
    // this also works when SetUp stops at a failed assertion.
    delete bar_;
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
  }
  HWND Control(int templ, int id) { return ::GetDlgItem(bar_->FindPanel(templ)->m_hWnd, id); }
  // A list entry chosen as the user does: the list tells its panel.
  void Choose(int templ, int id, int position) {
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE that a
    // user's choice would cause has to be sent by hand.
    HWND list = Control(templ, id);
    ::SendMessageW(list, CB_SETCURSEL, position, 0);
    ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(list));
  }
  // A slider moved to the position, as its own drag reports it.
  static void Slide(HWND dialog, int id, int position) {
    // TBM_SETPOS only moves the thumb. The panel learns of it from the WM_HSCROLL that follows,
    // which carries the position in its high word.
    HWND slider = ::GetDlgItem(dialog, id);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
    ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), LPARAM(slider));
  }
  // An empty or non-numeric edit also reads as 0, so an expected 0 would not prove that a number
  // is there.
  static int Number(HWND dialog, int id) {
    return int(::GetDlgItemInt(dialog, id, nullptr, FALSE));
  }
  // A value typed over an edit's number.
  static void Type(HWND edit, const WCHAR* text) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    // The first character replaces the selected text. Before each later one the caret is put back
    // at the end, so that the digits stay in order even if handling the previous one moved it.
    for (const WCHAR* c = text; *c; ++c) {
      if (c != text) {
        const LRESULT end = ::SendMessageW(edit, EM_LINELENGTH, 0, 0);
        ::SendMessageW(edit, EM_SETSEL, end, end);
      }
      ::SendMessageW(edit, WM_CHAR, *c, 1);
    }
  }

  CFrameWnd* frame_ = nullptr;
  CKWE_ImageTool tool_;
  CKWE_ImageOptionsBar* bar_ = nullptr;
};

TEST_F(OptionsBar, EachToolShowsItsOwnPanelAndSelectionToolsNone) {
  const int templates[] = {IDD_BRUSH_OPTIONS,  IDD_BUCKET_OPTIONS,      IDD_EYEDROPPER_OPTIONS,
                           IDD_ERASER_OPTIONS, IDD_DODGE_OPTIONS,       IDD_BURN_OPTIONS,
                           IDD_WAND_OPTIONS,   IDD_CLONE_BRUSH_OPTIONS, IDD_CLONE_STAMP_OPTIONS};
  // Gives the template of the single visible panel, -1 when none is visible and -2 when several
  // are, so that a panel left open behind another is noticed.
  auto shown = [&] {
    int templ = -1, count = 0;
    for (int t : templates) {
      if (::IsWindowVisible(bar_->FindPanel(t)->m_hWnd)) templ = t, ++count;
    }
    return count == 1 ? templ : count ? -2 : -1;
  };
  EXPECT_EQ(IDD_BRUSH_OPTIONS, shown());  // the first tool is the brush
  // Tools with and without a panel alternate, so each step has to hide the previous panel or bring
  // one up from an empty bar.
  const int tools[][2] = {{KWE_ITOOL_ERASER, IDD_ERASER_OPTIONS},
                          {KWE_ITOOL_MARQUEE, -1},
                          {KWE_ITOOL_EYEDROPPER, IDD_EYEDROPPER_OPTIONS},
                          {KWE_ITOOL_LASSO, -1},
                          {KWE_ITOOL_BURN, IDD_BURN_OPTIONS},
                          {KWE_ITOOL_ZOOM, -1},
                          {KWE_ITOOL_CLONE_BRUSH, IDD_CLONE_BRUSH_OPTIONS}};
  for (const auto& t : tools) {
    bar_->ShowToolOptions(t[0]);
    EXPECT_EQ(t[1], shown()) << t[0];
  }
  // Dodge and burn keep their exposure controls hidden.
  EXPECT_FALSE(::IsWindowVisible(Control(IDD_BURN_OPTIONS, IDC_BURN_EXPOSURE_EDIT)));
}

TEST_F(OptionsBar, SortedListsShowTheirEntriesInTheTablesOrder) {
  const struct {
    int templ, id;
    const KWE_ChoiceList* choices;
  } lists[] = {{IDD_BRUSH_OPTIONS, IDC_BRUSH_BLEND, &KWE_BLEND_CHOICES},
               {IDD_ERASER_OPTIONS, IDC_ERASER_MODE, &KWE_ERASER_MODE_CHOICES},
               {IDD_EYEDROPPER_OPTIONS, IDC_EYEDROPPER_SAMPLE, &KWE_SAMPLE_CHOICES},
               {IDD_DODGE_OPTIONS, IDC_DODGE_RANGE, &KWE_RANGE_CHOICES}};
  // The table order was compared with strcasecmp elsewhere; here the control's own sorting
  // decides. If the two disagreed, a chosen position would be looked up in the wrong row.
  for (const auto& l : lists) {
    HWND list = Control(l.templ, l.id);
    ASSERT_EQ(l.choices->count, int(::SendMessageW(list, CB_GETCOUNT, 0, 0)));
    for (int i = 0; i < l.choices->count; ++i) {
      // CB_GETLBTEXT takes no buffer size, so an entry must stay below 64 characters. The table's
      // names are widened one char at a time, which suits plain ASCII only.
      WCHAR text[64] = {};
      ::SendMessageW(list, CB_GETLBTEXT, i, LPARAM(text));
      CString want;
      for (const char* p = l.choices->entries[i].name; *p; ++p) want += WCHAR(*p);
      EXPECT_EQ(want, CString(text)) << l.id << " " << i;
    }
    EXPECT_EQ(l.choices->initial, int(::SendMessageW(list, CB_GETCURSEL, 0, 0)));
  }
  Choose(IDD_BRUSH_OPTIONS, IDC_BRUSH_BLEND, 15);  // "Soft light"
  EXPECT_EQ(KWE_BLEND_SOFT_LIGHT, tool_.Settings().brush.GetMode());
}

TEST_F(OptionsBar, TheEraserModeEnablesItsControls) {
  auto enabled = [&](int id) { return ::IsWindowEnabled(Control(IDD_ERASER_OPTIONS, id)) != 0; };
  // No mode has been chosen yet: the panel must start with its controls matching the eraser's
  // initial block mode.
  EXPECT_FALSE(enabled(IDC_ERASER_FLOW_EDIT));  // "Block"
  EXPECT_FALSE(enabled(IDC_ERASER_OPACITY_SLIDER));
  EXPECT_FALSE(enabled(IDC_ERASER_BUTTON));
  Choose(IDD_ERASER_OPTIONS, IDC_ERASER_MODE, 2);  // "Pencil"
  EXPECT_FALSE(enabled(IDC_ERASER_FLOW_SLIDER));
  EXPECT_TRUE(enabled(IDC_ERASER_OPACITY_EDIT));
  EXPECT_TRUE(enabled(IDC_ERASER_BUTTON));
  EXPECT_EQ(KWE_ERASE_PENCIL, tool_.Settings().eraser.GetMode());
  Choose(IDD_ERASER_OPTIONS, IDC_ERASER_MODE, 1);  // "Brush"
  // Going from pencil to brush has to enable the flow controls again, not just disable controls on
  // the way.
  EXPECT_TRUE(enabled(IDC_ERASER_FLOW_EDIT));
}

TEST_F(OptionsBar, ASliderSetsItsEditWhoseReportAppliesTheValue) {
  HWND brush = bar_->FindPanel(IDD_BRUSH_OPTIONS)->m_hWnd;
  // The value travels from slider to edit, and the edit's change report writes the setting: 50 is
  // shown and 50 * 255 / 100, truncated to 127, is stored.
  Slide(brush, IDC_BRUSH_FLOW_SLIDER, 50);
  EXPECT_EQ(50, Number(brush, IDC_BRUSH_FLOW_EDIT));
  EXPECT_EQ(127, tool_.Settings().brush.GetFlow());
  // A typed number moves the slider.
  Type(::GetDlgItem(brush, IDC_BRUSH_OPACITY_EDIT), L"20");
  EXPECT_EQ(51, tool_.Settings().brush.GetOpacity());
  EXPECT_EQ(20, int(::SendDlgItemMessageW(brush, IDC_BRUSH_OPACITY_SLIDER, TBM_GETPOS, 0, 0)));
  // The panel's own start-up set no value: the clone brush is as made.
  EXPECT_EQ(100, tool_.Settings().clone_brush.GetWidth());
}

TEST_F(OptionsBar, ThePopUpTakesTheChosenToolsTipAndConfiguresIt) {
  // The tip must be set up before the tool is chosen, because choosing the tool is what loads the
  // pop-up from it.
  tool_.Settings().dodge.Configure(19, 19, 128, 2, 200, 0);
  bar_->ShowToolOptions(KWE_ITOOL_DODGE);
  HWND popup = bar_->BrushSizePanel()->m_hWnd;
  EXPECT_EQ(19, Number(popup, IDC_BRUSH_DIAMETER_EDIT));
  EXPECT_EQ(78, Number(popup, IDC_BRUSH_HARDNESS_EDIT));
  // The 200 passed through 78 % and came back as 198, so the tip agrees with the number on show.
  EXPECT_EQ(198, tool_.Settings().dodge.GetHardness());
  Slide(popup, IDC_BRUSH_DIAMETER_SLIDER, 30);
  EXPECT_EQ(30, Number(popup, IDC_BRUSH_DIAMETER_EDIT));
  EXPECT_EQ(30, tool_.Settings().dodge.GetSizeValue());
  EXPECT_DOUBLE_EQ(7.5, tool_.Settings().dodge.GetSpacing());
  Type(::GetDlgItem(popup, IDC_BRUSH_HARDNESS_EDIT), L"50");
  EXPECT_EQ(127, tool_.Settings().dodge.GetHardness());
  EXPECT_EQ(1, tool_.Settings().brush.GetSizeValue());  // not the pop-up's target

  // The panel's brush button opens the pop-up below the bar.
  HWND button = Control(IDD_DODGE_OPTIONS, IDC_DODGE_BUTTON);
  ::SendMessageW(bar_->FindPanel(IDD_DODGE_OPTIONS)->m_hWnd, WM_COMMAND,
                 MAKEWPARAM(IDC_DODGE_BUTTON, BN_CLICKED), LPARAM(button));
  EXPECT_TRUE(bar_->BrushSizePanel()->IsShown());
  EXPECT_TRUE(::IsWindowVisible(popup));
  CRect barRect, popupRect;
  bar_->GetWindowRect(&barRect);
  ::GetWindowRect(popup, &popupRect);
  // Both rectangles are in screen coordinates. The pop-up may overlap the bar's lower edge by up
  // to 10 pixels.
  EXPECT_GE(popupRect.top, barRect.bottom - 10);
  bar_->HideAllPanels();
  EXPECT_FALSE(::IsWindowVisible(popup));
}

// The compress warning's answer, given from a timer while the box runs
// over the dialog.
struct WarningAnswer {
  // The box is recognised by its owner, the dialog that raised it. The answer is the command id of
  // the button to press, and given reports back from the enumeration.
  HWND owner;
  int answer;
  bool given;
};

BOOL CALLBACK AnswerIfWarning(HWND window, LPARAM param) {
  auto* warning = reinterpret_cast<WarningAnswer*>(param);
  // Returning TRUE goes on to the next window. A box that is not yet visible is passed over,
  // leaving given false.
  if (::GetWindow(window, GW_OWNER) != warning->owner || !::IsWindowVisible(window)) return TRUE;
  ::PostMessageW(window, WM_COMMAND, warning->answer, 0);
  // This says only that the answer was posted; the box closes later, when its own message loop
  // handles it. FALSE ends the enumeration.
  warning->given = true;
  return FALSE;
}

// Answers the warning that a window of the thread owns, once it is up.
pw_test::TimerStep AnswerWarning(HWND owner, int answer) {
  // The owner and answer are captured by value, as the step runs from a timer after this function
  // has returned. Its result tells whether the box was found.
  return {[owner, answer] {
            WarningAnswer warning{owner, answer, false};
            ::EnumThreadWindows(::GetCurrentThreadId(), AnswerIfWarning,
                                reinterpret_cast<LPARAM>(&warning));
            return warning.given;
          },
          "the compression warning"};
}

class NewImage : public ::testing::Test {
 protected:
  // Create makes the dialog modeless, so the test goes on running and can send it messages itself.
  void SetUp() override { ASSERT_TRUE(dialog_.Create(IDD_NEW_IMAGE, nullptr)); }
  void TearDown() override { dialog_.DestroyWindow(); }
  CString Text(int id) {
    CString text;
    dialog_.GetDlgItemText(id, text);
    return text;
  }
  void Choose(int id, int position) {
    dialog_.SendDlgItemMessage(id, CB_SETCURSEL, position, 0);
    dialog_.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                        LPARAM(dialog_.GetDlgItem(id)->m_hWnd));
  }
  CKWE_NewImageDlg dialog_;
};

TEST_F(NewImage, UnitChangesRewriteTheSizesAndOkReadsThem) {
  EXPECT_EQ(L"300", Text(IDC_NEW_IMAGE_WIDTH));
  EXPECT_EQ(96, dialog_.m_form.resolution);
  dialog_.SetDlgItemText(IDC_NEW_IMAGE_WIDTH, L"288");
  // Setting an edit's text notifies the dialog at once, and the form limits the height to 1000
  // before OK is pressed.
  dialog_.SetDlgItemText(IDC_NEW_IMAGE_HEIGHT, L"2000");
  EXPECT_EQ(1000, dialog_.m_form.height);
  // At 96 pixels per inch 288 becomes 3.00, and the limited height 1000 becomes 10.42, not the
  // 20.83 of the typed 2000. The width's unit follows the height's.
  Choose(IDC_NEW_IMAGE_HEIGHT_UNIT, 1);  // inches
  EXPECT_EQ(L"3.00", Text(IDC_NEW_IMAGE_WIDTH));
  EXPECT_EQ(L"10.42", Text(IDC_NEW_IMAGE_HEIGHT));
  EXPECT_EQ(1, int(dialog_.SendDlgItemMessage(IDC_NEW_IMAGE_WIDTH_UNIT, CB_GETCURSEL, 0, 0)));
  Choose(IDC_NEW_IMAGE_WIDTH_UNIT, 3);  // pixels
  EXPECT_EQ(L"288", Text(IDC_NEW_IMAGE_WIDTH));
  // An empty width is not an error on OK: the form falls back to 300, the width the dialog opened
  // with.
  dialog_.SetDlgItemText(IDC_NEW_IMAGE_WIDTH, L"");
  dialog_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEW_IMAGE_OK, BN_CLICKED), 0);
  EXPECT_EQ(1, dialog_.m_nAccepted);
  EXPECT_EQ(300, dialog_.m_form.width);  // an empty width
  EXPECT_EQ(1000, dialog_.m_form.height);
  Choose(IDC_NEW_IMAGE_COLOR_MODE, 0);
  EXPECT_EQ(1, dialog_.m_nGrayBackground);
}

TEST_F(NewImage, OnlyAConfirmedCompressTickIsKept) {
  // Cancel comes first because both rounds use the same dialog: it has to leave the box clear for
  // the round that confirms.
  for (int answer : {IDCANCEL, IDOK}) {
    // The answer must be scheduled before the click, since the SendMessage below does not return
    // until the warning has been closed.
    pw_test::TimerSteps steps({AnswerWarning(dialog_.m_hWnd, answer)});
    steps.Start();
    // CheckDlgButton sets the tick but sends no click. The command that follows finds the box
    // already ticked, and the dialog has to clear it again if the warning is cancelled.
    dialog_.CheckDlgButton(IDC_NEW_IMAGE_COMPRESS, BST_CHECKED);
    dialog_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NEW_IMAGE_COMPRESS, BN_CLICKED),
                        LPARAM(dialog_.GetDlgItem(IDC_NEW_IMAGE_COMPRESS)->m_hWnd));
    steps.Finish();
    const bool confirmed = answer == IDOK;
    EXPECT_EQ(confirmed ? BST_CHECKED : BST_UNCHECKED,
              int(dialog_.IsDlgButtonChecked(IDC_NEW_IMAGE_COMPRESS)))
        << answer;
    EXPECT_EQ(confirmed ? 1 : 0, dialog_.m_nCompress) << answer;
  }
}

}  // namespace

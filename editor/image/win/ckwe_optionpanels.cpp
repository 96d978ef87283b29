/*
 * Drives all the image tool's option panels with one dialog class and a constant table per panel.
 * OnInitDialog sets the controls up from the table, and OnCommand and OnHScroll find the row that
 * belongs to a control and call its apply function on the tool's options. For numbers the edit is
 * the centre: moving a slider sets the edit, and the edit's report applies the value and moves the
 * slider. SettingChanged is called after a value has been applied, which lets the eraser and layer
 * panels react to options that are already up to date.
 */
#include "editor/image/win/ckwe_optionpanels.h"

#include <commctrl.h>

#include "editor/image/options_resource.h"
#include "editor/image/win/ckwe_imageeditor.h"
#include "editor/image/win/ckwe_imageoptionsbar.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"

namespace {

// The settings the panels apply, by what they change.
void PaintFlow(KWE_ToolOptions& o, int tool, int v) { o.SetPaintFlow(tool, v); }
void PaintOpacity(KWE_ToolOptions& o, int tool, int v) { o.SetPaintOpacity(tool, v); }
void PaintBlend(KWE_ToolOptions& o, int tool, int v) { o.SetPaintBlend(tool, v); }
void Aligned(KWE_ToolOptions& o, int tool, int v) { o.SetAligned(tool, v != 0); }
void Range(KWE_ToolOptions& o, int tool, int v) { o.SetRange(tool, v); }
void Exposure(KWE_ToolOptions& o, int tool, int v) { o.SetExposure(tool, v); }
// From here down the tool argument is unnamed, as these settings are not kept per tool. It stays
// in the signature so that each function fits KWE_ApplySetting.
void EraserFlow(KWE_ToolOptions& o, int, int v) { o.SetEraserFlow(v); }
void EraserOpacity(KWE_ToolOptions& o, int, int v) { o.SetEraserOpacity(v); }
void EraserMode(KWE_ToolOptions& o, int, int v) { o.SetEraserMode(v); }
void EraseToHistory(KWE_ToolOptions& o, int, int v) { o.SetEraseToHistory(v != 0); }
void CloneSize(KWE_ToolOptions& o, int, int v) { o.SetCloneBrushSize(v); }
void CloneRoundness(KWE_ToolOptions& o, int, int v) { o.SetCloneBrushRoundness(v); }
// OnCommand calls a list's apply function without a null test, so a list that changes no option
// still needs a function to name.
void Nothing(KWE_ToolOptions&, int, int) {}
void BucketTolerance(KWE_ToolOptions& o, int, int v) { o.SetBucketTolerance(v); }
void BucketOpacity(KWE_ToolOptions& o, int, int v) { o.SetBucketOpacity(v); }
void BucketBlend(KWE_ToolOptions& o, int, int v) { o.SetBucketBlend(v); }
void BucketContiguous(KWE_ToolOptions& o, int, int v) { o.SetBucketContiguous(v != 0); }
void WandTolerance(KWE_ToolOptions& o, int, int v) { o.SetWandTolerance(v); }
void WandContiguous(KWE_ToolOptions& o, int, int v) { o.SetWandContiguous(v != 0); }
void Sample(KWE_ToolOptions& o, int, int v) { o.SetEyedropperSample(v); }
void LayerOpacity(KWE_ToolOptions& o, int, int v) { o.SetLayerOpacity(v); }
void LayerFill(KWE_ToolOptions& o, int, int v) { o.SetLayerFill(v); }
void LayerBlend(KWE_ToolOptions& o, int, int v) { o.SetLayerBlend(v); }

// A number row holds the edit, the slider, the lowest, highest and starting value, and the apply
// function. The 2 after the rows must match the number of rows, since the loops run by it.
const KWE_PanelTable kCloneStamp = {
    IDD_CLONE_STAMP_OPTIONS,
    KWE_ITOOL_CLONE_STAMP,
    {{IDC_CLONE_STAMP_FLOW_EDIT, IDC_CLONE_STAMP_FLOW_SLIDER, 0, 100, 100, PaintFlow},
     {IDC_CLONE_STAMP_OPACITY_EDIT, IDC_CLONE_STAMP_OPACITY_SLIDER, 0, 100, 100, PaintOpacity}},
    2,
    {IDC_CLONE_STAMP_BLEND, &KWE_BLEND_CHOICES, PaintBlend},
    {IDC_CLONE_STAMP_ALIGNED, false, Aligned},
    IDC_CLONE_STAMP_BUTTON,
    {}};

// The exposure row is set up like any other, and then its edit, slider and label are hidden
// through the last entry.
const KWE_PanelTable kBurn = {
    IDD_BURN_OPTIONS,
    KWE_ITOOL_BURN,
    {{IDC_BURN_EXPOSURE_EDIT, IDC_BURN_EXPOSURE_SLIDER, 0, 255, 128, Exposure}},
    1,
    {IDC_BURN_RANGE, &KWE_RANGE_CHOICES, Range},
    {},
    IDC_BURN_BUTTON,
    {IDC_BURN_EXPOSURE_EDIT, IDC_BURN_EXPOSURE_SLIDER, IDC_BURN_EXPOSURE_LABEL}};

const KWE_PanelTable kDodge = {
    IDD_DODGE_OPTIONS,
    KWE_ITOOL_DODGE,
    {{IDC_DODGE_EXPOSURE_EDIT, IDC_DODGE_EXPOSURE_SLIDER, 0, 255, 128, Exposure}},
    1,
    {IDC_DODGE_RANGE, &KWE_RANGE_CHOICES, Range},
    {},
    IDC_DODGE_BUTTON,
    {IDC_DODGE_EXPOSURE_EDIT, IDC_DODGE_EXPOSURE_SLIDER, IDC_DODGE_EXPOSURE_LABEL}};

// The empty list entry has null choices, which makes OnInitDialog and OnCommand pass over it.
const KWE_PanelTable kWand = {
    IDD_WAND_OPTIONS,
    KWE_ITOOL_WAND,
    {{IDC_WAND_TOLERANCE_EDIT, IDC_WAND_TOLERANCE_SLIDER, 0, 255, 32, WandTolerance}},
    1,
    {},
    {IDC_WAND_CONTIGUOUS, true, WandContiguous},
    0,
    {}};

const KWE_PanelTable kBucket = {
    IDD_BUCKET_OPTIONS,
    KWE_ITOOL_BUCKET,
    {{IDC_BUCKET_TOLERANCE_EDIT, IDC_BUCKET_TOLERANCE_SLIDER, 0, 255, 32, BucketTolerance},
     {IDC_BUCKET_OPACITY_EDIT, IDC_BUCKET_OPACITY_SLIDER, 0, 100, 100, BucketOpacity}},
    2,
    {IDC_BUCKET_BLEND, &KWE_BLEND_CHOICES, BucketBlend},
    {IDC_BUCKET_CONTIGUOUS, true, BucketContiguous},
    0,
    {}};

const KWE_PanelTable kEraser = {
    IDD_ERASER_OPTIONS,
    KWE_ITOOL_ERASER,
    {{IDC_ERASER_FLOW_EDIT, IDC_ERASER_FLOW_SLIDER, 0, 100, 100, EraserFlow},
     {IDC_ERASER_OPACITY_EDIT, IDC_ERASER_OPACITY_SLIDER, 0, 100, 100, EraserOpacity}},
    2,
    {IDC_ERASER_MODE, &KWE_ERASER_MODE_CHOICES, EraserMode},
    {IDC_ERASER_HISTORY, false, EraseToHistory},
    IDC_ERASER_BUTTON,
    {}};

// With a number count of 0 the edit and slider loops do nothing, and the list is the panel's only
// setting.
const KWE_PanelTable kEyedropper = {IDD_EYEDROPPER_OPTIONS,
                                    KWE_ITOOL_EYEDROPPER,
                                    {},
                                    0,
                                    {IDC_EYEDROPPER_SAMPLE, &KWE_SAMPLE_CHOICES, Sample},
                                    {},
                                    0,
                                    {}};

const KWE_PanelTable kBrush = {
    IDD_BRUSH_OPTIONS,
    KWE_ITOOL_BRUSH,
    {{IDC_BRUSH_FLOW_EDIT, IDC_BRUSH_FLOW_SLIDER, 0, 100, 100, PaintFlow},
     {IDC_BRUSH_OPACITY_EDIT, IDC_BRUSH_OPACITY_SLIDER, 0, 100, 100, PaintOpacity}},
    2,
    {IDC_BRUSH_BLEND, &KWE_BLEND_CHOICES, PaintBlend},
    {},
    IDC_BRUSH_BUTTON,
    {}};

// Size is the one number in these tables whose range starts at 1 instead of 0.
const KWE_PanelTable kCloneBrush = {
    IDD_CLONE_BRUSH_OPTIONS,
    KWE_ITOOL_CLONE_BRUSH,
    {{IDC_CLONE_BRUSH_SIZE_EDIT, IDC_CLONE_BRUSH_SIZE_SLIDER, 1, 200, 100, CloneSize},
     {IDC_CLONE_BRUSH_ROUND_EDIT, IDC_CLONE_BRUSH_ROUND_SLIDER, 0, 100, 100, CloneRoundness}},
    2,
    {IDC_CLONE_BRUSH_MODE, &KWE_CLONE_MODE_CHOICES, Nothing},
    {IDC_CLONE_BRUSH_ALIGNED, false, Aligned},
    0,
    {}};

// The tool of -1 never matters here, because the three layer functions ignore that argument.
const KWE_PanelTable kLayerBlend = {
    IDD_LAYER_BLEND,
    -1,
    {{IDC_LAYER_OPACITY_EDIT, IDC_LAYER_OPACITY_SLIDER, 0, 100, 100, LayerOpacity},
     {IDC_LAYER_FILL_EDIT, IDC_LAYER_FILL_SLIDER, 0, 100, 100, LayerFill}},
    2,
    {IDC_LAYER_BLEND, &KWE_BLEND_CHOICES, LayerBlend},
    {},
    0,
    {}};

}  // namespace

// Each byte goes through unsigned char so that it is not sign-extended: 0xE9 becomes 0x00E9, not
// 0xFFE9. The text must not be null.
CString KWE_AsciiText(const char* text) {
  CString wide;
  for (const char* p = text; *p; ++p) wide += WCHAR(static_cast<unsigned char>(*p));
  return wide;
}

// The selection is made by position, so it has to follow the adding of the names. CB_SETCURSEL
// sends no CBN_SELCHANGE, so filling a list applies no setting.
void KWE_FillChoiceList(HWND dialog, int id, const KWE_ChoiceList& choices) {
  for (int i = 0; i < choices.count; ++i) {
    const CString name = KWE_AsciiText(choices.entries[i].name);
    ::SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(static_cast<const WCHAR*>(name)));
  }
  ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, WPARAM(choices.initial), 0);
}

// Trackbars report to their parent by WM_HSCROLL and not by WM_COMMAND, so the sliders need this
// entry beside the OnCommand override.
BEGIN_MESSAGE_MAP(CKWE_ImageOptionPanel, CDialog)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CKWE_ImageOptionPanel::CKWE_ImageOptionPanel(const KWE_PanelTable& table, CKWE_ImageTool* tool)
    : CDialog(table.templ, nullptr), m_table(table), m_pTool(tool) {}

BOOL CKWE_ImageOptionPanel::CreatePanel(CWnd* parent) {
  if (!Create(m_table.templ, parent)) return FALSE;
  CRect client;
  parent->GetClientRect(&client);
  MoveWindow(&client, FALSE);
  ShowWindow(SW_HIDE);
  return TRUE;
}

// Needs a tool: the pointer is used without a test, unlike in FocusCanvas.
KWE_ToolOptions& CKWE_ImageOptionPanel::Options() { return m_pTool->Options(); }

void CKWE_ImageOptionPanel::SetBrushButtonIcons(UINT normal, UINT hover) {
  // The button has a window only when the table names one and OnInitDialog has subclassed it; for
  // other panels the call does nothing.
  if (!m_brushButton.m_hWnd) return;
  m_brushButton.SetIconRes(normal, hover);
  m_brushButton.Invalidate();
}

BOOL CKWE_ImageOptionPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bInitialising = true;
  for (int i = 0; i < m_table.number_count; ++i) {
    // The slider's range has to be set before its position. A trackbar starts with a range of 0 to
    // 100, so a starting value of 128 would be cut to 100 if it were sent first.
    const KWE_NumberSetting& n = m_table.numbers[i];
    ::SendDlgItemMessageW(m_hWnd, int(n.slider), TBM_SETRANGE, FALSE, MAKELPARAM(n.min, n.max));
    ::SendDlgItemMessageW(m_hWnd, int(n.slider), TBM_SETPOS, TRUE, n.initial);
    m_edits[i].SubclassDlgItem(n.edit, this);
    m_edits[i].SetRange(n.min, n.max, n.initial, 0);
  }
  if (m_table.list.choices)
    KWE_FillChoiceList(m_hWnd, int(m_table.list.list), *m_table.list.choices);
  if (m_table.check.check)
    CheckDlgButton(int(m_table.check.check), m_table.check.initial ? BST_CHECKED : BST_UNCHECKED);
  if (m_table.brush_button && m_brushButton.SubclassDlgItem(m_table.brush_button, this)) {
    // The brush panel's button starts with one picture for both looks.
    const bool brush = m_table.tool == KWE_ITOOL_BRUSH;
    m_brushButton.SetIconRes(brush ? IDI_BRUSH_BUTTON_HOT : IDI_BRUSH_BUTTON,
                             brush ? 0 : IDI_BRUSH_BUTTON_HOT);
  }
  // Zero ids are skipped, so a table that hides fewer than three controls can leave the rest of
  // the array empty.
  for (UINT id : m_table.hidden) {
    if (CWnd* control = id ? GetDlgItem(int(id)) : nullptr) control->ShowWindow(SW_HIDE);
  }
  // Nothing above applies the starting values to the tool's options. The controls match the
  // options at first only if the table agrees with the values the options start with.
  m_bInitialising = false;
  return TRUE;
}

void CKWE_ImageOptionPanel::FocusCanvas() {
  // With no tool, manager or active view the focus stays where it is.
  CKWE_ToolMgr* mgr = m_pTool ? m_pTool->GetController() : nullptr;
  if (CKWE_PageCanvas* canvas = mgr ? mgr->GetActiveView() : nullptr) canvas->SetFocus();
}

// Carries one edit's value to the option and the slider: 40 in the edit is applied as 40 and moves
// the slider to 40. TBM_SETPOS sends no WM_HSCROLL, so the slider does not answer back.
void CKWE_ImageOptionPanel::NumberChanged(int index) {
  const KWE_NumberSetting& n = m_table.numbers[index];
  const int value = m_edits[index].GetValue();
  n.apply(Options(), m_table.tool, value);
  ::SendDlgItemMessageW(m_hWnd, int(n.slider), TBM_SETPOS, TRUE, value);
  SettingChanged(n.edit);
}

BOOL CKWE_ImageOptionPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == EN_VSCROLL) {
    for (int i = 0; i < m_table.number_count; ++i) {
      if (m_table.numbers[i].edit != id) continue;
      // A report during set-up is still consumed, but it applies nothing.
      if (!m_bInitialising && m_edits[i].m_hWnd) NumberChanged(i);
      return TRUE;
    }
  }
  if (code == CBN_SELCHANGE && id == m_table.list.list && m_table.list.choices) {
    // The position in the list is itself the value applied, so the order of the names decides what
    // each of them sets.
    const int position = int(SendDlgItemMessage(int(id), CB_GETCURSEL, 0, 0));
    m_table.list.apply(Options(), m_table.tool, position);
    SettingChanged(id);
    FocusCanvas();
    return TRUE;
  }
  // The last test keeps a command with id 0 from matching a table without a check box, whose id is
  // 0 as well. The brush button below is guarded in the same way.
  if (code == BN_CLICKED && id == m_table.check.check && id) {
    m_table.check.apply(Options(), m_table.tool, IsDlgButtonChecked(int(id)) == BST_CHECKED);
    SettingChanged(id);
    FocusCanvas();
    return TRUE;
  }
  if (code == BN_CLICKED && id == m_table.brush_button && id) {
    // FromHandlePermanent returns only an object already attached to the window, never a temporary
    // wrapper, so the cast sees its real class. If the parent is not an Options bar, the click is
    // consumed without effect.
    auto* bar = dynamic_cast<CKWE_ImageOptionsBar*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (bar) bar->ToggleBrushSize(this);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CKWE_ImageOptionPanel::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // A null scroll bar gives id 0, which matches no row in these tables.
  const int slider = pScrollBar ? pScrollBar->GetDlgCtrlID() : 0;
  for (int i = 0; i < m_table.number_count; ++i) {
    const KWE_NumberSetting& n = m_table.numbers[i];
    if (int(n.slider) != slider) continue;
    const int position = int(::SendMessageW(pScrollBar->m_hWnd, TBM_GETPOS, 0, 0));
    m_edits[i].SetValue(position);  // its report applies the value
    // The position is applied here too, so the option is set even if the edit sends no report.
    // SettingChanged is not called from here and is reached only through NumberChanged.
    n.apply(Options(), m_table.tool, position);
    FocusCanvas();
  }
  Default();
}

// These constructors only choose a table. The base keeps a reference to it, which stays valid
// because the tables live as long as the program.
CKWE_CloneStampOptionsPanel::CKWE_CloneStampOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kCloneStamp, tool) {}
CKWE_BurnOptionsPanel::CKWE_BurnOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kBurn, tool) {}
CKWE_DodgeOptionsPanel::CKWE_DodgeOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kDodge, tool) {}
CKWE_MagicWandOptionsPanel::CKWE_MagicWandOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kWand, tool) {}
CKWE_PaintBucketOptionsPanel::CKWE_PaintBucketOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kBucket, tool) {}
CKWE_EraserOptionsPanel::CKWE_EraserOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kEraser, tool) {}
CKWE_EyedropperOptionsPanel::CKWE_EyedropperOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kEyedropper, tool) {}
CKWE_BrushOptionsPanel::CKWE_BrushOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kBrush, tool) {}
CKWE_CloneBrushOptionsPanel::CKWE_CloneBrushOptionsPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kCloneBrush, tool) {}
CKWE_LayerBlendPanel::CKWE_LayerBlendPanel(CKWE_ImageTool* tool)
    : CKWE_ImageOptionPanel(kLayerBlend, tool) {}

BOOL CKWE_EraserOptionsPanel::OnInitDialog() {
  CKWE_ImageOptionPanel::OnInitDialog();
  // The base call comes first so that the controls are set up before some of them are disabled.
  EnableForMode();
  return TRUE;
}

void CKWE_EraserOptionsPanel::SettingChanged(UINT control) {
  // OnCommand has applied the new mode by now, so EnableForMode reads it from the options and not
  // from the list.
  if (control == IDC_ERASER_MODE) EnableForMode();
}

// A slider and its edit share one flag, so a number is enabled or disabled as a whole.
void CKWE_EraserOptionsPanel::EnableForMode() {
  const KWE_EraserEnables e = KWE_EraserControlsForMode(Options().Eraser().mode);
  const struct {
    UINT id;
    bool on;
  } controls[] = {{IDC_ERASER_FLOW_SLIDER, e.flow},
                  {IDC_ERASER_FLOW_EDIT, e.flow},
                  {IDC_ERASER_OPACITY_SLIDER, e.opacity},
                  {IDC_ERASER_OPACITY_EDIT, e.opacity},
                  {IDC_ERASER_BUTTON, e.brush_button}};
  for (const auto& c : controls) {
    if (CWnd* control = GetDlgItem(int(c.id))) control->EnableWindow(c.on);
  }
}

void CKWE_LayerBlendPanel::SettingChanged(UINT) {
  CKWE_ToolMgr* mgr = m_pTool ? m_pTool->GetController() : nullptr;
  auto* editor =
      dynamic_cast<CKWE_ImageEditor*>(CKWE_ToolMgr::EditorOf(mgr ? mgr->GetActiveView() : nullptr));
  // The cast gives null when the active canvas has another kind of editor; the setting is then
  // kept in the options but nothing is recomposed.
  if (editor) editor->RecomposeFloating();
}

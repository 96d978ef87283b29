/*
 * Shows the option panel that belongs to the current image tool, together with the brush-size
 * pop-up and the layer panel's blend settings. Attach creates the panels once the bar has a
 * window; ShowToolOptions then shows the one whose dialog template fits the tool. For a tool with
 * a brush it also selects that tool in the shared KWE_ToolOptions and has the pop-up read its
 * values from there. The pop-up writes slider and edit changes back into the same options, and on
 * losing activation it hides and has the bar reset the brush buttons.
 */
#include "editor/image/win/ckwe_imageoptionsbar.h"

#include <commctrl.h>

#include "editor/image/kwe_tooloptions.h"
#include "editor/image/options_resource.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/ckwe_optionpanels.h"

namespace {

// The pop-up's diameter edit takes 0 once a value has been set.
constexpr int kDiameterMin = 1;
constexpr int kDiameterMax = 200;

// The range is set first because a trackbar holds its position within the range it has at that
// moment.
void SetSlider(HWND dialog, int id, int low, int high, int position) {
  ::SendDlgItemMessageW(dialog, id, TBM_SETRANGE, FALSE, MAKELPARAM(low, high));
  ::SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
}

// A trackbar sends no scroll message for a position set this way, so updating it from an edit does
// not come back through OnHScroll.
void MoveSlider(HWND dialog, int id, int position) {
  ::SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
}

}  // namespace

// Brush-size pop-up.

BEGIN_MESSAGE_MAP(CKWE_BrushSizePanel, CDialog)
ON_WM_HSCROLL()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CKWE_BrushSizePanel::CKWE_BrushSizePanel(CKWE_ImageOptionsBar* owner, KWE_ToolOptions* options)
    : CDialog(IDD_IMAGE_BRUSH_SIZE, owner), m_pOwner(owner), m_pOptions(options) {}

BOOL CKWE_BrushSizePanel::OnInitDialog() {
  CDialog::OnInitDialog();
  // While this is set, OnCommand ignores changes reported by the edits, so the starting values
  // here do not overwrite the tool's options.
  m_bInitialising = true;
  m_bShown = false;
  CRect window;
  GetWindowRect(&window);
  // The size from the dialog template is kept for ToggleBrushSize, which passes it to MoveWindow
  // each time it opens the pop-up.
  m_natural = window.Size();
  SetSlider(m_hWnd, IDC_BRUSH_DIAMETER_SLIDER, kDiameterMin, kDiameterMax, 1);
  m_diameter.SubclassDlgItem(IDC_BRUSH_DIAMETER_EDIT, this);
  m_diameter.SetRange(kDiameterMin, kDiameterMax, 1, 0);
  SetSlider(m_hWnd, IDC_BRUSH_HARDNESS_SLIDER, 0, 100, 100);
  m_hardness.SubclassDlgItem(IDC_BRUSH_HARDNESS_EDIT, this);
  m_hardness.SetRange(0, 100, 100, 0);
  m_bInitialising = false;
  return TRUE;
}

void CKWE_BrushSizePanel::ShowValues() {
  if (!m_hWnd) return;
  const int d = m_pOptions->Diameter(), p = m_pOptions->HardnessPercent();
  MoveSlider(m_hWnd, IDC_BRUSH_DIAMETER_SLIDER, d);
  m_diameter.SetRange(0, kDiameterMax, d, 0);
  MoveSlider(m_hWnd, IDC_BRUSH_HARDNESS_SLIDER, p);
  m_hardness.SetRange(0, 100, p, 0);
}

void CKWE_BrushSizePanel::Show() {
  ShowWindow(SW_SHOW);
  m_bShown = true;
}

void CKWE_BrushSizePanel::Hide() {
  ShowWindow(SW_HIDE);
  m_bShown = false;
}

BOOL CKWE_BrushSizePanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // EN_VSCROLL from one of the two edits signals a new value; other commands take the normal
  // dialog route.
  if (HIWORD(wParam) != EN_VSCROLL ||
      (id != IDC_BRUSH_DIAMETER_EDIT && id != IDC_BRUSH_HARDNESS_EDIT))
    return CDialog::OnCommand(wParam, lParam);
  if (m_bInitialising || !m_diameter.m_hWnd || !m_hardness.m_hWnd) return TRUE;
  if (id == IDC_BRUSH_DIAMETER_EDIT) {
    m_pOptions->SetDiameter(m_diameter.GetValue());
    // The slider follows the edit, as the edit follows the slider in OnHScroll, so the two show
    // the same number.
    MoveSlider(m_hWnd, IDC_BRUSH_DIAMETER_SLIDER, m_diameter.GetValue());
  } else {
    m_pOptions->SetHardnessPercent(m_hardness.GetValue());
    MoveSlider(m_hWnd, IDC_BRUSH_HARDNESS_SLIDER, m_hardness.GetValue());
  }
  return TRUE;
}

void CKWE_BrushSizePanel::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  const int slider = pScrollBar ? pScrollBar->GetDlgCtrlID() : 0;
  // The position is asked of the trackbar itself, because the message carries one just for thumb
  // movements and not for keys or clicks in the channel. Without a control the id stays 0 and
  // neither branch runs.
  const int position = pScrollBar ? int(::SendMessageW(pScrollBar->m_hWnd, TBM_GETPOS, 0, 0)) : 0;
  if (slider == IDC_BRUSH_DIAMETER_SLIDER) {
    m_diameter.SetRange(0, kDiameterMax, position, 0);
    m_pOptions->SetDiameter(position);
  } else if (slider == IDC_BRUSH_HARDNESS_SLIDER) {
    m_hardness.SetRange(0, 100, position, 0);
    m_pOptions->SetHardnessPercent(position);
  }
  Default();
}

void CKWE_BrushSizePanel::OnActivate(UINT nState, CWnd*, BOOL) {
  if (nState != WA_INACTIVE) {
    Default();
    return;
  }
  // Activating another window closes the pop-up. The buttons must be reset here too, since
  // ToggleBrushSize is not involved in this way of closing.
  Hide();
  m_pOwner->ResetBrushButtons();
}

// Options bar.

CKWE_ImageOptionsBar::~CKWE_ImageOptionsBar() {
  for (CKWE_ImageOptionPanel* panel : m_panels) delete panel;
  delete m_pBrushSize;
}

BOOL CKWE_ImageOptionsBar::Attach(CKWE_ImageTool* tool) {
  // A bar that already has panels refuses a second call. That includes one whose first attempt
  // failed halfway: the panels made so far stay in the list until the destructor deletes them.
  if (!m_hWnd || !tool || !m_panels.empty()) return FALSE;
  m_pTool = tool;
  m_nShown = 0;
  m_panels = {new CKWE_CloneStampOptionsPanel(tool),  new CKWE_BurnOptionsPanel(tool),
              new CKWE_DodgeOptionsPanel(tool),       new CKWE_MagicWandOptionsPanel(tool),
              new CKWE_PaintBucketOptionsPanel(tool), new CKWE_EraserOptionsPanel(tool),
              new CKWE_EyedropperOptionsPanel(tool),  new CKWE_BrushOptionsPanel(tool),
              new CKWE_CloneBrushOptionsPanel(tool)};
  for (CKWE_ImageOptionPanel* panel : m_panels) {
    if (!panel->CreatePanel(this)) return FALSE;
  }
  // The pop-up keeps a pointer to the tool's options, so the tool must outlive it.
  m_pBrushSize = new CKWE_BrushSizePanel(this, &tool->Options());
  if (!m_pBrushSize->Create(IDD_IMAGE_BRUSH_SIZE, this)) return FALSE;
  ShowPanel(IDD_BRUSH_OPTIONS);
  return TRUE;
}

CKWE_ImageOptionPanel* CKWE_ImageOptionsBar::FindPanel(int templ) const {
  for (CKWE_ImageOptionPanel* panel : m_panels) {
    if (int(panel->TemplateId()) == templ) return panel;
  }
  return nullptr;
}

void CKWE_ImageOptionsBar::HideAllPanels() {
  for (CKWE_ImageOptionPanel* panel : m_panels) {
    if (panel->m_hWnd) panel->ShowWindow(SW_HIDE);
  }
  if (m_pBrushSize && m_pBrushSize->m_hWnd) m_pBrushSize->ShowWindow(SW_HIDE);
}

// A template that no panel has leaves the whole bar empty.
void CKWE_ImageOptionsBar::ShowPanel(int templ) {
  HideAllPanels();
  CKWE_ImageOptionPanel* panel = FindPanel(templ);
  if (panel && panel->m_hWnd) panel->ShowWindow(SW_SHOW);
}

int CKWE_ImageOptionsBar::GetTemplateForTool(int tool) { return KWE_OptionsTemplateForTool(tool); }

void CKWE_ImageOptionsBar::ShowToolOptions(int tool) {
  ShowPanel(GetTemplateForTool(tool));
  // A negative target means that the tool has no brush settings, so the options keep the tool
  // chosen before.
  if (!m_pTool || KWE_BrushTargetForTool(tool) < 0) return;
  // The tool is chosen first because ShowValues reads the diameter and hardness from the options.
  m_pTool->Options().ChooseTool(tool);
  if (m_pBrushSize) m_pBrushSize->ShowValues();
}

void CKWE_ImageOptionsBar::ToggleBrushSize(CKWE_ImageOptionPanel* panel) {
  if (!m_pBrushSize || !m_pBrushSize->m_hWnd || !panel) return;
  CRect bar, client;
  GetWindowRect(&bar);
  panel->GetClientRect(&client);
  // The pop-up's left edge lies one panel width in from the bar's right end, and its top 3 pixels
  // above the panel's height. A bar ending at 1000 with its top at 50 and a panel of 300 by 30
  // gives 700 and 77.
  const int x = bar.right - client.Width();
  const int y = bar.top + client.Height() - 3;
  if (m_pBrushSize->IsShown()) {
    panel->SetBrushButtonIcons(IDI_BRUSH_BUTTON, IDI_BRUSH_BUTTON_HOT);
    m_pBrushSize->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pBrushSize->Hide();
  } else {
    // While the pop-up is open both icons are the same, so the button keeps one look; closing
    // brings back the pair.
    panel->SetBrushButtonIcons(IDI_BRUSH_BUTTON, IDI_BRUSH_BUTTON);
    const CSize size = m_pBrushSize->NaturalSize();
    m_pBrushSize->MoveWindow(x, y, size.cx, size.cy, FALSE);
    m_pBrushSize->Show();
  }
}

void CKWE_ImageOptionsBar::ResetBrushButtons() {
  for (CKWE_ImageOptionPanel* panel : m_panels) {
    // Panels without a brush button report the id 0 and are skipped.
    if (panel->BrushButtonId()) panel->SetBrushButtonIcons(IDI_BRUSH_BUTTON, IDI_BRUSH_BUTTON_HOT);
  }
}

// Layer panel.

CKWE_LayerPanel::~CKWE_LayerPanel() { delete m_pBlend; }

BOOL CKWE_LayerPanel::Attach(CKWE_ImageTool* tool) {
  // An existing blend panel stops a second call, so the pointer is not overwritten and the panel
  // not leaked.
  if (!m_hWnd || !tool || m_pBlend) return FALSE;
  m_nShown = 0;
  m_pBlend = new CKWE_LayerBlendPanel(tool);
  if (!m_pBlend->CreatePanel(this)) return FALSE;
  m_pBlend->ShowWindow(SW_SHOW);
  // The tool is stored last, so after a failed creation m_pTool is not set by this call.
  m_pTool = tool;
  return TRUE;
}

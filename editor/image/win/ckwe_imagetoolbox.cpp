/*
 * Turns presses on the tool box into changes of the image tool's settings or commands on the
 * active image editor. A button's own handler passes the press to ButtonPressed, which acts at
 * once for tools, the colour swap and the selection commands; the remaining commands wait for
 * their click in OnCommand. The box keeps no copy of the current tool or the colours, but writes
 * them to the settings and draws from there. The bar owns the dialog and passes on the tool's
 * calls while its window exists.
 */
#include "editor/image/win/ckwe_imagetoolbox.h"

#include <memory>

#include "classlib/afx_globals.h"
#include "editor/image/ckwe_rasterselection.h"
#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagecolors.h"
#include "editor/image/win/ckwe_imageeditor.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/image/win/kwe_swatches.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"

namespace {

constexpr COLORREF kSwatchEdge = RGB(128, 128, 128);
// Height of the header picture at the top of the tool box, in pixels.
constexpr int kHeaderHeight = 34;

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_ImageToolButton, CKWE_FlatButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CKWE_ImageToolButton::OnLButtonDown(UINT, CPoint) {
  auto* box = dynamic_cast<CKWE_ImageToolBox*>(GetParent());
  // The action runs before the button's default handling, so the new tool is already set when the
  // button starts to track the mouse.
  const bool acted = box && box->ButtonPressed(GetDlgCtrlID());
  Default();
  // After a press that acted the canvas takes the focus, which also ends the
  // press without a click; the other buttons act on their click.
  if (acted) box->FocusCanvas();
}

BEGIN_MESSAGE_MAP(CKWE_ImageToolBox, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CKWE_ImageToolBox::OnInitDialog() {
  CDialog::OnInitDialog();
  const KWE_ToolBoxButton* buttons = KWE_ToolBoxButtons();
  for (size_t i = 0; i < KWE_TOOLBOX_BUTTONS; ++i) {
    // Button i belongs to row i of the table; PressToolButton relies on this match.
    m_buttons[i].SubclassDlgItem(UINT(buttons[i].id), this);
    m_buttons[i].SetIconRes(UINT(buttons[i].icon), UINT(buttons[i].hover_icon));
    if (buttons[i].tooltip) m_buttons[i].SetTooltipRes(UINT(buttons[i].tooltip), TRUE);
  }
  // A first look for the buttons; the bar's Attach replaces it with the current tool from the
  // settings.
  PressToolButton(KWE_ITOOL_BRUSH);
  // Kept for the life of the window, so that DrawSwatches can draw at once, outside a paint
  // message. OnDestroy releases it while the window handle is still valid.
  m_hDC = ::GetDC(m_hWnd);
  DrawSwatches();
  return FALSE;  // the canvas keeps the focus
}

void CKWE_ImageToolBox::OnDestroy() {
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
  Default();
}

CKWE_ImageTool* CKWE_ImageToolBox::Tool() const { return m_pOwner ? m_pOwner->Tool() : nullptr; }

// Null when the active canvas holds another kind of editor, since the cast then fails; the
// commands do nothing in that case.
CKWE_ImageEditor* CKWE_ImageToolBox::ActiveEditor() const {
  CKWE_ToolMgr* mgr = Tool() ? Tool()->GetController() : nullptr;
  return dynamic_cast<CKWE_ImageEditor*>(
      CKWE_ToolMgr::EditorOf(mgr ? mgr->GetActiveView() : nullptr));
}

void CKWE_ImageToolBox::FocusCanvas() const {
  if (m_pOwner) m_pOwner->FocusCanvas();
}

// Goes over the tool buttons, which come first in the table, and leaves the command buttons alone.
// It changes the icons without repainting, so callers follow it with InvalidateToolButtons where
// the change must show.
void CKWE_ImageToolBox::PressToolButton(int tool) {
  const KWE_ToolBoxButton* buttons = KWE_ToolBoxButtons();
  for (size_t i = 0; i < KWE_TOOLBOX_TOOL_BUTTONS; ++i) {
    const bool pressed = buttons[i].tool == tool;
    // The chosen tool gets its normal icon as the hover icon too, so it no longer changes under
    // the pointer. The others get their own hover icon back.
    m_buttons[i].SetIconRes(UINT(buttons[i].icon),
                            UINT(pressed ? buttons[i].icon : buttons[i].hover_icon));
  }
}

void CKWE_ImageToolBox::InvalidateToolButtons() {
  for (size_t i = 0; i < KWE_TOOLBOX_TOOL_BUTTONS; ++i) {
    if (m_buttons[i].m_hWnd) m_buttons[i].Invalidate();
  }
}

void CKWE_ImageToolBox::DrawSwatches() {
  CKWE_ImageTool* tool = Tool();
  const KWE_ImageSettings defaults;
  // Without a tool the colours come from default settings, which must outlive the reference and so
  // are a local of this method.
  const KWE_ImageSettings& s = tool ? tool->Settings() : defaults;
  KWE_DrawSwatches(m_hDC, KWE_SwatchRectsOf(m_hWnd, IDC_ITOOLBOX_FRONT, IDC_ITOOLBOX_BACK),
                   {s.foreground, s.background, kSwatchEdge, kSwatchEdge});
}

bool CKWE_ImageToolBox::ButtonPressed(int id) {
  const KWE_ToolBoxButton* button = KWE_FindToolBoxButton(id);
  if (!button || !Tool()) return false;
  // Zoom is tested before the general case because it also has to give up the selection.
  if (button->tool == KWE_ITOOL_ZOOM) {
    ChooseZoom();
  } else if (button->tool >= 0) {
    ChooseTool(button->tool);
  } else if (id == IDC_ICMD_SWAP) {
    SwapColors();
  } else if (id == IDC_ICMD_CLEAR || id == IDC_ICMD_COPY || id == IDC_ICMD_PASTE) {
    RunCommand(id);
  } else {
    // Flip, undo, redo, replace and save come here. They run on the click, and false tells the
    // button's handler that the press is not finished yet.
    FocusCanvas();
    return false;
  }
  return true;
}

void CKWE_ImageToolBox::ChooseTool(int tool) {
  PressToolButton(tool);
  InvalidateToolButtons();
  // Must come before ShowToolHint, which reads the current tool from the settings.
  KWE_ChooseTool(&Tool()->Settings(), tool);
  Tool()->ShowToolOptions(tool);
  Tool()->ShowToolHint();
}

// Unlike ChooseTool it drops an active selection, with its floating part if there is one, and
// redraws the image. It asks for no hint, so the status bar keeps its text.
void CKWE_ImageToolBox::ChooseZoom() {
  Tool()->ShowToolOptions(KWE_ITOOL_ZOOM);
  if (CKWE_ImageEditor* editor = ActiveEditor()) {
    if (editor->Selection() && editor->Selection()->IsActive()) {
      editor->Selection()->Clear();
      if (editor->HasFloating()) editor->DropFloating();
      editor->DrawImage(0);
    }
  }
  KWE_ChooseTool(&Tool()->Settings(), KWE_ITOOL_ZOOM);
  PressToolButton(KWE_ITOOL_ZOOM);
  InvalidateToolButtons();
}

void CKWE_ImageToolBox::SwapColors() {
  KWE_SwapColors(&Tool()->Settings());
  Tool()->ShowColors();
}

void CKWE_ImageToolBox::PickSwatchColor(bool foreground) {
  KWE_ImageSettings& s = Tool()->Settings();
  // The dialog works on a copy, so cancelling it leaves the settings as they were.
  COLORREF color = foreground ? s.foreground : s.background;
  if (!KWE_ChooseSwatchColor(m_hWnd, &color)) return;
  KWE_SetSwatchColor(&s, foreground, color);
  Tool()->ShowColors();
  Invalidate(FALSE);
}

void CKWE_ImageToolBox::OnLButtonDown(UINT, CPoint point) {
  if (Tool()) {
    const KWE_SwatchHit hit = KWE_HitSwatch(
        KWE_SwatchRectsOf(m_hWnd, IDC_ITOOLBOX_FRONT, IDC_ITOOLBOX_BACK), point.x, point.y);
    // A press beside the swatches changes no colour but still hands the focus to the canvas.
    if (hit != KWE_SWATCH_NONE) PickSwatchColor(hit == KWE_SWATCH_FRONT);
    FocusCanvas();
  }
  Default();
}

// Clear, copy and paste arrive from ButtonPressed, the others from OnCommand. Without an image
// editor in the active view nothing happens.
void CKWE_ImageToolBox::RunCommand(int id) {
  CKWE_ImageEditor* editor = ActiveEditor();
  if (!editor) return;
  switch (id) {
    case IDC_ICMD_CLEAR: editor->ClearSelectionCommand(0, 1, 0); break;
    case IDC_ICMD_COPY: editor->CopySelection(); break;
    case IDC_ICMD_PASTE: editor->PasteFromClipboard(); break;
    case IDC_ICMD_FLIP_H: editor->FlipCommand(false); break;
    case IDC_ICMD_FLIP_V: editor->FlipCommand(true); break;
    case IDC_ICMD_UNDO: editor->UndoCommand(); break;
    case IDC_ICMD_REDO: editor->RedoCommand(); break;
    case IDC_ICMD_REPLACE:
      editor->ReplaceImageFromFile();
      editor->modified_ = 1;
      break;
    case IDC_ICMD_SAVE: editor->SaveImageFile(); break;
    default: break;
  }
}

BOOL CKWE_ImageToolBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // A non-zero lParam means that a control sent the notification, not a menu or an accelerator.
  if (HIWORD(wParam) == BN_CLICKED && lParam) {
    switch (id) {
      case IDC_ICMD_FLIP_H:
      case IDC_ICMD_FLIP_V:
      case IDC_ICMD_UNDO:
      case IDC_ICMD_REDO:
      case IDC_ICMD_REPLACE:
      case IDC_ICMD_SAVE:
        RunCommand(id);
        FocusCanvas();
        return TRUE;
      default:
        // The tools, the swap and the selection commands acted on the press.
        if (KWE_FindToolBoxButton(id)) return TRUE;
        break;
    }
  }
  // Commands that pass this test stop here and do not reach CDialog's own handling.
  if (KWE_IsDialogKeyCommand(wParam)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

void CKWE_ImageToolBox::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  // Draws through the kept device context, not the one from BeginPaint, so the swatches are not
  // clipped to the area being repainted.
  DrawSwatches();
  HBITMAP header =
      static_cast<HBITMAP>(::LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(IDB_ITOOLBOX_HEADER),
                                        IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (header) {
    HDC memory = ::CreateCompatibleDC(dc);
    // The previous bitmap is kept to be selected back before the clean-up, because a bitmap cannot
    // be deleted while a device context holds it.
    HGDIOBJ old = ::SelectObject(memory, header);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::BitBlt(dc, 0, 0, client.right, kHeaderHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(header);
  }
  ::EndPaint(m_hWnd, &ps);
}

CKWE_ImageToolBoxBar::~CKWE_ImageToolBoxBar() {
  // The window goes first, while the box still exists to handle OnDestroy and release its device
  // context.
  if (m_pBox && m_pBox->m_hWnd) m_pBox->DestroyWindow();
  delete m_pBox;
}

// Works once: with a box already in place it returns FALSE. If hosting the dialog fails, the
// unique pointer frees the box and m_pBox stays null.
BOOL CKWE_ImageToolBoxBar::Attach(CKWE_ImageTool* tool) {
  if (!CKWE_PanelBar::Attach(tool) || m_pBox) return FALSE;
  auto box = std::make_unique<CKWE_ImageToolBox>();
  // Set before the dialog is hosted, since the box reaches the tool and its colours through its
  // owner.
  box->m_pOwner = this;
  if (!HostDialog(box.get(), IDD_IMAGE_TOOLBOX)) return FALSE;
  m_pBox = box.release();
  m_pBox->PressToolButton(tool->Settings().current_tool);
  m_pBox->DrawSwatches();
  return TRUE;
}

void CKWE_ImageToolBoxBar::PressToolButton(int tool) {
  if (!m_pBox || !m_pBox->m_hWnd) return;
  m_pBox->PressToolButton(tool);
  m_pBox->InvalidateToolButtons();
}

void CKWE_ImageToolBoxBar::EnableToolButton(int tool, bool enable) {
  const KWE_ToolBoxButton* button = KWE_ToolBoxButtonOfTool(tool);
  // Stays null for a tool without a button or before the box has a window, and then nothing is
  // changed.
  HWND control =
      button && m_pBox && m_pBox->m_hWnd ? ::GetDlgItem(m_pBox->m_hWnd, button->id) : nullptr;
  if (control) ::EnableWindow(control, enable ? TRUE : FALSE);
}

// Draws straight away instead of waiting for the next paint message.
void CKWE_ImageToolBoxBar::RedrawSwatches() {
  if (m_pBox && m_pBox->m_hWnd) m_pBox->DrawSwatches();
}

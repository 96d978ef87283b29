#include "editor/image/win/ckwe_imagetoolbox.h"

#include "editor/image/image_resource.h"
#include "editor/image/kwe_imagesettings.h"
#include "editor/image/win/ckwe_imageeditor.h"
#include "editor/image/win/ckwe_imagetool.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"

namespace {

struct ToolButton {
  UINT id;
  int tool;
};

constexpr ToolButton kToolButtons[] = {
    {IDC_ITOOL_LASSO, KWE_ITOOL_LASSO},         {IDC_ITOOL_MARQUEE, KWE_ITOOL_MARQUEE},
    {IDC_ITOOL_WAND, KWE_ITOOL_WAND},           {IDC_ITOOL_POLYGON, KWE_ITOOL_POLYGON},
    {IDC_ITOOL_ERASER, KWE_ITOOL_ERASER},       {IDC_ITOOL_BRUSH, KWE_ITOOL_BRUSH},
    {IDC_ITOOL_BUCKET, KWE_ITOOL_BUCKET},       {IDC_ITOOL_CLONE_BRUSH, KWE_ITOOL_CLONE_BRUSH},
    {IDC_ITOOL_CLONE_STAMP, KWE_ITOOL_CLONE_STAMP}, {IDC_ITOOL_DODGE, KWE_ITOOL_DODGE},
    {IDC_ITOOL_BURN, KWE_ITOOL_BURN},           {IDC_ITOOL_ZOOM, KWE_ITOOL_ZOOM},
    {IDC_ITOOL_EYEDROPPER, KWE_ITOOL_EYEDROPPER},
};

}  // namespace

int KWE_ToolOfButton(UINT id) {
  for (const ToolButton& b : kToolButtons) {
    if (b.id == id) return b.tool;
  }
  return -1;
}

UINT KWE_ButtonOfTool(int tool) {
  for (const ToolButton& b : kToolButtons) {
    if (b.tool == tool) return b.id;
  }
  return 0;
}

BOOL CKWE_ImageToolBoxBar::Attach(CKWE_ImageTool* tool) {
  m_pTool = tool;
  return m_hWnd != nullptr;
}

void CKWE_ImageToolBoxBar::PressToolButton(int tool) {
  if (!m_hWnd) return;
  for (const ToolButton& b : kToolButtons) {
    ::CheckDlgButton(m_hWnd, int(b.id), b.tool == tool ? BST_CHECKED : BST_UNCHECKED);
  }
}

BOOL CKWE_ImageToolBoxBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || !m_pTool || !lParam) return CDialogBar::OnCommand(wParam, lParam);
  KWE_ImageSettings& s = m_pTool->Settings();
  const int tool = KWE_ToolOfButton(id);
  if (tool == KWE_ITOOL_ZOOM) {
    // The zoom tool remembers the tool to return to.
    if (s.current_tool != KWE_ITOOL_ZOOM) s.previous_tool = s.current_tool;
    s.current_tool = KWE_ITOOL_ZOOM;
  } else if (tool >= 0) {
    s.current_tool = tool;
  } else {
    RunCommand(id);
  }
  PressToolButton(s.current_tool);
  if (tool >= 0) m_pTool->ShowToolOptions(tool);
  CString hint;
  if (tool >= 0 && m_pTool->LoadToolHint(&hint)) {
    if (CKWE_StatusBar* bar = KWE_GetStatusBar()) bar->SetStatusText(hint);
  }
  CKWE_ToolMgr* mgr = m_pTool->GetController();
  if (CKWE_PageCanvas* canvas = mgr ? mgr->GetActiveView() : nullptr) canvas->SetFocus();
  return TRUE;
}

void CKWE_ImageToolBoxBar::RunCommand(UINT id) {
  CKWE_ToolMgr* mgr = m_pTool->GetController();
  auto* editor = dynamic_cast<CKWE_ImageEditor*>(CKWE_ToolMgr::EditorOf(mgr ? mgr->GetActiveView() : nullptr));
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

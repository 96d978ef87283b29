/*
 * Starts and ends in-place text editing on a canvas and manages the toolbar that goes with it.
 * Activate switches the bars, then either installs a text editor as the object editor's sub-editor
 * or closes the one installed. Closing may ask the user and can be refused, which leaves the edit
 * running. The open edit is not stored in the tool: it is looked up through the canvas's object
 * editor each time.
 */
#include "editor/objedit/win/ckwe_texttool.h"

#include <commctrl.h>

#include <new>

#include "base/cqz_memorymanager.h"
#include "classlib/afx_globals.h"
#include "editor/objedit/ckwe_texttopath.h"
#include "editor/objedit/kwe_textrows.h"
#include "editor/objedit/textedit_resource.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/objedit/win/ckwe_texteditor.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/kwe_texttopath.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 23;
constexpr COLORREF kToolbarMask = RGB(0, 255, 0);
// The repaint margin around the selection when editing starts.
constexpr int kStartMargin = 5;

// Null for a missing canvas and also for a canvas whose editor is of another kind.
CKWE_ObjectEditor* ObjectEditorOf(CKWE_PageCanvas* canvas) {
  return canvas ? dynamic_cast<CKWE_ObjectEditor*>(canvas->GetEditor()) : nullptr;
}

void SetImageList(CToolBarCtrl& ctrl, UINT message, UINT bitmapId) {
  HIMAGELIST list = ImageList_LoadImageW(AfxResourceHandle(), MAKEINTRESOURCEW(bitmapId),
                                         kButtonWidth, 1, kToolbarMask, IMAGE_BITMAP, 0);
  if (list) ctrl.SendMessage(message, 0, reinterpret_cast<LPARAM>(list));
}

}  // namespace

IKWE_Tool* KWE_CreateTextTool() {
  void* memory = QZ_Alloc(sizeof(CKWE_TextTool));
  return memory ? new (memory) CKWE_TextTool : nullptr;
}

int CKWE_TextTool::Init(CKWE_ToolMgr* mgr) {
  m_pMgr = mgr;
  // The document's save with text as paths converts through this module.
  KWE_SetTextToPathConverter(KWE_ConvertFileTextToPaths);
  KWE_InstallTextRows();
  // The converter and text rows are installed above even without a manager. A second Init makes no
  // second bar, and the result is 0 either way, so m_bBarMade alone tells whether the bar exists.
  if (!mgr || m_bBarMade) return 0;
  if (!mgr->CreateDockedToolBar(&m_bar, IDR_TOOLBAR_TEXT_TOOL, TBSTYLE_FLAT,
                                WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY))
    return 0;
  m_bBarMade = true;
  CToolBarCtrl& ctrl = m_bar.GetToolBarCtrl();
  ctrl.SetBitmapSize(CSize(kButtonWidth, kButtonHeight));
  SetImageList(ctrl, TB_SETIMAGELIST, IDB_TEXT_TOOL);
  SetImageList(ctrl, TB_SETHOTIMAGELIST, IDB_TEXT_TOOL);
  SetImageList(ctrl, TB_SETDISABLEDIMAGELIST, IDB_TEXT_TOOL_DISABLED);
  m_bar.SetWindowText(L"Text Tool");
  return 0;
}

void CKWE_TextTool::Exit() {
  if (m_bBarMade && m_bar.m_hWnd) m_bar.DestroyWindow();
  // Cleared so that a later Init can make the bar again.
  m_bBarMade = false;
}

int CKWE_TextTool::ShowToolBars(int show) {
  if (!m_pMgr) return 0;
  // The tool's bar takes a place in a row of the page's bars and pushes
  // those after it along; the object tool gives them their places back when
  // it returns.
  if (show) m_pMgr->KeepBarPlaces(m_pMgr->GetPageBars());
  if (m_bBarMade && m_bar.m_hWnd) m_pMgr->ShowBar(&m_bar, show);
  if (m_pMgr->m_barEdit.m_hWnd) m_pMgr->ShowBar(&m_pMgr->m_barEdit, show);
  return 1;
}

int CKWE_TextTool::ShowToolBar(int show) {
  if (!m_pMgr || !m_bBarMade || !m_bar.m_hWnd) return 0;
  m_pMgr->ShowBar(&m_bar, show);
  return 1;
}

int CKWE_TextTool::IsToolBarVisible() { return m_bBarMade && m_bar.m_hWnd && m_bar.IsWindowVisible(); }

// The bars are switched before the canvas and item are tested, so they change even when 0 is
// returned for lack of both.
int CKWE_TextTool::Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) {
  if (flag == KWE_ACTIVATE_AGAIN) return 1;
  ShowToolBars(flag);
  if (!canvas && !item) return 0;
  return flag == KWE_ACTIVATE_NEW ? StartEditing(canvas, item) : EndEditing(canvas);
}

int CKWE_TextTool::StartEditing(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item) {
  CKWE_ObjectEditor* editor = ObjectEditorOf(canvas);
  if (!editor) {
    if (canvas) canvas->SetFocus();
    return 0;
  }
  if (!item || !item->m_pObject || item->m_pObject->GetType() != PDF_PAGEOBJ_TEXT) return 0;
  // A text editor already open is kept as it is, and only the repaint and focus below are done.
  auto* open = dynamic_cast<CKWE_TextEditor*>(editor->m_pSubEditor);
  if (!open) {
    if (editor->m_pSubEditor) editor->EndSubEditor();
    auto* text = new CKWE_TextEditor(this);
    text->Attach(item, canvas, editor);
    // Attach comes first because PrepareCharLayout needs the item and editor, and its copy must
    // hold the text as it was before editing. The editor is installed before the layout, so a
    // failed layout is undone through EndSubEditor.
    editor->SetSubEditor(text);
    if (!text->PrepareCharLayout()) {
      editor->EndSubEditor();
      return 0;
    }
    // Marks the caret valid; until then BlinkCaret returns without drawing.
    text->UpdateCaret();
    ::PostMessageW(canvas->m_hWnd, WM_TIMER, 1, 0);
    if (m_pMgr) {
      m_pMgr->ShowPropertyWnd(FALSE);
      m_pMgr->ShowBookmarkPanel(FALSE);
    }
  }
  editor->Selection().Invalidate(true, kStartMargin);
  canvas->SetFocus();
  return 1;
}

int CKWE_TextTool::EndEditing(CKWE_PageCanvas* canvas) {
  CKWE_ObjectEditor* editor = ObjectEditorOf(canvas);
  auto* text = editor ? dynamic_cast<CKWE_TextEditor*>(editor->m_pSubEditor) : nullptr;
  if (!text) return 1;
  if (!text->QueryEndEdit()) {
    // The user cancelled: the edit goes on, so the bars Activate has just switched are shown
    // again.
    ShowToolBars(1);
    return 0;
  }
  // The caret is inverted away while its line is still current. FinishEdit then puts the object
  // back in its place and applies the save decision, which needs the sub-editor still installed.
  text->HideCaret();
  text->FinishEdit();
  editor->EndSubEditor();
  if (auto* page = dynamic_cast<CKWE_PageEditor*>(editor)) page->ScrollToSelection();
  editor->Selection().RecalcBounds();
  editor->UpdateView(true, true);
  return 1;
}

void KWE_EndTextEditing(CKWE_ToolMgr* mgr, int decision) {
  CKWE_PageCanvas* canvas = mgr ? mgr->GetActiveView() : nullptr;
  CKWE_ObjectEditor* editor = ObjectEditorOf(canvas);
  auto* text = editor ? dynamic_cast<CKWE_TextEditor*>(editor->m_pSubEditor) : nullptr;
  if (!text) return;
  // Set before the mode change, so that with keep or discard QueryEndEdit agrees without showing
  // its question.
  text->SetSaveDecision(decision);
  mgr->SetToolMode(editor->m_nKind, canvas, nullptr);
}

/*
 * Opens a form object in a window with its own editor, or brings forward the window that already
 * shows it. Activate looks the form up with FindEditor and falls back on Open, which asks about
 * shared forms, makes the window, attaches an editor and registers it. When pages, objects or
 * documents change or go, CheckForms, ClosePageForms, CloseFormsOf and DocumentClosing make the
 * editors concerned let go. A detached editor stays in the list until its destructor calls
 * Unregister.
 */
#include "editor/objedit/win/ckwe_formtool.h"

#include <algorithm>
#include <new>

#include "base/cqz_memorymanager.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_formuses.h"
#include "editor/objedit/win/ckwe_formeditor.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/objedit/win/ckwe_windowlayers.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/bars/win/ckwe_statusbar.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/frame/win/ckwemfcdoc.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/win/cmainframe.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// One controller, one form tool.
CKWE_FormTool* g_formTool = nullptr;

}  // namespace

// The allocation is checked before the constructor runs in it, so a failure gives null instead of
// a tool built at address zero.
IKWE_Tool* KWE_CreateFormTool() {
  void* memory = QZ_Alloc(sizeof(CKWE_FormTool));
  return memory ? new (memory) CKWE_FormTool : nullptr;
}

// The manager is only tested for null: any other value yields the one tool that Init stored last,
// or null before Init.
CKWE_FormTool* KWE_GetFormTool(CKWE_ToolMgr* mgr) { return mgr ? g_formTool : nullptr; }

int CKWE_FormTool::Init(CKWE_ToolMgr* mgr) {
  m_pMgr = mgr;
  m_bInitialised = true;
  g_formTool = this;
  return 0;
}

int CKWE_FormTool::ShowToolBars(int show) {
  if (!m_pMgr) return 0;
  m_pMgr->ShowBars({&m_pMgr->m_barText, &m_pMgr->m_barObject, &m_pMgr->m_barInsertObject}, show);
  return 1;
}

void CKWE_FormTool::Register(CKWE_FormEditor* editor) { m_editors.push_back(editor); }

void CKWE_FormTool::Unregister(CKWE_FormEditor* editor) {
  m_editors.erase(std::remove(m_editors.begin(), m_editors.end(), editor), m_editors.end());
}

// Compares addresses and never follows the form. It must not be null, because a detached editor
// holds a null form and would match.
CKWE_FormEditor* CKWE_FormTool::FindEditor(CPDF_FormObject* form) const {
  for (CKWE_FormEditor* editor : m_editors) {
    if (editor->GetFormObject() == form) return editor;
  }
  return nullptr;
}

void CKWE_FormTool::CheckForms(CKWE_Page* page) {
  // The loop runs over a copy, so an Unregister on the way cannot upset it. FormAlive is called
  // for its side effect: it detaches the editor when the form is no longer on the page.
  for (CKWE_FormEditor* editor : std::vector<CKWE_FormEditor*>(m_editors)) {
    if (editor->GetPage() == page) editor->FormAlive();
  }
}

void CKWE_FormTool::ClosePageForms(CKWE_Page* page) {
  for (CKWE_FormEditor* editor : std::vector<CKWE_FormEditor*>(m_editors)) {
    if (editor->GetPage() == page) editor->Detach();
  }
}

void CKWE_FormTool::CloseFormsOf(const std::vector<CPDF_PageObject*>& objects) {
  for (CKWE_FormEditor* editor : std::vector<CKWE_FormEditor*>(m_editors)) {
    const CPDF_PageObject* form = editor->GetFormObject();
    if (std::find(objects.begin(), objects.end(), form) != objects.end()) editor->Detach();
  }
}

void CKWE_FormTool::DocumentClosing(CKWE_PDFDocument* document) {
  for (CKWE_FormEditor* editor : std::vector<CKWE_FormEditor*>(m_editors)) {
    if (editor->GetDocument() == document) editor->Detach();
  }
}

int CKWE_FormTool::Activate(CKWE_PageCanvas* canvas, CKWE_SelectionItem* item, int flag) {
  if (flag == KWE_ACTIVATE_LEAVE) return Deactivate();
  if (!m_pMgr) return 0;
  ShowEditingControls(flag);
  // A form window made active again: the tool takes it as it is.
  if (!item) return dynamic_cast<CKWE_FormEditor*>(CKWE_ToolMgr::EditorOf(m_pMgr->GetActiveView())) ? 1 : 0;
  // The type is checked first because the cast below is unchecked.
  if (item->GetObjectType() != PDF_PAGEOBJ_FORM) return 0;
  auto* form = static_cast<CPDF_FormObject*>(item->m_pObject);
  CKWE_FormEditor* editor = FindEditor(form);
  if (!editor) {
    editor = Open(canvas, form);
    // Opening the window switched views, which left this tool: its bars,
    // panels and status bar controls went and come back as on a switch.
    if (editor) ShowEditingControls(flag);
  }
  if (!editor || !editor->GetCanvas()) return 0;
  // The page's selection item remembers the form window; the editor's ReleaseFormItems takes this
  // back when it lets go.
  item->m_pEditingWindow = editor->GetCanvas();
  m_pMgr->BringFrameToTop(editor->GetCanvas());
  editor->GetCanvas()->SetFocus();
  if (CFrameWnd* frame = editor->GetCanvas()->GetParentFrame()) frame->ActivateFrame();
  return 1;
}

void CKWE_FormTool::ShowEditingControls(int flag) {
  if (CKWE_StatusBar* bar = KWE_GetStatusBar()) {
    if (!bar->IsNavigationEnabled()) bar->EnableZoomCombo(TRUE);
    if (!bar->IsPageComboEnabled()) bar->EnableNavigation(TRUE);
  }
  ShowToolBars(flag);
  // The form's objects are edited through the property window as a page's.
  KWE_ShowSidePanels(m_pMgr, true);
}

// A new document window shows the form; its canvas gets the form editor.
CKWE_FormEditor* CKWE_FormTool::Open(CKWE_PageCanvas* origin, CPDF_FormObject* form) {
  auto* pageEditor = origin ? dynamic_cast<CKWE_PageEditor*>(origin->GetEditor()) : nullptr;
  if (!pageEditor || !pageEditor->GetPage() || !m_pMgr->m_pMainFrame) return nullptr;
  // Asked before a window is made, so a refusal leaves nothing to clean up.
  if (!MayEditSharedForm(origin, pageEditor->GetDocument(), form)) return nullptr;
  CKWE_PageCanvas* canvas = m_pMgr->m_pMainFrame->NewDocumentWindow();
  // The canvas must be a new one without an editor; the origin's own editor must not be replaced.
  if (!canvas || canvas == origin || canvas->GetEditor()) return nullptr;
  auto* editor = new CKWE_FormEditor;
  canvas->SetEditor(editor);
  editor->Attach(form, canvas, this, m_pMgr, pageEditor->GetDocument(), pageEditor->GetPage());
  Register(editor);
  ::SetTimer(canvas->m_hWnd, KWE_FORM_TIMER, KWE_FORM_TIMER_INTERVAL, nullptr);
  // The form window is a document window like the page's: maximised, and
  // titled after the document.
  if (CFrameWnd* frame = canvas->GetParentFrame()) frame->ShowWindow(SW_SHOWMAXIMIZED);
  // The canvas is a child of the MFC view, which leads to the shell document that carries the
  // title. A page titled "a.pdf" gives "a.pdf - Form XObject"; if a cast fails, the title is left
  // alone.
  auto* view = dynamic_cast<CKWEMFCView*>(canvas->GetParent());
  CDocument* shell = view ? view->GetDocument() : nullptr;
  CKWEMFCDoc* originShell = nullptr;
  if (auto* originView = dynamic_cast<CKWEMFCView*>(origin->GetParent()))
    originShell = dynamic_cast<CKWEMFCDoc*>(originView->GetDocument());
  if (shell && originShell) shell->SetTitle(originShell->GetTitle() + L" - Form XObject");
  m_pMgr->SetActiveDocument(pageEditor->GetDocument());
  return editor;
}

// A form that other pages (or other places of this one) name changes for
// all of them: the user is asked before it opens.
bool CKWE_FormTool::MayEditSharedForm(CKWE_PageCanvas* origin, CKWE_PDFDocument* document,
                                      CPDF_FormObject* form) {
  CPDF_Document* pdf = document ? document->GetPDFDocument() : nullptr;
  // One use is the form being opened itself, so a count of 1 opens without a question and a count
  // of 2 asks.
  if (!pdf || !form->form || KWE_CountFormUses(pdf, form->form->GetStream()) <= 1) return true;
  const int answer = ::MessageBoxW(
      origin->m_hWnd,
      L"This form XObject is also used elsewhere in the document; changes to it will show "
      L"wherever it is used. Edit it?",
      L"Pagewright", MB_ICONQUESTION | MB_YESNO);
  // Whatever is not Yes refuses, including the 0 of a message box that could not be shown.
  return answer == IDYES;
}

// Leaves object editing and hides the bars, but does not touch m_editors: open form windows stay
// open when the tool changes.
int CKWE_FormTool::Deactivate() {
  if (!m_pMgr) return 1;
  KWE_LeaveObjectEditing(m_pMgr);
  ShowToolBars(0);
  return 1;
}

/*
 * Edits the objects of one form XObject in a window, drawing them from the form's own list. Attach
 * binds canvas, page and document; after that the methods ask FormAlive(), mostly through Form(),
 * whether page and object are still in the document before they use the form. If they are not,
 * Detach() drops the pointers and posts a close to the window. Changes come in through AddUndo,
 * UndoStep and RedoStep and end in Regenerate, which rewrites the content stream and notifies the
 * document.
 */
#include "editor/objedit/win/ckwe_formeditor.h"

#include "classlib/cdc.h"
#include "classlib/cframewnd.h"
#include "editor/objedit/ckwe_objectundo.h"
#include "editor/objedit/win/ckwe_formtool.h"
#include "editor/objedit/win/kwe_framehandles.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ikwe_documenteditor.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdfwrite/cpdf_contentgenerator.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/win/cqz_hdcdevice.h"

CKWE_FormEditor::CKWE_FormEditor() { m_nKind = KWE_EDITOR_FORM; }

// Items are released while m_pDocument may still be set. Unregister comes last, so that the tool
// keeps no pointer to a destroyed editor.
CKWE_FormEditor::~CKWE_FormEditor() {
  CloseItemWindows();
  ReleaseFormItems();
  m_selection.Clear(false, true);
  if (CKWE_FormTool* tool = KWE_GetFormTool(m_pMgr)) tool->Unregister(this);
}

void CKWE_FormEditor::Attach(CPDF_FormObject* formObject, CKWE_PageCanvas* canvas,
                             IKWE_Tool* tool, CKWE_ToolMgr* mgr, CKWE_PDFDocument* document,
                             CKWE_Page* page) {
  m_pFormObject = formObject;
  m_pCanvas = canvas;
  m_pTool = tool;
  m_pMgr = mgr;
  m_pDocument = document;
  m_pPage = page;
  if (HasWindow()) {
    HDC dc = ::GetDC(canvas->m_hWnd);
    m_nDpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    m_nDpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(canvas->m_hWnd, dc);
  }
  UpdateLayout();
  if (HasWindow()) m_pCanvas->Invalidate(TRUE);
}

// ReleaseFormItems walks the document's editors, so it must run before m_pDocument is cleared. The
// editor itself lives on until its window closes; meanwhile Form() returns null and edits do
// nothing.
void CKWE_FormEditor::Detach() {
  ReleaseFormItems();
  m_selection.Clear(false, true);
  m_pFormObject = nullptr;
  m_pPage = nullptr;
  m_pDocument = nullptr;
  CloseWindow();
}

// The page editors' items of the form no longer name this window: the
// form may be deselected and deleted again there.
void CKWE_FormEditor::ReleaseFormItems() {
  for (int i = 0; m_pDocument && i < m_pDocument->GetEditorCount(); ++i) {
    if (auto* editor = dynamic_cast<CKWE_ObjectEditor*>(m_pDocument->GetEditorAt(i)))
      editor->ReleaseEditingWindow(m_pCanvas);
  }
}

void CKWE_FormEditor::CloseWindow() {
  // The close is posted, so the frame is not destroyed under a method of this editor that is still
  // running; m_bClosing keeps it to one message.
  if (m_bClosing || !HasWindow()) return;
  m_bClosing = true;
  if (CFrameWnd* frame = m_pCanvas->GetParentFrame()) frame->PostMessage(WM_CLOSE, 0, 0);
}

// The form object must still be one of the page's objects and the page one
// of the document's; they are compared, never followed, until found.
bool CKWE_FormEditor::FormAlive() {
  if (!m_pFormObject || !m_pPage || !m_pDocument) return false;
  bool pageFound = false;
  for (int i = 0; i < m_pDocument->GetLoadedPageCount() && !pageFound; ++i)
    pageFound = m_pDocument->GetLoadedPageAt(i) == m_pPage;
  // m_pPage may point to a deleted page, so it is followed only after its address was found among
  // the loaded ones.
  CPDF_Page* page = pageFound ? m_pPage->GetPDFPage() : nullptr;
  if (page) {
    for (auto* node = page->GetObjectList().GetHead(); node; node = node->next) {
      if (node->data == m_pFormObject) return true;
    }
  }
  Detach();
  return false;
}

CPDF_Form* CKWE_FormEditor::Form() { return FormAlive() ? m_pFormObject->form : nullptr; }

CPDF_PageObjectHolder* CKWE_FormEditor::GetObjectHolder() { return Form(); }

void CKWE_FormEditor::OnPaint(CDC* dc) {
  CPDF_Form* form = Form();
  if (!form) return;
  DrawPageFrame(dc);
  {
    // The form's objects in its own space, placed like page space: neither
    // the form matrix nor the object's placement on the page applies.
    CQZ_HdcDevice device(dc->m_hDC);
    CPDF_RenderContext context;
    context.Create(m_pDocument->GetPDFDocument(), nullptr, nullptr);
    const CQZ_AffineMatrix matrix = View().PageToDeviceMatrix();
    const CPDF_DocumentRenderOptions options(m_pDocument->GetPDFDocument(),
                                             CPDF_DocumentOCChecker::Usage::kView);
    context.DrawObjectList(&device, form, &matrix, options.Get());
  }
  // The handles go straight to the HDC once the block above has ended the device, and only for a
  // single selected object.
  if (m_selection.GetCount() == 1 && !m_pSubEditor) {
    m_selection.RecalcBounds();
    KWE_DrawFrameHandles(dc->m_hDC, m_selection.Frame());
  }
  if (m_pSubEditor) m_pSubEditor->OnPaint(dc);
}

void CKWE_FormEditor::OnTimer(UINT_PTR id) {
  if (m_pSubEditor) return m_pSubEditor->OnTimer(id);
  // FormAlive comes first, so the timer also notices a form that has gone. A negative GetKeyState
  // means the left button is down; the marker then rests.
  if (!FormAlive() || id != KWE_FORM_TIMER || !HasWindow() || ::GetKeyState(VK_LBUTTON) < 0) return;
  HDC dc = ::GetDC(m_pCanvas->m_hWnd);
  DrawAnts(dc);
  ::ReleaseDC(m_pCanvas->m_hWnd, dc);
}

int CKWE_FormEditor::CanUndo() { return m_pSubEditor ? m_pSubEditor->CanUndo() : m_undo.CanUndo(); }
int CKWE_FormEditor::CanRedo() { return m_pSubEditor ? m_pSubEditor->CanRedo() : m_undo.CanRedo(); }

int CKWE_FormEditor::QueryClose() {
  // A window whose form went closes by itself, behind the window the user
  // works in, whose tool stays.
  if (!m_pFormObject && m_pMgr && m_pMgr->GetActiveView() != m_pCanvas) return 1;
  if (m_pFormObject && FormAlive()) m_pFormObject->CalcBoundingBox();
  return CKWE_ObjectEditor::QueryClose();
}

// Takes ownership of the record: it is pushed on the undo list, or deleted when the form has gone.
// The objects must already be changed, as Regenerate writes them as they stand.
void CKWE_FormEditor::AddUndo(CKWE_ObjectUndo* record) {
  if (!Form()) {
    delete record;
    return;
  }
  m_undo.m_nLimit = m_pMgr ? uint32_t(m_pMgr->m_nUndoLimit) : KWE_DEFAULT_UNDO_LIMIT;
  m_undo.Push(record, 0);
  Regenerate();
}

void CKWE_FormEditor::UndoStep() {
  if (!Form()) return;
  m_undo.Undo();
  Regenerate();
}

void CKWE_FormEditor::RedoStep() {
  if (!Form()) return;
  m_undo.Redo();
  Regenerate();
}

// Only a changed form is written: each change writes it at once.
void CKWE_FormEditor::Regenerate() {
  CPDF_Form* form = Form();
  if (!form) return;
  {
    // The page's lock covers the writing alone and is released before the document is notified.
    CQZ_LockGuard guard(m_pPage->GetPDFPage()->GetLock());
    CPDF_ContentGenerator generator(form);
    generator.GenerateContent();
  }
  m_pFormObject->CalcBoundingBox();
  m_pDocument->SetModified(true);
  m_pDocument->PageChanged(m_pPage->GetPDFPage());
}

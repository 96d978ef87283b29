#include "editor/shell/frame/win/ckwemfcdoc.h"

#include "classlib/engine_strings.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/kwe_openclock.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/win/ikwe_editor.h"

IMPLEMENT_DYNCREATE(CKWEMFCDoc, CDocument)

// The document shell is the first thing a window's opening makes.
CKWEMFCDoc::CKWEMFCDoc() { KWE_StartOpenClock(); }

BEGIN_MESSAGE_MAP(CKWEMFCDoc, CDocument)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

BOOL CKWEMFCDoc::OnOpenDocument(const WCHAR* pszPathName) {
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  if (!mgr) return FALSE;
  CKWE_PageCanvas* canvas = mgr->GetActiveView();
  CKWE_PDFDocument* doc = mgr->OpenDocument(Utf8FromCString(pszPathName));
  if (doc) {
    m_pPDFDocument = doc;
    SetPathName(pszPathName, TRUE);
    return TRUE;
  }
  CString text;
  text.LoadString(IDS_OPEN_FAILED);
  AfxMessageBox(text, MB_OK);
  CFrameWnd* frame = canvas ? canvas->GetChildFrame() : nullptr;
  if (frame && frame->m_hWnd) frame->SendMessage(WM_SETFOCUS);
  return FALSE;
}

BOOL CKWEMFCDoc::SaveModified() {
  POSITION pos = GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CKWEMFCView*>(GetNextView(pos)) : nullptr;
  IKWE_Editor* editor = view ? CKWE_ToolMgr::EditorOf(view->m_pCanvas) : nullptr;
  // Without an editor there is nothing the user could lose. The image
  // editor asks about its own changes; the document's question is left to
  // the window that shows its pages, unless this one is the last to show it.
  if (!editor || !IsModified()) return TRUE;
  if (!m_pPDFDocument) return FALSE;
  if (editor->GetMode() == KWE_EDITOR_IMAGE && KWE_GetApp()->IsDocumentShown(m_pPDFDocument, this))
    return TRUE;
  CString path = CStringFromUtf8(m_pPDFDocument->GetPathName());
  int slash = path.ReverseFind(L'\\');
  CString name = slash >= 0 ? path.Mid(slash + 1) : path;
  if (name.IsEmpty()) name.LoadString(IDS_UNTITLED);
  CString text, caption;
  // The name is an argument of the message, never its format.
  AfxFormatString1(text, IDS_ASK_SAVE, name);
  caption.LoadString(IDS_ASK_SAVE_CAPTION);
  int answer = ::MessageBoxW(view->m_hWnd, text, caption, MB_YESNOCANCEL);
  if (answer == IDCANCEL) {
    if (CKWE_ToolMgr* mgr = KWE_GetToolMgr()) mgr->m_bClosing = FALSE;
    return FALSE;
  }
  if (answer == IDYES && !m_pPDFDocument->Save()) {
    // A failed save keeps the window and the changes.
    if (CKWE_ToolMgr* mgr = KWE_GetToolMgr()) mgr->m_bClosing = FALSE;
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CKWEMFCDoc::OnCloseDocument() {
  CKWE_PDFDocument* doc = m_pPDFDocument;
  m_pPDFDocument = nullptr;
  bool held = doc && (doc->GetEditorCount() > 0 || KWE_GetApp()->IsDocumentShown(doc));
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  if (doc && !held && mgr) mgr->CloseDocument(doc);
  CDocument::OnCloseDocument();
}

void CKWEMFCDoc::OnFileSaveAs() {
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  if (!mgr || !KWE_CommandMayRun(ID_FILE_SAVE_AS)) return;
  mgr->SaveActiveDocumentAs(0);
  if (m_pPDFDocument && !m_pPDFDocument->GetPathName().IsEmpty())
    SetPathName(CStringFromUtf8(m_pPDFDocument->GetPathName()), FALSE);
}

void CKWEMFCDoc::OnFileSave() {
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  if (mgr && KWE_CommandMayRun(ID_FILE_SAVE)) mgr->SaveActiveDocument(0);
}

/*
 * Builds documents with their frames and views from runtime classes and keeps track of them. The
 * manager owns the templates and each template owns its documents, so deleting the manager takes
 * everything down. Opening starts in the manager, which returns a document already open under that
 * path or hands the path to its first template. The template then creates the document, makes a
 * frame for it, loads the contents and finally runs the initial update. SaveAllModified and
 * CloseAllDocuments walk the same two levels of lists.
 */
#include "classlib/cdoctemplate.h"

#include "classlib/afx_globals.h"
#include "classlib/cdocument.h"
#include "classlib/cframewnd.h"
#include "classlib/common_dialogs.h"
#include "classlib/cview.h"
#include "classlib/cwinapp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {
  // The names are loaded here and the menu and accelerators only in LoadTemplate, so GetDocString
  // doesn't depend on that call.
  m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate() {
  while (!m_docList.IsEmpty()) {
    auto* doc = static_cast<CDocument*>(m_docList.RemoveHead());
    // Without this the document's destructor would call RemoveDocument on the template that is
    // being destroyed.
    doc->m_pDocTemplate = nullptr;
    delete doc;
  }
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

// Loads only what is still null, so calling it again leaks no handles.
void CDocTemplate::LoadTemplate() {
  HINSTANCE module = AfxResourceHandle();
  if (!m_hMenuShared) m_hMenuShared = ::LoadMenuW(module, MAKEINTRESOURCEW(m_nIDResource));
  if (!m_hAccelTable) m_hAccelTable = ::LoadAcceleratorsW(module, MAKEINTRESOURCEW(m_nIDResource));
}

// Skips one newline for each step of the index, then takes the text up to the next one. In
// "\nDoc\nNew", docName (1) starts at 1 and ends at 4, giving "Doc"; filterName (3) runs out of
// newlines and fails. FALSE covers both a missing and an empty field.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  for (int i = 0; i < index; ++i) {
    start = m_strDocStrings.Find(L'\n', start);
    if (start < 0) return FALSE;
    ++start;
  }
  int end = m_strDocStrings.Find(L'\n', start);
  // The last field has no newline after it and runs to the end of the string.
  rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  m_docList.AddTail(pDoc);
  pDoc->m_pDocTemplate = this;
}

// Only unlinks the document and doesn't delete it; a document that isn't in the list is accepted.
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  POSITION pos = m_docList.Find(pDoc);
  if (pos) m_docList.RemoveAt(pos);
  pDoc->m_pDocTemplate = nullptr;
}

// The new document joins the list at once, so whoever gives up on it later can simply delete it:
// its destructor takes it off the list.
CDocument* CDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  auto* doc = dynamic_cast<CDocument*>(object);
  if (!doc) {
    // The class made an object that is no document, or none at all; deleting null does nothing.
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

// The context tells the frame which view class to create and which document to attach. On failure
// pDoc is left alone and stays with the caller.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewDocTemplate = this;
  context.m_pCurrentFrame = pOther;
  CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  // A frame that fails to load has deleted itself.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDoc) {
  CString title;
  if (!GetDocString(title, docName)) title = L"Untitled";
  pDoc->SetTitle(title);
}

// Stops at the first document that refuses, but those saved before it stay saved.
BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  }
  return TRUE;
}

// Asks no questions about unsaved changes; a caller that wants the prompts runs SaveAllModified
// first.
void CDocTemplate::CloseAllDocuments(BOOL) {
  // The position moves on before a document closes and leaves the list.
  for (POSITION pos = GetFirstDocPosition(); pos;) GetNextDoc(pos)->OnCloseDocument();
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                     CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() = default;

CFrameWnd* CMultiDocTemplate::OpenInNewFrame(CDocument* doc, const WCHAR* pszPathName) {
  // The title comes first: the window is made with it.
  if (pszPathName)
    doc->SetTitle(CDocument::TitleOfPath(pszPathName));
  else
    SetDefaultTitle(doc);
  // The frame exists before the contents are read, so the views are already attached when the
  // document loads.
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  if (!frame) return nullptr;
  bool opened;
  if (pszPathName) {
    CWaitCursor wait;
    opened = doc->OnOpenDocument(pszPathName);
    // Set only after success, so a file that fails to open doesn't enter the recent file list.
    if (opened) doc->SetPathName(pszPathName);
  } else {
    opened = doc->OnNewDocument();
    // A failed attempt uses up no number, and closing a document gives none back.
    if (opened) ++m_nUntitledCount;
  }
  if (opened) return frame;
  // The document itself survives this, since the caller has switched off m_bAutoDelete; the caller
  // deletes it.
  frame->DestroyWindow();
  return nullptr;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const WCHAR* pszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // a failing frame must not take the document with it
  CFrameWnd* frame = nullptr;
  {
    // Making the window may show and hide the main frame's bars several
    // times over: they are laid out once, before the window shows.
    CWnd* main = AfxMainWnd();
    CFrameLayoutHold hold(main ? main->AsFrameWnd() : nullptr);
    frame = OpenInNewFrame(doc, pszPathName);
  }
  if (!frame) {
    // The destructor also removes the document from this template's list.
    delete doc;
    return nullptr;
  }
  // From here on, losing the last view closes and deletes the document as usual.
  doc->m_bAutoDelete = autoDelete;
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

// Numbers the titles from 1: with the name "Doc" and a count of 0 the title is "Doc1". The count
// goes up later, in OpenInNewFrame, once the document has started.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDoc) {
  CString title;
  if (!GetDocString(title, docName)) title = L"Untitled";
  title.AppendFormat(L"%u", m_nUntitledCount + 1);
  pDoc->SetTitle(title);
}

CDocManager::~CDocManager() {
  while (!m_templateList.IsEmpty()) delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
}

// Takes ownership: the manager's destructor deletes the template, so it must have been allocated
// with new.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  pTemplate->LoadTemplate();
  m_templateList.AddTail(pTemplate);
}

int CDocManager::GetOpenDocumentCount() const {
  int count = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* tmpl = GetNextDocTemplate(pos);
    // GetNextDoc is called just to advance the position; its result isn't needed.
    for (POSITION doc = tmpl->GetFirstDocPosition(); doc; tmpl->GetNextDoc(doc)) ++count;
  }
  return count;
}

CDocument* CDocManager::OpenDocumentFile(const WCHAR* pszFileName) {
  if (m_templateList.IsEmpty() || !pszFileName) return nullptr;
  WCHAR full[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameW(pszFileName, ARRAYSIZE(full), full, nullptr);
  // A result at or above the buffer size is the length needed, not a length written, so the name
  // is then used as it was given.
  CString path = (length > 0 && length < ARRAYSIZE(full)) ? CString(full) : CString(pszFileName);
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* tmpl = GetNextDocTemplate(pos);
    for (POSITION docPos = tmpl->GetFirstDocPosition(); docPos;) {
      CDocument* doc = tmpl->GetNextDoc(docPos);
      if (doc->GetPathName().CompareNoCase(path) != 0) continue;
      // A document without views is still returned, with no window to activate.
      POSITION viewPos = doc->GetFirstViewPosition();
      if (viewPos) {
        CFrameWnd* frame = doc->GetNextView(viewPos)->GetParentFrame();
        if (frame) frame->ActivateFrame();
      }
      return doc;
    }
  }
  // The first template takes every file that isn't open yet, whatever its extension.
  POSITION first = GetFirstDocTemplatePosition();
  return GetNextDocTemplate(first)->OpenDocumentFile(path);
}

void CDocManager::OnFileNew() {
  if (m_templateList.IsEmpty()) return;
  POSITION first = GetFirstDocTemplatePosition();
  GetNextDocTemplate(first)->OpenDocumentFile(nullptr);
}

// Goes through the application object rather than this class's own OpenDocumentFile, so the
// application's handling of opened files applies.
void CDocManager::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, L"Open", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  AfxApp()->OpenDocumentFile(name);
}

// A null pTemplate offers the filters of all templates, otherwise only that template's. fileName
// seeds the dialog and is replaced only when the user confirms.
BOOL CDocManager::DoPromptFileName(CString& fileName, const WCHAR* pszTitle, DWORD lFlags,
                                   BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
  CString filter;
  CString defaultExt;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* tmpl = GetNextDocTemplate(pos);
    if (pTemplate && tmpl != pTemplate) continue;
    CString name;
    CString ext;
    if (!tmpl->GetDocString(name, CDocTemplate::filterName) ||
        !tmpl->GetDocString(ext, CDocTemplate::filterExt)) {
      continue;
    }
    // The first template with a usable filter sets the default extension, without its dot: ".txt"
    // becomes "txt".
    if (defaultExt.IsEmpty()) defaultExt = ext.Mid(ext.Left(1) == L"." ? 1 : 0);
    // Each filter is a pair of label and pattern: "Text" with ".txt" adds "Text|*.txt|".
    filter += name + L"|*" + ext + L"|";
  }
  filter += L"All Files (*.*)|*.*|";
  CFileDialog dialog(bOpenFileDialog, defaultExt.IsEmpty() ? nullptr : defaultExt.GetString(),
                     fileName, lFlags, filter);
  dialog.m_ofn.lpstrTitle = pszTitle;
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

// One refusal ends the walk, so FALSE tells the caller not to go on closing.
BOOL CDocManager::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
  }
}

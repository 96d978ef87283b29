/*
 * Manages a document's views, titles, saving and lifetime. Views join and leave through AddView
 * and RemoveView, and each change either renumbers the frames or, when the last view goes and
 * m_bAutoDelete is set, closes and deletes the document. Saving runs from SaveModified or
 * DoFileSave through DoSave to OnSaveDocument. The versions here of the new, open and save steps
 * handle only the state common to all documents, and neither read nor write contents.
 */
#include "classlib/cdocument.h"

#include "classlib/afx_globals.h"
#include "classlib/cdoctemplate.h"
#include "classlib/cframewnd.h"
#include "classlib/command_ids.h"
#include "classlib/cview.h"
#include "classlib/cwinapp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

CString CDocument::TitleOfPath(const CString& path) {
  // The later of the two separators wins. "C:\docs\a.txt" has its last at 7, so the title starts
  // at 8; with none, -1 + 1 takes the whole path.
  int slash = path.ReverseFind(L'\\');
  int other = path.ReverseFind(L'/');
  return path.Mid((slash > other ? slash : other) + 1);
}

// Detaches the views without destroying them, so none keeps a pointer to the dead document.
CDocument::~CDocument() {
  for (POSITION pos = GetFirstViewPosition(); pos;) GetNextView(pos)->m_pDocument = nullptr;
  m_viewList.RemoveAll();
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const WCHAR* pszTitle) {
  m_strTitle = pszTitle;
  UpdateFrameCounts();
}

void CDocument::SetPathName(const WCHAR* pszPathName, BOOL bAddToMRU) {
  CString full;
  DWORD length = ::GetFullPathNameW(pszPathName, 0, nullptr, nullptr);
  if (length > 0) {
    DWORD written =
        ::GetFullPathNameW(pszPathName, length, full.GetBuffer(static_cast<int>(length)), nullptr);
    // The first call returned the size with the terminator, the second returns the length without
    // it, so success means written < length. Otherwise the string ends up empty and the given path
    // is used below.
    full.ReleaseBuffer(written < length ? static_cast<int>(written) : 0);
  }
  m_strPathName = full.IsEmpty() ? CString(pszPathName) : full;
  SetTitle(TitleOfPath(m_strPathName));
  CWinApp* app = AfxApp();
  if (bAddToMRU && app) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

// May delete the document by way of OnChangedViewList, so callers must not touch it afterwards
// unless m_bAutoDelete is off.
void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

// Skips the sender, which already shows its own change; a null sender updates all views.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}

// Collects each frame once, even if it holds several views. Two frames are numbered 1 and 2 in
// view order; a single one gets -1, meaning no number.
void CDocument::UpdateFrameCounts() {
  CPtrList frames;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
    if (frame && !frames.Find(frame)) frames.AddTail(frame);
  }
  int count = static_cast<int>(frames.GetCount());
  int number = 1;
  for (POSITION pos = frames.GetHeadPosition(); pos;) {
    auto* frame = static_cast<CFrameWnd*>(frames.GetNext(pos));
    frame->m_nWindow = count > 1 ? number++ : -1;
    frame->OnUpdateFrameTitle(TRUE);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const WCHAR* pszPathName) {
  HANDLE file = ::CreateFileW(pszPathName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  ::CloseHandle(file);
  // The old contents are dropped only after the file proved readable, so a failed open leaves them
  // in place.
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const WCHAR*) {
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // The frames go first; the document must outlive the removal of its views.
  BOOL autoDelete = m_bAutoDelete;
  // Otherwise removing the last view inside the loop would enter this function again and delete
  // the document under it.
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    auto* view = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* frame = view->GetParentFrame();
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    // Guarantees progress: a view still at the head after its window is gone would keep the loop
    // running forever.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // Must stay last, as no member may be used after it.
  if (m_bAutoDelete) delete this;
}

// TRUE means the caller may go on, which includes answering No. A Save As that is cancelled
// returns FALSE and so also stops the closing.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : TitleOfPath(m_strPathName);
  CString prompt;
  prompt.Format(L"Save changes to %s?", name.GetString());
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    if (GetNextView(pos)->GetParentFrame() != pFrame) return TRUE;  // another window stays
  }
  return SaveModified();
}

BOOL CDocument::DoFileSave() {
  return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

// An empty or null path asks for a name, suggesting the title. With bReplace FALSE the document is
// written under the name but keeps its own path and title.
BOOL CDocument::DoSave(const WCHAR* pszPathName, BOOL bReplace) {
  CString name(pszPathName);
  if (name.IsEmpty()) {
    CWinApp* app = AfxApp();
    name = m_strTitle;
    if (!app || !app->DoPromptFileName(name, L"Save As", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                       FALSE, m_pDocTemplate)) {
      return FALSE;
    }
  }
  if (!OnSaveDocument(name)) return FALSE;
  if (bReplace) SetPathName(name);
  return TRUE;
}

void CDocument::OnFileClose() {
  if (SaveModified()) OnCloseDocument();
}

// The document's own handlers come first; the template only sees commands they leave unhandled.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

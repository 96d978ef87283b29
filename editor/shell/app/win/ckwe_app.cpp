/*
 * Runs the editor as a class-library application around one owned controller, m_pToolMgr, and
 * answers which open window shows which document. InitInstance builds everything up; Shutdown,
 * reached from ExitInstance and again from the destructor, takes down the controller and COM.
 * Opening a document and the web page and update commands go through the controller, so they first
 * check that it exists. The document lookups share one walk over the document shells: a shell is
 * the class library's document and points to the CKWE_PDFDocument it shows. RebindDocumentPath
 * changes those pointers before it lets a document go.
 */
#include "editor/shell/app/win/ckwe_app.h"

#include <objbase.h>

#include "base/win32/cqz_win32os.h"
#include "classlib/cdoctemplate.h"
#include "classlib/engine_strings.h"
#include "editor/shell/app/kwe_commandline.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_aboutdlg.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/win/cchildframe.h"
#include "editor/shell/frame/win/ckwemfcdoc.h"
#include "editor/shell/frame/win/ckwemfcview.h"
#include "editor/shell/frame/win/cmainframe.h"

BEGIN_MESSAGE_MAP(CKWE_App, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_HOME_PAGE, OnHomePage)
ON_COMMAND(ID_SUPPORT_PAGE, OnSupportPage)
ON_COMMAND(ID_CHECK_UPDATE, OnCheckForUpdate)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

namespace {

// The recent-file list's length.
constexpr UINT kRecentFiles = 4;
// The property window's place below the toolbars, from the frame's top, and
// its gap to the frame's right edge.
constexpr int kPropertyWindowTop = 80;
constexpr int kPropertyWindowGap = 4;

}  // namespace

// Null when the running application is not the editor (a test harness).
CKWE_App* KWE_GetApp() { return dynamic_cast<CKWE_App*>(AfxApp()); }
CKWE_ToolMgr* KWE_GetToolMgr() { return KWE_GetApp() ? KWE_GetApp()->m_pToolMgr : nullptr; }
void KWE_AddToRecentFiles(const WCHAR* pszPath) {
  if (KWE_GetApp()) KWE_GetApp()->AddToRecentFileList(pszPath);
}

// Covers a run that never reached ExitInstance; after a normal exit Shutdown finds nothing left to
// do.
CKWE_App::~CKWE_App() { Shutdown(); }

// A FALSE return undoes nothing here: the controller and COM stay up until Shutdown releases them.
BOOL CKWE_App::InitInstance() {
  QZ_InstallWin32OS();
  AfxEnableControlContainer();
  Enable3dControlsStatic();
  SetRegistryKey(L"Zelto Software");
  LoadStdProfileSettings(kRecentFiles);
  AddDocTemplate(new CMultiDocTemplate(IDR_KWETYPE, RUNTIME_CLASS(CKWEMFCDoc),
                                       RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CKWEMFCView)));
  // S_FALSE, COM already started on this thread, counts as success and also needs its own
  // CoUninitialize. A failure such as a different threading model must not be balanced, hence the
  // flag.
  m_bComStarted = SUCCEEDED(::CoInitializeEx(
      nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY));
  m_pToolMgr = new CKWE_ToolMgr;
  m_pToolMgr->StartPdfEngine();
  m_pToolMgr->InitBookmarkPanel();

  auto* frame = new CMainFrame;
  // A frame whose window could not be made has deleted itself.
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr))
    return FALSE;
  m_pMainWnd = frame;
  // The first template is the one added above, so it is used without a null check. Its shared menu
  // serves the document windows; the frame's default menu serves when none is open.
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = GetNextDocTemplate(pos);
  tmpl->m_hMenuShared = frame->BuildDocumentMenu();
  frame->m_hMenuDefault = frame->BuildMainMenu();
  frame->OnUpdateFrameMenu(frame->m_hMenuDefault);
  frame->DragAcceptFiles(TRUE);

  CCommandLineInfo cmdInfo;
  cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
  ParseCommandLine(cmdInfo);  // a file argument opens nothing here: the tail is opened below
  if (!ProcessShellCommand(cmdInfo)) return FALSE;

  m_nCmdShow = SW_SHOWMAXIMIZED;
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  // Windows may replace the state asked for in a process's first ShowWindow with the one its
  // launcher chose, so the second call makes the maximized state hold.
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  frame->UpdateWindow();
  // Comes after maximizing because the place is worked out from the frame's final client width.
  PlacePropertyWindow();
  // Must precede ShowComments, which takes the comment setting from the controller.
  m_pToolMgr->LoadSettings();
  frame->ShowComments(m_pToolMgr->m_bShowComments);
  OpenCommandTailFile();
  return TRUE;
}

void CKWE_App::PlacePropertyWindow() {
  CWnd* property = m_pToolMgr->m_pPropertyWnd;
  if (!property || !property->m_hWnd || !m_pMainWnd) return;
  CRect frame, rect;
  m_pMainWnd->GetClientRect(&frame);
  property->GetClientRect(&rect);
  // Aligned to the right edge: with a client area 1920 wide and a window of 300 by 500, left is
  // 1920 - 300 - 4 = 1616, right 1916, top 80 and bottom 580.
  CRect placed(frame.right - rect.Width() - kPropertyWindowGap, frame.top + kPropertyWindowTop,
               frame.right - kPropertyWindowGap, frame.top + kPropertyWindowTop + rect.Height());
  property->MoveWindow(&placed, TRUE);
}

void CKWE_App::OpenCommandTailFile() {
  if (!m_lpCmdLine) return;
  std::u16string tail(reinterpret_cast<const char16_t*>(m_lpCmdLine));
  std::u16string path = KWE_CommandTailPath(tail);
  if (path.empty()) return;
  const WCHAR* name = reinterpret_cast<const WCHAR*>(path.c_str());
  // A tail that names nothing on disk is dropped without a message, and start-up goes on with no
  // document.
  if (::GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES) return;
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate* tmpl = pos ? GetNextDocTemplate(pos) : nullptr;
  if (tmpl) tmpl->OpenDocumentFile(name, TRUE);
}

int CKWE_App::ExitInstance() {
  // The base class finishes first, while the controller still exists, and its exit code is what
  // the caller gets.
  int code = CWinApp::ExitInstance();
  Shutdown();
  return code;
}

// Each part is guarded by its own pointer or flag, which is cleared afterwards, so a second call
// does nothing. COM goes last because the controller was made after it.
void CKWE_App::Shutdown() {
  if (m_pToolMgr) {
    m_pToolMgr->ReleaseBookmarkPanel();
    m_pToolMgr->Release();
    m_pToolMgr = nullptr;
  }
  if (m_bComStarted) {
    ::CoUninitialize();
    m_bComStarted = FALSE;
  }
}

CDocument* CKWE_App::OpenDocumentFile(const WCHAR* pszFileName) {
  // The question has an effect of its own: CanLeaveTool closes the page editor's sub-editor, so it
  // is asked before anything is opened.
  if (!m_pToolMgr || !m_pToolMgr->CanLeaveTool()) return nullptr;
  return CWinApp::OpenDocumentFile(pszFileName);
}

template <typename Fn>
void CKWE_App::ForEachDocumentShell(Fn fn) {
  for (POSITION t = GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* tmpl = GetNextDocTemplate(t);
    for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
      // GetNextDoc moves the position on before fn runs. Documents of another class are passed
      // over.
      auto* shell = dynamic_cast<CKWEMFCDoc*>(tmpl->GetNextDoc(d));
      if (shell && fn(shell)) return;
    }
  }
}

// Compares the path the window's shell holds, whereas FindOtherDocument asks the document itself.
// A shell without a document is no match even when its path is equal.
CKWE_PDFDocument* CKWE_App::FindDocumentByPath(const CQZ_String8& path) {
  CKWE_PDFDocument* found = nullptr;
  ForEachDocumentShell([&](CKWEMFCDoc* shell) {
    if (!shell->m_pPDFDocument || Utf8FromCString(shell->GetPathName()) != path) return false;
    found = shell->m_pPDFDocument;
    return true;
  });
  return found;
}

CKWE_PDFDocument* CKWE_App::FindOtherDocument(const CQZ_String8& path,
                                              const CKWE_PDFDocument* except) {
  CKWE_PDFDocument* found = nullptr;
  ForEachDocumentShell([&](CKWEMFCDoc* shell) {
    CKWE_PDFDocument* doc = shell->m_pPDFDocument;
    if (!doc || doc == except || !doc->IsDocumentAt(path)) return false;
    found = doc;
    return true;
  });
  return found;
}

bool CKWE_App::IsDocumentShown(const CKWE_PDFDocument* doc, const CDocument* except) {
  bool shown = false;
  ForEachDocumentShell([&](CKWEMFCDoc* shell) {
    // Assigns the whole condition and returns it, so the walk stops at the first match and the
    // variable stays false when there is none.
    return shown = shell != except && shell->m_pPDFDocument == doc;
  });
  return shown;
}

BOOL CKWE_App::RebindDocumentPath(const CQZ_String8& path, CKWE_PDFDocument* doc) {
  BOOL rebound = FALSE;
  ForEachDocumentShell([&](CKWEMFCDoc* shell) {
    if (Utf8FromCString(shell->GetPathName()) != path) return false;
    CKWE_PDFDocument* other = shell->m_pPDFDocument;
    if (other && other != doc) {
      doc->AddEditors(&other->m_editors);
      // Emptied so that the document about to be deleted no longer lists editors that now belong
      // to doc.
      other->m_editors.SetSize(0);
      // Every window of the other document shows this one before the other
      // goes, so that a second window of it finds no document to delete again.
      ForEachDocumentShell([&](CKWEMFCDoc* window) {
        if (window->m_pPDFDocument == other) window->m_pPDFDocument = doc;
        return false;
      });
      // Also clears the controller's active document when that was the one deleted.
      if (m_pToolMgr) m_pToolMgr->CloseDocument(other);
      rebound = TRUE;
    }
    // Keeps the walk going, since several windows may hold the path with different documents.
    return false;
  });
  return rebound;
}

void CKWE_App::OnAppAbout() {
  CKWE_AboutDlg about(FALSE);
  about.DoModal();
}

void CKWE_App::OnHomePage() {
  if (m_pToolMgr) m_pToolMgr->OpenHomePage();
}

void CKWE_App::OnSupportPage() {
  if (m_pToolMgr) m_pToolMgr->OpenSupportPage();
}

void CKWE_App::OnCheckForUpdate() {
  if (m_pToolMgr) m_pToolMgr->CheckForUpdate();
}

// The application: brings the editor up in a fixed order (class-library
// services, the document template, COM, the controller and the PDF engine,
// the bookmark panel, the main frame, the command line, the settings),
// opens the file named by the command tail, guards every document open by
// the current tool, keeps the windows' documents in step after Save As, and
// shuts everything down in the reverse order.
#pragma once

#include "base/cqz_string8.h"
#include "classlib/cwinapp.h"

class CKWE_PDFDocument;
class CKWE_ToolMgr;
class CKWEMFCDoc;

class CKWE_App : public CWinApp {
 public:
  CKWE_App() : CWinApp(nullptr) {}
  ~CKWE_App() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Null without a controller or when the current tool refuses to be left.
  CDocument* OpenDocumentFile(const WCHAR* pszFileName) override;

  // The document of the first window whose path equals the path byte for byte.
  CKWE_PDFDocument* FindDocumentByPath(const CQZ_String8& path);
  // Another open document at the path (as the document compares paths).
  CKWE_PDFDocument* FindOtherDocument(const CQZ_String8& path, const CKWE_PDFDocument* except);
  // Windows showing the path now show doc; their former documents hand
  // their editors over and are deleted. TRUE when a window was re-pointed.
  BOOL RebindDocumentPath(const CQZ_String8& path, CKWE_PDFDocument* doc);
  // Whether a window shows the document; besides the given shell's.
  bool IsDocumentShown(const CKWE_PDFDocument* doc, const CDocument* except = nullptr);

  CKWE_ToolMgr* m_pToolMgr = nullptr;  // owned

 protected:
  // Opens the command tail as a document when a file or folder of that
  // name exists; nothing in it is run.
  void OpenCommandTailFile();
  void PlacePropertyWindow();
  void Shutdown();
  // Calls fn for every document shell of every template until it answers true.
  template <typename Fn>
  void ForEachDocumentShell(Fn fn);

  afx_msg void OnAppAbout();
  afx_msg void OnHomePage();
  afx_msg void OnSupportPage();
  afx_msg void OnCheckForUpdate();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bComStarted = FALSE;
};

CKWE_App* KWE_GetApp();
// The controller of the application, null before start-up made it.
CKWE_ToolMgr* KWE_GetToolMgr();
void KWE_AddToRecentFiles(const WCHAR* pszPath);

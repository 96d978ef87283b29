// The application: the one CWinApp object of the program, made by static
// initialisation; the library's WinMain fills in its start-up values and
// runs InitInstance, then the message loop. Settings live in the registry
// under HKEY_CURRENT_USER\Software\<registry key>\<profile name> once
// SetRegistryKey has been called (in the profile file before).
#pragma once

#include "classlib/afx_globals.h"
#include "classlib/ccommandlineinfo.h"
#include "classlib/crecentfilelist.h"
#include "classlib/cwinthread.h"

class CDocTemplate;
class CDocManager;
class CPrintDialog;

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(const WCHAR* pszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitApplication() { return TRUE; }
  BOOL InitInstance() override { return TRUE; }
  int ExitInstance() override;  // saves the recent-file list
  int Run() override;

  // Documents: the templates are the application's (deleted with it). A
  // file already open is shown rather than opened again; without templates
  // the answer is null.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(const WCHAR* pszFileName);
  // Asks every document about its unsaved changes; FALSE when one cancels.
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  BOOL DoPromptFileName(CString& fileName, const WCHAR* pszTitle, DWORD lFlags,
                        BOOL bOpenFileDialog, CDocTemplate* pTemplate);

  // The printer: the selection the application keeps (the system's default
  // until set-up picks another). Handles given to SelectPrinter become the
  // application's.
  void SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld = TRUE);
  BOOL GetPrinterDeviceDefaults(PRINTDLGW* pPrintDlg);
  // Runs the dialog on the application's printer and keeps what was chosen.
  virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
  virtual void AddToRecentFileList(const WCHAR* pszPathName);
  virtual int DoMessageBox(const WCHAR* pszPrompt, UINT nType, UINT nIDPrompt);
  // nCode 1 shows the wait cursor (counted), -1 ends one, 0 shows it again.
  virtual void DoWaitCursor(int nCode);

  // 3-D controls are the system's own look today: nothing to enable.
  BOOL Enable3dControls() { return TRUE; }
  BOOL Enable3dControlsStatic() { return TRUE; }

  void SetRegistryKey(const WCHAR* pszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  // Reads the recent-file list of nMaxMRU entries (0 for none; at most 16).
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  // Open keys the caller closes; null without a registry key or on failure.
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(const WCHAR* pszSection);
  UINT GetProfileInt(const WCHAR* pszSection, const WCHAR* pszEntry, int nDefault);
  BOOL WriteProfileInt(const WCHAR* pszSection, const WCHAR* pszEntry, int nValue);
  CString GetProfileString(const WCHAR* pszSection, const WCHAR* pszEntry,
                           const WCHAR* pszDefault = nullptr);
  // A null entry removes the section, a null value the entry.
  BOOL WriteProfileString(const WCHAR* pszSection, const WCHAR* pszEntry, const WCHAR* pszValue);
  // *ppData is allocated with new[] for the caller.
  BOOL GetProfileBinary(const WCHAR* pszSection, const WCHAR* pszEntry, BYTE** ppData,
                        UINT* pBytes);
  BOOL WriteProfileBinary(const WCHAR* pszSection, const WCHAR* pszEntry, const BYTE* pData,
                          UINT nBytes);

  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // Runs the parsed shell command; FALSE when it failed (the program ends).
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

  HCURSOR LoadCursor(UINT nIDResource) const {
    return ::LoadCursorW(AfxResourceHandle(), MAKEINTRESOURCEW(nIDResource));
  }
  HCURSOR LoadStandardCursor(const WCHAR* pszCursorName) const {
    return ::LoadCursorW(nullptr, pszCursorName);
  }
  HICON LoadIcon(UINT nIDResource) const {
    return ::LoadIconW(AfxResourceHandle(), MAKEINTRESOURCEW(nIDResource));
  }
  HICON LoadStandardIcon(const WCHAR* pszIconName) const {
    return ::LoadIconW(nullptr, pszIconName);
  }

  HINSTANCE m_hInstance = nullptr;
  HINSTANCE m_hPrevInstance = nullptr;
  WCHAR* m_lpCmdLine = nullptr;  // the command tail
  int m_nCmdShow = SW_SHOWNORMAL;
  const WCHAR* m_pszAppName = nullptr;
  const WCHAR* m_pszExeName = nullptr;
  const WCHAR* m_pszRegistryKey = nullptr;
  const WCHAR* m_pszProfileName = nullptr;
  CRecentFileList* m_pRecentFileList = nullptr;
  CDocManager* m_pDocManager = nullptr;
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;

 protected:
  // The standard commands a program maps to ID_FILE_NEW, ID_FILE_OPEN and
  // ID_FILE_PRINT_SETUP.
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFilePrintSetup();
  afx_msg void OnAppExit();
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  DECLARE_MESSAGE_MAP()

 private:
  friend int AfxWinMain(HINSTANCE, HINSTANCE, WCHAR*, int);
  void SetNames();
  void UpdatePrinterSelection(BOOL bForceDefaults);
  CString m_strAppName;
  CString m_strExeName;
  CString m_strRegistryKey;
  CString m_strProfileName;
  int m_nWaitCursorCount = 0;
  HCURSOR m_hcurWaitCursorRestore = nullptr;
};

// Drives the application: called by the library's WinMain.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, WCHAR* pszCmdLine, int nCmdShow);

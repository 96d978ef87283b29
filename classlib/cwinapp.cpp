/*
 * Runs the program from start-up to exit and keeps what belongs to it as a whole: names, settings,
 * document templates, printer and recent files. The constructor registers the object in g_app,
 * where AfxWinMain finds it, fills in the instance values, settles the names and goes through
 * InitInstance to Run or, on failure, straight to ExitInstance. The profile methods choose between
 * registry and profile file by whether m_strRegistryKey is empty, so SetRegistryKey has to come
 * before the first setting is read or written. Document calls are passed to a manager that exists
 * only after the first AddDocTemplate.
 */
#include "classlib/cwinapp.h"

#include "classlib/cdoctemplate.h"
#include "classlib/command_ids.h"
#include "classlib/common_dialogs.h"
#include "classlib/cwnd.h"
#include "classlib/thread_state.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

// Set by the constructor and cleared by the destructor; AfxApp returns null outside that span.
CWinApp* g_app = nullptr;

// The recent-file list has one menu id per entry.
const UINT kMaxRecentFiles = ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1;

// Gives the file name without folder and extension: C:\Tools\Edit.exe becomes Edit. With no
// backslash ReverseFind yields -1 and Mid starts at 0, keeping the whole name; a name whose only
// dot comes first is kept whole too.
CString ModuleBaseName(HINSTANCE module) {
  WCHAR path[MAX_PATH] = {};
  ::GetModuleFileNameW(module, path, MAX_PATH);
  CString name(path);
  name = name.Mid(name.ReverseFind(L'\\') + 1);
  int dot = name.ReverseFind(L'.');
  return dot > 0 ? name.Left(dot) : name;
}

// Opens the key or creates it. A null parent gives null, so a chain of calls needs no check
// between its steps. The caller closes the result.
HKEY CreateKey(HKEY parent, const WCHAR* name) {
  HKEY key = nullptr;
  if (!parent) return nullptr;
  if (::RegCreateKeyExW(parent, name, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

// Reads a value of the given type; FALSE when it is missing or of another type.
BOOL ReadValue(HKEY key, const WCHAR* entry, DWORD wantedType, CString* text,
               std::vector<BYTE>* bytes) {
  DWORD type = 0, size = 0;
  // The first query fetches only type and size, to reject a wrong type and size the buffer.
  if (!key || ::RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != wantedType) {
    return FALSE;
  }
  // The extra zeroed character terminates the text even when the value was stored without a
  // terminator.
  std::vector<BYTE> data(size + sizeof(WCHAR));
  if (::RegQueryValueExW(key, entry, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return FALSE;
  // The length still counts a stored terminator: "ab" saved in 6 bytes gives 3 characters here,
  // and ReleaseBuffer cuts them to 2.
  if (text)
    *text = CString(reinterpret_cast<const WCHAR*>(data.data()),
                    static_cast<int>(size / sizeof(WCHAR)));
  if (text) text->ReleaseBuffer();  // a stored terminator is not part of the text
  if (bytes) bytes->assign(data.begin(), data.begin() + size);
  return TRUE;
}

}  // namespace

CWinApp* AfxApp() { return g_app; }

CWinApp::CWinApp(const WCHAR* pszAppName) {
  g_app = this;
  if (pszAppName) m_strAppName = pszAppName;
  // The public m_psz pointers point into the private strings, so each must be set again whenever
  // its string changes.
  m_pszAppName = m_strAppName.IsEmpty() ? nullptr : m_strAppName.GetString();
  // The application object is made during static initialisation, on the
  // thread that will run its message loop.
  BindToCurrentThread();
  m_bAutoDelete = FALSE;
}

CWinApp::~CWinApp() {
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (m_hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames) ::GlobalFree(m_hDevNames);
  if (g_app == this) g_app = nullptr;
}

// The application name is the one given to the constructor, else the AFX_IDS_APP_TITLE string,
// else the module's base name. Without a registry key the profile name is a file such as Edit.INI;
// with one it is the application name, used as a subkey. Names already set are kept, except the
// module name, so repeated calls do no harm.
void CWinApp::SetNames() {
  m_strExeName = ModuleBaseName(m_hInstance);
  m_pszExeName = m_strExeName;
  if (m_strAppName.IsEmpty() && !m_strAppName.LoadString(m_hInstance, AFX_IDS_APP_TITLE)) {
    m_strAppName = m_strExeName;
  }
  m_pszAppName = m_strAppName;
  if (m_strProfileName.IsEmpty()) {
    m_strProfileName = m_strRegistryKey.IsEmpty() ? m_strExeName + L".INI" : m_strAppName;
  }
  m_pszProfileName = m_strProfileName;
}

int CWinApp::ExitInstance() {
  // AfxWinMain comes here after a failed start too, so the list is written whenever it had been
  // loaded.
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  return CWinThread::ExitInstance();
}

int CWinApp::Run() {
  if (!m_pMainWnd) ::PostQuitMessage(0);  // nothing to run a loop for
  return CWinThread::Run();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

// Call this only with a position that GetFirstDocTemplatePosition returned as non-null; the
// manager is not checked here.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(const WCHAR* pszFileName) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(pszFileName) : nullptr;
}

// Without a manager there are no documents to ask about, which counts as success.
BOOL CWinApp::SaveAllModified() { return !m_pDocManager || m_pDocManager->SaveAllModified(); }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, const WCHAR* pszTitle, DWORD lFlags,
                               BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
  CDocManager fallback;  // the file dialog works without templates too
  CDocManager* manager = m_pDocManager ? m_pDocManager : &fallback;
  return manager->DoPromptFileName(fileName, pszTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

// Old handles are freed unless the same handle is being set again, which would leave the
// application with a dead one. With bFreeOld FALSE the caller must look after the old handles.
void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld) {
  if (bFreeOld) {
    if (m_hDevNames && m_hDevNames != hDevNames) ::GlobalFree(m_hDevNames);
    if (m_hDevMode && m_hDevMode != hDevMode) ::GlobalFree(m_hDevMode);
  }
  m_hDevNames = static_cast<HGLOBAL>(hDevNames);
  m_hDevMode = static_cast<HGLOBAL>(hDevMode);
}

void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults) {
  // A selection already held is kept, so the system is asked for its default only the first time
  // or when forced. If that query fails, the selection stays as it was.
  if (m_hDevNames && !bForceDefaults) return;
  CPrintDialog defaults(FALSE);
  if (defaults.GetDefaults()) SelectPrinter(defaults.m_pd.hDevNames, defaults.m_pd.hDevMode);
}

// The handles are lent: they stay in m_hDevNames and m_hDevMode, and the destructor frees them, so
// the borrower must not.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGW* pPrintDlg) {
  UpdatePrinterSelection(FALSE);
  if (!m_hDevNames) return FALSE;
  pPrintDlg->hDevNames = m_hDevNames;
  pPrintDlg->hDevMode = m_hDevMode;
  return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  UpdatePrinterSelection(FALSE);
  // The dialog opens on the application's current printer. The handles are copied back whatever
  // the result, so a cancelled dialog cannot leave the members pointing at freed memory.
  pPD->m_pd.hDevMode = m_hDevMode;
  pPD->m_pd.hDevNames = m_hDevNames;
  INT_PTR result = pPD->DoModal();
  // The dialog may have replaced the handles (and freed the ones it was given).
  m_hDevMode = pPD->m_pd.hDevMode;
  m_hDevNames = pPD->m_pd.hDevNames;
  return result;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE);
  DoPrintDialog(&dialog);
}

void CWinApp::AddToRecentFileList(const WCHAR* pszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(pszPathName);
}

int CWinApp::DoMessageBox(const WCHAR* pszPrompt, UINT nType, UINT) {
  // Without an icon of its own, a question gets the question mark and
  // anything else the exclamation mark.
  if (!(nType & MB_ICONMASK)) {
    UINT buttons = nType & MB_TYPEMASK;
    nType |=
        (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  CWnd* main = AfxMainWnd();
  // The last active popup is the owner, so the message appears over an open dialog rather than
  // behind it.
  HWND owner = main ? ::GetLastActivePopup(main->m_hWnd) : nullptr;
  if (owner && !::IsWindowEnabled(owner)) owner = nullptr;
  // A message shown before AfxWinMain has run SetNames would otherwise have no title.
  if (m_strAppName.IsEmpty()) SetNames();
  return AfxShowMessage(owner, pszPrompt, m_pszAppName, nType);
}

// Nested waits share one saved cursor. Codes 1, 1, -1, -1 take the count through 1, 2, 1, 0: the
// first call saves the previous cursor, the middle ones only show the wait cursor again, and the
// last restores the saved one. Code 0 at count 0 changes nothing.
void CWinApp::DoWaitCursor(int nCode) {
  m_nWaitCursorCount += nCode;
  if (m_nWaitCursorCount < 0) m_nWaitCursorCount = 0;
  if (m_nWaitCursorCount > 0) {
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    // Only the outermost call saves the cursor; a nested one would save the wait cursor itself.
    if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = previous;
  } else if (nCode < 0) {
    ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore
                                        : ::LoadCursorW(nullptr, IDC_ARROW));
  }
}

void CWinApp::SetRegistryKey(const WCHAR* pszRegistryKey) {
  m_strRegistryKey = pszRegistryKey;
  m_pszRegistryKey = m_strRegistryKey;
  // A name chosen earlier may be that of the profile file, such as Edit.INI; under the registry
  // key the plain application name takes its place.
  m_strProfileName.Empty();
  if (m_strAppName.IsEmpty() || m_strExeName.IsEmpty()) SetNames();
  m_strProfileName = m_strAppName;
  m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  if (nMaxMRU == 0) return;
  // More entries than there are menu ids could not be told apart by OnOpenRecentFile.
  if (nMaxMRU > kMaxRecentFiles) nMaxMRU = kMaxRecentFiles;
  // A second call replaces the list; changes not yet written are lost.
  delete m_pRecentFileList;
  m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d",
                                          static_cast<int>(nMaxMRU));
  m_pRecentFileList->ReadList();
}

// Opens Software, the registry key and the profile name in turn, creating what is missing. The
// parents can be closed at once, since an open subkey does not depend on their handles.
HKEY CWinApp::GetAppRegistryKey() {
  if (m_strRegistryKey.IsEmpty()) return nullptr;
  HKEY software = CreateKey(HKEY_CURRENT_USER, L"Software");
  HKEY company = CreateKey(software, m_strRegistryKey);
  HKEY app = CreateKey(company, m_strProfileName);
  if (company) ::RegCloseKey(company);
  if (software) ::RegCloseKey(software);
  return app;
}

// Creates the section if it is missing, even when the caller only wants to read from it.
HKEY CWinApp::GetSectionKey(const WCHAR* pszSection) {
  HKEY app = GetAppRegistryKey();
  HKEY section = CreateKey(app, pszSection);
  if (app) ::RegCloseKey(app);
  return section;
}

UINT CWinApp::GetProfileInt(const WCHAR* pszSection, const WCHAR* pszEntry, int nDefault) {
  if (m_strRegistryKey.IsEmpty()) {
    if (m_strProfileName.IsEmpty()) SetNames();
    return ::GetPrivateProfileIntW(pszSection, pszEntry, nDefault, m_strProfileName);
  }
  HKEY key = GetSectionKey(pszSection);
  std::vector<BYTE> data;
  UINT value = static_cast<UINT>(nDefault);
  // A value that is missing, of another type or not exactly four bytes long gives the default.
  if (ReadValue(key, pszEntry, REG_DWORD, nullptr, &data) && data.size() == sizeof(DWORD)) {
    value = *reinterpret_cast<const DWORD*>(data.data());
  }
  if (key) ::RegCloseKey(key);
  return value;
}

BOOL CWinApp::WriteProfileInt(const WCHAR* pszSection, const WCHAR* pszEntry, int nValue) {
  if (m_strRegistryKey.IsEmpty()) {
    CString text;
    text.Format(L"%d", nValue);
    // The profile file holds numbers as decimal text, which GetPrivateProfileIntW parses again in
    // GetProfileInt.
    return WriteProfileString(pszSection, pszEntry, text);
  }
  HKEY key = GetSectionKey(pszSection);
  if (!key) return FALSE;
  // Negative numbers keep their bits: -1 is stored as 0xFFFFFFFF, and GetProfileInt returns that
  // as a UINT to be cast back.
  DWORD value = static_cast<DWORD>(nValue);
  LONG status = ::RegSetValueExW(key, pszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                 sizeof(value));
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(const WCHAR* pszSection, const WCHAR* pszEntry,
                                  const WCHAR* pszDefault) {
  if (m_strRegistryKey.IsEmpty()) {
    if (m_strProfileName.IsEmpty()) SetNames();
    // Profile-file values are bounded: longer settings belong in the registry.
    WCHAR buffer[4096];
    ::GetPrivateProfileStringW(pszSection, pszEntry, pszDefault ? pszDefault : L"", buffer,
                               ARRAYSIZE(buffer), m_strProfileName);
    return buffer;
  }
  HKEY key = GetSectionKey(pszSection);
  CString value;
  // Only REG_SZ is accepted; a REG_EXPAND_SZ value, for instance, gives the default.
  if (!ReadValue(key, pszEntry, REG_SZ, &value, nullptr)) value = pszDefault;
  if (key) ::RegCloseKey(key);
  return value;
}

BOOL CWinApp::WriteProfileString(const WCHAR* pszSection, const WCHAR* pszEntry,
                                 const WCHAR* pszValue) {
  if (m_strRegistryKey.IsEmpty()) {
    if (m_strProfileName.IsEmpty()) SetNames();
    // The system call follows the same convention: a null entry removes the section, a null value
    // the entry.
    return ::WritePrivateProfileStringW(pszSection, pszEntry, pszValue, m_strProfileName);
  }
  if (!pszEntry) {
    HKEY app = GetAppRegistryKey();
    if (!app) return FALSE;
    LONG status = ::RegDeleteTreeW(app, pszSection);
    if (status == ERROR_SUCCESS) status = ::RegDeleteKeyW(app, pszSection);
    ::RegCloseKey(app);
    // A section that is not there counts as removed, whether it never existed or the tree deletion
    // already took the key itself.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  HKEY key = GetSectionKey(pszSection);
  if (!key) return FALSE;
  LONG status;
  if (!pszValue) {
    status = ::RegDeleteValueW(key, pszEntry);
    // Removing an entry that does not exist is a success.
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else {
    // The size is in bytes and includes the terminator: "ab" takes (2 + 1) * 2 = 6.
    DWORD bytes = static_cast<DWORD>((AfxWcsLen(pszValue) + 1) * sizeof(WCHAR));
    status =
        ::RegSetValueExW(key, pszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue), bytes);
  }
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(const WCHAR* pszSection, const WCHAR* pszEntry, BYTE** ppData,
                               UINT* pBytes) {
  *ppData = nullptr;
  *pBytes = 0;
  // Binary values live only in the registry. Without a registry key this is null, ReadValue
  // refuses it and the result is FALSE with *ppData null.
  HKEY key = GetSectionKey(pszSection);
  std::vector<BYTE> data;
  BOOL found = ReadValue(key, pszEntry, REG_BINARY, nullptr, &data);
  if (key) ::RegCloseKey(key);
  if (!found) return FALSE;
  *ppData = new BYTE[data.size() ? data.size() : 1];
  std::copy(data.begin(), data.end(), *ppData);
  *pBytes = static_cast<UINT>(data.size());
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(const WCHAR* pszSection, const WCHAR* pszEntry, const BYTE* pData,
                                 UINT nBytes) {
  HKEY key = GetSectionKey(pszSection);
  if (!key) return FALSE;
  LONG status = ::RegSetValueExW(key, pszEntry, 0, REG_BINARY, pData, nBytes);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  int count = 0;
  // The full command line is split rather than m_lpCmdLine, because CommandLineToArgvW expects the
  // program name first; the loop skips it by starting at 1.
  WCHAR** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args) return;
  for (int i = 1; i < count; ++i) {
    const WCHAR* param = args[i];
    BOOL flag = param[0] == L'-' || param[0] == L'/';
    // Flags lose their leading character: /p arrives as p with TRUE, a file name unchanged with
    // FALSE. The last argument is marked as such.
    rCmdInfo.ParseParam(flag ? param + 1 : param, flag, i == count - 1);
  }
  ::LocalFree(args);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNothing:
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
      return TRUE;  // the program registers nothing
    case CCommandLineInfo::FileNew:
      // The command goes through the message map, so the program's own ID_FILE_NEW handler runs.
      // It gives no result to rely on; the start counts as good if a main window exists
      // afterwards.
      OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    default:
      return FALSE;  // printing from the shell and DDE are not offered
  }
}

void CWinApp::OnAppExit() {
  // Sent as WM_CLOSE so that leaving through the menu takes the same path as closing the main
  // window.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (m_pRecentFileList) {
    m_pRecentFileList->UpdateMenu(pCmdUI);
  } else {
    pCmdUI->Enable(FALSE);
  }
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  // FALSE means not handled, so the command can be routed further. With one entry in the list, the
  // second menu id gives index 1, which is also refused.
  if (!m_pRecentFileList) return FALSE;
  int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (index >= m_pRecentFileList->GetSize()) return FALSE;
  // An entry that cannot be opened any more leaves the list.
  if (!OpenDocumentFile((*m_pRecentFileList)[index])) m_pRecentFileList->Remove(index);
  // The command counts as handled even when the file could not be opened.
  return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, WCHAR* pszCmdLine, int nCmdShow) {
  CWinApp* app = AfxApp();
  // No application object was constructed, so there is nothing to run.
  if (!app) return -1;
  app->m_hInstance = hInstance;
  app->m_hPrevInstance = hPrevInstance;
  app->m_lpCmdLine = pszCmdLine;
  app->m_nCmdShow = nCmdShow;
  app->BindToCurrentThread();
  // Has to follow the assignment of m_hInstance, from which the module name and title string are
  // read.
  app->SetNames();
  INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                   ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_COOL_CLASSES};
  ::InitCommonControlsEx(&controls);
  // If InitApplication fails, InitInstance is not called. Either failure skips the message loop,
  // destroys a main window already made and returns ExitInstance's code.
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

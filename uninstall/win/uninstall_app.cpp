/*
 * Removes the editor in two runs of one program, since a running program's file cannot be deleted:
 * the first confirms, judges the folder and starts a copy of itself, and the copy deletes.
 * InitInstance tells the runs apart by where the program file lies, not by an argument. The folder
 * travels on the command line and is judged again, while the registry root is chosen anew in each
 * run. In the second run the files go first, so that a running editor stops it before shortcuts,
 * keys and folders are touched; other failures gather in m_failures for the closing message.
 */
#include "uninstall/win/uninstall_app.h"

#include <shlobj.h>

#include "uninstall/win/registry_tree.h"

using uninstall_rules::FailedItem;
using uninstall_rules::Text;

namespace {

const WCHAR kProductKeyRead[] = L"Software\\Zelto Software\\Pagewright";
// Differs from the key that is read only in letter case, which the registry ignores.
const WCHAR kProductKeyDeleted[] = L"SOFTWARE\\Zelto Software\\Pagewright";
const WCHAR kAddRemoveKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelto Pagewright";
const WCHAR kSetupPathValue[] = L"SetupPath";
const WCHAR kTempFolderName[] = L"Zelto Pagewright\\";
const WCHAR kCopyName[] = L"Uninstall.exe";
// This name and the shortcut names below begin with a backslash because they are appended to
// folders from ShellFolder, which have no final one.
const WCHAR kShortcutFolder[] = L"\\Zelto Pagewright";
const WCHAR* const kMenuShortcuts[] = {L"\\Zelto Pagewright.lnk", L"\\Uninstall.lnk",
                                       L"\\Zelto Pagewright User Manual.lnk"};
const WCHAR kDesktopShortcut[] = L"\\Zelto Pagewright.lnk";

// Gives the stage-1 program time to end before its file is deleted.
const DWORD kStage2StartDelayMs = 500;
// Names tried for the run's own temporary folder before giving up.
const int kRunFolderAttempts = 64;
// Long enough for any path the system hands out.
const DWORD kMaxPathChars = 32768;
// GetUserName's limit for user names, plus the terminator.
const DWORD kMaxUserNameChars = 256 + 1;

// WCHAR and char16_t are both UTF-16 units on Windows, so the text is reinterpreted, not
// converted, up to its terminator.
Text ToText(const CString& s) { return Text(reinterpret_cast<const char16_t*>(s.GetString())); }
CString ToCString(const Text& s) { return CString(reinterpret_cast<const WCHAR*>(s.c_str())); }

CString ModulePath() {
  std::vector<WCHAR> path(kMaxPathChars);
  DWORD length = ::GetModuleFileNameW(nullptr, path.data(), kMaxPathChars);
  // A length equal to the buffer size means the path was cut short; that and a failed call (0)
  // both give an empty path.
  return length && length < kMaxPathChars ? CString(path.data(), static_cast<int>(length))
                                          : CString();
}

// The module path cut after its last "\".
CString ModuleFolder() {
  CString path = ModulePath();
  return path.Left(path.ReverseFind(L'\\') + 1);
}

DWORD Attributes(const CString& path) { return ::GetFileAttributesW(path); }

bool IsFolderPath(const CString& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

class SystemFileQueries : public uninstall_rules::FileQueries {
 public:
  bool IsFolder(const Text& path) const override { return IsFolderPath(ToCString(path)); }
  bool IsFile(const Text& path) const override {
    DWORD a = Attributes(ToCString(path));
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool IsLocalDrive(const Text& path) const override {
    // GetDriveTypeW wants a drive root, so only the first character of the path counts: "D:\Apps\"
    // is asked about as "D:\".
    WCHAR root[] = {static_cast<WCHAR>(path.empty() ? 0 : path[0]), L':', L'\\', 0};
    UINT type = ::GetDriveTypeW(root);
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK;
  }
};

CString ShellFolder(int csidl) {
  WCHAR path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
    return CString();
  return path;
}

void AddFolder(std::vector<Text>* folders, const CString& folder) {
  if (!folder.IsEmpty()) folders->push_back(ToText(folder));
}

// The Windows folder and the system folders: never an installation.
std::vector<Text> SystemFolders() {
  std::vector<Text> folders;
  for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86})
    AddFolder(&folders, ShellFolder(csidl));
  return folders;
}

// Folders of the system and the shell that the installation did not make.
std::vector<Text> KnownFolders() {
  // FoldersToRemove gets this list to hold back the parent folder: for "C:\Program Files\Editor\"
  // the parent is the Program Files folder, which must stay.
  std::vector<Text> folders = SystemFolders();
  for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
                    CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROFILE, CSIDL_DESKTOPDIRECTORY,
                    CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS,
                    CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PROGRAMS,
                    CSIDL_COMMON_PROGRAMS, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU}) {
    AddFolder(&folders, ShellFolder(csidl));
  }
  WCHAR temp[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, temp)) AddFolder(&folders, temp);
  return folders;
}

CString WithoutTrailingBackslash(CString path) {
  path.TrimRight(L'\\');
  return path;
}

// A file or folder that is already gone counts as removed, so callers report no failure for it.
bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The folder made for this run, ending with "\"; empty when none could be made.
CString MakeRunFolder(const CString& container) {
  ::CreateDirectoryW(WithoutTrailingBackslash(container), nullptr);  // may exist already
  for (int attempt = 0; attempt < kRunFolderAttempts; ++attempt) {
    CString folder;
    // The number only makes a clash unlikely; CreateDirectoryW failing on an existing name is what
    // keeps the folder unshared. Process id 1000 at tick 5000 gives 131000 + 5000 = 136000, so
    // "Run00021340"; the next attempt adds 1.
    folder.Format(
        L"%sRun%08X", container.GetString(),
        static_cast<unsigned>(::GetCurrentProcessId() * 131u + ::GetTickCount() + attempt));
    // Only a folder this call created: nothing of anyone else's is in it.
    if (::CreateDirectoryW(folder, nullptr)) return folder + L"\\";
    // Only a taken name is worth another attempt; other errors, such as denied access, end the
    // search at once.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return CString();
  }
  return CString();
}

}  // namespace

CString CKWE_UninstallApp::TempContainer() {
  WCHAR temp[MAX_PATH + 1] = {};
  if (!::GetTempPathW(MAX_PATH + 1, temp)) return CString();
  CString folder(temp);
  // InitInstance compares this path with a parent folder that ends in a backslash, so the ending
  // must be the same here.
  if (folder.Right(1) != L"\\") folder += L"\\";
  return folder + kTempFolderName;
}

BOOL CKWE_UninstallApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();
  // The copy runs from a run folder such as "...\Zelto Pagewright\Run00021340\", whose parent is
  // the container; a program started from elsewhere has another parent and becomes stage 1.
  CString moduleFolder = ModuleFolder();
  CString parent = ToCString(uninstall_rules::ParentFolder(ToText(moduleFolder)));
  CString container = TempContainer();
  // The empty check matters: a program in a drive root has an empty parent, which would equal an
  // empty container.
  bool isCopy =
      !container.IsEmpty() && ::CompareStringOrdinal(parent, -1, container, -1, TRUE) == CSTR_EQUAL;
  if (isCopy) {
    RunStage2();
  } else {
    RunStage1();
  }
  return FALSE;
}

// Must run before SetupPathFolder in each stage, as the two processes share no state. An unknown
// user name falls back to the current user's key. The choice affects reading only;
// DeleteRegistryKeys visits both roots.
void CKWE_UninstallApp::ChooseRootKey() {
  WCHAR user[kMaxUserNameChars] = {};
  DWORD length = kMaxUserNameChars;
  m_rootKey = ::GetUserNameW(user, &length) && IsUserAdministrator(user) ? HKEY_LOCAL_MACHINE
                                                                         : HKEY_CURRENT_USER;
}

CString CKWE_UninstallApp::SetupPathFolder() {
  return ToCString(uninstall_rules::FolderFromSetting(
      ToText(ReadRegString(m_rootKey, kProductKeyRead, kSetupPathValue, L""))));
}

CString CKWE_UninstallApp::CheckedInstallFolder(const CString& folder) {
  SystemFileQueries files;
  // An empty folder gets its own verdict and message as well, so callers that receive an empty
  // result just stop without a message of their own.
  uninstall_rules::FolderVerdict verdict =
      uninstall_rules::JudgeInstallFolder(ToText(folder), files, SystemFolders());
  if (verdict == uninstall_rules::FolderVerdict::kInstallation) return folder;
  AfxMessageBox(ToCString(uninstall_rules::RefusalMessage(verdict, ToText(folder))),
                MB_OK | MB_ICONSTOP);
  return CString();
}

void CKWE_UninstallApp::RunStage1() {
  if (::MessageBoxW(nullptr, ToCString(uninstall_rules::kConfirmQuestion),
                    ToCString(uninstall_rules::kConfirmCaption),
                    MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  ChooseRootKey();
  CString folder = SetupPathFolder();
  // The setting wins; without one, the folder this program lies in is judged.
  m_installFolder = CheckedInstallFolder(folder.IsEmpty() ? ModuleFolder() : folder);
  if (m_installFolder.IsEmpty()) return;
  // After a successful start nothing waits for the copy: this process must end so that its own
  // file can be deleted.
  if (!RunFromTempCopy())
    AfxMessageBox(ToCString(uninstall_rules::kCopyFailedMessage), MB_OK | MB_ICONSTOP);
}

int CKWE_UninstallApp::RunFromTempCopy() {
  CString runFolder = MakeRunFolder(TempContainer());
  if (runFolder.IsEmpty()) return 0;
  // The running program is copied, never a file named by the registry: the
  // copy runs with this program's rights.
  CString target = runFolder + kCopyName;
  CString source = ModulePath();
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = target;
  // Passed without quotation marks: the whole argument text is the folder, spaces included, and
  // stage 2 takes it as it stands.
  info.lpParameters = m_installFolder;
  // Not the installation folder: a current folder cannot be removed.
  info.lpDirectory = runFolder;
  info.nShow = SW_SHOWNORMAL;
  // Each step runs only if the one before it succeeded. CopyFileW with TRUE refuses to overwrite,
  // and a start that yields no process handle counts as failed, so the copy and its folder are
  // taken away again.
  if (source.IsEmpty() || !::CopyFileW(source, target, TRUE) || !::ShellExecuteExW(&info) ||
      !info.hProcess) {
    ::DeleteFileW(target);
    ::RemoveDirectoryW(WithoutTrailingBackslash(runFolder));
    return 0;
  }
  ::CloseHandle(info.hProcess);
  return 1;
}

void CKWE_UninstallApp::RunStage2() {
  ::Sleep(kStage2StartDelayMs);
  ChooseRootKey();
  // The folder stage 1 handed over, checked again like any other.
  CString folder = m_lpCmdLine ? CString(m_lpCmdLine) : CString();
  // Here the fallback is the setting alone: this program's own folder is now the run folder, not
  // an installation.
  m_installFolder = CheckedInstallFolder(folder.IsEmpty() ? SetupPathFolder() : folder);
  // After a refusal the deletion is skipped, but the copy still schedules its own removal below.
  if (!m_installFolder.IsEmpty()) {
    // The list comes before any deletion, so the backup question is answered while all files are
    // still in place.
    BuildFileList();
    if (!DeleteFiles()) {
      // The copy stays: running the uninstaller again repeats the whole run.
      AfxMessageBox(ToCString(uninstall_rules::kInUseMessage), MB_OK | MB_ICONSTOP);
      return;
    }
    DeleteShortcuts();
    DeleteRegistryKeys();
    // Comes after the files, because RemoveDirectoryW takes only empty folders, and before the
    // message, because it can still add failures.
    RemoveFolders();
    AfxMessageBox(ToCString(uninstall_rules::ResultMessage(m_failures)),
                  MB_OK | (m_failures.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  }
  KWE_DeleteSelf();
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
}

void CKWE_UninstallApp::NoteFailure(const CString& what, FailedItem::Reason reason) {
  m_failures.push_back({ToText(what), reason});
}

void CKWE_UninstallApp::NoteFolderLeft(const CString& folder) {
  // Reads the last error, so it must be called directly after the failed removal, before another
  // system call can replace the code.
  NoteFailure(folder, ::GetLastError() == ERROR_DIR_NOT_EMPTY ? FailedItem::Reason::kFolderNotEmpty
                                                              : FailedItem::Reason::kNotDeleted);
}

void CKWE_UninstallApp::BuildFileList() {
  m_fileList.RemoveAll();
  for (const char16_t* name : uninstall_rules::kInstalledFiles) m_fileList.Add(ToCString(name));
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(m_installFolder + L"*.*", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  bool asked = false;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !uninstall_rules::IsBackupCopyName(
            Text(reinterpret_cast<const char16_t*>(found.cFileName)))) {
      continue;
    }
    // Asked at the first backup copy found, and not at all when there is none. With two copies,
    // one yes makes the list 13 + 2 = 15 names; a no ends the search and leaves the 13 installed
    // files listed.
    if (!asked) {
      asked = true;
      if (AfxMessageBox(ToCString(uninstall_rules::kBackupQuestion),
                        MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL | MB_SETFOREGROUND) != IDYES) {
        break;
      }
    }
    m_fileList.Add(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

BOOL CKWE_UninstallApp::DeleteFiles() {
  for (INT_PTR i = 0; i < m_fileList.GetSize(); ++i) {
    // The attributes are reset before the deletion because DeleteFileW refuses a read-only file.
    CString path = m_installFolder + m_fileList[i];
    ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    if (::DeleteFileW(path)) continue;
    DWORD error = ::GetLastError();
    // A running program is refused as access denied, an open file (which
    // is how Wine reports a running one too) as a sharing violation.
    if (uninstall_rules::IsEditorProgramPath(ToText(path)) &&
        (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)) {
      return FALSE;
    }
    // Any other file that stays is noted and the loop goes on; only the editor's program in use
    // ends the run.
    if (!IsMissing(error)) NoteFailure(path);
  }
  return TRUE;
}

void CKWE_UninstallApp::DeleteShortcuts() {
  auto deleteShortcut = [this](const CString& path) {
    if (!::DeleteFileW(path) && !IsMissing(::GetLastError())) NoteFailure(path);
  };
  // The menu shared by all users is preferred; the user's own serves only when the system names no
  // shared one.
  CString programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (programs.IsEmpty()) programs = ShellFolder(CSIDL_PROGRAMS);
  CString menuFolder = programs + kShortcutFolder;
  if (!programs.IsEmpty() && IsFolderPath(menuFolder)) {
    for (const WCHAR* name : kMenuShortcuts) deleteShortcut(menuFolder + name);
    // Entries other than the listed shortcuts keep the folder in place, and it is then reported as
    // not empty.
    if (!::RemoveDirectoryW(menuFolder)) NoteFolderLeft(menuFolder);
  }
  CString desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
  if (!desktop.IsEmpty() && Attributes(desktop + kDesktopShortcut) != INVALID_FILE_ATTRIBUTES)
    deleteShortcut(desktop + kDesktopShortcut);
}

void CKWE_UninstallApp::DeleteRegistryKeys() {
  const struct {
    HKEY root;
    const WCHAR* name;
  } roots[] = {{HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE\\"},
               {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER\\"}};
  // Both roots are cleared whatever m_rootKey says. A key that was never there counts as deleted,
  // so the root without an installation adds no failure.
  for (const auto& root : roots) {
    for (const WCHAR* key : {kProductKeyDeleted, kAddRemoveKey}) {
      if (!KWE_RegDeleteTree(root.root, key)) NoteFailure(CString(root.name) + key);
    }
  }
}

void CKWE_UninstallApp::RemoveFolders() {
  std::vector<Text> folders =
      uninstall_rules::FoldersToRemove(ToText(m_installFolder), KnownFolders());
  for (size_t i = 0; i < folders.size(); ++i) {
    // The installation folder comes first. If it stays, its parent cannot be empty either, so the
    // loop ends at the first failure.
    if (::RemoveDirectoryW(WithoutTrailingBackslash(ToCString(folders[i])))) continue;
    // The installation folder is the installation's; a parent left in place
    // because it holds other things is not a failure.
    if (i == 0) NoteFolderLeft(ToCString(folders[i]));
    break;
  }
}

// A running program cannot delete its own file, so MoveFileExW gets no target, which together with
// the delay flag means deletion at the restart.
BOOL KWE_DeleteSelf() {
  CString path = ModulePath();
  if (path.IsEmpty()) return FALSE;
  // The file goes first, then the run's folder it leaves empty.
  BOOL file = ::MoveFileExW(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  BOOL folder =
      ::MoveFileExW(WithoutTrailingBackslash(ModuleFolder()), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return file && folder;
}

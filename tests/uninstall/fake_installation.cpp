/*
 * Builds on disk and in the registry what an installed editor leaves there, so that the
 * uninstaller can be run against it, and clears it away in the destructor. The constructor makes
 * the folders before it fills them, then adds shortcuts and keys under both registry roots, and
 * last the SetupPath value that points at the installation. The free functions find programs,
 * prepare single items and look at what remains. Folder names depend on the name given, but
 * shortcuts and keys do not, so two installations alive at once would share them.
 */
#include "fake_installation.h"

#include <shlobj.h>

#include "uninstall/uninstall_rules.h"

const WCHAR* const kProductKeys[2] = {
    L"Software\\Zelto Software\\Pagewright",
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelto Pagewright"};
const WCHAR kSiblingKey[] = L"Software\\Zelto Software\\Keep";

namespace {

const HKEY kRoots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};

CString ShellFolder(int csidl) {
  WCHAR path[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// The byte count takes in the terminating null: "yes" is stored as 4 characters, 8 bytes. Missing
// keys along the path are created.
void SetValue(HKEY root, const WCHAR* path, const WCHAR* name, const WCHAR* value) {
  HKEY key = nullptr;
  ::RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((::lstrlenW(value) + 1) * sizeof(WCHAR)));
  ::RegCloseKey(key);
}

// Creates the missing folders above it as well, so the constructor need not make the grandparent
// and parent first.
void MakeFolders(const CString& folder) { ::SHCreateDirectoryExW(nullptr, folder, nullptr); }

}  // namespace

CString UninstallerProgram() { return ProgramOfEnvironment(L"PW_UNINSTALL_PROGRAM"); }

CString ProgramOfEnvironment(const WCHAR* variable) {
  WCHAR unixPath[MAX_PATH] = {};
  ::GetEnvironmentVariableW(variable, unixPath, MAX_PATH);
  CString path = CString(L"Z:") + unixPath;  // Wine's Z: is the Unix root
  path.Replace(L'/', L'\\');
  return path;
}

bool PathExists(const CString& path) {
  return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// Opens the key and never creates it, so asking leaves the registry as it was.
bool KeyExists(HKEY root, const WCHAR* path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

void WriteFile(const CString& path) {
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ::CloseHandle(file);
}

void RemoveTree(const CString& folder) {
  CString path = folder;
  path.TrimRight(L'\\');
  // The shell takes a list of names, each ended by a null; this copy includes the path's own null.
  std::vector<WCHAR> from(path.GetString(), path.GetString() + path.GetLength() + 1);
  from.push_back(0);  // the list ends with an empty name
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.data();
  // Without this flag the shell could show a confirmation or an error box and hold up the test.
  op.fFlags = FOF_NO_UI;
  ::SHFileOperationW(&op);
}

void SetSetupPath(const WCHAR* value) {
  for (HKEY root : kRoots) SetValue(root, kProductKeys[0], L"SetupPath", value);
}

std::vector<CString> PendingDeletions() {
  std::vector<CString> names;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_READ, &key) != ERROR_SUCCESS) {
    return names;
  }
  DWORD size = 0, type = 0;
  // The first query only asks for the size; the second one fetches the data.
  if (::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) ==
      ERROR_SUCCESS) {
    // The two extra zeros end the loop below even when the stored data lacks its own terminators.
    std::vector<WCHAR> data(size / sizeof(WCHAR) + 2, 0);
    ::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &size);
    // Pairs of source and target; an empty target is a deletion.
    for (const WCHAR* p = data.data(); *p;) {
      CString source = p;
      p += source.GetLength() + 1;
      CString target = p;
      p += target.GetLength() + 1;
      if (target.IsEmpty()) names.push_back(source);
    }
  }
  ::RegCloseKey(key);
  return names;
}

FakeInstallation::FakeInstallation(const CString& name, bool withBackups) {
  grandparent = L"C:\\pwtest\\" + name + L"\\";
  parent = grandparent + L"Zelto Software\\";
  folder = parent + L"Pagewright Editor\\";
  outside = L"C:\\pwtest\\" + name + L"-outside\\";
  MakeFolders(folder);
  MakeFolders(outside);
  // The rules spell names in char16_t, which has the same 16-bit width as WCHAR on Windows, hence
  // the casts.
  for (const char16_t* file : uninstall_rules::kInstalledFiles) {
    CString path = folder + reinterpret_cast<const WCHAR*>(file);
    installed.push_back(path);
    if (CString(reinterpret_cast<const WCHAR*>(file)) == L"uninstall.exe") {
      ::CopyFileW(UninstallerProgram(), path, FALSE);
    } else {
      WriteFile(path);
    }
  }
  if (withBackups) {
    // The second name varies the letter case and the text in the brackets, so both have to be
    // recognised; the decoy has the same pattern in the middle of its name.
    backups = {folder + L"KWE(1).exe", folder + L"kwe(old build).EXE"};
    decoy = folder + L"copy of KWE(2).exe.txt";
    for (const CString& path : backups) WriteFile(path);
    WriteFile(decoy);
  }
  // Two of these bear the names of the editor and of a backup copy, so a deletion by name that
  // strays outside the folder shows up.
  outsideFiles = {outside + L"KWE.exe", outside + L"readme.txt", outside + L"KWE(3).exe"};
  for (const CString& path : outsideFiles) WriteFile(path);

  CString menu = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Zelto Pagewright\\";
  MakeFolders(menu);
  CString desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY) + L"\\";
  MakeFolders(desktop);
  shortcuts = {menu + L"Zelto Pagewright.lnk", menu + L"Uninstall.lnk",
               menu + L"Zelto Pagewright User Manual.lnk", desktop + L"Zelto Pagewright.lnk"};
  for (const CString& path : shortcuts) WriteFile(path);
  otherShortcut = desktop + L"Other.lnk";
  WriteFile(otherShortcut);

  for (HKEY root : kRoots) {
    // Values two key levels below the product key make its removal a recursive one.
    CString settings = CString(kProductKeys[0]) + L"\\Settings\\Recent";
    SetValue(root, settings, L"File1", L"C:\\a.pdf");
    SetValue(root, settings, L"File2", L"C:\\b.pdf");
    SetValue(root, CString(kProductKeys[0]) + L"\\Settings", L"Zoom", L"100");
    SetValue(root, kProductKeys[1], L"UninstallString", Program());
    // The sibling shares the parent key Software\Zelto Software with the product, so removing that
    // whole parent would take it too.
    SetValue(root, kSiblingKey, L"Kept", L"yes");
  }
  SetSetupPath(folder);
}

// Results are ignored because a scenario may have removed much of this already. The shortcuts go
// before their menu folder, since RemoveDirectoryW takes only an empty one, and the sibling key
// goes with the whole parent key.
FakeInstallation::~FakeInstallation() {
  RemoveTree(grandparent);
  RemoveTree(outside);
  for (const CString& path : shortcuts) ::DeleteFileW(path);
  ::RemoveDirectoryW(ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Zelto Pagewright");
  ::DeleteFileW(otherShortcut);
  for (HKEY root : kRoots) {
    ::RegDeleteTreeW(root, L"Software\\Zelto Software");
    ::RegDeleteKeyW(root, L"Software\\Zelto Software");
    ::RegDeleteTreeW(root, kProductKeys[1]);
    ::RegDeleteKeyW(root, kProductKeys[1]);
  }
}

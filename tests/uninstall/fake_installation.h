// A fake installation of the editor in the test's prefix: the installed
// files with the real uninstaller among them, backup copies and a decoy,
// files outside the installation, shortcuts and the product's registry
// keys; and the checks the scenarios make on what is left.
#pragma once

#include <vector>

#include "classlib/cstring.h"

// Where the uninstaller's build put it, as a Windows path.
CString UninstallerProgram();
// The Windows path of the program whose Unix path the variable holds.
CString ProgramOfEnvironment(const WCHAR* variable);

bool PathExists(const CString& path);
bool KeyExists(HKEY root, const WCHAR* path);
void WriteFile(const CString& path);  // an empty file
void RemoveTree(const CString& folder);
// Sets "SetupPath" under the product key of both roots (the uninstaller
// reads the one of its user's rights).
void SetSetupPath(const WCHAR* value);
// The file names scheduled for deletion at the next restart.
std::vector<CString> PendingDeletions();

struct FakeInstallation {
  // Made under C:\pwtest\<name>\: the grandparent, its "Zelto Software"
  // parent and the installation "Pagewright Editor" inside; beside it the
  // outside folder "<name>-outside".
  explicit FakeInstallation(const CString& name, bool withBackups);
  ~FakeInstallation();

  CString Program() const { return folder + L"uninstall.exe"; }
  CString CommandLine() const { return L"\"" + Program() + L"\""; }

  CString grandparent, parent, folder;  // folders end with "\"
  CString outside;
  std::vector<CString> installed;  // every installed file
  std::vector<CString> backups;    // KWE(...).exe copies
  CString decoy;                   // a name that only contains the backup pattern
  std::vector<CString> outsideFiles;
  std::vector<CString> shortcuts;  // the product's
  CString otherShortcut;           // someone else's, on the desktop
};

// The product's registry keys under both roots, and a sibling that is not the product's.
extern const WCHAR* const kProductKeys[2];
extern const WCHAR kSiblingKey[];

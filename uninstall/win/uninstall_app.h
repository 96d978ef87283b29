// The uninstaller: removes an installation of the editor. It opens no window
// of its own; the whole run happens in InitInstance, which returns FALSE so
// that the class library ends the program.
//
// Stage 1 (started from anywhere else) asks once, copies this program into a
// folder made for this run under the temporary folder and starts the copy
// with the installation folder. Stage 2 (the copy) deletes the installed
// files, the backup copies after one question, the shortcuts, the registry
// keys and the emptied folders, reports the result and has its own file
// deleted at the next restart.
#pragma once

#include <vector>

#include "classlib/collections.h"
#include "classlib/cwinapp.h"
#include "uninstall/uninstall_rules.h"

class CKWE_UninstallApp : public CWinApp {
 public:
  CKWE_UninstallApp() = default;

  BOOL InitInstance() override;

  // 1 when the copy in the temporary folder was started, else 0.
  int RunFromTempCopy();
  void BuildFileList();
  void DeleteShortcuts();
  void DeleteRegistryKeys();

  // Whether the user belongs to the built-in Administrators group, directly
  // or through a local group.
  static bool IsUserAdministrator(const WCHAR* userName);
  // The text of root\subkey\valueName: a string (plain or expandable) unless
  // empty, a 32-bit number in decimal, else the default. The key is opened
  // for reading only: a missing key stays missing.
  static CString ReadRegString(HKEY root, const WCHAR* subkey, const WCHAR* valueName,
                               const WCHAR* defaultValue);

  // The folder under the temporary folder that holds each run's folder.
  static CString TempContainer();

 private:
  void RunStage1();
  void RunStage2();
  void ChooseRootKey();
  // The folder "SetupPath" names under the product key, ending with "\".
  CString SetupPathFolder();
  // The folder when it is an installation; else the user is told why not
  // and the result is empty.
  CString CheckedInstallFolder(const CString& folder);
  // Deletes the files of the list; FALSE when the editor is running.
  BOOL DeleteFiles();
  void RemoveFolders();
  void NoteFailure(const CString& what, uninstall_rules::FailedItem::Reason reason =
                                            uninstall_rules::FailedItem::Reason::kNotDeleted);
  // A folder whose removal just failed, with the reason the system gave.
  void NoteFolderLeft(const CString& folder);

  CStringArray m_fileList;             // file names relative to the installation folder
  CString m_installFolder;             // ends with "\"
  HKEY m_rootKey = HKEY_CURRENT_USER;  // where "SetupPath" is read
  std::vector<uninstall_rules::FailedItem> m_failures;
};

// Has the running program and the folder made for its run deleted at the
// next restart. TRUE when both were scheduled.
BOOL KWE_DeleteSelf();

// The uninstaller's decisions that need no window and no system call: which
// folder is an installation, which files are the editor's backup copies,
// which folders may be removed and what the result message says. Paths are
// Windows paths in UTF-16; the program fills in what only the system knows
// (which folders and files exist, where the system folders are).
#pragma once

#include <string>
#include <vector>

namespace uninstall_rules {

using Text = std::u16string;

// The editor's installed files, deleted in this order. The editor's program
// comes first: while it runs it cannot be deleted, and then nothing is.
extern const char16_t* const kInstalledFiles[13];
extern const char16_t kEditorProgram[];  // "KWE.exe"

// The program's messages.
extern const char16_t kConfirmQuestion[];
extern const char16_t kConfirmCaption[];
extern const char16_t kBackupQuestion[];
extern const char16_t kInUseMessage[];
extern const char16_t kSuccessMessage[];
extern const char16_t kCopyFailedMessage[];

// What the program asks the system about a path.
class FileQueries {
 public:
  virtual ~FileQueries() = default;
  virtual bool IsFolder(const Text& path) const = 0;
  virtual bool IsFile(const Text& path) const = 0;
  // Whether the path is on a local drive (fixed or removable), not a network share.
  virtual bool IsLocalDrive(const Text& path) const = 0;
};

// Compares paths as the file system does for ASCII letters; trailing
// backslashes do not count.
bool SamePath(const Text& a, const Text& b);

// The folder a "SetupPath" value names, ending with "\": the value is the
// folder itself, with or without its final "\". Empty stays empty.
Text FolderFromSetting(const Text& value);

// A full local folder path: a drive letter, ":\", then names separated by
// single backslashes, none of them "." or "..", none ending with a space or
// a dot and none holding a character file names cannot hold. The drive root
// alone counts; the final "\" is optional.
bool IsFullLocalPath(const Text& path);

// The folder above a folder ("C:\a\b\" gives "C:\a\"); a drive root has none
// (empty result).
Text ParentFolder(const Text& folder);

enum class FolderVerdict {
  kInstallation,  // a folder the uninstaller may work on
  kNoFolder,      // empty: neither the setting nor the caller named one
  kNotFullPath,   // relative, network or malformed
  kMissing,       // not an existing folder
  kNoEditor,      // the folder does not hold the editor's program
  kSystemFolder,  // a drive root or one of the system's own folders
};

// Decides whether a folder (ending with "\") is an installation of the
// editor. systemFolders are the Windows and system folders: an editor
// program planted there never makes them an installation.
FolderVerdict JudgeInstallFolder(const Text& folder, const FileQueries& files,
                                 const std::vector<Text>& systemFolders);

// The message that tells the user why nothing was removed.
Text RefusalMessage(FolderVerdict verdict, const Text& folder);

// An editor backup copy: the whole file name is "KWE(" ... ").exe" (letters
// in any case), never a name that merely contains the two parts.
bool IsBackupCopyName(const Text& fileName);

// Whether a path names the editor's program: its last name is exactly "KWE.exe".
bool IsEditorProgramPath(const Text& path);

// The folders to remove after the files, in order: the installation folder,
// then its parent unless that is a drive root, one of the shell's known
// folders or a folder above one of them. The climb goes no further: folders
// above the parent were not made by the installation.
std::vector<Text> FoldersToRemove(const Text& installFolder, const std::vector<Text>& knownFolders);

// One thing the uninstaller could not remove, and why.
struct FailedItem {
  enum class Reason { kNotDeleted, kFolderNotEmpty };
  Text what;  // a path or a registry key
  Reason reason;
};

// Items listed in the result message at most; the rest are counted.
constexpr size_t kMaxListedFailures = 12;

// The message at the end of a run: the success text when nothing failed,
// else the list of what is left.
Text ResultMessage(const std::vector<FailedItem>& failures);

}  // namespace uninstall_rules

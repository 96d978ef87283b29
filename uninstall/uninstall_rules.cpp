/*
 * Makes the uninstaller's decisions and words its messages without deleting anything itself. Paths
 * are handled as text, and what must be known about the disk is asked through the FileQueries
 * object the caller passes in. JudgeInstallFolder sorts a folder into a verdict, RefusalMessage
 * turns a verdict into text, FoldersToRemove says how far up the removal may go, and ResultMessage
 * words the outcome from the items that failed. Nothing is remembered between calls, so the
 * functions can be tested without an installation.
 */
#include "uninstall/uninstall_rules.h"

namespace uninstall_rules {

const char16_t* const kInstalledFiles[13] = {
    u"KWE.exe",       u"preview3.dll",   u"uninstall.exe",   u"DefCMYK.icc", u"DefRGB.icc",
    u"ZPDFCJK.BIN",   u"readme.txt",     u"zpdfdll5.dll",    u"GDIPlus.dll", u"msimg32.dll",
    u"kwemanual.pdf", u"what's new.txt", u"Known Issues.txt"};
// Its presence in a folder is what JudgeInstallFolder takes as the sign of an installation.
const char16_t kEditorProgram[] = u"KWE.exe";

const char16_t kConfirmQuestion[] = u"Are you sure uninstall Zelto Pagewright?";
const char16_t kConfirmCaption[] = u"Uninstall Zelto Pagewright";
const char16_t kBackupQuestion[] =
    u"Would you like to uninstall the backup version of Zelto Pagewright?";
const char16_t kInUseMessage[] = u"Zelto Pagewright is being used, please exit and retry.";
const char16_t kSuccessMessage[] = u"You have successfully removed Zelto Pagewright.";
const char16_t kCopyFailedMessage[] =
    u"Nothing was removed: the uninstaller could not start its copy in the temporary folder.";

namespace {

// Folds the letters a to z and nothing else, so names that differ in the case of an accented
// letter count as different.
char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c; }

bool EqualNoCase(const Text& a, const Text& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(const Text& text, const Text& head) {
  return text.size() >= head.size() && EqualNoCase(text.substr(0, head.size()), head);
}

bool EndsWithNoCase(const Text& text, const Text& tail) {
  // The length is compared first because the subtraction is unsigned and would wrap around for a
  // text shorter than the tail.
  return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

Text WithoutTrailingBackslashes(Text path) {
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

Text WithTrailingBackslash(Text path) {
  // An empty path stays empty; with a backslash added, a missing setting would no longer get the
  // verdict kNoFolder.
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path;
}

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// A name within a path: not empty, not "." or "..", no character that file
// names cannot hold, not ending with a space or a dot (the system would
// drop them and mean another name).
bool IsPlainName(const Text& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c < 0x20 || Text(u"<>:\"/\\|?*").find(c) != Text::npos) return false;
  }
  return name.back() != u' ' && name.back() != u'.';
}

// "C:\" shrinks to "C:", two characters. An empty path counts as a root as well.
bool IsDriveRoot(const Text& folder) { return WithoutTrailingBackslashes(folder).size() <= 2; }

// Whether `inner` is `outer` or lies below it.
bool IsWithin(const Text& inner, const Text& outer) {
  // Both sides end in one backslash before they are compared, so "C:\Apple" is not taken to lie
  // within "C:\App".
  Text o = WithTrailingBackslash(WithoutTrailingBackslashes(outer));
  Text i = WithTrailingBackslash(WithoutTrailingBackslashes(inner));
  return !o.empty() && StartsWithNoCase(i, o);
}

}  // namespace

bool SamePath(const Text& a, const Text& b) {
  return EqualNoCase(WithoutTrailingBackslashes(a), WithoutTrailingBackslashes(b));
}

Text FolderFromSetting(const Text& value) { return WithTrailingBackslash(value); }

bool IsFullLocalPath(const Text& path) {
  // Refuses "C:name", which depends on the drive's current folder, and network paths, which begin
  // with a backslash instead of a letter.
  if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != u':' || path[2] != u'\\')
    return false;
  Text rest = path.substr(3);
  // Drops a single backslash. After "C:\A\\" the rest is "A\", whose last name is empty, so the
  // path is refused.
  if (!rest.empty() && rest.back() == u'\\') rest.pop_back();
  if (rest.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t end = rest.find(u'\\', start);
    // Every part is checked: "C:\A\..\B" fails at its second name, so an accepted path cannot
    // climb out of the folder it spells.
    if (!IsPlainName(rest.substr(start, end == Text::npos ? Text::npos : end - start)))
      return false;
    if (end == Text::npos) return true;
    start = end + 1;
  }
}

Text ParentFolder(const Text& folder) {
  Text path = WithoutTrailingBackslashes(folder);
  size_t cut = path.rfind(u'\\');
  // "C:\A\B\" gives "C:\A\" and "C:\A" gives "C:\", while a drive root gives an empty text.
  if (IsDriveRoot(folder) || cut == Text::npos) return Text();
  return path.substr(0, cut + 1);
}

FolderVerdict JudgeInstallFolder(const Text& folder, const FileQueries& files,
                                 const std::vector<Text>& systemFolders) {
  if (folder.empty()) return FolderVerdict::kNoFolder;
  // The form of the path is settled before the disk is asked about the folder, so a relative path
  // is never looked up against the current folder.
  if (!IsFullLocalPath(folder) || !files.IsLocalDrive(folder)) return FolderVerdict::kNotFullPath;
  if (IsDriveRoot(folder)) return FolderVerdict::kSystemFolder;
  for (const Text& system : systemFolders) {
    // Matches the system folder itself; a folder below it passes this step.
    if (SamePath(folder, system)) return FolderVerdict::kSystemFolder;
  }
  if (!files.IsFolder(folder)) return FolderVerdict::kMissing;
  if (!files.IsFile(WithTrailingBackslash(folder) + kEditorProgram))
    return FolderVerdict::kNoEditor;
  return FolderVerdict::kInstallation;
}

Text RefusalMessage(FolderVerdict verdict, const Text& folder) {
  const Text head = u"Nothing was removed: ";
  switch (verdict) {
    case FolderVerdict::kInstallation:
      return Text();
    case FolderVerdict::kNoFolder:
      return head + u"the installation folder of Zelto Pagewright is not known.";
    case FolderVerdict::kNotFullPath:
      return head + u"\"" + folder + u"\" is not a full path of a folder on a local drive.";
    case FolderVerdict::kMissing:
      return head + u"the folder \"" + folder + u"\" does not exist.";
    case FolderVerdict::kNoEditor:
      return head + u"the folder \"" + folder +
             u"\" does not hold an installation of Zelto Pagewright.";
    case FolderVerdict::kSystemFolder:
      return head + u"\"" + folder + u"\" is a folder of the system.";
  }
  return Text();
}

bool IsBackupCopyName(const Text& fileName) {
  const Text head = u"KWE(", tail = u").exe";
  // The length check keeps head and tail from overlapping. The shortest match is "KWE().exe" with
  // 4 + 5 = 9 characters, and what stands between the brackets is not examined.
  return fileName.size() >= head.size() + tail.size() && StartsWithNoCase(fileName, head) &&
         EndsWithNoCase(fileName, tail);
}

bool IsEditorProgramPath(const Text& path) {
  // The leading backslash makes the whole file name count: "C:\A\KWE.exe" matches,
  // "C:\A\OldKWE.exe" does not. Letter case matters here.
  const Text name = Text(u"\\") + kEditorProgram;
  return path.size() >= name.size() &&
         path.compare(path.size() - name.size(), name.size(), name) == 0;
}

std::vector<Text> FoldersToRemove(const Text& installFolder,
                                  const std::vector<Text>& knownFolders) {
  // The installation folder comes first, because its parent cannot be empty before it is gone.
  std::vector<Text> folders{installFolder};
  Text parent = ParentFolder(installFolder);
  if (parent.empty() || IsDriveRoot(parent)) return folders;
  for (const Text& known : knownFolders) {
    // The parent stays if a known folder is the parent or lies below it. With "C:\Program Files"
    // known, an installation directly in it loses its own folder only.
    if (IsWithin(known, parent)) return folders;
  }
  folders.push_back(parent);
  return folders;
}

Text ResultMessage(const std::vector<FailedItem>& failures) {
  if (failures.empty()) return kSuccessMessage;
  Text message = u"Zelto Pagewright was not removed completely. These items are left:";
  size_t listed = 0;
  for (const FailedItem& item : failures) {
    if (listed == kMaxListedFailures) break;
    message += u"\n" + item.what +
               (item.reason == FailedItem::Reason::kFolderNotEmpty
                    ? u" (the folder still holds other files)"
                    : u" (could not be removed)");
    ++listed;
  }
  if (failures.size() > listed) {
    // The digits are plain ASCII, so they can be widened one by one. Three failures beyond
    // kMaxListedFailures end the text with "... and 3 more."
    std::string count = std::to_string(failures.size() - listed);
    message += u"\n... and " + Text(count.begin(), count.end()) + u" more.";
  }
  return message;
}

}  // namespace uninstall_rules

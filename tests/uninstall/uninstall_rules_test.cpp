// The uninstaller's decisions: which folder is an installation, which names
// are backup copies, which folders go and what the user is told.
#include "uninstall/uninstall_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace uninstall_rules;

// A file system of a few paths, compared without regard to ASCII case.
class FakeFiles : public FileQueries {
 public:
  // Paths are matched whole: a file listed here does not make its folder exist, so a test has to
  // list both.
  std::vector<Text> folders, files;
  bool local = true;
  bool IsFolder(const Text& path) const override { return Holds(folders, path); }
  bool IsFile(const Text& path) const override { return Holds(files, path); }
  bool IsLocalDrive(const Text&) const override { return local; }

 private:
  static bool Holds(const std::vector<Text>& paths, const Text& path) {
    for (const Text& p : paths) {
      if (SamePath(p, path)) return true;
    }
    return false;
  }
};

// Runs one table of folders against a single fake file system, then repeats the accepted folder
// with the drive no longer local.
TEST(InstallFolder, OnlyAFullLocalFolderHoldingTheEditorCounts) {
  FakeFiles fs;
  fs.folders = {u"C:\\Program Files\\Zelto Pagewright", u"C:\\Empty", u"C:\\Windows",
                u"C:\\Windows\\System32", u"C:\\"};
  // System32 and the drive root hold an editor too, so their refusal cannot come from a missing
  // KWE.exe.
  fs.files = {u"C:\\Program Files\\Zelto Pagewright\\KWE.exe", u"C:\\Windows\\System32\\KWE.exe",
              u"C:\\KWE.exe"};
  // The drive root is not in this list, yet the table expects kSystemFolder for it. C:\Windows
  // holds no editor and still gets that verdict, so it takes precedence over kNoEditor.
  const std::vector<Text> system = {u"C:\\Windows", u"C:\\Windows\\System32"};
  const struct {
    Text folder;
    FolderVerdict expected;
  } cases[] = {
      {u"C:\\Program Files\\Zelto Pagewright\\", FolderVerdict::kInstallation},
      {u"c:\\PROGRAM FILES\\zelto pagewright\\", FolderVerdict::kInstallation},
      {u"", FolderVerdict::kNoFolder},
      {u"Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"\\Program Files\\Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"C:Program Files\\Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"\\\\server\\share\\Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"\\\\?\\C:\\Program Files\\Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"C:\\Program Files\\..\\Program Files\\Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"C:\\Program Files\\.\\Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"C:\\Program Files\\\\Zelto Pagewright\\", FolderVerdict::kNotFullPath},
      {u"C:/Program Files/Zelto Pagewright/", FolderVerdict::kNotFullPath},
      {u"C:\\Program Files\\Zelto Pagewright \\", FolderVerdict::kNotFullPath},
      {u"C:\\Program Files\\Zelto Pagewright\\*", FolderVerdict::kNotFullPath},
      {u"\"C:\\Program Files\\Zelto Pagewright\\\"", FolderVerdict::kNotFullPath},
      {u"C:\\Missing\\", FolderVerdict::kMissing},
      {u"C:\\Empty\\", FolderVerdict::kNoEditor},
      {u"C:\\", FolderVerdict::kSystemFolder},
      {u"C:\\windows\\system32\\", FolderVerdict::kSystemFolder},
      {u"C:\\Windows", FolderVerdict::kSystemFolder},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeInstallFolder(c.folder, fs, system), c.expected)
        << std::string(c.folder.begin(), c.folder.end());
  }
  fs.local = false;  // a network drive
  // The same text was accepted in the first row, so only the answer of IsLocalDrive can have
  // changed the verdict.
  EXPECT_EQ(JudgeInstallFolder(u"C:\\Program Files\\Zelto Pagewright\\", fs, system),
            FolderVerdict::kNotFullPath);
}

TEST(InstallFolder, SettingWithoutFinalBackslashIsTheFolderItself) {
  EXPECT_EQ(FolderFromSetting(u"C:\\Apps\\Pagewright"), u"C:\\Apps\\Pagewright\\");
  EXPECT_EQ(FolderFromSetting(u"C:\\Apps\\Pagewright\\"), u"C:\\Apps\\Pagewright\\");
  // An empty setting must stay empty, so that it is judged as kNoFolder; adding a backslash would
  // turn it into a path.
  EXPECT_EQ(FolderFromSetting(u""), u"");
}

TEST(InstallFolder, EveryRefusalNamesTheFolderAndSaysNothingWasRemoved) {
  for (FolderVerdict v : {FolderVerdict::kNotFullPath, FolderVerdict::kMissing,
                          FolderVerdict::kNoEditor, FolderVerdict::kSystemFolder}) {
    Text message = RefusalMessage(v, u"C:\\X\\");
    // A position of 0 means that the message opens with these words, not merely that it contains
    // them.
    EXPECT_EQ(message.find(u"Nothing was removed"), 0u);
    EXPECT_NE(message.find(u"C:\\X\\"), Text::npos);
  }
  // There is no folder to name in this case, so only the opening is checked.
  EXPECT_EQ(RefusalMessage(FolderVerdict::kNoFolder, u"").find(u"Nothing was removed"), 0u);
}

TEST(BackupCopies, TheWholeNameMustBeThePattern) {
  // Letter case does not matter and the brackets may be empty, but each other row breaks one part
  // of the pattern: no brackets, text before or after, no closing bracket, or no dot.
  const struct {
    Text name;
    bool backup;
  } cases[] = {
      {u"KWE(1).exe", true},
      {u"KWE(old build).exe", true},
      {u"kwe(2).EXE", true},
      {u"KWE().exe", true},
      {u"KWE.exe", false},
      {u"KWE(1).exe.txt", false},
      {u"copy of KWE(1).exe", false},
      {u"copy of KWE(2).exe.txt", false},
      {u"KWE(.exe", false},
      {u"KWE(1)exe", false},
      {u"XKWE(1).exe", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBackupCopyName(c.name), c.backup) << std::string(c.name.begin(), c.name.end());
  }
}

TEST(BackupCopies, OnlyTheExactEditorNameIsTheRunningEditor) {
  EXPECT_TRUE(IsEditorProgramPath(u"C:\\A\\KWE.exe"));
  // Comparing only the end of the path would accept this name, since it also ends in KWE.exe.
  EXPECT_FALSE(IsEditorProgramPath(u"C:\\A\\OldKWE.exe"));
  EXPECT_FALSE(IsEditorProgramPath(u"C:\\A\\KWE(1).exe"));
}

TEST(Folders, RemovalStopsAtTheParentAndSparesKnownFolders) {
  const std::vector<Text> known = {u"C:\\Program Files", u"C:\\Users\\Ann\\Desktop"};
  using List = std::vector<Text>;
  EXPECT_EQ(FoldersToRemove(u"C:\\Apps\\Zelto\\Pagewright\\", known),
            (List{u"C:\\Apps\\Zelto\\Pagewright\\", u"C:\\Apps\\Zelto\\"}));
  // The parent is a known folder, holds one, or is a drive root: it stays.
  EXPECT_EQ(FoldersToRemove(u"C:\\Program Files\\Pagewright\\", known),
            List{u"C:\\Program Files\\Pagewright\\"});
  EXPECT_EQ(FoldersToRemove(u"C:\\Users\\Ann\\Pagewright\\", known),
            List{u"C:\\Users\\Ann\\Pagewright\\"});
  EXPECT_EQ(FoldersToRemove(u"C:\\Pagewright\\", known), List{u"C:\\Pagewright\\"});
  // The parent ends with a backslash whether or not the argument did, and a drive root has none,
  // which gives an empty text.
  EXPECT_EQ(ParentFolder(u"C:\\a\\b\\"), u"C:\\a\\");
  EXPECT_EQ(ParentFolder(u"C:\\a"), u"C:\\");
  EXPECT_EQ(ParentFolder(u"C:\\"), u"");
}

TEST(ResultMessage, SuccessOnlyWhenNothingFailedAndAListOtherwise) {
  // An empty list of failures is what counts as success.
  EXPECT_EQ(ResultMessage({}), kSuccessMessage);
  Text message = ResultMessage({{u"C:\\A\\readme.txt", FailedItem::Reason::kNotDeleted},
                                {u"C:\\A\\", FailedItem::Reason::kFolderNotEmpty}});
  EXPECT_EQ(message.find(kSuccessMessage), Text::npos);
  EXPECT_NE(message.find(u"C:\\A\\readme.txt (could not be removed)"), Text::npos);
  EXPECT_NE(message.find(u"C:\\A\\ (the folder still holds other files)"), Text::npos);

  // Three entries more than the message lists, so its last line has to count exactly those three.
  std::vector<FailedItem> many(kMaxListedFailures + 3,
                               {u"HKEY_X", FailedItem::Reason::kNotDeleted});
  message = ResultMessage(many);
  EXPECT_NE(message.find(u"... and 3 more."), Text::npos);
}

}  // namespace

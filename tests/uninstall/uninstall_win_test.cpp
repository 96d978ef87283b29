// The uninstaller run as a user runs it, in a scratch prefix: the message
// boxes are answered from this process and what is left on disk and in the
// registry is checked afterwards.
#include <string>

#include "fake_installation.h"
#include "message_box_driver.h"
#include "support/win_gtest.h"
#include "uninstall/uninstall_rules.h"
#include "uninstall/win/uninstall_app.h"

namespace {

using uninstall_rules::FailedItem;

// The product keys are checked under both roots, so a key left behind in just one of them fails a
// test.
const HKEY kRoots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};

// Converts to UTF-8 so that gtest can compare and print the texts. The conversion is told of one
// byte less than the zeroed buffer holds, so the last byte stays zero and the returned string ends
// inside the buffer even when the text does not fit.
std::string Utf8(const WCHAR* text) {
  char buffer[8192] = {};
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof(buffer) - 1, nullptr, nullptr);
  return buffer;
}
std::string Utf8(const char16_t* text) { return Utf8(reinterpret_cast<const WCHAR*>(text)); }
std::string Utf8(const std::u16string& text) { return Utf8(text.c_str()); }

std::vector<std::string> Utf8(const std::vector<CString>& texts) {
  std::vector<std::string> out;
  for (const CString& text : texts) out.push_back(Utf8(text.GetString()));
  return out;
}

std::u16string ToText(const CString& s) { return reinterpret_cast<const char16_t*>(s.GetString()); }

// `answers` holds one button for each question, in the order they appear. The closing message
// needs no entry, so a run answered with {IDYES} is expected to show two texts and a run answered
// with {} one.
DriveResult RunUninstaller(const CString& commandLine, const CString& folder,
                           const std::vector<int>& answers) {
  return RunAndAnswer(commandLine, folder, answers, L"uninstall.exe");
}

// Uses EXPECT rather than ASSERT, so one wrong path does not hide the others; the path is added to
// the output because the comparison itself shows just two booleans.
void ExpectAll(const std::vector<CString>& paths, bool present) {
  for (const CString& path : paths) EXPECT_EQ(PathExists(path), present) << Utf8(path.GetString());
}

void ExpectProductKeys(bool present) {
  for (HKEY root : kRoots) {
    for (const WCHAR* key : kProductKeys) EXPECT_EQ(KeyExists(root, key), present) << Utf8(key);
    // The sibling key has to exist whichever state the product keys are in: removing them must not
    // take their neighbour along.
    EXPECT_TRUE(KeyExists(root, kSiblingKey));
  }
}

void ExpectUntouched(const FakeInstallation& install) {
  ExpectAll(install.installed, true);
  ExpectAll(install.backups, true);
  ExpectAll(install.shortcuts, true);
  ExpectProductKeys(true);
}

TEST(Uninstaller, YesRemovesTheInstallationItsShortcutsKeysAndEmptiedFolders) {
  // "SetupPath" names the folder with or without its final backslash.
  for (bool trailingBackslash : {true, false}) {
    SCOPED_TRACE(trailingBackslash ? "SetupPath with \\" : "SetupPath without \\");
    // Built anew in each round, because the first run deletes what the second one needs.
    FakeInstallation install(L"clean", false);
    CString setupPath = install.folder;
    if (!trailingBackslash) setupPath.TrimRight(L'\\');
    SetSetupPath(setupPath);
    DriveResult run = RunUninstaller(install.CommandLine(), install.folder, {IDYES});
    // Everything below looks at the final state, which means nothing if the run was cut off, so
    // the test stops here in that case.
    ASSERT_TRUE(run.ended);
    // The whole list is compared, so this also shows that no question about backups comes up when
    // the installation has none.
    EXPECT_EQ(Utf8(run.texts), (std::vector<std::string>{Utf8(uninstall_rules::kConfirmQuestion),
                                                         Utf8(uninstall_rules::kSuccessMessage)}));
    ExpectAll(install.installed, false);
    ExpectAll(install.shortcuts, false);
    ExpectProductKeys(false);
    // The emptied folder and its parent go; the climb stops there.
    EXPECT_FALSE(PathExists(install.folder));
    EXPECT_FALSE(PathExists(install.parent));
    // FoldersToRemove returns at most the installation folder and its parent, so the grandparent
    // has to stay even if it is left empty.
    EXPECT_TRUE(PathExists(install.grandparent));
    ExpectAll(install.outsideFiles, true);
    EXPECT_TRUE(PathExists(install.otherShortcut));

    // The temporary copy is left to the next restart.
    CString container = CKWE_UninstallApp::TempContainer();
    bool scheduled = false;
    for (const CString& name : PendingDeletions()) {
      // The 14 characters are the backslash and the 13 of "Uninstall.exe". Find is compared with
      // >= 0, so an entry may have text in front of the container's path, and the folder between
      // the container and the program is left open.
      scheduled |= name.Find(container) >= 0 && name.Right(14) == L"\\Uninstall.exe";
    }
    EXPECT_TRUE(scheduled);
  }
}

TEST(Uninstaller, BackupCopiesGoOnlyAfterYesAndLookalikesAlwaysStay) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "Yes to the backups" : "No to the backups");
    FakeInstallation install(L"backups", true);
    // The first answer accepts the uninstallation, the second one is for the backup copies.
    DriveResult run = RunUninstaller(install.CommandLine(), install.folder, {IDYES, answer});
    ASSERT_TRUE(run.ended);
    // The lookalike keeps the folder; the message says so.
    std::u16string result = uninstall_rules::ResultMessage(
        {{ToText(install.folder), FailedItem::Reason::kFolderNotEmpty}});
    // The same three texts are expected for both answers. After a No the kept backups are in the
    // folder too, but they were kept on request and are not listed as failures; the folder alone
    // is.
    EXPECT_EQ(Utf8(run.texts),
              (std::vector<std::string>{Utf8(uninstall_rules::kConfirmQuestion),
                                        Utf8(uninstall_rules::kBackupQuestion), Utf8(result)}));
    ExpectAll(install.installed, false);
    ExpectAll(install.backups, answer == IDNO);
    EXPECT_TRUE(PathExists(install.decoy));
    ExpectAll(install.outsideFiles, true);
    // Shortcuts and keys go even though the folder itself has to stay.
    ExpectAll(install.shortcuts, false);
    ExpectProductKeys(false);
  }
}

TEST(Uninstaller, NoToTheFirstQuestionChangesNothing) {
  // Made with backups, so that a run which wrongly went on after the No would show the backup
  // question as a second text.
  FakeInstallation install(L"declined", true);
  DriveResult run = RunUninstaller(install.CommandLine(), install.folder, {IDNO});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Utf8(run.texts), std::vector<std::string>{Utf8(uninstall_rules::kConfirmQuestion)});
  ExpectUntouched(install);
}

TEST(Uninstaller, RunningEditorStopsTheRunBeforeAnythingIsDeleted) {
  FakeInstallation install(L"inuse", false);
  // An open handle on the program stands in for a running editor. It is shared for reading and
  // writing but not for deleting, so Windows refuses to delete the file while the handle is open.
  HANDLE editor =
      ::CreateFileW(install.folder + L"KWE.exe", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(editor, INVALID_HANDLE_VALUE);
  DriveResult run = RunUninstaller(install.CommandLine(), install.folder, {IDYES});
  ::CloseHandle(editor);
  // Checked after the handle is closed: a failed ASSERT leaves the test at once, and a handle
  // still open would keep the program from being deleted.
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Utf8(run.texts), (std::vector<std::string>{Utf8(uninstall_rules::kConfirmQuestion),
                                                       Utf8(uninstall_rules::kInUseMessage)}));
  ExpectUntouched(install);
}

TEST(Uninstaller, AFileThatCannotBeDeletedIsReportedInsteadOfSuccess) {
  FakeInstallation install(L"locked", false);
  // The readme and not KWE.exe, because a held editor program ends the run with the in-use message
  // before any deletion is tried.
  CString locked = install.folder + L"readme.txt";
  HANDLE file =
      ::CreateFileW(locked, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DriveResult run = RunUninstaller(install.CommandLine(), install.folder, {IDYES});
  ::CloseHandle(file);
  ASSERT_TRUE(run.ended);
  // The failures are expected in the order they arise: first the file, then the folder that cannot
  // go because of it. The text ends with the readme's path and "(could not be removed)", then the
  // folder and "(the folder still holds other files)". The parent is not listed.
  std::u16string result = uninstall_rules::ResultMessage(
      {{ToText(locked), FailedItem::Reason::kNotDeleted},
       {ToText(install.folder), FailedItem::Reason::kFolderNotEmpty}});
  EXPECT_EQ(Utf8(run.texts),
            (std::vector<std::string>{Utf8(uninstall_rules::kConfirmQuestion), Utf8(result)}));
  EXPECT_TRUE(PathExists(locked));
  // One failed file does not stop the run: the other program files, the shortcuts and the keys are
  // still removed.
  EXPECT_FALSE(PathExists(install.folder + L"KWE.exe"));
  ExpectAll(install.shortcuts, false);
  ExpectProductKeys(false);
}

// Matches the start shared by the texts of RefusalMessage. kCopyFailedMessage begins the same way,
// so this tells that nothing was removed but not why.
bool IsRefusal(const CString& text) { return text.Find(L"Nothing was removed") == 0; }

// A program file outside every installation, to start the uninstaller from.
CString LaunchProgram() {
  ::CreateDirectoryW(L"C:\\pwtest", nullptr);
  ::CreateDirectoryW(L"C:\\pwtest\\launch", nullptr);
  // The folders may exist from an earlier call, which makes their creation fail harmlessly, and
  // FALSE lets the copy replace a program already there.
  CString program = L"C:\\pwtest\\launch\\uninstall.exe";
  ::CopyFileW(UninstallerProgram(), program, FALSE);
  return program;
}

TEST(Uninstaller, TamperedSetupPathDeletesNothing) {
  FakeInstallation install(L"tamper", true);
  // Files named like installed ones in a folder that is not an installation.
  CString victim = L"C:\\pwtest\\victim\\";
  ::CreateDirectoryW(victim, nullptr);
  // Two names from kInstalledFiles and one that IsBackupCopyName accepts, so a run that took this
  // folder for an installation would delete them. KWE.exe is absent, which is what makes
  // JudgeInstallFolder answer kNoEditor.
  std::vector<CString> victimFiles = {victim + L"readme.txt", victim + L"preview3.dll",
                                      victim + L"KWE(1).exe"};
  for (const CString& path : victimFiles) WriteFile(path);
  CString empty = L"C:\\pwtest\\empty\\";
  ::CreateDirectoryW(empty, nullptr);
  WCHAR systemPath[MAX_PATH] = {};
  ::GetSystemDirectoryW(systemPath, MAX_PATH);
  CString system = CString(systemPath) + L"\\";
  // The two libraries belong to Windows but share their names with installed files, as names are
  // compared without regard to case. Cleaning this folder would therefore hit them.
  std::vector<CString> systemFiles = {system + L"KWE.exe", system + L"msimg32.dll",
                                      system + L"gdiplus.dll"};
  // Without it the folder would be refused for lacking the editor, and the case would say nothing
  // about the check for system folders.
  WriteFile(systemFiles[0]);  // an editor program planted in the system folder
  // Shows that the libraries exist beforehand; otherwise their absence after a run could not be
  // blamed on the uninstaller.
  ExpectAll(systemFiles, true);
  CString program = LaunchProgram();

  const struct {
    const char* what;
    CString setupPath;
    bool noKey;  // the product key removed as well
  } cases[] = {
      {"a folder without the editor's program", victim, false},
      {"an empty folder", empty, false},
      {"the system folder", system, false},
      {"a relative path to an installation", L"tamper\\Zelto Software\\Pagewright Editor\\", false},
      {"an empty value, started outside an installation", L"", false},
      {"no product key, started outside an installation", L"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetSetupPath(c.setupPath);
    // Done after SetSetupPath, which has just written the value, and under both roots, because the
    // last check of the round expects the key in neither.
    if (c.noKey) {
      for (HKEY root : kRoots) {
        ::RegDeleteTreeW(root, kProductKeys[0]);
        ::RegDeleteKeyW(root, kProductKeys[0]);
      }
    }
    // Relative paths would resolve against the start folder.
    DriveResult run = RunUninstaller(L"\"" + program + L"\"", L"C:\\pwtest", {IDYES});
    ASSERT_TRUE(run.ended);
    // Has to be an ASSERT, since the next line reads texts[1]. The first text is the question
    // answered with Yes; the refusal comes after it.
    ASSERT_EQ(run.texts.size(), 2u);
    EXPECT_TRUE(IsRefusal(run.texts[1])) << Utf8(run.texts[1].GetString());
    ExpectAll(install.installed, true);
    ExpectAll(install.backups, true);
    ExpectAll(install.shortcuts, true);
    ExpectAll(victimFiles, true);
    ExpectAll(systemFiles, true);
    EXPECT_TRUE(PathExists(empty));
    EXPECT_TRUE(PathExists(install.parent));
    // Reading the setting never makes its key.
    for (HKEY root : kRoots) EXPECT_EQ(KeyExists(root, kProductKeys[0]), !c.noKey);
  }
  ::DeleteFileW(systemFiles[0]);
  RemoveTree(victim);
  RemoveTree(empty);
}

// The copy in the temporary folder, started by hand as stage 1 starts it.
CString ManualCopy() {
  CString container = CKWE_UninstallApp::TempContainer();
  ::CreateDirectoryW(container, nullptr);
  CString folder = container + L"Manual\\";
  ::CreateDirectoryW(folder, nullptr);
  ::CopyFileW(UninstallerProgram(), folder + L"Uninstall.exe", FALSE);
  // Quoted because the path of the temporary folder may contain spaces and callers append the
  // folder argument after it.
  return L"\"" + folder + L"Uninstall.exe\"";
}

TEST(Uninstaller, TheCopyChecksTheFolderItIsHanded) {
  FakeInstallation install(L"handed", true);
  CString victim = L"C:\\pwtest\\handed-victim\\";
  ::CreateDirectoryW(victim, nullptr);
  std::vector<CString> victimFiles = {victim + L"readme.txt", victim + L"uninstall.exe"};
  for (const CString& path : victimFiles) WriteFile(path);
  CString copy = ManualCopy();
  // Three folders the copy must refuse. The first is a full path without KWE.exe. The others fail
  // IsFullLocalPath: the second has an "e" where the colon of a drive belongs, and "." is shorter
  // than three characters.
  for (const CString& tail :
       {victim, CString(L"Zelto Software\\Pagewright Editor\\"), CString(L".")}) {
    SCOPED_TRACE(Utf8(tail.GetString()));
    // The start folder is the installation's grandparent: the relative
    // tails would name the installation there.
    DriveResult run = RunUninstaller(copy + L" " + tail, install.grandparent, {});
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.texts.size(), 1u);
    EXPECT_TRUE(IsRefusal(run.texts[0])) << Utf8(run.texts[0].GetString());
    ExpectAll(victimFiles, true);
    ExpectUntouched(install);
  }
  RemoveTree(victim);
}

TEST(Uninstaller, TheCopyStartedWithoutAFolderTakesSetupPath) {
  FakeInstallation install(L"direct", false);
  // Started in the grandparent and without an argument, so neither the start folder nor the
  // command line names the installation.
  DriveResult run = RunUninstaller(ManualCopy(), install.grandparent, {});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Utf8(run.texts), std::vector<std::string>{Utf8(uninstall_rules::kSuccessMessage)});
  ExpectAll(install.installed, false);
  // The parent can be gone only if the installation folder inside it is gone too.
  EXPECT_FALSE(PathExists(install.parent));
}

}  // namespace

namespace {

const WCHAR kFontSubstitutes[] =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
const WCHAR kDialogFace[] = L"MS Shell Dlg";
const DWORD kProbeLimitMs = 60000;

CString ReadSubstitute() {
  return CKWE_UninstallApp::ReadRegString(HKEY_LOCAL_MACHINE, kFontSubstitutes, kDialogFace, L"");
}

// The size is in bytes and includes the terminating null: "Tahoma" is stored as (6 + 1) * 2 = 14
// bytes. A failed ASSERT here leaves this function but not the test that called it.
void WriteSubstitute(const CString& face) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFontSubstitutes, 0, KEY_SET_VALUE, &key),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, kDialogFace, 0, REG_SZ, reinterpret_cast<const BYTE*>(face.GetString()),
                   (face.GetLength() + 1) * sizeof(WCHAR));
  ::RegCloseKey(key);
}

// The exit code of this test program run again with only the test named, or
// -1 when it did not start or did not end in time.
int RunThisProgramWith(const WCHAR* test) {
  CString line;
  // The wanted test has the DISABLED_ prefix. Without the flag gtest would skip it and still exit
  // with 0, which the caller would take for a pass.
  line.Format(L"\"%s\" --gtest_also_run_disabled_tests --gtest_filter=%s",
              ProgramOfEnvironment(L"PW_UNINSTALL_TEST_PROGRAM").GetString(), test);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line it is given, so it gets the string's own buffer
  // and not a constant.
  if (!::CreateProcessW(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return -1;
  }
  // Keeps its value on a timeout: the exit code is read only after a wait that succeeded, so the 1
  // given to TerminateProcess is not returned.
  DWORD code = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(process.hProcess, kProbeLimitMs) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process.hProcess, &code);
  } else {
    ::TerminateProcess(process.hProcess, 1);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

// Run by the test below in a program of its own, started after the mapping
// changed: the face of message boxes draws the Hebrew of their buttons.
TEST(UninstallerMessageBoxes, DISABLED_MessageFontDrawsHebrew) {
  NONCLIENTMETRICSW metrics = {};
  // SystemParametersInfoW rejects the structure unless its size is filled in first.
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The former font is kept so that it can be selected again before the cleanup; a font must not
  // be deleted while a device context still uses it.
  HGDIOBJ previous = ::SelectObject(dc, font);
  const WCHAR yesNo[] = L"\x05DB\x05DF\x05DC\x05D0";  // "כן", "לא"
  WORD glyphs[4] = {};
  ::GetGlyphIndicesW(dc, yesNo, 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  ::SelectObject(dc, previous);
  ::DeleteDC(dc);
  ::DeleteObject(font);
  // 0xFFFF is what GGI_MARK_NONEXISTING_GLYPHS stores for a character the font has no glyph for.
  // One missing letter out of the four is enough to fail.
  for (WORD glyph : glyphs) EXPECT_NE(glyph, 0xFFFF) << "a Yes or No letter is drawn as a box";
}

// Wine maps "MS Shell Dlg" to Tahoma again whenever a program starts under a
// locale of another code page than the last (the uninstaller is started
// straight with wine, without the project's launcher that sets it back).
TEST(UninstallerMessageBoxes, ButtonsDrawHebrewWhereTheDialogFaceIsMappedToTahoma) {
  // Read before the first write, since this setting belongs to the whole machine and not to the
  // test.
  const CString kept = ReadSubstitute();
  WriteSubstitute(L"Tahoma");
  const int code = RunThisProgramWith(L"UninstallerMessageBoxes.DISABLED_MessageFontDrawsHebrew");
  // Put back before the result is checked, so the mapping is restored whatever the other program
  // returned.
  WriteSubstitute(kept);
  EXPECT_EQ(code, 0) << "the message font of a program started now lacks Hebrew (exit code " << code
                     << ", -1: it did not start or end within " << kProbeLimitMs << " ms)";
}

}  // namespace

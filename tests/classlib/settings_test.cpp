// Settings under HKEY_CURRENT_USER\Software\<key>\<application>, the
// recent-file list they hold, and the command line.
#include "classlib/cmenu.h"
#include "classlib/command_ids.h"
#include "support/win_gtest.h"
#include "test_app.h"

namespace {

// TearDown spells this key out again in its paths, so a change here must be made there too, or the
// tests leave their settings behind.
const WCHAR kCompany[] = L"Pagewright Tests Classlib";

class Settings : public ::testing::Test {
 protected:
  void SetUp() override { TheTestApp().SetRegistryKey(kCompany); }
  void TearDown() override {
    // The application object outlives each test, so the list is deleted and its pointer cleared.
    // Otherwise a later test would start with these files.
    delete TheTestApp().m_pRecentFileList;
    TheTestApp().m_pRecentFileList = nullptr;
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Pagewright Tests Classlib");
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Pagewright Tests Classlib");
  }
};

TEST_F(Settings, ProfileValuesRoundTripUnderTheApplicationKey) {
  TestApp& app = TheTestApp();
  EXPECT_TRUE(app.WriteProfileInt(L"Options", L"Zoom", -150));
  EXPECT_TRUE(app.WriteProfileString(L"Options", L"Name", L"\u05E9\u05DD"));
  // GetProfileInt gives an unsigned number, so a negative setting has to be cast back to int: -150
  // survives the trip through the same 32 bits.
  EXPECT_EQ(static_cast<int>(app.GetProfileInt(L"Options", L"Zoom", 0)), -150);
  EXPECT_EQ(app.GetProfileString(L"Options", L"Name"), L"\u05E9\u05DD");
  EXPECT_EQ(app.GetProfileInt(L"Options", L"Missing", 9), 9u);
  EXPECT_EQ(app.GetProfileString(L"Options", L"Missing", L"dflt"), L"dflt");
  // A string entry read as a number (and the reverse) counts as missing.
  EXPECT_EQ(app.GetProfileInt(L"Options", L"Name", 3), 3u);
  EXPECT_EQ(app.GetProfileString(L"Options", L"Zoom", L"x"), L"x");

  HKEY key = nullptr;
  // Opening the key directly checks the real path, company then application then section, which a
  // round trip through the application's own methods could not show.
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER,
                            L"Software\\Pagewright Tests Classlib\\ClasslibTests\\Options", 0,
                            KEY_READ, &key),
            ERROR_SUCCESS);
  ::RegCloseKey(key);

  EXPECT_TRUE(app.WriteProfileString(L"Options", L"Name", nullptr));  // removes the entry
  EXPECT_EQ(app.GetProfileString(L"Options", L"Name", L"gone"), L"gone");
  EXPECT_TRUE(app.WriteProfileString(L"Options", nullptr, nullptr));  // removes the section
  EXPECT_EQ(app.GetProfileInt(L"Options", L"Zoom", 1), 1u);
}

TEST_F(Settings, RecentFileListKeepsTheNewestAndShowsInTheMenu) {
  TestApp& app = TheTestApp();
  // Four is the list's capacity, which the six additions below exceed on purpose.
  app.LoadStdProfileSettings(4);
  ASSERT_NE(app.m_pRecentFileList, nullptr);
  for (const WCHAR* path :
       {L"C:\\a.pdf", L"C:\\b.pdf", L"C:\\c.pdf", L"C:\\d.pdf", L"C:\\e.pdf", L"c:\\B.PDF"}) {
    // After five files the list is e, d, c, b. The sixth differs from b only in case, so it
    // replaces b at the top: B, e, d, c.
    app.AddToRecentFileList(path);
  }
  CRecentFileList& list = *app.m_pRecentFileList;
  ASSERT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list[0], L"c:\\B.PDF");  // re-added: moved to the top, not doubled
  EXPECT_EQ(list[1], L"C:\\e.pdf");
  EXPECT_EQ(list[3], L"C:\\c.pdf");  // a.pdf fell off the end
  list.WriteList();

  // A second list with the same section, entry format and size reads back what the first one
  // wrote, independently of the first one's memory.
  CRecentFileList reread(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 4);
  reread.ReadList();
  ASSERT_EQ(reread.GetSize(), 4);
  EXPECT_EQ(reread[2], L"C:\\d.pdf");

  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING, ID_FILE_OPEN, L"Open");
  popup.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, L"Recent File");
  popup.AppendMenu(MF_STRING, ID_APP_EXIT, L"Exit");
  // The single recent-file item is expanded into one item per file: Open at position 0, files at 1
  // to 4, Exit at 5. Their ids run on from ID_FILE_MRU_FILE1.
  CCmdUI::UpdateMenu(&popup, &app, TRUE);
  ASSERT_EQ(popup.GetMenuItemCount(), 6u);
  CString text;
  popup.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, L"&1 c:\\B.PDF");
  EXPECT_EQ(popup.GetMenuItemID(4), ID_FILE_MRU_FILE1 + 3u);
  EXPECT_EQ(popup.GetMenuItemID(5), static_cast<UINT>(ID_APP_EXIT));
  EXPECT_FALSE(popup.GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup.GetMenuState(ID_FILE_OPEN, MF_BYCOMMAND) & MF_GRAYED);  // no handler here
}

TEST(CommandLine, PlainFileOpensUnlessANothingCommandIsPreset) {
  CCommandLineInfo open;
  // The two flags say whether the parameter is a switch and whether it is the last one.
  open.ParseParam(L"C:\\a b.pdf", FALSE, TRUE);
  EXPECT_EQ(open.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(open.m_strFileName, L"C:\\a b.pdf");

  CCommandLineInfo nothing;
  // The preset has to come before parsing, since a plain file name turns only the default command
  // into opening.
  nothing.m_nShellCommand = CCommandLineInfo::FileNothing;
  nothing.ParseParam(L"x.pdf", FALSE, TRUE);
  EXPECT_EQ(nothing.m_nShellCommand, CCommandLineInfo::FileNothing);
  EXPECT_TRUE(TheTestApp().ProcessShellCommand(nothing));

  CCommandLineInfo print;
  // The switch comes first and selects printing; the file name after it must not change that back
  // to opening.
  print.ParseParam(L"p", TRUE, FALSE);
  print.ParseParam(L"x.pdf", FALSE, TRUE);
  EXPECT_EQ(print.m_nShellCommand, CCommandLineInfo::FilePrint);
}

}  // namespace

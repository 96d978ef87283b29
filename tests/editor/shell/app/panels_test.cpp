// Panel commands are numbered from 19600; panel names match exactly; the
// wishes to show the panels follow the settings and the user's commands.
#include <gtest/gtest.h>

#include "editor/shell/app/kwe_panelregistry.h"

namespace {

TEST(PanelCommands, IdsCountUpFrom19600) {
  CKWE_PanelCommands commands;
  EXPECT_EQ(commands.Register("Bookmarks", "New"), 19600);
  EXPECT_EQ(commands.Register("Bookmarks", "Delete"), 19601);
  EXPECT_EQ(commands.Register("Pages", "Go"), 19602);
  ASSERT_EQ(commands.GetCount(), 3);
  EXPECT_EQ(commands.GetPanelName(2), "Pages");
  EXPECT_EQ(commands.GetCommandText(1), "Delete");
}

TEST(PanelCommands, FindPanelMatchesCase) {
  std::vector<std::string> names = {"Bookmarks", "Pages", "Bookmarks"};
  EXPECT_EQ(KWE_FindPanelName(names, "Bookmarks"), 0);
  EXPECT_EQ(KWE_FindPanelName(names, "pages"), -1);
  EXPECT_EQ(KWE_FindPanelName({}, "Pages"), -1);
}

TEST(PanelWishes, PropertyWindowFollowsSettingWishAndUserClose) {
  KWE_PanelWishes wishes;
  wishes.m_bPropertyWndWanted = 0;  // ShowPropertySheet 0
  EXPECT_FALSE(wishes.IsPropertyWndWanted(0, false, 0));
  wishes.m_bPropertyWndWanted = 1;  // command 8000 with TRUE
  EXPECT_TRUE(wishes.IsPropertyWndWanted(0, false, 0));
  EXPECT_TRUE(wishes.IsPropertyWndWanted(1, false, 0));
}

TEST(PanelWishes, BookmarkPanelHiddenOnlyWhenSettingOffAndUserHidIt) {
  KWE_PanelWishes wishes;
  wishes.m_bBookmarkHidden = 1;  // ShowBookmark 0
  EXPECT_FALSE(wishes.IsBookmarkPanelWanted(0));
  wishes.m_bBookmarkHidden = 0;  // command 10001 showed it
  EXPECT_TRUE(wishes.IsBookmarkPanelWanted(0));
  wishes.m_bBookmarkHidden = 1;
  EXPECT_TRUE(wishes.IsBookmarkPanelWanted(1));
}

}  // namespace

/*
 * Runs the font mapper on the GDI lookup under wine, against the shared decision table and for two
 * faces of one collection file. Each test gets a fresh manager whose mapper asks GDI for fonts,
 * and the count of cached entries shows that released faces leave nothing behind.
 */
#include "render/font/win32/cqz_gdifontlookup.h"

#include "../mapper_decisions.h"
#include "base/win32/cqz_win32os.h"
#include "render/font/cqz_winfontmapper.h"
#include "support/win_gtest.h"

namespace {

class GdiFontMapper : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QZ_InstallWin32OS();
    QZ_SetBuiltinFontFolder("Z:/usr/share/fonts/type1/urw-base35/");
  }
  GdiFontMapper() { manager_.SetSystemFontMapper(new CQZ_WinFontMapper(&manager_, &lookup_)); }

  // Declared before manager_ and so destroyed after it, because the manager's mapper is given this
  // object's address.
  CQZ_GdiFontLookup lookup_;
  CQZ_FontMgr manager_;
};

// The prefix gives Arial, Times New Roman and Courier New faces with Hebrew
// of the Liberation faces' metrics.
const char* PrefixFace(const char* family) {
  const std::string name = family;
  if (name == "Liberation Sans") return "Arimo";
  if (name == "Liberation Serif") return "Tinos";
  if (name == "Liberation Mono") return "Cousine";
  return family;
}

TEST_F(GdiFontMapper, SameDecisionsAsTheNativeStandIn) {
  for (const QZ_MapperDecision& c : kMapperDecisions) {
    EXPECT_EQ(MapperDecisionMismatch(&manager_, c, &PrefixFace), "") << c.name;
  }
  EXPECT_EQ(manager_.GetCachedEntryCount(), 0);
}

TEST_F(GdiFontMapper, FacesOfOneCollectionShareItsData) {
  CQZ_SubstFont first;
  CQZ_SubstFont second;
  FT_Face proportional = manager_.FindSubstFont("WenQuanYiZenHei", false, 0, 0, 0, 936, &first);
  FT_Face mono = manager_.FindSubstFont("WenQuanYi Zen Hei Mono", false, 0, 0, 0, 936, &second);
  ASSERT_NE(proportional, nullptr);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(proportional->face_index, 0);
  EXPECT_EQ(mono->face_index, 1);
  // Two open faces but one cache entry: the collection's data is held once, and the entry is gone
  // when both faces are released.
  EXPECT_EQ(manager_.GetCachedEntryCount(), 1);
  manager_.ReleaseFace(proportional);
  manager_.ReleaseFace(mono);
  EXPECT_EQ(manager_.GetCachedEntryCount(), 0);
}

}  // namespace

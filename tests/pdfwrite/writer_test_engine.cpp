// The engine of the writer tests, started as the program starts it:
// streams are compressed through the codec registry's flate module; pages
// parse with the page module, and fonts that are not embedded are mapped to
// the system's fonts.
#include <gtest/gtest.h>

#include "render/font/cqz_fontfolderlookup.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_winfontmapper.h"
#include "tests/support/engine_root.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    engine_.Start(true);
    QZ_GetFontMgr()->SetSystemFontMapper(new CQZ_WinFontMapper(QZ_GetFontMgr(), &lookup_));
  }
  void TearDown() override {
    engine_.Stop();
    QZ_DestroyFontMgr();
  }

 private:
  test_support::EngineRoot engine_;
  CQZ_FontFolderLookup lookup_{CQZ_String8("/usr/share/fonts/truetype/liberation")};
};

const ::testing::Environment* const kEngine =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace

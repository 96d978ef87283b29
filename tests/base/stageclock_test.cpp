#include "base/qz_stageclock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Runs until the steady clock has moved on, so that the scope has time to charge.
void Spin() {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() == start) {
  }
}

TEST(StageClock, ScopesChargeTheirStageOnlyWhileTheClockIsOn) {
  QZ_SetStageClock(false);
  {
    CQZ_StageScope parse(QZ_STAGE_PARSE);
    Spin();
  }
  EXPECT_EQ(QZ_GetStageSeconds(QZ_STAGE_PARSE), 0);

  QZ_SetStageClock(true);
  {
    CQZ_StageScope parse(QZ_STAGE_PARSE);
    {
      CQZ_StageScope fonts(QZ_STAGE_FONTS);  // nested: the fonts' time is not the parse's
      Spin();
    }
    Spin();
  }
  const double parse = QZ_GetStageSeconds(QZ_STAGE_PARSE);
  const double fonts = QZ_GetStageSeconds(QZ_STAGE_FONTS);
  EXPECT_GT(parse, 0);
  EXPECT_GT(fonts, 0);
  EXPECT_EQ(QZ_GetStageSeconds(QZ_STAGE_IMAGES), 0);
  EXPECT_EQ(QZ_GetStageSeconds(QZ_STAGE_COUNT), 0);
  EXPECT_EQ(QZ_GetStageSeconds(QZ_STAGE_PARSE), parse);  // closed scopes charge no more
  EXPECT_STREQ(QZ_StageName(QZ_STAGE_RASTER), "rasterising");
  EXPECT_STREQ(QZ_StageName(QZ_STAGE_COUNT), "");
  QZ_SetStageClock(false);
}

TEST(StageClock, TimeOutsideScopesGoesToTheStartStage) {
  QZ_SetStageClock(true, QZ_STAGE_FRAME);
  EXPECT_TRUE(QZ_IsStageClockOn());
  Spin();
  {
    CQZ_StageScope paint(QZ_STAGE_PAINT);
    Spin();
  }
  EXPECT_GT(QZ_GetStageSeconds(QZ_STAGE_FRAME), 0);
  EXPECT_GT(QZ_GetStageSeconds(QZ_STAGE_PAINT), 0);
  EXPECT_EQ(QZ_GetStageSeconds(QZ_STAGE_OTHER), 0);
  QZ_SetStageClock(false);
  EXPECT_FALSE(QZ_IsStageClockOn());
}

}  // namespace

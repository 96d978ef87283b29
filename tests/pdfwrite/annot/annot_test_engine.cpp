// The engine of the annotation and appearance tests: page module, render
// module and graphics module, as the program starts them.
#include <gtest/gtest.h>

#include "render/font/cqz_graphicsmodule.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "tests/support/engine_root.h"

namespace {

class RenderEngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    engine_.Start(true);
    ASSERT_TRUE(PDF_InitRenderModule());
    ASSERT_TRUE(CQZ_GraphicsModule::Create());
  }
  void TearDown() override {
    CQZ_GraphicsModule::Destroy();
    engine_.Stop();
  }

 private:
  test_support::EngineRoot engine_;
};

const ::testing::Environment* const kEngine =
    ::testing::AddGlobalTestEnvironment(new RenderEngineEnvironment);

}  // namespace

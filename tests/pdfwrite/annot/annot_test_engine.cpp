// The engine of the annotation and appearance tests: the render harness's
// engine, with the page, render and graphics modules, for the whole run.
#include <gtest/gtest.h>

#include <memory>

#include "tests/render/pdfrender/harness/page_render.h"

namespace {

class RenderEngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    engine_.reset(new render_harness::RenderEngine);
    ASSERT_TRUE(engine_->IsReady());
  }
  void TearDown() override { engine_.reset(); }

 private:
  std::unique_ptr<render_harness::RenderEngine> engine_;
};

const ::testing::Environment* const kEngine =
    ::testing::AddGlobalTestEnvironment(new RenderEngineEnvironment);

}  // namespace

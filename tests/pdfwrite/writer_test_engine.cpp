// The engine of the writer tests, started as the program starts it:
// streams are compressed through the codec registry's flate module.
#include <gtest/gtest.h>

#include "tests/support/engine_root.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { engine_.Start(); }
  void TearDown() override { engine_.Stop(); }

 private:
  test_support::EngineRoot engine_;
};

const ::testing::Environment* const kEngine =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace

// The main of every Windows-side GoogleTest program. Output is unbuffered,
// so ctest has every line as soon as it is written and a timeout still shows
// the test that was running; a watchdog ends the program, naming the test,
// when one test case runs past its limit.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/win_gtest.h"
#include "support/win_watchdog.h"

namespace {

// Without PW_TEST_CASE_LIMIT (run by hand): far below ctest's default.
constexpr DWORD kDefaultCaseLimitSeconds = 100;

// The watchdog lives from the first test case to the end of the run: its
// thread must be gone before the program exits (a thread stopped from a
// static destructor under Wine loses the program's exit code).
class WatchedCases : public ::testing::EmptyTestEventListener {
 public:
  explicit WatchedCases(DWORD limitMs) : limitMs_(limitMs) {}
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    watchdog_ = std::make_unique<pw_test::Watchdog>(limitMs_);
  }
  void OnTestStart(const ::testing::TestInfo& info) override {
    if (watchdog_) watchdog_->Begin(std::string(info.test_suite_name()) + "." + info.name());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (watchdog_) watchdog_->End();
    std::fflush(stdout);
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { watchdog_.reset(); }

 private:
  const DWORD limitMs_;
  std::unique_ptr<pw_test::Watchdog> watchdog_;
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new WatchedCases(pw_test::WatchdogLimitFromEnvironment(kDefaultCaseLimitSeconds)));
  return RUN_ALL_TESTS();
}

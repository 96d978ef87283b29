// The end-to-end driver: each scenario starts the real editor on a copy of
// a fixture, works it from outside and reports what it saw. Saved files are
// checked afterwards by the native checkers (check_saved.py and others).
//
//   kwe_e2e SCENARIO KWE_EXE [arguments]
//
// Exit code 0 when the scenario held; a failure prints what was expected.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"
#include "support/win_watchdog.h"

namespace {
// Without PW_TEST_CASE_LIMIT (run by hand): under ctest's usual timeout.
constexpr DWORD kDefaultScenarioLimitSeconds = 120;
}  // namespace

int main() {
  using namespace e2e;
  // Every line reaches the log as it is written, so a scenario stopped from
  // outside still shows how far it came.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  constexpr ScenarioRunner kModules[] = {
      RunShellScenario,
      RunObjEditScenario,
      RunPathShadeScenario,
      RunShadingScenario,
      RunImageScenario,
      RunImageOptionsScenario,
      RunPrintScenario,
      RunServicesScenario,
      RunCommandsScenario,
      RunImagePanelsScenario,
  };
  int argc = 0;
  WCHAR** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argc < 4) {
    std::printf("usage: kwe_e2e SCENARIO KWE_EXE ARG...\n");
    return 2;
  }
  const WString scenario = FromW(argv[1]);
  const WString program = FromW(argv[2]);
  std::vector<WString> args;
  for (int i = 3; i < argc; ++i) args.push_back(FromW(argv[i]));
  Editor kwe;
  pw_test::Watchdog watchdog(pw_test::WatchdogLimitFromEnvironment(kDefaultScenarioLimitSeconds),
                             [&kwe] { kwe.Kill(); });
  watchdog.Begin("scenario " + Narrow(scenario));
  int code = -1;
  for (ScenarioRunner run : kModules)
    if (code < 0) code = run(kwe, scenario, program, args);
  if (kwe.IsRunning()) {
    Check(false, "the program was still running at the end and was stopped");
    kwe.Kill();
  }
  watchdog.End();
  ::LocalFree(argv);
  return code != 0 || FailureCount() ? 1 : 0;
}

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

int main() {
  using namespace e2e;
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
  int code = -1;
  for (ScenarioRunner run : kModules)
    if (code < 0) code = run(kwe, scenario, program, args);
  if (kwe.IsRunning()) {
    Check(false, "the program was still running at the end and was stopped");
    kwe.Kill();
  }
  ::LocalFree(argv);
  return code != 0 || FailureCount() ? 1 : 0;
}

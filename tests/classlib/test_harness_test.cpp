// The Windows-side test harness itself: a timer step that is never answered
// fails naming what it waited for and lets the modal loop return; a test
// case that hangs is ended by the watchdog, which names it.
#include <windows.h>

#include <string>

#include "support/win_gtest.h"
#include "support/win_timer_steps.h"

namespace {

int g_boxResult = 0;

void WaitInAMessageBoxForAWindowThatNeverComes() {
  pw_test::TimerSteps steps({{[] { return false; }, "a window that never comes"}}, 20, 300);
  steps.Start();
  g_boxResult = ::MessageBoxW(nullptr, L"waiting", L"TimerSteps", MB_OKCANCEL);
}

TEST(TimerSteps, AStepNeverAnsweredFailsNamingItAndEndsTheModalLoop) {
  EXPECT_NONFATAL_FAILURE(WaitInAMessageBoxForAWindowThatNeverComes(),
                          "gave up after 300 ms waiting for: a window that never comes");
  EXPECT_EQ(g_boxResult, IDCANCEL);
}

TEST(TimerSteps, StepsRunInOrderAndAStepIsTriedUntilItAnswers) {
  std::string order;
  int tries = 0;
  pw_test::TimerSteps steps({[&] { order += 'a'; },
                             [&] {
                               ++tries;
                               if (tries < 3) return false;
                               order += 'b';
                               return true;
                             },
                             [&] {
                               order += 'c';
                               ::PostQuitMessage(0);
                             }},
                            10);
  steps.Start();
  MSG msg;
  const ULONGLONG deadline = ::GetTickCount64() + 5000;
  while (::GetTickCount64() < deadline && ::GetMessageW(&msg, nullptr, 0, 0) > 0)
    ::DispatchMessageW(&msg);
  steps.Finish();
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(tries, 3);
}

// Run only by the test below, in a program of its own.
TEST(Watchdog, DISABLED_CaseThatHangs) {
  for (;;) ::Sleep(1000);
}

// Runs this program again on the hanging case with a limit of one second:
// the watchdog ends it with its own exit code, a second after it starts. (Its
// message naming the case goes to the Unix output this program shares, so
// it shows in this test's log.)
TEST(Watchdog, EndsAHangingCase) {
  WCHAR program[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  // The module itself: the .exe beside it is the launcher script of Unix.
  WCHAR line[MAX_PATH + 128] = L"\"";
  ::lstrcatW(line, program);
  ::lstrcatW(
      line,
      L".so\" --gtest_filter=Watchdog.DISABLED_CaseThatHangs --gtest_also_run_disabled_tests");
  ::SetEnvironmentVariableW(L"PW_TEST_CASE_LIMIT", L"1");
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child = {};
  const BOOL started = ::CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &child);
  ::SetEnvironmentVariableW(L"PW_TEST_CASE_LIMIT", nullptr);
  ASSERT_TRUE(started);
  // A new process of a loaded session can take tens of seconds to start.
  const bool ended = ::WaitForSingleObject(child.hProcess, 120000) == WAIT_OBJECT_0;
  if (!ended) ::TerminateProcess(child.hProcess, 1);
  DWORD code = 0;
  ::GetExitCodeProcess(child.hProcess, &code);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);
  EXPECT_TRUE(ended) << "the hanging case was not ended within 120 s";
  EXPECT_EQ(code, 3u) << "the watchdog's exit code";
}

}  // namespace

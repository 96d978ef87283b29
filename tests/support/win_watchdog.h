// A watchdog for Windows-side test programs: while a named stretch of work
// (a test case, a scenario) runs past its limit, the program says which one
// and ends, instead of hanging until ctest's own timeout kills it silently.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace pw_test {

class Watchdog {
 public:
  // `onExpiry` runs on the watchdog's thread just before the process ends
  // (e.g. to stop a program the test started).
  explicit Watchdog(DWORD limitMs, std::function<void()> onExpiry = nullptr);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Begin(const std::string& what);
  void End();
  DWORD LimitMs() const { return limitMs_; }

 private:
  static DWORD WINAPI Watch(void* self);
  void Expire(const std::string& what);

  const DWORD limitMs_;
  std::function<void()> onExpiry_;
  CRITICAL_SECTION lock_;
  std::string what_;
  ULONGLONG startedAt_ = 0;
  bool running_ = false;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
};

// The limit in milliseconds from the environment variable PW_TEST_CASE_LIMIT
// (seconds), else `fallbackSeconds`.
DWORD WatchdogLimitFromEnvironment(DWORD fallbackSeconds);

}  // namespace pw_test

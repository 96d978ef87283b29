/*
 * Ends the process when a named stretch of work takes too long. A background thread wakes at a
 * fixed interval and compares the tick count with the start that Begin recorded, while End clears
 * the running flag. The lock guards the name, start and flag that both threads use, and the stop
 * event lets the destructor wake the thread at once and wait for it.
 */
#include "support/win_watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace pw_test {

namespace {
constexpr DWORD kCheckIntervalMs = 250;
// The process's exit code when the watchdog ends it.
constexpr UINT kExpiredExitCode = 3;
}  // namespace

Watchdog::Watchdog(DWORD limitMs, std::function<void()> onExpiry)
    : limitMs_(limitMs), onExpiry_(std::move(onExpiry)) {
  ::InitializeCriticalSection(&lock_);
  stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = ::CreateThread(nullptr, 0, &Watchdog::Watch, this, 0, nullptr);
}

Watchdog::~Watchdog() {
  ::SetEvent(stop_);
  if (thread_) {
    ::WaitForSingleObject(thread_, 5000);
    ::CloseHandle(thread_);
  }
  ::CloseHandle(stop_);
  ::DeleteCriticalSection(&lock_);
}

void Watchdog::Begin(const std::string& what) {
  ::EnterCriticalSection(&lock_);
  what_ = what;
  startedAt_ = ::GetTickCount64();
  running_ = true;
  ::LeaveCriticalSection(&lock_);
}

void Watchdog::End() {
  ::EnterCriticalSection(&lock_);
  running_ = false;
  ::LeaveCriticalSection(&lock_);
}

DWORD WINAPI Watchdog::Watch(void* param) {
  auto* self = static_cast<Watchdog*>(param);
  while (::WaitForSingleObject(self->stop_, kCheckIntervalMs) == WAIT_TIMEOUT) {
    ::EnterCriticalSection(&self->lock_);
    // The check comes every 250 ms, so a limit of 100000 ms is normally noticed by about 100250
    // ms.
    const bool expired = self->running_ && ::GetTickCount64() - self->startedAt_ > self->limitMs_;
    // Copied under the lock, so that Expire can print and run onExpiry_ without holding it.
    const std::string what = self->what_;
    ::LeaveCriticalSection(&self->lock_);
    if (expired) self->Expire(what);
  }
  return 0;
}

void Watchdog::Expire(const std::string& what) {
  std::printf("\n[ WATCHDOG ] %s ran past its limit of %lu s: the program ends here\n",
              what.c_str(), static_cast<unsigned long>(limitMs_ / 1000));
  std::fflush(stdout);
  std::fflush(stderr);
  if (onExpiry_) onExpiry_();
  ::TerminateProcess(::GetCurrentProcess(), kExpiredExitCode);
}

// Read through the Windows environment, which a child process started by a
// test inherits.
DWORD WatchdogLimitFromEnvironment(DWORD fallbackSeconds) {
  WCHAR text[16] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"PW_TEST_CASE_LIMIT", text, 16);
  // Zero means unset or empty; a value too long for the buffer returns the size it needs, which is
  // at least 16.
  if (length == 0 || length >= 16) return fallbackSeconds * 1000;
  char digits[16] = {};
  for (DWORD i = 0; i < length; ++i) digits[i] = text[i] < 128 ? static_cast<char>(text[i]) : '?';
  char* end = nullptr;
  const unsigned long seconds = std::strtoul(digits, &end, 10);
  // The whole text must be a number: "90" gives 90000 ms, while "90s", "0" and "-" fall back. The
  // upper bound keeps the product by 1000 well inside a DWORD.
  const bool valid = end != digits && *end == '\0' && seconds > 0 && seconds < 86400;
  return (valid ? static_cast<DWORD>(seconds) : fallbackSeconds) * 1000;
}

}  // namespace pw_test

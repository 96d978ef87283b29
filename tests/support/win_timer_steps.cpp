/*
 * Works through a queue of steps from a thread timer, one step per tick, while the code under test
 * sits in a modal loop that dispatches timer messages. Start records the object in g_running, Tick
 * passes control to it, and RunFront either drops the front step or keeps it for the next tick.
 * Finish and GiveUp both end the run by stopping the timer and emptying the queue; finished_ keeps
 * the second of them from reporting again.
 */
#include "support/win_timer_steps.h"

#include "support/win_gtest.h"

namespace pw_test {

namespace {

// The steps whose timer runs on this thread (tests run on one thread).
TimerSteps* g_running = nullptr;

BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  WCHAR name[16] = {};
  ::GetClassNameW(window, name, 16);
  // #32770 is the window class of standard dialogs and message boxes; the message is posted, so
  // the enumeration does not wait for a dialog to close.
  if (::IsWindowVisible(window) && !lstrcmpW(name, L"#32770"))
    ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

}  // namespace

TimerSteps::TimerSteps(std::deque<TimerStep> steps, DWORD intervalMs, DWORD boundMs)
    : steps_(std::move(steps)), intervalMs_(intervalMs), boundMs_(boundMs) {}

TimerSteps::~TimerSteps() { Finish(); }

TimerSteps& TimerSteps::Then(TimerStep step) {
  steps_.push_back(std::move(step));
  return *this;
}

void TimerSteps::Start() {
  if (timer_) return;
  if (g_running && g_running != this) ADD_FAILURE() << "two timer step lists at once on one thread";
  g_running = this;
  frontSince_ = ::GetTickCount64();
  // A timer without a window passes its callback no object, which is why Tick finds the list
  // through g_running.
  timer_ = ::SetTimer(nullptr, 0, intervalMs_, &TimerSteps::Tick);
  if (!timer_) ADD_FAILURE() << "no timer for the test's steps";
}

void TimerSteps::Finish() {
  StopTimer();
  if (finished_) return;
  finished_ = true;
  for (const TimerStep& step : steps_) ADD_FAILURE() << "never answered: " << step.what;
  steps_.clear();
}

void CALLBACK TimerSteps::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_running) g_running->RunFront();
}

void TimerSteps::RunFront() {
  if (steps_.empty()) {
    StopTimer();
    return;
  }
  // A step may open a modal loop of its own, inside which this timer ticks
  // again: the step is taken off while it runs.
  TimerStep step = std::move(steps_.front());
  steps_.pop_front();
  if (step.run()) {
    // The bound applies to each step and not to the list: with 10000 ms, a step answered after 9 s
    // leaves the next one its full 10 s.
    frontSince_ = ::GetTickCount64();
    return;
  }
  steps_.push_front(std::move(step));
  if (::GetTickCount64() - frontSince_ >= boundMs_) GiveUp();
}

void TimerSteps::GiveUp() {
  ADD_FAILURE() << "gave up after " << boundMs_ << " ms waiting for: " << steps_.front().what;
  steps_.clear();
  finished_ = true;
  StopTimer();
  ::EndMenu();
  ::EnumThreadWindows(::GetCurrentThreadId(), &CancelDialog, 0);
}

void TimerSteps::StopTimer() {
  if (timer_) ::KillTimer(nullptr, timer_);
  timer_ = 0;
  if (g_running == this) g_running = nullptr;
}

}  // namespace pw_test

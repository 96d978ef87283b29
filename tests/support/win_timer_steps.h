// Steps that work a modal loop (a dialog, a message box, a menu) from a timer
// of the calling thread, the way a user answers what the loop shows. A step
// that answers false is tried again on the next tick; one still unanswered
// after the bound fails the test, naming what it waited for, and the
// thread's dialogs and menus are cancelled so that the modal loop returns
// instead of waiting forever.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace pw_test {

struct TimerStep {
  // A step returning bool is done once it answers true; a step returning
  // nothing is done when it has run.
  template <typename F, typename = decltype(std::declval<F&>()())>
  TimerStep(F step, std::string what = "a step of the test")  // NOLINT: converts lambdas
      : what(std::move(what)) {
    if constexpr (std::is_same<decltype(step()), void>::value) {
      run = [step]() mutable {
        step();
        return true;
      };
    } else {
      run = [step]() mutable { return static_cast<bool>(step()); };
    }
  }
  std::string what;
  std::function<bool()> run;
};

class TimerSteps {
 public:
  static constexpr DWORD kIntervalMs = 50;
  static constexpr DWORD kBoundMs = 10000;

  explicit TimerSteps(std::deque<TimerStep> steps = {}, DWORD intervalMs = kIntervalMs,
                      DWORD boundMs = kBoundMs);
  // Stops the timer; steps never answered fail the test.
  ~TimerSteps();
  TimerSteps(const TimerSteps&) = delete;
  TimerSteps& operator=(const TimerSteps&) = delete;

  TimerSteps& Then(TimerStep step);
  // Starts the timer (once per object; one object at a time per thread).
  void Start();
  // Stops the timer and fails the test for every step left unanswered.
  void Finish();
  bool Done() const { return steps_.empty(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void RunFront();
  void GiveUp();
  void StopTimer();

  std::deque<TimerStep> steps_;
  const DWORD intervalMs_;
  const DWORD boundMs_;
  UINT_PTR timer_ = 0;
  ULONGLONG frontSince_ = 0;
  bool finished_ = false;
};

}  // namespace pw_test

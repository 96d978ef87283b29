// Timing of whole programs as fresh processes, ours and the other tools
// alike: best wall time of a few runs and peak resident memory.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench_support {

struct Measure {
  double seconds = 1e30;
  long peak_kb = 0;
  int status = -1;
};

// Runs the command runs times with its output discarded; "self" as the
// program runs this benchmark again (with the arguments that pick its child
// task).
inline Measure RunProcess(std::vector<std::string> command, int runs) {
  Measure best;
  if (command[0] == "self") command[0] = "/proc/self/exe";
  for (int run = 0; run < runs; ++run) {
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
      if (!freopen("/dev/null", "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(127);
      std::vector<char*> argv;
      for (std::string& word : command) argv.push_back(&word[0]);
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    rusage usage = {};
    wait4(child, &status, 0, &usage);
    best.seconds =
        std::min(best.seconds,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    best.peak_kb = std::max(best.peak_kb, usage.ru_maxrss);
    best.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return best;
}

}  // namespace bench_support

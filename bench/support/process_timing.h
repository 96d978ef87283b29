// Timing of programs run as fresh processes: the best wall time and the best
// processor time (user plus system) of a number of runs and the peak
// resident memory, for comparisons with other tools on the same files.
#pragma once

#include <fcntl.h>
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
  double cpu_seconds = 1e30;  // user plus system, steady on a loaded machine
  long peak_kb = 0;
  int status = -1;  // the last run's exit status, -1 when it did not exit
};

inline double Seconds(const timeval& time) { return double(time.tv_sec) + time.tv_usec * 1e-6; }

// A run's address space: some reference renderers take tens of gigabytes on
// hostile files, which would swap the machine; such a run fails instead.
constexpr rlim_t kAddressSpaceLimit = rlim_t(4) << 30;

// Runs the command runs times, its output discarded; a first word "self"
// runs this program again. A run still going after time_limit seconds is
// ended (status -1), one over kAddressSpaceLimit fails. Safe to call from
// several threads at once.
inline Measure RunBest(std::vector<std::string> command, int runs, unsigned time_limit = 600) {
  Measure best;
  if (command[0] == "self") command[0] = "/proc/self/exe";
  for (int run = 0; run < runs; ++run) {
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
      alarm(time_limit);
      const rlimit address_space = {kAddressSpaceLimit, kAddressSpaceLimit};
      setrlimit(RLIMIT_AS, &address_space);
      std::vector<char*> argv;
      for (std::string& word : command) argv.push_back(word.data());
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
    best.cpu_seconds =
        std::min(best.cpu_seconds, Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    best.peak_kb = std::max(best.peak_kb, usage.ru_maxrss);
    best.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return best;
}

}  // namespace bench_support

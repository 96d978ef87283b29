// Runs a Python snippet with the system Python (where the Debian oracle
// packages such as fonttools live) and returns what it printed.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace test_support {

inline std::string RunSystemPython(const std::string& snippet, const std::string& argument = "") {
  const std::string script = "/tmp/pw_python_oracle_" + std::to_string(getpid()) + ".py";
  {
    std::ofstream out(script);
    out << snippet << "\n";
  }
  const std::string command = "/usr/bin/python3 " + script + " '" + argument + "'";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  std::remove(script.c_str());
  return output;
}

}  // namespace test_support

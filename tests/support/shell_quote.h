// Quotes a word for the POSIX shell, so that a path with a space, a dot or
// a quote reaches the command a test runs as one argument.
#pragma once

#include <string>

namespace test_support {

inline std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace test_support

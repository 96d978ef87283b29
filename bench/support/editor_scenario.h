// The shell command that runs a scenario of the editor's end-to-end driver
// on two files in the Wine session, for benchmarks of the editor. The
// including target defines PW_SESSION, PW_PREFIX, PW_DRIVER and PW_KWE.
#pragma once

#include <algorithm>
#include <string>

namespace bench_support {

// A host path as the Windows side sees it, on drive Z.
inline std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

inline std::string EditorScenarioCommand(const std::string& scenario, const std::string& first,
                                         const std::string& second) {
  return std::string(PW_SESSION) + " run " + PW_PREFIX + " " + PW_DRIVER + " " + scenario + " '" +
         WindowsPath(std::string(PW_KWE) + ".so") + "' '" + WindowsPath(first) + "' '" +
         WindowsPath(second) + "'";
}

}  // namespace bench_support

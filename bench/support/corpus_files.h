// The corpus's PDF files, largest first, for benchmarks that time the
// biggest real files.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// Lists just the direct entries of the folder, matching the suffix ".pdf" by exact case. A folder
// that cannot be opened gives an empty list, and a file whose stat fails is left out.
inline std::vector<std::string> CorpusFilesBySize(const std::string& corpus_dir) {
  const std::string folder = corpus_dir + "/pdf";
  std::vector<std::pair<off_t, std::string>> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string path = folder + "/" + entry->d_name;
      struct stat info;
      if (path.size() > 4 && path.compare(path.size() - 4, 4, ".pdf") == 0 &&
          stat(path.c_str(), &info) == 0)
        files.emplace_back(info.st_size, path);
    }
    closedir(dir);
  }
  // Sorting through reverse iterators puts the largest size first; equal sizes fall in descending
  // path order, so the result does not depend on the order readdir returns.
  std::sort(files.rbegin(), files.rend());
  std::vector<std::string> paths;
  for (auto& file : files) paths.push_back(std::move(file.second));
  return paths;
}

}  // namespace bench_support

// The test corpus beside the project: its folder and the manifest of what
// two independent readers report for each file.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// The corpus folder (PW_CORPUS_DIR), empty when unset.
inline std::string CorpusDir() {
  const char* dir = std::getenv("PW_CORPUS_DIR");
  return dir ? dir : "";
}

// The corpus's PDF file names in sorted order, those the filter keeps; one
// empty name when there are none, so that a parameterised suite without a
// corpus has one case to skip.
template <typename Filter>
std::vector<std::string> ListCorpusFiles(Filter keep) {
  std::vector<std::string> files;
  if (DIR* dir = opendir((CorpusDir() + "/pdf").c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0 && keep(name))
        files.push_back(name);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) files.push_back("");
  return files;
}

inline std::vector<std::string> ListCorpusFiles() {
  return ListCorpusFiles([](const std::string&) { return true; });
}

// One manifest line as written: page counts ("-" where that reader could
// not open the file), the structural check status ("0" clean, "2" errors,
// "3" warnings only) and the encryption ("no", "R2" to "R6", or "-").
struct CorpusEntry {
  std::string name;
  std::string qpdf_pages;
  std::string mutool_pages;
  std::string check;
  std::string encryption;

  bool Encrypted() const { return encryption != "no" && encryption != "-"; }
};

// The manifest's lines in file order; empty without a corpus.
inline std::vector<CorpusEntry> ReadCorpusManifest() {
  std::vector<CorpusEntry> entries;
  std::ifstream manifest(CorpusDir() + "/manifest.tsv");
  std::string line;
  std::getline(manifest, line);  // the header
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    CorpusEntry entry;
    std::getline(fields, entry.name, '\t');
    std::getline(fields, entry.qpdf_pages, '\t');
    std::getline(fields, entry.mutool_pages, '\t');
    std::getline(fields, entry.check, '\t');
    std::getline(fields, entry.encryption, '\t');
    if (!entry.name.empty()) entries.push_back(entry);
  }
  return entries;
}

// The same lines by file name.
inline std::map<std::string, CorpusEntry> ReadCorpusManifestByName() {
  std::map<std::string, CorpusEntry> by_name;
  for (const CorpusEntry& entry : ReadCorpusManifest()) by_name[entry.name] = entry;
  return by_name;
}

}  // namespace test_support

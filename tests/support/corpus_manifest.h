// The test corpus beside the project: its folder and the manifest of what
// two independent readers report for each file.
#pragma once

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

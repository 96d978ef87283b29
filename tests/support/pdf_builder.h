// Small PDF files written from object texts for test fixtures.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

// A complete file: objects 1 to n in order (the catalog first), with a
// correct cross-reference table; the trailer's entries besides Size and Root
// are given.
inline std::string WritePdf(const std::vector<std::string>& bodies,
                            const std::string& trailer_entries = "") {
  std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R " +
          trailer_entries + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// A stream object with the dictionary entries and the data.
inline std::string Stream(const std::string& dict, const std::string& data) {
  return "<<" + dict + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
         "\nendstream";
}

}  // namespace test_support

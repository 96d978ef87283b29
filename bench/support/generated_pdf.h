// Generated PDF files for timings that must not depend on page content:
// many empty pages under a two-level page tree, one page with a long
// outline, and files of given objects.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench_support {

// A whole file of the objects' bodies, numbered from 1 in order, with the
// cross-reference table and a trailer whose Root is object 1.
inline std::string PdfOfObjects(const std::vector<std::string>& bodies) {
  std::string text = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (const std::string& body : bodies) {
    offsets.push_back(text.size());
    text += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  }
  size_t xref = text.size();
  text += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (size_t offset : offsets) {
    std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
    text += entry;
  }
  text += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return text;
}

// Writes the text to the path; the path, or empty when it cannot be written.
inline std::string WriteFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "";
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

// Writes the file (pages of 612 x 792 points, per_node leaves under each
// intermediate node) and returns its path; empty when it cannot be written.
inline std::string GeneratePagesPdf(const std::string& path, int pages, int per_node) {
  std::vector<std::string> bodies;
  const int nodes = (pages + per_node - 1) / per_node;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int n = 0; n < nodes; ++n) kids += std::to_string(3 + n) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                   " >>");
  int first_page = 3 + nodes;
  for (int n = 0; n < nodes; ++n) {
    int count = std::min(per_node, pages - n * per_node);
    std::string leaves;
    for (int p = 0; p < count; ++p)
      leaves += std::to_string(first_page + n * per_node + p) + " 0 R ";
    bodies.push_back("<< /Type /Pages /Parent 2 0 R /Kids [" + leaves + "] /Count " +
                     std::to_string(count) + " >>");
  }
  for (int p = 0; p < pages; ++p)
    bodies.push_back("<< /Type /Page /Parent " + std::to_string(3 + p / per_node) +
                     " 0 R /MediaBox [0 0 612 792] >>");
  return WriteFile(path, PdfOfObjects(bodies));
}

// Writes a one-page file whose outline holds `items` sibling bookmarks,
// each going to the page, and returns its path; empty when it cannot be
// written.
inline std::string GenerateOutlinePdf(const std::string& path, int items) {
  std::vector<std::string> bodies;
  const int first = 5;
  const std::string last = std::to_string(first + items - 1);
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /PageMode /UseOutlines >>");
  bodies.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  bodies.push_back(items > 0 ? "<< /Type /Outlines /First " + std::to_string(first) + " 0 R /Last " +
                                   last + " 0 R /Count " + std::to_string(items) + " >>"
                             : "<< /Type /Outlines /Count 0 >>");
  for (int i = 0; i < items; ++i) {
    const int id = first + i;
    std::string body = "<< /Title (Bookmark " + std::to_string(i + 1) + ") /Parent 4 0 R";
    if (i > 0) body += " /Prev " + std::to_string(id - 1) + " 0 R";
    if (i + 1 < items) body += " /Next " + std::to_string(id + 1) + " 0 R";
    bodies.push_back(body + " /Dest [3 0 R /Fit] >>");
  }
  return WriteFile(path, PdfOfObjects(bodies));
}

}  // namespace bench_support

// Helpers of the writer tests: small PDF files built from object texts,
// documents opened from memory, saves into a scratch folder and the
// independent tools that check them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/parser/cpdf_parser.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/shell_quote.h"

namespace writer_test {

// A file with a classic cross-reference table whose offsets are right:
// objects[i] is the body of object i + 1 (between "obj" and "endobj");
// trailer holds the entries besides Size.
std::string BuildPdf(const std::vector<std::string>& objects, const std::string& trailer,
                     const std::string& version = "1.4");

// A parser over a copy of the bytes that lives as long as the parser.
class OpenedPdf {
 public:
  explicit OpenedPdf(std::string bytes, const std::string& password = "");
  int result() const { return result_; }
  CPDF_Parser& parser() { return *parser_; }
  CPDF_Document* document() { return parser_->GetDocument(); }

 private:
  std::string bytes_;
  std::unique_ptr<CPDF_Parser> parser_;
  int result_;
};

using test_support::CorpusDir;

// One line of the corpus manifest: the file, the independent reader's page
// count (-1 where it could not open the file), its check status (0 clean,
// 2 errors, 3 warnings only) and whether the file is encrypted.
struct ManifestEntry {
  std::string name;
  int pages;
  int check;
  bool encrypted;
};
std::vector<ManifestEntry> ReadManifest();

// Every page of the document with its content regenerated from its page
// objects: the number of pages regenerated; failed (when given) receives
// the indices (from 0) of those whose content could not be written.
int RegenerateEveryPage(CPDF_Document* document, std::vector<int>* failed = nullptr);

// A fresh path in the test's scratch folder.
std::string ScratchPath(const std::string& name);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Runs a shell command; its exit status, with stdout (and stderr) in output.
int Run(const std::string& command, std::string* output = nullptr);
bool HaveTool(const std::string& name);
inline std::string Quote(const std::string& path) { return test_support::ShellQuoted(path); }

}  // namespace writer_test

/*
 * Builds small PDF files in memory, parses them, regenerates page content and runs command-line
 * tools over files in a scratch folder. Bytes from BuildPdf can go straight into OpenedPdf, and
 * the document it yields into RegenerateEveryPage. The scratch folder is made at the first
 * ScratchPath call and shared by the whole process. Failures come back as values, such as an empty
 * string from ReadFile or -1 from Run, so callers have to check them.
 */
#include "writer_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <gtest/gtest.h>

#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_parseoptions.h"
#include "pdf/parser/ipdf_fileread.h"
#include "pdfwrite/cpdf_contentgenerator.h"

namespace writer_test {

std::string BuildPdf(const std::vector<std::string>& objects, const std::string& trailer,
                     const std::string& version) {
  // The comment line with four bytes above 127 marks the file as binary for tools that inspect its
  // start.
  std::string file = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the object number itself.
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = file.size();
  // The count is one more than the objects given, because the table starts with object 0, the head
  // of the free list.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char entry[24];
  for (size_t offset : offsets) {
    // An entry must be exactly 20 bytes, since readers find entries by multiplying: 10 digits, a
    // space, 5 digits, a space, the letter, a space and the newline. With the terminator that is
    // 21, within the buffer.
    std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
    file += entry;
  }
  file += "trailer\n<<" + trailer + "/Size " + std::to_string(objects.size() + 1) + ">>\n";
  file += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

OpenedPdf::OpenedPdf(std::string bytes, const std::string& password)
    : bytes_(std::move(bytes)), parser_(new CPDF_Parser) {
  // The password has to be in place before parsing starts, as parsing is where an encrypted file
  // needs it. The reader works on bytes_, which is declared before parser_ and so is destroyed
  // after it.
  if (!password.empty()) parser_->SetPassword(CQZ_String8(password.c_str()));
  result_ = parser_->StartParseFile(new CPDF_MemoryFileRead(
      reinterpret_cast<const uint8_t*>(bytes_.data()), static_cast<uint32_t>(bytes_.size())));
}

int RegenerateEveryPage(CPDF_Document* document, std::vector<int>* failed) {
  CPDF_DocumentResourceLoader loader(document);
  CPDF_ParseOptions options;
  int regenerated = 0;
  for (int index = 0; index < document->GetPageCount(); ++index) {
    CPDF_Dictionary* dict = document->GetPage(index);
    // A page without a dictionary is neither counted nor reported as failed.
    if (!dict) continue;
    CPDF_Page page;
    page.Load(document, dict, false, &loader);
    page.ParseContent(&options);
    CPDF_ContentGenerator generator(&page);
    if (!generator.GenerateContent() && failed) failed->push_back(index);
    // Pages whose generation failed are counted too; the successes are this number less the size
    // of failed.
    ++regenerated;
  }
  return regenerated;
}

std::vector<ManifestEntry> ReadManifest() {
  std::vector<ManifestEntry> entries;
  for (const test_support::CorpusEntry& entry : test_support::ReadCorpusManifest()) {
    // A dash in the manifest becomes -1, which keeps "no value" apart from a real 0.
    entries.push_back({entry.name,
                       entry.qpdf_pages == "-" ? -1 : std::atoi(entry.qpdf_pages.c_str()),
                       entry.check == "-" ? -1 : std::atoi(entry.check.c_str()),
                       entry.Encrypted()});
  }
  return entries;
}

namespace {

// The test program's scratch folder, removed when the program ends by the
// process that made it (not by a forked child on its way out).
class ScratchFolder {
 public:
  ScratchFolder() : owner_(getpid()) {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pw_writer_XXXXXX";
    const char* made = mkdtemp(pattern);
    // Remembers whether the folder is ours: after a failure path_ is the shared /tmp, which the
    // destructor must not delete.
    made_ = made != nullptr;
    path_ = made ? made : "/tmp";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (made_ && getpid() == owner_) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  pid_t owner_;
  bool made_ = false;
  std::string path_;
};

}  // namespace

std::string ScratchPath(const std::string& name) {
  // Created on the first call and destroyed at program exit. The same name gives the same path
  // throughout the run, so tests that must not share a file need different names.
  static const ScratchFolder folder;
  return folder.Path() + "/" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  // A missing file and an empty one both end as an empty string; use FileExists to tell them
  // apart.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

int Run(const std::string& command, std::string* output) {
  // The redirection is added at the end of the text, so in a pipeline or a list it covers just the
  // last command.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, got);
  // The pipe is read to its end first, so a command with much output is not left blocked on a full
  // pipe while we wait for it.
  int status = pclose(pipe);
  if (output) *output = text;
  // A command ended by a signal has no exit status and gives -1, like a pipe that could not be
  // opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name) { return Run("command -v " + name) == 0; }

}  // namespace writer_test

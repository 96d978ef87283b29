/*
 * Builds the files the parser tests read and opens them. MakePdf writes the objects first and
 * notes where each begins, then the table from those offsets, while PageTreeBodies supplies
 * matching bodies. QpdfTransform passes a file through qpdf by way of two temporary files, and
 * OpenedPdf parses a text as soon as it is constructed.
 */
#include "tests/pdf/parser/parser_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "pdf/parser/ipdf_fileread.h"

namespace pdf_test {

std::string MakePdf(const PdfParts& parts) {
  std::string body = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < parts.bodies.size(); ++i) {
    // Measured before the prefix is put in front, so the offsets count from the header whatever
    // the prefix holds.
    offsets.push_back(body.size());
    body += std::to_string(i + 1) + " 0 obj\n" + parts.bodies[i] + "\nendobj\n";
  }
  size_t xref = body.size();
  body += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    // Room for the 20 bytes of an entry and the terminator.
    char entry[21];
    std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
    body += entry;
  }
  body += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R " +
          parts.trailer_extra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return parts.prefix + body;
}

std::vector<std::string> PageTreeBodies(int count) {
  std::string kids;
  // Pages start at object 3, after the catalog and the page tree: a count of 2 gives 3 0 R 4 0 R.
  // The bodies appended below must follow in the same order.
  for (int i = 0; i < count; ++i) kids += std::to_string(i + 3) + " 0 R ";
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(count) + " >>"};
  for (int i = 0; i < count; ++i) bodies.push_back("<< /Type /Page /Parent 2 0 R >>");
  return bodies;
}

std::string QpdfTransform(const std::string& input, const std::vector<std::string>& arguments) {
  char in_path[] = "/tmp/pw_parser_in_XXXXXX";
  char out_path[] = "/tmp/pw_parser_out_XXXXXX";
  int in_fd = mkstemp(in_path);
  int out_fd = mkstemp(out_path);
  if (in_fd < 0 || out_fd < 0) return "";
  // Only the name is needed, since qpdf opens the output file itself.
  close(out_fd);
  if (write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return "";
  close(in_fd);
  pid_t child = fork();
  if (child == 0) {
    std::vector<std::string> words = {"qpdf"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(in_path);
    words.push_back(out_path);
    std::vector<char*> argv;
    // The pointers lead into words, so nothing may be added to it from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp("qpdf", argv.data());
    // Reached only when qpdf could not be started. _exit leaves out the exit handlers and buffers
    // inherited from the test process.
    _exit(127);
  }
  int status = 0;
  // qpdf exits with 3 when it succeeded with warnings, so its output still counts.
  bool ok = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
  std::ifstream in(out_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  unlink(in_path);
  unlink(out_path);
  return ok ? text.str() : "";
}

OpenedPdf::OpenedPdf(std::string text, const std::string& password) : text_(std::move(text)) {
  // The password is set first because the file is parsed in the next statement.
  parser_.SetPassword(CQZ_String8(password.data(), static_cast<int32_t>(password.size())));
  result_ = parser_.StartParseFile(new CPDF_MemoryFileRead(
      reinterpret_cast<const uint8_t*>(text_.data()), static_cast<uint32_t>(text_.size())));
}

// Static, so one engine serves all the tests of the suite instead of being started for each.
test_support::EngineRoot ParserTest::engine_;

void ParserTest::SetUpTestSuite() { engine_.Start(); }

void ParserTest::TearDownTestSuite() { engine_.Stop(); }

}  // namespace pdf_test

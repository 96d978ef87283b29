#include "document_test_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "editor/shell/document/ckwe_pdfdocument.h"

namespace doctest {

std::string MakePdf(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

namespace {
std::string Stream(const std::string& data) {
  return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}
}  // namespace

std::string ThreePagePdf() {
  return MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] /Rotate 90 >>",
      "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << /Font << /F1 7 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /CropBox [0 0 0 0] /Rotate 270 >>",
      "<< /Type /Page /Parent 2 0 R /CropBox [10 20 200 300] /Rotate 450 >>",
      Stream("0 0 1 rg 10 10 50 50 re f 1 0 0 rg 100 100 20 20 re f "
             "BT /F1 12 Tf 72 700 Td (Hello) Tj ET 0 1 0 rg 200 200 30 30 re f"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  return data.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

namespace {
void RemoveTree(const std::string& path) {
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        chmod(child.c_str(), 0700);
        RemoveTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}
}  // namespace

ScratchFolder::ScratchFolder() {
  char pattern[] = "/tmp/kwe_doc_XXXXXX";
  path_ = mkdtemp(pattern);
}

ScratchFolder::~ScratchFolder() {
  chmod(path_.c_str(), 0700);
  RemoveTree(path_);
}

int FakeUI::ShowMessage(uint32_t text_id, uint32_t, uint32_t, bool) {
  messages.push_back(text_id);
  if (messageAnswers.empty()) return KWE_IDNO;
  int answer = messageAnswers.front();
  messageAnswers.erase(messageAnswers.begin());
  return answer;
}

int FakeUI::ShowMessageText(const CQZ_String8& text, const CQZ_String8&, uint32_t, bool) {
  texts.push_back(text.c_str());
  return KWE_IDOK;
}

bool FakeUI::AskPassword(CQZ_String8* password) {
  ++passwordPrompts;
  if (passwords.empty() || passwords.front() == "\x01") return false;
  *password = CQZ_String8(passwords.front().c_str());
  passwords.erase(passwords.begin());
  return true;
}

bool FakeUI::AskSavePath(const char*, CQZ_String8* path) {
  if (savePaths.empty()) return false;
  std::string answer = savePaths.front();
  savePaths.erase(savePaths.begin());
  if (answer.empty()) return false;
  *path = CQZ_String8(answer.c_str());
  return true;
}

namespace {
class FakeSink : public IKWE_ProgressSink {
 public:
  explicit FakeSink(FakeUI* ui) : ui_(ui) {}
  void SetStatusText(uint32_t id) override { ui_->statusTexts.push_back(id); }
  void StepPages(int delta) override { ui_->progressSteps += delta; }
  bool IsCancelRequested() override { return ui_->cancelProgress; }

 private:
  FakeUI* ui_;
};
}  // namespace

int FakeUI::RunProgress(int total, KWE_WorkerFunction worker, void* param,
                        IKWE_ProgressSink** sink) {
  progressTotal = total;
  FakeSink fake(this);
  *sink = &fake;
  uint32_t exit_code = 0;
  // On a thread of its own, as the dialog runs it.
  std::thread thread([&] { exit_code = worker(param); });
  thread.join();
  progressResult = KWE_ProgressDialogResult(exit_code, cancelProgress ? -1 : 1);
  return progressResult;
}

void FakeEditor::ShowDocument(CKWE_PDFDocument* doc) {
  document = doc;
  page = doc->GetPage(0);
}

CKWE_PDFDocument* FakeHost::FindOtherDocument(const CQZ_String8& path,
                                              const CKWE_PDFDocument* except) {
  for (CKWE_PDFDocument* doc : openDocuments) {
    if (doc != except && doc->IsDocumentAt(path)) return doc;
  }
  return nullptr;
}

namespace {
// Fails every write after the first, as a full disk does.
class FaultyFile : public IQZ_OSFile {
 public:
  explicit FaultyFile(IQZ_OSFile* file) : file_(file) {}
  ~FaultyFile() override { delete file_; }
  int64_t GetSize() override { return file_->GetSize(); }
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    return file_->ReadBlock(buffer, offset, size);
  }
  bool WriteBlock(const void* data, int64_t offset, size_t size) override {
    if (writes_++ > 0) return false;
    return file_->WriteBlock(data, offset, size);
  }
  bool Flush() override { return writes_ <= 1 && file_->Flush(); }

 private:
  IQZ_OSFile* file_;
  int writes_ = 0;
};
}  // namespace

FaultyOS::FaultyOS() : base_(QZ_GetOS()) {}
FaultyOS::~FaultyOS() = default;

IQZ_OSFile* FaultyOS::OpenFile(const CQZ_String8& path, QZ_FileMode mode) {
  IQZ_OSFile* file = base_->OpenFile(path, mode);
  if (!file || mode == QZ_FILE_READ) return file;
  written.push_back(path.c_str());
  if (!failWritesTo.empty() && std::string(path.c_str()).find(failWritesTo) != std::string::npos)
    return new FaultyFile(file);
  return file;
}

bool FaultyOS::RenameFile(const CQZ_String8& old_path, const CQZ_String8& new_path) {
  if (!failRenamesTo.empty() &&
      std::string(new_path.c_str()).find(failRenamesTo) != std::string::npos)
    return false;
  return base_->RenameFile(old_path, new_path);
}

}  // namespace doctest

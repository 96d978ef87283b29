/*
 * Stands in for the surroundings of a document: the disk, the user, the host and the operating
 * system's files. The fakes take their answers from queues and fields the test fills beforehand,
 * and record what the document asked for, so a test sets them up, runs the document and then reads
 * the record. Progress work runs on a real thread but is waited for, so the results are complete
 * when the call returns. The faulty file layer passes calls on to the one in place when it was
 * made and fails only for paths holding a marker.
 */
#include "document_test_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/iqz_systemfontlookup.h"
#include "editor/shell/document/ckwe_pdfdocument.h"

namespace doctest {

// A file that cannot be opened gives an empty string, the same as an empty file.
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
// Works from the inside out, since rmdir removes only empty folders. Because lstat does not follow
// links, a link to a folder is unlinked and its target stays untouched. The chmod lets a folder be
// emptied that a test made read-only.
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
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
  char pattern[] = "/tmp/kwe_doc_XXXXXX";
  path_ = mkdtemp(pattern);
}

ScratchFolder::~ScratchFolder() {
  // RemoveTree opens up only the folders below the one it is given, so the top one needs its
  // rights back here.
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
  // The Cancel sign is not taken off the queue, so every later prompt is cancelled too.
  if (passwords.empty() || passwords.front() == "\x01") return false;
  *password = CQZ_String8(passwords.front().c_str());
  passwords.erase(passwords.begin());
  return true;
}

bool FakeUI::AskSavePath(const char*, CQZ_String8* path) {
  if (savePaths.empty()) return false;
  std::string answer = savePaths.front();
  savePaths.erase(savePaths.begin());
  // Unlike the password sign, an empty path is used up, so the next question gets the next answer.
  if (answer.empty()) return false;
  *path = CQZ_String8(answer.c_str());
  return true;
}

bool FakeUI::AskImportFont(QZ_SystemFontRequest* font) {
  if (importFace.empty()) return false;
  *font = QZ_SystemFontRequest{CQZ_String8(importFace.c_str()), 400, false, 0, 0x22};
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
  // The sink lives only as long as this call. The caller's pointer is set before the thread
  // starts, because the worker may report at once.
  FakeSink fake(this);
  *sink = &fake;
  uint32_t exit_code = 0;
  // On a thread of its own, as the dialog runs it.
  std::thread thread([&] { exit_code = worker(param); });
  // The join makes the exit code complete before it is read.
  thread.join();
  // A Cancel becomes end flag -1, yet a worker that finished still gives OK.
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
  // Takes over the file and deletes it at the end.
  explicit FaultyFile(IQZ_OSFile* file) : file_(file) {}
  ~FaultyFile() override { delete file_; }
  int64_t GetSize() override { return file_->GetSize(); }
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    return file_->ReadBlock(buffer, offset, size);
  }
  bool WriteBlock(const void* data, int64_t offset, size_t size) override {
    // The first write sees 0 and passes; the second sees 1 and fails, as do all after it. Flush
    // then fails too, since the counter has passed 1.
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
  // Failed opens and plain reads pass through unrecorded and never fail on purpose.
  if (!file || mode == QZ_FILE_READ) return file;
  written.push_back(path.c_str());
  if (!failWritesTo.empty() && std::string(path.c_str()).find(failWritesTo) != std::string::npos)
    return new FaultyFile(file);
  return file;
}

bool FaultyOS::RenameFile(const CQZ_String8& old_path, const CQZ_String8& new_path) {
  // An empty marker switches the fault off; without this check it would be found in every path. On
  // a fault the base is not called, so the old file keeps its name.
  if (!failRenamesTo.empty() &&
      std::string(new_path.c_str()).find(failRenamesTo) != std::string::npos)
    return false;
  return base_->RenameFile(old_path, new_path);
}

}  // namespace doctest

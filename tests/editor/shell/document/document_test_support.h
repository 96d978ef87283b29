// What the document-model tests share: small PDF files built from object
// texts, a scratch folder, fakes of the controller, the user interface and a
// page editor, and a file seam that fails on request.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/iqz_os.h"
#include "editor/shell/document/ikwe_documenteditor.h"
#include "editor/shell/document/ikwe_documenthost.h"
#include "editor/shell/document/ikwe_documentui.h"
#include "editor/shell/document/kwe_progress.h"
#include "pdf_fixtures.h"

class CKWE_Page;

namespace doctest {

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A fresh folder removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class FakeUI : public IKWE_DocumentUI {
 public:
  int ShowMessage(uint32_t text_id, uint32_t caption_id, uint32_t style, bool owned) override;
  int ShowMessageText(const CQZ_String8& text, const CQZ_String8& caption, uint32_t style,
                      bool owned) override;
  bool AskPassword(CQZ_String8* password) override;
  bool AskSavePath(const char* default_extension, CQZ_String8* path) override;
  bool AskImportFont(QZ_SystemFontRequest* font) override;
  int RunProgress(int total, KWE_WorkerFunction worker, void* param,
                  IKWE_ProgressSink** sink) override;
  void BeginWaitCursor() override { ++waitDepth; }
  void EndWaitCursor() override { --waitDepth; }

  // Answers, used front first; an empty queue answers Cancel / No.
  std::vector<std::string> passwords;  // "\x01" stands for Cancel
  std::vector<std::string> savePaths;  // "" stands for Cancel
  std::vector<int> messageAnswers;
  std::string importFace;  // the import-font answer; empty for Cancel
  // What was shown.
  std::vector<uint32_t> messages;
  std::vector<std::string> texts;
  int passwordPrompts = 0;
  int waitDepth = 0;
  // The progress dialog's record.
  int progressTotal = -1;
  int progressSteps = 0;
  std::vector<uint32_t> statusTexts;
  bool cancelProgress = false;
  int progressResult = 0;
};

class FakeEditor : public IKWE_DocumentEditor {
 public:
  int GetEditorKind() override { return 0; }
  CKWE_PDFDocument* GetDocument() override { return document; }
  CKWE_Page* GetPage() override { return page; }
  void InvalidateCanvas() override { ++invalidations; }
  void SuspendEditing() override { ++suspended; }
  void ResumeEditing() override { ++resumed; }
  bool HasViewDocument() override { return true; }
  void BindViewDocument(CKWE_PDFDocument* doc) override { viewDocument = doc; }
  bool IsViewModified() override { return viewModified; }
  void SetViewModified(bool modified) override { viewModified = modified; }
  CQZ_String8 GetViewTitle() override { return title; }
  void SetViewTitle(const CQZ_String8& t) override { title = t; }
  void ShowDocument(CKWE_PDFDocument* doc) override;

  CKWE_PDFDocument* document = nullptr;
  CKWE_Page* page = nullptr;
  CKWE_PDFDocument* viewDocument = nullptr;
  bool viewModified = false;
  CQZ_String8 title;
  int invalidations = 0, suspended = 0, resumed = 0;
};

class FakeHost : public IKWE_DocumentHost {
 public:
  IKWE_DocumentUI* GetUI() override { return &ui; }
  uint32_t GetUndoLimit() override { return 1000000; }
  CQZ_String8 GetVersionText() override { return CQZ_String8("1.0 build 7"); }
  bool IsFontDefault() override { return fontDefault; }
  void SetDefaultTextFont(CPDF_Font* font) override { defaultFont = font; }
  IKWE_DocumentEditor* GetActiveEditor() override { return activeEditor; }
  void ClearActiveView() override { activeEditor = nullptr; }
  CKWE_PDFDocument* FindOtherDocument(const CQZ_String8& path,
                                      const CKWE_PDFDocument* except) override;
  void RebindDocumentPath(const CQZ_String8& path, CKWE_PDFDocument*) override {
    rebound.push_back(path.c_str());
  }
  void AddToRecentFiles(const CQZ_String8& path) override { recent.push_back(path.c_str()); }
  int OptimizeDocument(CKWE_PDFDocument*) override { return optimizeResult; }

  FakeUI ui;
  IKWE_DocumentEditor* activeEditor = nullptr;
  std::vector<CKWE_PDFDocument*> openDocuments;
  std::vector<std::string> rebound, recent;
  int optimizeResult = 0;
  bool fontDefault = false;
  CPDF_Font* defaultFont = nullptr;
};

// The default file seam with faults: writes or renames onto paths that
// contain a marker fail; every path opened for writing is recorded.
class FaultyOS : public IQZ_OS {
 public:
  FaultyOS();
  ~FaultyOS() override;
  IQZ_OSFile* OpenFile(const CQZ_String8& path, QZ_FileMode mode) override;
  bool RemoveFile(const CQZ_String8& path) override { return base_->RemoveFile(path); }
  bool RenameFile(const CQZ_String8& old_path, const CQZ_String8& new_path) override;
  IQZ_OSLock* CreateLock() override { return base_->CreateLock(); }
  bool DecodeCodePage(uint32_t cp, CQZ_String8View bytes, CQZ_String16* text) override {
    return base_->DecodeCodePage(cp, bytes, text);
  }
  bool EncodeCodePage(uint32_t cp, const CQZ_String16& text, CQZ_String8* bytes) override {
    return base_->EncodeCodePage(cp, text, bytes);
  }
  CQZ_String8 GetTempFolder() override { return base_->GetTempFolder(); }
  CQZ_String8 GetProgramFolder() override { return base_->GetProgramFolder(); }
  void GetLocalTime(QZ_LocalTime* time) override { base_->GetLocalTime(time); }
  uint64_t GetTickCount() override { return base_->GetTickCount(); }
  bool GetRandomBytes(void* buffer, size_t size) override {
    return base_->GetRandomBytes(buffer, size);
  }

  // Writes of files whose path contains it fail after the first bytes.
  std::string failWritesTo;
  // Renames onto paths that contain it fail.
  std::string failRenamesTo;
  std::vector<std::string> written;

 private:
  IQZ_OS* base_;
};

}  // namespace doctest

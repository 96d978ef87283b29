// A document opened, edited and saved through the real Win32 seams: the
// working copy beside the file, names compared as the file system compares
// them, the saved file read back, the working copy gone after closing.
#include <string>
#include <vector>

#include "base/win32/cqz_win32os.h"
#include "classlib/cstring.h"
#include "classlib/engine_strings.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ckwe_undoitem.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/win/ckwe_win32documentui.h"
#include "editor/shell/document/win/ckwe_win32filesystem.h"
#include "../pdf_fixtures.h"
#include "support/engine_root.h"
#include "support/win_gtest.h"

namespace {

// The engine root as the program starts it, for the pages' content.
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { engine_.Start(true); }
  void TearDown() override { engine_.Stop(); }

 private:
  test_support::EngineRoot engine_;
};
const ::testing::Environment* const kEngine =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The real dialogs, except that a message box is only noted and answered OK.
class NotingUI : public CKWE_Win32DocumentUI {
 public:
  int ShowMessage(uint32_t text_id, uint32_t, uint32_t, bool) override {
    shown.push_back(text_id);
    return KWE_IDOK;
  }
  std::vector<uint32_t> shown;
};

class Host : public IKWE_DocumentHost {
 public:
  IKWE_DocumentUI* GetUI() override { return &ui; }
  uint32_t GetUndoLimit() override { return 1000000; }
  CQZ_String8 GetVersionText() override { return CQZ_String8("1.0"); }
  bool IsFontDefault() override { return false; }
  void SetDefaultTextFont(CPDF_Font*) override {}
  IKWE_DocumentEditor* GetActiveEditor() override { return nullptr; }
  void ClearActiveView() override {}
  CKWE_PDFDocument* FindOtherDocument(const CQZ_String8&, const CKWE_PDFDocument*) override {
    return nullptr;
  }
  void RebindDocumentPath(const CQZ_String8&, CKWE_PDFDocument*) override {}
  void AddToRecentFiles(const CQZ_String8&) override {}
  int OptimizeDocument(CKWE_PDFDocument*) override { return 0; }
  NotingUI ui;
};

bool WriteWholeFile(const CString& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  return ok && written == bytes.size();
}

bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

class WinSave : public ::testing::Test {
 protected:
  void SetUp() override {
    QZ_InstallWin32OS();
    KWE_InstallWin32FileSystem();
    WCHAR temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder.Format(L"%sKweDocTest%lu", temp, static_cast<unsigned long>(::GetCurrentProcessId()));
    ::CreateDirectoryW(folder, nullptr);
    path = folder + L"\\Report.pdf";
    ASSERT_TRUE(WriteWholeFile(path, doctest::ThreePagePdf()));
  }
  void TearDown() override {
    ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(path);
    ::RemoveDirectoryW(folder);
  }
  CString folder, path;
  Host host;
};

TEST_F(WinSave, SavesThroughTheWorkingCopyBesideTheFile) {
  CString copy = folder + L"\\~$Report.pdf";
  {
    CKWE_PDFDocument doc;
    ASSERT_TRUE(doc.OpenFile(Utf8FromCString(path), &host));
    EXPECT_TRUE(Exists(copy));
    // One file under names that differ in case only.
    CString other = path;
    other.MakeUpper();
    EXPECT_TRUE(doc.IsDocumentAt(Utf8FromCString(other)));
    EXPECT_FALSE(doc.IsDocumentAt(Utf8FromCString(folder + L"\\Other.pdf")));

    CKWE_Page* page = doc.GetPage(0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetCount(), 4);
    page->RemoveObject(page->GetHeadPosition());
    page->AddObjectUndo(host.GetUndoLimit(), new CKWE_UndoItem);
    doc.SetModified(true);
    ASSERT_TRUE(doc.Save());
    EXPECT_FALSE(doc.IsModified());
  }
  EXPECT_FALSE(Exists(copy));
  CKWE_PDFDocument reread;
  ASSERT_TRUE(reread.OpenFile(Utf8FromCString(path), &host));
  EXPECT_EQ(reread.GetPage(0)->GetCount(), 3);
}

// Windows refuses to replace a read-only file; the save says it failed,
// keeps the document modified and leaves the file as it was.
TEST_F(WinSave, ReadOnlyFileIsNotReplaced) {
  ASSERT_TRUE(::SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
  {
    CKWE_PDFDocument doc;
    ASSERT_TRUE(doc.OpenFile(Utf8FromCString(path), &host));
    CKWE_Page* page = doc.GetPage(0);
    ASSERT_NE(page, nullptr);
    page->RemoveObject(page->GetHeadPosition());
    page->AddObjectUndo(host.GetUndoLimit(), new CKWE_UndoItem);
    doc.SetModified(true);
    doc.Save();
    EXPECT_EQ(host.ui.shown, std::vector<uint32_t>{IDS_KWE_SAVE_FAILED});
    EXPECT_TRUE(doc.IsModified());
  }
  EXPECT_NE(::GetFileAttributesW(path) & FILE_ATTRIBUTE_READONLY, 0u);
  ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  CKWE_PDFDocument reread;
  ASSERT_TRUE(reread.OpenFile(Utf8FromCString(path), &host));
  EXPECT_EQ(reread.GetPage(0)->GetCount(), 4) << "the read-only file was replaced";
}

}  // namespace

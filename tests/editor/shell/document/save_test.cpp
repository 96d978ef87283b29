// Saving: a failed or cancelled save keeps the document modified and the
// user's file as it was; saves never write onto the working copy; Save As
// onto another open document's file asks first; Cancel Save; the save with
// text converted to paths on its worker; the Optimize messages; a saved
// page keeps its optional content.
#include <gtest/gtest.h>

#include <cstdlib>

#include "document_test_support.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ckwe_undoitem.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/kwe_texttopath.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "tests/base/test_heap.h"
#include "tests/support/pdf_builder.h"

namespace {

using doctest::FakeEditor;
using doctest::FakeHost;
using doctest::FaultyOS;
using doctest::FileExists;
using doctest::ReadFile;
using doctest::ScratchFolder;
using doctest::WriteFile;

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("a.pdf");
    original = doctest::ThreePagePdf();
    ASSERT_TRUE(WriteFile(path, original));
    ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
  }
  void TearDown() override { QZ_SetOS(nullptr); }

  // Removes the head object of the page with one undo record, as an edit
  // does, and marks the document modified.
  void EditPage(int index) {
    CKWE_Page* page = doc.GetPage(index);
    page->RemoveObject(page->GetHeadPosition());
    page->AddObjectUndo(host.GetUndoLimit(), new CKWE_UndoItem);
    doc.SetModified(true);
  }
  // Pages of the saved file as the editor reads them again.
  int ObjectsOnSavedPage(const std::string& file, int index) {
    FakeHost other;
    CKWE_PDFDocument reread;
    if (!reread.OpenFile(file.c_str(), &other)) return -1;
    return reread.GetPage(index)->GetCount();
  }

  ScratchFolder folder;
  std::string path, original;
  FakeHost host;
  CKWE_PDFDocument doc;
};

TEST_F(SaveTest, SaveRegeneratesOnlyEditedPagesAndClearsTheFlags) {
  FakeEditor first, second;
  first.document = second.document = &doc;
  first.page = doc.GetPage(0);
  second.page = doc.GetPage(1);
  doc.AddEditor(&first);
  doc.AddEditor(&second);
  EditPage(0);
  EXPECT_TRUE(first.viewModified);
  ASSERT_TRUE(doc.Save());
  EXPECT_EQ(first.invalidations, 1);  // repainted while regenerated
  EXPECT_EQ(second.invalidations, 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(first.viewModified);
  EXPECT_EQ(first.title, CQZ_String8("a.pdf"));
  EXPECT_EQ(host.ui.waitDepth, 0);
  EXPECT_TRUE(host.ui.messages.empty());
  EXPECT_EQ(ObjectsOnSavedPage(path, 0), 3);
  EXPECT_EQ(ReadFile(doc.GetWorkingCopy().c_str()), original);
}

// Every save names the program as producer and the time of the save in the
// document's Info dictionary.
TEST_F(SaveTest, SaveStampsProducerAndModificationDate) {
  const std::string dated = folder.File("dated.pdf");
  ASSERT_TRUE(WriteFile(dated, test_support::WritePdf(
                                   {"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                    "<< /Producer (Other) /ModDate (D:19990101000000) >>"},
                                   "/Info 4 0 R")));
  CKWE_PDFDocument source;
  ASSERT_TRUE(source.OpenFile(dated.c_str(), &host));
  source.SetModified(true);
  ASSERT_TRUE(source.Save());
  FakeHost other;
  CKWE_PDFDocument reread;
  ASSERT_TRUE(reread.OpenFile(dated.c_str(), &other));
  CPDF_Dictionary* info = reread.GetPDFDocument()->GetInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetString("Producer").Left(11), CQZ_String8("Pagewright "));
  const CQZ_String8 date = info->GetString("ModDate");
  EXPECT_EQ(date.GetLength(), 16);
  EXPECT_EQ(date.Left(2), CQZ_String8("D:"));
  EXPECT_NE(date, CQZ_String8("D:19990101000000"));
}

// A page of a visible square, a square in a group the configuration turns
// off and a form of that group: after an edit of the page and Save, the
// hidden objects are written back, still tagged, and the catalog keeps the
// configuration, so that they stay hidden.
TEST_F(SaveTest, ASavedPageKeepsItsOptionalContent) {
  const std::string content =
      "0 0 1 rg 10 10 50 50 re f 1 0 0 rg /OC /Off BDC 100 100 50 50 re f EMC /Fm Do";
  const std::string form = "0 1 0 rg 200 200 50 50 re f";
  const std::string layered = doctest::MakePdf({
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R"
      " /Resources << /Properties << /Off 5 0 R >> /XObject << /Fm 6 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /OCG /Name (hidden) >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 300 300] /OC 5 0 R /Length " +
          std::to_string(form.size()) + " >>\nstream\n" + form + "\nendstream",
  });
  const std::string file = folder.File("layered.pdf");
  ASSERT_TRUE(WriteFile(file, layered));
  FakeHost layered_host;
  CKWE_PDFDocument layered_doc;
  ASSERT_TRUE(layered_doc.OpenFile(file.c_str(), &layered_host));
  CKWE_Page* page = layered_doc.GetPage(0);
  ASSERT_EQ(page->GetCount(), 3);
  page->RemoveObject(page->GetHeadPosition());
  page->AddObjectUndo(layered_host.GetUndoLimit(), new CKWE_UndoItem);
  layered_doc.SetModified(true);
  ASSERT_TRUE(layered_doc.Save());

  FakeHost other;
  CKWE_PDFDocument reread;
  ASSERT_TRUE(reread.OpenFile(file.c_str(), &other));
  CPDF_Page* saved = reread.GetPage(0)->GetPDFPage();
  ASSERT_EQ(saved->CountObjects(), 2);
  CPDF_DocumentOCChecker checker(reread.GetPDFDocument());
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(checker.ShowsObject(
        CPDF_PageObjectHolder::GetObjectAt(saved->GetObjectList().FindIndex(i))))
        << "object " << i;
  }
}

TEST_F(SaveTest, AFailedWriteReportsFailureAndKeepsTheUsersFile) {
  struct Case {
    const char* name;
    bool failWrites;
  };
  for (const Case& c : {Case{"write", true}, Case{"rename", false}}) {
    SCOPED_TRACE(c.name);
    host.ui.messages.clear();
    EditPage(0);
    FaultyOS faulty;
    (c.failWrites ? faulty.failWritesTo : faulty.failRenamesTo) = c.failWrites ? folder.Path() : path;
    QZ_SetOS(&faulty);
    EXPECT_FALSE(doc.Save());
    QZ_SetOS(nullptr);
    EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{IDS_KWE_SAVE_FAILED});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CancelSave());  // nothing was saved
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_TRUE(FileExists(doc.GetWorkingCopy().c_str()));
  }
}

TEST_F(SaveTest, AnEditedPageThatCannotBeRegeneratedFailsTheSave) {
  EditPage(0);
  {
    ScopedTestHeap exhausted(0);
    EXPECT_FALSE(doc.RegenerateEditedPages());
  }
  EXPECT_TRUE(doc.RegenerateEditedPages());
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(SaveTest, SaveAsCancelledFromAnUntitledDocumentKeepsItModified) {
  CKWE_PDFDocument fresh;
  KWE_NewPageSettings settings;
  settings.media_box = settings.crop_box = CQZ_RectF{0, 200, 0, 200};
  ASSERT_TRUE(fresh.CreateNew(&host, settings));
  EXPECT_TRUE(fresh.IsModified());
  EXPECT_FALSE(fresh.Save());  // no file yet: Save As, cancelled
  EXPECT_TRUE(fresh.IsModified());
  EXPECT_FALSE(fresh.CancelSave());

  host.ui.savePaths = {folder.File("new.pdf")};
  ASSERT_TRUE(fresh.Save());
  EXPECT_FALSE(fresh.IsModified());
  EXPECT_EQ(std::string(fresh.GetPathName().c_str()), folder.File("new.pdf"));
  EXPECT_EQ(ObjectsOnSavedPage(folder.File("new.pdf"), 0), 0);
  // A new document made no working copy: nothing is restored or deleted.
  EXPECT_FALSE(fresh.CancelSave());
}

TEST_F(SaveTest, SaveAsNeverWritesOntoTheWorkingCopy) {
  EditPage(0);
  std::string copy = doc.GetWorkingCopy().c_str();
  host.ui.savePaths = {copy};
  EXPECT_FALSE(doc.SaveAs());
  EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{IDS_KWE_SAVE_FAILED});
  EXPECT_EQ(ReadFile(copy), original);
  EXPECT_EQ(std::string(doc.GetPathName().c_str()), path);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(SaveTest, SaveAsOntoAnotherModifiedDocumentAsksFirst) {
  std::string otherPath = folder.File("b.pdf");
  ASSERT_TRUE(WriteFile(otherPath, original));
  CKWE_PDFDocument other;
  ASSERT_TRUE(other.OpenFile(otherPath.c_str(), &host));
  other.SetModified(true);
  host.openDocuments = {&doc, &other};
  EditPage(0);

  host.ui.savePaths = {otherPath};
  host.ui.messageAnswers = {KWE_IDNO};
  EXPECT_FALSE(doc.SaveAs());
  EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{IDS_KWE_REPLACE_OPEN_DOCUMENT});
  EXPECT_EQ(ReadFile(otherPath), original);
  EXPECT_TRUE(doc.IsModified());

  host.ui.savePaths = {otherPath};
  host.ui.messageAnswers = {KWE_IDYES};
  ASSERT_TRUE(doc.SaveAs());
  EXPECT_EQ(std::string(doc.GetPathName().c_str()), otherPath);
  EXPECT_EQ(host.rebound, std::vector<std::string>{otherPath});
  EXPECT_EQ(ObjectsOnSavedPage(otherPath, 0), 3);
  EXPECT_EQ(ReadFile(path), original);
}

TEST_F(SaveTest, SaveAsOntoTheOwnPathIsASave) {
  EditPage(0);
  host.ui.savePaths = {folder.File("./a.pdf")};
  ASSERT_TRUE(doc.SaveAs());
  EXPECT_TRUE(host.rebound.empty());
  EXPECT_FALSE(doc.IsModified());
  // A Save makes Cancel Save possible: the file as it was opened returns.
  EXPECT_NE(ReadFile(path), original);
  ASSERT_TRUE(doc.CancelSave());
  EXPECT_EQ(ReadFile(path), original);
  EXPECT_FALSE(doc.CancelSave());
}

TEST_F(SaveTest, AProtectedDocumentIsNeverSaved) {
  std::string locked = folder.File("locked.pdf");
  std::string command = "qpdf --encrypt '' owner 128 --use-aes=y --modify=none -- '" + path + "' '" + locked + "'";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "qpdf is missing";
  std::string bytes = ReadFile(locked);
  CKWE_PDFDocument protectedDoc;
  ASSERT_TRUE(protectedDoc.OpenFile(locked.c_str(), &host));
  EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{IDS_KWE_PROTECTED});
  protectedDoc.SetModified(true);
  host.ui.savePaths = {folder.File("copy.pdf")};
  EXPECT_FALSE(protectedDoc.Save());
  EXPECT_FALSE(protectedDoc.SaveAs());
  EXPECT_TRUE(protectedDoc.IsModified());
  EXPECT_EQ(ReadFile(locked), bytes);
  EXPECT_FALSE(FileExists(folder.File("copy.pdf")));
}

// The converter of the object-editing code, faked: it copies the source,
// steps once per page and records what it was given.
std::string g_convertedFrom;
uint32_t CopyingConverter(const CQZ_String8& source, const CQZ_String8& target,
                          IKWE_ProgressSink* progress) {
  g_convertedFrom = source.c_str();
  for (int page = 0; page < 3; ++page) {
    if (progress->IsCancelRequested()) return KWE_WORKER_CANCELLED;
    progress->StepPages(1);
  }
  return WriteFile(target.c_str(), ReadFile(source.c_str())) ? KWE_WORKER_DONE : KWE_WORKER_FAILED;
}

// Optimize and printing refuse a document that forbids changes and
// printing, and the save with text as paths one that forbids copying, with
// their message before any page is written or anything asked. A document
// that forbids changes but allows copying is converted: only the other file
// changes.
TEST_F(SaveTest, AProtectedDocumentIsNeitherConvertedNorOptimizedNorPrinted) {
  std::string locked = folder.File("locked.pdf");
  std::string command = "qpdf --encrypt '' owner 128 --use-aes=y --modify=none --print=none "
                        "--extract=n -- '" + path + "' '" + locked + "'";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "qpdf is missing";
  CKWE_PDFDocument protectedDoc;
  ASSERT_TRUE(protectedDoc.OpenFile(locked.c_str(), &host));
  FakeEditor editor;
  editor.document = &protectedDoc;
  host.activeEditor = &editor;
  protectedDoc.SetModified(true);
  struct Case {
    const char* what;
    bool (*run)(CKWE_PDFDocument*);
    uint32_t message;
  };
  const Case cases[] = {
      {"optimize", [](CKWE_PDFDocument* d) { return d->Optimize(); }, IDS_KWE_PROTECTED},
      {"text to paths", [](CKWE_PDFDocument* d) { return d->SaveAsWithTextToPaths(); },
       IDS_KWE_PROTECTED},
      {"print", [](CKWE_PDFDocument* d) { return d->PreparePrint(); }, IDS_KWE_PROTECTED_PRINT},
  };
  KWE_SetTextToPathConverter(&CopyingConverter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.ui.messages.clear();
    host.ui.savePaths = {folder.File("paths.pdf")};
    EXPECT_FALSE(c.run(&protectedDoc));  // the fake optimiser would have succeeded
    EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{c.message});
    EXPECT_EQ(editor.suspended, 0);  // no page was regenerated
    EXPECT_EQ(host.ui.savePaths.size(), 1u);  // nothing was asked
    EXPECT_EQ(host.ui.progressTotal, -1);
  }
  KWE_SetTextToPathConverter(nullptr);
  EXPECT_FALSE(FileExists(folder.File("paths.pdf")));
  EXPECT_TRUE(protectedDoc.IsModified());
  host.activeEditor = nullptr;
}

TEST_F(SaveTest, ADocumentThatForbidsChangesButAllowsCopyingIsConverted) {
  std::string locked = folder.File("locked.pdf");
  std::string command = "qpdf --encrypt '' owner 128 --use-aes=y --modify=none -- '" + path +
                        "' '" + locked + "'";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "qpdf is missing";
  CKWE_PDFDocument protectedDoc;
  ASSERT_TRUE(protectedDoc.OpenFile(locked.c_str(), &host));
  ASSERT_EQ(protectedDoc.GetPermissions() & (KWE_PERMIT_MODIFY | KWE_PERMIT_EXTRACT),
            uint32_t(KWE_PERMIT_EXTRACT));
  host.ui.messages.clear();  // the notice of a protected document on opening
  KWE_SetTextToPathConverter(&CopyingConverter);
  host.ui.savePaths = {folder.File("paths.pdf")};
  EXPECT_TRUE(protectedDoc.SaveAsWithTextToPaths());
  KWE_SetTextToPathConverter(nullptr);
  EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{});
  EXPECT_TRUE(FileExists(folder.File("paths.pdf")));
}

TEST_F(SaveTest, PrintingAModifiedDocumentWritesItsEditedPagesFirst) {
  FakeEditor editor;
  editor.document = &doc;
  host.activeEditor = &editor;
  EXPECT_TRUE(doc.PreparePrint());
  EXPECT_EQ(editor.suspended, 0);  // unmodified: nothing to write
  EditPage(0);
  EXPECT_TRUE(doc.PreparePrint());
  EXPECT_EQ(editor.suspended, 1);
  EXPECT_TRUE(host.ui.messages.empty());
  host.activeEditor = nullptr;
}

TEST_F(SaveTest, ConvertingWithoutAConverterIsAFailure) {
  ASSERT_EQ(KWE_GetTextToPathConverter(), nullptr);
  host.ui.savePaths = {folder.File("paths.pdf")};
  EXPECT_FALSE(doc.SaveAsWithTextToPaths());
  EXPECT_EQ(host.ui.progressResult, KWE_IDABORT);
  EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{IDS_KWE_SAVE_FAILED});
  EXPECT_FALSE(FileExists(folder.File("paths.pdf")));
  EXPECT_FALSE(FileExists(folder.File("~$paths.pdf")));
}

TEST_F(SaveTest, ConvertingOntoTheOwnPathNeverTouchesTheWorkingCopy) {
  KWE_SetTextToPathConverter(&CopyingConverter);
  EditPage(0);
  host.ui.savePaths = {path};
  EXPECT_TRUE(doc.SaveAsWithTextToPaths());
  KWE_SetTextToPathConverter(nullptr);
  EXPECT_EQ(host.ui.progressTotal, 3);
  EXPECT_EQ(host.ui.progressSteps, 3);
  EXPECT_EQ(host.ui.statusTexts, std::vector<uint32_t>{IDS_KWE_BACKUP_STATUS});
  EXPECT_NE(g_convertedFrom, std::string(doc.GetWorkingCopy().c_str()));
  EXPECT_FALSE(FileExists(g_convertedFrom));  // the temporary copy is gone
  EXPECT_EQ(ReadFile(doc.GetWorkingCopy().c_str()), original);
  EXPECT_EQ(ObjectsOnSavedPage(path, 0), 3);
  EXPECT_TRUE(doc.IsModified());  // the open document itself is not converted
}

TEST_F(SaveTest, ACancelledConversionLeavesTheTargetAlone) {
  KWE_SetTextToPathConverter(&CopyingConverter);
  host.ui.cancelProgress = true;
  host.ui.savePaths = {folder.File("paths.pdf")};
  EXPECT_FALSE(doc.SaveAsWithTextToPaths());
  KWE_SetTextToPathConverter(nullptr);
  EXPECT_EQ(host.ui.progressResult, KWE_IDCANCEL);
  EXPECT_TRUE(host.ui.messages.empty());
  EXPECT_FALSE(FileExists(folder.File("paths.pdf")));
}

TEST_F(SaveTest, OptimizeReportsEachResult) {
  struct Case {
    int result;
    bool optimized;
    const char* text;
    uint32_t message;
  };
  const Case cases[] = {
      {0, true, "This document has been optimized.", 0},
      {-1, false, "Optimize failed.", 0},
      {-2, false, "Optimize failed.", 0},  // after saying it cannot walk the file
      {1, false, nullptr, IDS_KWE_PROTECTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    host.ui.texts.clear();
    host.ui.messages.clear();
    doc.SetModified(false);
    host.optimizeResult = c.result;
    EXPECT_EQ(doc.Optimize(), c.optimized);
    EXPECT_EQ(doc.IsModified(), c.optimized);
    if (c.text) {
      ASSERT_FALSE(host.ui.texts.empty());
      EXPECT_EQ(host.ui.texts.back(), c.text);
      EXPECT_EQ(host.ui.texts.size(), c.result == -2 ? 2u : 1u);
    }
    if (c.message) {
      EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{c.message});
    }
  }
}

}  // namespace

// The editor PDF document: working copies, opening with password retry, new
// documents, page insertion and deletion, editors, flags and titles.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "document_test_support.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_filesystem.h"
#include "editor/shell/document/kwe_workingcopy.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"

namespace {

using doctest::FakeEditor;
using doctest::FakeHost;
using doctest::FileExists;
using doctest::ReadFile;
using doctest::ScratchFolder;
using doctest::WriteFile;

TEST(WorkingCopyNames, AreFormedBesideTheFile) {
  // The prefix goes right before the file name, after the last separator of either kind. A bare
  // name has no folder to put the copy in, so the result is empty.
  EXPECT_EQ(KWE_WorkingCopyName("C:\\docs\\a.pdf"), CQZ_String8("C:\\docs\\~$a.pdf"));
  EXPECT_EQ(KWE_WorkingCopyName("/tmp/x/a.pdf"), CQZ_String8("/tmp/x/~$a.pdf"));
  EXPECT_TRUE(KWE_WorkingCopyName("a.pdf").IsEmpty());
  // Number 1 stands for the plain name. From 2 on the number goes before the extension, or to the
  // end when there is none.
  EXPECT_EQ(KWE_NumberedName("C:\\d\\", "~$a.pdf", 1), CQZ_String8("C:\\d\\~$a.pdf"));
  EXPECT_EQ(KWE_NumberedName("C:\\d\\", "~$a.pdf", 3), CQZ_String8("C:\\d\\~$a (3).pdf"));
  EXPECT_EQ(KWE_NumberedName("", "~$noext", 2), CQZ_String8("~$noext (2)"));
  // Case does not matter, but the name has to end in the extension, dot included.
  EXPECT_TRUE(KWE_HasPdfExtension("a.PDF"));
  EXPECT_FALSE(KWE_HasPdfExtension("a.pdf.bak"));
  EXPECT_FALSE(KWE_HasPdfExtension("pdf"));
}

// The documents are locals of the test bodies, so they close, and delete their working copies,
// before the host and the scratch folder of the fixture go away.
class DocumentTest : public ::testing::Test {
 protected:
  // A failed write is reported but does not stop the test, and the path is returned all the same.
  std::string MakeFile(const std::string& name, const std::string& bytes) {
    std::string path = folder.File(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
  ScratchFolder folder;
  FakeHost host;
};

TEST_F(DocumentTest, OpensThroughAWorkingCopyDeletedOnClose) {
  std::string path = MakeFile("a.PDF", doctest::ThreePagePdf());
  std::string copy;
  {
    // The inner scope closes the document, so the checks after it see the folder as closing leaves
    // it.
    CKWE_PDFDocument doc;
    ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
    copy = doc.GetWorkingCopy().c_str();
    // The copy keeps the extension as the user wrote it, in capitals here.
    EXPECT_EQ(copy, folder.File("~$a.PDF"));
    EXPECT_TRUE(FileExists(copy));
    EXPECT_EQ(doc.GetPathName(), CQZ_String8(path.c_str()));
    EXPECT_EQ(doc.GetPageCount(), 3);
    EXPECT_EQ(host.recent, std::vector<std::string>{path});
    EXPECT_TRUE(host.ui.messages.empty());
    EXPECT_FALSE(doc.InitNewDocument(KWE_NewPageSettings()));  // read from a file
  }
  EXPECT_FALSE(FileExists(copy));
  EXPECT_TRUE(FileExists(path));
}

TEST_F(DocumentTest, RefusesNamesWithoutThePdfExtension) {
  // The last extension counts, so this name is refused before any copy is made, and without a
  // message.
  std::string path = MakeFile("a.pdf.bak", doctest::ThreePagePdf());
  CKWE_PDFDocument doc;
  EXPECT_FALSE(doc.OpenFile(path.c_str(), &host));
  EXPECT_TRUE(host.ui.messages.empty());
  EXPECT_FALSE(FileExists(folder.File("~$a.pdf.bak")));
}

TEST_F(DocumentTest, AUsersFileOfTheWorkingCopyNameIsNeverTouched) {
  std::string path = MakeFile("a.pdf", doctest::ThreePagePdf());
  // The plain working copy name is taken before the document opens, so the copy has to move on to
  // number 2. Closing may delete only that numbered file, never the one found there.
  std::string own = MakeFile("~$a.pdf", "the user's own file");
  {
    CKWE_PDFDocument doc;
    ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
    EXPECT_EQ(std::string(doc.GetWorkingCopy().c_str()), folder.File("~$a (2).pdf"));
  }
  EXPECT_EQ(ReadFile(own), "the user's own file");
  EXPECT_FALSE(FileExists(folder.File("~$a (2).pdf")));
}

// Copies fail in the folder of the file: the working copy goes into "KWE"
// under the temporary folder, and two files of one name from different
// folders get copies of their own.
class ReadOnlyFolders : public IKWE_FileSystem {
 public:
  // Constructing the object puts it in place as the file system and destroying it restores the one
  // before. Declare it ahead of the documents that use it, so that they close while it is still
  // installed.
  ReadOnlyFolders(std::vector<std::string> readOnly, std::string temp)
      : readOnly_(std::move(readOnly)), temp_(std::move(temp)) {
    previous_ = KWE_SetFileSystem(this);
  }
  ~ReadOnlyFolders() override { KWE_SetFileSystem(previous_); }
  CQZ_String8 GetFullPath(const CQZ_String8& path) override { return base_->GetFullPath(path); }
  bool IsSamePath(const CQZ_String8& a, const CQZ_String8& b) override {
    return base_->IsSamePath(a, b);
  }
  bool FileExists(const CQZ_String8& path) override { return base_->FileExists(path); }
  int CreateFolder(const CQZ_String8& path) override { return base_->CreateFolder(path); }
  CQZ_String8 GetTempFolder() override { return CQZ_String8((temp_ + "/").c_str()); }
  // A target fails when its path starts with one of the read-only folders. Only the copying is
  // refused: the other calls, such as the existence check, still see the real folders.
  int CopyFileExclusive(const CQZ_String8& source, const CQZ_String8& target) override {
    for (const std::string& folder : readOnly_) {
      if (std::string(target.c_str()).find(folder) == 0) return KWE_COPY_FAILED;
    }
    return IKWE_FileSystem::CopyFileExclusive(source, target);
  }

 private:
  // The initializer runs before the constructor body installs this object, so it holds the file
  // system in place until then. Fetched later it would be this object, and each forwarding call
  // would call itself without end.
  IKWE_FileSystem* base_ = KWE_GetFileSystem();
  IKWE_FileSystem* previous_ = nullptr;
  std::vector<std::string> readOnly_;
  std::string temp_;
};

TEST_F(DocumentTest, AReadOnlyFolderPutsTheCopyIntoTheTemporaryFolder) {
  // Both sources share the name a.pdf, so their copies collide in the temporary folder. The "KWE"
  // folder below it is not made here; opening the first document has to create it.
  mkdir(folder.File("one").c_str(), 0700);
  mkdir(folder.File("two").c_str(), 0700);
  mkdir(folder.File("temp").c_str(), 0700);
  std::string first = MakeFile("one/a.pdf", doctest::ThreePagePdf());
  std::string second = MakeFile("two/a.pdf", doctest::ThreePagePdf());
  ReadOnlyFolders fs({folder.File("one"), folder.File("two")}, folder.File("temp"));
  {
    CKWE_PDFDocument a, b;
    ASSERT_TRUE(a.OpenFile(first.c_str(), &host));
    ASSERT_TRUE(b.OpenFile(second.c_str(), &host));
    // The first copy gets the plain name; the second finds it taken and becomes number 2.
    EXPECT_EQ(std::string(a.GetWorkingCopy().c_str()), folder.File("temp") + "/KWE/~$a.pdf");
    EXPECT_EQ(std::string(b.GetWorkingCopy().c_str()), folder.File("temp") + "/KWE/~$a (2).pdf");
    EXPECT_FALSE(FileExists(folder.File("one/~$a.pdf")));
    EXPECT_FALSE(a.IsDocumentAt(second.c_str()));
    // Paths are compared after they are resolved: "two/../one/a.pdf" leads back to the first file,
    // while the file of the same name in "two" is a different document.
    EXPECT_TRUE(a.IsDocumentAt((folder.File("two") + "/../one/a.pdf").c_str()));
  }
  EXPECT_FALSE(FileExists(folder.File("temp") + "/KWE/~$a.pdf"));
}

TEST_F(DocumentTest, ParserFailuresAreReportedByKind) {
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t message;
  };
  const Case cases[] = {
      {"notpdf.pdf", "just some text", IDS_KWE_FORMAT_ERROR},
      {"empty.pdf", "", IDS_KWE_FORMAT_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one host, so the messages of the case before have to go first.
    host.ui.messages.clear();
    CKWE_PDFDocument doc;
    EXPECT_FALSE(doc.OpenFile(MakeFile(c.name, c.bytes).c_str(), &host));
    EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{c.message});
  }
  CKWE_PDFDocument doc;
  // Parse is called without OpenFile, which is what hands over the host. The single message
  // counted below is the one left from the last case.
  EXPECT_FALSE(doc.Parse(folder.File("missing.pdf").c_str()));
  EXPECT_EQ(host.ui.messages.size(), 1u);  // no host yet: nothing shown
}

// Encrypts the three-page file with the qpdf tool. The first password on the command line is the
// user password that the tests type in, the second is the owner password. A skip in SetUp also
// keeps the test body from running, so a machine without the tool reports skipped tests, not
// failed ones.
class EncryptedDocument : public DocumentTest {
 protected:
  void SetUp() override {
    std::string plain = MakeFile("plain.pdf", doctest::ThreePagePdf());
    path = folder.File("locked.pdf");
    std::string command = "qpdf --encrypt secret owner 128 --use-aes=y -- '" + plain + "' '" + path + "'";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "qpdf is missing";
  }
  std::string path;
};

TEST_F(EncryptedDocument, AWrongPasswordAsksAgainUntilTheRightOne) {
  // Three prompts but two messages: only a refused password is reported, and the third one opens
  // the file.
  host.ui.passwords = {"wrong", "also wrong", "secret"};
  CKWE_PDFDocument doc;
  ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
  EXPECT_EQ(host.ui.passwordPrompts, 3);
  EXPECT_EQ(host.ui.messages,
            (std::vector<uint32_t>{IDS_KWE_WRONG_PASSWORD, IDS_KWE_WRONG_PASSWORD}));
  EXPECT_EQ(doc.GetPageCount(), 3);
}

TEST_F(EncryptedDocument, CancelEndsTheRetriesWithoutAMessage) {
  // The second entry is the fake's sign for Cancel. It adds a prompt but no message, so there are
  // two prompts and one message.
  host.ui.passwords = {"wrong", "\x01"};
  CKWE_PDFDocument doc;
  EXPECT_FALSE(doc.OpenFile(path.c_str(), &host));
  EXPECT_EQ(host.ui.passwordPrompts, 2);
  EXPECT_EQ(host.ui.messages, std::vector<uint32_t>{IDS_KWE_WRONG_PASSWORD});
}

TEST_F(DocumentTest, ANewDocumentHasInfoAndOnePageOfTheSettings) {
  KWE_NewPageSettings settings;
  // The box values come in the order left, right, bottom, top, as the checks at the end show: 595
  // is the right edge and 842 the top.
  settings.media_box = CQZ_RectF{0, 595, 0, 842};
  settings.crop_box = CQZ_RectF{10, 585, 10, 832};
  CKWE_PDFDocument doc;
  ASSERT_TRUE(doc.CreateNew(&host, settings));
  // Nothing was read from a file, so there is nothing to copy.
  EXPECT_TRUE(doc.GetWorkingCopy().IsEmpty());
  EXPECT_EQ(doc.GetPageCount(), 1);
  CPDF_Dictionary* info = doc.GetPDFDocument()->GetInfo();
  ASSERT_NE(info, nullptr);
  // The version part in the middle is the text the fake host returns.
  EXPECT_EQ(info->GetString("Producer"), CQZ_String8("Pagewright 1.0 build 7 - Zelto Software"));
  // Sixteen characters are "D:" and fourteen digits from the year down to the second, without a
  // time zone. Both dates must come from one reading of the clock, or they could differ by a
  // second.
  EXPECT_EQ(info->GetString("CreationDate").GetLength(), 16);
  EXPECT_EQ(info->GetString("CreationDate"), info->GetString("ModDate"));
  CKWE_Page* page = doc.GetPage(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(doc.FindLoadedPage(0), page);
  CQZ_RectI media = {}, crop = {};
  page->GetMediaBox(&media);
  page->GetCropBox(&crop);
  EXPECT_EQ(media.right, 595);
  EXPECT_EQ(media.top, 842);
  EXPECT_EQ(crop.left, 10);
  EXPECT_EQ(crop.top, 832);
}

TEST_F(DocumentTest, PageInsertionAndDeletionRenumberTheLoadedPages) {
  CKWE_PDFDocument doc;
  ASSERT_TRUE(doc.OpenFile(MakeFile("a.pdf", doctest::ThreePagePdf()).c_str(), &host));
  CKWE_Page* first = doc.GetPage(0);
  CKWE_Page* third = doc.GetPage(2);
  // A page is loaded once and kept: asking again returns the same object, which is why pointers
  // can be compared in this test.
  EXPECT_EQ(doc.GetPage(0), first);
  // An index past the end still gives a page object, not null, but one without content or
  // dictionary. Callers must not take a non-null page as proof that the page exists.
  CKWE_Page* beyond = doc.GetPage(7);
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(beyond->GetCount(), 0);
  EXPECT_EQ(beyond->GetPageDict(), nullptr);

  CQZ_RectF box{0, 100, 0, 100};
  // Inserting at 0 moves every later page up by one: the loaded pages 0 and 2 become 1 and 3, and
  // the count goes from 3 to 4.
  CKWE_Page* inserted = doc.InsertNewPage(box, box, 0);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(doc.GetPageCount(), 4);
  EXPECT_EQ(first->GetPageIndex(), 1);
  EXPECT_EQ(third->GetPageIndex(), 3);
  EXPECT_TRUE(doc.IsModified());

  // Index 1 is now the page that was first in the file. The third page drops from 3 to 2, while
  // the inserted page lies before the gap and stays at 0. The pointer to the deleted page is not
  // used after this.
  doc.DeletePage(1);
  EXPECT_EQ(doc.GetPageCount(), 3);
  EXPECT_EQ(doc.FindLoadedPage(2), third);
  EXPECT_EQ(third->GetPageIndex(), 2);
  EXPECT_EQ(inserted->GetPageIndex(), 0);
  doc.DeletePage(10);  // nothing there: nothing changes
  EXPECT_EQ(doc.GetPageCount(), 3);
}

TEST_F(DocumentTest, EditorsShareFlagsTitlesAndRepaints) {
  CKWE_PDFDocument doc;
  ASSERT_TRUE(doc.OpenFile(MakeFile("a.pdf", doctest::ThreePagePdf()).c_str(), &host));
  FakeEditor one, two;
  one.document = two.document = &doc;
  one.page = doc.GetPage(0);
  two.page = doc.GetPage(1);
  doc.AddEditor(&one);
  doc.AddEditor(&two);
  // Adding an editor a second time changes nothing, so the count stays at two.
  doc.AddEditor(&one);
  EXPECT_EQ(doc.GetEditorCount(), 2);

  doc.SetModified(true);
  EXPECT_TRUE(one.viewModified && two.viewModified && doc.IsModified());
  // An empty text makes the title fall back to the file name without its folder.
  doc.UpdateTitles(CQZ_String8());
  EXPECT_EQ(one.title, CQZ_String8("a.pdf"));
  // Only the editor showing the changed page repaints; the one on page 1 is left alone.
  doc.PageChanged(one.page->GetPDFPage());
  EXPECT_EQ(one.invalidations, 1);
  EXPECT_EQ(two.invalidations, 0);
  doc.BindViewDocuments();
  EXPECT_EQ(two.viewDocument, &doc);

  host.activeEditor = &one;
  EXPECT_EQ(doc.GetActiveViewTitle(), CQZ_String8("a.pdf"));
  // Removing the active editor must also clear the host's active view, or the host would keep a
  // pointer to an editor the document no longer knows. The second call finds nothing to remove and
  // returns false.
  EXPECT_TRUE(doc.RemoveEditor(&one));
  EXPECT_EQ(host.activeEditor, nullptr);
  EXPECT_FALSE(doc.RemoveEditor(&one));
  EXPECT_NE(doc.GetPDFDocument(), nullptr);  // an unknown editor drops nothing

  // Another document's editor taken over shows page 0 of this one.
  FakeEditor foreign;
  CQZ_TypedArray<IKWE_DocumentEditor*> editors;
  editors.Add(&foreign);
  // In the fake only ShowDocument sets the document and the page together, so the two checks below
  // show that it was called. A null list is refused.
  EXPECT_TRUE(doc.AddEditors(&editors));
  EXPECT_EQ(foreign.document, &doc);
  EXPECT_EQ(foreign.page, doc.GetPage(0));
  EXPECT_FALSE(doc.AddEditors(nullptr));
}

}  // namespace

// The modified flag follows the document's count of changes against the
// count at the last save, over all pages.
TEST_F(DocumentTest, UndoingOnePageLeavesTheDocumentModifiedWhileAnotherPageDiffers) {
  CKWE_PDFDocument doc;
  ASSERT_TRUE(doc.OpenFile(MakeFile("a.pdf", doctest::ThreePagePdf()).c_str(), &host));
  FakeEditor editor;
  editor.document = &doc;
  doc.AddEditor(&editor);
  // Noting a change and refreshing the flag are separate calls; the refresh is what carries the
  // result to the editors.
  auto change = [&] {
    doc.NoteNewChange();
    doc.RefreshModified();
  };
  auto undo = [&] {
    doc.NoteUndo();
    doc.RefreshModified();
  };
  // Counted from a saved state of 0: two changes give 2, one undo gives 1, which still differs,
  // and the second undo returns to 0.
  change();  // page 1
  change();  // page 2
  undo();    // page 2 undone: page 1 still differs
  EXPECT_TRUE(doc.IsModified() && editor.viewModified);
  undo();
  EXPECT_FALSE(doc.IsModified() || editor.viewModified);

  // The save now happens at count 1. Undoing to 0 differs from it as much as a new change would,
  // and the redo back to 1 matches it again.
  change();
  doc.SetModified(false);  // saved here
  undo();
  EXPECT_TRUE(doc.IsModified());  // before the save
  doc.NoteRedo();
  doc.RefreshModified();
  EXPECT_FALSE(doc.IsModified());

  // A new change after undoing past the save: the saved state is gone.
  undo();
  // The count goes from 1 to 0 and back to 1, the number of the save, but by way of a different
  // change. Comparing the numbers alone would call the document unmodified.
  change();
  EXPECT_TRUE(doc.DiffersFromSaved());
  // A change no undo takes back keeps the document modified after any undo.
  doc.SetModified(false);
  // No change was noted here, so the count still equals the one at the save; the explicit flag
  // alone has to make the document differ.
  doc.SetModified(true);
  EXPECT_TRUE(doc.DiffersFromSaved());
}

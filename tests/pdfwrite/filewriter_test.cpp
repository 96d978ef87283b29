/*
 * Saves small hand-built PDFs through the writer and judges the result by searching the raw bytes,
 * by opening them again with the engine's parser and, where it is installed, by running qpdf. A
 * typical test builds source text, may patch it in place to damage it, opens it, perhaps edits the
 * document, and saves it either whole or as an appended update. Patches mostly replace text by
 * text of the same length, so that the cross-reference offsets stay true except where a test wants
 * them wrong. The fault tests also swap the OS object the engine uses and put the former one back
 * right after the save.
 */
#include "pdfwrite/cpdf_filewriter.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/cqz_posixos.h"
#include "base/iqz_os.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "writer_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;
using writer_test::ReadFile;
using writer_test::ScratchPath;

// Objects are numbered by their place in the list given to BuildPdf: catalog 1, page tree 2, page
// 3, contents 4. The references inside these strings depend on that order, so a new object belongs
// after them.
const char kCatalog[] = "<</Type/Catalog/Pages 2 0 R>>";
const char kOnePageTree[] = "<</Type/Pages/Kids[3 0 R]/Count 1>>";
const char kPage[] = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R>>";

// Length counts the data alone: for "0 0 m" it is 5, and the line end before endstream is not part
// of it.
std::string ContentStream(const std::string& data) {
  return "<</Length " + std::to_string(data.size()) + ">>stream\n" + data + "\nendstream";
}

// The check is an EXPECT because an ASSERT can only return from a void function. After a failed
// save the path is still read, so the caller's own checks run on whatever is there.
std::string Save(OpenedPdf& pdf, const std::string& name, uint32_t flags = 0) {
  std::string path = ScratchPath(name);
  CPDF_FileWriter writer(pdf.document());
  EXPECT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), flags), 1);
  return ReadFile(path);
}

// The saved bytes opened again by the engine's own parser.
int ReopenResult(const std::string& bytes) { return OpenedPdf(bytes).result(); }

// A machine without qpdf gets true, so the tests still pass there with one check fewer. A bad exit
// status is recorded as a failure here, together with the tool's output, which is why some callers
// can ignore the result.
bool QpdfChecksClean(const std::string& path) {
  if (!writer_test::HaveTool("qpdf")) return true;
  std::string output;
  int status = writer_test::Run("qpdf --check " + writer_test::Quote(path), &output);
  EXPECT_EQ(status, 0) << output;
  return status == 0;
}

std::string SimpleFile(const std::string& version = "1.4",
                       const std::string& content = "BT /F1 12 Tf (Hi) Tj ET") {
  return BuildPdf({kCatalog, kOnePageTree, kPage, ContentStream(content)}, "/Root 1 0 R", version);
}

TEST(FileWriterFullSave, HeaderKeepsTheSourceVersion) {
  for (std::string version : {"1.3", "1.6", "1.7", "2.0"}) {
    OpenedPdf pdf(SimpleFile(version));
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
    std::string saved = Save(pdf, "version.pdf");
    // Nine characters are the five of "%PDF-", three of the version and the carriage return, so a
    // version with anything after it would not match.
    EXPECT_EQ(saved.substr(0, 9), "%PDF-" + version + "\r") << version;
    EXPECT_EQ(ReopenResult(saved), PDF_PARSE_SUCCESS);
  }
}

TEST(FileWriterFullSave, UnfilteredStreamIsCompressedAndLengthIsWhatWasWritten) {
  // 500 equal bytes deflate to a small fraction of their size, so the limit of 100 bytes below
  // separates a compressed stream from a copied one without fixing the exact output.
  std::string content(500, 'A');
  OpenedPdf pdf(SimpleFile("1.4", content));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  std::string path = ScratchPath("compressed.pdf");
  CPDF_FileWriter writer(pdf.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  EXPECT_TRUE(QpdfChecksClean(path));
  OpenedPdf again(ReadFile(path));
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  // A full save keeps object numbers, so the page contents are still object 4. The cast is
  // unchecked; the null and type assertions that follow must come before any use of the stream.
  auto* stream = static_cast<CPDF_Stream*>(again.document()->GetStore()->GetIndirectObject(4));
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(stream->GetType(), PDF_OBJECT_STREAM);
  EXPECT_EQ(stream->GetStreamDict()->GetString("Filter"), CQZ_String8("FlateDecode"));
  // Comparing with the size the parser read, not with a constant, keeps the test independent of
  // how well the compressor does.
  EXPECT_EQ(stream->GetStreamDict()->GetInteger("Length"), static_cast<int>(stream->GetSize()));
  EXPECT_LT(stream->GetSize(), 100u);
}

}  // namespace

namespace {

using writer_test::FileExists;
using writer_test::WriteFile;

bool Contains(const std::string& bytes, const std::string& part) {
  return bytes.find(part) != std::string::npos;
}

TEST(FileWriterFullSave, StreamLengthIsTheBytesWrittenWhateverTheSourceSaid) {
  // A filtered stream is written as it stands, under its real length; the
  // declared Length of 50 and the indirect one of 9 are both wrong.
  const std::string data("x\x9c\x03\x00\x00\x00\x00\x01", 8);  // no bytes, compressed
  std::string source = BuildPdf(
      {kCatalog, kOnePageTree, kPage,
       "<</Length 50/Filter/FlateDecode>>stream\n" + data + "\nendstream",
       "<</Type/XObject/Subtype/Form/BBox[0 0 1 1]/Length 6 0 R>>stream\nq Q\nendstream", "9"},
      "/Root 1 0 R");
  // The page gains a reference to form 5, which a full save would otherwise leave out as
  // unreached. The 15 characters replaced are exactly "/Contents 4 0 R". The longer text moves
  // what follows, so the recorded offsets of objects 4 to 6 are stale when the file is opened.
  source.replace(source.find("/Contents 4 0 R"), 15,
                 "/Contents 4 0 R/Resources<</XObject<</X 5 0 R>>>>");
  OpenedPdf pdf(source);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  std::string path = ScratchPath("lengths.pdf");
  CPDF_FileWriter writer(pdf.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  EXPECT_TRUE(QpdfChecksClean(path));
  std::string saved = ReadFile(path);
  // The 50 has become 8 in the same place in the dictionary, and the data between the line ends is
  // byte for byte that of the source, so the stream was not compressed a second time.
  EXPECT_TRUE(
      Contains(saved, "<</Length 8/Filter/FlateDecode>>stream\r\n" + data + "\r\nendstream"));
}

TEST(FileWriterFullSave, NewDocumentIsCatalogTreeAndInfo) {
  CPDF_Document document(nullptr);
  document.CreateNewDoc();
  ASSERT_NE(document.CreateNewPage(0), nullptr);
  std::string path = ScratchPath("new.pdf");
  CPDF_FileWriter writer(&document);
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  std::string saved = ReadFile(path);
  EXPECT_EQ(saved.substr(0, 10), "%PDF-1.4\r\n");
  // Five entries are the free entry 0 and objects 1 to 4: catalog, page tree, Info and the one
  // page, which has no contents stream yet.
  EXPECT_TRUE(Contains(saved, "xref\r\n0 5\r\n"));
  EXPECT_TRUE(Contains(saved, "/Root 1 0 R"));
  EXPECT_TRUE(Contains(saved, "/Info 3 0 R"));
  EXPECT_TRUE(QpdfChecksClean(path));
  OpenedPdf again(saved);
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(again.document()->GetPageCount(), 1);
}

// A trailer whose Root names the Info dictionary: the document is read with
// the catalog the file holds, and saved with it as a file every reader opens
// with its page. Without any catalog nothing is written.
TEST(FileWriterFullSave, RootThatIsNoCatalogIsNeverWritten) {
  const std::string info = "<</Producer(Some library)/Title(Root is Info)>>";
  // Root and Info both name object 5, while the true catalog is object 1 and no trailer entry
  // leads to it.
  OpenedPdf pdf(BuildPdf({kCatalog, kOnePageTree, kPage, ContentStream("0 0 10 10 re f"), info},
                         "/Root 5 0 R /Info 5 0 R"));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  ASSERT_EQ(pdf.document()->GetPageCount(), 1);
  EXPECT_TRUE(pdf.document()->GetRoot()->GetString("Type").Equal("Catalog"));
  const std::string saved = ScratchPath("rootinfo.pdf");
  {
    CPDF_FileWriter writer(pdf.document());
    ASSERT_EQ(writer.WriteToFile(CQZ_String8(saved.c_str()), 0), 1);
  }
  EXPECT_TRUE(QpdfChecksClean(saved));
  OpenedPdf again(ReadFile(saved));
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  EXPECT_TRUE(again.document()->GetRoot()->GetString("Type").Equal("Catalog"));
  EXPECT_EQ(again.document()->GetPageCount(), 1);
  // Here the Info dictionary is the only object. The file still opens, so the refusal has to come
  // from the writer, which returns 0 and leaves no file at the path.
  OpenedPdf orphan(BuildPdf({info}, "/Root 1 0 R /Info 1 0 R"));
  ASSERT_EQ(orphan.result(), PDF_PARSE_SUCCESS);
  const std::string path = ScratchPath("no-catalog.pdf");
  CPDF_FileWriter writer(orphan.document());
  EXPECT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 0);
  EXPECT_FALSE(writer_test::FileExists(path));
}

TEST(FileWriterFullSave, SectionEntriesAndUnreachedObjectsAreDropped) {
  // Object 5 is a linearization dictionary nothing refers to; the trailer
  // carries entries of a cross-reference stream.
  std::string source =
      BuildPdf({kCatalog, kOnePageTree, kPage, ContentStream("0 0 m"),
                "<</Linearized 1/L 1000/O 3/E 100/N 1/T 900/H[10 20]>>"},
               "/Root 1 0 R/Type/XRef/W[1 2 1]/DecodeParms<</Columns 4>>/Index[0 6]");
  OpenedPdf pdf(source);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  std::string path = ScratchPath("dropped.pdf");
  CPDF_FileWriter writer(pdf.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  std::string saved = ReadFile(path);
  // Only the text from the last "trailer" on is searched, because the catalog and pages rightly
  // carry a /Type of their own.
  std::string trailer = saved.substr(saved.rfind("trailer"));
  for (const char* key : {"/Type", "/W", "/DecodeParms", "/Index", "/XRefStm", "/Prev"})
    EXPECT_FALSE(Contains(trailer, key)) << key;
  EXPECT_FALSE(Contains(saved, "Linearized"));
  EXPECT_TRUE(QpdfChecksClean(path));
}

TEST(FileWriterFullSave, DeletedPageAndWhatOnlyItUsedStayOut) {
  std::string source = BuildPdf(
      {kCatalog, "<</Type/Pages/Kids[3 0 R 5 0 R]/Count 2>>", kPage, ContentStream("0 0 m"),
       "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Annots[6 0 R]/Contents 7 0 R>>",
       "<</Type/Annot/Subtype/Text/Rect[0 0 9 9]/Contents(private note)>>",
       ContentStream("BT (private text) Tj ET")},
      "/Root 1 0 R");
  OpenedPdf pdf(source);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  // Page indexes start at 0, so this removes object 5. Its annotation 6 and contents 7 are then
  // reached from nowhere.
  pdf.document()->DeletePage(1);
  std::string path = ScratchPath("deleted.pdf");
  CPDF_FileWriter writer(pdf.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  std::string saved = ReadFile(path);
  EXPECT_FALSE(Contains(saved, "private"));
  EXPECT_TRUE(QpdfChecksClean(path));
  OpenedPdf again(saved);
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(again.document()->GetPageCount(), 1);
  // The byte search above would miss stream 7 if it had been written compressed. Asking for the
  // entry types covers that: the numbers 5 to 7 must be free and not reused for other objects.
  for (uint32_t objnum : {5u, 6u, 7u})
    EXPECT_EQ(again.parser().GetObjectType(objnum), PDF_XREF_FREE) << objnum;
}

// Files that open, and that other tools read with warnings, save: what
// the source cannot give is written as null where something reaches it, and
// the writer reports the save as a repair.
TEST(FileWriterFullSave, ObjectsTheSourceCannotGiveAreWrittenAsNull) {
  // The catalog's Outlines entry leads to object 5.
  const std::string source = BuildPdf({"<</Type/Catalog/Pages 2 0 R/Outlines 5 0 R>>", kOnePageTree,
                                       kPage, ContentStream("0 0 m"), "<</Type/Outlines/Count 0>>"},
                                      "/Root 1 0 R");
  const std::string five = source.substr(source.find("5 0 obj"));
  std::string broken_header = source;
  // The false header is as long as the real one, so the table still points at the right place and
  // only the reading of object 5 fails. The contents of object 4 are broken below in the same way.
  broken_header.replace(source.find("5 0 obj"), 7, "5 0 xbj");
  // The trailer refers to object 5, whose entry gives offset 0 and whose
  // bytes are gone.
  std::string offset_zero = BuildPdf({kCatalog, kOnePageTree, kPage, ContentStream("0 0 m"), "0"},
                                     "/Root 1 0 R/Z 5 0 R");
  // The last in-use entry belongs to object 5, the highest number. The match starts at the space
  // behind the offset, so the ten digits before it are the offset itself.
  const size_t entry5 = offset_zero.rfind(" 00000 n ");
  offset_zero.replace(entry5 - 10, 10, "0000000000");
  // Seven spaces take the place of the header, which also defeats a search for it: neither the
  // entry nor a scan of the bytes can find the object.
  offset_zero.replace(offset_zero.find("5 0 obj"), 7, "       ");
  // Size 3 while the table and the file hold five objects.
  std::string small_size = source;
  // Six is right for objects 0 to 5. With 3 the objects past the limit are still there to be read,
  // so nothing is lost and this case expects no repair.
  small_size.replace(source.rfind("/Size 6"), 7, "/Size 3");
  // The page's contents entry leads to an unreadable stream.
  std::string broken_contents = source;
  broken_contents.replace(source.find("4 0 obj"), 7, "4 0 xbj");
  const struct {
    const char* what;
    const std::string& bytes;
    bool repaired;
  } cases[] = {
      {"a broken header", broken_header, true},
      {"an entry with offset 0", offset_zero, true},
      {"a trailer Size below the highest number", small_size, false},
      {"unreadable page contents", broken_contents, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t flags : {0u, static_cast<uint32_t>(PDF_WRITE_INCREMENTAL)}) {
      OpenedPdf pdf(c.bytes);
      ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
      // An edit, so that the incremental save has something to write.
      pdf.document()->GetRoot()->SetAtName("PageMode", "UseNone");
      const std::string path = ScratchPath("unreadable.pdf");
      CPDF_FileWriter writer(pdf.document());
      // Recording the failure and going on, instead of asserting, lets the remaining cases and the
      // other save mode still run.
      if (writer.WriteToFile(CQZ_String8(path.c_str()), flags) != 1) {
        ADD_FAILURE() << "the save failed, flags " << flags;
        continue;
      }
      // Only a full save writes each reached object anew and so has to put null for one it cannot
      // read. The update leaves the source bytes as they are and reports no repair even for
      // damaged files.
      EXPECT_EQ(writer.WasRepaired(), c.repaired && flags == 0) << flags;
      OpenedPdf again(ReadFile(path));
      ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
      EXPECT_EQ(again.document()->GetPageCount(), 1);
      EXPECT_EQ(again.document()->GetRoot()->GetString("PageMode"), "UseNone");
      // An update keeps the source's damage; a full save is clean.
      if (flags == 0) QpdfChecksClean(path);
    }
  }
}

// Entries that point past the file or at another object: the objects are
// found at their headers and written whole, under their own numbers.
TEST(FileWriterFullSave, ObjectsTheEntriesMisplaceAreFoundAndWrittenWhole) {
  std::string source = SimpleFile();
  size_t xref = source.rfind("\nxref\n");
  // Offsets are printed as the ten digits a table entry holds: 9 becomes "0000000009". With the
  // closing zero that takes 11 of the 16 characters.
  auto entry = [](size_t offset) {
    char text[16];
    std::snprintf(text, sizeof(text), "%010zu", offset);
    return std::string(text);
  };
  std::string page_entry = entry(source.find("3 0 obj"));
  std::string content_entry = entry(source.find("4 0 obj"));
  // The search starts at the table so that equal digits elsewhere in the file cannot match. The
  // assertions below guard the replacements, which would throw on a position that was not found.
  size_t page_at = source.find(page_entry, xref);
  size_t content_at = source.find(content_entry, xref);
  ASSERT_NE(page_at, std::string::npos);
  ASSERT_NE(content_at, std::string::npos);
  std::string swapped = source;
  // Both texts are ten digits long, so the first replacement does not move the position of the
  // second. Each entry now leads to the header of the other object.
  swapped.replace(page_at, 10, content_entry).replace(content_at, 10, page_entry);
  std::string past_the_end = source;
  past_the_end.replace(content_at, 10, entry(99999));
  for (const std::string& damaged : {swapped, past_the_end}) {
    OpenedPdf pdf(damaged);
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
    std::string saved = Save(pdf, "misplaced.pdf");
    OpenedPdf copy(saved);
    ASSERT_EQ(copy.result(), PDF_PARSE_SUCCESS);
    CPDF_Dictionary* page = copy.document()->GetPage(0);
    ASSERT_NE(page, nullptr);
    CPDF_StreamReader content;
    // The saved contents may be compressed, so they are compared after decoding and not as raw
    // bytes. The comparison uses the reader's size, as the data need not end in a zero.
    content.LoadStream(page->GetStream("Contents"), false, 0, false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(content.GetData()), content.GetSize()),
              "BT /F1 12 Tf (Hi) Tj ET");
    QpdfChecksClean(ScratchPath("misplaced.pdf"));
  }
}

// The POSIX seam with one fault: writes fail after a byte budget, the flush
// fails, or the final rename does.
class FaultyOS : public CQZ_PosixOS {
 public:
  enum Fault { kWrite, kFlush, kRename };
  explicit FaultyOS(Fault fault) : fault_(fault) {}

  // Only files opened for writing are wrapped, so reads meet no fault. A null from the real open
  // is handed on as it is, since a wrapper around it would crash on first use.
  IQZ_OSFile* OpenFile(const CQZ_String8& path, QZ_FileMode mode) override {
    IQZ_OSFile* file = CQZ_PosixOS::OpenFile(path, mode);
    return file && mode != QZ_FILE_READ ? new FaultyFile(file, fault_) : file;
  }
  // With the rename fault the real call is skipped, so the destination keeps its old contents and
  // the writer has to clean up its temporary file.
  bool RenameFile(const CQZ_String8& from, const CQZ_String8& to) override {
    return fault_ != kRename && CQZ_PosixOS::RenameFile(from, to);
  }

 private:
  class FaultyFile : public IQZ_OSFile {
   public:
    FaultyFile(IQZ_OSFile* file, Fault fault) : file_(file), fault_(fault) {}
    // The wrapper owns the real file, so deleting the wrapper closes both.
    ~FaultyFile() override { delete file_; }
    int64_t GetSize() override { return file_->GetSize(); }
    bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
      return file_->ReadBlock(buffer, offset, size);
    }
    bool WriteBlock(const void* data, int64_t offset, size_t size) override {
      // A block is refused whole if it would end past byte 100: 10 bytes at offset 90 pass, 20
      // bytes there fail and none of them is written.
      if (fault_ == kWrite && offset + static_cast<int64_t>(size) > 100) return false;
      return file_->WriteBlock(data, offset, size);
    }
    bool Flush() override { return fault_ != kFlush && file_->Flush(); }

   private:
    IQZ_OSFile* file_;
    Fault fault_;
  };

  Fault fault_;
};

TEST(FileWriterFullSave, FailedWriteLeavesTheDestinationUntouched) {
  for (FaultyOS::Fault fault : {FaultyOS::kWrite, FaultyOS::kFlush, FaultyOS::kRename}) {
    for (uint32_t flags : {0u, static_cast<uint32_t>(PDF_WRITE_INCREMENTAL)}) {
      OpenedPdf pdf(SimpleFile());
      ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
      // Each fault and mode gets a folder of its own, so the listing at the end shows what this
      // one save left and nothing from the others.
      std::string folder = ScratchPath("fault" + std::to_string(fault) + std::to_string(flags));
      ASSERT_EQ(writer_test::Run("mkdir -p " + writer_test::Quote(folder)), 0);
      std::string path = folder + "/user.pdf";
      WriteFile(path, "ORIGINAL");
      FaultyOS os(fault);
      // The replacement is a local of this loop pass. The former object must be back before the
      // pass ends, or later saves would call into a dead one. It is restored ahead of the checks
      // so that no early exit can skip it.
      IQZ_OS* previous = QZ_SetOS(&os);
      CPDF_FileWriter writer(pdf.document());
      int result = writer.WriteToFile(CQZ_String8(path.c_str()), flags);
      QZ_SetOS(previous);
      EXPECT_EQ(result, 0) << fault << flags;
      EXPECT_EQ(ReadFile(path), "ORIGINAL") << fault << flags;
      std::string listing;
      writer_test::Run("ls " + writer_test::Quote(folder), &listing);
      EXPECT_EQ(listing, "user.pdf\n") << fault << flags;  // no temporary file left
    }
  }
}

// A seam without random bytes whose first temporary name is taken by
// another save just before the writer creates it, as a second save running
// at the same moment would.
class ContestedOS : public CQZ_PosixOS {
 public:
  // Without random bytes the writer has to form its temporary name by other means, so a clash with
  // another save becomes a case it must handle.
  bool GetRandomBytes(void*, size_t) override { return false; }
  IQZ_OSFile* OpenFile(const CQZ_String8& path, QZ_FileMode mode) override {
    // Only the first open for writing is contested. The name is kept and the file created before
    // the real open runs, so that open finds it present; a later attempt under another name goes
    // straight through.
    if (mode != QZ_FILE_READ && taken_.empty()) {
      taken_ = path.c_str();
      writer_test::WriteFile(taken_, "OTHER SAVE");
    }
    return CQZ_PosixOS::OpenFile(path, mode);
  }
  std::string taken_;
};

TEST(FileWriterFullSave, TemporaryNameOfAnotherSaveIsNeverShared) {
  OpenedPdf pdf(SimpleFile());
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  std::string path = ScratchPath("contested.pdf");
  ContestedOS os;
  IQZ_OS* previous = QZ_SetOS(&os);
  CPDF_FileWriter writer(pdf.document());
  int result = writer.WriteToFile(CQZ_String8(path.c_str()), 0);
  QZ_SetOS(previous);
  // The save must succeed under a different temporary name, and the other save's file must keep
  // its contents. A writer that merely overwrote the taken file would pass the first check and
  // fail the last.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReopenResult(ReadFile(path)), PDF_PARSE_SUCCESS);
  ASSERT_FALSE(os.taken_.empty());
  EXPECT_EQ(ReadFile(os.taken_), "OTHER SAVE");
  // The writer does not own this file, so the test removes it.
  std::remove(os.taken_.c_str());
}

// ---------------------------------------------------------------------------

std::string SaveIncremental(OpenedPdf& pdf, const std::string& name) {
  // The qpdf check below covers source and update together, so this helper suits sources that are
  // sound once the update is appended.
  std::string path = ScratchPath(name);
  CPDF_FileWriter writer(pdf.document());
  EXPECT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), PDF_WRITE_INCREMENTAL), 1);
  EXPECT_TRUE(QpdfChecksClean(path));
  return ReadFile(path);
}

TEST(FileWriterIncremental, AppendsModifiedObjectsOnANewLine) {
  std::string source = SimpleFile();
  source.pop_back();  // "%%EOF" without a line end
  OpenedPdf pdf(source);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  pdf.document()->GetRoot()->SetAtString("Lang", "he");
  std::string saved = SaveIncremental(pdf, "appended.pdf");
  // An update may not change a byte of the source, so the saved file has to begin with all of it.
  ASSERT_EQ(saved.substr(0, source.size()), source);
  // The eleven characters are a line end, "1 0 obj" and another line end. Without the first, the
  // object header would join the "%%EOF" comment and be skipped by a reader.
  EXPECT_EQ(saved.substr(source.size(), 11), "\r\n1 0 obj\r\n");
  EXPECT_TRUE(Contains(saved.substr(source.size()), "/Prev "));
  OpenedPdf again(saved);
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(again.document()->GetRoot()->GetString("Lang"), CQZ_String8("he"));
  EXPECT_EQ(again.document()->GetPageCount(), 1);
}

TEST(FileWriterIncremental, KeepsGenerationsAndRecordsFreedNumbers) {
  // Object 5 has generation 2; object 6 is freed before the save.
  std::string source =
      BuildPdf({"<</Type/Catalog/Pages 2 0 R/Outlines 5 2 R>>", kOnePageTree, kPage,
                ContentStream("0 0 m"), "<</Type/Outlines/Count 0>>", "<</Unused true>>"},
               "/Root 1 0 R");
  // BuildPdf writes generation 0, so the header and the table entry are both patched to 2. They
  // must agree with each other and with the reference 5 2 R in the catalog.
  source.replace(source.find("5 0 obj"), 7, "5 2 obj");
  // The first match is the table itself; "startxref", further down, ends in the same letters.
  size_t xref = source.find("xref\n");
  size_t entry5 = xref + 5 + 4 + 20 * 5;  // "xref\n" "0 7\n", entries 0 to 4
  // Eleven characters in, past the ten digits of the offset and a space, the five digits of the
  // generation begin.
  source.replace(entry5 + 11, 5, "00002");
  OpenedPdf pdf(source);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  ASSERT_EQ(pdf.parser().GetObjectGeneration(5), 2);
  CPDF_ObjectStore* store = pdf.document()->GetStore();
  store->GetIndirectObject(5)->GetDict()->SetAtInteger("Count", 3);
  store->FreeObjectNumber(6);
  std::string saved = SaveIncremental(pdf, "generations.pdf");
  std::string update = saved.substr(source.size());
  EXPECT_TRUE(Contains(update, "5 2 obj"));
  EXPECT_TRUE(Contains(update, " 00002 n\r\n"));
  // Object 6 had generation 0, so its freed entry carries 1, the generation a later use of the
  // number would take. The zeros in front name object 0 as the next free one.
  EXPECT_TRUE(Contains(update, "0000000000 00001 f\r\n"));
  OpenedPdf again(saved);
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(again.document()->GetStore()->GetIndirectObject(5)->GetDict()->GetInteger("Count"), 3);
  EXPECT_EQ(again.parser().GetObjectType(6), PDF_XREF_FREE);
}

TEST(FileWriterIncremental, RebuiltSourceGetsACompleteSectionOfRealOffsets) {
  // The page lives in object stream 3; startxref points nowhere, so the
  // cross-reference is rebuilt and has no section to point back to.
  std::string members = "4 0 <</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>";
  // First is 4 because the index "4 0 " is four characters long: object 4, at offset 0 from there.
  // The page has no header of its own in the file and can only be reached through this stream.
  std::string objstm = "<</Type/ObjStm/N 1/First 4/Length " + std::to_string(members.size()) +
                       ">>stream\n" + members + "\nendstream";
  std::string source =
      BuildPdf({kCatalog, "<</Type/Pages/Kids[4 0 R]/Count 1>>", objstm}, "/Root 1 0 R", "1.5");
  // Ten is the length of "startxref\n", so this is where the number begins. It is replaced up to
  // the line end by an offset far beyond the file.
  size_t startxref = source.rfind("startxref\n") + 10;
  source.replace(startxref, source.find('\n', startxref) - startxref, "999999");
  OpenedPdf pdf(source);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  ASSERT_EQ(pdf.parser().GetLastXRefOffset(), 0u);
  ASSERT_EQ(pdf.document()->GetPageCount(), 1);
  pdf.document()->GetRoot()->SetAtString("Lang", "he");
  std::string saved = SaveIncremental(pdf, "rebuilt.pdf");
  OpenedPdf again(saved);
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  // An offset other than 0 shows that the saved section was found through startxref. The page in
  // the object stream must therefore be recorded in the update, as there is no earlier section to
  // supply it.
  EXPECT_NE(again.parser().GetLastXRefOffset(), 0u);  // read without a rebuild
  EXPECT_EQ(again.document()->GetPageCount(), 1);
  EXPECT_EQ(again.document()->GetRoot()->GetString("Lang"), CQZ_String8("he"));
}

}  // namespace

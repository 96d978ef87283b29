/*
 * Opens whole files held in memory and checks what the parser recovers from them: header,
 * cross-reference chain, trailer, page tree and single objects. MakePdf supplies a correct file,
 * which the tests then damage by replacing text or extend with AppendUpdate, using StartXRef to
 * link each new section to the one before. Offsets in the tables count from the header, so these
 * helpers must keep to that as well. Where the chain cannot be followed, the expected outcome is a
 * rebuild by scanning, or a format error if no usable catalog turns up.
 */
#include "pdf/parser/cpdf_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/page/cpdf_document.h"
#include "tests/pdf/parser/parser_test_support.h"
#include "tests/pdf/pdf_test_support.h"

namespace pdf_test {
namespace {

// Table entries have a fixed width of 20 bytes, 10 + 1 + 5 + 1 + 1 and the two closing characters.
// The buffer adds one for the terminator.
std::string Entry(size_t offset, int generation, char kind) {
  char entry[21];
  std::snprintf(entry, sizeof(entry), "%010zu %05d %c \n", offset, generation, kind);
  return entry;
}

// Appends an update section: objects by number (an empty body frees the
// number, with generation 1), a table and a trailer pointing at prev.
std::string AppendUpdate(std::string text, const std::map<int, std::string>& objects, size_t prev,
                         int size) {
  // Everything in front of the header is subtracted from the offsets below, because tables and
  // startxref count from there.
  size_t header = text.find("%PDF");
  std::map<int, std::string> entries;
  for (const auto& [objnum, body] : objects) {
    if (body.empty()) {
      entries[objnum] = Entry(0, 1, 'f');
      continue;
    }
    // The body (gen1) doubles as a marker: an object with exactly this text is written with
    // generation 1.
    int generation = body == "(gen1)" ? 1 : 0;
    entries[objnum] = Entry(text.size() - header, generation, 'n');
    text +=
        std::to_string(objnum) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
  }
  // Taken before the table is appended, since startxref has to name the place where the word xref
  // begins.
  size_t xref = text.size() - header;
  text += "xref\n";
  for (const auto& [objnum, entry] : entries) text += std::to_string(objnum) + " 1\n" + entry;
  text += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Prev " +
          std::to_string(prev) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return text;
}

// The last startxref wins, as in a file with updates. The 10 skips the keyword and its line end,
// and a number must follow, because std::stoul throws without one.
size_t StartXRef(const std::string& text) {
  return std::stoul(text.substr(text.rfind("startxref") + 10));
}

std::string ObjectString(OpenedPdf& pdf, uint32_t objnum) {
  CPDF_Object* object = pdf.document()->GetStore()->GetIndirectObject(objnum);
  // The marker keeps a missing object apart from one whose string is empty.
  return object ? ToStd(object->GetString()) : "<none>";
}

TEST_F(ParserTest, HeaderIsLookedForInTheFirst1025Bytes) {
  const struct {
    // The number of bytes before the header is also its offset, so 1024 is the last offset at
    // which it is found and 1025 is one too far.
    size_t junk;
    int result;
  } cases[] = {{0, PDF_PARSE_SUCCESS}, {1024, PDF_PARSE_SUCCESS}, {1025, PDF_PARSE_FORMAT_ERROR}};
  for (const auto& c : cases) {
    OpenedPdf pdf(MakePdf({PageTreeBodies(1), "", std::string(c.junk, 'x')}));
    EXPECT_EQ(pdf.result(), c.result) << c.junk;
    if (c.result == PDF_PARSE_SUCCESS) {
      EXPECT_EQ(pdf.document()->GetPageCount(), 1);
    }
  }
}

TEST_F(ParserTest, FilesWithoutTrailerOrCatalogAreFormatErrors) {
  std::string no_root = MakePdf({PageTreeBodies(1), "", ""});
  // The 11 blanks match the length of the text they replace, so everything behind it stays where
  // it was.
  no_root.replace(no_root.find("/Root 1 0 R"), 11, "           ");
  std::string root_not_found = MakePdf({PageTreeBodies(1), "", ""});
  // The file holds objects 1 to 3, so a Root naming object 9 leads nowhere.
  root_not_found.replace(root_not_found.find("/Root 1 0 R"), 11, "/Root 9 0 R");
  for (const std::string& text :
       {std::string("not a PDF at all"), std::string("%PDF-1.4\n1 0 obj 5 endobj\n"), no_root,
        root_not_found}) {
    EXPECT_EQ(OpenedPdf(text).result(), PDF_PARSE_FORMAT_ERROR) << text.substr(0, 40);
  }
  CPDF_Parser parser;
  // A file that cannot be opened is reported apart from one whose content is wrong.
  EXPECT_EQ(parser.StartParse("/nonexistent/file.pdf"), PDF_PARSE_FILE_ERROR);
}

TEST_F(ParserTest, DamagedPointersAreRebuiltByScanning) {
  std::string good = MakePdf({PageTreeBodies(2), "", ""});
  std::string far_startxref = good + std::string(5000, ' ') + "\n";
  std::string no_number = good;
  no_number.replace(no_number.rfind("startxref") + 10, 3, "abc");
  std::string bad_offset = good;
  bad_offset.replace(bad_offset.rfind("startxref") + 10, 3, "999");
  // The three cases are a startxref followed by 5000 blanks, one without a number, and one whose
  // offset 999 lies past the end of this small file.
  for (const std::string& text : {far_startxref, no_number, bad_offset}) {
    OpenedPdf pdf(text);
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
    // An offset of 0 shows that the objects came from the scan and not from a table.
    EXPECT_EQ(pdf.parser().GetLastXRefOffset(), 0u);
    EXPECT_EQ(pdf.document()->GetPageCount(), 2);
  }
}

TEST_F(ParserTest, IncrementalUpdatesTakeTheNewestEntries) {
  std::vector<std::string> bodies = PageTreeBodies(1);
  bodies.push_back("(v1)");    // 4
  bodies.push_back("(old5)");  // 5
  std::string text = MakePdf({bodies, "", ""});
  // The oldest table names object 1 first; it is read as starting at 0.
  text.replace(text.find("xref\n0 6"), 8, "xref\n1 6");
  text = AppendUpdate(text, {{4, "(v2)"}}, StartXRef(text), 6);
  // Object 5 is freed here, and the older table's in-use entry must not bring it back.
  text = AppendUpdate(text, {{4, "(v3)"}, {5, ""}}, StartXRef(text), 6);
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  EXPECT_EQ(ObjectString(pdf, 4), "v3");
  EXPECT_EQ(ObjectString(pdf, 5), "<none>");
  EXPECT_EQ(pdf.document()->GetPageCount(), 1);
  // The freed entry of object 5 has generation 1 and does not count. Only the in-use object 6 with
  // generation 1, added below, calls for a rewrite.
  EXPECT_FALSE(pdf.parser().NeedsRewrite());

  OpenedPdf with_generation(AppendUpdate(text, {{6, "(gen1)"}}, StartXRef(text), 7));
  ASSERT_EQ(with_generation.result(), PDF_PARSE_SUCCESS);
  EXPECT_TRUE(with_generation.parser().NeedsRewrite());
  EXPECT_EQ(ObjectString(with_generation, 6), "gen1");
}

// A chain that loops never reaches its older sections: opening ends, and
// the objects only those sections hold (the page tree here) are found by
// the rebuild.
TEST_F(ParserTest, PrevLoopsEndAndKeepTheOlderObjects) {
  std::string text = MakePdf({PageTreeBodies(1), "", ""});
  size_t first = StartXRef(text);
  // Object 2, the page tree, is left out on purpose: the looping sections alone cannot lead to a
  // page.
  const std::map<int, std::string> update = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                             {3, "<< /Type /Page /Parent 2 0 R >>"}};
  std::string self_loop = AppendUpdate(text, update, 0, 4);
  size_t loop_at = StartXRef(self_loop);
  // The offset of the section is known only after it is written, so Prev starts as 0 and is
  // replaced. The text behind it may shift, but the table it points to lies in front.
  self_loop.replace(self_loop.rfind("/Prev 0"), 7, "/Prev " + std::to_string(loop_at));
  std::string pair = AppendUpdate(text, update, first, 4);
  pair = AppendUpdate(pair, update, StartXRef(pair), 4);
  // The older update now points back at the newer one.
  size_t older_trailer = pair.find("/Prev " + std::to_string(first));
  // The newer section points at the older one and not at the first table, so the search for the
  // first table's offset finds the older trailer. The 6 is the length of the word Prev with its
  // slash and blank.
  pair.replace(older_trailer, 6 + std::to_string(first).size(),
               "/Prev " + std::to_string(StartXRef(pair)));
  for (const std::string& looped : {self_loop, pair}) {
    OpenedPdf pdf(looped);
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
    EXPECT_EQ(pdf.document()->GetPageCount(), 1);
  }
}

TEST_F(ParserTest, ObjectStreamsThroughCrossReferenceStreams) {
  std::vector<std::string> bodies = PageTreeBodies(3);
  // Replacing zero characters inserts the entries before Parent in object 3, the first page.
  bodies[2].replace(bodies[2].find("/Parent"), 0,
                    "/Contents 6 0 R /Resources << /XObject << /Fm 7 0 R /Im 8 0 R >> >> ");
  bodies.push_back("<< /Length 3 >>\nstream\n0 g\nendstream");  // 6
  bodies.push_back(
      "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 1 >>\nstream\n "
      "\nendstream");  // 7
  bodies.push_back(
      "<< /Type /XObject /Subtype /Image /Name /Form /Width 1 /Height 1 "
      "/BitsPerComponent 8 /ColorSpace /DeviceGray /Length 1 >>\nstream\nA\n"
      "endstream");  // 8
  std::string text = QpdfTransform(MakePdf({bodies, "", ""}), {"--object-streams=generate"});
  if (text.empty()) GTEST_SKIP() << "qpdf is not available";
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  EXPECT_TRUE(pdf.parser().IsXRefStream());
  EXPECT_EQ(pdf.document()->GetPageCount(), 3);
  CPDF_Dictionary* page = pdf.document()->GetPage(2);
  ASSERT_NE(page, nullptr);
  // Pages are plain dictionaries and can be packed into an object stream. Stream objects cannot,
  // so the content and the XObjects keep entries of their own.
  EXPECT_EQ(pdf.parser().GetObjectType(page->GetObjNum()), PDF_XREF_IN_OBJSTREAM);
  // qpdf renumbers objects: they are found from the first page.
  CPDF_Dictionary* first = pdf.document()->GetPage(0);
  ASSERT_NE(first, nullptr);
  CPDF_StreamReader reader;
  reader.LoadStream(first->GetStream("Contents"), false, 0, false);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize()), "0 g");

  bool is_form = true;
  // The page sits inside an object stream and is no stream itself, so the call fails and gives no
  // verdict on is_form.
  EXPECT_FALSE(pdf.parser().IsFormStream(page->GetObjNum(), is_form));
  CPDF_Dictionary* xobjects = first->GetDict("Resources")->GetDict("XObject");
  const struct {
    uint32_t objnum;
    bool is_form;
  } streams[] = {{first->GetStream("Contents")->GetObjNum(), false},
                 {xobjects->GetStream("Fm")->GetObjNum(), true},
                 {xobjects->GetStream("Im")->GetObjNum(), false}};  // an image named /Form
  // Subtype decides: the image has the value /Form under Name and must still be told apart from a
  // real form.
  for (const auto& c : streams) {
    EXPECT_TRUE(pdf.parser().IsFormStream(c.objnum, is_form));
    EXPECT_EQ(is_form, c.is_form) << c.objnum;
  }
}

TEST_F(ParserTest, RawBytesOfObjectsForTheWriter) {
  std::string text = MakePdf({PageTreeBodies(1), "", ""});
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  pdf.parser().GetIndirectBinary(2, data, size);
  ASSERT_NE(data, nullptr);
  std::string bytes(reinterpret_cast<char*>(data), size);
  // The buffer belongs to the caller and is freed with QZ_Free, after its bytes were copied.
  QZ_Free(data);
  EXPECT_EQ(bytes, "2 0 obj\n" + PageTreeBodies(1)[1] + "\nendobj\n");
  pdf.parser().GetIndirectBinary(99, data, size);
  // The pointer still held the freed buffer, so the call has to overwrite it with null even for an
  // object that does not exist.
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace
}  // namespace pdf_test

// The cross-reference rebuild: object headers found by scanning, the
// precedence between repeated headers, and trailer merging.
#include <gtest/gtest.h>

#include <string>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/pdf/parser/parser_test_support.h"
#include "tests/pdf/pdf_test_support.h"

namespace pdf_test {
namespace {

// Objects 1 to 3 form a one-page document. The text ends in a line break, so a body put straight
// after it starts behind whitespace, and the length of header line plus catalog is the offset of
// that body's first byte.
const char kCatalog[] =
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R >> endobj\n";

std::string Value(OpenedPdf& pdf, uint32_t objnum) {
  CPDF_Object* object = pdf.document()->GetStore()->GetIndirectObject(objnum);
  return object ? ToStd(object->GetString()) : "<none>";
}

TEST_F(ParserTest, RebuildFindsHeadersThatFollowWhitespace) {
  // Offsets count from the start of the body. In " 9 4 0 obj" the 9 stands at 1 and the 4 at 3, so
  // the scan has to drop the 9 and take the last two numbers as the header. In the last case the
  // refused header and its line break fill bytes 0 to 26, which puts the header of 4 at 27.
  const struct {
    const char* name;
    std::string body;
    const char* object4;
    uint32_t offset4;  // position of the header of 4, 0 when not found
  } cases[] = {
      {"after a line break", "\n4 0 obj (a) endobj", "a", 1},
      {"after a letter", " x4 0 obj (a) endobj", "<none>", 0},
      {"generation that is the number", " 9 4 0 obj (a) endobj", "a", 3},
      {"number too large", " 16777217 0 obj (b) endobj\n4 0 obj (a) endobj", "a", 27},
  };
  for (const auto& c : cases) {
    std::string head = std::string("%PDF-1.4\n") + kCatalog;
    OpenedPdf pdf(head + c.body + "\ntrailer << /Root 1 0 R >>\n");
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS) << c.name;
    EXPECT_EQ(Value(pdf, 4), c.object4) << c.name;
    // A header that was not found reports offset 0, so the length of the head is added only for
    // the found ones.
    uint32_t expected = c.offset4 ? static_cast<uint32_t>(head.size()) + c.offset4 : 0;
    EXPECT_EQ(pdf.parser().GetObjectOffset(4), expected) << c.name;
  }
}

TEST_F(ParserTest, RebuildKeepsTheFirstHeaderUntilATrailerIsSeen) {
  std::string head = std::string("%PDF-1.4\n") + kCatalog;
  // The rewrite flag follows from two headers of 4 with different generations, not from which one
  // wins: it is expected both when 4 1 replaces 4 0 and when a later 4 0 loses to 4 1. Repeats of
  // the same generation leave it unset.
  const struct {
    const char* name;
    std::string body;
    const char* object4;
    bool rewrite;
  } cases[] = {
      {"first wins before a trailer", "4 0 obj (a) endobj 4 0 obj (b) endobj", "a", false},
      {"later wins after a trailer", "4 0 obj (a) endobj trailer << >> 4 0 obj (b) endobj", "b",
       false},
      {"newer generation after a trailer", "4 0 obj (a) endobj trailer << >> 4 1 obj (b) endobj",
       "b", true},
      {"older generation after a trailer", "4 1 obj (a) endobj trailer << >> 4 0 obj (b) endobj",
       "a", true},
  };
  for (const auto& c : cases) {
    // The last trailer brings the Root into the first one.
    OpenedPdf pdf(head + c.body + "\ntrailer << /Root 1 0 R >>\n");
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS) << c.name;
    EXPECT_EQ(Value(pdf, 4), c.object4) << c.name;
    EXPECT_EQ(pdf.parser().NeedsRewrite(), c.rewrite) << c.name;
  }
}

TEST_F(ParserTest, RebuiltTrailersMergeWhenTheirRootWasFound) {
  // The first two trailers name Root 1, which the scan found. The third names 99, which no header
  // defines, so nothing of it may reach the merged trailer.
  std::string text = std::string("%PDF-1.4\n") + kCatalog +
                     "4 0 obj << /Title (t) >> endobj\n"
                     "trailer << /Root 1 0 R /Size 4 >>\n"
                     "trailer << /Root 1 0 R /Info 4 0 R >>\n"
                     "trailer << /Root 99 0 R /Lost true >>\n";
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  // Info stands only in the second trailer, so the 4 shows that its keys were added to those of
  // the first.
  EXPECT_EQ(pdf.parser().GetInfoObjNum(), 4u);
  EXPECT_FALSE(pdf.parser().GetTrailer()->KeyExist("Lost"));
  ASSERT_NE(pdf.document()->GetInfo(), nullptr);
}

TEST_F(ParserTest, HugeObjectNumbersDoNotGrowTheTables) {
  // The number is 2 to the power 24. The document still opens through objects 1 to 3, while the
  // far object is left out and the last object number stays within the limit.
  std::string text = std::string("%PDF-1.4\n") + kCatalog +
                     "16777216 0 obj (far) endobj\n"
                     "trailer << /Root 1 0 R >>\n";
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  EXPECT_LE(pdf.parser().GetLastObjNum(), PDF_MIN_OBJECT_NUMBER_LIMIT);
  EXPECT_EQ(Value(pdf, 16777216), "<none>");
}

// A file cut short (a truncated download) has lost its cross-reference and
// trailer: it opens through the catalog among the objects found.
TEST_F(ParserTest, RebuildWithoutATrailerFindsTheCatalog) {
  // None of these bodies has a trailer. The second case declares 40 bytes of stream data but ends
  // after one. In the third, objects 1 and 6 are both catalogs over the same pages, and 6 is
  // taken. The last holds a lone catalog without Pages, so no root is left.
  const struct {
    const char* name;
    std::string body;
    int result;
    uint32_t root;
  } cases[] = {
      {"cut after the objects", kCatalog, PDF_PARSE_SUCCESS, 1},
      {"cut inside the last object", std::string(kCatalog) + "5 0 obj << /Length 40 >> stream\nq",
       PDF_PARSE_SUCCESS, 1},
      {"the catalog of the highest number wins",
       std::string(kCatalog) + "6 0 obj << /Type /Catalog /Pages 2 0 R >> endobj", PDF_PARSE_SUCCESS,
       6},
      {"a catalog without pages is none", "7 0 obj << /Type /Catalog >> endobj\n",
       PDF_PARSE_FORMAT_ERROR, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedPdf pdf(std::string("%PDF-1.4\n") + c.body);
    ASSERT_EQ(pdf.result(), c.result);
    // A refused file has no root or pages to compare.
    if (c.result != PDF_PARSE_SUCCESS) continue;
    EXPECT_EQ(pdf.parser().GetRootObjNum(), c.root);
    EXPECT_EQ(pdf.document()->GetPageCount(), 1);
  }
}

}  // namespace
}  // namespace pdf_test

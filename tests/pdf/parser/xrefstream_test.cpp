// Cross-reference streams and object streams written by hand, so that each
// count, width and offset from the file can be made hostile.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_object.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "tests/pdf/parser/parser_test_support.h"
#include "tests/pdf/pdf_test_support.h"

namespace pdf_test {
namespace {

// The widths, index and size are pasted into the dictionary as text, while the rows are laid out
// as 1, 4 and 1 bytes whatever they say. A test can therefore make the dictionary contradict its
// data.
struct XRefStreamParts {
  std::vector<std::string> bodies;            // objects 1..n
  std::map<int, std::pair<int, int>> packed;  // object -> (object stream, index)
  std::string widths = "[1 4 1]";             // written, and used when it parses as 1 4 1
  std::string index;                          // "/Index [...]" or empty
  std::string size;                           // the Size value, default n + 2
};

// Writes the highest byte first, and the cast keeps the low 8 bits of each shift: 300 in width 4
// gives 00 00 01 2C, in width 1 just 2C. The width must not exceed 8, since a shift by 64 or more
// is undefined.
void PutBigEndian(std::string& out, uint64_t value, int width) {
  for (int n = width - 1; n >= 0; --n) out += static_cast<char>(value >> (8 * n));
}

// Objects 1..n in the file (those packed in an object stream only there),
// then object n + 1: an unfiltered cross-reference
// stream with entries 0..n+1 in widths 1, 4, 1.
std::string MakeXRefStreamPdf(const XRefStreamParts& parts) {
  std::string text = "%PDF-1.5\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < parts.bodies.size(); ++i) {
    // An offset is stored for packed objects too, though nothing is written for them, so that
    // offsets[objnum - 1] stays in step with the object numbers.
    offsets.push_back(text.size());
    if (!parts.packed.count(static_cast<int>(i + 1)))
      text += std::to_string(i + 1) + " 0 obj\n" + parts.bodies[i] + "\nendobj\n";
  }
  size_t xref = text.size();
  int count = static_cast<int>(parts.bodies.size()) + 2;
  std::string rows;
  // Entry 0 is a free entry: type 0, no next free object, and 255, the highest generation one byte
  // holds. Each row takes 6 bytes.
  PutBigEndian(rows, 0, 1), PutBigEndian(rows, 0, 4), PutBigEndian(rows, 255, 1);
  for (int objnum = 1; objnum < count; ++objnum) {
    auto packed = parts.packed.find(objnum);
    bool in_stream = packed != parts.packed.end();
    // The last row has no body, and offsets would be read past its end for it, so it takes the
    // position of the cross-reference stream.
    size_t offset = objnum == count - 1 ? xref : offsets[objnum - 1];
    // Type 1 is followed by a file offset and generation 0, type 2 by the number of the object
    // stream and the index inside it. Object 5 packed as {4, 0} gives 02, 00 00 00 04, 00.
    PutBigEndian(rows, in_stream ? 2 : 1, 1);
    PutBigEndian(rows, in_stream ? packed->second.first : offset, 4);
    PutBigEndian(rows, in_stream ? packed->second.second : 0, 1);
  }
  std::string size = parts.size.empty() ? std::to_string(count) : parts.size;
  text += std::to_string(count) + " 0 obj\n<< /Type /XRef /Size " + size + " /W " + parts.widths +
          " " + parts.index + " /Root 1 0 R /Length " + std::to_string(rows.size()) +
          " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) +
          "\n%%EOF\n";
  return text;
}

// Catalog, pages, one page, object stream 4 holding the given pairs and
// data, and objects 5 and 6 declared inside it.
XRefStreamParts WithObjectStream(const std::string& n, const std::string& first,
                                 const std::string& pairs, const std::string& data) {
  XRefStreamParts parts;
  parts.bodies = PageTreeBodies(1);
  // Length is computed from the real content, but N and First are taken as given, so they can
  // disagree with it. For the pairs "5 0 " a correct First is 4, the length of that text.
  std::string content = pairs + data;
  parts.bodies.push_back("<< /Type /ObjStm /N " + n + " /First " + first + " /Length " +
                         std::to_string(content.size()) + " >>\nstream\n" + content +
                         "\nendstream");
  // The empty bodies keep the numbering and the entry count right; no object header is written for
  // them.
  parts.bodies.push_back("");  // 5 and 6 are packed
  parts.bodies.push_back("");
  parts.packed = {{5, {4, 0}}, {6, {4, 1}}};
  return parts;
}

std::string Value(OpenedPdf& pdf, uint32_t objnum) {
  CPDF_Object* object = pdf.document()->GetStore()->GetIndirectObject(objnum);
  return object ? ToStd(object->GetString()) : "<none>";
}

TEST_F(ParserTest, HostileCrossReferenceStreamsStayBounded) {
  // The rows declare both 5 and 6 in stream 4, but its pairs name only 5.
  XRefStreamParts good = WithObjectStream("1", "4", "5 0 ", "(inside)");
  const struct {
    const char* name;
    const char* widths;
    const char* index;
    const char* size;
    bool read_as_stream;
  } cases[] = {
      {"valid", "[1 4 1]", "", "", true},
      {"huge Index count and Size", "[1 4 1]", "/Index [0 2147483647]", "2147483647", true},
      {"Index beyond the object limit", "[1 4 1]", "/Index [16777000 8]", "", true},
      {"negative Size", "[1 4 1]", "", "-5", true},
      {"field wider than any offset", "[1 100 1]", "", "", false},
      {"zero widths", "[0 0 0]", "", "", false},
      {"two widths", "[1 4]", "", "", false},
  };
  // The bad numbers in Index and Size still leave a readable section, whereas the bad widths make
  // the parser give up the stream. Either way the file must open with its one page.
  for (const auto& c : cases) {
    XRefStreamParts parts = good;
    parts.widths = c.widths;
    parts.index = c.index;
    parts.size = c.size;
    OpenedPdf pdf(MakeXRefStreamPdf(parts));
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS) << c.name;
    EXPECT_EQ(pdf.parser().IsXRefStream(), c.read_as_stream) << c.name;
    // Comparing with the limit plus one allows the limit itself, so a huge count cannot push the
    // last object number beyond it.
    EXPECT_LT(pdf.parser().GetLastObjNum(), PDF_MIN_OBJECT_NUMBER_LIMIT + 1) << c.name;
    EXPECT_EQ(pdf.document()->GetPageCount(), 1) << c.name;
    // A rebuild finds the packed objects through the object stream.
    EXPECT_EQ(Value(pdf, 5), "inside") << c.name;
  }
}

TEST_F(ParserTest, HostileObjectStreamsGiveNoObject) {
  // Each First matches the length of its pairs, 4, 6 or 5 bytes, except where First itself is the
  // wrong value, so a case fails for one reason only. An N that is too large still gives the
  // object that is there, while a negative one gives none.
  const struct {
    const char* name;
    const char* n;
    const char* first;
    const char* pairs;
    const char* object5;
  } cases[] = {
      {"valid", "1", "4", "5 0 ", "inside"},
      {"N past the pairs", "2147483647", "4", "5 0 ", "inside"},
      {"negative N", "-1", "4", "5 0 ", "<none>"},
      {"First past the data", "1", "999", "5 0 ", "<none>"},
      {"offset past the data", "1", "6", "5 999 ", "<none>"},
      {"negative offset", "1", "5", "5 -1 ", "<none>"},
  };
  for (const auto& c : cases) {
    OpenedPdf pdf(MakeXRefStreamPdf(WithObjectStream(c.n, c.first, c.pairs, "(inside)")));
    ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS) << c.name;
    EXPECT_EQ(Value(pdf, 5), c.object5) << c.name;
    EXPECT_EQ(Value(pdf, 6), "<none>") << c.name << ": 6 is not among the pairs";
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // Returns the raw bytes of the object, so the parentheses are still there, unlike in the
    // parsed value. The pointer stays null when there is no object.
    pdf.parser().GetIndirectBinary(5, data, size);
    EXPECT_EQ(data ? std::string(reinterpret_cast<char*>(data), size) : "<none>",
              std::string(c.object5) == "inside" ? "(inside)" : "<none>")
        << c.name;
    // The buffer belongs to the caller.
    QZ_Free(data);
  }
}

TEST_F(ParserTest, NewerStreamSectionsWinAndFreeEntriesStayOpen) {
  // Section chain: the newest marks 5 free, the older defines it.
  XRefStreamParts parts = WithObjectStream("1", "4", "5 0 ", "(inside)");
  std::string older = MakeXRefStreamPdf(parts);
  // The keyword and its line break take 10 characters, so the number starts right after them, and
  // stoul stops at the next line break.
  size_t older_xref = std::stoul(older.substr(older.rfind("startxref") + 10));
  size_t header_end = older.rfind("startxref");
  // The old startxref is cut off, which leaves the older section reachable only through Prev of
  // the newer one.
  std::string text = older.substr(0, header_end);
  size_t newer = text.size();
  std::string rows;
  // The Index [5 1 9 1] stands for two runs of one entry: the first row marks 5 as free, the
  // second puts 9 at the offset of this very stream.
  PutBigEndian(rows, 0, 1), PutBigEndian(rows, 0, 4), PutBigEndian(rows, 0, 1);
  PutBigEndian(rows, 1, 1), PutBigEndian(rows, newer, 4), PutBigEndian(rows, 0, 1);
  text += "9 0 obj\n<< /Type /XRef /Size 10 /W [1 4 1] /Index [5 1 9 1] /Root 1 0 R /Prev " +
          std::to_string(older_xref) + " /Length " + std::to_string(rows.size()) + " >>\nstream\n" +
          rows + "\nendstream\nendobj\nstartxref\n" + std::to_string(newer) + "\n%%EOF\n";
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  // The free entry does not close the number, so the definition in the older section still
  // applies.
  EXPECT_EQ(Value(pdf, 5), "inside");
  EXPECT_EQ(pdf.parser().GetObjectType(9), PDF_XREF_IN_FILE);
}

}  // namespace
}  // namespace pdf_test

namespace pdf_test {
namespace {

TEST_F(ParserTest, HybridFilesAddTheStreamSectionToTheTable) {
  // Objects 1 to 4 in a classic table; object 5 lives in object stream 4,
  // known only to the cross-reference stream named by XRefStm.
  XRefStreamParts parts = WithObjectStream("1", "4", "5 0 ", "(inside)");
  std::string text = "%PDF-1.5\n";
  std::vector<size_t> offsets;
  // Only the first four bodies are written; 5 and 6 are empty placeholders.
  for (int i = 0; i < 4; ++i) {
    offsets.push_back(text.size());
    text += std::to_string(i + 1) + " 0 obj\n" + parts.bodies[i] + "\nendobj\n";
  }
  size_t stream_section = text.size();
  std::string rows;
  // The single row covers object 5: type 2, stream 4, index 0.
  PutBigEndian(rows, 2, 1), PutBigEndian(rows, 4, 4), PutBigEndian(rows, 0, 1);
  text += "6 0 obj\n<< /Type /XRef /Size 7 /W [1 4 1] /Index [5 1] /Length " +
          std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\n";
  size_t table = text.size();
  text += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    // A table entry is exactly 20 bytes, 10 + 1 + 5 + 1 + 1 + 1 + 1, and the array adds one for
    // the terminating zero.
    char entry[21];
    std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
    text += entry;
  }
  text += "trailer\n<< /Size 7 /Root 1 0 R /XRefStm " + std::to_string(stream_section) +
          " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  OpenedPdf pdf(text);
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  // A rebuild would not report the table's offset, so this shows that the sections were read as
  // written.
  EXPECT_EQ(pdf.parser().GetLastXRefOffset(), table) << "rebuilt";
  EXPECT_FALSE(pdf.parser().IsXRefStream());
  EXPECT_EQ(pdf.parser().GetObjectType(5), PDF_XREF_IN_OBJSTREAM);
  EXPECT_EQ(Value(pdf, 5), "inside");
  // The key has served its purpose once the stream section is merged, and the trailer no longer
  // carries it.
  EXPECT_FALSE(pdf.parser().GetTrailer()->KeyExist("XRefStm"));
}

}  // namespace
}  // namespace pdf_test

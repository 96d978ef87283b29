#include "pdfwrite/cpdf_filewriter.h"

#include <gtest/gtest.h>

#include "base/cqz_posixos.h"
#include "base/iqz_os.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "writer_test_support.h"

namespace {

using writer_test::BuildPdf;
using writer_test::OpenedPdf;
using writer_test::ReadFile;
using writer_test::ScratchPath;

const char kCatalog[] = "<</Type/Catalog/Pages 2 0 R>>";
const char kOnePageTree[] = "<</Type/Pages/Kids[3 0 R]/Count 1>>";
const char kPage[] = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R>>";

std::string ContentStream(const std::string& data) {
  return "<</Length " + std::to_string(data.size()) + ">>stream\n" + data + "\nendstream";
}

std::string Save(OpenedPdf& pdf, const std::string& name, uint32_t flags = 0) {
  std::string path = ScratchPath(name);
  CPDF_FileWriter writer(pdf.document());
  EXPECT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), flags), 1);
  return ReadFile(path);
}

// The saved bytes opened again by the engine's own parser.
int ReopenResult(const std::string& bytes) { return OpenedPdf(bytes).result(); }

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
    EXPECT_EQ(saved.substr(0, 9), "%PDF-" + version + "\r") << version;
    EXPECT_EQ(ReopenResult(saved), PDF_PARSE_SUCCESS);
  }
}

TEST(FileWriterFullSave, UnfilteredStreamIsCompressedAndLengthIsWhatWasWritten) {
  std::string content(500, 'A');
  OpenedPdf pdf(SimpleFile("1.4", content));
  ASSERT_EQ(pdf.result(), PDF_PARSE_SUCCESS);
  std::string path = ScratchPath("compressed.pdf");
  CPDF_FileWriter writer(pdf.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);
  EXPECT_TRUE(QpdfChecksClean(path));
  OpenedPdf again(ReadFile(path));
  ASSERT_EQ(again.result(), PDF_PARSE_SUCCESS);
  auto* stream = static_cast<CPDF_Stream*>(again.document()->GetStore()->GetIndirectObject(4));
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(stream->GetType(), PDF_OBJECT_STREAM);
  EXPECT_EQ(stream->GetStreamDict()->GetString("Filter"), CQZ_String8("FlateDecode"));
  EXPECT_EQ(stream->GetStreamDict()->GetInteger("Length"), static_cast<int>(stream->GetSize()));
  EXPECT_LT(stream->GetSize(), 100u);
}

}  // namespace

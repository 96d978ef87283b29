// Real files saved in full and incrementally, then read back by independent
// tools: the saved copy must pass their structural check as well as the
// source did, keep its page count, its text and its encryption.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../writer_test_support.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/parser/cpdf_parser.h"
#include "pdf/parser/pdf_syntax.h"
#include "pdfwrite/cpdf_filewriter.h"

namespace {

using writer_test::Quote;

// Files of the sample: every file whose check passes in the independent
// reader is a candidate; one in kSampleStep is taken, plus every encrypted
// one, which keeps the suite well under a minute under the sanitizers.
constexpr int kSampleStep = 40;
// Pages whose text is compared: enough to see content, bounded in time.
constexpr int kTextPages = 3;

using CorpusFile = writer_test::ManifestEntry;

using writer_test::CorpusDir;

std::vector<CorpusFile> Sample() {
  std::vector<CorpusFile> files;
  int candidate = 0;
  for (const writer_test::ManifestEntry& entry : writer_test::ReadManifest()) {
    if (entry.pages < 0 || (entry.check != 0 && entry.check != 3)) continue;
    if (entry.encrypted || candidate++ % kSampleStep == 0)
      files.push_back(entry);
  }
  return files;
}

// What the command prints, without the checker's warnings about the file
// (the check itself judges those).
std::string Output(const std::string& command) {
  std::string output;
  writer_test::Run(command, &output);
  std::stringstream lines(output);
  std::string line, kept;
  while (std::getline(lines, line)) {
    if (line.rfind("WARNING: ", 0) == 0 || line.rfind("qpdf: operation succeeded", 0) == 0)
      continue;
    kept += line + "\n";
  }
  return kept;
}

void ExpectLikeSource(const CorpusFile& file, const std::string& source, const std::string& saved,
                      const char* mode) {
  SCOPED_TRACE(file.name + " " + mode);
  std::string check_output;
  int check = writer_test::Run("qpdf --check " + Quote(saved), &check_output);
  EXPECT_TRUE(check == 0 || check == file.check) << check_output;
  EXPECT_EQ(Output("qpdf --show-npages " + Quote(saved)), std::to_string(file.pages) + "\n");
  std::string text_range = " -q -l " + std::to_string(kTextPages) + " ";
  EXPECT_EQ(Output("pdftotext" + text_range + Quote(saved) + " -"),
            Output("pdftotext" + text_range + Quote(source) + " -"));
  if (file.encrypted) {
    EXPECT_EQ(Output("qpdf --show-encryption " + Quote(saved)),
              Output("qpdf --show-encryption " + Quote(source)));
  }
}

// An object's text: a real written with no fraction reads back as an
// integer, which the text does not tell apart.
std::string Text(const CPDF_Object* object) {
  CQZ_TextBuilder text;
  PDF_SerializeObject(text, object);
  return std::string(reinterpret_cast<const char*>(text.GetBuffer()),
                     static_cast<size_t>(text.GetSize()));
}

// The saved copy read back by the engine: the change is there, and every
// object that lived in an object stream (written as an object of its own,
// encrypted again in an encrypted file) reads as it did.
void ExpectSameObjects(CPDF_Parser& source, const std::string& saved, const std::string& trace) {
  SCOPED_TRACE(trace);
  CPDF_Parser copy;
  ASSERT_EQ(copy.StartParse(CQZ_String8(saved.c_str())), PDF_PARSE_SUCCESS);
  EXPECT_EQ(copy.GetDocument()->GetRoot()->GetString("Lang"), CQZ_String8("he"));
  CPDF_ObjectStore* source_store = source.GetDocument()->GetStore();
  CPDF_ObjectStore* copy_store = copy.GetDocument()->GetStore();
  for (uint32_t objnum = 1; objnum < source.GetXRefSize(); ++objnum) {
    if (source.GetObjectType(objnum) != PDF_XREF_IN_OBJSTREAM ||
        copy.GetObjectType(objnum) == PDF_XREF_FREE)
      continue;
    CPDF_Object* before = source_store->GetIndirectObject(objnum);
    CPDF_Object* after = copy_store->GetIndirectObject(objnum);
    ASSERT_TRUE(before && after) << objnum;
    EXPECT_EQ(Text(before), Text(after)) << objnum;
  }
}

TEST(WriterCorpus, SavedCopiesReadLikeTheirSources) {
  if (CorpusDir().empty() || !writer_test::HaveTool("qpdf") || !writer_test::HaveTool("pdftotext"))
    GTEST_SKIP() << "needs the corpus, qpdf and pdftotext";
  int saved_count = 0;
  for (const CorpusFile& file : Sample()) {
    std::string source = CorpusDir() + "/pdf/" + file.name;
    CPDF_Parser parser;
    if (parser.StartParse(CQZ_String8(source.c_str())) != PDF_PARSE_SUCCESS) continue;
    // One change, so that the incremental update has an object to write.
    parser.GetDocument()->GetRoot()->SetAtString("Lang", "he");
    for (uint32_t flags : {0u, static_cast<uint32_t>(PDF_WRITE_INCREMENTAL)}) {
      const char* mode = flags ? "incremental" : "full";
      std::string saved = writer_test::ScratchPath(std::string(mode) + ".pdf");
      CPDF_FileWriter writer(parser.GetDocument());
      if (!writer.WriteToFile(CQZ_String8(saved.c_str()), flags)) {
        ADD_FAILURE() << file.name << " " << mode << ": save failed";
        continue;
      }
      ExpectLikeSource(file, source, saved, mode);
      ExpectSameObjects(parser, saved, file.name + " " + mode);
      ++saved_count;
    }
  }
  EXPECT_GT(saved_count, 20);
}

// A file the parser is still reading from is replaced, never truncated
// under it: the save reads the source to the end and the result is whole.
TEST(WriterCorpus, SavingOverTheOpenSourceKeepsItReadable) {
  if (CorpusDir().empty() || !writer_test::HaveTool("qpdf")) GTEST_SKIP();
  std::string copy = writer_test::ScratchPath("in_place.pdf");
  // The corpus is read-only and a copy keeps its mode: a read-only file is
  // never replaced, so the copy is made writable, as a user's document is.
  ASSERT_EQ(writer_test::Run("cp " + Quote(CorpusDir() + "/pdf/qpdf_qtest_qpdf_V4.pdf") + " " +
                             Quote(copy) + " && chmod u+w " + Quote(copy)),
            0);
  for (uint32_t flags : {static_cast<uint32_t>(PDF_WRITE_INCREMENTAL), 0u}) {
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(CQZ_String8(copy.c_str())), PDF_PARSE_SUCCESS);
    CPDF_FileWriter writer(parser.GetDocument());
    ASSERT_EQ(writer.WriteToFile(CQZ_String8(copy.c_str()), flags), 1);
    EXPECT_EQ(writer_test::Run("qpdf --check " + Quote(copy)), 0) << flags;
    EXPECT_EQ(Output("qpdf --show-npages " + Quote(copy)), "30\n");
  }
}

// Metadata is written as the source keeps it: plain where the source's
// Encrypt says EncryptMetadata false, encrypted otherwise.
TEST(WriterCorpus, MetadataKeepsTheSourcesEncryptionChoice) {
  if (CorpusDir().empty()) GTEST_SKIP();
  struct Case {
    const char* name;
    bool plain;
  };
  for (const Case& c : {Case{"qpdf_qtest_qpdf_V4-clearmeta.pdf", true},
                        Case{"qpdf_qtest_qpdf_V4-aes-clearmeta.pdf", true},
                        Case{"qpdf_qtest_qpdf_V4.pdf", false}}) {
    CPDF_Parser parser;
    std::string source = CorpusDir() + "/pdf/" + c.name;
    ASSERT_EQ(parser.StartParse(CQZ_String8(source.c_str())), PDF_PARSE_SUCCESS) << c.name;
    parser.GetDocument()->GetStore()->GetIndirectObject(3);  // loaded: written anew
    std::string saved = writer_test::ScratchPath("metadata.pdf");
    CPDF_FileWriter writer(parser.GetDocument());
    ASSERT_EQ(writer.WriteToFile(CQZ_String8(saved.c_str()), 0), 1);
    std::string bytes = writer_test::ReadFile(saved);
    EXPECT_EQ(bytes.find("xpacket") != std::string::npos, c.plain) << c.name;
    if (writer_test::HaveTool("qpdf")) {
      EXPECT_EQ(writer_test::Run("qpdf --check " + Quote(saved)), 0) << c.name;
    }
  }
}

}  // namespace

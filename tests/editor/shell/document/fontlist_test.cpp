// The document's font list: the 14 standard entries first, then the
// embedded and the non-embedded fonts of the pages; fonts added while
// editing; the list of real files against pdffonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "document_test_support.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "tests/support/corpus_manifest.h"
#include "tests/support/pdf_builder.h"
#include "render/font/cqz_fontfilemetrics.h"
#include "render/font/cqz_fontfolderlookup.h"
#include "base/iqz_fontmetricssource.h"

namespace {

using doctest::FakeHost;
using doctest::ScratchFolder;

using test_support::Stream;

// One page with Helvetica, an embedded TrueType Arial, a non-embedded
// Verdana and a Type 3 font (object 10).
std::string FontsPdf() {
  // The embedded font is a real TrueType program, labelled Arial, so it can be loaded like any
  // font file.
  std::string program =
      doctest::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  // A text's place in the list is its object number, counted from 1: the page is 3, Arial 6,
  // Verdana 9 and the Type 3 font 10. Adding one in the middle shifts all references after it.
  // Arial counts as embedded through the FontFile2 entry of its descriptor, which Verdana lacks.
  return doctest::MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
      "/F2 6 0 R /F3 9 0 R /F4 10 0 R >> >> >>",
      Stream("", "BT /F1 12 Tf (a) Tj /F2 12 Tf (b) Tj /F3 12 Tf (c) Tj /F4 12 Tf (d) Tj ET"),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 32 "
      "/Widths [278] /FontDescriptor 7 0 R >>",
      "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 0 1000 1000] "
      "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
      Stream("/Length1 " + std::to_string(program.size()), program),
      "<< /Type /Font /Subtype /TrueType /BaseFont /Verdana /FirstChar 32 /LastChar 32 "
      "/Widths [300] >>",
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
      "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /d 11 0 R >> "
      "/Encoding << /Type /Encoding /Differences [100 /d] >> /FirstChar 100 /LastChar 100 "
      "/Widths [500] /Resources << >> >>",
      Stream("", "500 0 d0"),
  });
}

// Starting at KWE_STANDARD_FONT_COUNT leaves out the fixed entries and gives the document's own
// fonts in list order.
std::vector<std::string> Names(const CKWE_PDFDocument& doc, int from) {
  std::vector<std::string> names;
  for (int i = from; i < doc.GetFontCount(); ++i) names.push_back(doc.GetFontName(i).c_str());
  return names;
}

// The document is declared last and so destroyed first: it closes and deletes its working copy
// while the folder and the host still exist.
class FontList : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = folder.File("fonts.pdf");
    ASSERT_TRUE(doctest::WriteFile(path, FontsPdf()));
    ASSERT_TRUE(doc.OpenFile(path.c_str(), &host));
  }
  CPDF_Font* FontAt(int index) { return doc.GetFontAt(index); }

  ScratchFolder folder;
  FakeHost host;
  CKWE_PDFDocument doc;
};

TEST_F(FontList, StandardFontsFirstThenEmbeddedThenNonEmbedded) {
  EXPECT_EQ(doc.GetFontName(0), CQZ_String8("Standard Font: Courier"));
  EXPECT_EQ(doc.GetFontName(13), CQZ_String8("Standard Font: ZapfDingbats"));
  // The Type 3 font has no base font name, so its object number stands in for it, and it counts as
  // embedded. The page's Helvetica gets no entry of its own here.
  EXPECT_EQ(Names(doc, KWE_STANDARD_FONT_COUNT),
            (std::vector<std::string>{"Embedded Font: Arial", "Embedded Font: #10",
                                      "Non-Embedded Font: Verdana"}));
  // A standard entry has a name from the start but no font object until someone asks for that
  // font.
  EXPECT_EQ(doc.GetFontAt(3), nullptr);
  // The own fonts start at 14, after the standard entries 0 to 13, which puts Arial at 14, the
  // Type 3 font at 15 and Verdana at 16.
  CPDF_Font* arial = FontAt(14);
  ASSERT_NE(arial, nullptr);
  EXPECT_EQ(doc.FindFontIndex(arial), 14);
  EXPECT_EQ(doc.GetFontByDisplayName("Non-Embedded Font: Verdana", nullptr), FontAt(16));
  EXPECT_EQ(doc.GetFontByDisplayName("Embedded Font: Nothing", nullptr), nullptr);
  EXPECT_EQ(doc.GetFontByDisplayName(nullptr, nullptr), nullptr);
}

TEST_F(FontList, OpeningReadsNoPageFontsUntilTheListIsFirstUsed) {
  CPDF_ObjectStore* store = doc.GetPDFDocument()->GetStore();
  // Opening must stay quick for long files, so not even the page object may be loaded yet. The
  // call for the font count is what walks the pages and loads their fonts.
  EXPECT_FALSE(store->IsLoaded(3));  // the page
  EXPECT_FALSE(store->IsLoaded(6));  // Arial
  EXPECT_EQ(doc.GetFontCount(), KWE_STANDARD_FONT_COUNT + 3);
  EXPECT_TRUE(store->IsLoaded(6));
}

TEST_F(FontList, FontsMetWhileEditingJoinTheList) {
  // The fonts are fetched before the list changes, because the indexes 15 and 16 hold only for the
  // first order.
  CPDF_Font* type3 = FontAt(15);
  CPDF_Font* verdana = FontAt(16);
  // An embedded font already listed moves to the front of the own fonts.
  EXPECT_TRUE(doc.AddFontToList(type3));
  EXPECT_EQ(Names(doc, KWE_STANDARD_FONT_COUNT),
            (std::vector<std::string>{"Embedded Font: #10", "Embedded Font: Arial",
                                      "Non-Embedded Font: Verdana"}));
  // A non-embedded one goes to the end.
  EXPECT_TRUE(doc.AddFontToList(verdana));
  // Verdana was last already, so moving it to the end leaves it at 16. The count of 17, 14
  // standard and 3 own, shows that neither call made a second entry.
  EXPECT_EQ(doc.FindFontIndex(verdana), 16);
  EXPECT_EQ(doc.GetFontCount(), 17);
}

TEST_F(FontList, StandardFontsAreAddedByDisplayNameIntoThePage) {
  CKWE_Page* page = doc.GetPage(0);
  // The page is passed because the font is created on demand, for use on that page.
  CPDF_Font* bold = doc.GetFontByDisplayName("Standard Font: Times-Bold", page);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->GetBaseFont(), CQZ_String8("Times-Bold"));
  // The new font fills the standard slot 9 that was waiting for it, so the list does not grow and
  // the count below stays at 17.
  EXPECT_EQ(doc.FindFontIndex(bold), 9);
  EXPECT_TRUE(doc.AddFontToList(bold));  // listed already
  EXPECT_EQ(doc.GetFontCount(), 17);
  // The returned name is the key in the page's Font resources, under which the next lines look the
  // font up again.
  CQZ_String8 name = page->AddResource(nullptr, bold->GetFontDict(), nullptr, "Font", nullptr);
  EXPECT_FALSE(name.IsEmpty());
  CPDF_Dictionary* fonts = page->GetPDFPage()->GetResources()->GetDict("Font");
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->GetDict(name)->GetString("BaseFont"), CQZ_String8("Times-Bold"));
  // Asked again, the same font comes back.
  EXPECT_EQ(doc.GetFontByDisplayName("Standard Font: Times-Bold", page), bold);
  // Without a name there is nothing to create, so the result is null.
  EXPECT_EQ(doc.AddFont(CQZ_String8(), false, nullptr, page), nullptr);
}

TEST_F(FontList, AnImportedWindowsFontJoinsTheListAndBecomesTheDefault) {
  // The fake cancels as long as no face is set, and a cancelled import gives null.
  EXPECT_EQ(doc.ImportWindowsFont(0, 0), nullptr);  // cancelled
  CQZ_FontFolderLookup lookup(CQZ_String8("/usr/share/fonts/truetype/liberation"));
  CQZ_FontFileMetrics metrics(&lookup);
  // The metrics source is global and points to a local object, which in turn uses the local
  // lookup.
  QZ_SetFontMetricsSource(&metrics);
  host.ui.importFace = "Liberation Sans";
  host.fontDefault = true;
  CPDF_Font* font = doc.ImportWindowsFont(0, 1);
  // The source is taken out before the first ASSERT, since a failing ASSERT leaves the test at
  // once and the global pointer would outlive the object.
  QZ_SetFontMetricsSource(nullptr);
  ASSERT_NE(font, nullptr);
  // An imported font is not embedded, so it joins at the very end of the list.
  EXPECT_EQ(doc.FindFontIndex(font), doc.GetFontCount() - 1);
  // Only the prefix, 19 characters long, is compared; the name after it is left open.
  EXPECT_EQ(doc.GetFontName(doc.GetFontCount() - 1).Left(19), CQZ_String8("Non-Embedded Font: "));
  EXPECT_EQ(host.defaultFont, font);
  CPDF_Dictionary* fonts = doc.GetPage(0)->GetPDFPage()->GetResources()->GetDict("Font");
  ASSERT_NE(fonts, nullptr);
  // The page came with four fonts, F1 to F4, and the import adds the fifth.
  EXPECT_EQ(fonts->GetCount(), 5);
}

// pdffonts' lines: name, type..., emb, sub, uni, object number, generation.
std::map<int, bool> PdffontsEmbedded(const std::string& file) {
  // Maps object numbers to the embedded mark. The map is also empty when the tool is missing,
  // since the shell's message is dropped; the caller then passes over the file.
  std::map<int, bool> fonts;
  std::string command = "pdffonts '" + file + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return fonts;
  char line[1024];
  int row = 0;
  while (fgets(line, sizeof line, pipe)) {
    // The first two rows are the column titles and the dashes below them.
    if (row++ < 2) continue;
    std::vector<std::string> words;
    std::istringstream split(line);
    for (std::string word; split >> word;) words.push_back(word);
    if (words.size() < 6) continue;
    // The fields are counted from the end because the type can be more than one word. In
    // "ABCDEF+Arial CID TrueType Identity-H yes yes yes 12 0" there are nine words: the one at 7
    // is the object number 12 and the one at 4 the embedded mark.
    int objnum = std::atoi(words[words.size() - 2].c_str());
    fonts[objnum] = words[words.size() - 5] == "yes";
  }
  pclose(pipe);
  return fonts;
}

TEST(FontListCorpus, AgreesWithPdffonts) {
  std::vector<test_support::CorpusEntry> entries = test_support::ReadCorpusManifest();
  if (entries.empty()) GTEST_SKIP() << "no corpus";
  int checked = 0;
  for (const test_support::CorpusEntry& entry : entries) {
    // Twelve compared files are enough; files passed over do not count towards them.
    if (checked >= 12) break;
    if (entry.check != "0" || entry.Encrypted() || entry.qpdf_pages == "-") continue;
    std::string source = test_support::CorpusDir() + "/pdf/" + entry.name;
    std::map<int, bool> expected = PdffontsEmbedded(source);
    if (expected.empty()) continue;
    SCOPED_TRACE(entry.name);
    ScratchFolder folder;
    std::string path = folder.File("corpus.pdf");
    // The document puts its working copy beside the file, so it opens a copy in the scratch folder
    // and the corpus stays unchanged.
    doctest::WriteFile(path, doctest::ReadFile(source));
    FakeHost host;
    CKWE_PDFDocument doc;
    // A file the document cannot open is passed over here and not counted as checked.
    if (!doc.OpenFile(path.c_str(), &host)) continue;
    ++checked;
    EXPECT_EQ(doc.GetFontName(0), CQZ_String8("Standard Font: Courier"));
    bool seenNonEmbedded = false;
    for (int i = KWE_STANDARD_FONT_COUNT; i < doc.GetFontCount(); ++i) {
      CPDF_Font* font = doc.GetFontAt(i);
      ASSERT_NE(font, nullptr);
      bool embedded = CKWE_PDFDocument::GetFontDisplayName(font, nullptr) == KWE_FONT_EMBEDDED;
      // Once a non-embedded font has been seen, no embedded one may follow.
      EXPECT_FALSE(embedded && seenNonEmbedded) << doc.GetFontName(i).c_str();
      seenNonEmbedded |= !embedded;
      int objnum = static_cast<int>(font->GetFontDict()->GetObjNum());
      auto found = expected.find(objnum);
      // Every font in the list must be known to pdffonts. The reverse is not checked, as a font
      // the tool reports may be shown under a standard entry.
      ASSERT_NE(found, expected.end()) << doc.GetFontName(i).c_str();
      // Type 3 fonts need only be listed; their embedded mark is not compared.
      if (!font->IsType3Font()) {
        EXPECT_EQ(found->second, embedded) << doc.GetFontName(i).c_str();
      }
    }
  }
  // Without this the test would pass even if every file had been passed over.
  EXPECT_GT(checked, 0);
}

}  // namespace

/*
 * Copies page objects from one PDF into a byte archive, reads them into another document and
 * checks that the result matches. The ObjectArchive fixture opens a built source file, parses its
 * page and writes archive_ before each test; the tests paste those bytes into a fresh Target page
 * or a form and compare objects, resources and saved output. Later tests damage the archive, or
 * build records word by word with Words, to see which input the reader refuses. Records can refer
 * back to earlier ones, as for a shared clip, so reader and writer must go through them in the
 * same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cqz_archive.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdfwrite/cpdf_contentgenerator.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "pdfwrite/cpdf_objectarchive.h"
#include "tests/pdfwrite/archive_test_support.h"
#include "tests/pdfwrite/writer_test_support.h"
#include "tests/support/engine_root.h"

namespace {

using archive_test::Describe;
using archive_test::LoadedPage;
using archive_test::Target;

// Computes Length from the data, so a changed sample cannot leave a stale length behind. The
// entries come without the enclosing brackets, which are added here.
std::string StreamObject(const std::string& entries, const std::string& data) {
  return "<<" + entries + "/Length " + std::to_string(data.size()) + ">>stream\n" + data +
         "\nendstream";
}

// One page whose content paints every kind of page object with shared
// fonts and clips, a text clip, pattern and CalRGB colours, an ExtGState
// with a soft mask, a filtered image in an optional-content group, a
// shading and a form holding another form.
const char kContent[] =
    "q 0 0 m 150 0 l 75 150 l h W n\n"
    "BT /F1 12 Tf 2 Tc 10 20 Td [(AB) -250 (C)] TJ ET\n"
    "BT /F1 12 Tf 10 40 Td (AB) Tj ET\n"
    "Q\n"
    "q /G1 gs [3 2] 1 d 2 w 1 J 1 j /CS1 cs 0.2 0.4 0.6 sc\n"
    "0 0 m 50 0 l 50 50 30 60 0 50 c h B Q\n"
    "q /P1 cs 0.1 0.2 0.3 /Pt1 scn 0 0 20 20 re f Q\n"
    "q 20 0 0 20 100 100 cm /Im1 Do Q\n"
    "q 0 0 80 80 re W n /Sh1 sh Q\n"
    "q 1 0 0 1 50 50 cm /Fm1 Do Q\n"
    "BT 7 Tr /F1 8 Tf 0 0 Td (clip) Tj ET\n"
    "0 0 5 5 re f\n";

std::string SourceFile(const std::string& content = kContent) {
  // The position in this list is the object number the references use: the font is 6, the image 7,
  // the outer form 8, the soft mask's group 9. The null entry keeps number 10 occupied, so
  // inserting or removing an entry would shift the references after it.
  return writer_test::BuildPdf(
      {
          "<</Type/Catalog/Pages 2 0 R>>",
          "<</Type/Pages/Kids[3 0 R]/Count 1>>",
          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources 4 0 R/Contents 5 0 R>>",
          "<</Font<</F1 6 0 R>>/XObject<</Im1 7 0 R/Fm1 8 0 R>>"
          "/ExtGState<</G1<</ca 0.5/CA 0.25/BM/Multiply/SMask<</S/Luminosity/G 9 0 R>>>>>>"
          "/ColorSpace<</CS1[/CalRGB<</WhitePoint[0.9505 1 1.089]>>]/P1[/Pattern/DeviceRGB]>>"
          "/Pattern<</Pt1 11 0 R>>/Shading<</Sh1 12 0 R>>>>",
          StreamObject("", content),
          "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
          StreamObject("/Type/XObject/Subtype/Image/Width 2/Height 2/ColorSpace/DeviceRGB"
                       "/BitsPerComponent 8/Filter/ASCIIHexDecode/OC 13 0 R",
                       "ff0000 00ff00 0000ff ffffff>"),
          StreamObject("/Type/XObject/Subtype/Form/BBox[0 0 50 50]"
                       "/Resources<</Font<</F1 6 0 R>>/XObject<</Fm2 14 0 R>>>>",
                       "BT /F1 10 Tf 1 2 Td (In) Tj ET /Fm2 Do"),
          StreamObject("/Type/XObject/Subtype/Form/BBox[0 0 10 10]/Group<</S/Transparency>>",
                       "0 0 10 10 re f"),
          "null",
          "<</PatternType 2/Shading 12 0 R>>",
          "<</ShadingType 2/ColorSpace/DeviceRGB/Coords[0 0 100 0]"
          "/Function<</FunctionType 2/Domain[0 1]/C0[1 0 0]/C1[0 0 1]/N 1>>>>",
          "<</Type/OCG/Name(L)>>",
          StreamObject("/Type/XObject/Subtype/Form/BBox[0 0 5 5]", "0 0 1 rg 0 0 5 5 re f"),
      },
      "/Root 1 0 R");
}

class ObjectArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Start(true);
    source_.reset(new writer_test::OpenedPdf(SourceFile()));
    ASSERT_EQ(source_->result(), 0);
    page_.reset(new LoadedPage(source_->document(), source_->document()->GetPage(0)));
    // The page has no objects until its content is parsed, so this has to come before Objects and
    // the archive.
    page_->page().ParseContent(nullptr);
    // Plain pointers to objects of page_, valid only as long as page_ lives.
    objects_ = page_->Objects();
    archive_ = archive_test::WriteArchive(objects_);
  }
  void TearDown() override {
    // The reverse of SetUp: the page uses the document, and both need the running engine.
    page_.reset();
    source_.reset();
    root_.Stop();
  }
  int count() const { return int(objects_.size()); }

  test_support::EngineRoot root_;
  std::unique_ptr<writer_test::OpenedPdf> source_;
  std::unique_ptr<LoadedPage> page_;
  std::vector<CPDF_PageObject*> objects_;
  std::string archive_;
};

TEST_F(ObjectArchive, PastedObjectsEqualTheCopiedOnes) {
  // Two clipped texts, a path, a pattern fill, an image, a shading, a
  // form, the clipping text and the path it clips.
  ASSERT_EQ(count(), 9);
  Target target;
  ASSERT_TRUE(target.Paste(archive_, count()));
  std::vector<CPDF_PageObject*> pasted = LoadedPage::ObjectsOf(target.page());
  ASSERT_EQ(pasted.size(), objects_.size());
  for (size_t i = 0; i < pasted.size(); ++i) {
    // Compares descriptions, since the two objects belong to different documents and cannot share
    // pointers or object numbers.
    EXPECT_EQ(Describe(pasted[i]), Describe(objects_[i])) << "object " << i;
  }
  // A shared clip is written once and stays shared; so does the font.
  ASSERT_FALSE(pasted[0]->clip_path.IsNull());
  EXPECT_EQ(pasted[0]->clip_path, pasted[1]->clip_path);
  // The pasted clip must be a record of its own, not the one the source page still uses.
  EXPECT_NE(pasted[0]->clip_path, objects_[0]->clip_path);
  EXPECT_EQ(pasted[0]->text_state->font, pasted[1]->text_state->font);
  // The source names font object 6 both on the page and in the form's resources. Both uses must
  // end at one object in the target, not at two copies of the font.
  EXPECT_EQ(pasted[0]->text_state->font->GetFontDict()->GetObjNum(),
            static_cast<CPDF_FormObject*>(pasted[6])
                ->form->GetResources()
                ->GetDict("Font")
                ->GetDict("F1")
                ->GetObjNum());
  // A reference inside a direct dictionary stays a reference, into the target.
  CPDF_Object* group = pasted[2]->general_state->soft_mask->GetElement("G");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetType(), PDF_OBJECT_REFERENCE);
  // A reference still bound to the source's store would look its number up in the wrong document.
  EXPECT_EQ(static_cast<CPDF_Reference*>(group)->GetStore(), target.document()->GetStore());
  // A filtered image keeps its filter and data as they were; its layer goes.
  CPDF_Stream* image = static_cast<CPDF_ImageObject*>(pasted[4])->image->GetStream();
  EXPECT_EQ(image->GetStreamDict()->GetString("Filter"), "ASCIIHexDecode");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->GetData()), image->GetSize()),
            "ff0000 00ff00 0000ff ffffff>");
  EXPECT_FALSE(image->GetStreamDict()->KeyExist("OC"));
  // The layer entry is dropped from the copy only; writing the archive must leave the source image
  // untouched.
  EXPECT_TRUE(static_cast<CPDF_ImageObject*>(objects_[4])
                  ->image->GetStream()
                  ->GetStreamDict()
                  ->KeyExist("OC"));
}

TEST_F(ObjectArchive, ResourcesAreNamedAndTheFileChecks) {
  Target target;
  ASSERT_TRUE(target.Paste(archive_, count()));
  CPDF_Dictionary* resources = target.page().GetResources();
  ASSERT_NE(resources, nullptr);
  // The names must be added to the dictionary the page itself refers to, otherwise they would be
  // missing from a saved file.
  EXPECT_EQ(target.page().GetDict()->GetDict("Resources"), resources);
  for (const char* category : {"Font", "XObject", "ColorSpace", "Pattern", "Shading"}) {
    CPDF_Dictionary* names = resources->GetDict(category);
    ASSERT_NE(names, nullptr) << category;
    EXPECT_GT(names->GetCount(), 0) << category;
  }
  // The image and the form, each once.
  EXPECT_EQ(resources->GetDict("XObject")->GetCount(), 2);
  EXPECT_EQ(resources->GetDict("Font")->GetCount(), 1);
  // A second paste through a new reader finds the equal image, font and
  // form again, the form by what its references lead to.
  ASSERT_TRUE(target.Paste(archive_, count()));
  // Counts that stay at 2 and 1 show that the existing entries were reused and no second name was
  // added.
  EXPECT_EQ(resources->GetDict("XObject")->GetCount(), 2);
  EXPECT_EQ(resources->GetDict("Font")->GetCount(), 1);
}

// The pasted page, its content written by the content generator and saved,
// reads like the source in the independent tools.
TEST_F(ObjectArchive, SavedPasteReadsLikeTheSource) {
  for (const char* tool : {"qpdf", "pdftotext", "pdfimages"})
    if (!writer_test::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
  Target target;
  ASSERT_TRUE(target.Paste(archive_, count()));
  // Pasting only adds objects in memory; the generator turns them into a content stream, which has
  // to happen before the file is written.
  CPDF_ContentGenerator generator(&target.page());
  ASSERT_TRUE(generator.GenerateContent());
  const std::string pasted = writer_test::ScratchPath("pasted.pdf");
  const std::string source = writer_test::ScratchPath("source.pdf");
  CPDF_FileWriter writer(target.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(pasted.c_str()), 0), 1);
  // The same bytes the fixture opened, put on disk so that the tools can read the source as well.
  writer_test::WriteFile(source, SourceFile());
  std::string output;
  // qpdf exits with 0 only if it has neither errors nor warnings to report.
  EXPECT_EQ(writer_test::Run("qpdf --check " + writer_test::Quote(pasted), &output), 0) << output;
  // The same words, and the same images with the same sizes and colours.
  auto run = [](const std::string& command) {
    std::string text;
    writer_test::Run(command, &text);
    return text;
  };
  const std::string text = run("pdftotext -q " + writer_test::Quote(pasted) + " -");
  // Looked for first, because two empty outputs would also compare equal in the next check.
  EXPECT_NE(text.find("AB"), std::string::npos);
  EXPECT_EQ(text, run("pdftotext -q " + writer_test::Quote(source) + " -"));
  // Pasted objects get numbers of their own, so lines are cut before that column; what remains
  // must be the same for both files.
  auto images = [&](const std::string& path) {
    std::istringstream lines(run("pdfimages -list " + writer_test::Quote(path)));
    std::string line, kept;
    while (std::getline(lines, line)) kept += line.substr(0, 60) + "\n";  // up to the object number
    return kept;
  };
  const std::string listed = images(pasted);
  // Makes sure the 2 by 2 RGB image is listed at all, so the comparison below cannot succeed on
  // two empty lists.
  EXPECT_NE(listed.find("     2     2  rgb "), std::string::npos) << listed;
  EXPECT_EQ(listed, images(source));
}

TEST_F(ObjectArchive, PastesIntoAFormOfTheTarget) {
  Target target;
  auto* stream = new CPDF_Stream(nullptr, 0, new CPDF_Dictionary);
  stream->GetStreamDict()->SetAtName("Subtype", "Form");
  // Gives the form's stream an object number and hands it to the store, before the form is built
  // on it.
  target.document()->GetStore()->AddIndirectObject(stream);
  CPDF_DocumentResourceLoader loader(target.document());
  CPDF_Form form(target.document(), nullptr, stream, &loader);
  // One reader serves all the objects. A record may say that its state is the same as before, so a
  // new reader for each object would lack what earlier records supplied.
  CPDF_ObjectArchiveReader reader(&form, reinterpret_cast<const uint8_t*>(archive_.data()),
                                  int32_t(archive_.size()));
  for (int i = 0; i < count(); ++i) {
    CPDF_PageObject* object = nullptr;
    ASSERT_TRUE(reader.ReadPageObject(object)) << i;
    ASSERT_TRUE(form.AppendObject(object));
    // The object is compared after it was appended, so it also has to survive the move into the
    // form.
    EXPECT_EQ(Describe(object), Describe(objects_[i])) << i;
  }
  // The names live in the form's own new Resources; the page has none.
  ASSERT_NE(form.GetResources(), nullptr);
  EXPECT_EQ(stream->GetStreamDict()->GetDict("Resources"), form.GetResources());
  EXPECT_EQ(form.GetResources()->GetDict("Font")->GetCount(), 1);
  EXPECT_EQ(form.GetResources()->GetDict("XObject")->GetCount(), 2);
  // Pasting into a form must not create resources on the page, which had none.
  EXPECT_EQ(target.page().GetResources(), nullptr);
}

// Forms without resources of their own draw with their page's: the pasted
// forms carry the ones their content names, under those names.
TEST_F(ObjectArchive, FormsUsingTheirPagesResourcesCarryThem) {
  // Objects are numbered by position again: font 6, outer form 7, inner form 8, image 9. Neither
  // form has Resources; their contents name Body, Inner and Half, while Spare, Unused and ProcSet
  // are named by no content and serve to show what is left behind.
  writer_test::OpenedPdf source(writer_test::BuildPdf(
      {
          "<</Type/Catalog/Pages 2 0 R>>",
          "<</Type/Pages/Kids[3 0 R]/Count 1>>",
          "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources 4 0 R/Contents 5 0 R>>",
          "<</Font<</Body 6 0 R/Spare 6 0 R>>/XObject<</Fm 7 0 R/Inner 8 0 R/Unused 9 0 R>>"
          "/ExtGState<</Half<</ca 0.5>>>>/ProcSet[/PDF]>>",
          StreamObject("", "/Fm Do"),
          "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
          StreamObject("/Type/XObject/Subtype/Form/BBox[0 0 50 50]",
                       "BT /Body 10 Tf 5 5 Td (Up) Tj ET /Inner Do"),
          StreamObject("/Type/XObject/Subtype/Form/BBox[0 0 5 5]", "/Half gs 0 0 5 5 re f"),
          StreamObject("/Type/XObject/Subtype/Image/Width 1/Height 1/ColorSpace/DeviceGray"
                       "/BitsPerComponent 8",
                       "\x80"),
      },
      "/Root 1 0 R"));
  ASSERT_EQ(source.result(), 0);
  LoadedPage page(source.document(), source.document()->GetPage(0));
  page.page().ParseContent(nullptr);
  ASSERT_EQ(page.Objects().size(), 1u);
  Target target;
  ASSERT_TRUE(target.Paste(archive_test::WriteArchive(page.Objects()), 1));
  auto* pasted = static_cast<CPDF_FormObject*>(LoadedPage::ObjectsOf(target.page())[0]);
  CPDF_Dictionary* resources = pasted->form->GetStream()->GetStreamDict()->GetDict("Resources");
  ASSERT_NE(resources, nullptr);
  // Spare leads to the same font object but is not carried, since the selection goes by the names
  // in the content.
  EXPECT_EQ(archive_test::Flat(resources->GetDict("Font")),
            "<</Body <</BaseFont /Helvetica /Subtype /Type1 /Type /Font >> >>");
  CPDF_Dictionary* forms = resources->GetDict("XObject");
  ASSERT_NE(forms, nullptr);
  // Inner alone: the unused image and the entry for the outer form itself are left out.
  EXPECT_EQ(forms->GetCount(), 1);
  // Half is named only in the inner form's content, so it belongs in that form's resources,
  // checked below, and not here.
  EXPECT_FALSE(resources->KeyExist("ExtGState"));
  EXPECT_FALSE(resources->KeyExist("ProcSet"));
  // The form inside draws with the same page's resources.
  CPDF_Dictionary* inner = forms->GetDict("Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(archive_test::Flat(inner->GetDict("Resources")),
            "<</ExtGState <</Half <</ca 0.5 >> >> >>");
  // The text's font is the carried one, named where the content names it.
  auto* text = static_cast<CPDF_TextObject*>(LoadedPage::ObjectsOf(*pasted->form)[0]);
  // Compares pointers: the text must use the very dictionary listed under Body, not an equal copy
  // of the font.
  EXPECT_EQ(text->text_state->font->GetFontDict(), resources->GetDict("Font")->GetDict("Body"));
  // Saved, the form's text reads in the independent tool.
  if (!writer_test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
  CPDF_ContentGenerator generator(&target.page());
  ASSERT_TRUE(generator.GenerateContent());
  const std::string saved = writer_test::ScratchPath("form-resources.pdf");
  CPDF_FileWriter writer(target.document());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(saved.c_str()), 0), 1);
  std::string extracted;
  writer_test::Run("pdftotext -q " + writer_test::Quote(saved) + " -", &extracted);
  EXPECT_NE(extracted.find("Up"), std::string::npos) << extracted;
}

// A clip text's own clip is the last clip written while its clip record is
// read; the object after the clip's group shares it again.
TEST_F(ObjectArchive, ClipRecordsInsideClipsKeepReaderAndWriterInStep) {
  // The triangle clips the whole page. Inside the group a clipping text is added, and that text
  // has the triangle as its own clip, so its record is nested within the clip record of the small
  // rectangle.
  writer_test::OpenedPdf pdf(
      SourceFile("0 0 m 150 0 l 75 150 l h W n\n"
                 "q BT 7 Tr /F1 8 Tf 0 0 Td (x) Tj ET 0 0 5 5 re f Q\n"
                 "10 10 5 5 re f\n"));
  ASSERT_EQ(pdf.result(), 0);
  LoadedPage source(pdf.document(), pdf.document()->GetPage(0));
  source.page().ParseContent(nullptr);
  std::vector<CPDF_PageObject*> objects = source.Objects();
  ASSERT_EQ(objects.size(), 3u);
  // Checks the source before pasting: without a clip shared across the group, the case this test
  // is about would not arise.
  ASSERT_EQ(objects[0]->clip_path, objects[2]->clip_path);
  ASSERT_EQ(objects[1]->clip_path->text_count, 2);  // the text and the group's end
  Target target;
  ASSERT_TRUE(target.Paste(archive_test::WriteArchive(objects), 3));
  std::vector<CPDF_PageObject*> pasted = LoadedPage::ObjectsOf(target.page());
  for (size_t i = 0; i < pasted.size(); ++i)
    EXPECT_EQ(Describe(pasted[i]), Describe(objects[i])) << i;
  // Both outer objects must come back with the triangle as their one clip path.
  EXPECT_EQ(pasted[0]->clip_path->path_count, 1);
  EXPECT_EQ(pasted[2]->clip_path->path_count, 1);
}

// Cuts the archive at each length from 0 up to one byte short of the whole. Even the last byte is
// needed, so none of the cuts may be accepted.
TEST_F(ObjectArchive, EveryTruncationFailsCleanly) {
  for (size_t length = 0; length < archive_.size(); ++length) {
    // A new target for each length, so objects from a partly read archive cannot affect the next
    // attempt.
    Target target;
    EXPECT_FALSE(target.Paste(archive_.substr(0, length), count())) << length;
  }
}

// Words of the archive replaced by hostile values, and single bits
// flipped: each read either succeeds or fails cleanly (the sanitizers watch
// for the rest).
TEST_F(ObjectArchive, MutatedArchivesNeverCrash) {
  const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 17, 0x7FC00000u /* NaN */};
  // A fixed seed repeats the same 2000 mutations in each run, so a failure can be reproduced.
  uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::string mutated = archive_;
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
    // platform.
    seed = seed * 1103515245u + 12345u;
    // Leaves room for a four-byte value: with 100 bytes the offset is 0 to 96, and 96 still covers
    // 96 to 99. Offsets need not fall on a word boundary.
    const size_t at = (seed >> 8) % (archive_.size() - 3);
    if (round % 2) {
      // Odd rounds flip one bit of one byte, even rounds overwrite four bytes with a value from
      // the table.
      mutated[at] = char(mutated[at] ^ (1 << ((seed >> 4) % 8)));
    } else {
      const uint32_t value = values[(seed >> 4) % 5];
      std::memcpy(&mutated[at], &value, 4);
    }
    Target target;
    // The result is ignored on purpose, because some mutations leave an archive that is still
    // valid.
    target.Paste(mutated, count());
  }
}

// An archive written word by word.
struct Words {
  CQZ_ArchiveWriter archive;
  // Returns the object itself, so that a record can be written as one chain.
  Words& operator<<(int32_t value) {
    archive << value;
    return *this;
  }
  // Writes the float's bit pattern as a word: 1.0f goes out as 0x3F800000. A conversion to int
  // would lose fractions and could not carry a NaN.
  Words& F(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    archive << bits;
    return *this;
  }
  // The text ends at its first zero byte. An empty text serves as the key that closes a
  // dictionary.
  Words& S(const char* text) {
    archive << CQZ_String8View(text);
    return *this;
  }
  std::string Bytes() const {
    return std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetSize());
  }
};

// Hand-made records for the checks the reader makes.
class HostileArchive : public ::testing::Test {
 protected:
  void SetUp() override { root_.Start(true); }
  void TearDown() override { root_.Stop(); }

  static bool ReadsObject(const std::string& bytes) {
    Target target;
    CPDF_ObjectArchiveReader reader(&target.page(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                    int32_t(bytes.size()));
    CPDF_Object* object = nullptr;
    const bool read = reader.ReadObject(object);
    // A failed read must leave the pointer null, so the caller has nothing half built to deal
    // with.
    EXPECT_TRUE(read || object == nullptr);
    return read;
  }

  test_support::EngineRoot root_;
};

// Each refused record breaks one rule on sizes, kinds, references or nesting. A stream may not
// name itself as its dictionary, and an indirect object may not be just a reference.
TEST_F(HostileArchive, ObjectRecordsOutsideTheBlockAreRefused) {
  // A record starts with the object number, 0 for a direct object, then the kind, then what that
  // kind needs: a text for a name, a count for an array, keys and values for a dictionary.
  struct Case {
    const char* name;
    std::function<void(Words&)> build;
    // What ReadObject must return. The same bits can go either way: 0x7FC00000 is refused as a
    // real number, where it is a NaN, and accepted as an integer.
    bool valid;
  } cases[] = {
      {"name",
       [](Words& w) {
         w << 0 << 4;
         w.S("Name");
       },
       true},
      {"cycle through a reference",
       [](Words& w) {
         // Object 5 is a dictionary whose Self entry refers to 5 again. This is valid because a
         // reference holds just a number, so reading it does not descend into the dictionary a
         // second time.
         w << 5 << 6;
         w.S("Self");
         w << 0 << 9 << 5;
         w.S("");
       },
       true},
      {"negative number", [](Words& w) { w << -7 << 8; }, false},
      {"real that is not a number", [](Words& w) { w << 0 << 2 << 0 << 0x7FC00000; }, false},
      {"integer", [](Words& w) { w << 0 << 2 << 1 << 0x7FC00000; }, true},
      {"unknown kind", [](Words& w) { w << 0 << 12; }, false},
      {"indirect reference", [](Words& w) { w << 3 << 9 << 0 << 8; }, false},
      {"huge array", [](Words& w) { w << 0 << 5 << 0x7FFFFFFF; }, false},
      {"negative array", [](Words& w) { w << 0 << 5 << -1; }, false},
      {"huge string", [](Words& w) { w << 0 << 3 << 0x7FFFFFF0; }, false},
      {"negative string", [](Words& w) { w << 0 << 3 << -5; }, false},
      {"negative stream size",
       [](Words& w) {
         // A direct stream with a direct, empty dictionary; the fault is only in the size that
         // follows.
         w << 0 << 7 << 0 << 6;
         w.S("");
         w << -3;
       },
       false},
      {"stream data past the end",
       [](Words& w) {
         w << 0 << 7 << 0 << 6;
         w.S("");
         // Announces 100 bytes of data, but a single word follows.
         w << 100 << 1;
       },
       false},
      {"stream dictionary is its own stream", [](Words& w) { w << 4 << 7 << 4 << 0; }, false},
      {"stream dictionary not a dictionary", [](Words& w) { w << 0 << 7 << 0 << 8 << 0; }, false},
      {"reference to a direct object", [](Words& w) { w << 0 << 9 << 0 << 8; }, false},
      {"dictionary without its end",
       [](Words& w) {
         w << 0 << 6;
         w.S("Key");
         // The value is complete, but the block ends where the next key or the closing empty key
         // should stand.
         w << 0 << 8;
       },
       false},
      {"nesting too deep",
       [](Words& w) {
         // Arrays of one element, each inside the one before. Apart from the depth the record is
         // complete, so a refusal can only come from the nesting limit.
         for (int i = 0; i < PDF_MAX_OBJECT_DEPTH + 8; ++i) w << 0 << 5 << 1;
         w << 0 << 8;
       },
       false},
  };
  for (const Case& c : cases) {
    Words words;
    c.build(words);
    EXPECT_EQ(ReadsObject(words.Bytes()), c.valid) << c.name;
  }
}

// A path object record: the box, the three state tags, then the parts the
// case writes (stroke flag, fill type, graph state, path, matrix).
void PathRecord(Words& w, const std::function<void(Words&)>& clip,
                const std::function<void(Words&)>& color, const std::function<void(Words&)>& path) {
  w << PDF_PAGEOBJ_PATH;
  w.F(0).F(10).F(10).F(0);
  // Nothing in the record marks where a part ends, so in a valid case each callback must write
  // exactly what its tag or count announces; one word too many would shift all that follows.
  clip(w);
  color(w);
  w << PDF_ARCHIVE_STATE_NONE << 0 << PDF_FILL_WINDING << PDF_ARCHIVE_STATE_NONE;
  path(w);
  // The identity matrix, written after the path, so cases that fail in the path are refused before
  // it is read.
  for (float value : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) w.F(value);
}

TEST_F(HostileArchive, PageObjectRecordsBreakingTheRulesAreRefused) {
  using W = Words;
  auto none = [](W& w) { w << PDF_ARCHIVE_STATE_NONE; };
  // Two points, each written as a flag followed by x and y: a line from (0, 0) to (10, 10).
  auto line = [](W& w) {
    w << 0 << 2 << QZ_PT_MOVETO;
    w.F(0).F(0);
    w << QZ_PT_LINETO;
    w.F(10).F(10);
  };
  // Returns a callback for the given number of colour components. All announced values are really
  // written, so the case with seventeen is refused for its count and not because data runs out.
  auto rgb = [](int components) {
    return [components](W& w) {
      w << PDF_ARCHIVE_STATE_FULL << 0 << 0 << PDF_CS_DEVICERGB << 0 << components;
      for (int i = 0; i < components; ++i) w.F(0.5f);
      w << 0;  // no stroke colour
    };
  };
  struct Case {
    const char* name;
    // Cases replace one part of the first, valid row, which ties a refusal to that part. A first
    // record cannot claim the same state as before, as there is no earlier one.
    std::function<void(W&)> clip, color, path;
    bool valid;
  } cases[] = {
      {"plain path", none, none, line, true},
      {"three components", none, rgb(3), line, true},
      {"seventeen components", none, rgb(17), line, false},
      {"same state before any", [](W& w) { w << PDF_ARCHIVE_STATE_SAME; }, none, line, false},
      {"unknown state tag", [](W& w) { w << 3; }, none, line, false},
      {"huge clip", [](W& w) { w << PDF_ARCHIVE_STATE_FULL << 0x7FFFFFFF << 0; }, none, line,
       false},
      {"clip text that is no text",
       [](W& w) {
         w << PDF_ARCHIVE_STATE_FULL << 0 << 1 << 1;
         // The clip announces no paths and one text, but a path object's record stands where the
         // text belongs.
         PathRecord(
             w, [](W& w) { w << PDF_ARCHIVE_STATE_NONE; },
             [](W& w) { w << PDF_ARCHIVE_STATE_NONE; }, [](W& w) { w << 1; });
       },
       none, line, false},
      {"huge point count", none, none, [](W& w) { w << 0 << 0x10000000; }, false},
      {"negative point count", none, none, [](W& w) { w << 0 << -2; }, false},
      {"lone Bezier point", none, none,
       [](W& w) {
         w << 0 << 2 << QZ_PT_MOVETO;
         w.F(0).F(0);
         // A curve needs three points, two control points and its end, but only one follows the
         // start.
         w << QZ_PT_BEZIERTO;
         w.F(1).F(1);
       },
       false},
      {"unknown point flag", none, none,
       [](W& w) {
         w << 0 << 1 << 0x46;
         w.F(0).F(0);
       },
       false},
      {"not a number", none, none,
       [](W& w) {
         w << 0 << 1 << QZ_PT_MOVETO;
         // One bad coordinate is enough; y is an ordinary 0.
         w.F(NAN).F(0);
       },
       false},
  };
  for (const Case& c : cases) {
    W words;
    PathRecord(words, c.clip, c.color, c.path);
    const std::string bytes = words.Bytes();
    Target target;
    EXPECT_EQ(target.Paste(bytes, 1), c.valid) << c.name;
  }
}

TEST_F(HostileArchive, FormsNestedTooDeeplyAreRefused) {
  // The shallow case proves that the records built below are well formed, so the refusal of the
  // deep one is due to its depth.
  for (int depth : {3, PDF_ARCHIVE_MAX_NESTING + 2}) {
    Words w;
    for (int i = 0; i < depth; ++i) {
      w << PDF_PAGEOBJ_FORM;
      w.F(0).F(1).F(1).F(0);
      w << PDF_ARCHIVE_STATE_NONE << PDF_ARCHIVE_STATE_NONE << PDF_ARCHIVE_STATE_NONE;
      for (float value : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) w.F(value);
      // The addition binds tighter than the shift, so this writes 100, 101 and so on. Each level
      // gets its own object number, which keeps a form from being taken for one read before.
      w << 100 + i << PDF_OBJECT_STREAM << 0 << PDF_OBJECT_DICTIONARY;
      w.S("Subtype");
      w << 0 << PDF_OBJECT_NAME;
      w.S("Form");
      // The empty key closes the stream's dictionary.
      w.S("");
      w << 0;                        // no data
      w << (i + 1 < depth ? 1 : 0);  // one nested object, none in the last
    }
    Target target;
    EXPECT_EQ(target.Paste(w.Bytes(), 1), depth <= PDF_ARCHIVE_MAX_NESTING) << depth;
  }
}

}  // namespace

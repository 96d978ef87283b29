/*
 * Adds Windows and standard fonts to a document and reads back the dictionaries written for them:
 * kind, name, flags, encoding, widths and descriptor. Tests on the DocFontTest fixture share its
 * one-page document and its font measurer, which some of them replace to choose what the system
 * can offer. The last object number, taken before and after calls, shows whether they added
 * anything. The resource collection tests open small PDFs built in memory instead, and compare
 * sorted object numbers. The final test goes the whole way: add fonts, encode text, write the
 * file, then let external tools read it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "docfont_test_support.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_fontencoding.h"
#include "pdf/font/pdf_encodings.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_objectstore.h"
#include "pdf/object/cpdf_stream.h"
#include "pdfwrite/cpdf_filewriter.h"
#include "pdfwrite/pdf_documentfonts.h"
#include "pdfwrite/pdf_resourcenaming.h"
#include "render/font/qz_fontnames.h"
#include "writer_test_support.h"

namespace {

using docfont_test::Describe;
using docfont_test::DocFontTest;

// Built from pointer and length, so a zero byte inside the text does not cut it short.
std::string Str(const CQZ_String8& text) { return std::string(text.c_str(), text.GetLength()); }

// A composite font keeps its descriptor in the single descendant, a simple font in its own
// dictionary; the presence of DescendantFonts decides which. Gives null when the owner is missing,
// so callers assert the result before using it.
CPDF_Dictionary* DescriptorOf(CPDF_Font* font) {
  CPDF_Dictionary* dict = font->GetFontDict();
  CPDF_Array* descendants = dict->GetArray("DescendantFonts");
  CPDF_Dictionary* owner = descendants ? descendants->GetDict(0) : dict;
  return owner ? owner->GetDict("FontDescriptor") : nullptr;
}

// Each row adds one font and checks its dictionary, then its descriptor. All rows use the same
// document, so earlier fonts are still there when later ones are added.
TEST_F(DocFontTest, WindowsFontsGetTheirKindNameFlagsAndEncoding) {
  struct Case {
    QZ_SystemFontRequest description;
    bool vertical;
    bool postscript_name;
    const char* subtype;
    const char* base_font;
    // The sum of the descriptor flags of the PDF specification: 1 fixed pitch, 2 serif, 4
    // symbolic, 8 script, 32 nonsymbolic, 64 italic. Bold italic Arial gives 32 + 64 = 96, Times
    // New Roman 32 + 2 = 34, and the symbol charset 4 alone.
    int flags;
    const char* encoding;  // a name, "dict" for an indirect Differences dictionary, "" none
  };
  // Weight 600 is already enough for the Bold suffix, and spaces are dropped from the face name.
  // The last two rows ask for the same font: horizontal with postscript_name gives the installed
  // font's name and the H CMap, vertical without it keeps the requested name and gives the V CMap.
  const Case cases[] = {
      {Describe("Arial", 700, true, 0, 0x22), false, true, "TrueType", "Arial,BoldItalic", 96,
       "WinAnsiEncoding"},
      {Describe("Times New Roman", 400, false, 0, 0x12), false, true, "TrueType", "TimesNewRoman",
       34, "WinAnsiEncoding"},
      {Describe("Courier New", 400, false, 1, 0x31), false, true, "TrueType", "CourierNew", 33,
       "WinAnsiEncoding"},
      {Describe("Arial", 600, false, 238, 0x22), false, true, "TrueType", "Arial,Bold", 32, "dict"},
      {Describe("Arial", 400, true, 204, 0x22), false, true, "TrueType", "Arial,Italic", 96,
       "dict"},
      {Describe("Arial", 400, false, 2, 0x22), false, true, "TrueType", "Arial", 4,
       "WinAnsiEncoding"},
      {Describe("Arial", 400, false, 163, 0x42), false, true, "TrueType", "Arial", 40, ""},
      {Describe("Gulim", 400, false, 129, 0), false, true, "Type0", "NanumGothic", 32,
       "KSCms-UHC-H"},
      {Describe("Gulim", 400, false, 129, 0), true, false, "Type0", "Gulim", 32, "KSCms-UHC-V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.description.face_name) + " charset " +
                 std::to_string(c.description.charset));
    CPDF_Font* font =
        PDF_AddWindowsFont(document_.get(), c.description, c.vertical, c.postscript_name);
    ASSERT_NE(font, nullptr);
    CPDF_Dictionary* dict = font->GetFontDict();
    // A nonzero number means that the font dictionary is an indirect object, which page resources
    // can refer to.
    EXPECT_NE(dict->GetObjNum(), 0u);
    EXPECT_EQ(Str(dict->GetString("Type")), "Font");
    EXPECT_EQ(Str(dict->GetString("Subtype")), c.subtype);
    EXPECT_EQ(Str(dict->GetString("BaseFont")), c.base_font);
    EXPECT_FALSE(font->IsEmbedded());
    // GetElement hands back the entry as stored, so a reference can be told from an inline
    // dictionary; GetDict on it then reaches the dictionary itself.
    CPDF_Object* encoding = dict->GetElement("Encoding");
    if (std::string(c.encoding) == "dict") {
      ASSERT_NE(encoding, nullptr);
      EXPECT_EQ(encoding->GetType(), PDF_OBJECT_REFERENCE);
      EXPECT_EQ(Str(encoding->GetDict()->GetString("BaseEncoding")), "WinAnsiEncoding");
    } else {
      EXPECT_EQ(Str(dict->GetString("Encoding")), c.encoding);
    }
    CPDF_Dictionary* descriptor = DescriptorOf(font);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_NE(descriptor->GetObjNum(), 0u);
    EXPECT_EQ(descriptor->GetInteger("Flags"), c.flags);
    // The name in the descriptor must be the same as BaseFont, style suffix included.
    EXPECT_EQ(Str(descriptor->GetString("FontName")), c.base_font);
    // The stem width is derived from the requested weight by integer division: 400 gives 80, 600
    // gives 120 and 700 gives 140.
    EXPECT_EQ(descriptor->GetInteger("StemV"), c.description.weight / 5);
    // A CID font has no FirstChar, LastChar or Widths of its own; its widths are in the
    // descendant's W array, which the CJK tests below check.
    if (font->IsCIDFont()) continue;
    EXPECT_EQ(dict->GetInteger("FirstChar"), 32);
    EXPECT_EQ(dict->GetInteger("LastChar"), 255);
    // One width for each code from 32 to 255 inclusive: 255 - 32 + 1 = 224.
    EXPECT_EQ(dict->GetArray("Widths")->GetCount(), 224);
  }
}

// Liberation Sans, which stands for Arial, has 2048 units per em; the
// expected values are its head box, OS/2 cap height and advances scaled to
// 1000.
TEST_F(DocFontTest, WidthsAndDescriptorAreMeasuredInThousandthsOfTheEm) {
  // Charset 204 is used so that one font shows both the measured widths and the Differences of a
  // code page other than 1252.
  CPDF_Font* font =
      PDF_AddWindowsFont(document_.get(), Describe("Arial", 400, false, 204, 0x22), false, true);
  ASSERT_NE(font, nullptr);
  CPDF_Dictionary* descriptor = DescriptorOf(font);
  CPDF_Array* box = descriptor->GetArray("FontBBox");
  ASSERT_NE(box, nullptr);
  // The box is stored as left, bottom, right, top. Its bottom and top return below as Descent and
  // Ascent, so a change to one pair should be checked against the other.
  EXPECT_EQ(box->GetInteger(0), -203);
  EXPECT_EQ(box->GetInteger(1), -303);
  EXPECT_EQ(box->GetInteger(2), 1050);
  EXPECT_EQ(box->GetInteger(3), 910);
  EXPECT_EQ(descriptor->GetInteger("Ascent"), 910);
  EXPECT_EQ(descriptor->GetInteger("Descent"), -303);
  EXPECT_EQ(descriptor->GetInteger("CapHeight"), 688);
  EXPECT_EQ(descriptor->GetInteger("ItalicAngle"), 0);

  CPDF_Array* widths = font->GetFontDict()->GetArray("Widths");
  // Widths starts at code 32, so a code's index is the code minus 32: 'A' is 65 and sits at index
  // 33.
  EXPECT_EQ(widths->GetInteger(' ' - 32), 278);
  EXPECT_EQ(widths->GetInteger('A' - 32), 667);
  EXPECT_EQ(widths->GetInteger(0xC0 - 32), 667);  // Cyrillic A in code page 1251

  CPDF_Array* differences = font->GetFontDict()->GetDict("Encoding")->GetArray("Differences");
  ASSERT_NE(differences, nullptr);
  // One starting code followed by a name for each of the 128 codes from 128 to 255, hence 129
  // elements. The name of code c is at index 1 + c - 0x80, which puts 0x98 at index 25. Unassigned
  // codes need their .notdef, or every later name would move to a lower code.
  ASSERT_EQ(differences->GetCount(), 129);
  EXPECT_EQ(differences->GetInteger(0), 128);
  EXPECT_EQ(Str(differences->GetString(1)), "Djecyrillic");            // 0x80: U+0402
  EXPECT_EQ(Str(differences->GetString(1 + 0x98 - 0x80)), ".notdef");  // unassigned
  // The reverse direction: the loaded font must map Unicode back to the code page 1251 byte, which
  // EncodeString needs for typed text.
  EXPECT_EQ(font->CharCodeFromUnicode(u'\u0416'), 0xC6);
}

// For a CJK charset the font itself is a wrapper: the face name, the character collection and the
// widths are checked in its descendant.
TEST_F(DocFontTest, CJKFontsGetADescendantWithWidthRuns) {
  CPDF_Font* font =
      PDF_AddWindowsFont(document_.get(), Describe("Gulim", 400, false, 129, 0), false, true);
  ASSERT_NE(font, nullptr);
  CPDF_Dictionary* descendant = font->GetFontDict()->GetArray("DescendantFonts")->GetDict(0);
  ASSERT_NE(descendant, nullptr);
  EXPECT_NE(descendant->GetObjNum(), 0u);
  EXPECT_EQ(Str(descendant->GetString("Subtype")), "CIDFontType2");
  EXPECT_EQ(Str(descendant->GetString("BaseFont")), "NanumGothic");
  CPDF_Dictionary* info = descendant->GetDict("CIDSystemInfo");
  EXPECT_EQ(Str(info->GetString("Registry")), "Adobe");
  EXPECT_EQ(Str(info->GetString("Ordering")), "Korea1");
  EXPECT_EQ(info->GetInteger("Supplement"), 2);
  CPDF_Array* widths = descendant->GetArray("W");
  ASSERT_EQ(widths->GetCount(), 2);  // one run of a proportional font: 1 [w32 ... w126]
  EXPECT_EQ(widths->GetInteger(0), 1);
  ASSERT_NE(widths->GetArray(1), nullptr);
  // The inner array holds one width for each code from 32 to 126, 126 - 32 + 1 = 95, given to
  // consecutive CIDs from 1 on.
  EXPECT_EQ(widths->GetArray(1)->GetCount(), 95);
  EXPECT_TRUE(font->IsCIDFont());
}

// IPA Mincho stands for MS Mincho: its half-width ASCII and katakana have one
// width each, so every run of the Shift-JIS table is a range.
TEST_F(DocFontTest, ShiftJISFontsGetTheFourRunsOfTheirTable) {
  // The fixture's folders hold only Liberation and Nanum, so this test measures through a lookup
  // of its own. The mapper installed by the fixture stays as it is.
  CQZ_FontFolderLookup ipa(CQZ_String8("/usr/share/fonts/opentype/ipafont-mincho"));
  CQZ_FontFileMetrics metrics(&ipa);
  QZ_SetFontMetricsSource(&metrics);
  CPDF_Font* font = PDF_AddWindowsFont(document_.get(),
                                       Describe("MS Mincho", 400, false, 128, 0x31), false, true);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Str(font->GetFontDict()->GetString("Encoding")), "90ms-RKSJ-H");
  EXPECT_EQ(Str(font->GetFontDict()->GetString("BaseFont")), "IPAMincho");
  CPDF_Dictionary* descendant = font->GetFontDict()->GetArray("DescendantFonts")->GetDict(0);
  EXPECT_EQ(Str(descendant->GetDict("CIDSystemInfo")->GetString("Ordering")), "Japan1");
  EXPECT_EQ(descendant->GetDict("CIDSystemInfo")->GetInteger("Supplement"), 5);
  // 32 for nonsymbolic plus 1 for the fixed pitch that the request asked for.
  EXPECT_EQ(descendant->GetDict("FontDescriptor")->GetInteger("Flags"), 33);
  CPDF_Array* widths = descendant->GetArray("W");
  ASSERT_EQ(widths->GetCount(), 12);
  // Four triples of first CID, last CID and width. The first covers 324 - 231 + 1 = 94 CIDs, each
  // 500 wide. The -1 marks a width that is not compared, namely that of the single CID 326.
  const int expected[] = {231, 324, 500, 326, 326, -1, 327, 389, 500, 631, 631, 500};
  for (int i = 0; i < 12; ++i) {
    if (expected[i] >= 0) {
      EXPECT_EQ(widths->GetInteger(i), expected[i]) << i;
    }
  }
}

// Widths of a fake font: the code itself, or one width for all.
class FakeMeasuredFont : public IQZ_MeasuredFont {
 public:
  // A uniform of 0 selects the other mode, in which each code is its own width, so zero cannot
  // itself be tested as a shared width.
  explicit FakeMeasuredFont(int32_t uniform) : uniform_(uniform) {}
  CQZ_String8 GetFaceName() override { return "Fake"; }
  uint8_t GetCharset() override { return 0; }
  int64_t GetDataSize(uint32_t) override { return -1; }
  bool ReadData(uint32_t, int64_t, void*, size_t) override { return false; }
  bool GetOutlineMetrics(QZ_OutlineFontMetrics*) override { return true; }
  // Both ends are included, so the caller's buffer needs last - first + 1 elements: codes 32 to 34
  // fill three, with 32, 33 and 34 in the varying mode.
  bool GetCharWidths(uint32_t first, uint32_t last, int32_t* widths) override {
    for (uint32_t code = first; code <= last; ++code)
      widths[code - first] = uniform_ ? uniform_ : static_cast<int32_t>(code);
    return true;
  }

 private:
  int32_t uniform_;
};

TEST(CIDWidths, EqualWidthsGiveARangeAndOthersAnArray) {
  struct Case {
    int32_t uniform;
    uint32_t first;
    uint32_t last;
    const char* run;
  };
  // With equal widths, codes 32 to 126 become the range of CIDs 1 to 95, written as first, last,
  // width. Differing widths become the first CID followed by an array with one width per code.
  const Case cases[] = {
      {500, 32, 126, "1 95 500"},
      {0, 32, 34, "1 [32 33 34]"},
      {0, 160, 160, "1 1 160"},  // one code is a range of one
  };
  for (const Case& c : cases) {
    FakeMeasuredFont font(c.uniform);
    CPDF_Array widths;
    // The caller supplies the first CID of the run as the array's last element; PDF_AddCIDWidths
    // completes the run after it.
    widths.AddInteger(1);
    ASSERT_TRUE(PDF_AddCIDWidths(&font, c.first, c.last, &widths));
    std::string text = std::to_string(widths.GetInteger(0));
    for (int i = 1; i < widths.GetCount(); ++i) {
      // GetArray gives null for a plain number, which is how the two forms are told apart when the
      // run is turned back into text. Inner arrays are put in brackets, so a range and a list
      // cannot compare equal.
      CPDF_Array* run = widths.GetArray(i);
      if (!run) {
        text += " " + std::to_string(widths.GetInteger(i));
        continue;
      }
      text += " [";
      for (int j = 0; j < run->GetCount(); ++j)
        text += (j ? " " : "") + std::to_string(run->GetInteger(j));
      text += "]";
    }
    EXPECT_EQ(text, c.run);
  }
  FakeMeasuredFont font(0);
  CPDF_Array empty;
  // Without a first CID the call must fail and leave the array empty, as widths alone would have
  // no meaning in W.
  EXPECT_FALSE(PDF_AddCIDWidths(&font, 32, 126, &empty));  // no starting CID
  EXPECT_EQ(empty.GetCount(), 0);
}

// Three ways to fail are tried: a measurer that finds no font, no measurer at all, and no
// document.
TEST_F(DocFontTest, FontsTheSystemCannotGiveAddNothing) {
  CQZ_FontFolderLookup no_fonts(CQZ_String8("/nonexistent"));
  CQZ_FontFileMetrics metrics(&no_fonts);
  QZ_SetFontMetricsSource(&metrics);
  // Taken before the first attempt and compared after the last, so a descriptor or encoding left
  // behind by a failing call would show.
  const uint32_t last = LastObjNum();
  EXPECT_EQ(PDF_AddWindowsFont(document_.get(), Describe("Arial", 400, false, 0, 0), false, true),
            nullptr);
  QZ_SetFontMetricsSource(nullptr);  // no fonts at all
  EXPECT_EQ(PDF_AddWindowsFont(document_.get(), Describe("Arial", 400, false, 0, 0), false, true),
            nullptr);
  EXPECT_EQ(PDF_AddWindowsFont(nullptr, Describe("Arial", 400, false, 0, 0), false, true), nullptr);
  EXPECT_EQ(LastObjNum(), last);
}

// Asks repeatedly for standard fonts and compares the font pointers: the same pointer means that
// the earlier font was reused.
TEST_F(DocFontTest, StandardFontsAreReusedWithTheSameEncoding) {
  CPDF_FontEncoding winansi;
  winansi.LoadPredefined(PDF_ENCODING_WINANSI);
  CPDF_Font* helvetica = PDF_AddStandardFont(document_.get(), "Helvetica", &winansi);
  ASSERT_NE(helvetica, nullptr);
  EXPECT_EQ(Str(helvetica->GetFontDict()->GetString("Subtype")), "Type1");
  EXPECT_EQ(Str(helvetica->GetFontDict()->GetString("Encoding")), "WinAnsiEncoding");
  EXPECT_TRUE(helvetica->IsStandardFont());
  const uint32_t last = LastObjNum();
  EXPECT_EQ(PDF_AddStandardFont(document_.get(), "Helvetica", &winansi), helvetica);
  EXPECT_EQ(PDF_AddStandardFont(document_.get(), "Arial", &winansi), helvetica);  // an alias
  // A null encoding accepts the font that is already there, although that one has WinAnsiEncoding.
  EXPECT_EQ(PDF_AddStandardFont(document_.get(), "Helvetica", nullptr), helvetica);
  EXPECT_EQ(LastObjNum(), last);

  CPDF_FontEncoding macroman;
  macroman.LoadPredefined(PDF_ENCODING_MACROMAN);
  // Another encoding needs a font of its own: sharing the first would change the meaning of codes
  // in text already written with it.
  CPDF_Font* other = PDF_AddStandardFont(document_.get(), "Helvetica", &macroman);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, helvetica);
  EXPECT_EQ(Str(other->GetFontDict()->GetString("Encoding")), "MacRomanEncoding");

  CPDF_Font* dingbats = PDF_AddStandardFont(document_.get(), "ZapfDingbats", nullptr);
  ASSERT_NE(dingbats, nullptr);
  // ZapfDingbats has its own built-in encoding, so none is written when the caller names none.
  EXPECT_FALSE(dingbats->GetFontDict()->KeyExist("Encoding"));
  EXPECT_EQ(PDF_AddStandardFont(document_.get(), "NoSuchFont", nullptr), nullptr);
  EXPECT_EQ(PDF_AddStandardFont(nullptr, "Helvetica", nullptr), nullptr);
}

// A font in the document can carry the standard name and still have its own widths. Using it for
// new text would bring those widths along, so a separate font must be made.
TEST_F(DocFontTest, StandardFontsWithWidthsOrOfAnotherKindAreNotReused) {
  auto* with_widths = new CPDF_Dictionary;
  with_widths->SetAtName("Type", "Font");
  with_widths->SetAtName("Subtype", "Type1");
  with_widths->SetAtName("BaseFont", "Courier");
  auto* widths = new CPDF_Array;
  widths->AddInteger(600);
  with_widths->SetAtInteger("FirstChar", 32);
  with_widths->SetAt("Widths", widths);
  document_->GetStore()->AddIndirectObject(with_widths);
  // Loaded before the request below, so the document already has a Courier font that could be
  // picked by mistake.
  CPDF_Font* loaded = document_->LoadFont(with_widths);
  ASSERT_NE(loaded, nullptr);
  CPDF_Font* added = PDF_AddStandardFont(document_.get(), "Courier", nullptr);
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added, loaded);
  EXPECT_FALSE(added->GetFontDict()->KeyExist("Widths"));
}

// Sorted, so the comparisons do not depend on the order in which the resources were found.
std::vector<uint32_t> ObjNums(const CQZ_PtrArray& objects) {
  std::vector<uint32_t> numbers;
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    numbers.push_back(static_cast<CPDF_Object*>(objects[i])->GetObjNum());
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The root node 2 holds Resources of its own and kids 3 and 4; page 4 also
// lists the root among its kids (a loop). Fonts 5 and 6 are shared, 8 is
// used by the form 7, and page 4 holds one font directly.
TEST(CollectResources, EveryFontInUseComesOnceAndDirectOnesBecomeIndirect) {
  writer_test::OpenedPdf pdf(writer_test::BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R>>",
       "<</Type/Pages/Kids[3 0 R 4 0 R]/Count 2/Resources<</Font<</F0 6 0 R>>>>>>",
       "<</Type/Page/Parent 2 0 R/Resources<</Font<</F1 5 0 R/F0 6 0 R>>/XObject<</X 7 0 R>>>>>>",
       "<</Type/Page/Parent 2 0 R/Kids[2 0 R]/Resources<</Font<</F1 5 0 R"
       "/F2<</Type/Font/Subtype/Type1/BaseFont/Courier>>>>>>>>",
       "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
       "<</Type/Font/Subtype/Type1/BaseFont/Times-Roman>>",
       "<</Type/XObject/Subtype/Form/BBox[0 0 1 1]/Length 0/Resources<</Font<</F3 8 0 R>>>>>>"
       "stream\n\nendstream",
       "<</Type/Font/Subtype/Type1/BaseFont/Symbol>>"},
      "/Root 1 0 R"));
  ASSERT_EQ(pdf.result(), 0);
  CPDF_Document* document = pdf.document();
  CQZ_PtrArray fonts;
  PDF_CollectResources(document, "Font", &fonts);
  // Must be read after collecting: the Courier font held directly by page 4 gets its number during
  // that call, and being the newest object it has the highest one.
  const uint32_t made = document->GetStore()->GetLastObjNum();
  EXPECT_EQ(ObjNums(fonts), (std::vector<uint32_t>{5, 6, 8, made}));
  CPDF_Dictionary* page_fonts =
      document->GetStore()->GetIndirectObject(4)->GetDict()->GetDict("Resources")->GetDict("Font");
  // The page's entry is now a reference to the new object, so the page and the collected list
  // share one font instead of two copies.
  EXPECT_EQ(page_fonts->GetElement("F2")->GetType(), PDF_OBJECT_REFERENCE);
  EXPECT_EQ(Str(page_fonts->GetDict("F2")->GetString("BaseFont")), "Courier");

  CQZ_PtrArray images;
  PDF_CollectResources(document, "XObject", &images);
  EXPECT_EQ(ObjNums(images), (std::vector<uint32_t>{7}));
  CPDF_Document empty(nullptr);
  // The array still holds the four fonts from above; a document without pages must neither add to
  // it nor fail.
  PDF_CollectResources(&empty, "Font", &fonts);  // no page tree
  EXPECT_EQ(fonts.GetSize(), 4);
}

// A form made (or pasted, or imported) in this session has a number past the
// file's cross-reference table: the store's object tells it is a form, and
// its fonts are listed.
TEST(CollectResources, FormsAddedSinceOpeningLendTheirFonts) {
  writer_test::OpenedPdf pdf(writer_test::BuildPdf(
      {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
       "<</Type/Page/Parent 2 0 R/Resources<</XObject<<>>>>>>"},
      "/Root 1 0 R"));
  ASSERT_EQ(pdf.result(), 0);
  CPDF_Document* document = pdf.document();
  CPDF_ObjectStore* store = document->GetStore();
  CPDF_Dictionary* font = new CPDF_Dictionary;
  font->SetAtName("Type", "Font");
  font->SetAtName("Subtype", "Type1");
  font->SetAtName("BaseFont", "Courier");
  const uint32_t font_number = store->AddIndirectObject(font);
  CPDF_Dictionary* form_dict = new CPDF_Dictionary;
  form_dict->SetAtName("Subtype", "Form");
  CPDF_Dictionary* resources = new CPDF_Dictionary;
  CPDF_Dictionary* fonts = new CPDF_Dictionary;
  fonts->SetAtReference("F1", store, font_number);
  resources->SetAt("Font", fonts);
  form_dict->SetAt("Resources", resources);
  // An empty form is enough, as only its dictionary matters here: Subtype makes it a form and
  // Resources leads to the font.
  const uint32_t form_number = store->AddIndirectObject(new CPDF_Stream(nullptr, 0, form_dict));
  // Hangs the form on the page's empty XObject dictionary. This is the only path from the page
  // tree to the font.
  store->GetIndirectObject(3)->GetDict()->GetDict("Resources")->GetDict("XObject")->SetAtReference(
      "X", store, form_number);

  // Starts as false, so a true below can only come from the call.
  bool is_form = false;
  EXPECT_TRUE(document->IsFormStream(form_number, is_form));
  EXPECT_TRUE(is_form);
  CQZ_PtrArray found;
  PDF_CollectResources(document, "Font", &found);
  EXPECT_EQ(ObjNums(found), (std::vector<uint32_t>{font_number}));
}

// Text typed in added fonts, saved and read back by the independent tools.
TEST_F(DocFontTest, AddedFontsAreListedAndTheirTextExtracts) {
  if (!writer_test::HaveTool("pdffonts") || !writer_test::HaveTool("pdftotext"))
    GTEST_SKIP() << "poppler-utils missing";
  CPDF_FontEncoding winansi;
  winansi.LoadPredefined(PDF_ENCODING_WINANSI);
  struct Line {
    CPDF_Font* font;
    std::u16string text;
  };
  // One line for each way of encoding: WinAnsi, Differences, a CMap for Korean, and a standard
  // font with a letter outside ASCII.
  const Line lines[] = {
      {PDF_AddWindowsFont(document_.get(), Describe("Arial", 700, false, 0, 0x22), false, true),
       u"Bold Arial"},
      {PDF_AddWindowsFont(document_.get(), Describe("Arial", 400, false, 204, 0x22), false, true),
       u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {PDF_AddWindowsFont(document_.get(), Describe("Gulim", 400, false, 129, 0), false, true),
       u"\uD55C\uAE00 Hangul"},
      {PDF_AddStandardFont(document_.get(), "Helvetica", &winansi), u"Caf\u00E9"},
  };
  CPDF_Dictionary* resources = nullptr;
  std::string content;
  int y = 700;
  for (const Line& line : lines) {
    ASSERT_NE(line.font, nullptr);
    // Enters the font in the page's resources and gives the name under which the content stream
    // must select it with Tf.
    const CQZ_String8 name = PDF_RealizeResource(
        document_.get(), page_, resources, line.font->GetFontDict(), nullptr, "Font", nullptr);
    // Turns UTF-16 into the font's own character codes; the same text would give other bytes in
    // another font, so each line is encoded with the font that shows it.
    const CQZ_String8 bytes =
        line.font->EncodeString(CQZ_String16(reinterpret_cast<const char16_t*>(line.text.c_str()),
                                             static_cast<int32_t>(line.text.size())));
    // Each line is a text object of its own. BT resets the text position, so Td counts from the
    // origin each time and y is absolute: 700, 660, 620, 580.
    content += "BT /" + Str(name) + " 16 Tf 72 " + std::to_string(y) + " Td " +
               Str(PDF_EncodeString(bytes, true)) + " Tj ET\n";
    y -= 40;
  }
  CPDF_Stream* stream = document_->GetPageContentsStream(page_);
  ASSERT_NE(stream, nullptr);
  stream->SetData(reinterpret_cast<uint8_t*>(content.data()), static_cast<uint32_t>(content.size()),
                  false, false);
  const std::string path = writer_test::ScratchPath("added_fonts.pdf");
  CPDF_FileWriter writer(document_.get());
  ASSERT_EQ(writer.WriteToFile(CQZ_String8(path.c_str()), 0), 1);

  std::string fonts;
  ASSERT_EQ(writer_test::Run("pdffonts " + writer_test::Quote(path), &fonts), 0) << fonts;
  // Patterns for the tool's columns of name, type, encoding and embedding, where "no" says that
  // the font is not embedded. Two spaces and a star match one or more spaces, so the plain Arial
  // pattern cannot match the row of "Arial,Bold".
  for (const char* expected :
       {"Arial,Bold  *TrueType  *WinAnsi  *no", "Arial  *TrueType  *Custom  *no",
        "NanumGothic  *CID TrueType  *.*no", "Helvetica  *Type 1  *WinAnsi  *no"}) {
    EXPECT_TRUE(testing::internal::RE::PartialMatch(fonts, expected)) << expected << "\n" << fonts;
  }
  std::string text;
  ASSERT_EQ(writer_test::Run("pdftotext -enc UTF-8 " + writer_test::Quote(path) + " -", &text), 0);
  // The same four texts as above in UTF-8, the encoding asked of the tool. Finding them shows that
  // readers can get from the written codes back to Unicode.
  for (const char* expected : {"Bold Arial", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                               "\xED\x95\x9C\xEA\xB8\x80 Hangul", "Caf\xC3\xA9"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

}  // namespace

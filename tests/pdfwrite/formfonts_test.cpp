/*
 * Checks how fonts get into an interactive form and are found there again: choosing resource
 * names, creating the form's defaults, registering fonts under DR, and looking them up by name,
 * alias or charset. The last test follows a character through the appearance font map, which loads
 * a fallback font on demand and creates the form as a side effect. The default font depends on the
 * ANSI code page, so tests that rely on it hold a ScopedAnsiCodePage during the calls. Expected
 * names such as Libe and Nanu also depend on the fonts available to the test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "docfont_test_support.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/parser/cpdf_wordparser.h"
#include "pdfwrite/cpdf_appearancefontmap.h"
#include "pdfwrite/pdf_documentfonts.h"
#include "pdfwrite/pdf_formfonts.h"
#include "tests/pdf/pdf_test_support.h"

namespace {

using docfont_test::DocFontTest;
using docfont_test::ScopedAnsiCodePage;

std::string Str(const CQZ_String8& text) { return std::string(text.c_str(), text.GetLength()); }

// A set makes the comparison independent of dictionary order. A null dictionary gives an empty
// set, because position 0 ends the walk.
std::set<std::string> Keys(const CPDF_Dictionary* dict) {
  std::set<std::string> keys;
  int32_t position = dict ? dict->GetStartPosition() : 0;
  while (position) {
    CQZ_String8 key;
    dict->GetNextElement(position, key);
    keys.insert(Str(key));
  }
  return keys;
}

// Null if the form, its DR or the Font dictionary is missing, which Keys accepts.
CPDF_Dictionary* DRFonts(CPDF_Dictionary* acroform) {
  return acroform && acroform->GetDict("DR") ? acroform->GetDict("DR")->GetDict("Font") : nullptr;
}

// The base is cut or padded to the minimum length, then lengthened while the name is taken. F1
// with minimum 4 is padded with its next positions to F123, which is taken, so it becomes F1234.
// Helvetica is cut to Helv and, that being taken, takes its next letter. An empty base falls back
// to a prefix for the category, and without resources no name is taken.
TEST(ResourceNames, AreCutOrPaddedThenLengthenedUntilFree) {
  pdf_test::ObjectPtr resources = pdf_test::Parse(
      "<</Font<</Helv 1 0 R/F1 1 0 R/F123 1 0 R/ZiTi 1 0 R>>/ExtGState<</GS 1 0 R>>>>");
  const CPDF_Dictionary* dict = resources->GetDict();
  struct Case {
    const char* category;
    int32_t min_length;
    const char* base;
    bool with_resources;
    const char* name;
  };
  const Case cases[] = {
      {"Font", 4, "Ab", true, "Ab23"},         {"Font", 4, "Helvetica", true, "Helve"},
      {"Font", 4, "Helvetica", false, "Helv"}, {"Font", 4, "F1", true, "F1234"},
      {"Font", 0, "F1", true, "F12"},          {"Font", 4, "", true, "ZiTi4"},
      {"ExtGState", 0, "", true, "GS2"},       {"ColorSpace", 0, "", true, "CS"},
      {"Pattern", 2, "", true, "Re"},          {"Shading", 1, "Q", true, "Q"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(PDF_GenerateResourceName(c.with_resources ? dict : nullptr, c.category,
                                           c.min_length, c.base)),
              c.name)
        << c.category << " " << c.base;
  }
  pdf_test::ObjectPtr taken = pdf_test::Parse("<</Font<</Helv 1 0 R/Helve 1 0 R>>>>");
  // Helv and Helve are both taken, so one added letter is not enough.
  EXPECT_EQ(Str(PDF_GenerateResourceName(taken->GetDict(), "Font", 4, "Helvetica")), "Helvei");
}

// Each Windows code page maps to its charset number; 437 has none of its own in this mapping and
// gives 0, like 1252.
TEST(SystemCharset, FollowsTheAnsiCodePage) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},  {1250, 238},
      {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178},
      {1257, 186}, {1258, 163}, {1361, 130}, {437, 0},
  };
  for (const auto& c : cases) {
    ScopedAnsiCodePage code_page(c.first);
    EXPECT_EQ(PDF_GetSystemCharset(), c.second) << c.first;
  }
}

class FormFontTest : public DocFontTest {
 protected:
  // Read from the catalog at each call, so it shows whether a call has created the form; null
  // until then.
  CPDF_Dictionary* AcroForm() { return document_->GetRoot()->GetDict("AcroForm"); }

  // The form of the text, set as the catalog's AcroForm.
  CPDF_Dictionary* SetAcroForm(const std::string& text) {
    // The store is passed so that references in the text resolve to fonts already in this
    // document.
    pdf_test::ObjectPtr parsed = pdf_test::Parse(text, document_->GetStore());
    // The smart pointer gives up the form here because the document's store takes it over on the
    // next line; keeping both owners would free it twice.
    CPDF_Dictionary* form = parsed.release()->GetDict();
    document_->GetStore()->AddIndirectObject(form);
    // Replaces the form of the previous case, so one document can serve a whole table of cases.
    document_->GetRoot()->SetAtReference("AcroForm", document_->GetStore(), form->GetObjNum());
    return form;
  }

  // A font dictionary added to the document under the number it gets.
  uint32_t AddFontDict(const std::string& base_font) {
    // Not deleted here: the dictionary is handed to the store, and callers keep just its number.
    auto* dict = new CPDF_Dictionary;
    dict->SetAtName("Type", "Font");
    dict->SetAtName("Subtype", "Type1");
    dict->SetAtName("BaseFont", CQZ_String8(base_font.c_str()));
    return document_->GetStore()->AddIndirectObject(dict);
  }
};

// Helv is present for every code page. Code pages that call for another font add it beside Helv,
// and the default appearance names the added one.
TEST_F(FormFontTest, NewFormsGetDefaultResourcesAndAppearance) {
  struct Case {
    uint32_t code_page;
    const char* appearance;
    std::set<std::string> fonts;
  };
  const Case cases[] = {
      {1252, "/Helv 0 Tf 0 g", {"Helv"}},
      {1251, "/Libe 0 Tf 0 g", {"Helv", "Libe"}},
      {949, "/Nanu 0 Tf 0 g", {"Helv", "Nanu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    // The framework sets up the fixture once per test, so each case renews the document by hand;
    // otherwise the second case would find the first one's form.
    TearDown();
    SetUp();
    ScopedAnsiCodePage code_page(c.code_page);
    // Passed in as null: the call creates the form and returns it through this same variable.
    CPDF_Dictionary* acroform = nullptr;
    PDF_InitInteractiveForm(acroform, document_.get());
    ASSERT_NE(acroform, nullptr);
    EXPECT_EQ(AcroForm(), acroform);
    // GetElement does not follow the reference, so this shows that the catalog refers to the form
    // instead of containing it.
    EXPECT_EQ(document_->GetRoot()->GetElement("AcroForm")->GetType(), PDF_OBJECT_REFERENCE);
    EXPECT_EQ(Str(acroform->GetString("DA")), c.appearance);
    EXPECT_EQ(Keys(DRFonts(acroform)), c.fonts);
    CPDF_Dictionary* helv = DRFonts(acroform)->GetDict("Helv");
    EXPECT_EQ(Str(helv->GetString("BaseFont")), "Helvetica");
    EXPECT_EQ(Str(helv->GetString("Encoding")), "WinAnsiEncoding");
  }
}

// A form whose DR exists but that has no DA gets one that names a font,
// so that fields without a DA of their own can still be drawn; names from
// the document are escaped, so a crafted key adds no operators.
TEST_F(FormFontTest, FormsWithResourcesGetADefaultAppearanceWithAFont) {
  ScopedAnsiCodePage code_page(1252);
  const uint32_t helvetica = AddFontDict("Helvetica");
  const uint32_t times = AddFontDict("Times-Roman");
  struct Case {
    std::string form;
    const char* appearance;
    std::set<std::string> fonts;
  };
  // An existing Helvetica is reused under its own key. With Times alone, Helvetica is added beside
  // it, and a DA that is already there stays as it is, even though it names Times. In the crafted
  // key, #200 reads as a blank followed by the digit 0, so the decoded key looks like operators.
  const Case cases[] = {
      {"<</DR<</Font<</F1 " + std::to_string(helvetica) + " 0 R>>>>>>", "/F1 0 Tf 0 g", {"F1"}},
      {"<</DR<</Font<</Ti " + std::to_string(times) + " 0 R>>>>>>",
       "/Helv 0 Tf 0 g",
       {"Ti", "Helv"}},
      {"<</DR<<>>>>", "/Helv 0 Tf 0 g", {"Helv"}},
      {"<</DR<</Font<</X#200#20Tf#20#28pwn#29#20Tj " + std::to_string(helvetica) + " 0 R>>>>>>",
       "/X#200#20Tf#20#28pwn#29#20Tj 0 Tf 0 g",
       {"X 0 Tf (pwn) Tj"}},
      {"<</DR<</Font<</F1 " + std::to_string(times) + " 0 R>>>>/DA(/F1 12 Tf 1 0 0 rg)>>",
       "/F1 12 Tf 1 0 0 rg",
       {"F1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    CPDF_Dictionary* acroform = SetAcroForm(c.form);
    PDF_InitInteractiveForm(acroform, document_.get());
    const CQZ_String8 appearance = acroform->GetString("DA");
    EXPECT_EQ(Str(appearance), c.appearance);
    EXPECT_EQ(Keys(DRFonts(acroform)), c.fonts);
    // Splitting the DA into words shows what a reader would execute: an unescaped key would fall
    // apart and bring a second Tf.
    CPDF_WordParser words(appearance.AsView());
    int tf = 0;
    for (CQZ_String8View word = words.GetWord(); !word.IsEmpty(); word = words.GetWord())
      tf += word == "Tf";
    EXPECT_EQ(tf, 1);
  }
}

TEST_F(FormFontTest, FontsAreRegisteredOnceUnderNamesWithoutBlanks) {
  ScopedAnsiCodePage code_page(1252);
  CPDF_Dictionary* acroform = nullptr;
  PDF_InitInteractiveForm(acroform, document_.get());
  CPDF_Font* times = PDF_AddWindowsFont(
      document_.get(), docfont_test::Describe("Times New Roman", 400, false, 0, 0x12), false, true);
  ASSERT_NE(times, nullptr);
  CQZ_String8 alias;
  PDF_AddFormFont(acroform, document_.get(), times, &alias);
  // An empty alias asks for a name made from the font's own, cut to four characters.
  EXPECT_EQ(Str(alias), "Time");
  // The alias is both wish and result. The font is already registered, so the wish is dropped and
  // the existing name comes back, with no second entry.
  CQZ_String8 again("Other");
  PDF_AddFormFont(acroform, document_.get(), times, &again);
  EXPECT_EQ(Str(again), "Time");
  EXPECT_EQ(Keys(DRFonts(acroform)), (std::set<std::string>{"Helv", "Time"}));

  CPDF_Font* found = nullptr;
  CQZ_String8 key;
  EXPECT_TRUE(PDF_FindFormFontByName(acroform, document_.get(), "Times New Roman", &found, &key));
  // The same font object must come back, not another one loaded from the same dictionary.
  EXPECT_EQ(found, times);
  EXPECT_EQ(Str(key), "Time");
  EXPECT_FALSE(PDF_FindFormFontByName(acroform, document_.get(), "Courier", &found, &key));
  EXPECT_TRUE(PDF_FindFormFontAlias(acroform, times, &key));
  EXPECT_FALSE(PDF_FindFormFontAlias(nullptr, times, &key));

  CPDF_Font* courier = PDF_AddFormStandardFont(document_.get(), "Courier");
  // A free wish still goes through the minimum length of four, so F1 is padded to F123.
  CQZ_String8 wished("F1");
  PDF_AddFormFont(acroform, document_.get(), courier, &wished);
  EXPECT_EQ(Str(wished), "F123");
}

TEST_F(FormFontTest, CharsetFontsAreFoundInTheFormBeforeOneIsAdded) {
  ScopedAnsiCodePage code_page(1252);
  CPDF_Dictionary* acroform = nullptr;
  PDF_InitInteractiveForm(acroform, document_.get());
  // The highest object number serves as a witness: if it stays the same, the call added nothing to
  // the document.
  const uint32_t last = LastObjNum();
  CQZ_String8 alias;
  CPDF_Font* latin = PDF_GetFormFontForSystemCharset(acroform, document_.get(), &alias);
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(Str(alias), "Helv");
  EXPECT_EQ(LastObjNum(), last);

  // Charset 129 is Korean, which Helv cannot serve, so a font is added here. The later calls must
  // find that one.
  CPDF_Font* korean = PDF_GetFormFontForCharset(acroform, document_.get(), 129, &alias);
  ASSERT_NE(korean, nullptr);
  EXPECT_TRUE(korean->IsCIDFont());
  EXPECT_EQ(Str(alias), "Nanu");
  const uint32_t added = LastObjNum();
  CQZ_String8 found;
  EXPECT_EQ(PDF_FindFormFontByCharset(acroform, document_.get(), 129, &found), korean);
  EXPECT_EQ(Str(found), "Nanu");
  // The repeated request gives the same font and, as the next check shows, no new objects.
  EXPECT_EQ(PDF_GetFormFontForCharset(acroform, document_.get(), 129, &alias), korean);
  EXPECT_EQ(LastObjNum(), added);
}

// Charset 0 is answered with Helvetica, the others with an installed face. The test therefore
// needs Liberation Serif and a Nanum face to be present, and no Thai one.
TEST_F(FormFontTest, NativeFontNamesSkipVerticalAndMissingFaces) {
  QZ_SystemFontRequest found;
  EXPECT_EQ(Str(PDF_GetNativeFontName(0, &found)), "Helvetica");
  const CQZ_String8 korean = PDF_GetNativeFontName(129, &found);
  EXPECT_EQ(Str(korean).rfind("Nanum", 0), 0u);
  EXPECT_EQ(found.charset, 129);
  EXPECT_TRUE(PDF_LookupFontByCharset(0, 0, "Liberation Serif", &found));
  EXPECT_EQ(Str(found.face_name), "Liberation Serif");
  EXPECT_EQ(found.pitch_family & QZ_FAMILY_MASK, QZ_FF_ROMAN);
  EXPECT_FALSE(PDF_LookupFontByCharset(0, 0, "MS Mincho", &found));  // not installed here
  EXPECT_TRUE(PDF_GetNativeFontName(222, nullptr).IsEmpty());        // no Thai face in the folders
  EXPECT_EQ(PDF_AddNativeFont(222, document_.get()), nullptr);
}

// Index 0 is the font given to the map and index 1 the fallback chosen for the code page, here
// Korean. The order of the checks matters: the Latin ones come first, while the fallback is still
// unloaded.
TEST_F(FormFontTest, FallbackFontLoadsOnlyForCharactersFontZeroLacks) {
  ScopedAnsiCodePage code_page(949);
  CPDF_Font* helvetica = PDF_AddFormStandardFont(document_.get(), "Helvetica");
  ASSERT_NE(helvetica, nullptr);
  CPDF_Dictionary* resources = pdf_test::Parse("<</Font<<>>>>").release()->GetDict();
  // Declared before the map, so the resources outlive the map that holds a plain pointer to them.
  pdf_test::ObjectPtr owner(resources);
  CPDF_AppearanceFontMap map(document_.get(), resources, helvetica, "Helv");
  CPDF_AppearanceTextProvider provider(&map);

  EXPECT_EQ(provider.GetCharFontIndex('A', 1, 0), 0);
  // 667 is the width of A in Helvetica, in thousandths of the font size.
  EXPECT_EQ(provider.GetCharWidth(0, 'A', 0), 667);
  EXPECT_EQ(provider.GetTypeAscent(0), helvetica->GetAscent());
  EXPECT_EQ(provider.GetTypeDescent(0), helvetica->GetDescent());
  EXPECT_EQ(AcroForm(), nullptr);  // nothing needed the fallback font

  // A Hangul syllable is missing from Helvetica, so this call loads the fallback font.
  EXPECT_EQ(provider.GetCharFontIndex(u'\uAC00', 1, 0), 1);
  ASSERT_NE(map.GetFont(1), nullptr);
  EXPECT_TRUE(map.GetFont(1)->IsCIDFont());
  const CQZ_String8 alias = map.GetFontAlias(1);
  EXPECT_FALSE(alias.IsEmpty());
  // The fallback has to be in the caller's resources under its alias, or text drawn with that name
  // would find no font.
  EXPECT_EQ(resources->GetDict("Font")->GetDict(alias.AsView()), map.GetFont(1)->GetFontDict());
  EXPECT_NE(AcroForm(), nullptr);
  EXPECT_GT(provider.GetCharWidth(1, u'\uAC00', 0), 0);
  // A font that lacks the character reports width 0 instead of a substitute's width.
  EXPECT_EQ(provider.GetCharWidth(0, u'\uAC00', 0), 0);
  // The Thai letter is in neither font, and -1 says so; there is no third font to try.
  EXPECT_EQ(provider.GetCharFontIndex(u'\u0E01', 1, 0), -1);
  EXPECT_EQ(map.GetFont(2), nullptr);
  EXPECT_TRUE(map.GetFontAlias(2).IsEmpty());
  // An index without a font gives null, an empty alias or zero rather than failing.
  EXPECT_EQ(provider.GetTypeAscent(2), 0);

  // With no resources there is nowhere to register a fallback, so index 1 stays empty even under
  // the Korean code page.
  CPDF_AppearanceFontMap without_resources(document_.get(), nullptr, helvetica, "Helv");
  EXPECT_EQ(without_resources.GetFont(1), nullptr);
  EXPECT_TRUE(without_resources.GetFontAlias(1).IsEmpty());
}

}  // namespace

/*
 * Runs font lookup, measurement and document font creation on top of real GDI, so the expected
 * values depend on the fonts installed in the environment. The suite installs the system back ends
 * once; each test then gets its own page module and empty document. A font request is either
 * filled in by hand or completed by the TrueType search, and PDF_AddWindowsFont turns it into a
 * PDF font whose dictionaries the tests read back.
 */
#include <windows.h>

#include <cstdlib>
#include <string>

#include "base/win32/cqz_win32os.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/pdf_documentfonts.h"
#include "pdfwrite/pdf_formfonts.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_winfontmapper.h"
#include "render/font/qz_fontnames.h"
#include "render/font/win32/cqz_gdifontlookup.h"
#include "render/font/win32/cqz_gdifontmetrics.h"
#include "support/win_gtest.h"

namespace {

std::string Str(const CQZ_String8& text) { return std::string(text.c_str(), text.GetLength()); }

QZ_SystemFontRequest Describe(const char* face, int32_t weight, bool italic, uint8_t charset,
                              uint8_t pitch_family) {
  return QZ_SystemFontRequest{CQZ_String8(face), weight, italic, charset, pitch_family};
}

class GdiDocFonts : public ::testing::Test {
 protected:
  // Nothing in the fixture undoes these installations, so they hold for the tests that follow in
  // the same process.
  static void SetUpTestSuite() {
    QZ_InstallWin32OS();
    QZ_InstallGdiFontLookup();
    QZ_InstallGdiFontMetrics();
    QZ_SetBuiltinFontFolder("Z:/usr/share/fonts/type1/urw-base35/");
  }
  void SetUp() override {
    CPDF_ModuleManager::Create()->InitPageModule();
    document_ = new CPDF_Document(nullptr);
    document_->CreateNewDoc();
  }
  void TearDown() override {
    // The document is deleted while the module manager it was created under still exists. The font
    // manager goes last, so the next test does not inherit it.
    delete document_;
    CPDF_ModuleManager::Destroy();
    QZ_DestroyFontMgr();
  }

  CPDF_Document* document_ = nullptr;
};

// Arial is Arimo in the prefix: its head box, cap height and advances of
// 2048 units per em, scaled to 1000 (GDI rounds through its own hinting,
// hence the tolerance). The advances and cap height are those of Liberation
// Sans, the native stand-in; the box is Arimo's own, wider for its
// Hebrew, Greek and Cyrillic.
TEST_F(GdiDocFonts, MeasuresAsTheNativeStandIn) {
  IQZ_MeasuredFont* font =
      QZ_GetFontMetricsSource()->CreateMeasuredFont(Describe("Arial", 400, false, 0, 0x22));
  ASSERT_NE(font, nullptr);
  QZ_OutlineFontMetrics metrics;
  ASSERT_TRUE(font->GetOutlineMetrics(&metrics));
  EXPECT_NEAR(metrics.box_left, -544, 2);
  EXPECT_NEAR(metrics.box_bottom, -389, 2);
  EXPECT_NEAR(metrics.box_right, 2797, 2);
  EXPECT_NEAR(metrics.box_top, 1043, 2);
  EXPECT_NEAR(metrics.cap_height, 688, 2);
  EXPECT_EQ(metrics.italic_angle, 0);
  int32_t widths[3] = {};
  ASSERT_TRUE(font->GetCharWidths('A', 'C', widths));
  // Widths are stored from the first character asked for: index 0 is 'A' and index 2 is 'C'.
  EXPECT_NEAR(widths[0], 667, 1);
  EXPECT_NEAR(widths[2], 722, 1);
  // The range 10 to 300 goes beyond single-byte codes and would need 291 entries. The refusal has
  // to come before anything is written, because the array holds three.
  EXPECT_FALSE(font->GetCharWidths(10, 300, widths));
  delete font;
}

TEST_F(GdiDocFonts, FindsTrueTypeFacesByCharsetAndName) {
  // With an empty face name the charset alone drives the search, and the face found is written
  // back into the request.
  QZ_SystemFontRequest korean = Describe("", 0, false, QZ_CHARSET_HANGUL, 0);
  ASSERT_TRUE(PDF_FindTrueTypeFont(&korean));
  EXPECT_EQ(korean.charset, QZ_CHARSET_HANGUL);
  // GDI lists East Asian faces a second time with a leading '@' for vertical writing; the search
  // must not return one of those.
  EXPECT_EQ(Str(korean.face_name).find('@'), std::string::npos);
  QZ_SystemFontRequest arial = Describe("Arial", 0, false, 0, 0);
  ASSERT_TRUE(PDF_FindTrueTypeFont(&arial));
  EXPECT_EQ(Str(arial.face_name), "Arial");
  QZ_SystemFontRequest missing = Describe("No Such Face", 0, false, 0, 0);
  EXPECT_FALSE(PDF_FindTrueTypeFont(&missing));
  // A failed search leaves the requested name as it was.
  EXPECT_EQ(Str(missing.face_name), "No Such Face");
}

TEST_F(GdiDocFonts, AddsMeasuredFontsToDocuments) {
  CPDF_Font* arial =
      PDF_AddWindowsFont(document_, Describe("Arial", 700, true, 0, 0x22), false, true);
  ASSERT_NE(arial, nullptr);
  CPDF_Dictionary* dict = arial->GetFontDict();
  EXPECT_EQ(Str(dict->GetString("BaseFont")), "Arial,BoldItalic");
  // The descriptor flags add up as 32 for nonsymbolic and 64 for italic; bold shows in the name,
  // not here.
  EXPECT_EQ(dict->GetDict("FontDescriptor")->GetInteger("Flags"), 96);
  // Codes 32 to 255 make 224 widths, so the width of 'A' (65) is at index 33.
  ASSERT_EQ(dict->GetArray("Widths")->GetCount(), 224);
  EXPECT_GT(dict->GetArray("Widths")->GetInteger('A' - 32), 600);

  QZ_SystemFontRequest korean = Describe("", 0, false, QZ_CHARSET_HANGUL, 0);
  ASSERT_TRUE(PDF_FindTrueTypeFont(&korean));
  CPDF_Font* type0 = PDF_AddWindowsFont(document_, korean, false, true);
  ASSERT_NE(type0, nullptr);
  EXPECT_EQ(Str(type0->GetFontDict()->GetString("Encoding")), "KSCms-UHC-H");
  // A composite font keeps its widths in the descendant font, not at the top level as the simple
  // font above does.
  CPDF_Array* widths = type0->GetFontDict()->GetArray("DescendantFonts")->GetDict(0)->GetArray("W");
  ASSERT_NE(widths, nullptr);
  // A W array opens with the first CID it covers, here 1.
  EXPECT_EQ(widths->GetInteger(0), 1);
}

TEST_F(GdiDocFonts, NewFormsFollowTheSystemCodePage) {
  EXPECT_EQ(PDF_GetSystemCharset(), QZ_AnsiCodePageToCharset(GetACP()));
  // Passed by reference: the call creates the form dictionary and stores it here.
  CPDF_Dictionary* acroform = nullptr;
  PDF_InitInteractiveForm(acroform, document_);
  ASSERT_NE(acroform, nullptr);
  // The font name in the default appearance may vary with the code page, so just its shape is
  // checked: a name, size 0 (automatic) and black fill. Helv is expected in the resources in any
  // case.
  const std::string appearance = Str(acroform->GetString("DA"));
  EXPECT_EQ(appearance.rfind("/", 0), 0u) << appearance;
  EXPECT_NE(appearance.find(" 0 Tf 0 g"), std::string::npos) << appearance;
  EXPECT_NE(acroform->GetDict("DR")->GetDict("Font")->GetDict("Helv"), nullptr);
}

}  // namespace

// Text in fonts without a program, rendered under the render engine (which
// installs the system's fonts as the program does) against both oracle
// tools: the standard faces, their aliases, and fonts the system lacks,
// which fall to the built-in faces in the style the name and the
// descriptor decide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_graphicstates.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/font/cqz_font.h"

#include "tests/render/pdfrender/generated_pdf.h"

namespace {

using generated_pdf::OnePage;

class SubstituteFont : public generated_pdf::EngineSuite {};

struct FontCase {
  const char* base_font;
  const char* subtype;
  // Descriptor flags and stem width; no descriptor when the flags are 0.
  int flags;
  int stem_v;
  const char* face_family;  // of the face drawn
  long face_style;          // its FreeType style flags: bold 2, italic 1
};

// A font dictionary (object 5) with its descriptor (object 6) when asked.
std::vector<std::string> FontObjects(const FontCase& c) {
  std::string font = std::string("<< /Type /Font /Subtype /") + c.subtype + " /BaseFont /" +
                     c.base_font + " /Encoding /WinAnsiEncoding";
  if (c.flags == 0) return {font + " >>"};
  return {font + " /FontDescriptor 6 0 R >>",
          std::string("<< /Type /FontDescriptor /FontName /") + c.base_font + " /Flags " +
              std::to_string(c.flags) +
              " /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200"
              " /CapHeight 700 /StemV " +
              std::to_string(c.stem_v) + " >>"};
}

FT_Face FaceOfFirstText(CPDF_Page& page) {
  for (CPDF_PageObjectHolder::Position node = page.GetObjectList().GetHead(); node;
       node = node->next) {
    const CPDF_PageObject* object = CPDF_PageObjectHolder::GetObjectAt(node);
    if (object->GetType() != PDF_PAGEOBJ_TEXT) continue;
    const CPDF_TextStateData* state = object->text_state.GetObject();
    return state && state->font ? state->font->GetFont()->GetFace() : nullptr;
  }
  return nullptr;
}

// The faces the fonts draw with, and where their text ends against both
// tools (which draw other faces of the same metrics, so outlines differ but
// the ends agree): a face of the wrong widths runs past its place.
TEST_F(SubstituteFont, FacesAndTextExtents) {
  ASSERT_TRUE(EngineReady());
  const FontCase cases[] = {
      {"Times-Roman", "Type1", 0, 0, "Liberation Serif", 0},
      {"Times-Bold", "Type1", 0, 0, "Liberation Serif", 2},
      {"Times-Italic", "Type1", 0, 0, "Liberation Serif", 1},
      {"Times-BoldItalic", "Type1", 0, 0, "Liberation Serif", 3},
      {"Helvetica", "Type1", 0, 0, "Liberation Sans", 0},
      {"Helvetica-Bold", "Type1", 0, 0, "Liberation Sans", 2},
      {"Helvetica-Oblique", "Type1", 0, 0, "Liberation Sans", 1},
      {"Helvetica-BoldOblique", "Type1", 0, 0, "Liberation Sans", 3},
      {"Courier", "Type1", 0, 0, "Liberation Mono", 0},
      {"Courier-Bold", "Type1", 0, 0, "Liberation Mono", 2},
      {"Courier-Oblique", "Type1", 0, 0, "Liberation Mono", 1},
      {"Courier-BoldOblique", "Type1", 0, 0, "Liberation Mono", 3},
      {"Arial,Bold", "TrueType", 0, 0, "Liberation Sans", 2},
      {"TimesNewRoman,Italic", "TrueType", 0, 0, "Liberation Serif", 1},
      // Not installed: the built-in sans and serif faces, bold by the name
      // and the stem width, italic by the flag.
      {"Futura-Bold", "Type1", 0x20, 140, "Nimbus Sans", 2},
      {"Bodoni-Bold", "Type1", 0x22, 140, "Nimbus Roman", 2},
      {"Bodoni", "Type1", 0x62, 80, "Nimbus Roman", 1},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.base_font);
    generated_pdf::GeneratedPage page(OnePage("BT /F1 30 Tf 4 60 Td (Rag) Tj 0 -40 Td (fix) Tj ET",
                                              "<< /Font << /F1 5 0 R >> >>", FontObjects(c)));
    ASSERT_TRUE(page.loaded());
    FT_Face face = FaceOfFirstText(page.page());
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, c.face_family);
    EXPECT_EQ(face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC), c.face_style);
    CQZ_Bitmap bitmap;
    ASSERT_TRUE(page.Render(&bitmap));
    const generated_pdf::Ink ours = generated_pdf::InkOf(render_harness::ToPnm(bitmap));
    const std::vector<generated_pdf::Ink> references = generated_pdf::OracleInks(page);
    ASSERT_FALSE(references.empty());
    int closest = 1000;
    for (const generated_pdf::Ink& ink : references)
      closest = std::min(closest, std::abs(ours.right - ink.right));
    EXPECT_LE(closest, 2) << "text ends at " << ours.right;
  }
}

}  // namespace

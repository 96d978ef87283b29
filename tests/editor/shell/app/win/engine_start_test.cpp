// The engine the program starts finds the system's installed fonts: a font
// a document names without embedding it is drawn with the face the system
// gives for it, not with a built-in stand-in.
#include <windows.h>

#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_substfont.h"
#include "support/win_gtest.h"

namespace {

TEST(PdfEngineStart, FontsThatAreNotEmbeddedTakeTheInstalledFaces) {
  CKWE_ToolMgr tools;
  tools.StartPdfEngine();
  // The Windows faces of the standard fonts, as the prefix gives them.
  const struct {
    const char* name;
    const char* face;
  } cases[] = {{"Times-Roman", "Tinos"}, {"Helvetica", "Arimo"}, {"Courier", "Cousine"}};
  for (const auto& c : cases) {
    CQZ_SubstFont subst;
    FT_Face face = QZ_GetFontMgr()->FindSubstFont(c.name, false, 0x20, 0, 0, 0, &subst);
    ASSERT_NE(face, nullptr) << c.name;
    EXPECT_STREQ(face->family_name, c.face) << c.name;
    QZ_GetFontMgr()->ReleaseFace(face);
  }
  tools.StopPdfEngine();
}

}  // namespace

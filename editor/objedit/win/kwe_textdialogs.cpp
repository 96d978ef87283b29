/*
 * Runs the text dialogs modally for one text object and turns their glyph rows into results. Both
 * editing dialogs take the same path: refuse a text without a font, fill the row from the text,
 * show it, and read the row back only after OK.
 */
#include "editor/objedit/win/kwe_textdialogs.h"

#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/dialogs/kwe_glyphrow.h"
#include "editor/shell/dialogs/win/ckwe_textdialogs.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

CPDF_Font* FontOf(const CPDF_TextObject* text) {
  return text && text->text_state ? text->text_state->font : nullptr;
}

}  // namespace

bool KWE_RunSplitTextDialog(CKWE_PageCanvas* canvas, const CPDF_TextObject* text,
                            std::vector<int>* cuts) {
  if (!FontOf(text)) return false;
  CKWE_SplitTextDlg dialog(canvas);
  dialog.Row().Items() = KWE_GlyphItemsFromText(text, false);
  dialog.SetFont(FontOf(text));
  if (dialog.DoModal() != IDOK) return false;
  *cuts = dialog.Row().Marks();
  return true;
}

bool KWE_RunGraphicKeyboard(CKWE_PageCanvas* canvas, const CPDF_TextObject* text,
                            std::vector<CQZ_String8>* segments, std::vector<float>* kernings) {
  if (!FontOf(text)) return false;
  CKWE_GraphicKeyboardDlg dialog(canvas);
  dialog.Row().Items() = KWE_GlyphItemsFromText(text, true);
  dialog.SetFont(FontOf(text));
  if (dialog.DoModal() != IDOK) return false;
  // Cancel has left both outputs as they were; after OK the conversion can still fail, so the
  // caller must check the result.
  return KWE_SegmentsFromGlyphItems(dialog.Row().Items(), FontOf(text), segments, kernings);
}

void KWE_ShowTextHelp(CWnd* parent) {
  CKWE_TextHelpDlg dialog(parent);
  dialog.DoModal();
}

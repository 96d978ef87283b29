/*
 * Changes one property of a text object at a time: its string, render mode, spacing, font, size or
 * horizontal scale. Numbers arrive as typed text and are converted here. Setters that write into
 * the text state obtain it through WritableState and finish with Recompute, because the object's
 * position data depends on those values. The string setter instead hands parsed segments to the
 * object.
 */
#include "editor/objedit/kwe_textsetters.h"

#include <cstdlib>
#include <vector>

#include "editor/objedit/kwe_textform.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_textobject.h"

namespace {

// The writable text state with graph-state data present, or null.
CPDF_TextStateData* WritableState(CPDF_TextObject* text) {
  if (!text || !text->text_state) return nullptr;
  if (!text->graph_state) text->graph_state.GetWritable();
  return text->text_state.GetWritable();
}

void Recompute(CPDF_TextObject* text) { text->CalcPositionData(nullptr, nullptr, 1); }

}  // namespace

// The whole form is parsed before the object is touched, so a refused string leaves the old
// content in place. An empty form parses but has no characters and counts as unchanged.
int KWE_SetTextString(CPDF_TextObject* text, const CQZ_String8& form) {
  CPDF_Font* font = text && text->text_state ? text->text_state->font : nullptr;
  if (!font) return KWE_TEXT_REFUSED;
  CKWE_TextStringParser parser(form, 0, -1, font);
  if (!parser.Parse()) return KWE_TEXT_REFUSED;
  if (!parser.HasChars()) return KWE_TEXT_UNCHANGED;
  return parser.ApplyTo(text) ? KWE_TEXT_SET : KWE_TEXT_REFUSED;
}

// The mode is stored unchecked; KWE_ApplyTextRow limits it to 0 to 3 beforehand.
void KWE_SetTextRenderMode(CPDF_TextObject* text, int mode) {
  CPDF_TextStateData* state = WritableState(text);
  if (!state) return;
  state->render_mode = mode;
  Recompute(text);
}

void KWE_SetTextCharSpace(CPDF_TextObject* text, const char* number) {
  CPDF_TextStateData* state = WritableState(text);
  if (!state) return;
  // Null or text that is no number gives 0, which is a valid spacing and is stored.
  state->char_space = static_cast<float>(std::atof(number ? number : ""));
  Recompute(text);
}

void KWE_SetTextWordSpace(CPDF_TextObject* text, const char* number) {
  CPDF_TextStateData* state = WritableState(text);
  if (!state) return;
  state->word_space = static_cast<float>(std::atof(number ? number : ""));
  Recompute(text);
}

int KWE_SetTextFont(CPDF_TextObject* text, CPDF_Font* font) {
  if (!text || !text->text_state || !font) return KWE_FONT_OTHER_FAMILY;
  CPDF_Font* old = text->text_state->font;
  if (old == font) return KWE_FONT_SET;
  if (old && old->IsCIDFont() != font->IsCIDFont()) return KWE_FONT_OTHER_FAMILY;
  // The codes of the old font mean other characters in the new one: each
  // character goes over by its Unicode value, kerning stays.
  std::vector<CQZ_String8> segments(1);
  std::vector<float> kernings;
  for (int32_t i = 0; i < text->CountItems(); ++i) {
    uint32_t code = 0;
    float x = 0, y = 0;
    text->GetItemInfo(i, code, x, y);
    // A kerning item closes the current segment and opens the next: A, 50, B become segments {A}
    // and {B}.
    if (code == PDF_KERNING_CODE) {
      kernings.push_back(x);
      segments.emplace_back();
      continue;
    }
    CQZ_String16 unicode = old ? old->UnicodeFromCharCode(code) : CQZ_String16();
    const int32_t newCode = unicode.IsEmpty() ? -1 : font->CharCodeFromUnicode(unicode[0]);
    // Nothing has been written yet, so one missing character leaves the object entirely as it was.
    if (newCode < 0) return KWE_FONT_MISSING_CHARS;
    font->AppendChar(&segments.back(), static_cast<uint32_t>(newCode));
  }
  // Gives the last segment its value, since SetSegments receives one kerning per segment.
  kernings.push_back(0);
  CPDF_TextStateData* state = WritableState(text);
  if (!state) return KWE_FONT_OTHER_FAMILY;
  state->font = font;
  if (text->CountItems() > 0)
    text->SetSegments(segments.data(), kernings.data(), static_cast<int32_t>(segments.size()));
  Recompute(text);
  return KWE_FONT_SET;
}

bool KWE_SetTextFontSize(CPDF_TextObject* text, const char* number) {
  const float wanted = static_cast<float>(std::atof(number ? number : ""));
  if (wanted == 0 || !text || !text->text_state) return false;
  const float vertical = text->text_state.GetFontSizeV();
  if (vertical == 0) return false;
  CPDF_TextStateData* state = WritableState(text);
  if (!state) return false;
  // The vertical size can differ from font_size, so the stored size is scaled by the ratio. With
  // font_size 2 shown as 12, a wanted 18 stores 2 * 18 / 12 = 3.
  state->font_size = state->font_size * wanted / vertical;
  Recompute(text);
  return true;
}

bool KWE_SetTextHorizontalScale(CPDF_TextObject* text, const char* percent) {
  const int wanted = std::atoi(percent ? percent : "");
  if (wanted == 0 || !text || !text->text_state) return false;
  const float vertical = text->text_state.GetFontSizeV();
  const float horizontal = text->text_state.GetFontSizeH();
  if (vertical == 0 || horizontal == 0) return false;
  CPDF_TextStateData* state = WritableState(text);
  if (!state) return false;
  // Scales from the present width to the wanted share of the height. For vertical 10, horizontal
  // 20 and 150 percent the factor is 10 * 150 / 20 * 0.01 = 0.75, which brings 20 to 15.
  const float factor = vertical * static_cast<float>(wanted) / horizontal * 0.01f;
  // The entries of the baseline direction, those the horizontal size reads.
  state->matrix[0] *= factor;
  state->matrix[2] *= factor;
  Recompute(text);
  return true;
}

// Stops at the first kerning item, and one with value 0 counts too.
bool KWE_HasPositionAdjustments(const CPDF_TextObject* text) {
  if (!text) return false;
  for (int32_t i = 0; i < text->CountItems(); ++i) {
    uint32_t code = 0;
    float x = 0, y = 0;
    text->GetItemInfo(i, code, x, y);
    if (code == PDF_KERNING_CODE) return true;
  }
  return false;
}

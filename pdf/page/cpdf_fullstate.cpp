/*
 * Carries the content interpreter's current state and applies ExtGState dictionaries to it. Copy
 * shares the counted records and copies the plain text and matrix fields. Changes to a stroke or
 * dash first compare with what is held, so that an unchanged record stays shared. ProcessExtGState
 * walks a dictionary once, sending each known key to its record and ignoring the rest.
 */
#include "pdf/page/cpdf_fullstate.h"

#include <algorithm>

#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_streamcontentparser.h"

namespace {

// Packs a key's first four bytes so that it can be switched on. Longer keys are cut, so SMask is
// matched as "SMas", while SM stays distinct through its zero bytes.
uint32_t PackKey(CQZ_String8View key) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | key.GetAt(i);
  return value;
}

// Computes the case labels and must agree with PackKey: "LW" is 0x4C570000 in both. The pointer
// stops at the terminator, so short texts are padded with zeros and not read past their end.
constexpr uint32_t Key(const char* text) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value <<= 8;
    if (*text) value |= static_cast<uint8_t>(*text++);
  }
  return value;
}

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// A name means the identity or the default: no object is kept for it.
CPDF_Object* FunctionOrNull(CPDF_Object* value) {
  return value->GetType() == PDF_OBJECT_NAME ? nullptr : value;
}

}  // namespace

// A field added to the struct must be copied here as well, or it is lost when the state is saved
// and restored.
void CPDF_FullState::Copy(const CPDF_FullState& other) {
  CopyStates(other);
  text_matrix = other.text_matrix;
  ctm = other.ctm;
  text_x = other.text_x;
  text_y = other.text_y;
  text_line_x = other.text_line_x;
  text_line_y = other.text_line_y;
  text_leading = other.text_leading;
  text_rise = other.text_rise;
  text_horz_scale = other.text_horz_scale;
}

// Whether the style's dashes are those the array and phase set.
static bool HoldsDash(const CQZ_StrokeStyle& style, const CPDF_Array* dash, float phase,
                      float scale) {
  // The count is compared first, so the loop reads only dashes that both sides have. The products
  // are formed just as SetLineDash forms them, which is why exact comparison works.
  if (style.dash_count != dash->GetCount() || style.dash_phase != phase * scale) return false;
  for (int32_t i = 0; i < style.dash_count; ++i) {
    if (style.dash_array[i] != dash->GetNumber(i) * scale) return false;
  }
  return true;
}

void CPDF_FullState::SetLineDash(const CPDF_Array* dash, float phase, float scale) {
  // Tested before GetWritable, which could give this state a record of its own for no change.
  if (graph_state && HoldsDash(graph_state->style, dash, phase, scale)) return;
  CPDF_GraphStateData* data = graph_state.GetWritable();
  if (!data) return;
  data->style.dash_phase = phase * scale;
  // Entries are written only after the style has accepted the new count.
  if (!data->style.SetDashCount(dash->GetCount())) return;
  for (int32_t i = 0; i < dash->GetCount(); ++i)
    data->style.dash_array[i] = dash->GetNumber(i) * scale;
}

// Entries are applied in the dictionary's own order, which is arbitrary. Where two keys set one
// field, the weaker key checks for the stronger one, so the result does not depend on which comes
// first.
void CPDF_FullState::ProcessExtGState(CPDF_Dictionary* gs, CPDF_StreamContentParser* parser) {
  CPDF_GeneralStateData* general = general_state.GetWritable();
  if (!general) return;
  int32_t position = gs->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* element = gs->GetNextElement(position, key);
    CPDF_Object* value = element ? element->GetDirect() : nullptr;
    // GetNextElement has already moved the position on, so skipping an entry cannot stall the
    // loop.
    if (!value || value->GetType() == PDF_OBJECT_NULL) continue;
    switch (PackKey(key)) {
      case Key("LW"):
        SetStrokeField(&CQZ_StrokeStyle::line_width, value->GetNumber());
        break;
      case Key("LC"):
        SetStrokeField(&CQZ_StrokeStyle::line_cap, value->GetInteger());
        break;
      case Key("LJ"):
        SetStrokeField(&CQZ_StrokeStyle::line_join, value->GetInteger());
        break;
      case Key("ML"):
        SetStrokeField(&CQZ_StrokeStyle::miter_limit, value->GetNumber());
        break;
      case Key("D"): {
        CPDF_Array* dash = value->AsArray();
        CPDF_Array* pattern = dash ? dash->GetArray(0) : nullptr;
        // The value is an array of the dash array and the phase, so [[3 2] 1] sets dashes 3 and 2
        // with phase 1, unscaled.
        if (pattern) SetLineDash(pattern, dash->GetNumber(1), 1);
        break;
      }
      case Key("RI"):
        general_state.SetRenderIntent(value->GetString());
        break;
      case Key("Font"): {
        CPDF_Array* font = value->AsArray();
        if (!font) break;
        CPDF_TextStateData* text = text_state.GetWritable();
        if (!text) break;
        text->font_size = font->GetNumber(1);
        text->font = parser->FindFontForExtGState(font->GetElementValue(0));
        break;
      }
      case Key("BM"): {
        CPDF_Array* modes = value->AsArray();
        // Of an array of blend modes only the first is used.
        general->SetBlendMode(modes ? modes->GetString(0) : value->GetString());
        // Types 0 and 1, Normal and Multiply, leave the holder unmarked.
        if (general->blend_type > 1) parser->GetHolder()->SetBlendMode();
        break;
      }
      case Key("SMas"):
        general->soft_mask = value->GetType() == PDF_OBJECT_DICTIONARY
                                 ? static_cast<CPDF_Dictionary*>(value)
                                 : nullptr;
        // The mask is placed by the matrix in force when it is set; later changes of ctm must not
        // move it. A value that is not a dictionary, such as the name None, clears the mask.
        general->smask_matrix = ctm;
        break;
      case Key("CA"):
        general->stroke_alpha = Clamp01(value->GetNumber());
        break;
      case Key("ca"):
        general->fill_alpha = Clamp01(value->GetNumber());
        break;
      case Key("OP"):
        general->stroke_op = value->GetInteger();
        // OP alone sets both overprint flags; with op present, the fill flag is left to that key.
        if (!gs->KeyExist("op")) general->fill_op = general->stroke_op;
        break;
      case Key("op"):
        general->fill_op = value->GetInteger();
        break;
      case Key("OPM"):
        general->op_mode = value->GetInteger();
        break;
      case Key("SA"):
        general->stroke_adjust = value->GetInteger();
        break;
      case Key("AIS"):
        general->alpha_source = value->GetInteger();
        break;
      case Key("TK"):
        general->text_knockout = value->GetInteger();
        break;
      case Key("SM"):
        general->smoothness = value->GetNumber();
        break;
      case Key("FL"):
        general->flatness = value->GetNumber();
        break;
      case Key("HT"):
        general->halftone = value;
        break;
      case Key("TR"):
        // TR2 wins over TR even if it came earlier in the dictionary. BG2 and UCR2 below win in
        // the same way.
        if (!gs->KeyExist("TR2")) general->transfer = FunctionOrNull(value);
        break;
      case Key("TR2"):
        general->transfer = FunctionOrNull(value);
        break;
      case Key("BG"):
        if (!gs->KeyExist("BG2")) general->black_generation = value;
        break;
      case Key("BG2"):
        general->black_generation = value;
        break;
      case Key("UCR"):
        if (!gs->KeyExist("UCR2")) general->undercolor_removal = value;
        break;
      case Key("UCR2"):
        general->undercolor_removal = value;
        break;
    }
  }
}

// The graphics state of the content interpreter: the five shared records
// plus the text and transformation state of PDF content, saved and restored
// whole by q and Q.
#pragma once

#include "base/cqz_affinematrix.h"
#include "pdf/page/cpdf_graphicstates.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_StreamContentParser;

struct CPDF_FullState : CPDF_GraphicStates, CQZ_Allocated {
  CQZ_AffineMatrix text_matrix;
  CQZ_AffineMatrix ctm;
  float text_x = 0;
  float text_y = 0;
  float text_line_x = 0;
  float text_line_y = 0;
  float text_leading = 0;
  float text_rise = 0;
  float text_horz_scale = 1;

  void Copy(const CPDF_FullState& other);
  // Sets a field of the stroke style. A record that already holds the value
  // is left as it is, so that it stays shared with the objects drawn before.
  template <class T>
  void SetStrokeField(T CQZ_StrokeStyle::*field, T value) {
    if (graph_state && graph_state->style.*field == value) return;
    if (CPDF_GraphStateData* data = graph_state.GetWritable()) data->style.*field = value;
  }
  // The dash array's numbers and the phase, each times scale; a record that
  // already holds them is left shared.
  void SetLineDash(const CPDF_Array* dash, float phase, float scale);
  // Applies an ExtGState dictionary; fonts are found and the blend flag set
  // through the parser.
  void ProcessExtGState(CPDF_Dictionary* gs, CPDF_StreamContentParser* parser);
};

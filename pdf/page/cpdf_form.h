// The content of a form XObject (or of a Type 3 glyph, a tiling pattern or
// an appearance stream) as page objects.
#pragma once

#include "pdf/page/cpdf_pageobjectholder.h"

class CPDF_Type3Char;
struct CPDF_FullState;
struct CPDF_ParseOptions;
struct CQZ_AffineMatrix;

class CPDF_Form : public CPDF_PageObjectHolder {
 public:
  CPDF_Form(CPDF_Document* document, CPDF_Dictionary* page_resources, CPDF_Stream* form_stream,
            IPDF_ResourceLoader* loader);

  // The parent state and matrix place the form's content; a Type 3 record
  // receives the glyph's d0/d1 values.
  void StartParse(const CPDF_FullState* parent_state, const CQZ_AffineMatrix* parent_matrix,
                  CPDF_Type3Char* type3_char, const CPDF_ParseOptions* options);
  void ParseContent(const CPDF_FullState* parent_state, const CQZ_AffineMatrix* parent_matrix,
                    CPDF_Type3Char* type3_char, const CPDF_ParseOptions* options);
  // A new unparsed form over the same stream holding clones of the objects;
  // null when memory runs out.
  CPDF_Form* Clone() const;
  // The form's BBox through its Matrix: all of its objects that can show lie
  // there. False for a form without a BBox.
  bool GetVisibleBox(CQZ_RectF& box) const;
};

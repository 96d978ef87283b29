/*
 * Collects the object numbers of the PDF objects behind a font or page object held in memory, in
 * the array type that the optimiser takes as its keep list. Only the top objects are listed, since
 * the optimiser marks what they reach by itself. Numbers are appended, and repeats are harmless
 * there because a marked object is skipped.
 */
#include "editor/services/optimize/kwe_heldobjects.h"

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_form.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pattern.h"

namespace {

// Number 0 means a direct object, which has no number of its own to keep.
void AddNumber(const CPDF_Object* object, CQZ_TypedArray<uint32_t>& numbers) {
  if (object && object->GetObjNum() != 0) numbers.Add(object->GetObjNum());
}

// A shading pattern has a shading object besides its pattern object, and either may be indirect,
// so both are added.
void AddPattern(const CPDF_Pattern* pattern, CQZ_TypedArray<uint32_t>& numbers) {
  AddNumber(pattern->GetPatternObject(), numbers);
  if (pattern->GetKind() == PDF_PATTERN_SHADING)
    AddNumber(static_cast<const CPDF_ShadingPattern*>(pattern)->GetShadingObject(), numbers);
}

void AddColor(const CPDF_StateColor& color, CQZ_TypedArray<uint32_t>& numbers) {
  if (color.space) AddNumber(color.space->GetArray(), numbers);
  if (!color.pattern) return;
  AddPattern(color.pattern, numbers);
}

}  // namespace

void KWE_AddHeldFont(const CPDF_Font* font, CQZ_TypedArray<uint32_t>& numbers) {
  if (font) AddNumber(font->GetFontDict(), numbers);
}

void KWE_AddHeldObjects(const CPDF_PageObject* object, CQZ_TypedArray<uint32_t>& numbers) {
  if (!object) return;
  if (const CPDF_ColorStateData* colors = object->color_state.GetObject()) {
    AddColor(colors->fill, numbers);
    AddColor(colors->stroke, numbers);
  }
  if (const CPDF_TextStateData* text = object->text_state.GetObject())
    KWE_AddHeldFont(text->font, numbers);
  // Colours and font were handled above for every type; only these three types hold a further
  // object.
  switch (object->GetType()) {
    case PDF_PAGEOBJ_IMAGE: {
      auto* image = static_cast<const CPDF_ImageObject*>(object)->image;
      if (image) AddNumber(image->GetStream(), numbers);
      break;
    }
    case PDF_PAGEOBJ_FORM: {
      auto* form = static_cast<const CPDF_FormObject*>(object)->form;
      if (form) AddNumber(form->GetStream(), numbers);
      break;
    }
    case PDF_PAGEOBJ_SHADING: {
      auto* shading = static_cast<const CPDF_ShadingObject*>(object)->shading;
      if (shading) AddPattern(shading, numbers);
      break;
    }
    default:
      break;
  }
}

/*
 * Answers the content parser's resource requests for one document. Loads and the form check go to
 * the document, stock lookups to static functions, and questions about a colour space to the space
 * itself. Shading requests check the pattern's kind first, so a null pattern or one of another
 * kind gives false. Just the document pointer is stored, so the document must outlive the loader.
 */
#include "pdf/page/cpdf_documentresourceloader.h"

#include <cstdint>

#include "pdf/font/cpdf_font.h"
#include "pdf/font/cpdf_type3font.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_meshstream.h"
#include "pdf/page/cpdf_pattern.h"

namespace {

// Mesh shadings: free-form, lattice, Coons and tensor-product patches.
bool IsMesh(int type) { return type >= 4 && type <= 7; }

// The negated test sends NaN to 0 along with zero and negative values. The product is cut, not
// rounded: 0.5 gives 127.5 and so 127.
int32_t ToByte(float value) {
  if (!(value > 0)) return 0;
  return value >= 1 ? 255 : static_cast<int32_t>(value * 255);
}

// The kind is checked before the downcast, and a null pattern comes back as null, so callers need
// only one test.
CPDF_ShadingPattern* AsShading(CPDF_Pattern* pattern) {
  return pattern && pattern->GetKind() == PDF_PATTERN_SHADING
             ? static_cast<CPDF_ShadingPattern*>(pattern)
             : nullptr;
}

}  // namespace

CPDF_Font* CPDF_DocumentResourceLoader::LoadFont(CPDF_Dictionary* font_dict) {
  return document_->LoadFont(font_dict);
}

CPDF_Font* CPDF_DocumentResourceLoader::GetStockFont(CQZ_String8View name) {
  return CPDF_Font::GetStockFont(CQZ_String8(name));
}

void CPDF_DocumentResourceLoader::SetType3Resources(CPDF_Font* font, CPDF_Dictionary* resources) {
  if (!font || !font->IsType3Font()) return;
  CPDF_Type3Font* type3 = static_cast<CPDF_Type3Font*>(font);
  type3->SetResourceLoader(document_->GetGlyphLoader());
  type3->SetPageResources(resources);
}

CPDF_ColorSpace* CPDF_DocumentResourceLoader::LoadColorSpace(CPDF_Object* object) {
  return document_->LoadColorSpace(object);
}

CPDF_ColorSpace* CPDF_DocumentResourceLoader::GetStockCS(int32_t family) {
  return CPDF_ColorSpace::GetStockCS(family);
}

int32_t CPDF_DocumentResourceLoader::GetFamily(const CPDF_ColorSpace* space) {
  return space->GetFamily();
}

int32_t CPDF_DocumentResourceLoader::CountComponents(const CPDF_ColorSpace* space) {
  return space->CountComponents();
}

// The space reports a range along with the default; the range is dropped here.
float CPDF_DocumentResourceLoader::GetDefaultValue(const CPDF_ColorSpace* space, int32_t index) {
  float value = 0, minimum = 0, maximum = 1;
  space->GetDefaultValue(index, value, minimum, maximum);
  return value;
}

int32_t CPDF_DocumentResourceLoader::GetRGB(const CPDF_ColorSpace* space, const float* values) {
  // A Pattern colour's components are those of its underlying space: the
  // paint of an uncoloured pattern.
  if (space->GetFamily() == PDF_CS_PATTERN) space = space->GetBaseCS();
  // A Pattern space without an underlying space arrives here as null and has no RGB value.
  if (!space) return -1;
  float r = 0, g = 0, b = 0;
  if (!space->GetRGB(values, r, g, b)) return -1;
  // Red lies in the low byte: r = 1, g = 0.5, b = 0 gives 255 + 127 * 256 = 32767. A packed colour
  // is not negative, which leaves -1 free to mean none.
  return ToByte(r) | ToByte(g) << 8 | ToByte(b) << 16;
}

CPDF_Pattern* CPDF_DocumentResourceLoader::LoadPattern(CPDF_Object* object, bool shading) {
  return document_->LoadPattern(object, shading);
}

bool CPDF_DocumentResourceLoader::LoadShading(CPDF_Pattern* pattern) {
  CPDF_ShadingPattern* shading = AsShading(pattern);
  return shading && shading->Load();
}

bool CPDF_DocumentResourceLoader::GetMeshBBox(CPDF_Pattern* pattern, const CQZ_AffineMatrix& matrix,
                                              CQZ_RectF& box) {
  CPDF_ShadingPattern* shading = AsShading(pattern);
  // On failure box keeps the caller's value.
  if (!shading || !IsMesh(shading->GetShadingType())) return false;
  box =
      PDF_GetMeshBBox(shading->GetShadingObject(), shading->GetShadingType(), matrix,
                      shading->GetFunctions(), shading->CountFunctions(), shading->GetColorSpace());
  return true;
}

CPDF_Image* CPDF_DocumentResourceLoader::LoadImage(CPDF_Stream* stream) {
  return document_->LoadImage(stream);
}

bool CPDF_DocumentResourceLoader::IsFormStream(uint32_t objnum, bool& is_form) {
  return document_->IsFormStream(objnum, is_form);
}

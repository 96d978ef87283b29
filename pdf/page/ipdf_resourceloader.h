// The services page content needs from its document: the loaders of the
// document's resource caches, the stock fonts and colour spaces, and colour
// conversion. Everything handed out belongs to the document and outlives the
// page objects that point to it.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_rect.h"
#include "base/cqz_string8view.h"
#include "pdf/colour/cpdf_colorspace.h"

class CPDF_Dictionary;
class CPDF_Font;
class CPDF_Image;
class CPDF_Object;
class CPDF_Pattern;
class CPDF_Stream;

class IPDF_ResourceLoader {
 public:
  virtual ~IPDF_ResourceLoader() = default;

  // Null when the dictionary gives no font.
  virtual CPDF_Font* LoadFont(CPDF_Dictionary* font_dict) = 0;
  // One of the standard 14 fonts by name.
  virtual CPDF_Font* GetStockFont(CQZ_String8View name) = 0;
  // The resources a Type 3 font's glyphs use when it has none of its own.
  virtual void SetType3Resources(CPDF_Font* font, CPDF_Dictionary* resources) = 0;

  // A colour-space name or array; null when it does not load.
  virtual CPDF_ColorSpace* LoadColorSpace(CPDF_Object* object) = 0;
  virtual CPDF_ColorSpace* GetStockCS(int32_t family) = 0;
  // The space's family, one of PDF_CS_*.
  virtual int32_t GetFamily(const CPDF_ColorSpace* space) = 0;
  virtual int32_t CountComponents(const CPDF_ColorSpace* space) = 0;
  // The initial value of a component when a space is selected.
  virtual float GetDefaultValue(const CPDF_ColorSpace* space, int32_t index) = 0;
  // red | green << 8 | blue << 16, or -1 when the colour gives no RGB.
  virtual int32_t GetRGB(const CPDF_ColorSpace* space, const float* values) = 0;

  // A pattern or, with the shading flag, a shading used directly.
  virtual CPDF_Pattern* LoadPattern(CPDF_Object* object, bool shading) = 0;
  // Loads a shading pattern's shading; false when it is none or fails.
  virtual bool LoadShading(CPDF_Pattern* pattern) = 0;
  // The box of a mesh shading's vertices through the matrix; false for a
  // shading that is not a mesh.
  virtual bool GetMeshBBox(CPDF_Pattern* pattern, const CQZ_AffineMatrix& matrix,
                           CQZ_RectF& box) = 0;

  // An image XObject, shared through the document's image cache.
  virtual CPDF_Image* LoadImage(CPDF_Stream* stream) = 0;
  // True when the answer is known without loading the object.
  virtual bool IsFormStream(uint32_t objnum, bool& is_form) = 0;
};

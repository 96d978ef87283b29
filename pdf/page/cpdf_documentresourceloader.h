// The resource loader of page content over a document: fonts, colour spaces
// and patterns through the document's resource cache, stock fonts and spaces
// from the page module, and image XObjects from the document's image cache.
// Type 3 fonts parse their glyph procedures through the document's own
// loader, which lives as long as the fonts of its cache.
#pragma once

#include "pdf/page/ipdf_resourceloader.h"

class CPDF_Document;

class CPDF_DocumentResourceLoader : public IPDF_ResourceLoader, public CQZ_Allocated {
 public:
  explicit CPDF_DocumentResourceLoader(CPDF_Document* document) : document_(document) {}
  CPDF_DocumentResourceLoader(const CPDF_DocumentResourceLoader&) = delete;
  CPDF_DocumentResourceLoader& operator=(const CPDF_DocumentResourceLoader&) = delete;

  CPDF_Font* LoadFont(CPDF_Dictionary* font_dict) override;
  CPDF_Font* GetStockFont(CQZ_String8View name) override;
  // Glyph procedures of the font parse through this loader, with the
  // resources for a font without its own; other fonts are left alone.
  void SetType3Resources(CPDF_Font* font, CPDF_Dictionary* resources) override;

  CPDF_ColorSpace* LoadColorSpace(CPDF_Object* object) override;
  CPDF_ColorSpace* GetStockCS(int32_t family) override;
  int32_t GetFamily(const CPDF_ColorSpace* space) override;
  int32_t CountComponents(const CPDF_ColorSpace* space) override;
  float GetDefaultValue(const CPDF_ColorSpace* space, int32_t index) override;
  // -1 for the Pattern family, whose colours have no components of their own.
  int32_t GetRGB(const CPDF_ColorSpace* space, const float* values) override;

  CPDF_Pattern* LoadPattern(CPDF_Object* object, bool shading) override;
  bool LoadShading(CPDF_Pattern* pattern) override;
  bool GetMeshBBox(CPDF_Pattern* pattern, const CQZ_AffineMatrix& matrix, CQZ_RectF& box) override;

  CPDF_Image* LoadImage(CPDF_Stream* stream) override;
  bool IsFormStream(uint32_t objnum, bool& is_form) override;

 private:
  CPDF_Document* document_;
};

// The resource loader of page content over a document: colour spaces and
// patterns through the document's resource cache, stock spaces from the
// page module, and the document's image XObject records, which it keeps by
// object number for as long as it lives.
#pragma once

#include "base/cqz_ptrmap.h"
#include "pdf/page/ipdf_resourceloader.h"

class CPDF_Document;

class CPDF_DocumentResourceLoader : public IPDF_ResourceLoader, public CQZ_Allocated {
 public:
  explicit CPDF_DocumentResourceLoader(CPDF_Document* document) : document_(document) {}
  ~CPDF_DocumentResourceLoader() override;
  CPDF_DocumentResourceLoader(const CPDF_DocumentResourceLoader&) = delete;
  CPDF_DocumentResourceLoader& operator=(const CPDF_DocumentResourceLoader&) = delete;

  // No font kind loads yet: text shows without a font create no objects.
  CPDF_Font* LoadFont(CPDF_Dictionary*) override { return nullptr; }
  CPDF_Font* GetStockFont(CQZ_String8View) override { return nullptr; }
  void SetType3Resources(CPDF_Font*, CPDF_Dictionary*) override {}

  CPDF_ColorSpace* LoadColorSpace(CPDF_Object* object) override;
  CPDF_ColorSpace* GetStockCS(int32_t family) override;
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
  CQZ_PtrMap images_;  // object number -> owned CPDF_Image
};

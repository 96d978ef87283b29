/*
 * Supplies the stock device and pattern colour spaces, and creates and destroys the resource cache
 * of a document.
 */
#include "pdf/page/cpdf_pagemodule.h"

#include "pdf/page/cpdf_docresourcecache.h"
#include "pdf/page/cpdf_document.h"

CPDF_PageModule::CPDF_PageModule()
    : gray_(PDF_CS_DEVICEGRAY), rgb_(PDF_CS_DEVICERGB), cmyk_(PDF_CS_DEVICECMYK) {}

CPDF_DocResourceCache* CPDF_PageModule::CreateDocData(CPDF_Document* document) {
  return new CPDF_DocResourceCache(document);
}

void CPDF_PageModule::ReleaseDocData(CPDF_Document* document) {
  delete document->GetResourceCache();
}

// The spaces are members of the module, so callers must not delete them or keep them longer than
// the module lives.
CPDF_ColorSpace* CPDF_PageModule::GetStockCS(int32_t family) {
  switch (family) {
    case PDF_CS_DEVICEGRAY:
      return &gray_;
    case PDF_CS_DEVICERGB:
      return &rgb_;
    case PDF_CS_DEVICECMYK:
      return &cmyk_;
    case PDF_CS_PATTERN:
      return &pattern_;
    default:
      return nullptr;
  }
}

void CPDF_ModuleManager::InitPageModule() { SetPageModule(new CPDF_PageModule); }

// The page module of the engine root: the four stock colour spaces and one
// resource cache per open document.
#pragma once

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/cpdf_modulemanager.h"

class CPDF_PageModule : public IPDF_PageModule {
 public:
  CPDF_PageModule();
  ~CPDF_PageModule() override = default;

  // A new empty cache for the document; null when memory runs out.
  CPDF_DocResourceCache* CreateDocData(CPDF_Document* document) override;
  // Destroys the document's cache and everything in it.
  void ReleaseDocData(CPDF_Document* document) override;
  // The font globals come with the fonts; none yet.
  CPDF_FontGlobals* GetFontGlobals() override { return nullptr; }
  void ReloadCMaps() override {}
  // Family 1, 2, 3 or 11; null for any other.
  CPDF_ColorSpace* GetStockCS(int32_t family) override;

 private:
  CPDF_DeviceCS gray_;
  CPDF_DeviceCS rgb_;
  CPDF_DeviceCS cmyk_;
  CPDF_PatternCS pattern_;
};

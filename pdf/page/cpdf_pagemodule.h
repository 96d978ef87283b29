// The page module of the engine root: the font globals, the four stock
// colour spaces and one resource cache per open document.
#pragma once

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/font/cpdf_fontglobals.h"

class CPDF_PageModule : public IPDF_PageModule {
 public:
  CPDF_PageModule();
  ~CPDF_PageModule() override = default;

  // A new empty cache for the document; null when memory runs out.
  CPDF_DocResourceCache* CreateDocData(CPDF_Document* document) override;
  // Destroys the document's cache and everything in it.
  void ReleaseDocData(CPDF_Document* document) override;
  CPDF_FontGlobals* GetFontGlobals() override { return &font_globals_; }
  // Loads the CMaps and CID-to-Unicode maps that did not load before.
  void ReloadCMaps() override { font_globals_.GetCMapManager()->ReloadAll(true); }
  // Family 1, 2, 3 or 11; null for any other.
  CPDF_ColorSpace* GetStockCS(int32_t family) override;

 private:
  CPDF_FontGlobals font_globals_;
  CPDF_DeviceCS gray_;
  CPDF_DeviceCS rgb_;
  CPDF_DeviceCS cmyk_;
  CPDF_PatternCS pattern_;
};

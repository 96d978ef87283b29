// The render module installed into the engine root: it makes and destroys
// the per-document render data and the per-page render caches.
#pragma once

#include "pdf/cpdf_modulemanager.h"
#include "render/pdfrender/cpdf_docrenderdata.h"

class CPDF_RenderModule : public IPDF_RenderModule {
 public:
  CPDF_RenderModule() = default;
  ~CPDF_RenderModule() override = default;  // the configuration's target is not freed

  // Null when memory runs out.
  CPDF_DocRenderData* CreateDocData(CPDF_Document* document) override;
  void DestroyDocData(CPDF_DocRenderData* data) override;  // null accepted
  // The module's own render data, bound to no document.
  CPDF_DocRenderData* GetRenderData() override { return &render_data_; }
  // Null when memory runs out.
  CPDF_PageRenderCache* CreatePageCache(CPDF_Page* page) override;
  void DestroyPageCache(CPDF_PageRenderCache* cache) override;  // null accepted
  // Nothing in the renderer reads the configuration; it stays null.
  CPDF_RenderConfig* GetConfig() override { return config_; }

 private:
  CPDF_DocRenderData render_data_;
  CPDF_RenderConfig* config_ = nullptr;
};

// Installs a new render module into the engine root in place of the one
// there (deleted). False, with the old one kept, without an engine root or
// when memory runs out.
bool PDF_InitRenderModule();

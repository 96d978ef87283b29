/*
 * Creates and frees the render data and page caches the engine asks for, and hands the module that
 * does so to the engine root.
 */
#include "render/pdfrender/cpdf_rendermodule.h"

#include "render/pdfrender/cpdf_pagerendercache.h"

CPDF_DocRenderData* CPDF_RenderModule::CreateDocData(CPDF_Document*) {
  return new CPDF_DocRenderData;
}

void CPDF_RenderModule::DestroyDocData(CPDF_DocRenderData* data) { delete data; }

CPDF_PageRenderCache* CPDF_RenderModule::CreatePageCache(CPDF_Page* page) {
  return new CPDF_PageRenderCache(page);
}

void CPDF_RenderModule::DestroyPageCache(CPDF_PageRenderCache* cache) {
  // The null test guards this member call; delete alone would accept null.
  if (cache) cache->ClearAll();
  delete cache;
}

bool PDF_InitRenderModule() {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  if (!root) return false;
  CPDF_RenderModule* module = new CPDF_RenderModule;
  if (!module) return false;
  root->SetRenderModule(module);
  return true;
}

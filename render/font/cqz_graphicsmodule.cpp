/*
 * Keeps one process-wide module behind g_module: Create makes it and takes the platform record,
 * Get hands it out, and Destroy deletes it and clears the pointer. The glyph cache manager is made
 * on demand, while the font manager and the engine lock come from free functions.
 */
#include "render/font/cqz_graphicsmodule.h"

#include "render/font/cqz_fontmgr.h"
#include "render/font/cqz_glyphcache.h"
#include "render/font/qz_fontenginelock.h"

namespace {
CQZ_GraphicsModule* g_module = nullptr;
}

bool CQZ_GraphicsModule::Create(IQZ_GraphicsPlatform* platform) {
  if (g_module) {
    delete platform;
    return false;
  }
  g_module = new CQZ_GraphicsModule;
  if (!g_module) {
    delete platform;
    return false;
  }
  g_module->platform_ = platform;
  return true;
}

void CQZ_GraphicsModule::Destroy() {
  delete g_module;
  g_module = nullptr;
}

CQZ_GraphicsModule* CQZ_GraphicsModule::Get() { return g_module; }

CQZ_GraphicsModule::~CQZ_GraphicsModule() {
  delete glyph_cache_mgr_;  // its caches hold glyphs of the manager's faces
  QZ_DestroyFontMgr();
  delete platform_;
}

CQZ_GlyphCacheMgr* CQZ_GraphicsModule::GetGlyphCacheMgr() {
  // A failed allocation leaves the pointer null, so the next call tries again.
  if (!glyph_cache_mgr_) glyph_cache_mgr_ = new CQZ_GlyphCacheMgr;
  return glyph_cache_mgr_;
}

CQZ_FontMgr* CQZ_GraphicsModule::GetFontMgr() { return QZ_GetFontMgr(); }

CQZ_Lock* CQZ_GraphicsModule::GetFontEngineLock() const { return QZ_GetFontEngineLock(); }

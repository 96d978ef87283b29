// The graphics engine's process-wide module: started once after the codec
// registry and before the PDF engine, stopped once at exit. It holds the
// font-engine lock, the glyph-cache manager and the font manager (both made
// on first use), the codec registry for drivers that encode images, and the
// platform record the Windows side attaches.
#pragma once

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"

class CQZ_CodecRegistry;
class CQZ_FontMgr;
class CQZ_GlyphCacheMgr;

// What the platform keeps for the drivers (the Windows side: the system
// version and the GDI+ binding); deleted when the module stops.
class IQZ_GraphicsPlatform : public CQZ_Allocated {
 public:
  virtual ~IQZ_GraphicsPlatform() = default;
};

class CQZ_GraphicsModule : public CQZ_Allocated {
 public:
  // Starts the module with the platform record (owned from here on; null
  // when the platform has none). False when one runs already or memory is
  // short; the platform record is deleted then.
  static bool Create(IQZ_GraphicsPlatform* platform = nullptr);
  // Stops it: the glyph-cache manager, then the font manager, then the
  // platform record. Nothing when none runs.
  static void Destroy();
  // The running module, or null before Create and after Destroy.
  static CQZ_GraphicsModule* Get();

  // Created on first use; null when memory is short. Owned by the module.
  CQZ_GlyphCacheMgr* GetGlyphCacheMgr();
  CQZ_FontMgr* GetFontMgr();
  // The lock held around every call into the font engine.
  CQZ_Lock* GetFontEngineLock() const;

  void SetCodecRegistry(CQZ_CodecRegistry* registry) { codec_registry_ = registry; }
  CQZ_CodecRegistry* GetCodecRegistry() const { return codec_registry_; }
  IQZ_GraphicsPlatform* GetPlatform() const { return platform_; }

 private:
  CQZ_GraphicsModule() = default;
  ~CQZ_GraphicsModule();

  CQZ_GlyphCacheMgr* glyph_cache_mgr_ = nullptr;  // owned
  CQZ_CodecRegistry* codec_registry_ = nullptr;   // not owned
  IQZ_GraphicsPlatform* platform_ = nullptr;      // owned
};

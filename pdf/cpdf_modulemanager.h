// The engine root: the one process-wide object of the PDF engine. Every part
// of the engine reaches the shared services through it: the codec registry
// and its modules, the page module (fonts, CMaps, per-document resource
// caches), the render module, the lexer's read-buffer size, the places of
// support files, factories of additional security handlers, and the
// callbacks through which the engine asks the application for help.
//
// Start-up: the codec registry first, then CPDF_ModuleManager::Create,
// SetCodecRegistry, then the real page and render modules. Exit in reverse:
// documents, CPDF_ModuleManager::Destroy, the graphics module, the registry.
#pragma once

#include <cstdint>

#include "base/cqz_compactstringmap.h"
#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "base/cqz_stringmap.h"

class CQZ_CodecRegistry;
class CQZ_FaxModule;
class CQZ_FlateModule;
class CQZ_IccModule;
class CQZ_Jbig2Module;
class CQZ_JpegModule;
class CQZ_JpxModule;
class CPDF_ColorSpace;
class CPDF_DocRenderData;
class CPDF_DocResourceCache;
class CPDF_Document;
class CPDF_FontGlobals;
class CPDF_Page;
class CPDF_PageRenderCache;
class CPDF_RenderConfig;
class CPDF_SecurityHandler;

// Per-document render data and page caches (the render module's side).
class IPDF_RenderModule : public CQZ_Allocated {
 public:
  virtual ~IPDF_RenderModule() = default;
  virtual CPDF_DocRenderData* CreateDocData(CPDF_Document* document) = 0;
  virtual void DestroyDocData(CPDF_DocRenderData* data) = 0;
  virtual CPDF_DocRenderData* GetRenderData() = 0;
  virtual CPDF_PageRenderCache* CreatePageCache(CPDF_Page* page) = 0;
  virtual void DestroyPageCache(CPDF_PageRenderCache* cache) = 0;
  virtual CPDF_RenderConfig* GetConfig() = 0;
};

// Per-document resource caches, font globals, CMaps and stock colour spaces.
class IPDF_PageModule : public CQZ_Allocated {
 public:
  virtual ~IPDF_PageModule() = default;
  virtual CPDF_DocResourceCache* CreateDocData(CPDF_Document* document) = 0;
  virtual void ReleaseDocData(CPDF_Document* document) = 0;
  virtual CPDF_FontGlobals* GetFontGlobals() = 0;
  virtual void ReloadCMaps() = 0;
  virtual CPDF_ColorSpace* GetStockCS(int32_t family) = 0;
};

// Asks the application to supply a component; 0 refuses.
using PDF_MissingComponentCallback = int32_t (*)(const char* description);
using PDF_ErrorReportCallback = void (*)(int32_t level, const char* text);
// Told once when no security handler serves a filter.
using PDF_MissingHandlerCallback = void (*)(const char* filterName);
using PDF_SecurityHandlerFactory = CPDF_SecurityHandler* (*)(void* parameter);

// folder + "\" + file, without a second separator when the folder already
// ends with one.
CQZ_String8 QZ_JoinPath(CQZ_String8View folder, CQZ_String8View file);

class CPDF_ModuleManager : public CQZ_Allocated {
 public:
  // Makes the global engine root with the do-nothing page and render
  // modules; null when allocation fails. Called once at start-up.
  static CPDF_ModuleManager* Create();
  static CPDF_ModuleManager* Get();
  // Destroys the global engine root (and the modules it owns).
  static void Destroy();

  // The registry stays the program's; null makes every module getter null.
  void SetCodecRegistry(CQZ_CodecRegistry* registry) { registry_ = registry; }
  CQZ_CodecRegistry* GetCodecRegistry() const { return registry_; }
  CQZ_FaxModule* GetFaxModule() const;
  CQZ_JpegModule* GetJpegModule() const;
  CQZ_JpxModule* GetJpxModule() const;
  CQZ_Jbig2Module* GetJbig2Module() const;
  CQZ_IccModule* GetIccModule() const;
  CQZ_FlateModule* GetFlateModule() const;

  // The buffer size of every lexer.
  uint32_t GetReadBufferSize() const { return readBufferSize_; }

  // Installs the do-nothing page and render modules (part of construction).
  void InitDefaultModules();
  // Take ownership of a real module, deleting the one installed before.
  // Null is ignored.
  void SetPageModule(IPDF_PageModule* module);
  void SetRenderModule(IPDF_RenderModule* module);
  // Installs the real page module (stock colour spaces, per-document
  // resource caches) in place of the do-nothing one.
  void InitPageModule();
  IPDF_PageModule* GetPageModule() const { return pageModule_; }

  // Register the built-in CMap list and CID-to-Unicode table of one CJK
  // collection in the page module's font globals (nothing without them).
  // Called once at start-up in this order; each Alt form registers the
  // small table of the collection's first supplement, which the full form
  // that follows replaces.
  void LoadEmbeddedCMaps_CNS1();
  void LoadEmbeddedCMaps_GB1Alt();
  void LoadEmbeddedCMaps_GB1();
  void LoadEmbeddedCMaps_Japan1Alt();
  void LoadEmbeddedCMaps_Japan1();
  void LoadEmbeddedCMaps_Korea1();
  IPDF_RenderModule* GetRenderModule() const { return renderModule_; }

  void SetMissingComponentCallback(PDF_MissingComponentCallback callback) {
    missingComponent_ = callback;
  }
  // The callback's answer, 0 without a callback.
  int32_t NotifyMissingComponent(const char* description) const;
  void SetErrorReportCallback(PDF_ErrorReportCallback callback) { errorReport_ = callback; }
  void ReportError(int32_t level, const char* text) const;
  void SetMissingHandlerCallback(PDF_MissingHandlerCallback callback) {
    missingHandler_ = callback;
  }
  void NotifyMissingHandler(const char* filterName) const;

  // Support files: a component's own folder, else the support folder, else
  // the program's folder.
  void SetSupportFolder(CQZ_String8View folder) { supportFolder_ = CQZ_String8(folder); }
  // False when memory runs out.
  bool SetSupportPath(CQZ_String8View component, CQZ_String8View folder);
  CQZ_String8 GetSupportFilePath(CQZ_String8View component, CQZ_String8View file) const;

  // Factories of security handlers by filter name, with the parameter handed
  // to the factory. False when memory runs out.
  bool RegisterSecurityHandler(CQZ_String8View filter, PDF_SecurityHandlerFactory factory,
                               void* parameter);
  // A new handler from the filter's factory, or null when none is registered
  // (the built-in "Standard" handler is chosen by the parser, not here).
  CPDF_SecurityHandler* CreateSecurityHandler(CQZ_String8View filter) const;

 private:
  CPDF_ModuleManager();
  ~CPDF_ModuleManager();

  // The lexer reads the file in blocks of this many bytes.
  static constexpr uint32_t kReadBufferSize = 512;

  uint32_t readBufferSize_ = kReadBufferSize;
  CQZ_CodecRegistry* registry_ = nullptr;
  IPDF_RenderModule* renderModule_ = nullptr;
  IPDF_PageModule* pageModule_ = nullptr;
  PDF_MissingComponentCallback missingComponent_ = nullptr;
  PDF_ErrorReportCallback errorReport_ = nullptr;
  PDF_MissingHandlerCallback missingHandler_ = nullptr;
  CQZ_String8 supportFolder_;
  CQZ_CompactStringMap supportPaths_;  // component -> owned CQZ_String8 folder
  CQZ_StringMap securityHandlers_;     // filter -> factory; "_param_" + filter -> parameter
};

/*
 * Holds the engine's single root object and hands out the services registered with it. The
 * constructor installs do-nothing page and render modules, so callers have something to call until
 * the real ones replace them through the setters. Codec modules are looked up in a registry that
 * the root does not own, and each callback may be absent. Support folders and security handler
 * factories are kept in string maps as untyped pointers, so the code that stores an entry and the
 * code that reads it must agree on its type.
 */
#include "pdf/cpdf_modulemanager.h"

#include "base/iqz_os.h"
#include "codec/cqz_codecregistry.h"

namespace {

// Changed by Create and Destroy without a lock, so both belong where no other thread uses the
// engine. Null before the one and after the other.
CPDF_ModuleManager* g_moduleManager = nullptr;

// Lets one map hold two entries per filter: the factory under "Standard", say, and its parameter
// under "_param_Standard".
constexpr char kFactoryParameterPrefix[] = "_param_";

// Until the real modules are installed, documents get no per-document data.
class CPDF_DefaultRenderModule : public IPDF_RenderModule {
 public:
  CPDF_DocRenderData* CreateDocData(CPDF_Document*) override { return nullptr; }
  void DestroyDocData(CPDF_DocRenderData*) override {}
  CPDF_DocRenderData* GetRenderData() override { return nullptr; }
  CPDF_PageRenderCache* CreatePageCache(CPDF_Page*) override { return nullptr; }
  void DestroyPageCache(CPDF_PageRenderCache*) override {}
  CPDF_RenderConfig* GetConfig() override { return nullptr; }
};

class CPDF_DefaultPageModule : public IPDF_PageModule {
 public:
  CPDF_DocResourceCache* CreateDocData(CPDF_Document*) override { return nullptr; }
  void ReleaseDocData(CPDF_Document*) override {}
  CPDF_FontGlobals* GetFontGlobals() override { return nullptr; }
  void ReloadCMaps() override {}
  CPDF_ColorSpace* GetStockCS(int32_t) override { return nullptr; }
};

// The path must not be empty, because the last byte is read at length - 1.
bool EndsWithSeparator(CQZ_String8View path) {
  const uint8_t last = path.GetAt(path.GetLength() - 1);
  return last == '\\' || last == '/';
}

CQZ_String8 ParameterKey(CQZ_String8View filter) {
  return CQZ_String8(CQZ_String8View(kFactoryParameterPrefix), filter);
}

}  // namespace

// Folder "data" and file "a.bin" give "data\a.bin", while "data/" keeps its own slash and gives
// "data/a.bin".
CQZ_String8 QZ_JoinPath(CQZ_String8View folder, CQZ_String8View file) {
  if (EndsWithSeparator(folder)) return CQZ_String8(folder, file);
  CQZ_String8 path(folder);
  path += '\\';
  path += CQZ_String8(file);
  return path;
}

CPDF_ModuleManager* CPDF_ModuleManager::Create() {
  // A second call returns the existing object and makes no new one.
  if (!g_moduleManager) g_moduleManager = new CPDF_ModuleManager;
  return g_moduleManager;
}

CPDF_ModuleManager* CPDF_ModuleManager::Get() { return g_moduleManager; }

void CPDF_ModuleManager::Destroy() {
  // The pointer is cleared only afterwards, so a module being destroyed can still reach the root
  // through Get.
  delete g_moduleManager;
  g_moduleManager = nullptr;
}

CPDF_ModuleManager::CPDF_ModuleManager() { InitDefaultModules(); }

CPDF_ModuleManager::~CPDF_ModuleManager() {
  // The map stores bare pointers and cannot free the folder strings, so each is deleted here. The
  // registry is left alone because it belongs to the program.
  int32_t position = supportPaths_.GetStartPosition();
  while (position) delete static_cast<CQZ_String8*>(supportPaths_.GetNextValue(position));
  delete pageModule_;
  delete renderModule_;
}

// Goes through the setters, so a later call would delete the real modules and put the do-nothing
// ones back.
void CPDF_ModuleManager::InitDefaultModules() {
  SetRenderModule(new CPDF_DefaultRenderModule);
  SetPageModule(new CPDF_DefaultPageModule);
}

void CPDF_ModuleManager::SetPageModule(IPDF_PageModule* module) {
  if (!module) return;
  // The old module dies at once, so pointers to it must not be kept across this call, and the
  // argument must not be the module already installed.
  delete pageModule_;
  pageModule_ = module;
}

void CPDF_ModuleManager::SetRenderModule(IPDF_RenderModule* module) {
  if (!module) return;
  delete renderModule_;
  renderModule_ = module;
}

CQZ_FaxModule* CPDF_ModuleManager::GetFaxModule() const {
  // Read from the registry at each call, here and in the getters below, so a change in the
  // registry shows immediately.
  return registry_ ? registry_->faxModule : nullptr;
}
CQZ_JpegModule* CPDF_ModuleManager::GetJpegModule() const {
  return registry_ ? registry_->jpegModule : nullptr;
}
CQZ_JpxModule* CPDF_ModuleManager::GetJpxModule() const {
  return registry_ ? registry_->jpxModule : nullptr;
}
CQZ_Jbig2Module* CPDF_ModuleManager::GetJbig2Module() const {
  return registry_ ? registry_->jbig2Module : nullptr;
}
CQZ_IccModule* CPDF_ModuleManager::GetIccModule() const {
  return registry_ ? registry_->iccModule : nullptr;
}
CQZ_FlateModule* CPDF_ModuleManager::GetFlateModule() const {
  return registry_ ? registry_->flateModule : nullptr;
}

int32_t CPDF_ModuleManager::NotifyMissingComponent(const char* description) const {
  return missingComponent_ ? missingComponent_(description) : 0;
}

void CPDF_ModuleManager::ReportError(int32_t level, const char* text) const {
  if (errorReport_) errorReport_(level, text);
}

void CPDF_ModuleManager::NotifyMissingHandler(const char* filterName) const {
  if (missingHandler_) missingHandler_(filterName);
}

bool CPDF_ModuleManager::SetSupportPath(CQZ_String8View component, CQZ_String8View folder) {
  auto* copy = new CQZ_String8(folder);
  void* previous = nullptr;
  // The old folder must be fetched before SetAt overwrites its entry, which holds the only pointer
  // to it. It is deleted only once the new one is stored, so a failure leaves no entry pointing to
  // a freed string.
  const bool had = supportPaths_.Lookup(component, previous);
  if (!copy || !supportPaths_.SetAt(component, copy)) {
    delete copy;
    return false;
  }
  if (had) delete static_cast<CQZ_String8*>(previous);
  return true;
}

CQZ_String8 CPDF_ModuleManager::GetSupportFilePath(CQZ_String8View component,
                                                   CQZ_String8View file) const {
  void* folder = nullptr;
  if (supportPaths_.Lookup(component, folder)) {
    return QZ_JoinPath(*static_cast<CQZ_String8*>(folder), file);
  }
  if (!supportFolder_.IsEmpty()) return QZ_JoinPath(supportFolder_, file);
  return QZ_JoinPath(QZ_GetOS()->GetProgramFolder(), file);
}

bool CPDF_ModuleManager::RegisterSecurityHandler(CQZ_String8View filter,
                                                 PDF_SecurityHandlerFactory factory,
                                                 void* parameter) {
  // The parameter is stored only if the factory was; false may therefore leave a factory without
  // its parameter.
  return securityHandlers_.SetAt(filter, reinterpret_cast<void*>(factory)) &&
         securityHandlers_.SetAt(ParameterKey(filter), parameter);
}

CPDF_SecurityHandler* CPDF_ModuleManager::CreateSecurityHandler(CQZ_String8View filter) const {
  void* factory = nullptr;
  if (!securityHandlers_.Lookup(filter, factory) || !factory) return nullptr;
  void* parameter = nullptr;
  // The result is not checked: without an entry the factory is handed null.
  securityHandlers_.Lookup(ParameterKey(filter), parameter);
  // The cast must name the same type that RegisterSecurityHandler stored.
  return reinterpret_cast<PDF_SecurityHandlerFactory>(factory)(parameter);
}

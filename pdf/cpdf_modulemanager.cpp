#include "pdf/cpdf_modulemanager.h"

#include "codec/cqz_codecregistry.h"

namespace {

CPDF_ModuleManager* g_module_manager = nullptr;

}  // namespace

CPDF_ModuleManager* CPDF_ModuleManager::Create() {
  if (!g_module_manager) g_module_manager = new CPDF_ModuleManager;
  return g_module_manager;
}

CPDF_ModuleManager* CPDF_ModuleManager::Get() { return g_module_manager; }

void CPDF_ModuleManager::Destroy() {
  delete g_module_manager;
  g_module_manager = nullptr;
}

CQZ_FaxModule* CPDF_ModuleManager::GetFaxModule() const {
  return registry_ ? registry_->faxModule : nullptr;
}

CQZ_FlateModule* CPDF_ModuleManager::GetFlateModule() const {
  return registry_ ? registry_->flateModule : nullptr;
}

// The engine root over a fresh codec registry, started and stopped as the
// program does it, for test fixtures and environments.
#pragma once

#include "codec/cqz_codecregistry.h"
#include "pdf/cpdf_modulemanager.h"

namespace test_support {

class EngineRoot {
 public:
  // Optionally with the page module (stock colour spaces, font globals).
  void Start(bool with_page_module = false) {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
    root->SetCodecRegistry(registry_);
    if (with_page_module) root->InitPageModule();
  }
  void Stop() {
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
    registry_ = nullptr;
  }
  CQZ_CodecRegistry* GetRegistry() const { return registry_; }

 private:
  CQZ_CodecRegistry* registry_ = nullptr;
};

}  // namespace test_support

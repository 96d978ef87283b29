// The engine root: the one process-wide object through which the PDF engine
// reaches the codec modules and its shared settings. Only the part the
// object layer needs so far: the codec registry and its module getters.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

class CQZ_CodecRegistry;
class CQZ_FaxModule;
class CQZ_FlateModule;

class CPDF_ModuleManager : public CQZ_Allocated {
 public:
  // Makes the global engine root; null when allocation fails.
  static CPDF_ModuleManager* Create();
  static CPDF_ModuleManager* Get();
  static void Destroy();

  // The registry stays the program's; null makes every module getter null.
  void SetCodecRegistry(CQZ_CodecRegistry* registry) { registry_ = registry; }
  CQZ_CodecRegistry* GetCodecRegistry() const { return registry_; }
  CQZ_FaxModule* GetFaxModule() const;
  CQZ_FlateModule* GetFlateModule() const;
  uint32_t GetReadBufferSize() const { return read_buffer_size_; }

 private:
  CPDF_ModuleManager() = default;

  uint32_t read_buffer_size_ = 512;
  CQZ_CodecRegistry* registry_ = nullptr;
};

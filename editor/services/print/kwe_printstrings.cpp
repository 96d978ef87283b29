#include "editor/services/print/kwe_printstrings.h"

#include "editor/services/modres/ckwe_moduleresources.h"
#include "editor/services/print/kwe_printmoduletable.h"

namespace {

// The loader's result over a provider of the print module's table, made
// for the one use and released.
template <class Text, class Load>
Text LoadFromPrintTable(Load load) {
  Text text;
  if (CKWE_ModuleResources* resources = CKWE_ModuleResources::Create(KWE_GetPrintModuleTable())) {
    text = load(*resources);
    resources->Release();
  }
  return text;
}

}  // namespace

CQZ_String8 KWE_LoadPrintString(int32_t string_id) {
  return LoadFromPrintTable<CQZ_String8>([string_id](const CKWE_ModuleResources& resources) {
    return resources.LoadModuleString(static_cast<uint32_t>(string_id));
  });
}

CQZ_String16 KWE_LoadPrintStringW(int32_t string_id) {
  return LoadFromPrintTable<CQZ_String16>([string_id](const CKWE_ModuleResources& resources) {
    return resources.LoadModuleText(static_cast<uint32_t>(string_id));
  });
}

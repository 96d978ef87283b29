#include "editor/services/print/kwe_printstrings.h"

#include "editor/services/modres/ckwe_moduleresources.h"
#include "editor/services/print/kwe_printmoduletable.h"

CQZ_String8 KWE_LoadPrintString(int32_t string_id) {
  CQZ_String8 text;
  if (CKWE_ModuleResources* resources = CKWE_ModuleResources::Create(KWE_GetPrintModuleTable())) {
    text = resources->LoadModuleString(static_cast<uint32_t>(string_id));
    resources->Release();
  }
  return text;
}

CQZ_String16 KWE_LoadPrintStringW(int32_t string_id) {
  CQZ_String16 text;
  if (CKWE_ModuleResources* resources = CKWE_ModuleResources::Create(KWE_GetPrintModuleTable())) {
    text = resources->LoadModuleText(static_cast<uint32_t>(string_id));
    resources->Release();
  }
  return text;
}

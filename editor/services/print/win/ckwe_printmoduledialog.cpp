/*
 * Fetches dialog templates and bitmaps from the print module's resource table, opening a resources
 * object for each call and releasing it before returning.
 */
#include "editor/services/print/win/ckwe_printmoduledialog.h"

#include "editor/services/modres/win/ckwe_winmoduleresources.h"
#include "editor/services/print/kwe_printmoduletable.h"

CKWE_PrintModuleDialog::CKWE_PrintModuleDialog(uint32_t template_id, CWnd* parent) {
  if (CKWE_WinModuleResources* resources =
          CKWE_WinModuleResources::Create(KWE_GetPrintModuleTable())) {
    template_ = resources->InitModalDialog(this, template_id, parent);
    resources->Release();
  }
}

CKWE_PrintModuleDialog::~CKWE_PrintModuleDialog() {
  // The window goes first, while the template bytes it was built from still exist; they are freed
  // just below.
  DestroyWindow();
  if (CKWE_ModuleResources* resources = CKWE_ModuleResources::Create(KWE_GetPrintModuleTable())) {
    resources->FreeResource(&template_);
    resources->Release();
  }
}

HBITMAP KWE_LoadPrintBitmap(uint32_t id) {
  CKWE_WinModuleResources* resources = CKWE_WinModuleResources::Create(KWE_GetPrintModuleTable());
  if (!resources) return nullptr;
  HBITMAP bitmap = resources->LoadBitmap(id);
  resources->Release();
  return bitmap;
}

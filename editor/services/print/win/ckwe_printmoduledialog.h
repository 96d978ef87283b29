// A dialog of the print module: it runs modally from a template of the
// module's embedded resources, which it keeps until it is destroyed.
#pragma once

#include <cstdint>

#include "classlib/cdialog.h"
#include "editor/services/modres/ckwe_moduleresources.h"

class CKWE_PrintModuleDialog : public CDialog {
 public:
  // Attaches template_id of the print module's table for a modal run.
  CKWE_PrintModuleDialog(uint32_t template_id, CWnd* parent);
  ~CKWE_PrintModuleDialog() override;

  // False when the template could not be read (DoModal then fails).
  bool HasTemplate() const { return template_.data != nullptr; }

 private:
  KWE_ResourceBytes template_;
};

// A bitmap of the print module's table; null when missing.
HBITMAP KWE_LoadPrintBitmap(uint32_t id);

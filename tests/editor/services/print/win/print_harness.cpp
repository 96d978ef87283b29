// Prints a PDF file through the print job, as the editor's File Print does
// but without the dialog, so that a test can check what the spooler
// delivered. Options:
//   print_harness FILE PRINTER [copies=N] [collate] [reverse] [subset=1|2]
//                 [range=FIRST-LAST] [nup=COLUMNSxROWS] [driver=gdi] [frame]
// Exit status 0 when the job printed cleanly.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "classlib/engine_strings.h"
#include "codec/cqz_codecregistry.h"
#include "editor/services/print/win/ckwe_printjob.h"
#include "pdf/cpdf_modulemanager.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/pdfrender/cpdf_rendermodule.h"
#include "render/win/cqz_winplatformdata.h"

namespace {

bool StartEngine() {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  if (!registry || !CQZ_GraphicsModule::Create(QZ_CreateWinPlatformData(nullptr))) return false;
  CQZ_GraphicsModule::Get()->SetCodecRegistry(registry);
  CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
  if (!root) return false;
  root->SetCodecRegistry(registry);
  root->InitPageModule();
  return PDF_InitRenderModule();
}

bool Option(const char* argument, const char* name, const char** value) {
  const size_t n = std::strlen(name);
  if (std::strncmp(argument, name, n) != 0) return false;
  *value = argument + n;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: print_harness FILE PRINTER [options]\n");
    return 2;
  }
  if (!StartEngine()) return 3;
  auto* job = static_cast<CKWE_PrintJob*>(KWE_CreatePrintJob(CQZ_String8(argv[1]), nullptr, 1));
  if (!job || !job->IsValid()) return 4;
  job->SetPrinterName(CQZ_String8(argv[2]));
  job->SetAnnotationChoices(0);
  CKWE_DirectPrintLayout* layout = job->GetDirectLayout();
  int collate = 0;
  for (int i = 3; i < argc; ++i) {
    const char* value = nullptr;
    if (Option(argv[i], "copies=", &value)) {
      job->SetCopies(std::atoi(value));
    } else if (std::strcmp(argv[i], "collate") == 0) {
      collate = 1;
    } else if (std::strcmp(argv[i], "reverse") == 0) {
      job->SetReverse(1);
    } else if (Option(argv[i], "subset=", &value)) {
      job->SetPageSubset(std::atoi(value));
    } else if (Option(argv[i], "range=", &value)) {
      int first = 0, last = 0;
      if (std::sscanf(value, "%d-%d", &first, &last) != 2) return 2;
      job->SetPageRange(KWE_RANGE_FROM_TO, first - 1, last - 1);
    } else if (Option(argv[i], "nup=", &value)) {
      int columns = 1, rows = 1;
      if (std::sscanf(value, "%dx%d", &columns, &rows) != 2) return 2;
      job->SetPageHandling(KWE_PAGES_MULTIPLE);
      job->SetPagesPerSheet(columns, rows);
    } else if (std::strcmp(argv[i], "driver=gdi") == 0) {
      layout->SetDriverChoice(KWE_PrintDriverChoice::kGdiPrinter);
    } else if (std::strcmp(argv[i], "frame") == 0) {
      job->SetPageFrame(1);
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  job->SetCollate(collate);  // not the printer's own choice
  const int result = job->Print();
  job->Release();
  std::printf("print result %d\n", result);
  return result == 1 ? 0 : 1;
}

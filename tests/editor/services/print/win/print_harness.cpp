// Prints a PDF file through the print job, as the editor's File Print does
// but without the dialog, so that a test can check what the spooler
// delivered. Options:
//   print_harness FILE PRINTER [copies=N] [collate] [reverse] [subset=1|2]
//                 [range=FIRST-LAST] [nup=COLUMNSxROWS] [driver=gdi] [frame]
//                 [printer-copies=N] [cancel]
// printer-copies sets the printer's own per-user default (collated copies)
// and leaves copies and collation to it; the per-user default goes back to
// the printer's global one afterwards. Without it or copies=N the job
// prints one copy, whatever the printer's default. cancel presses Cancel
// in the run's progress window once it shows a first sheet.
// Exit status 0 when the job printed cleanly.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The printer's per-user default DEVMODE with the copies, collated.
bool SetPrinterCopies(const char* printer_name, int copies) {
  WCHAR name[256] = {};
  MultiByteToWideChar(CP_UTF8, 0, printer_name, -1, name, 255);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr)) return false;
  const LONG size = DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0);
  std::vector<BYTE> buffer(size > 0 ? size : 0);
  auto* devmode = reinterpret_cast<DEVMODEW*>(buffer.data());
  bool ok = size > 0 &&
            DocumentPropertiesW(nullptr, printer, name, devmode, nullptr, DM_OUT_BUFFER) == IDOK;
  if (ok) {
    devmode->dmFields |= DM_COPIES | DM_COLLATE;
    devmode->dmCopies = static_cast<short>(copies);
    devmode->dmCollate = DMCOLLATE_TRUE;
    PRINTER_INFO_9W info = {devmode};
    ok = SetPrinterW(printer, 9, reinterpret_cast<BYTE*>(&info), 0) != 0;
  }
  ClosePrinter(printer);
  return ok;
}

// A message box of this process is reported and answered, so that a print
// that fails ends the harness with its reason instead of waiting for a
// user. The harness then fails. The progress window of a run is only
// counted, and cancelled when the harness was asked to.
LONG g_messages_answered = 0;
constexpr int kProgressLabel = 18268;
volatile LONG g_progress_seen = 0;
bool g_cancel = false;
bool g_cancelled = false;

// The progress label reads "Printing N of M : P %" once a step is done.
bool ShowsAStep(const WCHAR* label) {
  static const WCHAR kOf[] = L" of ";
  for (const WCHAR* at = label; *at; ++at) {
    int i = 0;
    while (kOf[i] && at[i] == kOf[i]) ++i;
    if (!kOf[i]) return true;
  }
  return false;
}

BOOL CALLBACK AnswerMessageBox(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  WCHAR class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (process != GetCurrentProcessId() || lstrcmpW(class_name, L"#32770") != 0 ||
      !IsWindowVisible(window))
    return TRUE;
  WCHAR title[32] = {};
  GetWindowTextW(window, title, 32);
  if (lstrcmpW(title, L"Progress") == 0) {
    g_progress_seen = 1;
    // Cancelled once it shows a first step: the loop is running then.
    WCHAR step[64] = {};
    GetDlgItemTextW(window, kProgressLabel, step, 64);
    if (g_cancel && !g_cancelled && ShowsAStep(step)) {
      g_cancelled = true;
      // Sent, not posted: it is answered before the steps that wait in
      // the window's queue.
      SendNotifyMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
  }
  // A message box has its text from the start; another dialog of the run
  // (the progress window before its title is set) is looked at again later.
  if (!GetDlgItem(window, 0xFFFF)) return TRUE;
  WCHAR text[512] = {};
  GetDlgItemTextW(window, 0xFFFF, text, 512);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::fprintf(stderr, "message box: %s\n", utf8);
  InterlockedIncrement(&g_messages_answered);
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

DWORD WINAPI MessageBoxWatch(void*) {
  for (;;) {
    // A run to cancel is looked for often, before it is over.
    Sleep(g_cancel ? 5 : 200);
    EnumWindows(&AnswerMessageBox, 0);
  }
}

// Puts the printer's global default DEVMODE back as its per-user one.
void RestorePrinterDefaults(const char* printer_name) {
  WCHAR name[256] = {};
  MultiByteToWideChar(CP_UTF8, 0, printer_name, -1, name, 255);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name, &printer, nullptr)) return;
  DWORD needed = 0;
  GetPrinterW(printer, 8, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed && GetPrinterW(printer, 8, buffer.data(), needed, &needed)) {
    PRINTER_INFO_9W info = {reinterpret_cast<PRINTER_INFO_8W*>(buffer.data())->pDevMode};
    SetPrinterW(printer, 9, reinterpret_cast<BYTE*>(&info), 0);
  }
  ClosePrinter(printer);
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
  CloseHandle(CreateThread(nullptr, 0, &MessageBoxWatch, nullptr, 0, nullptr));
  auto* job = static_cast<CKWE_PrintJob*>(KWE_CreatePrintJob(CQZ_String8(argv[1]), nullptr, 1));
  if (!job || !job->IsValid()) return 4;
  job->SetPrinterName(CQZ_String8(argv[2]));
  job->SetAnnotationChoices(0);
  CKWE_DirectPrintLayout* layout = job->GetDirectLayout();
  int collate = 0;
  int copies = 1;
  bool printer_decides = false;
  for (int i = 3; i < argc; ++i) {
    const char* value = nullptr;
    if (Option(argv[i], "copies=", &value)) {
      copies = std::atoi(value);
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
    } else if (Option(argv[i], "printer-copies=", &value)) {
      if (!SetPrinterCopies(argv[2], std::atoi(value))) return 5;
      printer_decides = true;
    } else if (std::strcmp(argv[i], "frame") == 0) {
      job->SetPageFrame(1);
    } else if (std::strcmp(argv[i], "cancel") == 0) {
      g_cancel = true;
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (!printer_decides) {
    job->SetCopies(copies);  // not the printer's own choice
    job->SetCollate(collate);
  }
  const int result = job->Print();
  if (printer_decides) RestorePrinterDefaults(argv[2]);
  job->Release();
  std::printf("print result %d, progress window %s\n", result,
              g_progress_seen ? "shown" : "not seen");
  // A cancelled run is judged by the pages that arrive.
  if (g_cancel) return g_cancelled && g_messages_answered == 0 ? 0 : 1;
  return result == 1 && g_messages_answered == 0 ? 0 : 1;
}

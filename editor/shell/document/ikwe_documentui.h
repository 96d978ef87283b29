// The user interaction of an editor document: message boxes by string id,
// the password, save-as and import-font dialogs, the progress dialog that
// runs a worker, and the wait cursor. The Windows side implements it with
// the real dialogs; tests answer with fakes.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

struct QZ_SystemFontRequest;

// Message-box styles and answers (the values of the Windows constants).
enum : uint32_t {
  KWE_MB_OK = 0x0,
  KWE_MB_YESNO = 0x4,
  KWE_MB_ICONERROR = 0x10,
  KWE_MB_ICONQUESTION = 0x20,
  KWE_MB_ICONWARNING = 0x30,
  KWE_MB_ICONINFORMATION = 0x40,
};
enum : int {
  KWE_IDOK = 1,
  KWE_IDCANCEL = 2,
  KWE_IDABORT = 3,
  KWE_IDYES = 6,
  KWE_IDNO = 7,
};

// The worker the progress dialog runs on its own thread; its exit code is
// one of the KWE_WORKER_ results (kwe_progress.h).
using KWE_WorkerFunction = uint32_t (*)(void* param);

class IKWE_ProgressSink;

class IKWE_DocumentUI {
 public:
  virtual ~IKWE_DocumentUI() = default;

  // A message box with the string of text_id and the caption of caption_id
  // (0: the program title); owned by the main window when owned is set,
  // else without owner. The answer (KWE_IDOK, KWE_IDYES, ...).
  virtual int ShowMessage(uint32_t text_id, uint32_t caption_id, uint32_t style, bool owned) = 0;
  // The same with literal UTF-8 texts (an empty caption: the program title).
  virtual int ShowMessageText(const CQZ_String8& text, const CQZ_String8& caption, uint32_t style,
                              bool owned) = 0;
  // The password dialog; true with the typed text on OK, false on any other
  // answer. The caller wipes the text when done.
  virtual bool AskPassword(CQZ_String8* password) = 0;
  // The file dialog for saving (filter "PDF File(*.pdf)|*.PDF|All File(*.*)|*.*|",
  // the initial name "*.pdf", hide read-only and confirm overwrite) with the
  // default extension given; true with the full UTF-8 path when confirmed.
  virtual bool AskSavePath(const char* default_extension, CQZ_String8* path) = 0;
  // The import Windows font dialog; true with the chosen font on OK.
  virtual bool AskImportFont(QZ_SystemFontRequest* font) = 0;
  // Runs the modal progress dialog over total pages with a Cancel button;
  // the dialog starts worker(param) and ends after it has returned. The
  // worker reaches the dialog through *sink, set before the worker starts.
  // KWE_IDOK when the worker completed, KWE_IDCANCEL when it stopped on
  // Cancel, KWE_IDABORT when it failed.
  virtual int RunProgress(int total, KWE_WorkerFunction worker, void* param,
                          IKWE_ProgressSink** sink) = 0;
  // Bracket long operations with the wait cursor.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

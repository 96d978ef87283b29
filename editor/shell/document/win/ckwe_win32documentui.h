// The user interface of the editor documents on Windows: message boxes with
// texts from the string table, the password, file and import-font dialogs,
// the progress dialog and the wait cursor.
#pragma once

#include "editor/shell/document/ikwe_documentui.h"

class CWnd;

class CKWE_Win32DocumentUI : public IKWE_DocumentUI {
 public:
  int ShowMessage(uint32_t text_id, uint32_t caption_id, uint32_t style, bool owned) override;
  int ShowMessageText(const CQZ_String8& text, const CQZ_String8& caption, uint32_t style,
                      bool owned) override;
  bool AskPassword(CQZ_String8* password) override;
  bool AskSavePath(const char* default_extension, CQZ_String8* path) override;
  bool AskImportFont(QZ_SystemFontRequest* font) override;
  int RunProgress(int total, KWE_WorkerFunction worker, void* param,
                  IKWE_ProgressSink** sink) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  int wait_depth_ = 0;
  void* saved_cursor_ = nullptr;
};

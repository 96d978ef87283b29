/*
 * Carries out the documents' user interface requests with Win32 message boxes and modal dialogs.
 * Texts cross this boundary as UTF-8 and are converted to wide strings for the dialogs and back.
 * Each Ask method builds its dialog on the stack, returns false on cancel without touching the
 * output, and otherwise copies the result out before the dialog is destroyed. The wait cursor
 * calls nest and must come in pairs.
 */
#include "editor/shell/document/win/ckwe_win32documentui.h"

#include <cstring>

#include "base/iqz_systemfontlookup.h"
#include "classlib/afx_globals.h"
#include "classlib/common_dialogs.h"
#include "classlib/cstring.h"
#include "classlib/engine_strings.h"
#include "editor/shell/document/win/ckwe_importfontdlg.h"
#include "editor/shell/document/win/ckwe_passworddlg.h"
#include "editor/shell/document/win/ckwe_progressdlg.h"

namespace {

// Pairs of label and pattern, each part ended by '|'; the first pair is the one selected at the
// start.
const WCHAR kPdfFilter[] = L"PDF File(*.pdf)|*.PDF|All File(*.*)|*.*|";

HWND MessageOwner(bool owned) {
  // Null, for a box without an owner, comes back both when none is asked for and when there is no
  // main window.
  CWnd* main = owned ? AfxMainWnd() : nullptr;
  return main ? main->GetSafeHwnd() : nullptr;
}

int Show(const CString& text, const CString& caption, uint32_t style, bool owned) {
  // Without a caption of its own the box is the program's (the class
  // library's message box, with the program title).
  if (caption.IsEmpty()) return AfxMessageBox(text, style);
  return AfxShowMessage(MessageOwner(owned), text, caption, style);
}

}  // namespace

int CKWE_Win32DocumentUI::ShowMessage(uint32_t text_id, uint32_t caption_id, uint32_t style,
                                      bool owned) {
  CString text, caption;
  text.LoadString(text_id);
  // Id 0 means no caption, which sends Show to the program's own message box; owned has no effect
  // there.
  if (caption_id) caption.LoadString(caption_id);
  return Show(text, caption, style, owned);
}

int CKWE_Win32DocumentUI::ShowMessageText(const CQZ_String8& text, const CQZ_String8& caption,
                                          uint32_t style, bool owned) {
  return Show(CStringFromUtf8(text), CStringFromUtf8(caption), style, owned);
}

bool CKWE_Win32DocumentUI::AskPassword(CQZ_String8* password) {
  CKWE_PasswordDlg dialog(AfxMainWnd());
  if (dialog.DoModal() != IDOK) return false;
  *password = Utf8FromCString(dialog.m_strPassword);
  // Clears the dialog's copy at once. The UTF-8 copy in password belongs to the caller, who has to
  // clear it.
  dialog.WipePassword();
  return true;
}

bool CKWE_Win32DocumentUI::AskSavePath(const char* default_extension, CQZ_String8* path) {
  CString extension = CStringFromUtf8(default_extension);
  // FALSE makes this a save dialog, and it asks by itself before an existing file is chosen.
  CFileDialog dialog(FALSE, extension, L"*.pdf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     kPdfFilter, nullptr);
  if (dialog.DoModal() != IDOK) return false;
  *path = Utf8FromCString(dialog.GetPathName());
  return !path->IsEmpty();
}

bool CKWE_Win32DocumentUI::AskImportFont(QZ_SystemFontRequest* font) {
  CKWE_ImportFontDlg dialog(AfxMainWnd());
  if (dialog.DoModal() != IDOK) return false;
  // A reference into the dialog, so the fields must be copied before this function returns.
  const LOGFONTA& chosen = dialog.m_logFont;
  font->face_name = CQZ_String8(chosen.lfFaceName);
  font->weight = chosen.lfWeight;
  font->italic = chosen.lfItalic != 0;
  font->charset = chosen.lfCharSet;
  font->pitch_family = chosen.lfPitchAndFamily;
  return !font->face_name.IsEmpty();
}

int CKWE_Win32DocumentUI::RunProgress(int total, KWE_WorkerFunction worker, void* param,
                                      IKWE_ProgressSink** sink) {
  // The sink is set before DoModal because the worker starts inside it and may report at once. It
  // is cleared afterwards because the dialog ends with this function; the caller must not keep the
  // pointer.
  CKWE_ProgressDlg dialog(total, TRUE, nullptr);
  dialog.m_pfnWorker = worker;
  dialog.m_pWorkerParam = param;
  *sink = &dialog;
  int result = static_cast<int>(dialog.DoModal());
  *sink = nullptr;
  return result;
}

void CKWE_Win32DocumentUI::BeginWaitCursor() {
  HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  // Only the outermost call saves the cursor: for Begin, Begin, End, End the depth goes 1, 2, 1,
  // 0, and the last End restores what the first Begin found.
  if (wait_depth_++ == 0) saved_cursor_ = previous;
}

void CKWE_Win32DocumentUI::EndWaitCursor() {
  // An End without a Begin is ignored, so the depth cannot go below zero.
  if (wait_depth_ == 0) return;
  if (--wait_depth_ == 0) ::SetCursor(static_cast<HCURSOR>(saved_cursor_));
}

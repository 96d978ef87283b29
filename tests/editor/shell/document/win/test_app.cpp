/*
 * Records message box texts and answers them from a queue, and posts typed input to a window's
 * message queue.
 */
#include "test_app.h"

namespace {
DocumentTestApp g_app;
}

DocumentTestApp& TheApp() { return g_app; }

int DocumentTestApp::DoMessageBox(const WCHAR* pszPrompt, UINT, UINT) {
  messageBoxTexts.push_back(pszPrompt);
  // With no answer queued, the box counts as OK.
  if (messageBoxAnswers.empty()) return IDOK;
  int answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}

void PostChars(HWND target, const WCHAR* text) {
  for (const WCHAR* p = text; *p; ++p) ::PostMessageW(target, WM_CHAR, *p, 1);
}

void PostKey(HWND target, UINT key) {
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

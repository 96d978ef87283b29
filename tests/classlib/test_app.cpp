/*
 * Provides the one application object the tests share, answers its message boxes from a queue
 * instead of showing them, and runs its message loop for a bounded time.
 */
#include "test_app.h"

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(kCmdApp, OnAppCommand)
ON_UPDATE_COMMAND_UI(kCmdApp, OnUpdateApp)
END_MESSAGE_MAP()

namespace {
TestApp g_app;
}

TestApp& TheTestApp() { return g_app; }

int TestApp::DoMessageBox(const WCHAR* pszPrompt, UINT, UINT) {
  messageBoxTexts.push_back(pszPrompt);
  if (messageBoxAnswers.empty()) return IDOK;
  int answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}

CDocument* TestApp::OpenDocumentFile(const WCHAR* pszFileName) {
  openedFiles.push_back(pszFileName);
  return CWinApp::OpenDocumentFile(pszFileName);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    // Unsigned subtraction stays right when the tick count wraps around.
    DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= timeoutMs) return done();
    MSG msg;
    // Peeking without removing leaves the message for PumpMessage to fetch, and leaves a quit
    // message queued for a later loop or DropQuitMessage.
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (msg.message == WM_QUIT) return done();
      TheTestApp().PumpMessage();
    } else {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
    }
  }
  return true;
}

void DropQuitMessage() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

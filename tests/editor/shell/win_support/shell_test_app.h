// The application object of the editor shell's window tests, a bounded
// message pump, and window screenshots for a person to look at.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "classlib/cwinapp.h"

class ShellTestApp : public CWinApp {
 public:
  ShellTestApp() : CWinApp(L"ShellTests") {}
  // Message boxes are answered from this queue (IDOK when empty) and their
  // texts recorded instead of being shown.
  std::deque<int> messageBoxAnswers;
  std::vector<CString> messageBoxTexts;
  int DoMessageBox(const WCHAR* pszPrompt, UINT nType, UINT nIDPrompt) override;
};

ShellTestApp& TheShellTestApp();

// Runs the thread's messages until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000);
// Runs the messages that are waiting now (paints included).
void PumpPending();

// The colour of a client pixel of a window as it is on screen.
COLORREF ScreenPixel(HWND hWnd, int x, int y);
// Writes the window as it is on screen to PNG file name in the build folder
// (the folder of the test program); returns the path, empty on failure.
std::string WriteWindowPng(HWND hWnd, const char* name);

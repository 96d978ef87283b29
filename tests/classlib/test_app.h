// The tests' application object, the command ids the tests route, and
// helpers that run the message loop for a bounded time.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "classlib/cwinapp.h"
#include "test_app_ids.h"

enum TestCommand : UINT {
  kCmdView = CMD_VIEW,    // handled by the view
  kCmdFrame = CMD_FRAME,  // handled by the frame
  kCmdApp = 40003,        // handled by the application
  kCmdShared = 40004,     // handled by the view and the frame: the view wins
  kCmdDeclined = 40005,   // the view's _EX handler declines, the frame takes it
  kCmdDisabled = 40006,   // has a handler, but its update handler disables it
  kCmdNone = CMD_NONE,    // handled by nobody
  kCmdRangeFirst = 40010,
  kCmdRangeLast = 40012,
  kCmdDocument = CMD_DOCUMENT,  // handled by the document
};

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp(L"ClasslibTests") {}
  int appCommands = 0;

  // Message boxes are answered from this queue (IDOK when it is empty)
  // and their texts recorded instead of being shown.
  std::deque<int> messageBoxAnswers;
  std::vector<CString> messageBoxTexts;
  int DoMessageBox(const WCHAR* pszPrompt, UINT nType, UINT nIDPrompt) override;

  std::vector<CString> openedFiles;  // every OpenDocumentFile call
  CDocument* OpenDocumentFile(const WCHAR* pszFileName) override;

 protected:
  afx_msg void OnAppCommand() { ++appCommands; }
  afx_msg void OnUpdateApp(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};

TestApp& TheTestApp();

// Runs the thread's messages until done() holds or the time is up; the
// result is done()'s.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Removes a quit message left by a main window that was destroyed.
void DropQuitMessage();

// The tests' application object and the command ids the tests route.
#pragma once

#include "classlib/cwinapp.h"

enum TestCommand : UINT {
  kCmdView = 40001,      // handled by the view
  kCmdFrame = 40002,     // handled by the frame
  kCmdApp = 40003,       // handled by the application
  kCmdShared = 40004,    // handled by the view and the frame: the view wins
  kCmdDeclined = 40005,  // the view's _EX handler declines, the frame takes it
  kCmdDisabled = 40006,  // has a handler, but its update handler disables it
  kCmdNone = 40007,      // handled by nobody
  kCmdRangeFirst = 40010,
  kCmdRangeLast = 40012,
};

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp(L"ClasslibTests") {}
  int appCommands = 0;

 protected:
  afx_msg void OnAppCommand() { ++appCommands; }
  afx_msg void OnUpdateApp(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};

TestApp& TheTestApp();

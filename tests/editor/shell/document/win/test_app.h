// The application object of the document's Wine tests: message boxes are
// answered and recorded instead of shown; helpers run the message loop.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "classlib/cwinapp.h"

class DocumentTestApp : public CWinApp {
 public:
  DocumentTestApp() : CWinApp(L"DocumentTests") {}
  std::deque<int> messageBoxAnswers;
  std::vector<CString> messageBoxTexts;
  int DoMessageBox(const WCHAR* pszPrompt, UINT nType, UINT nIDPrompt) override;
};

DocumentTestApp& TheApp();

// Posts typed characters and a key press to a window.
void PostChars(HWND target, const WCHAR* text);
void PostKey(HWND target, UINT key);

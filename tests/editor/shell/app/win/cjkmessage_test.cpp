// The CJK data message: the message, an empty line and the sentence naming
// the download address; the engine the program starts asks with it.
#include <windows.h>

#include <string>

#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/app/win/kwe_cjkmessage.h"
#include "pdf/cmap/cpdf_cmapmanager.h"
#include "pdf/cpdf_modulemanager.h"
#include "support/win_gtest.h"

namespace {

std::u16string Text(const CString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.GetString()), text.GetLength());
}

TEST(CjkDataMessage, AnEmptyLineThenTheSentenceWithTheAddress) {
  const CString text = KWE_CjkDataMessageText(L"The data file is missing.", L"Get it from %s.",
                                              u"https://example.org/cjk");
  EXPECT_EQ(Text(text), u"The data file is missing.\n\nGet it from https://example.org/cjk.");
}

TEST(CjkDataMessage, WithoutAnAddressTheMessageAlone) {
  const CString text = KWE_CjkDataMessageText(L"The data file is missing.", L"Get it from %s.",
                                              std::u16string());
  EXPECT_EQ(Text(text), u"The data file is missing.");
}

struct BoxSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<BoxSearch*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  WCHAR name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (process != search->process || lstrcmpW(name, L"#32770") || !::IsWindowVisible(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

// The message box of this process, once it shows; null after the time.
HWND WaitForMessageBox(DWORD timeoutMs) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
    BoxSearch search{::GetCurrentProcessId(), nullptr};
    ::EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    ::Sleep(50);
  }
  return nullptr;
}

// What the answering thread found in the message box.
struct Answer {
  bool found = false;
  std::u16string text;
};

// Reads the message box once it shows and answers OK. A thread of the
// system's: the box is worked with window calls.
DWORD WINAPI AnswerMessageBox(void* data) {
  auto* answer = static_cast<Answer*>(data);
  HWND box = WaitForMessageBox(20000);
  if (!box) return 0;
  answer->found = true;
  WCHAR text[1024] = {};
  ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
  answer->text = reinterpret_cast<const char16_t*>(text);
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  return 0;
}

// The engine the program starts reports a missing CJK data file with the
// program's message: its first sentences as they stand, and OK goes on.
TEST(CjkDataMessage, TheEngineTheProgramStartsAsksWithTheMessage) {
  CKWE_ToolMgr tools;
  tools.StartPdfEngine();
  Answer answer;
  HANDLE thread = ::CreateThread(nullptr, 0, &AnswerMessageBox, &answer, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  const int32_t result = CPDF_ModuleManager::Get()->NotifyMissingComponent(PDF_CJK_COMPONENT);
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
  tools.StopPdfEngine();
  ASSERT_TRUE(answer.found) << "no message box within 20 s";
  EXPECT_EQ(result, 1);
  const std::u16string first = u"This is a PDF document containing Chinese/Japanese/Korean characters.";
  EXPECT_EQ(answer.text.substr(0, first.size()), first);
  EXPECT_NE(answer.text.find(u"You need to install ZPDFCJK.BIN file in your Zelto application folder"),
            std::u16string::npos);
}

}  // namespace

/*
 * Starts a program and polls the desktop until the program and its namesakes have ended or the
 * time is up. Each pass looks for one unanswered message box, records its text and posts a button
 * press to it. The set of answered windows lasts through the run, so a box that is still closing
 * is not answered twice. Whatever outlives the timeout is terminated before the result is
 * returned.
 */
#include "message_box_driver.h"

#include <tlhelp32.h>

#include <set>

namespace {

// The static control that holds a message box's text.
const int kMessageTextId = 0xFFFF;
const DWORD kPollMs = 50;
const DWORD kTextReplyMs = 2000;
const int kMaxTextChars = 4096;

struct Search {
  const std::set<HWND>* answered;
  HWND found = nullptr;
};

// Returning TRUE continues the enumeration and FALSE stops it at the first match. The owner only
// has to be another process than this one, not the started program itself, so boxes from a copy
// that program launched are found as well.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  WCHAR className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (process == ::GetCurrentProcessId() || ::lstrcmpW(className, L"#32770") != 0 ||
      !::IsWindowVisible(window) || search->answered->count(window) ||
      !::GetDlgItem(window, kMessageTextId)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

CString MessageText(HWND box) {
  // Zeroed first, so a box that does not reply within the time limit gives an empty text instead
  // of blocking the driver.
  WCHAR text[kMaxTextChars] = {};
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(::GetDlgItem(box, kMessageTextId), WM_GETTEXT, kMaxTextChars,
                        reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, kTextReplyMs, &copied);
  return text;
}

void Press(HWND box, int button) {
  // An answer the box has no button for is replaced: IDYES sent to a box with only OK presses OK,
  // as a user would have to.
  if (!::GetDlgItem(box, button)) button = ::GetDlgItem(box, IDNO) ? IDNO : IDOK;
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
}

// The processes whose file is named `programName`, the caller's excepted.
std::vector<DWORD> ProcessesNamed(const WCHAR* programName) {
  std::vector<DWORD> ids;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // A failed snapshot yields an empty list, the same as no process found.
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != ::GetCurrentProcessId() &&
        ::lstrcmpiW(entry.szExeFile, programName) == 0) {
      ids.push_back(entry.th32ProcessID);
    }
  }
  ::CloseHandle(snapshot);
  return ids;
}

void EndProcesses(const std::vector<DWORD>& ids) {
  for (DWORD id : ids) {
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process) continue;
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, 5000);
    ::CloseHandle(process);
  }
}

}  // namespace

DriveResult RunAndAnswer(const CString& commandLine, const CString& folder,
                         const std::vector<int>& answers, const WCHAR* programName,
                         DWORD timeoutMs) {
  DriveResult result;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  // CreateProcessW may write into its command line, so it gets a writable copy with the
  // terminating null.
  std::vector<WCHAR> line(commandLine.GetString(),
                          commandLine.GetString() + commandLine.GetLength() + 1);
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                        &started)) {
    return result;
  }
  ::CloseHandle(started.hThread);
  std::set<HWND> answered;
  size_t next = 0;
  DWORD start = ::GetTickCount();
  // The unsigned difference stays right when the tick count wraps around to zero.
  while (::GetTickCount() - start < timeoutMs) {
    Search search{&answered};
    ::EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      result.texts.push_back(MessageText(search.found));
      answered.insert(search.found);
      Press(search.found, next < answers.size() ? answers[next] : IDNO);
      ++next;
      // Looks for the next box at once, without the pause and before any check for the end.
      continue;
    }
    bool startedEnded = ::WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0;
    // Both conditions are needed: the started process may end while a copy under the same name is
    // still at work.
    if (startedEnded && ProcessesNamed(programName).empty()) {
      result.ended = true;
      break;
    }
    ::Sleep(kPollMs);
  }
  if (!result.ended) {
    ::TerminateProcess(started.hProcess, 1);
    // Copies are separate processes, which ending the started one does not stop.
    EndProcesses(ProcessesNamed(programName));
  }
  ::CloseHandle(started.hProcess);
  return result;
}

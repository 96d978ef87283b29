#include "kwe_driver.h"

#include <cstdio>

namespace e2e {

// Interval of the polling loops.
constexpr DWORD kPollMs = 50;

WString Widen(const char* utf8) {
  int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  WString out(n > 0 ? n - 1 : 0, 0);
  if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, reinterpret_cast<WCHAR*>(&out[0]), n);
  return out;
}

std::string Narrow(const WString& text) {
  int n = ::WideCharToMultiByte(CP_UTF8, 0, W(text), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, 0);
  if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, W(text), -1, &out[0], n, nullptr, nullptr);
  return out;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start >= timeoutMs) return done();
    ::Sleep(kPollMs);
  }
  return true;
}

Editor::~Editor() {
  if (IsRunning()) Kill();
  if (process_.hProcess) ::CloseHandle(process_.hProcess);
  if (process_.hThread) ::CloseHandle(process_.hThread);
}

bool Editor::Start(const WString& program, const WString& tail) {
  // Started again: the last run's process is let go of first.
  if (IsRunning()) Kill();
  if (process_.hProcess) ::CloseHandle(process_.hProcess);
  if (process_.hThread) ::CloseHandle(process_.hThread);
  process_ = {};
  WString line = u"\"" + program + u"\"";
  if (!tail.empty()) line += u" " + tail;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  return ::CreateProcessW(nullptr, reinterpret_cast<WCHAR*>(&line[0]), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process_) != 0;
}

bool Editor::IsRunning() const {
  return process_.hProcess && ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Editor::WaitForExit(DWORD timeoutMs) {
  return process_.hProcess && ::WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

void Editor::Kill() {
  if (process_.hProcess) ::TerminateProcess(process_.hProcess, 1);
  WaitForExit(5000);
}

namespace {

struct Search {
  DWORD pid;
  std::function<bool(HWND)> match;
  HWND found = nullptr;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !search->match(window)) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindTopLevel(DWORD pid, const std::function<bool(HWND)>& match) {
  Search search{pid, match};
  ::EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

WString ClassOf(HWND window) {
  WCHAR name[64] = {};
  ::GetClassNameW(window, name, 64);
  return FromW(name);
}

}  // namespace

WString WindowText(HWND window) {
  WCHAR text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return FromW(text);
}

HWND Editor::MainWindow() const {
  return FindTopLevel(process_.dwProcessId, [](HWND window) {
    return ::IsWindowVisible(window) && ::FindWindowExW(window, nullptr, L"MDIClient", nullptr);
  });
}

HWND Editor::MdiClient() const {
  HWND main = MainWindow();
  return main ? ::FindWindowExW(main, nullptr, L"MDIClient", nullptr) : nullptr;
}

std::vector<HWND> Editor::ChildFrames() const {
  std::vector<HWND> frames;
  HWND client = MdiClient();
  if (!client) return frames;
  HWND active = reinterpret_cast<HWND>(::SendMessageW(client, WM_MDIGETACTIVE, 0, 0));
  if (active) frames.push_back(active);
  for (HWND child = ::GetWindow(client, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child != active && ::IsWindowVisible(child) && !::GetWindow(child, GW_OWNER))
      frames.push_back(child);
  }
  return frames;
}

HWND Editor::FindDialog(const WString& title) const {
  return FindTopLevel(process_.dwProcessId, [&](HWND window) {
    if (!::IsWindowVisible(window) || ClassOf(window) != u"#32770") return false;
    return title.empty() || WindowText(window).find(title) != WString::npos;
  });
}

HWND Editor::AnyDialog() const { return FindDialog(u""); }

void Editor::Command(UINT id) const { ::PostMessageW(MainWindow(), WM_COMMAND, id, 0); }

void PressButton(HWND dialog, int id) {
  HWND button = ::GetDlgItem(dialog, id);
  if (button) ::PostMessageW(button, BM_CLICK, 0, 0);
}

void SetItemText(HWND dialog, int id, const WString& text) {
  ::SendMessageW(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(text)));
}

namespace {

BOOL CALLBACK CollectText(HWND window, LPARAM param) {
  auto* texts = reinterpret_cast<WString*>(param);
  *texts += WindowText(window) + u"\n";
  return TRUE;
}

}  // namespace

WString DialogTexts(HWND dialog) {
  WString texts;
  ::EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

bool SaveScreen(const WString& path) {
  int width = ::GetSystemMetrics(SM_CXSCREEN);
  int height = ::GetSystemMetrics(SM_CYSCREEN);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    DWORD size = row * static_cast<DWORD>(height);
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(header) + sizeof(info.bmiHeader);
    header.bfSize = header.bfOffBits + size;
    HANDLE file = ::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      ok = ::WriteFile(file, &header, sizeof(header), &written, nullptr) &&
           ::WriteFile(file, &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr) &&
           ::WriteFile(file, bits, size, &written, nullptr);
      ::CloseHandle(file);
    }
    ::DeleteObject(bitmap);
  }
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace e2e

/*
 * Lets window tests run without a person at the screen: message boxes are answered from a queue,
 * the pumps run the thread's messages, and captures read a window's client area back as pixels.
 * ScreenPixel and WriteWindowPng share one capture routine, which copies from the window's own
 * device context, so pending paints have to be pumped first if the picture should show them.
 */
#include "shell_test_app.h"

#include "classlib/cwnd.h"
#include "support/png_writer.h"

namespace {
ShellTestApp g_app;
}

ShellTestApp& TheShellTestApp() { return g_app; }

int ShellTestApp::DoMessageBox(const WCHAR* pszPrompt, UINT, UINT) {
  messageBoxTexts.push_back(pszPrompt);
  if (messageBoxAnswers.empty()) return IDOK;
  int answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps past zero.
    DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= timeoutMs) return done();
    MSG msg;
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return done();
      if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    } else {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
    }
  }
  return true;
}

void PumpPending() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

namespace {

// The window's client pixels as they are on screen, top row first, RGB.
std::vector<uint8_t> CaptureClient(HWND hWnd, int* pWidth, int* pHeight) {
  RECT rc;
  ::GetClientRect(hWnd, &rc);
  int width = rc.right, height = rc.bottom;
  HDC hdc = ::GetDC(hWnd);
  HDC mem = ::CreateCompatibleDC(hdc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so row 0 comes first, as the index in ScreenPixel
  // expects.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(mem, bmp);
  ::BitBlt(mem, 0, 0, width, height, hdc, 0, 0, SRCCOPY);
  ::GdiFlush();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  const uint8_t* p = static_cast<const uint8_t*>(bits);
  // A 32-bit row has no padding, so the pixels can be walked as one run. Each is stored as blue,
  // green, red and an unused byte, and is turned round to red, green, blue.
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgb[i * 3] = p[i * 4 + 2];
    rgb[i * 3 + 1] = p[i * 4 + 1];
    rgb[i * 3 + 2] = p[i * 4];
  }
  ::SelectObject(mem, old);
  ::DeleteObject(bmp);
  ::DeleteDC(mem);
  ::ReleaseDC(hWnd, hdc);
  *pWidth = width;
  *pHeight = height;
  return rgb;
}

}  // namespace

COLORREF ScreenPixel(HWND hWnd, int x, int y) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb = CaptureClient(hWnd, &width, &height);
  // Guards the index below; a point outside the client area has no colour.
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
}

std::string WriteWindowPng(HWND hWnd, const char* name) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb = CaptureClient(hWnd, &width, &height);
  char module[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path = module;
  size_t slash = path.find_last_of("\\/");
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
  std::vector<uint8_t> png = EncodePng(width, height, rgb);
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  DWORD written = 0;
  BOOL ok = ::WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
  ::CloseHandle(file);
  // A partly written file counts as a failure.
  return ok && written == png.size() ? path : std::string();
}

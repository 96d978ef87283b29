/*
 * Gives widget tests an active frame on screen and synthetic keyboard input. A key passes through
 * the application's PreTranslateMessage before dispatch, while typed text is sent straight to the
 * window as WM_CHAR.
 */
#include "widget_test_support.h"

#include "classlib/test_app.h"

CFrameWnd* MakeActiveFrame(const CRect& rect) {
  auto* frame = new CFrameWnd;
  if (!frame->Create(nullptr, L"widgets", WS_OVERLAPPEDWINDOW, rect)) return nullptr;
  frame->ShowWindow(SW_SHOW);
  frame->SetForegroundWindow();
  frame->SetActiveWindow();
  frame->UpdateWindow();
  return frame;
}

void PressKey(HWND target, UINT vk) {
  MSG msg = {};
  msg.hwnd = target;
  msg.message = WM_KEYDOWN;
  msg.wParam = vk;
  if (!TheTestApp().PreTranslateMessage(&msg)) ::DispatchMessageW(&msg);
  // What the key set off by posting runs too.
  MSG pending;
  while (::PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
    // Peeking removed the quit message, so it is posted again for the next loop to see.
    if (pending.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(pending.wParam));
      break;
    }
    if (!TheTestApp().PreTranslateMessage(&pending)) ::DispatchMessageW(&pending);
  }
}

void TypeText(HWND target, const WCHAR* text) {
  for (const WCHAR* p = text; *p; ++p) ::SendMessageW(target, WM_CHAR, *p, 1);
}

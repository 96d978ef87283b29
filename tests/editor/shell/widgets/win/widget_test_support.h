// A shown, active frame for widget tests, and keys delivered the way the
// message loop delivers them (the windows' translation first).
#pragma once

#include "classlib/cframewnd.h"

// A top-level frame made active, so that focus and hover work.
CFrameWnd* MakeActiveFrame(const CRect& rect);
// A key press: offered to PreTranslateMessage along the window's parents,
// dispatched when nobody took it.
void PressKey(HWND target, UINT vk);
// Characters typed into a window, one WM_CHAR each.
void TypeText(HWND target, const WCHAR* text);

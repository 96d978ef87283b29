/*
 * A message hook on each watching thread records modifier presses in the thread-local t_held, and
 * RestoreHeldModifiers merges those flags into the thread's key state. WatchHeldModifiers has to
 * run on a thread first, or its flags stay false.
 */
#include "classlib/held_modifiers.h"

namespace classlib_detail {

namespace {

constexpr BYTE kModifiers[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
constexpr BYTE kDown = 0x80;  // the key-state bit of a key held down

thread_local HHOOK t_hook = nullptr;
thread_local bool t_held[sizeof kModifiers] = {};

void Take(const MSG& msg) {
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if (!down && !up) return;
  for (size_t i = 0; i < sizeof kModifiers; ++i)
    if (msg.wParam == kModifiers[i]) t_held[i] = down;
}

LRESULT CALLBACK OnMessageTaken(int code, WPARAM removal, LPARAM lParam) {
  // Messages only peeked at are skipped, as they pass through here again on removal.
  if (code == HC_ACTION && removal == PM_REMOVE) Take(*reinterpret_cast<const MSG*>(lParam));
  return ::CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

void WatchHeldModifiers() {
  // Stays null if installation fails, so a later call tries again.
  if (!t_hook)
    t_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &OnMessageTaken, nullptr, ::GetCurrentThreadId());
}

void RestoreHeldModifiers() {
  BYTE state[256];
  if (!::GetKeyboardState(state)) return;
  bool lost = false;
  for (size_t i = 0; i < sizeof kModifiers; ++i) {
    // Skips keys not held or already shown as down; no down bit is cleared here.
    if (!t_held[i] || (state[kModifiers[i]] & kDown)) continue;
    state[kModifiers[i]] |= kDown;
    lost = true;
  }
  if (lost) ::SetKeyboardState(state);
}

void ForgetHeldModifiers() {
  for (bool& held : t_held) held = false;
}

}  // namespace classlib_detail

// The modifier keys (Shift, Ctrl, Alt) held down as the keyboard messages the
// thread has taken tell. The system's key state of a thread should say the
// same, but under Wine a key pressed with injected input (an on-screen
// keyboard, a remote-control or test tool) can read as up again while it is
// held: between two key messages the thread's state is made over from the
// desktop's, which follows the X server's keyboard, and that never saw the
// key. A Ctrl+F6 then reaches the thread as a bare F6.
#pragma once

#include "classlib/classlib_base.h"

namespace classlib_detail {

// Follows the keyboard messages the calling thread takes from its queue,
// in every message loop (installed once per thread).
void WatchHeldModifiers();
// Marks held, in the thread's key state, the modifiers its messages hold
// down and the state has lost; the key state is left alone otherwise.
void RestoreHeldModifiers();
// Forgets the modifiers held: their key-up messages may go to another
// program once the thread's window is no longer active.
void ForgetHeldModifiers();

}  // namespace classlib_detail

/*
 * Ties the handles a thread uses to C++ objects through four maps held in one state object per
 * thread. The first request for the state builds it, and an explicit call ends it. The small make
 * and drop functions are handed to the maps, which call them to wrap a foreign handle and to
 * discard the wrapper later.
 */
#include "classlib/thread_state.h"

#include "classlib/cdc.h"
#include "classlib/cmenu.h"
#include "classlib/cwnd.h"

namespace classlib_detail {

namespace {

// A pointer rather than a thread_local object: the state must not depend on
// thread-exit destructors, which not every thread of the process runs.
thread_local ThreadState* t_state = nullptr;

CWnd* MakeWnd(HWND h) {
  CWnd* w = new CWnd;
  w->m_hWnd = h;
  return w;
}
void DropWnd(CWnd* w) {
  // The wrapper merely borrowed the window, so the destructor must not find the handle.
  w->m_hWnd = nullptr;
  delete w;
}
CMenu* MakeMenu(HMENU h) {
  CMenu* m = new CMenu;
  m->m_hMenu = h;
  return m;
}
void DropMenu(CMenu* m) {
  m->m_hMenu = nullptr;
  delete m;
}
CDC* MakeDc(HDC h) {
  CDC* dc = new CDC;
  dc->m_hDC = dc->m_hAttribDC = h;
  return dc;
}
void DropDc(CDC* dc) {
  dc->m_hDC = dc->m_hAttribDC = nullptr;
  delete dc;
}
CGdiObject* MakeGdi(HGDIOBJ h) {
  CGdiObject* o = new CGdiObject;
  o->m_hObject = h;
  return o;
}
void DropGdi(CGdiObject* o) {
  o->m_hObject = nullptr;
  delete o;
}

}  // namespace

ThreadState::ThreadState()
    : windows(new HandleMap<CWnd, HWND>(MakeWnd, DropWnd)),
      menus(new HandleMap<CMenu, HMENU>(MakeMenu, DropMenu)),
      dcs(new HandleMap<CDC, HDC>(MakeDc, DropDc)),
      gdiObjects(new HandleMap<CGdiObject, HGDIOBJ>(MakeGdi, DropGdi)) {}

ThreadState::~ThreadState() {
  // DestroyWindow sends messages before it returns, so the control goes while the maps still
  // exist.
  if (toolTip.control) ::DestroyWindow(toolTip.control);
  delete windows;
  delete menus;
  delete dcs;
  delete gdiObjects;
}

ThreadState& CurrentThreadState() {
  if (!t_state) t_state = new ThreadState;
  return *t_state;
}

void EndThreadState() {
  delete t_state;
  // Lets a later CurrentThreadState build a new state instead of returning a deleted one.
  t_state = nullptr;
}

void DeleteTemporaryObjects() {
  ThreadState& state = CurrentThreadState();
  state.windows->DeleteTemporary();
  state.menus->DeleteTemporary();
  state.dcs->DeleteTemporary();
  state.gdiObjects->DeleteTemporary();
}

}  // namespace classlib_detail

// Per-thread state of the class library (internal): the handle maps that
// tie Windows handles to their C++ objects, the window being created, the
// message being handled and the tooltip of the thread's windows.
#pragma once

#include <unordered_map>

#include "classlib/classlib_base.h"

namespace classlib_detail {

// Permanent entries are objects the program made and attached; temporary
// ones are made on demand for foreign handles and deleted at idle time.
template <typename T, typename H>
class HandleMap {
 public:
  typedef T* (*MakeTemporary)(H);
  typedef void (*DropTemporary)(T*);  // detaches the handle and deletes the object

  HandleMap(MakeTemporary make, DropTemporary drop) : m_make(make), m_drop(drop) {}
  HandleMap(const HandleMap&) = delete;
  HandleMap& operator=(const HandleMap&) = delete;
  ~HandleMap() { DeleteTemporary(); }

  T* Permanent(H h) const {
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? nullptr : it->second;
  }
  T* FromHandle(H h) {
    if (!h) return nullptr;
    if (T* p = Permanent(h)) return p;
    auto it = m_temporary.find(h);
    if (it != m_temporary.end()) return it->second;
    T* t = m_make(h);
    m_temporary[h] = t;
    return t;
  }
  void SetPermanent(H h, T* object) {
    m_temporary.erase(h);  // a temporary object of the handle stays until idle time
    m_permanent[h] = object;
  }
  void RemovePermanent(H h) { m_permanent.erase(h); }
  void DeleteTemporary() {
    auto temporary = std::move(m_temporary);
    m_temporary.clear();
    for (auto& entry : temporary) m_drop(entry.second);
  }

 private:
  MakeTemporary m_make;
  DropTemporary m_drop;
  std::unordered_map<H, T*> m_permanent;
  std::unordered_map<H, T*> m_temporary;
};

struct ToolTipState {
  HWND control = nullptr;    // the thread's tooltip control
  HWND toolOwner = nullptr;  // the tool shown now: its window and id
  UINT_PTR toolId = 0;
  INT_PTR hit = -1;
};

struct ThreadState {
  ThreadState();
  ~ThreadState();

  CWinThread* thread = nullptr;
  CWnd* creating = nullptr;  // the object of the window being created
  HHOOK creationHook = nullptr;
  MSG current = {};  // the message being handled, for CWnd::Default
  HMENU trackingMenu = nullptr;
  ToolTipState toolTip;
  HandleMap<CWnd, HWND>* windows;
  HandleMap<CMenu, HMENU>* menus;
  HandleMap<CDC, HDC>* dcs;
  HandleMap<CGdiObject, HGDIOBJ>* gdiObjects;
};

// The calling thread's state, made on first use.
ThreadState& CurrentThreadState();
// Ends the calling thread's state (at the end of class-library threads).
void EndThreadState();
// Deletes every temporary object of the calling thread.
void DeleteTemporaryObjects();

}  // namespace classlib_detail

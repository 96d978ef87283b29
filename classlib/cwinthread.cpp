/*
 * Starts threads and runs them through an object: AfxBeginThread supplies a CWinThread,
 * StartThread launches it, and ThreadEntry records it in the new thread's state and runs its body.
 * The body is either one function or InitInstance followed by the Run loop. Run alternates OnIdle,
 * while the queue is empty, with PumpMessage, which lets PreTranslateMessage claim a message
 * before it is dispatched. m_msgCur links the steps: PumpMessage fills it, IsIdleMessage judges it
 * and ExitInstance takes the exit code from it.
 */
#include "classlib/cwinthread.h"

#include "classlib/afx_globals.h"
#include "classlib/cwnd.h"
#include "classlib/thread_state.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

using classlib_detail::CurrentThreadState;

namespace {

// Runs an object's thread body and returns its exit code.
UINT RunThreadBody(CWinThread* thread) {
  // With a thread function set, InitInstance, Run and ExitInstance are not called. Otherwise a
  // FALSE from InitInstance skips the loop, so ExitInstance is called here; CWinThread::Run calls
  // it itself.
  if (thread->m_pfnThreadProc) return thread->m_pfnThreadProc(thread->m_pThreadParams);
  if (!thread->InitInstance()) return static_cast<UINT>(thread->ExitInstance());
  return static_cast<UINT>(thread->Run());
}

// The object goes before the thread state because ~CWinThread still reads that state to clear its
// thread pointer.
void EndThreadObject(CWinThread* thread, BOOL bDelete) {
  if (thread && bDelete) thread->Delete();
  classlib_detail::EndThreadState();
}

// Starts the thread suspended, sets its priority and lets it run unless the
// caller asked for it suspended.
CWinThread* StartThread(CWinThread* thread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // The thread is created suspended so that its priority is set before the body runs, and so that
  // an object that deletes itself at the end of its thread still exists for these calls.
  // ResumeThread is therefore the last use of it.
  if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, void* pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread) ::CloseHandle(m_hThread);
  classlib_detail::ThreadState& state = CurrentThreadState();
  if (state.thread == this) state.thread = nullptr;
}

void CWinThread::BindToCurrentThread() {
  CurrentThreadState().thread = this;
  m_nThreadID = ::GetCurrentThreadId();
}

DWORD WINAPI CWinThread::ThreadEntry(void* param) {
  CWinThread* thread = static_cast<CWinThread*>(param);
  CurrentThreadState().thread = thread;
  // The code is kept in a local because the next call may delete the object.
  UINT code = RunThreadBody(thread);
  EndThreadObject(thread, TRUE);
  return code;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize,
                              LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  m_hThread = ::CreateThread(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                             dwCreateFlags & CREATE_SUSPENDED, &m_nThreadID);
  return m_hThread != nullptr;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() {
  if (m_pMainWnd && m_pMainWnd == m_pActiveWnd) m_pActiveWnd = nullptr;
  // Once PumpMessage has met WM_QUIT, m_msgCur holds that message, and its wParam is the value
  // given to PostQuitMessage.
  return static_cast<int>(m_msgCur.wParam);
}

CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd; }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessageW(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // Thread messages go to the thread's own message map.
  if (!pMsg->hwnd) {
    MessageCall call = {pMsg->message, pMsg->wParam, pMsg->lParam, 0, nullptr, 0};
    return DispatchToMap(pMsg->message, 0, 0, call, nullptr);
  }
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd) {
      wnd->FilterToolTipMessage(pMsg);
      break;
    }
  }
  CWnd* main = GetMainWnd();
  if (CWnd::WalkPreTranslateTree(CWnd::SafeHwnd(main), pMsg)) return TRUE;
  // A message of a window outside the main window (a modeless popup) still
  // gets the main window's chance.
  if (main && main->m_hWnd && pMsg->hwnd != main->m_hWnd && !::IsChild(main->m_hWnd, pMsg->hwnd)) {
    return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // A mouse move to the same place and the caret's blink do not restart idle work.
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // A second WM_MOUSEMOVE at (10, 20) returns FALSE, but with a key message between the two
    // m_nMsgLast differs and the second move counts as new.
    if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x &&
        m_ptCursorLast.y == pMsg->pt.y) {
      return FALSE;
    }
    m_ptCursorLast = pMsg->pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  m_nMsgLast = pMsg->message;
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;  // 0x0118: the system caret timer
}

// Idle work takes two rounds: count 0 updates the command states and returns TRUE to ask for
// another, count 1 deletes the temporary objects and returns FALSE.
BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = GetMainWnd();
    if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
      ::SendMessageW(main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return TRUE;
  }
  classlib_detail::DeleteTemporaryObjects();
  return FALSE;
}

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    MSG peek;
    // PM_NOREMOVE leaves the message in the queue for PumpMessage. Once OnIdle returns FALSE,
    // PumpMessage blocks in GetMessageW until something arrives; a message that IsIdleMessage
    // accepts restarts the rounds at 0.
    while (idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, void* pParam, int nPriority,
                           UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  return StartThread(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags,
                     lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  CObject* object = pThreadClass ? pThreadClass->CreateObject() : nullptr;
  CWinThread* thread = dynamic_cast<CWinThread*>(object);
  // The class may give no object or one that is not a CWinThread; both end as null, and the
  // unsuitable object is deleted.
  if (!thread) {
    delete object;
    return nullptr;
  }
  return StartThread(thread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

void AfxEndThread(UINT nExitCode, BOOL bDelete) {
  EndThreadObject(AfxThread(), bDelete);
  ::ExitThread(nExitCode);
}

// Threads of the class library. A worker thread runs one function; a
// user-interface thread (and the application) runs a message loop with idle
// processing: at idle time the main window and its descendants get
// WM_IDLEUPDATECMDUI (so bars update their command states) and the
// temporary handle objects are deleted.
#pragma once

#include "classlib/ccmdtarget.h"

typedef UINT (*AFX_THREADPROC)(void* pParam);

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, void* pParam);
  ~CWinThread() override;

  // Starts the thread (suspended with CREATE_SUSPENDED in dwCreateFlags).
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                    LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
  DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
  int GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
  BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
  }
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();  // the message loop; returns the exit code
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();        // FALSE on WM_QUIT
  virtual BOOL OnIdle(LONG lCount);  // TRUE while more idle work remains
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual CWnd* GetMainWnd();
  // Deletes the object when the thread ends, if m_bAutoDelete.
  virtual void Delete();

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  MSG m_msgCur = {};
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  void* m_pThreadParams = nullptr;

 protected:
  // Makes this object the calling thread's (done for the application by WinMain).
  void BindToCurrentThread();

 private:
  static DWORD WINAPI ThreadEntry(void* param);
  POINT m_ptCursorLast = {-1, -1};
  UINT m_nMsgLast = 0;
};

// A worker thread running pfnThreadProc(pParam); it deletes its object
// when it ends unless m_bAutoDelete is cleared before it is resumed (start
// it with CREATE_SUSPENDED to do so). Null when the thread cannot start.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, void* pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// A user-interface thread of a class with dynamic creation.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling class-library thread from inside it.
[[noreturn]] void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

// Worker threads reach windows only by posting: a worker started suspended
// posts to a window whose messages the application's loop dispatches.
#include <vector>

#include "classlib/cwnd.h"
#include "support/win_gtest.h"
#include "test_app.h"

namespace {

const UINT kWorkerMessage = WM_APP + 1;
const int kSteps = 3;

class Receiver : public CWnd {
 public:
  std::vector<LPARAM> steps;
  DWORD senderThread = 0;

 protected:
  afx_msg LRESULT OnStep(WPARAM thread, LPARAM step) {
    senderThread = static_cast<DWORD>(thread);
    steps.push_back(step);
    if (step == kSteps) ::PostQuitMessage(7);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Receiver, CWnd)
ON_MESSAGE(kWorkerMessage, OnStep)
END_MESSAGE_MAP()

UINT PostSteps(void* param) {
  HWND target = static_cast<HWND>(param);
  for (int step = 1; step <= kSteps; ++step) {
    ::PostMessageW(target, kWorkerMessage, ::GetCurrentThreadId(), step);
  }
  return 42;
}

TEST(WorkerThread, PostsToAWindowThroughTheMessageLoop) {
  Receiver receiver;
  ASSERT_TRUE(receiver.CreateEx(0, nullptr, L"receiver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CWinThread* worker =
      AfxBeginThread(PostSteps, receiver.m_hWnd, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(worker, nullptr);
  worker->m_bAutoDelete = FALSE;  // kept to read its exit code
  EXPECT_EQ(worker->GetThreadPriority(), THREAD_PRIORITY_NORMAL);
  worker->ResumeThread();

  TestApp& app = TheTestApp();
  app.m_pMainWnd = &receiver;
  EXPECT_EQ(app.Run(), 7);  // the loop ends with the quit code posted by the last step
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(receiver.steps, (std::vector<LPARAM>{1, 2, 3}));
  EXPECT_EQ(receiver.senderThread, worker->m_nThreadID);

  ASSERT_EQ(::WaitForSingleObject(worker->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeThread(worker->m_hThread, &code);
  EXPECT_EQ(code, 42u);
  delete worker;
  receiver.DestroyWindow();
}

}  // namespace

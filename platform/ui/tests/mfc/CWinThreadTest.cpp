// CWinThread: a worker posting to a window of the UI thread, a user-interface thread created suspended,
// fed thread messages and ended by WM_QUIT; CWinApp's command line.
#include <gtest/gtest.h>

#include <atomic>

#include "MfcTestSupport.h"
#include "ui/mfc/CWinApp.h"
#include "ui/mfc/CWnd.h"

using namespace mfctest;

namespace {

// Lies in the WM_APP range, which Windows leaves to applications, so it cannot collide with a
// system message.
constexpr UINT kWorkerDone = WM_APP + 20;

class Receiver : public CWnd {
 public:
  // Filled in step with values, one entry per handled message, so the test can check both the
  // order of arrival and the thread that ran the handler.
  std::vector<DWORD> handledOn;
  std::vector<WPARAM> values;

 protected:
  LRESULT OnWorkerDone(WPARAM wParam, LPARAM) {
    handledOn.push_back(::GetCurrentThreadId());
    values.push_back(wParam);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Receiver, CWnd)
  ON_MESSAGE(kWorkerDone, &Receiver::OnWorkerDone)
END_MESSAGE_MAP()

UINT PostThreeTimes(LPVOID param) {
  HWND target = static_cast<HWND>(param);
  // PostMessageW does not wait for the handler, so the worker can finish while all three messages
  // still sit in the queue of the window's thread. The return value 17 becomes the thread's exit
  // code.
  for (WPARAM i = 1; i <= 3; ++i) ::PostMessageW(target, kWorkerDone, i, 0);
  return 17;
}

// A user-interface thread that takes thread messages 1690-1693 in PreTranslateMessage's map.
class ProgressThread : public CWinThread {
  DECLARE_DYNCREATE(ProgressThread)

 public:
  // A plain vector without a lock: the test clears it before the thread exists and reads it only
  // after the wait on the thread's handle has succeeded. The two atomics beside it can be read
  // while the thread lives.
  static std::vector<UINT> received;
  static std::atomic<DWORD> ranOn;
  static std::atomic<bool> exited;

  // Returning TRUE lets the thread go on into its message loop; FALSE would end it before it took
  // a message.
  BOOL InitInstance() override {
    ranOn = ::GetCurrentThreadId();
    return TRUE;
  }
  int ExitInstance() override {
    exited = true;
    return CWinThread::ExitInstance();
  }

 protected:
  // Bound to 1690 and 1692 only. It records the wParam rather than the message number, so the test
  // tells the messages apart by the values it posts.
  void OnProgress(WPARAM wParam, LPARAM) { received.push_back(static_cast<UINT>(wParam)); }
  DECLARE_MESSAGE_MAP()
};

std::vector<UINT> ProgressThread::received;
std::atomic<DWORD> ProgressThread::ranOn{0};
std::atomic<bool> ProgressThread::exited{false};

// Gives the class a run-time creator, which AfxBeginThread needs to build the object from
// RUNTIME_CLASS alone.
IMPLEMENT_DYNCREATE(ProgressThread, CWinThread)

BEGIN_MESSAGE_MAP(ProgressThread, CWinThread)
  ON_THREAD_MESSAGE(1690, &ProgressThread::OnProgress)
  ON_THREAD_MESSAGE(1692, &ProgressThread::OnProgress)
END_MESSAGE_MAP()

}  // namespace

TEST(CWinThread, WorkerPostsAndTheHandlerRunsOnTheWindowsThread) {
  Receiver receiver;
  ASSERT_TRUE(receiver.CreateEx(0, nullptr, u"receiver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // Started suspended so that m_bAutoDelete can be cleared before the worker runs. Otherwise a
  // quick worker could delete its own object, and the wait below would read m_hThread from freed
  // memory.
  CWinThread* worker = AfxBeginThread(&PostThreeTimes, receiver.m_hWnd, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(worker, nullptr);
  worker->m_bAutoDelete = FALSE;
  worker->ResumeThread();
  ASSERT_EQ(::WaitForSingleObject(worker->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeThread(worker->m_hThread, &code);
  EXPECT_EQ(code, 17u);
  delete worker;
  // The worker has ended by now, yet no handler has run: the window belongs to this thread, so its
  // posted messages are dispatched only when this thread pumps.
  mrv::ui::TestInput::Pump();
  EXPECT_EQ(receiver.values, (std::vector<WPARAM>{1, 2, 3}));
  EXPECT_EQ(receiver.handledOn, std::vector<DWORD>(3, ::GetCurrentThreadId()));
  receiver.DestroyWindow();
}

TEST(CWinThread, SuspendedUiThreadTakesThreadMessagesAndEndsOnQuit) {
  // Statics outlive a test, so a repeated run in the same process would otherwise see the previous
  // run's values.
  ProgressThread::received.clear();
  ProgressThread::exited = false;
  ProgressThread::ranOn = 0;
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(ProgressThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(dynamic_cast<ProgressThread*>(thread), nullptr);
  thread->m_bAutoDelete = FALSE;
  // Posted while suspended: the queue exists already, nothing runs yet.
  EXPECT_TRUE(thread->PostThreadMessage(1690, 1, 0));
  EXPECT_TRUE(thread->PostThreadMessage(1691, 99, 0));  // no entry: dropped by the loop
  EXPECT_TRUE(thread->PostThreadMessage(1692, 2, 0));
  // A thread handle is signalled only when the thread ends, so the timeout shows it is still
  // there; ranOn at 0 shows that InitInstance has not been called.
  EXPECT_EQ(::WaitForSingleObject(thread->m_hThread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(ProgressThread::ranOn.load(), 0u);
  // ResumeThread returns the suspend count from before the call: 1 means the thread was suspended
  // exactly once and now runs.
  EXPECT_EQ(::ResumeThread(thread->m_hThread), 1u);  // the plain call starts it as well
  // Queued behind the three progress messages, so those are taken first. The wParam 7 becomes the
  // exit code checked below.
  EXPECT_TRUE(::PostThreadMessageW(thread->m_nThreadID, WM_QUIT, 7, 0));
  ASSERT_EQ(::WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(ProgressThread::exited);
  EXPECT_EQ(ProgressThread::ranOn.load(), thread->m_nThreadID);
  EXPECT_EQ(ProgressThread::received, (std::vector<UINT>{1, 2}));
  delete thread;
}

TEST(CCommandLineInfo, FirstPlainArgumentIsTheFile) {
  struct Case {
    std::vector<CString> args;
    CString file;
    int command;
    BOOL splash;
  } cases[] = {
      {{u"studio"}, u"", CCommandLineInfo::FileNew, TRUE},
      {{u"studio", u"/home/u/a b.mrvctm"}, u"/home/u/a b.mrvctm", CCommandLineInfo::FileOpen, TRUE},
      {{u"studio", u"-nologo", u"x.mrvctm", u"y"}, u"x.mrvctm", CCommandLineInfo::FileOpen, FALSE},
  };
  for (const Case& c : cases) {
    CWinApp app(u"Studio");
    // The first argument is the program's own name, so {"studio"} alone leaves the file empty. In
    // the last case -nologo clears the splash flag, x.mrvctm becomes the file and the later y is
    // ignored.
    app.SetArguments(c.args);
    EXPECT_EQ(AfxGetApp(), &app);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
    EXPECT_EQ(AfxGetAppName(), u"Studio");
  }
  // Each CWinApp lived for one pass of the loop, and its destruction must also clear the global
  // application pointer.
  EXPECT_EQ(AfxGetApp(), nullptr);
}

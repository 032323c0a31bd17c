// The process-wide notification thread that delivers directory change records when no user-interface
// thread is asked for.
#include "mvuDelayedNotificationThread.h"

#include <mutex>

#include "base/Handle.h"
#include "base/Threads.h"
#include "mvuDelayedDirectoryChangeHandler.h"
#include "ui/WinUser.h"

namespace {

std::mutex g_lock;  // guards the shared thread across constructing and destroying threads
HANDLE g_hThread = nullptr;
DWORD g_threadId = 0;
int g_instances = 0;

unsigned __stdcall iNotificationThread(void* param) {
  auto* startedEvent = static_cast<HANDLE*>(param);
  MSG msg{};
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue before anyone posts
  ::SetEvent(*startedEvent);
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == mvuDelayedNotifier::kNotificationMessage)
      mvuDelayedDirectoryChangeHandler::DeliverNotification(reinterpret_cast<mvuDirChangeNotification*>(msg.lParam));
  }
  return 0;
}

}  // namespace

mvuDelayedNotificationThread::mvuDelayedNotificationThread() {
  m_hStartedEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_instances++ > 0) return;
  unsigned id = 0;
  g_hThread = reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, iNotificationThread, &m_hStartedEvent, 0, &id));
  if (g_hThread) {
    g_threadId = id;
    ::WaitForSingleObject(m_hStartedEvent, INFINITE);
  }
}

mvuDelayedNotificationThread::~mvuDelayedNotificationThread() {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (--g_instances == 0 && g_hThread) {
      ::PostThreadMessageW(g_threadId, WM_QUIT, 0, 0);
      // The last record can free the last instance on the notification thread itself: it ends by the
      // quit message once the record is done, and must not wait for itself.
      if (::GetCurrentThreadId() != g_threadId) ::WaitForSingleObject(g_hThread, INFINITE);
      ::CloseHandle(g_hThread);
      g_hThread = nullptr;
      g_threadId = 0;
    }
  }
  if (m_hStartedEvent) ::CloseHandle(m_hStartedEvent);
}

bool mvuDelayedNotificationThread::PostNotification(mvuDirChangeNotification* notification) {
  DWORD threadId = 0;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    threadId = g_threadId;
  }
  if (threadId &&
      ::PostThreadMessageW(threadId, kNotificationMessage, 0, reinterpret_cast<LPARAM>(notification)))
    return true;
  delete notification;
  return false;
}

DWORD mvuDelayedNotificationThread::SharedThreadId() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_threadId;
}

// Threads, events and critical sections over std::thread and the shared kernel lock of Handle.cpp.
#include "base/Threads.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#include "EventObject.h"
#include "ThreadObject.h"
#include "base/LastError.h"

namespace mrv {
namespace {

// Win32 allows a thread to be suspended at most this many times over.
constexpr DWORD kMaximumSuspendCount = 127;
// Reported by SuspendThread when the count already stands at kMaximumSuspendCount.
constexpr DWORD kErrorSignalRefcountExceeded = 156;

DWORD NewThreadId() {
  // Like Win32 ids: nonzero multiples of four, unique while the process runs.
  static std::atomic<DWORD> next{4};
  // fetch_add returns the value before the addition, so the first ids are 4, 8 and 12 and two
  // threads asking at once get different ones.
  return next.fetch_add(4);
}

// Ties a running thread to its ThreadObject. For an adopted thread the destructor is the one place
// that marks the object finished and wakes its waiters; a thread from StartThread does this itself
// at the end of its body, so there the destructor does nothing.
struct CurrentThread {
  std::shared_ptr<ThreadObject> object;
  bool adopted = false;  // not started by CreateThread: ends when its thread-local state goes
  ~CurrentThread() {
    if (!adopted || !object) return;
    std::lock_guard<std::mutex> guard(KernelLock());
    object->m_finished = true;
    NotifyKernelWaitersLocked();
  }
};

thread_local CurrentThread t_current;

// An unknown handle and a handle to another kind of object both end as null with
// ERROR_INVALID_HANDLE. The shared pointer keeps the object alive while the caller works on it,
// even if another thread closes the handle meanwhile.
std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<ThreadObject>(LookupHandle(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

std::shared_ptr<EventObject> LookupEvent(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<EventObject>(LookupHandle(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Held until the suspend count drops to zero: a suspended thread has not run a line of its own yet.
void WaitWhileSuspended(ThreadObject& self, bool markStarted) {
  // Waits on no handles at all, just on the predicate. The predicate touches fields guarded by
  // KernelLock(), so it relies on being called with that lock held, and whoever lowers the count
  // to zero must notify the waiters.
  WaitForKernelObjects(0, nullptr, false, INFINITE, [&self, markStarted] {
    if (self.m_suspendCount > 0) return false;
    if (markStarted) self.m_started = true;
    return true;
  });
}

// Common path of CreateThread and _beginthreadex. The handle table and the thread's lambda each
// hold a reference to the object, so closing the handle early does not disturb a running thread,
// and the exit code outlives the thread for as long as a handle is open.
HANDLE StartThread(std::function<DWORD()> body, DWORD flags, DWORD* threadId) {
  auto object = std::make_shared<ThreadObject>(NewThreadId());
  // Set before the object is shared through the handle or the thread, so no lock is needed yet.
  object->m_suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  HANDLE handle = InsertHandle(object);
  try {
    std::thread([object, body = std::move(body)] {
      // Must come before the body runs: otherwise CurrentThreadObject would adopt this thread
      // under a second id, and a wait on the handle would concern a different object.
      t_current.object = object;
      WaitWhileSuspended(*object, true);
      DWORD exitCode = body();
      std::lock_guard<std::mutex> guard(KernelLock());
      // Exit code and finished flag change under one lock, so a thread that sees m_finished also
      // sees the final code.
      object->m_exitCode = exitCode;
      object->m_finished = true;
      NotifyKernelWaitersLocked();
    }).detach();
  } catch (const std::system_error&) {
    // The thread could not be created, so the entry made above is taken back. The error is set
    // after CloseHandle so that the call cannot overwrite it.
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = object->m_id;
  return handle;
}

// Accepts just the named levels. With the usual Win32 values, 2 (highest) and 15 (time critical)
// pass while 3 does not.
bool IsValidPriority(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL: return true;
    default: return false;
  }
}

// The mutex lives inside the caller's raw storage, so the section must have been through
// InitializeCriticalSection and not yet through DeleteCriticalSection.
std::recursive_mutex* SectionLock(LPCRITICAL_SECTION section) {
  return std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

}  // namespace

// A thread that StartThread began finds its object already in place. Another thread gets one here
// on its first call and keeps it, so its id stays the same from then on; no lock is needed because
// nobody else can see the new object yet.
std::shared_ptr<ThreadObject> CurrentThreadObject() {
  if (!t_current.object) {
    t_current.object = std::make_shared<ThreadObject>(NewThreadId());
    t_current.object->m_started = true;
    t_current.adopted = true;
  }
  return t_current.object;
}

}  // namespace mrv

HANDLE CreateThread(const _SECURITY_ATTRIBUTES* /*lpThreadAttributes*/, SIZE_T /*dwStackSize*/,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return mrv::StartThread([lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); }, dwCreationFlags,
                          lpThreadId);
}

// Reports failure the C run-time way, through errno and a result of 0, where CreateThread uses the
// last-error value and null. initflag is passed on as creation flags, so CREATE_SUSPENDED works
// here too.
uintptr_t _beginthreadex(void* /*security*/, unsigned /*stack_size*/, unsigned(__stdcall* start_address)(void*),
                         void* arglist, unsigned initflag, unsigned* thrdaddr) {
  if (!start_address) {
    errno = EINVAL;
    return 0;
  }
  DWORD id = 0;
  HANDLE handle = mrv::StartThread([start_address, arglist] { return static_cast<DWORD>(start_address(arglist)); },
                                   initflag, &id);
  if (!handle) {
    errno = EAGAIN;
    return 0;
  }
  if (thrdaddr) *thrdaddr = id;
  return reinterpret_cast<uintptr_t>(handle);
}

DWORD ResumeThread(HANDLE hThread) {
  auto thread = mrv::LookupThread(hThread);
  if (!thread) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> guard(mrv::KernelLock());
  DWORD previous = thread->m_suspendCount;
  // Only the step from 1 to 0 releases the thread. With a count of 2 the first call returns 2 and
  // the thread stays held; the second returns 1 and wakes it. A count of 0 is left alone.
  if (previous > 0 && --thread->m_suspendCount == 0) mrv::NotifyKernelWaitersLocked();
  return previous;
}

DWORD SuspendThread(HANDLE hThread) {
  auto thread = mrv::LookupThread(hThread);
  if (!thread) return static_cast<DWORD>(-1);
  DWORD previous;
  {
    // The lock ends with this block because a thread suspending itself goes on to wait below, and
    // it must not hold the kernel lock while others need that lock to resume it.
    std::lock_guard<std::mutex> guard(mrv::KernelLock());
    if (thread->m_suspendCount >= mrv::kMaximumSuspendCount) {
      SetLastError(mrv::kErrorSignalRefcountExceeded);
      return static_cast<DWORD>(-1);
    }
    previous = thread->m_suspendCount++;
  }
  // A running thread cannot be stopped from outside at an arbitrary point here; the count holds a thread
  // that has not started, and a thread that suspends itself waits until it is resumed.
  if (thread == mrv::CurrentThreadObject()) mrv::WaitWhileSuspended(*thread, false);
  return previous;
}

// A thread that returns the value of STILL_ACTIVE looks as if it were still running, so waiting on
// the handle is the reliable test for the end. Adopted threads end with code 0.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = mrv::LookupThread(hThread);
  if (!thread) return FALSE;
  if (!lpExitCode) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(mrv::KernelLock());
  *lpExitCode = thread->m_finished ? thread->m_exitCode : static_cast<DWORD>(STILL_ACTIVE);
  return TRUE;
}

// m_id is constant, so it is read without the lock. Ids start at 4, which leaves 0 free to mean
// failure.
DWORD GetThreadId(HANDLE hThread) {
  auto thread = mrv::LookupThread(hThread);
  return thread ? thread->m_id : 0;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
  auto thread = mrv::LookupThread(hThread);
  if (!thread) return FALSE;
  if (!mrv::IsValidPriority(nPriority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Recorded only: the scheduler's priorities are not the system's to change for an ordinary user.
  std::lock_guard<std::mutex> guard(mrv::KernelLock());
  thread->m_priority = nPriority;
  return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
  auto thread = mrv::LookupThread(hThread);
  if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard<std::mutex> guard(mrv::KernelLock());
  return thread->m_priority;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return mrv::WaitForKernelObjects(1, &hHandle, false, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  return mrv::WaitForKernelObjects(nCount, lpHandles, bWaitAll != FALSE, dwMilliseconds);
}

HANDLE CreateEventW(const _SECURITY_ATTRIBUTES* /*lpEventAttributes*/, BOOL bManualReset, BOOL bInitialState,
                    LPCWSTR /*lpName*/) {
  HANDLE handle = mrv::InsertHandle(std::make_shared<mrv::EventObject>(bManualReset != FALSE, bInitialState != FALSE));
  // The name is ignored, so each call makes a new event. Clearing the error keeps a caller that
  // tests for ERROR_ALREADY_EXISTS from reading a stale one.
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL SetEvent(HANDLE hEvent) {
  auto event = mrv::LookupEvent(hEvent);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(mrv::KernelLock());
  // The flag changes before the notification and under the same lock, so a woken waiter finds it
  // set.
  event->m_signalled = true;
  mrv::NotifyKernelWaitersLocked();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  auto event = mrv::LookupEvent(hEvent);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(mrv::KernelLock());
  // Nobody is notified, since clearing an event cannot satisfy a wait.
  event->m_signalled = false;
  return TRUE;
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    // INFINITE must not return. Taken as a plain number of milliseconds it would run out after
    // about 49.7 days.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// yield gives no result, so TRUE does not tell whether another thread ran.
BOOL SwitchToThread() {
  std::this_thread::yield();
  return TRUE;
}

DWORD GetCurrentThreadId() { return mrv::CurrentThreadObject()->m_id; }

// The Win32 pseudo handle: the same constant in whichever thread asks, so passing it to another
// thread does not identify the caller.
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(-2)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(-1)); }

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  // Builds the mutex in place. It is recursive because a critical section may be entered again by
  // the thread that owns it, which must then leave it as many times.
  new (lpCriticalSection->storage) std::recursive_mutex;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD /*dwSpinCount*/) {
  InitializeCriticalSection(lpCriticalSection);
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { mrv::SectionLock(lpCriticalSection)->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  return mrv::SectionLock(lpCriticalSection)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { mrv::SectionLock(lpCriticalSection)->unlock(); }

// No thread may own the section or be waiting for it here: destroying a locked mutex is undefined
// behaviour.
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  mrv::SectionLock(lpCriticalSection)->~recursive_mutex();
}

// Threads, events, waits, critical sections and interlocked operations behave as their Win32 namesakes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "base/LastError.h"
#include "base/Threads.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures on the steady clock, so a change of the wall clock cannot disturb the limits. The cast
// drops fractions: 59.9 ms counts as 59.
long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The fields are atomic because a test reads them while the probe thread may still be alive.
struct ThreadProbe {
  std::atomic<bool> ran{false};
  std::atomic<DWORD> id{0};
};

// The id is stored before ran, so a reader that sees ran set also sees the id. The exit code 42 is
// what the tests later read back through the handle.
DWORD WINAPI ProbeThread(LPVOID parameter) {
  auto* probe = static_cast<ThreadProbe*>(parameter);
  probe->id = GetCurrentThreadId();
  probe->ran = true;
  return 42;
}

// Adds one to the inner result, so the exit code 43 shows that this entry point ran and not
// ProbeThread directly.
unsigned __stdcall ProbeThreadEx(void* parameter) { return ProbeThread(parameter) + 1; }

}  // namespace

TEST(CreateEventW, ManualAndAutoReset) {
  // {manual reset, waits that succeed after one SetEvent before the next one times out}
  for (BOOL manual : {TRUE, FALSE}) {
    HANDLE event = CreateEventW(nullptr, manual, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // The wait before this one consumed the signal of an auto-reset event, so the second wait
    // times out. A manual-reset event stays signalled until ResetEvent.
    EXPECT_EQ(WaitForSingleObject(event, 0), manual ? static_cast<DWORD>(WAIT_OBJECT_0) : static_cast<DWORD>(WAIT_TIMEOUT))
        << "manual " << manual;
    // In the auto-reset round the event is already unsignalled here; resetting it again must still
    // succeed.
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(event));
  }
  HANDLE initiallySet = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(initiallySet);
}

TEST(WaitForSingleObject, TimesOutThenWakesOnSetFromAnotherThread) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 60), static_cast<DWORD>(WAIT_TIMEOUT));
  // The limit is 5 ms below the requested 60 to leave room for timer rounding and the truncation
  // in ElapsedMs.
  EXPECT_GE(ElapsedMs(start), 55);

  std::thread setter([event] {
    Sleep(30);
    SetEvent(event);
  });
  // The clock restarts here so that the 60 ms timeout above is not counted. The upper limit is far
  // above the 30 ms delay, so a slow machine does not fail the test.
  start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_LT(ElapsedMs(start), 5000);
  setter.join();
  CloseHandle(event);
}

TEST(WaitForSingleObject, BadHandlesFail) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  // The event was created signalled, so a wait that still reached its state would return
  // WAIT_OBJECT_0. WAIT_FAILED shows that the closed handle itself is refused.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(SetEvent(nullptr));
}

TEST(WaitForMultipleObjects, AnyAllAndErrors) {
  // Events 0 and 1 reset automatically and event 2 is manual, so the checks below can tell
  // consumed signals from lasting ones.
  HANDLE events[3] = {CreateEventW(nullptr, FALSE, FALSE, nullptr), CreateEventW(nullptr, FALSE, FALSE, nullptr),
                      CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  SetEvent(events[2]);
  SetEvent(events[1]);
  // Any: the lowest signalled index wins, and only that auto-reset event is consumed.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  // The previous wait used up event 1, which leaves event 2 as the lowest signalled index. Being
  // manual, it also stays set for the wait-all cases.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 2));
  // All: nothing is consumed until every object is signalled at once.
  SetEvent(events[1]);
  // Events 1 and 2 are set but event 0 is not, so the wait times out. The next line proves event 1
  // kept its signal, but takes it in doing so, which is why it is set again.
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(events[1], 0), static_cast<DWORD>(WAIT_OBJECT_0));
  SetEvent(events[1]);
  std::thread setter([&] {
    Sleep(20);
    SetEvent(events[0]);
  });
  // A completed wait for all objects returns WAIT_OBJECT_0 without an index. The three checks
  // after the join show that both auto-reset events were consumed together and the manual one was
  // not.
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  setter.join();
  EXPECT_EQ(WaitForSingleObject(events[0], 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(events[1], 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(events[2], 0), static_cast<DWORD>(WAIT_OBJECT_0));

  EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The same handle listed twice is an invalid parameter when waiting for all.
  HANDLE twice[2] = {events[0], events[0]};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  for (HANDLE event : events) CloseHandle(event);
}

TEST(WaitForKernelObjects, WakeConditionEndsTheWait) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  bool posted = false;  // guarded by KernelLock(), as a message queue's state would be for its test
  std::thread poster([&] {
    Sleep(20);
    {
      // The flag changes under the lock that guards the wake condition, so the change cannot slip
      // in between the waiter's check and its sleep. The notification follows, because changing a
      // plain bool wakes nobody.
      std::lock_guard<std::mutex> guard(mrv::KernelLock());
      posted = true;
    }
    mrv::NotifyKernelWaiters();
  });
  // The wake condition is reported as the index just past the handles: with one handle that is
  // WAIT_OBJECT_0 + 1.
  EXPECT_EQ(mrv::WaitForKernelObjects(1, &event, false, 5000, [&] { return posted; }),
            static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  poster.join();
  // An object that is signalled is reported ahead of the wake condition.
  SetEvent(event);
  EXPECT_EQ(mrv::WaitForKernelObjects(1, &event, false, 0, [] { return true; }), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(event);
}

TEST(CreateThread, SuspendedThreadRunsOnlyWhenResumed) {
  ThreadProbe probe;
  DWORD id = 0;
  // The thread gets a pointer to a local probe, so it has to finish before the test returns; the
  // wait after the last resume sees to that.
  HANDLE thread = CreateThread(nullptr, 0, ProbeThread, &probe, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread), id);
  // Gives a thread that wrongly started at once the time to set ran.
  Sleep(30);
  EXPECT_FALSE(probe.ran);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // Both calls return the count from before the change. Creation left it at 1, this call returns 1
  // and makes it 2, and the two resumes return 2 and then 1. The thread runs only once the count
  // reaches 0.
  EXPECT_EQ(SuspendThread(thread), 1u);  // counts stack
  EXPECT_EQ(ResumeThread(thread), 2u);
  Sleep(20);
  EXPECT_FALSE(probe.ran);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(probe.ran);
  EXPECT_EQ(probe.id.load(), id);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  // The thread has ended and its suspend count is 0, so the call returns 0; failure would be -1,
  // as with the closed handle below.
  EXPECT_EQ(ResumeThread(thread), 0u);
  // A thread handle stays signalled: it can be waited on any number of times.
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(_beginthreadex, StartsAndReportsExitCode) {
  for (unsigned flags : {0u, static_cast<unsigned>(CREATE_SUSPENDED)}) {
    ThreadProbe probe;
    unsigned id = 0;
    // _beginthreadex returns its handle as an integer, hence the cast before it can be used with
    // the wait and close functions.
    auto thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ProbeThreadEx, &probe, flags, &id));
    ASSERT_NE(thread, nullptr);
    if (flags) {
      EXPECT_EQ(ResumeThread(thread), 1u);
    }
    // Each round has its own probe on the stack, so the thread must be done before the round ends.
    ASSERT_EQ(WaitForSingleObject(thread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 43u);
    EXPECT_EQ(probe.id.load(), id);
    EXPECT_NE(probe.id.load(), GetCurrentThreadId());
    CloseHandle(thread);
  }
}

TEST(SetThreadPriority, IsRecordedAndChecked) {
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
  EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The priority belongs to the thread running the tests, so it is put back for those that follow
  // in the same process.
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(CRITICAL_SECTION, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  // The attempt needs a thread of its own, because the owner would simply enter again. The join
  // comes before the return, so entered can be a plain bool, and the leave happens on the thread
  // that entered.
  auto otherCanEnter = [&] {
    bool entered = false;
    std::thread([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
    }).join();
    return entered;
  };
  // The section was entered twice, so it takes two leaves before another thread gets in.
  EXPECT_FALSE(otherCanEnter());
  LeaveCriticalSection(&section);
  EXPECT_FALSE(otherCanEnter());  // still held once
  LeaveCriticalSection(&section);
  EXPECT_TRUE(otherCanEnter());
  DeleteCriticalSection(&section);
}

TEST(InterlockedIncrement, CountsExactlyAcrossThreads) {
  volatile LONG counter = 0;
  volatile LONG shared = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&] {
      // Eight workers with 20000 rounds each give 160000. The second counter goes up and down
      // equally often and must end at 0; a lost update would show in either total.
      for (int i = 0; i < 20000; ++i) {
        InterlockedIncrement(&counter);
        InterlockedIncrement(&shared);
        InterlockedDecrement(&shared);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(counter, 160000);
  EXPECT_EQ(shared, 0);

  volatile LONG value = 5;
  // Increment and decrement return the new value, while the exchange calls below return the old
  // one.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 3), 9);  // no match: unchanged
  EXPECT_EQ(value, 9);
  // The new value comes before the value compared with: 9 matches, so 1 is stored and the old 9 is
  // returned.
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 1);
  EXPECT_EQ(value, 11);
}

TEST(GetCurrentThreadId, DiffersBetweenThreadsAndIsStable) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  DWORD other = 0;
  // The calling thread is still alive while the other runs, so the two ids cannot be the same one
  // reused.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, mine);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

// Threads, events, waits, critical sections and interlocked operations with the behaviour of their Win32
// namesakes: thread handles are signalled when the thread ends, events are manual or auto reset, critical
// sections are recursive.
#pragma once

#include <mutex>

#include "base/Handle.h"
#include "base/WinTypes.h"

struct _SECURITY_ATTRIBUTES;
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);

// The thread is created but does not start running until ResumeThread is called on its handle.
#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
// The exit code GetExitCodeThread gives for a thread that has not ended. A thread that itself
// returns 259 looks as if it were still running, so a wait on the handle is the sure test.
#define STILL_ACTIVE 259L

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
// Lies far outside the priorities above (-15 to 15), so a failed GetThreadPriority cannot be
// mistaken for a real priority.
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

PLATFORM_API HANDLE CreateThread(const _SECURITY_ATTRIBUTES* lpThreadAttributes, SIZE_T dwStackSize,
                                 LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                                 LPDWORD lpThreadId);
PLATFORM_API uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned(__stdcall* start_address)(void*),
                                      void* arglist, unsigned initflag, unsigned* thrdaddr);
PLATFORM_API DWORD ResumeThread(HANDLE hThread);
PLATFORM_API DWORD SuspendThread(HANDLE hThread);
PLATFORM_API BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
PLATFORM_API DWORD GetThreadId(HANDLE hThread);
PLATFORM_API BOOL SetThreadPriority(HANDLE hThread, int nPriority);
PLATFORM_API int GetThreadPriority(HANDLE hThread);

PLATFORM_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
PLATFORM_API DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

PLATFORM_API HANDLE CreateEventW(const _SECURITY_ATTRIBUTES* lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                                 LPCWSTR lpName);
PLATFORM_API BOOL SetEvent(HANDLE hEvent);
PLATFORM_API BOOL ResetEvent(HANDLE hEvent);

PLATFORM_API void Sleep(DWORD dwMilliseconds);
PLATFORM_API BOOL SwitchToThread();
PLATFORM_API DWORD GetCurrentThreadId();
PLATFORM_API HANDLE GetCurrentThread();
PLATFORM_API DWORD GetCurrentProcessId();
PLATFORM_API HANDLE GetCurrentProcess();

// A recursive lock that the owner constructs and destroys with the calls below, as on Windows.
struct CRITICAL_SECTION {
  // Raw bytes with the size and alignment of the mutex: declaring a CRITICAL_SECTION runs no
  // constructor, so it must be initialized before the first Enter and deleted after the last
  // Leave. A bytewise copy of the struct is not a usable lock.
  alignas(std::recursive_mutex) unsigned char storage[sizeof(std::recursive_mutex)];
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

PLATFORM_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLATFORM_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
PLATFORM_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLATFORM_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// The lock is recursive, so a thread that entered twice must leave twice before another can enter.
PLATFORM_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLATFORM_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Full-barrier atomic operations on a LONG, returning what Win32 returns (the new value for
// increment/decrement, the previous value for the exchanges).
inline LONG InterlockedIncrement(volatile LONG* addend) {
  return __atomic_add_fetch(const_cast<LONG*>(addend), 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(volatile LONG* addend) {
  // Use the returned value to detect the last release: a second read of the variable may already
  // see another thread's change.
  return __atomic_sub_fetch(const_cast<LONG*>(addend), 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(const_cast<LONG*>(target), value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value) {
  // Gives the value from before the addition: 5 with 3 added returns 5 and leaves 8. A negative
  // value subtracts.
  return __atomic_fetch_add(const_cast<LONG*>(addend), value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand) {
  // On a mismatch the builtin writes the value it found into the local `comparand`; on a match it
  // leaves it alone, and it already equals the old value. The `false` asks for the strong form: a
  // weak one may fail although the values match, and the caller would take the returned comparand
  // for success.
  __atomic_compare_exchange_n(const_cast<LONG*>(destination), &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  // The previous value in both cases: with 7 stored, comparand 7 returns 7 and the exchange is
  // made; comparand 4 returns 7 and nothing is stored.
  return comparand;
}

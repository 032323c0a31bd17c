// Kernel-object handles: a process table mapping HANDLE values to objects that can be waited on (threads,
// events). Every object's signalled state changes under one process lock, and every wait sleeps on one
// condition, so a wait on several objects, or on objects plus a condition of the caller's own (the window
// layer's message queue), needs no per-object bookkeeping.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "base/WinTypes.h"

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_IO_COMPLETION 0x000000C0L
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

namespace mrv {

// An object a HANDLE refers to. IsSignalled and OnWaitSatisfied are called with KernelLock() held;
// a subclass changes its state only under that lock and then calls NotifyKernelWaiters().
class PLATFORM_API KernelObject {
 public:
  virtual ~KernelObject();
  virtual bool IsSignalled() const = 0;
  // A wait was satisfied by this object: an auto-reset event resets itself here.
  virtual void OnWaitSatisfied() {}
};

// The lock under which kernel objects change state and waits test it.
PLATFORM_API std::mutex& KernelLock();
// Wakes every wait so it re-tests its objects and its wake condition. Call it after the change it
// announces (a message posted, an object signalled), holding neither KernelLock() nor any lock a wake
// condition takes: conditions run under KernelLock(), so that order must never be reversed.
PLATFORM_API void NotifyKernelWaiters();
// Same, for a caller that already holds KernelLock().
PLATFORM_API void NotifyKernelWaitersLocked();

// A new handle for the object (never a value any live handle has).
PLATFORM_API HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle; null for an unknown or closed handle.
PLATFORM_API std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

// Waits on up to MAXIMUM_WAIT_OBJECTS handles (any one, or all at once) for at most `milliseconds`
// (INFINITE: no limit). `wake`, when given, is tested under KernelLock() together with the objects; when it
// returns true first the wait returns WAIT_OBJECT_0 + count. Results as WaitForMultipleObjects: the index
// of the satisfying object, WAIT_TIMEOUT, or WAIT_FAILED with the last error set (invalid handle: 6,
// bad count: 87). The window layer's MsgWaitForMultipleObjectsEx is built on this.
PLATFORM_API DWORD WaitForKernelObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds,
                                        const std::function<bool()>& wake = {});

}  // namespace mrv

PLATFORM_API BOOL CloseHandle(HANDLE hObject);

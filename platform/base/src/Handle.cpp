// The process handle table and the one lock and condition all waits share.
#include "base/Handle.h"

#include <chrono>
#include <condition_variable>
#include <unordered_map>
#include <vector>

#include "ThreadObject.h"
#include "base/LastError.h"

namespace mrv {
namespace {

// Never destroyed: threads may still close handles or wait while the process runs its exit handlers.
std::condition_variable& KernelCondition() {
  static auto* condition = new std::condition_variable;
  return *condition;
}

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Handle values are not reused, so a stale handle never reaches a newer object.
  uintptr_t next = 4;
};

HandleTable& Table() {
  static auto* table = new HandleTable;
  return *table;
}

constexpr uintptr_t kCurrentProcess = static_cast<uintptr_t>(-1);
constexpr uintptr_t kCurrentThread = static_cast<uintptr_t>(-2);

bool IsPseudoHandle(HANDLE handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  return value == kCurrentProcess || value == kCurrentThread;
}

}  // namespace

KernelObject::~KernelObject() = default;

std::mutex& KernelLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

void NotifyKernelWaiters() {
  // Taking the lock orders this wake after any waiter's test of the state it announces.
  { std::lock_guard<std::mutex> guard(KernelLock()); }
  KernelCondition().notify_all();
}

void NotifyKernelWaitersLocked() { KernelCondition().notify_all(); }

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  if (value == kCurrentThread) return CurrentThreadObject();
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.objects.find(value);
  return found == table.objects.end() ? nullptr : found->second;
}

DWORD WaitForKernelObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds,
                           const std::function<bool()>& wake) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && handles == nullptr) || (count == 0 && !wake)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = LookupHandle(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // Windows refuses the same object twice in a wait-all: it could never be acquired twice at once.
    if (waitAll) {
      for (const auto& earlier : objects) {
        if (earlier == object) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
    }
    objects.push_back(std::move(object));
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> lock(KernelLock());
  for (;;) {
    if (waitAll) {
      bool all = count > 0;
      for (const auto& object : objects) all = all && object->IsSignalled();
      if (all) {
        for (const auto& object : objects) object->OnWaitSatisfied();
        return WAIT_OBJECT_0;
      }
    } else {
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->IsSignalled()) {
          objects[i]->OnWaitSatisfied();
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    if (wake && wake()) return WAIT_OBJECT_0 + count;
    if (milliseconds == INFINITE) {
      KernelCondition().wait(lock);
    } else {
      if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
      KernelCondition().wait_until(lock, deadline);
    }
  }
}

}  // namespace mrv

BOOL CloseHandle(HANDLE hObject) {
  if (mrv::IsPseudoHandle(hObject)) return TRUE;
  std::shared_ptr<mrv::KernelObject> released;  // destroyed outside the table lock
  {
    auto& table = mrv::Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(hObject));
    if (found == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    released = std::move(found->second);
    table.objects.erase(found);
  }
  return TRUE;
}

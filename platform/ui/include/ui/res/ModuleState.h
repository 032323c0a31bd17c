// The current resource module, on MFC's model. Every library has one module state of its own (its
// instance handle and its current resource handle), process-wide; each thread has an active module state,
// which AFX_MANAGE_STATE switches for a scope. AfxGetResourceHandle, AfxSetResourceHandle and
// AfxGetInstanceHandle act on the active state, and CString::LoadString reads the active state's resource
// handle. A thread that never switched sees the program's state.
#pragma once

#include <atomic>

#include "base/Module.h"
#include "base/Platform.h"
#include "base/WinTypes.h"

struct PLATFORM_API AFX_MODULE_STATE {
  explicit AFX_MODULE_STATE(HINSTANCE instance)
      : m_hCurrentInstanceHandle(instance), m_hCurrentResourceHandle(instance) {}
  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

  HINSTANCE m_hCurrentInstanceHandle;
  // Set by one thread and read by others (a worker loading strings), hence atomic.
  std::atomic<HINSTANCE> m_hCurrentResourceHandle;
};

// The program's own state, active on threads that never switched.
PLATFORM_API AFX_MODULE_STATE* AfxGetAppModuleState();
PLATFORM_API AFX_MODULE_STATE* AfxGetModuleState();
// Makes `state` the calling thread's active state (null: the program's) and returns the previous one.
PLATFORM_API AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

PLATFORM_API HINSTANCE AfxGetResourceHandle();
PLATFORM_API void AfxSetResourceHandle(HINSTANCE resource);
PLATFORM_API HINSTANCE AfxGetInstanceHandle();
// The module that holds the resource: the active state's resource handle, then the active state's own
// instance (the library's own resource module). When neither holds it, the resource handle, as MFC does.
PLATFORM_API HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType);

// The calling library's own state. Inline and hidden so that every shared library that includes this
// header gets exactly one (a static function would give one per source file instead).
__attribute__((visibility("hidden"))) inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state(mrv::GetModuleOfAddress(reinterpret_cast<const void*>(&AfxGetStaticModuleState)));
  return &state;
}

// Where the calling thread keeps its active state (null: the program's). For the scope guard only.
PLATFORM_API AFX_MODULE_STATE** AfxActiveModuleStateSlot();

// Switches the thread's active module state for a scope; the previous one comes back on every exit,
// exceptions included. The thread's slot is found once: every COM method and host callback of a library
// opens one of these, and each finding of a thread-local of another library is a call into the dynamic
// linker.
class PLATFORM_API AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_slot(AfxActiveModuleStateSlot()), m_previous(*m_slot) {
    *m_slot = state;
  }
  ~AFX_MAINTAIN_STATE2() { *m_slot = m_previous; }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE** m_slot;
  AFX_MODULE_STATE* m_previous;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

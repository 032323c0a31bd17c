// The thread's active module state and the string loader behind CString::LoadString.
#include "ui/res/ModuleState.h"

#include <string>

#include "base/CString.h"
#include "ui/res/Resources.h"

namespace {

// Resolves which module the calling thread takes its resources and strings from. A null slot
// stands for the application's state, which AfxGetModuleState substitutes, so the handle getters
// read the application's handles until another state is set. The string loader installed into
// CString follows the same path through AfxGetResourceHandle.
thread_local AFX_MODULE_STATE* t_activeState = nullptr;

bool LoadFromCurrentModule(UINT id, std::u16string& out) {
  LPCWSTR text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself; that text
  // need not end in a null, so the returned length bounds the copy.
  const int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) {
    out.clear();
    return false;
  }
  out.assign(text, static_cast<size_t>(length));
  return true;
}

// Installed when the window layer is loaded, before any code of it runs.
struct StringLoaderInstaller {
  StringLoaderInstaller() { CString::SetStringLoader(&LoadFromCurrentModule); }
} g_stringLoaderInstaller;

}  // namespace

AFX_MODULE_STATE* AfxGetAppModuleState() {
  static AFX_MODULE_STATE* state = new AFX_MODULE_STATE(GetModuleHandleW(nullptr));  // kept for the process
  return state;
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_activeState ? t_activeState : AfxGetAppModuleState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE*& active = t_activeState;
  // With no state set, the result is the application's state and not null, so passing it back
  // later restores the same effective state.
  AFX_MODULE_STATE* previous = active ? active : AfxGetAppModuleState();
  active = state;
  return previous;
}

AFX_MODULE_STATE** AfxActiveModuleStateSlot() { return &t_activeState; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle.load(); }

void AfxSetResourceHandle(HINSTANCE resource) { AfxGetModuleState()->m_hCurrentResourceHandle.store(resource); }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType) {
  // When neither module has the resource, the current resource handle is still returned, so the
  // result alone does not prove a find.
  AFX_MODULE_STATE* state = AfxGetModuleState();
  const HINSTANCE resource = state->m_hCurrentResourceHandle.load();
  if (FindResourceW(resource, lpszName, lpszType)) return resource;
  const HINSTANCE own = state->m_hCurrentInstanceHandle;
  if (own != resource && FindResourceW(own, lpszName, lpszType)) return own;
  return resource;
}

// Cursors as state: fixed handles for the standard cursors, resource cursors by their resource, and the
// current cursor kept for the process (one input queue in this window system's tests).
#include "ui/ctl/Cursors.h"

#include <atomic>

#include "base/LastError.h"
#include "ui/res/Resources.h"

namespace {

constexpr UINT_PTR kStandardBase = 0x7F000000;
std::atomic<HCURSOR> g_current{nullptr};

bool IsStandardId(UINT id) {
  return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32651);
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
  if (!module) {
    UINT id = IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0;
    if (!IsStandardId(id)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    return reinterpret_cast<HCURSOR>(kStandardBase + id);
  }
  // The resource's own handle is stable for the process, so it names the cursor.
  HRSRC found = FindResourceW(module, name, RT_GROUP_CURSOR);
  return reinterpret_cast<HCURSOR>(found);
}

HCURSOR SetCursor(HCURSOR cursor) { return g_current.exchange(cursor); }
HCURSOR GetCursor() { return g_current.load(); }

UINT mrv::ui::StandardCursorId(HCURSOR cursor) {
  auto value = reinterpret_cast<UINT_PTR>(cursor);
  if (value <= kStandardBase || !IsStandardId(static_cast<UINT>(value - kStandardBase))) return 0;
  return static_cast<UINT>(value - kStandardBase);
}

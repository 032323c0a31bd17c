// Accelerator tables in a process-wide table of handles. Matching follows Windows: virtual-key entries
// match key-down messages with exactly the entry's modifiers; character entries match WM_CHAR (WM_SYSCHAR
// with FALT) by the character code.
#include "ui/ctl/Accelerators.h"

#include <map>
#include <mutex>
#include <vector>

#include "base/LastError.h"
#include "ui/res/Resources.h"

namespace {

// Accelerator tables live in one process-wide map from handle to a list of ACCEL entries, guarded
// by a single mutex. Tables come from a module resource or from a caller's array, and both routes
// end in Add, which stores the entries and makes up the handle. TranslateAcceleratorW looks the
// handle up, compares the message with the entries in order and sends WM_COMMAND for the first
// match.
struct AccelTable {
  std::mutex lock;
  std::map<HACCEL, std::vector<ACCEL>> tables;
  // Handles run 0x20000, 0x20004 and so on. The counter only grows, so a destroyed table's handle
  // is not given to a later one, and null is not a valid key.
  UINT_PTR next = 0x20000;
};

AccelTable& Tables() {
  static AccelTable t;
  return t;
}

HACCEL Add(std::vector<ACCEL> entries) {
  auto& t = Tables();
  std::lock_guard lk(t.lock);
  HACCEL h = reinterpret_cast<HACCEL>(t.next);
  t.next += 4;
  t.tables[h] = std::move(entries);
  return h;
}

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name) {
  auto table = mrv::res::GetAcceleratorTable(module, name);
  if (!table) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::vector<ACCEL> entries;
  for (const auto& e : table->entries) entries.push_back(ACCEL{e.fVirt, e.key, e.cmd});
  return Add(std::move(entries));
}

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Add(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  auto& t = Tables();
  std::lock_guard lk(t.lock);
  return t.tables.erase(table) ? TRUE : FALSE;
}

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!msg || !IsWindow(hwnd)) return 0;
  // The entries are copied under the lock and matched after it is released. SendMessageW below can
  // run a handler that creates or destroys tables, which would deadlock on the non-recursive mutex
  // if it were still held.
  std::vector<ACCEL> entries;
  {
    auto& t = Tables();
    std::lock_guard lk(t.lock);
    auto it = t.tables.find(table);
    if (it == t.tables.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    entries = it->second;
  }
  const UINT m = msg->message;
  const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  const bool charMsg = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  // WM_SYSKEYDOWN counts as Alt even when the key state does not show it.
  const bool shift = Down(VK_SHIFT), control = Down(VK_CONTROL), alt = Down(VK_MENU) || m == WM_SYSKEYDOWN;
  for (const ACCEL& a : entries) {
    bool match = false;
    if (a.fVirt & FVIRTKEY) {
      // Modifiers must agree both ways: an entry for Ctrl+S does not match Ctrl+Shift+S.
      match = keyDown && a.key == static_cast<WORD>(msg->wParam) && shift == ((a.fVirt & FSHIFT) != 0) &&
              control == ((a.fVirt & FCONTROL) != 0) && alt == ((a.fVirt & FALT) != 0);
    } else {
      // Shift is not compared here, because it is already reflected in the character code.
      match = charMsg && a.key == static_cast<WORD>(msg->wParam) && (m == WM_SYSCHAR) == ((a.fVirt & FALT) != 0);
    }
    if (match) {
      // The 1 in the high word marks the command as coming from an accelerator. The message counts
      // as handled whatever the handler returns.
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}

// Drop handles are heap records of the dropped paths, checked against a table of live ones so that a
// stale or forged handle is answered with 0 rather than read.
#include "ui/ShellDrop.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "ui/WinUser.h"

// Keeps the file paths of simulated shell drops behind opaque handles. CreateDropHandle allocates
// a record and lists it, DropFiles sends it to a window that accepts files, DragQueryFileW reads
// it, and DragFinish unlists and deletes it. The handle table is shared by every thread, under
// g_dropMutex.
struct HDROP__ {
  std::vector<CString> paths;
};

namespace {

std::mutex g_dropMutex;
std::set<HDROP> g_liveDrops;

bool IsLive(HDROP drop) {
  std::lock_guard<std::mutex> lock(g_dropMutex);
  return drop && g_liveDrops.count(drop) != 0;
}

}  // namespace

UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
  if (!IsLive(hDrop)) return 0;
  // The index 0xFFFFFFFF asks for the number of paths instead of a path.
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(hDrop->paths.size());
  if (iFile >= hDrop->paths.size()) return 0;
  const CString& path = hDrop->paths[iFile];
  const UINT length = static_cast<UINT>(path.GetLength());
  if (!lpszFile) return length;
  if (cch == 0) return 0;
  // cch includes the terminator: a 10-character path with cch 5 copies 4 characters, puts the null
  // at index 4 and returns 4.
  const UINT copied = std::min(length, cch - 1);
  std::memcpy(lpszFile, path.GetString(), copied * sizeof(WCHAR));
  lpszFile[copied] = 0;
  return copied;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!::IsWindow(hwnd)) return;
  LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  style = accept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
  ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style);
}

void DragFinish(HDROP hDrop) {
  {
    std::lock_guard<std::mutex> lock(g_dropMutex);
    // Check and removal are one locked step, so a second DragFinish on the handle returns before
    // the delete.
    if (!hDrop || g_liveDrops.erase(hDrop) == 0) return;
  }
  delete hDrop;
}

namespace mrv::ui {

HDROP CreateDropHandle(const std::vector<CString>& paths) {
  HDROP drop = new HDROP__{paths};
  std::lock_guard<std::mutex> lock(g_dropMutex);
  g_liveDrops.insert(drop);
  return drop;
}

LRESULT DropFiles(HWND hwnd, const std::vector<CString>& paths) {
  if (!::IsWindow(hwnd) || !(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return 0;
  // The receiver takes over the handle and must release it with DragFinish.
  return ::SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(CreateDropHandle(paths)), 0);
}

int LiveDropHandles() {
  std::lock_guard<std::mutex> lock(g_dropMutex);
  return static_cast<int>(g_liveDrops.size());
}

}  // namespace mrv::ui

// The directory watcher: start and stop requests and the worker thread that reads folder changes
// (one inotify instance per watched folder) and reports them to the folder's delaying handler.
#include "mvuDirectoryChangeWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <new>

#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "base/LastError.h"
#include "base/Path.h"
#include "base/Threads.h"
#include "mvuDelayedDirectoryChangeHandler.h"
#include "mvuDelayedNotifier.h"
#include "mvuDirectoryChangeHandler.h"
#include "ui/WinUser.h"

namespace {

enum WatchState { StateCreated = 0, StateStartRequested = 1, StateStopRequested = 2, StateStopped = 3, StateRunning = 5 };

constexpr DWORD kStartWaitMs = 10000;
constexpr DWORD kStopWaitMs = 5000;
// How long an old name waits for its new name before it counts as a file moved out of the folder.
constexpr int kRenamePairWaitMs = 50;
constexpr size_t kReadBufferSize = 4096;
constexpr int kMaxNameLength = 260;

DWORD iFail(DWORD error) {
  ::SetLastError(error);
  return error;
}

uint32_t iInotifyMask(DWORD notifyFilter) {
  uint32_t mask = 0;
  if (notifyFilter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
    mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (notifyFilter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY)) mask |= IN_ATTRIB;
  if (notifyFilter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION))
    mask |= IN_MODIFY;
  if (notifyFilter & FILE_NOTIFY_CHANGE_LAST_ACCESS) mask |= IN_ACCESS;
  return mask;
}

}  // namespace

class mvuDirectoryChangeWatcher::mvcDirWatchInfo {
 public:
  std::shared_ptr<mvuDelayedDirectoryChangeHandler> m_pHandler;
  mvuDirectoryChangeHandler* m_pListener = nullptr;  // holds one reference
  int m_fd = -1;  // the open folder: an inotify instance of its own, -1 when closed
  DWORD m_dwNotifyFilter = 0;
  BOOL m_bWatchSubtree = FALSE;
  CString m_strDirectoryName;
  // The old name of a rename whose new name has not been read yet.
  bool m_bPendingRename = false;
  uint32_t m_pendingCookie = 0;
  int m_pendingFolder = -1;
  CString m_strPendingOldName;
  DWORD m_dwLastError = 0;
  std::mutex m_cs;
  HANDLE m_hEvent = nullptr;  // manual reset: the worker carried out a start or a stop
  int m_nState = StateCreated;
  // The watched folders of this entry: the root and, with the subtree flag, every folder below it, each
  // with its path relative to the root ("" for the root, "sub/" below it).
  std::map<int, std::string> m_folders;
  int m_rootFolder = -1;
  std::string m_nativeRoot;

  CString FullPath(const std::string& name) const {
    std::u16string text = mrv::Utf8ToUtf16(name);
    if (text.size() > static_cast<size_t>(kMaxNameLength)) text.resize(kMaxNameLength);
    CString path = m_strDirectoryName;
    int length = path.GetLength();
    if (length == 0 || !mrv::path::IsSeparator(path[length - 1])) path += u'/';
    path += CString(text.c_str());
    return path;
  }
};

mvuDirectoryChangeWatcher::mvuDirectoryChangeWatcher(BOOL userInterfaceThread, DWORD filterFlags)
    : m_bUserInterfaceThread(userInterfaceThread), m_dwFilterFlags(filterFlags ? filterFlags : mvuFilterFileNameOnly) {}

mvuDirectoryChangeWatcher::~mvuDirectoryChangeWatcher() {
  UnwatchAllDirectories();
  if (m_wakeFd >= 0) ::close(m_wakeFd);
}

void mvuDirectoryChangeWatcher::OnThreadStart() {}
void mvuDirectoryChangeWatcher::OnThreadExit() {}

DWORD mvuDirectoryChangeWatcher::WatchDirectory(const CString& directory, DWORD notifyFilter,
                                                mvuDirectoryChangeHandler* handler, BOOL watchSubtree,
                                                LPCWSTR includeFilter, LPCWSTR excludeFilter) {
  if (directory.IsEmpty() || notifyFilter == 0 || !handler) return iFail(ERROR_INVALID_PARAMETER);
  DWORD attributes = ::GetFileAttributesW(directory);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return iFail(ERROR_BAD_PATHNAME);
  if (IsWatchingDirectory(directory)) UnwatchDirectory(directory);

  // The folder path is only ever handed to inotify; names read back are appended to it as they are.
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return iFail(mrv::SetLastErrorFromErrno());

  mvcDirWatchInfo* entry = nullptr;
  try {
    entry = new mvcDirWatchInfo;
    entry->m_pHandler = std::make_shared<mvuDelayedDirectoryChangeHandler>(handler, m_bUserInterfaceThread,
                                                                           includeFilter, excludeFilter, m_dwFilterFlags);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    delete entry;
    return iFail(ERROR_OUTOFMEMORY);
  }
  handler->AddRef();
  entry->m_pListener = handler;
  entry->m_fd = fd;
  entry->m_dwNotifyFilter = notifyFilter;
  entry->m_bWatchSubtree = watchSubtree;
  entry->m_strDirectoryName = directory;
  entry->m_hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

  {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    if (m_wakeFd < 0) {
      m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (m_wakeFd < 0) {
        DWORD error = mrv::SetLastErrorFromErrno();
        iDestroyEntry(entry);
        return iFail(error);
      }
    }
    if (!m_worker.joinable()) {
      try {
        m_worker = std::thread(&mvuDirectoryChangeWatcher::iWorker, this);
      } catch (const std::exception&) {
        iDestroyEntry(entry);
        return iFail(ERROR_MAX_THRDS_REACHED);
      }
    }
  }

  {
    std::lock_guard<std::mutex> lock(entry->m_cs);
    entry->m_nState = StateStartRequested;
  }
  iPostRequest(entry);
  while (::WaitForSingleObject(entry->m_hEvent, kStartWaitMs) != WAIT_OBJECT_0) {
  }
  ::ResetEvent(entry->m_hEvent);
  DWORD error = 0;
  {
    std::lock_guard<std::mutex> lock(entry->m_cs);
    error = entry->m_dwLastError;
  }
  if (error != 0) {
    iDestroyEntry(entry);
    return iFail(error);
  }
  handler->SetWatcher(this);
  {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    auto slot = std::find(m_table.begin(), m_table.end(), nullptr);
    if (slot != m_table.end())
      *slot = entry;
    else
      m_table.push_back(entry);
  }
  return iFail(0);
}

BOOL mvuDirectoryChangeWatcher::IsWatchingDirectory(const CString& directory) const {
  std::lock_guard<std::recursive_mutex> lock(m_cs);
  for (const mvcDirWatchInfo* entry : m_table)
    if (entry && entry->m_strDirectoryName.CompareNoCase(directory) == 0) return TRUE;
  return FALSE;
}

BOOL mvuDirectoryChangeWatcher::UnwatchDirectory(const CString& directory) {
  mvcDirWatchInfo* found = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    if (m_wakeFd < 0) return FALSE;
    for (mvcDirWatchInfo*& entry : m_table) {
      if (entry && entry->m_strDirectoryName.CompareNoCase(directory) == 0) {
        found = entry;
        entry = nullptr;
        break;
      }
    }
  }
  if (!found) return FALSE;
  // The table lock is not held while waiting: the worker may need it to end a failed watch.
  iStopAndWait(*found);
  iDestroyEntry(found);
  return TRUE;
}

BOOL mvuDirectoryChangeWatcher::UnwatchHandler(mvuDirectoryChangeHandler* handler) {
  std::vector<mvcDirWatchInfo*> found;
  {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    for (mvcDirWatchInfo*& entry : m_table) {
      if (entry && entry->m_pListener == handler) {
        found.push_back(entry);
        entry = nullptr;
      }
    }
  }
  for (mvcDirWatchInfo* entry : found) {
    iStopAndWait(*entry);
    iDestroyEntry(entry);
  }
  return found.empty() ? FALSE : TRUE;
}

BOOL mvuDirectoryChangeWatcher::UnwatchAllDirectories() {
  std::vector<mvcDirWatchInfo*> found;
  {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    if (!m_worker.joinable()) return FALSE;
    for (mvcDirWatchInfo* entry : m_table)
      if (entry) found.push_back(entry);
    m_table.clear();
  }
  for (mvcDirWatchInfo* entry : found) {
    iStopAndWait(*entry);
    iDestroyEntry(entry);
  }
  std::thread worker;
  {
    std::lock_guard<std::recursive_mutex> lock(m_cs);
    iPostRequest(nullptr);
    worker = std::move(m_worker);
  }
  // Joined without the table lock, which the worker takes to end a failed watch.
  if (worker.joinable()) worker.join();
  std::lock_guard<std::recursive_mutex> lock(m_cs);
  m_dwThreadId = 0;
  if (m_wakeFd >= 0) ::close(m_wakeFd);
  m_wakeFd = -1;
  return TRUE;
}

void mvuDirectoryChangeWatcher::iPostRequest(mvcDirWatchInfo* entry) {
  {
    std::lock_guard<std::mutex> lock(m_requestLock);
    m_requests.push_back(entry);
  }
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void mvuDirectoryChangeWatcher::iStopAndWait(mvcDirWatchInfo& entry) {
  {
    std::lock_guard<std::mutex> lock(entry.m_cs);
    entry.m_nState = StateStopRequested;
  }
  iPostRequest(&entry);
  // The stop completes only after the listener was told, through this thread's own queue when it is the
  // watching thread, so the queue is served while waiting.
  for (;;) {
    DWORD result = ::MsgWaitForMultipleObjectsEx(1, &entry.m_hEvent, kStopWaitMs, QS_SENDMESSAGE | QS_ALLPOSTMESSAGE,
                                                 MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
    if (result == WAIT_OBJECT_0) break;
    if (result != WAIT_OBJECT_0 + 1) continue;
    MSG msg{};
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) || msg.message == WM_QUIT) continue;
    if (!msg.hwnd && msg.message == mvuDelayedNotifier::kNotificationMessage) {
      // Stopping from the notification thread itself: its records are thread messages.
      mvuDelayedDirectoryChangeHandler::DeliverNotification(reinterpret_cast<mvuDirChangeNotification*>(msg.lParam));
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  ::ResetEvent(entry.m_hEvent);
}

bool mvuDirectoryChangeWatcher::iTakeFromTable(mvcDirWatchInfo* entry) {
  std::lock_guard<std::recursive_mutex> lock(m_cs);
  auto slot = std::find(m_table.begin(), m_table.end(), entry);
  if (slot == m_table.end()) return false;
  *slot = nullptr;
  return true;
}

void mvuDirectoryChangeWatcher::iDestroyEntry(mvcDirWatchInfo* entry, bool deliverQueued) {
  mvuDirectoryChangeHandler* listener = entry->m_pListener;
  listener->iReleaseWatcher(this);
  if (deliverQueued)
    entry->m_pHandler->KeepListenerUntilDelivered();  // the entry's reference goes with the handler
  else
    entry->m_pHandler->DetachListener();
  if (entry->m_fd >= 0) ::close(entry->m_fd);
  if (entry->m_hEvent) ::CloseHandle(entry->m_hEvent);
  delete entry;  // queued records keep the delaying handler until they are done
  if (!deliverQueued) listener->Release();
}

// ---- worker thread ----

void mvuDirectoryChangeWatcher::iWorker() {
  m_dwThreadId = ::GetCurrentThreadId();
  OnThreadStart();
  bool quit = false;
  while (!quit) {
    std::vector<pollfd> fds;
    fds.push_back({m_wakeFd, POLLIN, 0});
    bool pendingRename = false;
    for (mvcDirWatchInfo* entry : m_running) {
      fds.push_back({entry->m_fd, POLLIN, 0});
      pendingRename = pendingRename || entry->m_bPendingRename;
    }
    int count = ::poll(fds.data(), fds.size(), pendingRename ? kRenamePairWaitMs : -1);
    if (count < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (count == 0) {
      for (mvcDirWatchInfo* entry : m_running) iFlushPendingRename(*entry);
      continue;
    }
    // Changes first: they happened before any stop that is asked for now.
    std::vector<mvcDirWatchInfo*> ready;
    for (size_t i = 1; i < fds.size(); ++i)
      if (fds[i].revents) ready.push_back(m_running[i - 1]);
    for (mvcDirWatchInfo* entry : ready)
      if (std::find(m_running.begin(), m_running.end(), entry) != m_running.end()) iReadChanges(*entry);

    if (fds[0].revents & POLLIN) {
      uint64_t value = 0;
      [[maybe_unused]] ssize_t got = ::read(m_wakeFd, &value, sizeof value);
      std::deque<mvcDirWatchInfo*> requests;
      {
        std::lock_guard<std::mutex> lock(m_requestLock);
        requests.swap(m_requests);
      }
      for (mvcDirWatchInfo* entry : requests) {
        if (!entry) {
          quit = true;
          continue;
        }
        int state = StateCreated;
        {
          std::lock_guard<std::mutex> lock(entry->m_cs);
          state = entry->m_nState;
        }
        if (state == StateStartRequested)
          iStartEntry(*entry);
        else if (state == StateStopRequested)
          iStopEntry(*entry);
        else if (state == StateStopped)
          // The watch ended on its own (its folder went away) in this same round, after the stopper took
          // the entry: the stopper is still waiting.
          ::SetEvent(entry->m_hEvent);
      }
    }
  }
  OnThreadExit();
}

void mvuDirectoryChangeWatcher::iStartEntry(mvcDirWatchInfo& entry) {
  DWORD error = 0;
  if (iInotifyMask(entry.m_dwNotifyFilter) == 0) {
    error = ERROR_INVALID_PARAMETER;
  } else {
    entry.m_nativeRoot = mrv::Utf16ToUtf8(mrv::path::ToPosix(entry.m_strDirectoryName).GetString());
    entry.m_rootFolder = iAddFolder(entry, "");
    if (entry.m_rootFolder < 0)
      error = mrv::Win32ErrorForPath(errno, entry.m_strDirectoryName);
    else if (entry.m_bWatchSubtree)
      iAddSubfolders(entry, "");
  }
  {
    std::lock_guard<std::mutex> lock(entry.m_cs);
    entry.m_dwLastError = error;
    if (error == 0) entry.m_nState = StateRunning;
  }
  if (error == 0) {
    m_running.push_back(&entry);
    entry.m_pHandler->SetWatchedDirectory(entry.m_strDirectoryName);
  }
  entry.m_pHandler->OnWatchStarted(error, entry.m_strDirectoryName);
  ::SetEvent(entry.m_hEvent);
}

int mvuDirectoryChangeWatcher::iAddFolder(mvcDirWatchInfo& entry, const std::string& relative) {
  uint32_t mask = iInotifyMask(entry.m_dwNotifyFilter) | IN_ONLYDIR | IN_DONT_FOLLOW;
  if (relative.empty()) mask |= IN_DELETE_SELF;
  // Folders created below the root must be seen to be watched in turn.
  if (entry.m_bWatchSubtree) mask |= IN_CREATE | IN_MOVED_TO;
  std::string path = entry.m_nativeRoot;
  if (!relative.empty()) path += "/" + relative.substr(0, relative.size() - 1);
  int wd = ::inotify_add_watch(entry.m_fd, path.c_str(), mask);
  if (wd >= 0) entry.m_folders[wd] = relative;
  return wd;
}

void mvuDirectoryChangeWatcher::iAddSubfolders(mvcDirWatchInfo& entry, const std::string& relative) {
  std::error_code ec;
  std::filesystem::path start = relative.empty() ? std::filesystem::path(entry.m_nativeRoot)
                                                 : std::filesystem::path(entry.m_nativeRoot) / relative;
  for (std::filesystem::directory_iterator it(start, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec) || !it->is_directory(ec)) continue;
    std::string sub = relative + it->path().filename().string() + "/";
    if (iAddFolder(entry, sub) >= 0) iAddSubfolders(entry, sub);
  }
}

void mvuDirectoryChangeWatcher::iStopEntry(mvcDirWatchInfo& entry) {
  if (entry.m_fd < 0) {
    ::SetEvent(entry.m_hEvent);
    return;
  }
  // What happened before the stop still reaches the listener, ahead of the stop itself.
  iReadChanges(entry);
  if (entry.m_fd < 0) {  // the read failed and ended the watch
    ::SetEvent(entry.m_hEvent);
    return;
  }
  iFlushPendingRename(entry);
  ::close(entry.m_fd);
  entry.m_fd = -1;
  m_running.erase(std::remove(m_running.begin(), m_running.end(), &entry), m_running.end());
  {
    std::lock_guard<std::mutex> lock(entry.m_cs);
    entry.m_nState = StateStopped;
  }
  entry.m_pHandler->OnWatchStopped(entry.m_strDirectoryName);
  ::SetEvent(entry.m_hEvent);
}

void mvuDirectoryChangeWatcher::iFlushPendingRename(mvcDirWatchInfo& entry) {
  if (!entry.m_bPendingRename) return;
  entry.m_bPendingRename = false;
  // An old name with no new name: the file left the folder.
  entry.m_pHandler->OnFileRemoved(entry.m_strPendingOldName);
}

void mvuDirectoryChangeWatcher::iReadChanges(mvcDirWatchInfo& entry) {
  entry.m_pHandler->SetChangedDirectoryName(entry.m_strDirectoryName);
  entry.m_pListener->SetChangedDirectoryName(entry.m_strDirectoryName);
  alignas(inotify_event) char buffer[kReadBufferSize];
  DWORD readError = 0;
  for (;;) {
    ssize_t length = ::read(entry.m_fd, buffer, sizeof buffer);
    if (length < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) readError = mrv::SetLastErrorFromErrno();
      break;
    }
    if (length == 0) break;
    for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += sizeof(inotify_event) + event->len;
      auto folder = entry.m_folders.find(event->wd);
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
        if (event->wd == entry.m_rootFolder) {
          // The watched folder itself went away: the watch cannot go on.
          readError = ERROR_ACCESS_DENIED;
        } else if ((event->mask & IN_IGNORED) && folder != entry.m_folders.end()) {
          entry.m_folders.erase(folder);
        }
        continue;
      }
      if (folder == entry.m_folders.end()) continue;
      // Overflow (changes lost) reports nothing, as a read that returns no records.
      if (event->len == 0 || !event->name[0]) continue;
      const bool isFolder = event->mask & IN_ISDIR;
      const DWORD nameFilter = isFolder ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME;
      const std::string name = folder->second + event->name;
      if (entry.m_bWatchSubtree && isFolder && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
        if (iAddFolder(entry, name + "/") >= 0) iAddSubfolders(entry, name + "/");
      }
      const bool nameEvent = event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
      if (nameEvent && !(entry.m_dwNotifyFilter & nameFilter)) continue;

      // A move between two folders of the tree is a removal and an addition, not a rename.
      const bool pairsWithPending = entry.m_bPendingRename && (event->mask & IN_MOVED_TO) &&
                                    event->cookie == entry.m_pendingCookie && event->wd == entry.m_pendingFolder;
      if (!pairsWithPending) iFlushPendingRename(entry);
      CString path = entry.FullPath(name);
      if (event->mask & IN_CREATE) {
        entry.m_pHandler->OnFileAdded(path);
      } else if (event->mask & IN_DELETE) {
        entry.m_pHandler->OnFileRemoved(path);
      } else if (event->mask & IN_MOVED_FROM) {
        entry.m_bPendingRename = true;
        entry.m_pendingCookie = event->cookie;
        entry.m_pendingFolder = event->wd;
        entry.m_strPendingOldName = path;
      } else if (event->mask & IN_MOVED_TO) {
        if (pairsWithPending) {
          entry.m_bPendingRename = false;
          entry.m_pHandler->OnFileRenamed(entry.m_strPendingOldName, path);
        } else {
          entry.m_pHandler->OnFileAdded(path);
        }
      } else if (event->mask & (IN_MODIFY | IN_ATTRIB | IN_ACCESS)) {
        entry.m_pHandler->OnFileModified(path);
      }
    }
    if (readError) break;
  }
  if (readError) iEndAfterReadError(&entry, readError);
}

void mvuDirectoryChangeWatcher::iEndAfterReadError(mvcDirWatchInfo* entry, DWORD error) {
  iFlushPendingRename(*entry);
  ::close(entry->m_fd);
  entry->m_fd = -1;
  m_running.erase(std::remove(m_running.begin(), m_running.end(), entry), m_running.end());
  {
    std::lock_guard<std::mutex> lock(entry->m_cs);
    entry->m_dwLastError = error;
    entry->m_nState = StateStopped;
  }
  entry->m_pHandler->OnReadChangesError(error, entry->m_strDirectoryName);
  // A stopper that already took the entry from the table destroys it itself.
  if (iTakeFromTable(entry)) iDestroyEntry(entry, true);
}

// Watches folders for files added, removed, renamed and modified and tells a listener, on the watching
// (user-interface) thread or on the notification thread, never on the watcher's worker thread. One
// worker per watcher reads the changes of all its folders (inotify stands for the directory reads).
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuDirectoryChangeHandler;
class mvuDelayedDirectoryChangeHandler;

#ifndef FILE_NOTIFY_CHANGE_FILE_NAME
#define FILE_NOTIFY_CHANGE_FILE_NAME 0x00000001
#define FILE_NOTIFY_CHANGE_DIR_NAME 0x00000002
#define FILE_NOTIFY_CHANGE_ATTRIBUTES 0x00000004
#define FILE_NOTIFY_CHANGE_SIZE 0x00000008
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x00000010
#define FILE_NOTIFY_CHANGE_LAST_ACCESS 0x00000020
#define FILE_NOTIFY_CHANGE_CREATION 0x00000040
#define FILE_NOTIFY_CHANGE_SECURITY 0x00000100
#endif

class mvuDirectoryChangeWatcher {
 public:
  // One watched folder.
  class mvcDirWatchInfo;

  // userInterfaceThread: deliver through a hidden window of the watching thread; else through the
  // notification thread. filterFlags 0 means the default 8 (patterns match the file name).
  explicit mvuDirectoryChangeWatcher(BOOL userInterfaceThread, DWORD filterFlags = 0);
  virtual ~mvuDirectoryChangeWatcher();
  mvuDirectoryChangeWatcher(const mvuDirectoryChangeWatcher&) = delete;
  mvuDirectoryChangeWatcher& operator=(const mvuDirectoryChangeWatcher&) = delete;

  // A system error code, 0 on success (also the thread's last error). The filters are ";"-separated
  // wildcard patterns, either may be null or empty.
  DWORD WatchDirectory(const CString& directory, DWORD notifyFilter, mvuDirectoryChangeHandler* handler,
                       BOOL watchSubtree = FALSE, LPCWSTR includeFilter = nullptr, LPCWSTR excludeFilter = nullptr);
  // Paths are compared as text, without regard to case.
  BOOL IsWatchingDirectory(const CString& directory) const;
  BOOL UnwatchDirectory(const CString& directory);
  BOOL UnwatchHandler(mvuDirectoryChangeHandler* handler);
  BOOL UnwatchAllDirectories();

 protected:
  // On the worker thread, at its start and before it ends.
  virtual void OnThreadStart();
  virtual void OnThreadExit();

 private:
  void iWorker();
  void iPostRequest(mvcDirWatchInfo* entry);
  void iStartEntry(mvcDirWatchInfo& entry);
  // Watches one folder of the entry (relative to its root, "" or ending in "/"); the watch id or -1.
  int iAddFolder(mvcDirWatchInfo& entry, const std::string& relative);
  void iAddSubfolders(mvcDirWatchInfo& entry, const std::string& relative);
  void iStopEntry(mvcDirWatchInfo& entry);
  void iReadChanges(mvcDirWatchInfo& entry);
  void iFlushPendingRename(mvcDirWatchInfo& entry);
  void iEndAfterReadError(mvcDirWatchInfo* entry, DWORD error);
  // Asks the worker to stop the entry and waits, dispatching this thread's messages meanwhile.
  void iStopAndWait(mvcDirWatchInfo& entry);
  // deliverQueued: reports already queued (a read error) still reach the listener.
  void iDestroyEntry(mvcDirWatchInfo* entry, bool deliverQueued = false);
  // Removes the entry from the table; false when it was no longer there.
  bool iTakeFromTable(mvcDirWatchInfo* entry);

  int m_wakeFd = -1;  // stands for the completion port: start and stop requests wake the worker
  std::thread m_worker;
  DWORD m_dwThreadId = 0;
  std::vector<mvcDirWatchInfo*> m_table;
  mutable std::recursive_mutex m_cs;
  BOOL m_bUserInterfaceThread;
  DWORD m_dwFilterFlags;

  std::mutex m_requestLock;
  std::deque<mvcDirWatchInfo*> m_requests;  // null asks the worker to end
  std::vector<mvcDirWatchInfo*> m_running;  // the worker's own list of folders with a read pending
};

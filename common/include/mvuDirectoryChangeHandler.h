// The listener of the directory watcher: told of every file added, removed, renamed or modified in a
// watched folder, always on a delivering thread, never on the watcher's worker. Reference counted: the
// creator holds one reference and every watched folder holds one.
#pragma once

#include <atomic>
#include <mutex>

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuDirectoryChangeWatcher;

class mvuDirectoryChangeHandler {
 public:
  mvuDirectoryChangeHandler();
  virtual ~mvuDirectoryChangeHandler();
  mvuDirectoryChangeHandler(const mvuDirectoryChangeHandler&) = delete;
  mvuDirectoryChangeHandler& operator=(const mvuDirectoryChangeHandler&) = delete;

  virtual void OnFileAdded(const CString& fileName);
  virtual void OnFileRemoved(const CString& fileName);
  virtual void OnFileRenamed(const CString& oldFileName, const CString& newFileName);
  virtual void OnFileModified(const CString& fileName);
  virtual void OnReadChangesError(DWORD error, const CString& directoryName);
  virtual void OnWatchStarted(DWORD error, const CString& directoryName);
  virtual void OnWatchStopped(const CString& directoryName);
  // Kinds as the delayed delivery numbers them (1 added ... 7 stopped).
  virtual bool AcceptNotification(int kind, const CString& fileName, const CString& newFileName);

  LONG AddRef();
  // Deletes the handler when the last reference is given back.
  LONG Release();

  // Attaches to a watcher and counts one more watched folder; a second watcher first takes the
  // handler's watches off the first.
  void SetWatcher(mvuDirectoryChangeWatcher* watcher);
  // Takes every watch of this handler off its watcher; true when it has none left.
  bool UnwatchAll();

  CString GetChangedDirectoryName() const;
  void SetChangedDirectoryName(const CString& directoryName);

 private:
  friend class mvuDirectoryChangeWatcher;
  // One watched folder fewer; detaches from the watcher at zero.
  void iReleaseWatcher(mvuDirectoryChangeWatcher* watcher);

  std::atomic<LONG> m_nRefCount{1};
  CString m_strChangedDirectoryName;
  mvuDirectoryChangeWatcher* m_pWatcher = nullptr;
  int m_nWatched = 0;
  mutable std::mutex m_cs;
};

// Sits between the watcher's worker and a listener: every report is copied into a record and posted to
// a delivering thread (a hidden window of the watching thread, or the notification thread), where it is
// filtered and handed to the listener. The watch-stopped report waits until the listener was called.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "mvuDirChangeNotification.h"
#include "mvuDirectoryChangeHandler.h"

class mvuDelayedNotifier;

// Filter flags of the watcher and its delaying handlers.
enum mvuDirectoryChangeFilterFlags : DWORD {
  mvuFilterNoPatterns = 0x01,
  mvuFilterRelativePath = 0x04,
  mvuFilterFileNameOnly = 0x08,
  mvuFilterAskListenerFirst = 0x10,
  mvuFilterNeverAskListener = 0x20,
  mvuFilterNoWatchStarted = 0x40,
  mvuFilterNoWatchStopped = 0x80,
};

class mvuDelayedDirectoryChangeHandler : public mvuDirectoryChangeHandler,
                                         public std::enable_shared_from_this<mvuDelayedDirectoryChangeHandler> {
 public:
  mvuDelayedDirectoryChangeHandler(mvuDirectoryChangeHandler* listener, BOOL userInterfaceThread,
                                   LPCWSTR includeFilter, LPCWSTR excludeFilter, DWORD filterFlags);
  ~mvuDelayedDirectoryChangeHandler() override;

  void OnFileAdded(const CString& fileName) override;
  void OnFileRemoved(const CString& fileName) override;
  void OnFileRenamed(const CString& oldFileName, const CString& newFileName) override;
  void OnFileModified(const CString& fileName) override;
  void OnReadChangesError(DWORD error, const CString& directoryName) override;
  void OnWatchStarted(DWORD error, const CString& directoryName) override;
  void OnWatchStopped(const CString& directoryName) override;

  // Sets the directory the next relative paths are measured from (flag 0x04).
  void SetWatchedDirectory(const CString& directoryName);
  // Cuts the link to the listener; records still queued are then dropped.
  void DetachListener();
  // Takes over a reference on the listener, given back when the last queued record is done, so that a
  // report queued just before the watch ended still reaches the listener.
  void KeepListenerUntilDelivered();

  // Called by the delivering thread for each record it takes; frees the record.
  static void DeliverNotification(mvuDirChangeNotification* notification);

 private:
  void iQueue(int kind, const CString& fileName1, const CString& fileName2, DWORD error);
  bool iPassesFilter(const mvuDirChangeNotification& notification, mvuDirectoryChangeHandler& listener) const;
  bool iPassesPatterns(const CString& path, int start) const;
  void iWaitForDelivery();

  std::unique_ptr<mvuDelayedNotifier> m_pNotifier;
  mvuDirectoryChangeHandler* m_pListener;
  bool m_bOwnsListenerReference = false;
  BOOL m_bUserInterfaceThread;
  DWORD m_dwFilterFlags;
  int m_nRelativePathStart = 0;
  HANDLE m_hStoppedEvent = nullptr;
  std::unique_ptr<std::vector<CString>> m_pIncludePatterns;
  std::unique_ptr<std::vector<CString>> m_pExcludePatterns;
  mutable std::mutex m_listenerLock;
  // A delivery under way on another thread, which DetachListener waits for: the caller may free the listener
  // as soon as it returns.
  int m_nDeliveries = 0;
  std::thread::id m_deliveringThread;
  std::condition_variable m_deliveryDone;
};

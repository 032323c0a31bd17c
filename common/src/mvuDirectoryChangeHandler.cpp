// The directory watcher's listener base: reference count and watcher attachment.
#include "mvuDirectoryChangeHandler.h"

#include "mvuDirectoryChangeWatcher.h"

// Counts references to a listener and ties it to one watcher at a time. SetWatcher counts the
// watches held there, iReleaseWatcher counts them down and drops the link at zero. UnwatchAll asks
// the watcher to end them, which calls back into iReleaseWatcher, so m_cs must not be held during
// that call.
mvuDirectoryChangeHandler::mvuDirectoryChangeHandler() = default;

mvuDirectoryChangeHandler::~mvuDirectoryChangeHandler() { UnwatchAll(); }

void mvuDirectoryChangeHandler::OnFileAdded(const CString&) {}
void mvuDirectoryChangeHandler::OnFileRemoved(const CString&) {}
void mvuDirectoryChangeHandler::OnFileRenamed(const CString&, const CString&) {}
void mvuDirectoryChangeHandler::OnFileModified(const CString&) {}
void mvuDirectoryChangeHandler::OnReadChangesError(DWORD, const CString&) {}
void mvuDirectoryChangeHandler::OnWatchStarted(DWORD, const CString&) {}
void mvuDirectoryChangeHandler::OnWatchStopped(const CString&) {}
// Accepts everything, so without an override the patterns alone decide.
bool mvuDirectoryChangeHandler::AcceptNotification(int, const CString&, const CString&) { return true; }

LONG mvuDirectoryChangeHandler::AddRef() { return ++m_nRefCount; }

LONG mvuDirectoryChangeHandler::Release() {
  // Kept in a local because the member is gone after the delete.
  LONG count = --m_nRefCount;
  if (count == 0) delete this;
  return count;
}

void mvuDirectoryChangeHandler::SetWatcher(mvuDirectoryChangeWatcher* watcher) {
  mvuDirectoryChangeWatcher* previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    if (m_pWatcher == watcher) {
      // One more folder on the same watcher: two folders give 2, and the link lasts until both are
      // released.
      if (watcher) ++m_nWatched;
      return;
    }
    previous = m_pWatcher;
  }
  if (previous) UnwatchAll();
  std::lock_guard<std::mutex> lock(m_cs);
  m_pWatcher = watcher;
  m_nWatched = watcher ? 1 : 0;
}

bool mvuDirectoryChangeHandler::UnwatchAll() {
  mvuDirectoryChangeWatcher* watcher = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    watcher = m_pWatcher;
  }
  if (!watcher) return true;
  // Removing the watches detaches this handler through iReleaseWatcher.
  watcher->UnwatchHandler(this);
  return true;
}

void mvuDirectoryChangeHandler::iReleaseWatcher(mvuDirectoryChangeWatcher* watcher) {
  std::lock_guard<std::mutex> lock(m_cs);
  // Ignores a watcher that is not attached, as when a listener's first watch fails before
  // SetWatcher was called.
  if (m_pWatcher != watcher) return;
  if (--m_nWatched <= 0) {
    m_nWatched = 0;
    m_pWatcher = nullptr;
  }
}

CString mvuDirectoryChangeHandler::GetChangedDirectoryName() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_strChangedDirectoryName;
}

void mvuDirectoryChangeHandler::SetChangedDirectoryName(const CString& directoryName) {
  std::lock_guard<std::mutex> lock(m_cs);
  m_strChangedDirectoryName = directoryName;
}

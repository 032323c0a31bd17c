// Delayed delivery of directory change reports: queuing on the worker, filtering and calling the
// listener on the delivering thread.
#include "mvuDelayedDirectoryChangeHandler.h"

#include <new>

#include "base/Path.h"
#include "base/Threads.h"
#include "mvuDelayedNotificationThread.h"
#include "mvuDelayedNotificationWindow.h"
#include "mvuWildcardMatch.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageBoxes.h"

namespace {

// Turns each report into a heap record, posts it through m_pNotifier, and in DeliverNotification
// filters it and calls the listener. Every record holds a shared pointer to its handler, so the
// handler outlives the watch until its last record is done. m_listenerLock guards the listener
// pointer and the count of running deliveries, which lets DetachListener wait for calls in
// progress. An unfiltered stop report blocks the reporting thread until m_hStoppedEvent is
// signalled, provided its record could be posted.
constexpr DWORD kStopWaitMs = 5000;

// Null means no filter was given, which iPassesPatterns reads as "include everything" or "exclude
// nothing". Empty pieces between semicolons are skipped.
std::unique_ptr<std::vector<CString>> iSplitPatterns(LPCWSTR text) {
  if (!text || !*text) return nullptr;
  auto patterns = std::make_unique<std::vector<CString>>();
  CString all(text);
  int start = 0;
  // Runs one step past the end so that the last pattern needs no semicolon: "*.a;*.b" has length
  // 7, i = 3 stores "*.a" and sets start to 4, and i = 7 stores "*.b".
  for (int i = 0; i <= all.GetLength(); ++i) {
    if (i == all.GetLength() || all[i] == u';') {
      if (i > start) patterns->push_back(all.Mid(start, i - start));
      start = i + 1;
    }
  }
  return patterns;
}

bool iMatchesAny(const std::vector<CString>& patterns, std::u16string_view text) {
  for (const CString& pattern : patterns)
    if (mvuWildcardMatch(text, std::u16string_view(pattern.GetString(), pattern.GetLength()))) return true;
  return false;
}

// Takes a reference on the listener for the length of one delivery, so that a watch ending on another
// thread cannot free it under the call.
class ListenerRef {
 public:
  // Adopts the reference DeliverNotification has already added; it adds none itself.
  explicit ListenerRef(mvuDirectoryChangeHandler* listener) : m_p(listener) {}
  ~ListenerRef() { Reset(); }
  // Clearing the pointer lets the destructor run after an early Reset without a second release.
  void Reset() {
    if (m_p) m_p->Release();
    m_p = nullptr;
  }
  ListenerRef(const ListenerRef&) = delete;
  ListenerRef& operator=(const ListenerRef&) = delete;
  mvuDirectoryChangeHandler* get() const { return m_p; }

 private:
  mvuDirectoryChangeHandler* m_p;
};

}  // namespace

// The listener is stored without a reference of its own. Until KeepListenerUntilDelivered hands
// one over, the creator must keep the listener alive or call DetachListener first.
mvuDelayedDirectoryChangeHandler::mvuDelayedDirectoryChangeHandler(mvuDirectoryChangeHandler* listener,
                                                                   BOOL userInterfaceThread,
                                                                   LPCWSTR includeFilter, LPCWSTR excludeFilter,
                                                                   DWORD filterFlags)
    : m_pListener(listener), m_bUserInterfaceThread(userInterfaceThread), m_dwFilterFlags(filterFlags) {
  m_pIncludePatterns = iSplitPatterns(includeFilter);
  m_pExcludePatterns = iSplitPatterns(excludeFilter);
  // Auto-reset: the wait that sees the signal also consumes it.
  m_hStoppedEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (userInterfaceThread)
    m_pNotifier = std::make_unique<mvuDelayedNotificationWindow>();
  else
    m_pNotifier = std::make_unique<mvuDelayedNotificationThread>();
}

// Can run on the delivering thread, when the record being finished there holds the last shared
// pointer.
mvuDelayedDirectoryChangeHandler::~mvuDelayedDirectoryChangeHandler() {
  if (m_bOwnsListenerReference && m_pListener) m_pListener->Release();
  m_pNotifier.reset();
  if (m_hStoppedEvent) ::CloseHandle(m_hStoppedEvent);
}

void mvuDelayedDirectoryChangeHandler::SetWatchedDirectory(const CString& directoryName) {
  if (!(m_dwFilterFlags & mvuFilterRelativePath)) {
    m_nRelativePathStart = 0;
    return;
  }
  int length = directoryName.GetLength();
  bool endsWithSeparator = length > 0 && mrv::path::IsSeparator(directoryName[length - 1]);
  // Skips the separator after the folder: "C:/data" (length 7) and "C:/data/" (length 8) both give
  // 8, so "C:/data/sub/a.txt" is matched as "sub/a.txt".
  m_nRelativePathStart = length + (endsWithSeparator ? 0 : 1);
}

void mvuDelayedDirectoryChangeHandler::DetachListener() {
  std::unique_lock<std::mutex> lock(m_listenerLock);
  if (m_bOwnsListenerReference && m_pListener) m_pListener->Release();
  m_bOwnsListenerReference = false;
  // Cleared before the wait, so records still queued find no listener and the delivery count can
  // only fall. The wait gives up the lock, which a finishing delivery needs to lower that count.
  m_pListener = nullptr;
  // A listener detached from inside its own delivery cannot wait for it.
  if (m_deliveringThread != std::this_thread::get_id())
    m_deliveryDone.wait(lock, [this] { return m_nDeliveries == 0; });
}

void mvuDelayedDirectoryChangeHandler::KeepListenerUntilDelivered() {
  std::lock_guard<std::mutex> lock(m_listenerLock);
  // Takes over the caller's reference without adding one, so the caller must not release it
  // afterwards. With no listener attached there is nothing to own.
  m_bOwnsListenerReference = m_pListener != nullptr;
}

void mvuDelayedDirectoryChangeHandler::OnFileAdded(const CString& fileName) {
  iQueue(mvuDirChangeNotification::FileAdded, fileName, CString(), 0);
}
void mvuDelayedDirectoryChangeHandler::OnFileRemoved(const CString& fileName) {
  iQueue(mvuDirChangeNotification::FileRemoved, fileName, CString(), 0);
}
void mvuDelayedDirectoryChangeHandler::OnFileRenamed(const CString& oldFileName, const CString& newFileName) {
  iQueue(mvuDirChangeNotification::FileRenamed, oldFileName, newFileName, 0);
}
void mvuDelayedDirectoryChangeHandler::OnFileModified(const CString& fileName) {
  iQueue(mvuDirChangeNotification::FileModified, fileName, CString(), 0);
}
// Folder reports carry the folder in the record's first name, and delivery hands it back from
// there.
void mvuDelayedDirectoryChangeHandler::OnReadChangesError(DWORD error, const CString& directoryName) {
  iQueue(mvuDirChangeNotification::ReadChangesError, directoryName, CString(), error);
}
void mvuDelayedDirectoryChangeHandler::OnWatchStarted(DWORD error, const CString& directoryName) {
  iQueue(mvuDirChangeNotification::WatchStarted, directoryName, CString(), error);
}
void mvuDelayedDirectoryChangeHandler::OnWatchStopped(const CString& directoryName) {
  iQueue(mvuDirChangeNotification::WatchStopped, directoryName, CString(), 0);
}

void mvuDelayedDirectoryChangeHandler::iQueue(int kind, const CString& fileName1, const CString& fileName2,
                                              DWORD error) {
  // A suppressed stop also skips the wait below, so the worker goes on while earlier records may
  // still be queued.
  if (kind == mvuDirChangeNotification::WatchStarted && (m_dwFilterFlags & mvuFilterNoWatchStarted)) return;
  if (kind == mvuDirChangeNotification::WatchStopped && (m_dwFilterFlags & mvuFilterNoWatchStopped)) return;

  mvuDirChangeNotification* notification = nullptr;
  try {
    notification = new mvuDirChangeNotification;
  } catch (const std::bad_alloc&) {
    return;  // the report is dropped
  }
  // Requires that a shared_ptr already owns this object.
  notification->m_pHandler = shared_from_this();
  notification->m_nKind = kind;
  notification->m_strFileName1 = fileName1;
  notification->m_strFileName2 = fileName2;
  notification->m_dwError = error;
  notification->m_nRelativePathStart = m_nRelativePathStart;

  const bool stopped = kind == mvuDirChangeNotification::WatchStopped;
  // Must come before posting: a fast delivery could signal at once, and a later reset would erase
  // that signal and leave the wait without an end.
  if (stopped) ::ResetEvent(m_hStoppedEvent);
  // A record that cannot be posted is lost; then nobody will signal the stop either.
  if (!m_pNotifier->PostNotification(notification)) return;
  if (stopped) iWaitForDelivery();
}

void mvuDelayedDirectoryChangeHandler::iWaitForDelivery() {
  if (!m_bUserInterfaceThread) {
    // The timeout only divides the wait into rounds; the signal alone ends it.
    while (::WaitForSingleObject(m_hStoppedEvent, kStopWaitMs) != WAIT_OBJECT_0) {
    }
    return;
  }
  for (;;) {
    // Serves this thread's messages while waiting, so that a listener sending a message to one of
    // its windows does not deadlock with it.
    DWORD result = ::MsgWaitForMultipleObjectsEx(1, &m_hStoppedEvent, kStopWaitMs, QS_SENDMESSAGE | QS_ALLPOSTMESSAGE,
                                                 MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
    if (result == WAIT_OBJECT_0) return;
    // With one handle, index 1 means a message is ready. A timeout or an alertable wake-up simply
    // starts another round.
    if (result == WAIT_OBJECT_0 + 1) {
      MSG msg{};
      if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  }
}

bool mvuDelayedDirectoryChangeHandler::iPassesPatterns(const CString& path, int start) const {
  // A path shorter than the offset is matched as empty text; without the clamp the length would go
  // negative and wrap to a huge view.
  if (start > path.GetLength()) start = path.GetLength();
  std::u16string_view text(path.GetString() + start, path.GetLength() - start);
  bool included = !m_pIncludePatterns || iMatchesAny(*m_pIncludePatterns, text);
  bool excluded = m_pExcludePatterns && iMatchesAny(*m_pExcludePatterns, text);
  // Exclusion wins when both lists match.
  return included && !excluded;
}

bool mvuDelayedDirectoryChangeHandler::iPassesFilter(const mvuDirChangeNotification& n,
                                                     mvuDirectoryChangeHandler& listener) const {
  const DWORD flags = m_dwFilterFlags;
  if ((flags & mvuFilterNoPatterns) && (flags & mvuFilterNeverAskListener)) return true;
  // Relies on the numbering of the kinds: those from ReadChangesError upwards bypass the patterns
  // and AcceptNotification, so a new file kind must be numbered below it.
  if (n.m_nKind >= mvuDirChangeNotification::ReadChangesError) return true;
  const bool askFirst = (flags & mvuFilterAskListenerFirst) && !(flags & mvuFilterNeverAskListener);
  if (askFirst && !listener.AcceptNotification(n.m_nKind, n.m_strFileName1, n.m_strFileName2)) return false;

  int start = 0;
  // The offset comes from the old name but serves the new one too. That works because the watcher
  // reports a rename only within one folder: "d/sub/a.txt" gives 6, which also fits "d/sub/b.txt".
  if (flags & mvuFilterFileNameOnly)
    start = mrv::path::FindLastSeparator(n.m_strFileName1) + 1;
  else if (flags & mvuFilterRelativePath)
    start = n.m_nRelativePathStart;

  if (!(flags & mvuFilterNoPatterns)) {
    bool passes = iPassesPatterns(n.m_strFileName1, start);
    // A rename passes if either name does, so "a.tmp" becoming "a.txt" reaches a listener that
    // includes only "*.txt".
    if (!passes && n.m_nKind == mvuDirChangeNotification::FileRenamed)
      passes = iPassesPatterns(n.m_strFileName2, start);
    if (!passes) return false;
  }
  // Without either flag the listener is asked last, only about names the patterns let through.
  if (!(flags & (mvuFilterAskListenerFirst | mvuFilterNeverAskListener)))
    return listener.AcceptNotification(n.m_nKind, n.m_strFileName1, n.m_strFileName2);
  return true;
}

void mvuDelayedDirectoryChangeHandler::DeliverNotification(mvuDirChangeNotification* notification) {
  // Frees the record on every exit. Declared first, it is destroyed last, which keeps the handler
  // alive while deliveryEnd still uses its lock.
  std::unique_ptr<mvuDirChangeNotification> owned(notification);
  if (!owned || !owned->m_pHandler) return;
  mvuDelayedDirectoryChangeHandler& handler = *owned->m_pHandler;
  const mvuDirChangeNotification& n = *owned;

  mvuDirectoryChangeHandler* listener = nullptr;
  {
    std::lock_guard<std::mutex> lock(handler.m_listenerLock);
    listener = handler.m_pListener;
    if (listener) {
      // Added under the lock, so DetachListener cannot drop the listener between reading the
      // pointer and taking the reference.
      listener->AddRef();
      ++handler.m_nDeliveries;
      handler.m_deliveringThread = std::this_thread::get_id();
    }
  }
  // Declared before the reference, so that the reference goes back before a detaching thread is let go.
  struct DeliveryEnd {
    mvuDelayedDirectoryChangeHandler* handler;
    ~DeliveryEnd() {
      if (!handler) return;
      std::lock_guard<std::mutex> lock(handler->m_listenerLock);
      // Deliveries can nest when a listener stops a watch and its wait dispatches further records.
      // Going from 2 to 1 keeps the thread id for the outer call; only 0 clears it.
      if (--handler->m_nDeliveries == 0) handler->m_deliveringThread = std::thread::id();
      handler->m_deliveryDone.notify_all();
    }
  } deliveryEnd{listener ? &handler : nullptr};
  ListenerRef ref(listener);

  if (n.m_nKind == mvuDirChangeNotification::WatchStopped) {
    // The worker waits for this signal, whatever the listener does.
    try {
      if (listener && handler.iPassesFilter(n, *listener)) listener->OnWatchStopped(n.m_strFileName1);
    } catch (...) {
      ::MessageBeep(0xFFFFFFFF);
      ::MessageBeep(0xFFFFFFFF);
    }
    // The waiter may free the listener as soon as it is signalled: the reference goes back first.
    ref.Reset();
    ::SetEvent(handler.m_hStoppedEvent);
    return;
  }
  // A listener detached after queuing makes the record vanish silently.
  if (!listener || !handler.iPassesFilter(n, *listener)) return;
  switch (n.m_nKind) {
    case mvuDirChangeNotification::FileAdded: listener->OnFileAdded(n.m_strFileName1); break;
    case mvuDirChangeNotification::FileRemoved: listener->OnFileRemoved(n.m_strFileName1); break;
    case mvuDirChangeNotification::FileModified: listener->OnFileModified(n.m_strFileName1); break;
    case mvuDirChangeNotification::FileRenamed:
      listener->OnFileRenamed(n.m_strFileName1, n.m_strFileName2);
      break;
    case mvuDirChangeNotification::ReadChangesError:
      listener->OnReadChangesError(n.m_dwError, n.m_strFileName1);
      break;
    case mvuDirChangeNotification::WatchStarted: listener->OnWatchStarted(n.m_dwError, n.m_strFileName1); break;
    default: break;
  }
}

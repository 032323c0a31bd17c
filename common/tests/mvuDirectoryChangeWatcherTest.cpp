// The directory watcher on a real temporary folder: changes reach the listener in order on the watching
// thread, renames come as pairs, stops are synchronous, and ended watches deliver nothing more.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "WatcherTestSupport.h"
#include "mvuDelayedNotificationThread.h"
#include "mvuDirectoryChangeWatcher.h"

using namespace watchertest;

namespace {

// Each test starts a watch on a temporary folder, changes the folder through std::filesystem, and
// compares the events a RecordingListener noted. A worker thread reads the changes and queues
// them; with TRUE they are delivered on the thread that started the watch, which must pump
// messages, and with FALSE on a shared notification thread. Ending a watch delivers what is still
// queued and then the stop, unless flags silence it. Listeners on the stack are declared before
// the watcher, so the watcher is destroyed first.
constexpr DWORD kNames = FILE_NOTIFY_CHANGE_FILE_NAME;
constexpr DWORD kNamesAndWrites = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

// Counts the worker threads started and remembers the latest one's id. Both fields are atomic
// because the worker writes them while the test thread reads them.
class CountingWatcher : public mvuDirectoryChangeWatcher {
 public:
  using mvuDirectoryChangeWatcher::mvuDirectoryChangeWatcher;
  std::atomic<int> starts{0};
  std::atomic<DWORD> workerThread{0};

 protected:
  // Runs on the new worker itself, which is why the current thread id is the worker's.
  void OnThreadStart() override {
    ++starts;
    workerThread = ::GetCurrentThreadId();
  }
};

}  // namespace

TEST(mvuDirectoryChangeWatcher, RefusesBadRequests) {
  TempFolder folder;
  folder.Write("plain.txt");
  RecordingListener listener;
  mvuDirectoryChangeWatcher watcher(TRUE);
  CString file(mrv::Utf8ToUtf16(folder.File("plain.txt")).c_str());
  CString missing(mrv::Utf8ToUtf16(folder.File("missing")).c_str());

  // A plain file and a missing path give the same error, which is both returned and left as the
  // last error.
  EXPECT_EQ(watcher.WatchDirectory(file, kNames, &listener), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  EXPECT_EQ(watcher.WatchDirectory(missing, kNames, &listener), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  // An empty filter, a null listener and an empty path are refused as bad parameters, unlike a
  // path that names no directory.
  EXPECT_EQ(watcher.WatchDirectory(folder.Text(), 0, &listener), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(watcher.WatchDirectory(folder.Text(), kNames, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(watcher.WatchDirectory(CString(), kNames, &listener), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(watcher.UnwatchDirectory(folder.Text()));  // nothing watched, no worker yet
  EXPECT_FALSE(watcher.UnwatchAllDirectories());
}

TEST(mvuDirectoryChangeWatcher, DeliversChangesInOrderOnTheWatchingThread) {
  TempFolder folder;
  RecordingListener listener(folder.Path());
  CountingWatcher watcher(TRUE);
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNamesAndWrites, &listener), 0u);
  EXPECT_TRUE(watcher.IsWatchingDirectory(folder.Text()));
  EXPECT_FALSE(listener.Has("started 0"));  // delivered through the queue, not on the worker

  folder.Write("a.txt");
  // Each change is awaited before the next is made, so the expected order does not depend on
  // timing.
  ASSERT_TRUE(PumpUntil([&] { return listener.Has("modified a.txt"); }));
  std::filesystem::rename(folder.File("a.txt"), folder.File("b.txt"));
  ASSERT_TRUE(PumpUntil([&] { return listener.Has("renamed a.txt b.txt"); }));
  std::filesystem::remove(folder.File("b.txt"));
  ASSERT_TRUE(PumpUntil([&] { return listener.Has("removed b.txt"); }));

  EXPECT_TRUE(watcher.UnwatchDirectory(folder.Text()));
  // The stop is synchronous: the listener heard of it before UnwatchDirectory returned.
  EXPECT_EQ(listener.Folded(), (std::vector<std::string>{"started 0", "added a.txt", "modified a.txt",
                                                           "renamed a.txt b.txt", "removed b.txt", "stopped"}));
  // Holds for every event, the stop included, although the worker is what found the changes.
  for (DWORD thread : listener.Threads()) {
    EXPECT_EQ(thread, ::GetCurrentThreadId());
    EXPECT_NE(thread, watcher.workerThread.load());
  }
  EXPECT_FALSE(watcher.IsWatchingDirectory(folder.Text()));
}

TEST(mvuDirectoryChangeWatcher, AFileMovedOutOfTheFolderIsRemovedAndOneMovedInIsAdded) {
  // Only one folder is watched, so each move shows just one of its two halves and cannot be paired
  // into a rename.
  TempFolder folder, elsewhere;
  folder.Write("out.txt");
  elsewhere.Write("in.txt");
  RecordingListener listener(folder.Path());
  mvuDirectoryChangeWatcher watcher(TRUE);
  // Watching names only keeps write notifications out of the exact list compared below.
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNames, &listener), 0u);
  std::filesystem::rename(folder.File("out.txt"), elsewhere.File("out.txt"));
  std::filesystem::rename(elsewhere.File("in.txt"), folder.File("in.txt"));
  ASSERT_TRUE(PumpUntil([&] { return listener.Has("removed out.txt") && listener.Has("added in.txt"); }));
  // There is no "stopped" yet, as the watch ends only when the watcher is destroyed.
  EXPECT_EQ(listener.Events(), (std::vector<std::string>{"started 0", "removed out.txt", "added in.txt"}));
}

TEST(mvuDirectoryChangeWatcher, WatchesTheSubtreeOnlyWhenAsked) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("old"));
  RecordingListener flat(folder.Path()), deep(folder.Path());
  mvuDirectoryChangeWatcher watcher(TRUE);
  TempFolder same;  // the flat watch needs a path of its own: a second watch of a path replaces the first
  std::filesystem::create_directory(same.File("old"));
  // The directory-name filter is what makes the creation of "new" itself an event.
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNames | FILE_NOTIFY_CHANGE_DIR_NAME, &deep, TRUE), 0u);
  ASSERT_EQ(watcher.WatchDirectory(same.Text(), kNames, &flat, FALSE), 0u);

  folder.Write("old/x");
  // The same change under the flat watch, which must not report it.
  same.Write("old/x");
  std::filesystem::create_directory(folder.File("new"));
  // Seeing "added new" first makes sure the worker knows the folder before a file is written into
  // it.
  ASSERT_TRUE(PumpUntil([&] { return deep.Has("added old/x") && deep.Has("added new"); }));
  folder.Write("new/y");  // a folder made after the start is watched as well
  ASSERT_TRUE(PumpUntil([&] { return deep.Has("added new/y"); }));
  std::filesystem::rename(folder.File("new/y"), folder.File("old/y"));  // between folders: no rename
  ASSERT_TRUE(PumpUntil([&] { return deep.Has("removed new/y") && deep.Has("added old/y"); }));
  EXPECT_TRUE(watcher.UnwatchAllDirectories());
  // Checked after the stop, which flushes the queue, so a stray change from the subfolder would be
  // in the list by now.
  EXPECT_EQ(flat.Events(), (std::vector<std::string>{"started 0", "stopped"}));
}

TEST(mvuDirectoryChangeWatcher, WatchingAFolderAgainStopsTheFirstWatch) {
  TempFolder folder;
  RecordingListener first, second;
  mvuDirectoryChangeWatcher watcher(TRUE);
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNames, &first), 0u);
  ASSERT_TRUE(PumpUntil([&] { return first.Has("started 0"); }));
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNames, &second), 0u);
  // No pumping in between: the second WatchDirectory call delivered the first watch's stop before
  // it returned.
  EXPECT_EQ(first.Events(), (std::vector<std::string>{"started 0", "stopped"}));
  ASSERT_TRUE(PumpUntil([&] { return second.Has("started 0"); }));

  // Paths are compared as text: with a trailing separator it is another watch.
  CString withSeparator = folder.Text() + CString(u"/");
  ASSERT_EQ(watcher.WatchDirectory(withSeparator, kNames, &second), 0u);
  EXPECT_TRUE(watcher.IsWatchingDirectory(folder.Text()));
  EXPECT_TRUE(watcher.IsWatchingDirectory(withSeparator));
  // One call ends both watches of this listener, and each of them sends its own stop.
  EXPECT_TRUE(watcher.UnwatchHandler(&second));
  EXPECT_FALSE(watcher.IsWatchingDirectory(folder.Text()));
  EXPECT_FALSE(watcher.IsWatchingDirectory(withSeparator));
  EXPECT_EQ(second.Events(), (std::vector<std::string>{"started 0", "started 0", "stopped", "stopped"}));
}

TEST(mvuDirectoryChangeWatcher, StopDeliversPendingChangesBeforeTheStop) {
  TempFolder folder;
  RecordingListener listener(folder.Path());
  mvuDirectoryChangeWatcher watcher(TRUE);
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNames, &listener), 0u);
  for (int i = 0; i < 20; ++i) folder.Write("f" + std::to_string(i));
  // No pumping before the stop: the changes are still unread or queued.
  EXPECT_TRUE(watcher.UnwatchDirectory(folder.Text()));
  std::vector<std::string> events = listener.Events();
  // One start, twenty additions and one stop make 22.
  ASSERT_EQ(events.size(), 22u);
  EXPECT_EQ(events.front(), "started 0");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(events[i + 1], "added f" + std::to_string(i));
  EXPECT_EQ(events.back(), "stopped");
  // Written after the watch ended; pumping gives a late delivery its chance, and the count must
  // still be 22.
  folder.Write("late");
  PumpFor(100);
  EXPECT_EQ(listener.Events().size(), 22u);
}

TEST(mvuDirectoryChangeWatcher, FlagsCanSilenceStartAndStop) {
  TempFolder folder;
  RecordingListener listener(folder.Path());
  // 0x40 and 0x80 silence the start and the stop, so a queued change is the only event that can
  // arrive.
  mvuDirectoryChangeWatcher watcher(TRUE, 0x08 | 0x40 | 0x80);
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNames, &listener), 0u);
  folder.Write("queued");
  ::Sleep(50);
  EXPECT_TRUE(watcher.UnwatchDirectory(folder.Text()));  // does not wait for the listener
  PumpFor(100);
  // The change may or may not have been served before the watch ended; it is dropped after.
  for (const std::string& e : listener.Events()) EXPECT_EQ(e, "added queued");
}

TEST(mvuDirectoryChangeWatcher, ThreadDeliveryUsesTheNotificationThreadNeverTheWorker) {
  TempFolder folder;
  RecordingListener listener(folder.Path());
  // FALSE chooses delivery by thread, so this test never pumps messages and polls the listener
  // instead.
  CountingWatcher watcher(FALSE);
  ASSERT_EQ(watcher.WatchDirectory(folder.Text(), kNames, &listener), 0u);
  // Asked for while a watch is running, when the shared thread must exist and its id is not 0.
  DWORD notificationThread = mvuDelayedNotificationThread::SharedThreadId();
  ASSERT_NE(notificationThread, 0u);
  folder.Write("t.txt");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!listener.Has("added t.txt") && std::chrono::steady_clock::now() < deadline) ::Sleep(2);
  // The stop is synchronous here too, so the full list can be compared right away.
  EXPECT_TRUE(watcher.UnwatchAllDirectories());
  EXPECT_EQ(listener.Events(), (std::vector<std::string>{"started 0", "added t.txt", "stopped"}));
  for (DWORD thread : listener.Threads()) {
    EXPECT_EQ(thread, notificationThread);
    EXPECT_NE(thread, watcher.workerThread.load());
  }
}

TEST(mvuDirectoryChangeWatcher, UnwatchAllEndsTheWorkerAndALaterWatchStartsAnother) {
  TempFolder a, b;
  RecordingListener listener;
  // The counting class is used to see how many workers were started in all.
  CountingWatcher watcher(TRUE);
  EXPECT_FALSE(watcher.UnwatchAllDirectories());
  ASSERT_EQ(watcher.WatchDirectory(a.Text(), kNames, &listener), 0u);
  ASSERT_EQ(watcher.WatchDirectory(b.Text(), kNames, &listener), 0u);
  EXPECT_TRUE(watcher.UnwatchAllDirectories());
  EXPECT_FALSE(watcher.IsWatchingDirectory(a.Text()));
  // With the watches gone there is nothing left to end, so the second call answers false.
  EXPECT_FALSE(watcher.UnwatchAllDirectories());
  ASSERT_EQ(watcher.WatchDirectory(a.Text(), kNames, &listener), 0u);
  // Folders a and b shared the first worker; ending all watches ended it, so the watch after that
  // needed a second one.
  EXPECT_EQ(watcher.starts.load(), 2);
  EXPECT_TRUE(watcher.UnwatchAllDirectories());
  PumpFor(20);
}

TEST(mvuDirectoryChangeWatcher, AFolderThatGoesAwayEndsItsWatchWithAReadError) {
  TempFolder parent;
  std::string gone = parent.File("gone");
  std::filesystem::create_directory(gone);
  RecordingListener listener;
  // On the heap and reference-counted, to show that a watch alone can keep its listener alive.
  auto* counted = new RecordingListener;  // held only by its creator and the watch
  mvuDirectoryChangeWatcher watcher(TRUE);
  CString path(mrv::Utf8ToUtf16(gone).c_str());
  ASSERT_EQ(watcher.WatchDirectory(path, kNames, &listener), 0u);
  ASSERT_EQ(watcher.WatchDirectory(parent.Text(), kNames, counted), 0u);
  std::filesystem::remove(gone);
  // The worker removes the watch at once; the report queued before still arrives.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (watcher.IsWatchingDirectory(path) && std::chrono::steady_clock::now() < deadline) ::Sleep(2);
  EXPECT_FALSE(watcher.IsWatchingDirectory(path));
  // The worker has already queued the error, but it is delivered only when this thread pumps,
  // which the polling loop above does not do.
  ASSERT_TRUE(PumpUntil([&] { return listener.Has("error 5"); }));
  // A watch that ends by itself reports the read error in place of a stop.
  EXPECT_FALSE(listener.Has("stopped"));
  // Answers false because the worker has already taken the watch off the list.
  EXPECT_FALSE(watcher.UnwatchDirectory(path));
  EXPECT_TRUE(watcher.IsWatchingDirectory(parent.Text()));  // other watches go on
  // From here on the watch holds the last reference, so the test must not use the pointer again.
  counted->Release();
  EXPECT_TRUE(watcher.UnwatchAllDirectories());
}

TEST(mvuDirectoryChangeHandler, ASecondWatcherTakesTheHandlersWatchesFromTheFirst) {
  TempFolder folder;
  RecordingListener listener;
  mvuDirectoryChangeWatcher first(TRUE), second(TRUE);
  ASSERT_EQ(first.WatchDirectory(folder.Text(), kNames, &listener), 0u);
  // A listener belongs to one watcher at a time: registering it here ends its watches at the first
  // watcher.
  ASSERT_EQ(second.WatchDirectory(folder.Text(), kNames, &listener), 0u);
  EXPECT_FALSE(first.IsWatchingDirectory(folder.Text()));
  EXPECT_TRUE(second.IsWatchingDirectory(folder.Text()));
  // Called on the listener, not on a watcher: it finds the watcher the listener now belongs to and
  // ends its watches there.
  EXPECT_TRUE(listener.UnwatchAll());
  EXPECT_FALSE(second.IsWatchingDirectory(folder.Text()));
  // Serves messages that may still be queued before the objects are destroyed.
  PumpFor(20);
}

// Delayed delivery: filtering by patterns and flags, delivery on the window's thread, the synchronous
// stop, and records of a detached listener being dropped.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "WatcherTestSupport.h"
#include "mvuDelayedDirectoryChangeHandler.h"
#include "mvuWildcardMatch.h"

using namespace watchertest;

namespace {

// The tests play the watcher's part: they call the handler's On... methods directly, let the
// thread's message queue run, and compare what the RecordingListener noted. A change goes through
// the include and exclude patterns and, depending on the flags, the listener's own filter before
// it is delivered, while start, stop and read errors skip both. The handler keeps a pointer to the
// listener, so a test with a listener on the stack detaches it before that listener goes out of
// scope.
std::shared_ptr<mvuDelayedDirectoryChangeHandler> MakeHandler(RecordingListener& listener, const char16_t* include,
                                                              const char16_t* exclude, DWORD flags) {
  return std::make_shared<mvuDelayedDirectoryChangeHandler>(&listener, TRUE, include, exclude, flags);
}

}  // namespace

TEST(mvuWildcardMatch, MatchesWholeTextCaseSensitively) {
  // A star may stand for nothing, a question mark needs exactly one character: "abYc" fits
  // "a*b?c", but "abc" has nothing left between b and c.
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    bool matches;
  } cases[] = {
      {u"aXXbYc", u"a*b?c", true},  {u"abYc", u"a*b?c", true},      {u"abc", u"a*b?c", false},
      {u"", u"*", true},            {u"", u"?", false},             {u"t.mrvctm", u"*.mrvctm", true},
      {u"t.MRVCTM", u"*.mrvctm", false}, {u"t.mrvctm.bak", u"*.mrvctm", false}, {u"a*b", u"a*b", true},
      {u"abab", u"*ab", true},      {u"x", u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mvuWildcardMatch(c.text, c.pattern), c.matches) << Utf8(CString(c.text)) << " ~ " << Utf8(CString(c.pattern));
}

TEST(mvuDelayedDirectoryChangeHandler, FiltersByPatternsAndFlags) {
  struct Case {
    const char* name;
    // A null include lets every name through, whereas a list holding only separators matches none.
    const char16_t* include;
    const char16_t* exclude;
    // The rows show that 8 matches the patterns against the file name, 4 against the path relative
    // to the watched directory, neither of them against the full path, and that 1 turns the
    // patterns off. 0x20 keeps the listener from being asked.
    DWORD flags;
    const char16_t* path;
    const char16_t* newPath;  // a rename when set
    bool delivered;
  } cases[] = {
      {"one file name", u"t.mrvctm", nullptr, 8, u"/d/t.mrvctm", nullptr, true},
      {"another file name", u"t.mrvctm", nullptr, 8, u"/d/u.mrvctm", nullptr, false},
      {"both kinds", u"*.mrvctm;*.mrvcts", nullptr, 8, u"/d/a.mrvcts", nullptr, true},
      {"case kept", u"*.mrvctm;*.mrvcts", nullptr, 8, u"/d/a.MRVCTM", nullptr, false},
      {"other kind", u"*.mrvctm;*.mrvcts", nullptr, 8, u"/d/a.txt", nullptr, false},
      {"excluded", nullptr, u"*.tmp", 8, u"/d/a.tmp", nullptr, false},
      {"not excluded", nullptr, u"*.tmp", 8, u"/d/a.txt", nullptr, true},
      {"rename into included", nullptr, u"*.tmp", 8, u"/d/a.tmp", u"/d/a.mrvctm", true},
      {"rename out of included", u"*.mrvctm", nullptr, 8, u"/d/a.mrvctm", u"/d/a.tmp", true},
      {"separators only include nothing", u";;", nullptr, 8, u"/d/a.txt", nullptr, false},
      {"full path without 8 or 4", u"t.mrvctm", nullptr, 0x20, u"/d/t.mrvctm", nullptr, false},
      {"full path pattern", u"/d/*", nullptr, 0x20, u"/d/t.mrvctm", nullptr, true},
      {"relative path", u"sub/*", nullptr, 4, u"/d/sub/t.mrvctm", nullptr, true},
      {"patterns off", u"nothing", nullptr, 1 | 8, u"/d/a.txt", nullptr, true},
  };
  for (const Case& c : cases) {
    RecordingListener listener("/d");
    {
      auto handler = MakeHandler(listener, c.include, c.exclude, c.flags);
      // Needed by the relative row: "/d/sub/t.mrvctm" becomes "sub/t.mrvctm" only once "/d" is
      // known.
      handler->SetWatchedDirectory(u"/d");
      // A rename is delivered when either of its names passes, so a listener hears of files
      // entering and leaving its set.
      if (c.newPath)
        handler->OnFileRenamed(c.path, c.newPath);
      else
        handler->OnFileModified(c.path);
      // A dropped change gives no signal to wait for, so each row pumps for a fixed time.
      PumpFor(5);
      handler->DetachListener();
    }
    EXPECT_EQ(listener.Events().size(), c.delivered ? 1u : 0u) << c.name;
  }
}

TEST(mvuDelayedDirectoryChangeHandler, StartAndStopPassEveryFilter) {
  RecordingListener listener;
  // Refuses everything, so whatever still arrives was delivered without asking the listener.
  listener.accept = [](int, const CString&, const CString&) { return false; };
  auto handler = MakeHandler(listener, u"t.mrvctm", nullptr, 8);
  handler->OnWatchStarted(0, u"/d");
  handler->OnFileAdded(u"/d/t.mrvctm");  // passes the patterns, refused by the listener
  handler->OnReadChangesError(5, u"/d");
  handler->OnWatchStopped(u"/d");  // returns once delivered
  EXPECT_EQ(listener.Events(), (std::vector<std::string>{"started 0", "error 5", "stopped"}));
  EXPECT_EQ(listener.Threads().front(), ::GetCurrentThreadId());
  handler->DetachListener();
}

TEST(mvuDelayedDirectoryChangeHandler, AsksTheListenerAsTheFlagsSay) {
  struct Case {
    DWORD flags;
    const char16_t* path;
    // How often the listener's own filter was called, which tells a change dropped by the patterns
    // from one the listener refused.
    int asked;
    bool delivered;
  } cases[] = {
      {8, u"/d/in.txt", 1, false},           // after the patterns
      {8, u"/d/out.txt", 0, false},          // patterns drop it first
      {8 | 0x10, u"/d/out.txt", 1, false},   // before the patterns
      {8 | 0x20, u"/d/in.txt", 0, true},     // never
      {1 | 0x20, u"/d/out.txt", 0, true},    // unfiltered
  };
  for (const Case& c : cases) {
    RecordingListener listener("/d");
    // The listener always refuses, so a row can be delivered only where the flags keep it from
    // being asked.
    listener.accept = [](int, const CString&, const CString&) { return false; };
    auto handler = MakeHandler(listener, u"in.txt", nullptr, c.flags);
    handler->OnFileAdded(c.path);
    PumpFor(5);
    EXPECT_EQ(listener.asked, c.asked) << c.flags;
    EXPECT_EQ(listener.Events().size(), c.delivered ? 1u : 0u) << c.flags;
    handler->DetachListener();
  }
}

TEST(mvuDelayedDirectoryChangeHandler, FlagsSilenceStartAndStop) {
  RecordingListener listener;
  // 0x40 and 0x80 suppress the start and stop records; with no stop record to deliver,
  // OnWatchStopped has nothing to wait for.
  auto handler = MakeHandler(listener, nullptr, nullptr, 8 | 0x40 | 0x80);
  handler->OnWatchStarted(0, u"/d");
  handler->OnWatchStopped(u"/d");
  PumpFor(10);
  EXPECT_TRUE(listener.Events().empty());
  handler->DetachListener();
}

TEST(mvuDelayedDirectoryChangeHandler, AListenerFailingOnStopDoesNotHoldUpTheStop) {
  RecordingListener listener;
  // The exception must not keep the waiting thread from being released, or the join below would
  // hang.
  listener.throwOnStop = true;
  auto handler = MakeHandler(listener, nullptr, nullptr, 8);
  // From another thread, as the worker does: it waits until this thread has delivered the stop.
  std::thread worker([&] { handler->OnWatchStopped(u"/d"); });
  EXPECT_TRUE(PumpUntil([&] { return listener.Has("stopped"); }));
  // Joining before the pump would deadlock: the worker waits for this thread to deliver the stop.
  worker.join();
  handler->DetachListener();
}

TEST(mvuDelayedDirectoryChangeHandler, RecordsOfADetachedListenerAreDropped) {
  auto* listener = new RecordingListener;
  auto handler = MakeHandler(*listener, nullptr, nullptr, 8);
  handler->OnFileAdded(u"/d/a");
  handler->OnFileAdded(u"/d/b");
  // Has to come before the Release, since the two queued records must not reach a deleted
  // listener. The test has no expectation of its own: it passes if serving the records touches
  // nothing freed.
  handler->DetachListener();
  listener->Release();  // gone before its records are served
  handler.reset();      // the records keep what they need
  PumpFor(10);
}

TEST(mvuDelayedDirectoryChangeHandler, AKeptListenerStillHearsWhatWasQueued) {
  auto* listener = new RecordingListener;
  listener->AddRef();  // the reference the handler takes over
  auto handler = MakeHandler(*listener, nullptr, nullptr, 8);
  handler->OnReadChangesError(5, u"/d");
  // The counterpart of DetachListener: the listener stays reachable for queued records even after
  // the handler is released on the next line.
  handler->KeepListenerUntilDelivered();
  handler.reset();
  EXPECT_TRUE(PumpUntil([&] { return listener->Has("error 5"); }));
  listener->Release();
}

// Sending and posting within and across threads, retrieval order, hooks, timers and pumping waits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Recorder.h"
#include "base/LastError.h"
#include "base/Threads.h"
#include "ui/TestClock.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"

using mrv::ui::TestClock;
using mrv::ui::TestInput;
using uitest::Recorder;

namespace {

// A plain function, so its address can also serve as the procedure in the forged WM_TIMER further
// down.
void PumpAll() { TestInput::Pump(); }

// Switches the message clock to manual for one test.
struct ManualClock {
  explicit ManualClock(DWORD start = 1000) { TestClock::SetManual(true, start); }
  // Going back to real time in the destructor also covers a test that leaves early through an
  // ASSERT; WakesForARealTimeTimer requires a clock that is not manual.
  ~ManualClock() { TestClock::SetManual(false); }
};

}  // namespace

// The outer message sends 4 + 1 = 5 to the same window, gets 5 back and returns 5 * 10 = 50. The
// nested send runs the procedure directly, so it is logged at depth 2 with no message loop
// involved.
TEST(SendMessageW, SameThreadNestsAndReturnsResult) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  Recorder::SetHandler(w, [](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return SendMessageW(h, WM_USER + 1, wp + 1, 0) * 10;
    if (m == WM_USER + 1) return static_cast<LRESULT>(wp);
    return std::nullopt;
  });
  Recorder::Clear();
  EXPECT_EQ(SendMessageW(w, WM_USER, 4, 0), 50);
  auto log = Recorder::Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].depth, 1);
  EXPECT_EQ(log[1].depth, 2);
  EXPECT_FALSE(InSendMessage());
  DestroyWindow(w);
}

// The worker posts, sends and posts again while the owner runs a message loop. The sent message is
// handled inside GetMessageW and is not returned by it, so the loop relies on the final posted
// WM_USER + 3 to know that it can stop.
TEST(SendMessageW, WorkerPostsAndSendsToOwnerThread) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  const DWORD owner = GetCurrentThreadId();
  std::atomic<bool> inSend{false};
  Recorder::SetHandler(w, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER + 2) {
      // InSendMessage has to be read while the message is being handled, so the handler stores the
      // answer for the check after the loop.
      inSend = InSendMessage() != FALSE;
      return static_cast<LRESULT>(wp * 2);
    }
    return std::nullopt;
  });
  Recorder::Clear();
  LRESULT sendResult = 0;
  DWORD workerId = 0;
  std::thread worker([&] {
    workerId = GetCurrentThreadId();
    PostMessageW(w, WM_USER + 1, 7, 0);
    sendResult = SendMessageW(w, WM_USER + 2, 21, 0);
    PostMessageW(w, WM_USER + 3, 0, 0);
  });
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    DispatchMessageW(&m);
    if (m.message == WM_USER + 3) break;
  }
  // sendResult and workerId are plain variables written by the worker, so they are read after the
  // join.
  worker.join();
  EXPECT_EQ(sendResult, 42);
  EXPECT_TRUE(inSend);
  auto msgs = Recorder::Messages(w, {WM_USER + 1, WM_USER + 2, WM_USER + 3});
  EXPECT_EQ(msgs.size(), 3u);
  // All entries carry the owner's thread id, because a window's procedure runs on the thread that
  // created it even when another thread sends.
  for (const auto& e : Recorder::Log()) EXPECT_EQ(e.threadId, owner) << e.msg;
  EXPECT_NE(workerId, owner);
  DestroyWindow(w);
}

// The main thread sends WM_USER + 1, and the worker's handler sends WM_USER back before answering.
// The main thread handles that while it is still blocked in its own send and returns 5, so the
// worker can answer 5 + 1 = 6.
TEST(SendMessageW, SenderServesMessagesSentToIt) {
  // Each thread sends to the other's window while the other is waiting in a send: no deadlock.
  HWND mine = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> stop{false};
  Recorder::SetHandler(mine, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return 5;
    return std::nullopt;
  });
  LRESULT workerGot = 0;
  std::thread worker([&] {
    HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
    Recorder::SetHandler(w, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_USER + 1) {
        workerGot = SendMessageW(mine, WM_USER, 0, 0);  // back to the waiting sender
        return workerGot + 1;
      }
      return std::nullopt;
    });
    // The handle is published after the handler is in place, so the main thread cannot send to a
    // window that does not answer yet.
    theirs = w;
    MSG m;
    // Peeking serves the incoming send, and unlike a blocking GetMessageW it lets the loop notice
    // stop without another message arriving.
    while (!stop) {
      if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      else std::this_thread::yield();
    }
    DestroyWindow(w);
  });
  while (!theirs) std::this_thread::yield();
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 1, 0, 0), 6);
  EXPECT_EQ(workerGot, 5);
  stop = true;
  worker.join();
  DestroyWindow(mine);
}

TEST(SendMessageTimeoutW, TimesOutWhenTheOwnerDoesNotPump) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  // Starting at 1 makes the later check for 0 prove that the timed-out call really returned it.
  LRESULT r = 1;
  DWORD error = 0;
  std::thread worker([&] {
    DWORD_PTR out = 0;
    r = SendMessageTimeoutW(w, WM_USER, 0, 0, SMTO_NORMAL, 50, &out);
    error = GetLastError();
  });
  worker.join();  // this thread never reads its queue meanwhile
  EXPECT_EQ(r, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  Recorder::Clear();
  PumpAll();  // the late message is still handled; its answer is dropped
  EXPECT_EQ(Recorder::Messages(w, {WM_USER}).size(), 1u);
  DestroyWindow(w);
}

// The go event holds the worker back until the first post has failed for lack of a queue; the
// ready event then tells the main thread that the queue exists. Without both, either post could
// come at the wrong moment.
TEST(PostThreadMessageW, NeedsAQueue) {
  std::atomic<DWORD> id{0};
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<UINT> got;
  std::thread worker([&] {
    id = GetCurrentThreadId();
    WaitForSingleObject(go, INFINITE);
    MSG m;
    PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    SetEvent(ready);
    while (GetMessageW(&m, nullptr, 0, 0) > 0) got.push_back(m.message);
    // GetMessageW returns 0 for WM_QUIT and so ends the loop before recording it; this line adds
    // it to the list.
    got.push_back(m.message);
  });
  while (!id) std::this_thread::yield();
  EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  SetEvent(go);
  WaitForSingleObject(ready, INFINITE);
  EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 1690 - WM_USER, 0, 0));
  EXPECT_TRUE(PostThreadMessageW(id, WM_QUIT, 0, 0));
  worker.join();
  EXPECT_EQ(got, (std::vector<UINT>{1690, WM_QUIT}));
  CloseHandle(ready);
  CloseHandle(go);
}

// The quit, the due timer and the pending paint are all set up before the posted messages, yet
// they come out after them. Order therefore depends on the kind of message first, and on posting
// order among posted messages.
TEST(PeekMessageW, RetrievalOrderAndFilters) {
  ManualClock clock;
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  HWND other = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 9, 10, nullptr);
  // The 10 ms timer needs the clock to move past its due time, or no WM_TIMER would be waiting.
  TestClock::Advance(20);
  mrv::ui::WindowSystem::SetPaintPending(w, true);
  PostQuitMessage(3);
  PostMessageW(w, WM_USER + 1, 0, 0);
  PostMessageW(other, WM_USER + 2, 0, 0);
  PostMessageW(w, WM_USER + 3, 0, 0);
  MSG m;
  // Filters: by window, and by range.
  ASSERT_TRUE(PeekMessageW(&m, other, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  // This one is removed here, so WM_USER + 3 is absent from the order collected below.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
  std::vector<UINT> order;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    if (m.message == WM_QUIT) EXPECT_EQ(m.wParam, 3u);
    else DispatchMessageW(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_PAINT, WM_TIMER}));
  KillTimer(w, 9);
  DestroyWindow(w);
  DestroyWindow(other);
}

// The clock starts at 1000 and moves only through Advance. At 1350 timer 2 has passed 1100, 1200
// and 1300, but gives one message, ahead of timer 1, which was due at 1300. At 1450 timer 2 alone
// is due again.
TEST(SetTimer, FiresOnTheTestClockInDueOrder) {
  ManualClock clock(1000);
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(w, 1, 300, nullptr), 1u);
  ASSERT_EQ(SetTimer(w, 2, 100, nullptr), 2u);
  // Empties the log, pumps, and returns the ids of the timers that fired in the order they were
  // handled.
  auto fired = [&] {
    Recorder::Clear();
    PumpAll();
    std::vector<WPARAM> ids;
    for (const auto& e : Recorder::Entries(w, WM_TIMER)) ids.push_back(e.wParam);
    return ids;
  };
  EXPECT_TRUE(fired().empty());
  TestClock::Advance(350);  // 2 due at 1100, 1 at 1300; at most one message each
  EXPECT_EQ(fired(), (std::vector<WPARAM>{2, 1}));
  TestClock::Advance(100);
  EXPECT_EQ(fired(), (std::vector<WPARAM>{2}));
  EXPECT_TRUE(KillTimer(w, 2));
  EXPECT_FALSE(KillTimer(w, 2));
  TestClock::Advance(1000);
  EXPECT_EQ(fired(), (std::vector<WPARAM>{1}));

  // A lambda without captures is needed for the timer procedure, so the ids go to a static. It is
  // cleared first in case the test runs more than once in a process.
  static std::vector<UINT_PTR> s_procIds;
  s_procIds.clear();
  // With no window the system picks the timer id, so the returned value is what the procedure
  // receives and what KillTimer needs.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 50, [](HWND h, UINT m, UINT_PTR id, DWORD) {
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(m, static_cast<UINT>(WM_TIMER));
    s_procIds.push_back(id);
  });
  ASSERT_NE(threadTimer, 0u);
  TestClock::Advance(60);
  // Called for its pumping; the ids it returns belong to w and are not looked at.
  fired();
  EXPECT_EQ(s_procIds, (std::vector<UINT_PTR>{threadTimer}));
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  // A forged WM_TIMER naming a procedure no timer has is not called through.
  MSG forged{nullptr, WM_TIMER, 5, reinterpret_cast<LPARAM>(&PumpAll), 0, {}};
  EXPECT_EQ(DispatchMessageW(&forged), 0);
  DestroyWindow(w);  // its timers end with it
  TestClock::Advance(1000);
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

namespace {

std::vector<int> g_hookCalls;
// Each hook passes its own handle to CallNextHookEx: HookA uses slot 0 and HookB slot 1. A test
// that installs them must store the handles in those same slots.
HHOOK g_hooks[3];

LRESULT HookA(int code, WPARAM w, LPARAM l) {
  g_hookCalls.push_back(1);
  return CallNextHookEx(g_hooks[0], code, w, l);
}
LRESULT HookB(int code, WPARAM w, LPARAM l) {
  g_hookCalls.push_back(2);
  return CallNextHookEx(g_hooks[1], code, w, l);
}
LRESULT HookStop(int, WPARAM, LPARAM) {
  g_hookCalls.push_back(3);
  return 0;  // does not call the next hook
}

// Swallows Escape: the message becomes WM_NULL before it is dispatched.
LRESULT SwallowEscape(int code, WPARAM wParam, LPARAM lParam) {
  // lParam points to the message about to be handed to the caller, so writing to it changes what
  // is translated and dispatched.
  auto* msg = reinterpret_cast<MSG*>(lParam);
  // The check for PM_REMOVE leaves a message alone while it is merely being peeked at, and changes
  // it when it is taken from the queue.
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    msg->message = WM_NULL;
    msg->wParam = 0;
    msg->lParam = 0;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TEST(SetWindowsHookExW, GetMessageHookSwallowsAKey) {
  HWND w = Recorder::Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Key messages go to the window with the focus, so without this w would record none.
  SetFocus(w);
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, SwallowEscape, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  // Escape turns into WM_NULL before translation, so no WM_CHAR follows, while its WM_KEYUP is not
  // matched by the hook and arrives unchanged. The letter shows that other keys pass through.
  struct Case {
    UINT key;
    std::vector<UINT> expected;
  } cases[] = {
      {VK_ESCAPE, {WM_NULL, WM_KEYUP}},
      {'A', {WM_KEYDOWN, WM_CHAR, WM_KEYUP}},
  };
  for (const auto& c : cases) {
    Recorder::Clear();
    TestInput::Key(c.key);
    EXPECT_EQ(Recorder::Messages(w, {WM_NULL, WM_KEYDOWN, WM_KEYUP, WM_CHAR}), c.expected) << c.key;
  }
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  // The handle is used up by the first removal, so a second one must fail.
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  Recorder::Clear();
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(Recorder::Messages(w, {WM_NULL, WM_KEYDOWN, WM_KEYUP, WM_CHAR}),
            (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  DestroyWindow(w);
}

// HookB was installed after HookA, so it runs first and passes the message on, giving {2, 1}.
// HookStop is newer than both and does not call the next hook, so 3 is recorded alone.
TEST(SetWindowsHookExW, ChainRunsNewestFirstAndStopsWhereNotPassedOn) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  const DWORD self = GetCurrentThreadId();
  g_hooks[0] = SetWindowsHookExW(WH_GETMESSAGE, HookA, nullptr, self);
  g_hooks[1] = SetWindowsHookExW(WH_GETMESSAGE, HookB, nullptr, self);
  MSG m;
  PostMessageW(w, WM_USER, 0, 0);
  g_hookCalls.clear();
  PumpAll();
  EXPECT_EQ(g_hookCalls, (std::vector<int>{2, 1}));
  g_hooks[2] = SetWindowsHookExW(WH_GETMESSAGE, HookStop, nullptr, self);
  PostMessageW(w, WM_USER, 0, 0);
  g_hookCalls.clear();
  PumpAll();
  EXPECT_EQ(g_hookCalls, (std::vector<int>{3}));
  // Sent messages never pass WH_GETMESSAGE hooks.
  g_hookCalls.clear();
  SendMessageW(w, WM_USER, 0, 0);
  EXPECT_TRUE(g_hookCalls.empty());
  // A peek without removal shows the hooks the message with PM_NOREMOVE.
  UnhookWindowsHookEx(g_hooks[2]);
  PostMessageW(w, WM_USER, 0, 0);
  g_hookCalls.clear();
  // The message stays in the queue after this peek; the PumpAll further down takes it out once the
  // hooks are gone.
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(g_hookCalls, (std::vector<int>{2, 1}));
  for (int i = 0; i < 2; ++i) UnhookWindowsHookEx(g_hooks[i]);
  PumpAll();
  EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD, HookA, nullptr, self), nullptr);  // not provided: refused plainly
  DestroyWindow(w);
}

// The hook before the call records -1 as a mark, and the one after it records the real result, so
// the pair -1 then 99 proves both the order and the value. Both filter on WM_USER + 7 to keep
// other traffic out of the list.
TEST(SetWindowsHookExW, CallWndProcSeesSentMessages) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  static std::vector<std::pair<UINT, LRESULT>> s_seen;
  s_seen.clear();
  HHOOK before = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int c, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
        if (cwp->message == WM_USER + 7) s_seen.emplace_back(cwp->message, -1);
        return CallNextHookEx(nullptr, c, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  HHOOK after = SetWindowsHookExW(
      WH_CALLWNDPROCRET,
      [](int c, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* ret = reinterpret_cast<CWPRETSTRUCT*>(lp);
        if (ret->message == WM_USER + 7) s_seen.emplace_back(ret->message, ret->lResult);
        return CallNextHookEx(nullptr, c, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  Recorder::SetHandler(w, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER + 7) return 99;
    return std::nullopt;
  });
  SendMessageW(w, WM_USER + 7, 0, 0);
  EXPECT_EQ(s_seen, (std::vector<std::pair<UINT, LRESULT>>{{WM_USER + 7, -1}, {WM_USER + 7, 99}}));
  UnhookWindowsHookEx(before);
  UnhookWindowsHookEx(after);
  DestroyWindow(w);
}

TEST(MsgWaitForMultipleObjectsEx, PumpsWhileWaitingAndLeavesQuit) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<LRESULT> sent{0};
  // Posted before the wait starts, so the loop must go on serving the worker after it has met
  // WM_QUIT.
  PostQuitMessage(0);
  std::thread worker([&] {
    PostMessageW(w, WM_USER + 1, 0, 0);
    sent = SendMessageW(w, WM_USER + 2, 0, 0);  // blocks until the waiting thread serves it
    SetEvent(done);
  });
  // Setting the handler after the worker has started is fine, because messages for w are handled
  // on this thread and it does not read its queue until the loop below.
  Recorder::SetHandler(w, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER + 2) return 8;
    return std::nullopt;
  });
  Recorder::Clear();
  bool quitSeen = false;
  // The turn limit keeps a wait that wakes again and again from looping for ever.
  for (int turns = 0; turns < 1000; ++turns) {
    DWORD r = MsgWaitForMultipleObjectsEx(1, &done, 5000, QS_SENDMESSAGE | QS_ALLPOSTMESSAGE,
                                          MWMO_ALERTABLE | MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0) break;
    // With one handle, WAIT_OBJECT_0 means the event is set and WAIT_OBJECT_0 + 1 means that
    // messages are waiting. A timeout after 5000 ms fails here.
    ASSERT_EQ(r, WAIT_OBJECT_0 + 1);
    MSG m;
    // Peeking also serves the worker's blocked send, which has to be answered before the worker
    // can set the event.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quitSeen = true;  // neither dispatched nor posted again
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  worker.join();
  EXPECT_EQ(sent, 8);
  EXPECT_TRUE(quitSeen);
  EXPECT_EQ(Recorder::Messages(w, {WM_USER + 1, WM_USER + 2}).size(), 2u);
  // The event is a manual-reset one, so the wait that ended the loop left it set and a zero
  // timeout still succeeds. After ResetEvent the same call runs into its 20 ms limit.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &done, 0, QS_ALLPOSTMESSAGE, 0), WAIT_OBJECT_0);
  ResetEvent(done);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &done, 20, QS_ALLPOSTMESSAGE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(done);
  DestroyWindow(w);
}

TEST(GetMessageW, WakesForARealTimeTimer) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  ASSERT_FALSE(TestClock::IsManual());
  SetTimer(w, 4, 20, nullptr);
  MSG m;
  // Nothing is posted to w, so the call has to wake by itself when the 20 ms are over.
  ASSERT_EQ(GetMessageW(&m, w, 0, 0), TRUE);
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 4u);
  KillTimer(w, 4);
  // The error result is -1, not 0, which is why message loops here test for `> 0`.
  EXPECT_EQ(GetMessageW(&m, reinterpret_cast<HWND>(0x12345678), 0, 0), -1);  // not a window
  DestroyWindow(w);
}

TEST(SendMessageW, WindowOfAnEndedThreadAnswersZero) {
  HWND orphan = nullptr;
  // The join makes sure that the creating thread has ended before its window handle is used.
  std::thread([&] { orphan = Recorder::Create(WS_POPUP, 0, 0, 10, 10); }).join();
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageW(orphan, WM_USER, 0, 0));
  EXPECT_TRUE(SendNotifyMessageW(GetDesktopWindow(), WM_USER, 0, 0) == FALSE);
}

TEST(SendMessageW, UnansweredCrossThreadSendFailsFastUnderALimit) {
  // The threadsafe style runs the test again in a fresh child process, which suits a statement
  // that starts a thread. The 50 ms send limit is set in that child too, so it does not reach
  // other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
        mrv::ui::WindowSystem::SetCrossThreadSendLimit(50);
        std::thread([&] { SendMessageW(w, WM_USER, 0, 0); }).join();  // this thread never pumps
      },
      "did not answer message 0x0400");
}

// A thread keeps the procedures of the windows it sends to; what changes a window must still show at
// the next send: subclassing, a hook installed afterwards, the window going, a new window in its place.
TEST(SendMessageW, SendsAfterTheWindowChangesSeeTheChange) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  Recorder::SetHandler(w, [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return static_cast<LRESULT>(wp + 1);
    return std::nullopt;
  });
  // Repeating the send lets anything kept from the first one be used by the next, before the
  // window is changed below.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 2);

  static WNDPROC s_original = nullptr;
  s_original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC));
  // The unary plus turns the lambda into a plain function pointer, which the cast needs. The
  // original procedure is in a static because such a lambda cannot capture it.
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                      if (m == WM_USER) return 1000 + static_cast<LRESULT>(wp);
                      return CallWindowProcW(s_original, h, m, wp, lp);
                    }));
  // 1000 + 1 comes from the new procedure; an answer of 2 would mean that the old one was still
  // being called.
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 1001);
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_original));
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 2);

  static int s_hooked = 0;
  s_hooked = 0;
  HHOOK hook = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int c, WPARAM wp, LPARAM lp) -> LRESULT {
        if (reinterpret_cast<CWPSTRUCT*>(lp)->message == WM_USER) ++s_hooked;
        return CallNextHookEx(nullptr, c, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 2);
  EXPECT_EQ(s_hooked, 1);
  UnhookWindowsHookEx(hook);

  DestroyWindow(w);
  // Clearing the error first ties the code checked below to the send to the destroyed window.
  SetLastError(0);
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

  HWND next = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  Recorder::SetHandler(next, [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return static_cast<LRESULT>(wp + 7);
    return std::nullopt;
  });
  // The new window's own handler gives 1 + 7 = 8.
  EXPECT_EQ(SendMessageW(next, WM_USER, 1, 0), 8);
  DestroyWindow(next);
}

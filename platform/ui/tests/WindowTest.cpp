// Window classes, creation and destruction order, window data and the window tree.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "base/LastError.h"
#include "base/Threads.h"

#include <thread>

using uitest::Recorder;

namespace {

constexpr DWORD kChild = WS_CHILD;

// One row of the creation table. The expected list is compared for equality, so an extra, missing
// or reordered message fails the row; child decides whether the window gets the shared parent and
// the id 7.
struct CreationCase {
  const char* name;
  DWORD style;
  bool child;
  std::vector<UINT> expected;  // the new window's messages, in order
};

}  // namespace

// Creates one window per row and compares its whole message log. The log is cleared just before
// each creation, so messages from the parent's own creation and from earlier rows are not counted.
TEST(CreateWindowExW, MessageOrder) {
  // A hidden child stops at WM_MOVE. WS_VISIBLE adds the show message and the position pair after
  // it, and a popup is asked for its size limits before WM_NCCREATE.
  const CreationCase cases[] = {
      {"hidden child", kChild, true, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}},
      {"visible child",
       kChild | WS_VISIBLE,
       true,
       {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
        WM_WINDOWPOSCHANGED}},
      {"hidden popup",
       WS_POPUP,
       false,
       {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}},
  };
  HWND parent = Recorder::Create(WS_POPUP, 0, 0, 300, 200);
  for (const auto& c : cases) {
    Recorder::Clear();
    HWND w = Recorder::Create(c.style, 5, 6, 40, 30, c.child ? parent : nullptr, c.child ? 7 : 0);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(Recorder::Messages(w), c.expected) << c.name;
    if (c.child) {
      auto notes = Recorder::Entries(parent, WM_PARENTNOTIFY);
      ASSERT_EQ(notes.size(), 1u) << c.name;
      // The low word is the event and the high word the child's id, so WM_CREATE (1) with id 7
      // gives 0x00070001.
      EXPECT_EQ(notes[0].wParam, MAKEWPARAM(WM_CREATE, 7));
      EXPECT_EQ(notes[0].lParam, reinterpret_cast<LPARAM>(w));
    }
    // WM_SIZE carries the client size, WM_MOVE the client origin in the parent's client area.
    auto size = Recorder::Entries(w, WM_SIZE);
    ASSERT_EQ(size.size(), 1u);
    // None of the styles in the table has a frame, so the client area is as large as the window:
    // 40 by 30 goes in and 40 by 30 comes out.
    EXPECT_EQ(size[0].lParam, MAKELPARAM(40, 30));
    EXPECT_EQ(Recorder::Entries(w, WM_MOVE)[0].lParam, MAKELPARAM(5, 6));
    // Both sides are reduced to a bool because only the visible bit matters here; other style bits
    // may differ from those asked for.
    EXPECT_EQ((GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0, (c.style & WS_VISIBLE) != 0) << c.name;
    DestroyWindow(w);
  }
  DestroyWindow(parent);
}

// Refuses creation at each of the two messages that can stop it. A window refused at WM_NCCREATE
// gets WM_NCDESTROY alone; one refused at WM_CREATE goes through WM_DESTROY as well.
TEST(CreateWindowExW, FailuresDestroyAndReturnNull) {
  struct Case {
    UINT refuse;
    LRESULT answer;
    std::vector<UINT> expected;
  } cases[] = {
      {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  HWND parent = Recorder::Create(WS_POPUP, 0, 0, 300, 200);
  for (const auto& c : cases) {
    Recorder::Clear();
    // The refusing handler is installed from inside the window procedure's first message.
    static UINT s_refuse;
    // Static storage lets the procedure below read these values without capturing them. A lambda
    // with captures would not convert to the plain function pointer that lpfnWndProc holds.
    static LRESULT s_answer;
    s_refuse = c.refuse;
    s_answer = c.answer;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpszClassName = u"Refuser";
    // The message goes to Recorder::Proc first, so that even the refused one is logged. Only then
    // is the answer replaced, and only for the message under test.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      LRESULT r = Recorder::Proc(h, m, w, l);
      return m == s_refuse ? s_answer : r;
    };
    RegisterClassExW(&wc);
    HWND w = CreateWindowExW(0, u"Refuser", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, nullptr);
    auto log = Recorder::Log();
    ASSERT_FALSE(log.empty());
    // Creation returned null, so the handle has to come from the log. It was cleared at the top of
    // the pass, and its first entry belongs to the refused window.
    HWND made = log.front().hwnd;
    EXPECT_EQ(Recorder::Messages(made), c.expected);
    EXPECT_FALSE(IsWindow(made));
    // Each pass registers the same class name again, so the class must go before the next one. A
    // class with a living window cannot be unregistered, which makes this a second check that the
    // window is gone.
    EXPECT_TRUE(UnregisterClassW(u"Refuser", nullptr));
  }
  DestroyWindow(parent);
}

TEST(CreateWindowExW, BadArguments) {
  // The second call below must fail for its missing parent and not for an unknown class, so the
  // class has to exist first.
  Recorder::RegisterClasses();
  // Clears any older error, so the first check passes only if the failed creation itself sets the
  // code.
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindowExW(0, u"Recorder", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

// Takes one class through its life: registered, refused as a duplicate, found by name, used
// through its atom, kept while a window needs it, and finally removed.
TEST(RegisterClassExW, NamesIgnoreCaseAndCannotRepeat) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"ÄrgerKlasse";
  wc.style = CS_DBLCLKS;
  ATOM atom = RegisterClassExW(&wc);
  ASSERT_NE(atom, 0);
  // Differs from the first name in the case of Ä as well as of ASCII letters, so a comparison that
  // folds only a to z would let this duplicate in.
  wc.lpszClassName = u"äRGERKLASSE";
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSEXW info{};
  EXPECT_TRUE(GetClassInfoExW(nullptr, u"ärgerklasse", &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
  HWND w = CreateWindowExW(0, MAKEINTATOM(atom), u"t", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  char16_t name[4];
  // Four units hold three characters and the terminator. Ä is a single UTF-16 unit, so the cut
  // name is "Ärg".
  EXPECT_EQ(GetClassNameW(w, name, 4), 3);  // truncated to the buffer
  EXPECT_EQ(std::u16string(name), u"Ärg");
  EXPECT_FALSE(UnregisterClassW(u"ÄrgerKlasse", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"ÄrgerKlasse", nullptr));
  // The class has just been unregistered, so this refusal can come only from the wrong structure
  // size and not from a duplicate name.
  wc.cbSize = 0;
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(RegisterWindowMessageW(u"MyMsg"), RegisterWindowMessageW(u"mymsg"));
  EXPECT_GE(RegisterWindowMessageW(u"Other"), 0xC000u);
}

// Builds p with the children a and b, a1 below a, and a popup owned by p, then checks the order in
// which one DestroyWindow call takes them all down.
TEST(DestroyWindow, ParentFirstThenChildrenFirst) {
  HWND p = Recorder::Create(WS_POPUP, 0, 0, 300, 200);
  HWND a = Recorder::Create(WS_CHILD, 0, 0, 10, 10, p, 1);
  HWND a1 = Recorder::Create(WS_CHILD, 0, 0, 5, 5, a, 2);
  HWND b = Recorder::Create(WS_CHILD, 0, 0, 10, 10, p, 3);
  // A popup created with a parent argument is owned by that window and is not its child. It
  // therefore goes down separately, ahead of the child tree.
  HWND owned = Recorder::Create(WS_POPUP, 0, 0, 10, 10, p);
  ASSERT_EQ(GetWindow(owned, GW_OWNER), p);
  Recorder::Clear();
  // During WM_DESTROY the children are still there.
  bool childSeen = false;
  // The handler only looks: returning nullopt lets the default processing go on. It captures a
  // local by reference, which holds because p is destroyed before the test returns.
  Recorder::SetHandler(p, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_DESTROY) childSeen = GetWindow(h, GW_CHILD) == a && IsWindow(a1);
    return std::nullopt;
  });
  EXPECT_TRUE(DestroyWindow(p));
  std::vector<std::pair<HWND, UINT>> seen;
  for (const auto& e : Recorder::Log())
    if (e.msg == WM_DESTROY || e.msg == WM_NCDESTROY) seen.emplace_back(e.hwnd, e.msg);
  // The owned popup is finished completely first. WM_DESTROY then runs from parent to child (p, a,
  // a1, b), and WM_NCDESTROY runs with the children ahead of their parent (a1, a, b, p).
  std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {p, WM_DESTROY},    {a, WM_DESTROY},    {a1, WM_DESTROY},
      {b, WM_DESTROY},     {a1, WM_NCDESTROY},    {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {p, WM_NCDESTROY}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(childSeen);
  for (HWND h : {p, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST(DestroyWindow, DeadHandlesAnswerNothing) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  DestroyWindow(w);
  // Drops the messages of the real destruction, so the empty log further down proves that none of
  // the calls on the dead handle reached the procedure.
  Recorder::Clear();
  EXPECT_EQ(SendMessageW(w, WM_USER, 1, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessageW(w, WM_USER, 1, 2));
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_TRUE(Recorder::Log().empty());
  HWND again = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  EXPECT_NE(again, w);  // handles are never reused
  DestroyWindow(again);
}

TEST(DestroyWindow, PostedMessagesGoWithTheWindow) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  PostMessageW(w, WM_USER, 0, 0);
  DestroyWindow(w);
  MSG m;
  // A null window with a WM_USER filter searches the whole thread queue, so a message left behind
  // by the dead window would be found here.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST(DestroyWindow, RefusedFromAnotherThread) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  // Starts as TRUE, so the FALSE checked below must come from the worker's call.
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread t([&] {
    result = DestroyWindow(w);
    // The last error belongs to the thread that made the call, so it has to be read here; the main
    // thread would see its own value.
    error = GetLastError();
  });
  t.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(w));
  DestroyWindow(w);
}

TEST(DefWindowProcW, TextFontAndClose) {
  HWND w = CreateWindowExW(0, u"Recorder", u"Title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetWindowTextLengthW(w), 5);
  // A surrogate pair counts two units; the buffer holds count - 1 units and a terminator.
  std::u16string text = u"a\U0001F600b";
  // Four units: one for a, two for the surrogate pair and one for b.
  EXPECT_TRUE(SetWindowTextW(w, text.c_str()));
  EXPECT_EQ(GetWindowTextLengthW(w), 4);
  char16_t buf[8];
  EXPECT_EQ(GetWindowTextW(w, buf, 8), 4);
  EXPECT_EQ(std::u16string(buf), text);
  // Room for two units and the terminator. The cut falls inside the surrogate pair, leaving a and
  // the high half, so the text is cut by units and not by characters.
  EXPECT_EQ(GetWindowTextW(w, buf, 3), 2);
  EXPECT_EQ(std::u16string(buf), text.substr(0, 2));
  EXPECT_EQ(GetWindowTextW(w, buf, 0), 0);
  SetWindowTextW(w, nullptr);
  EXPECT_EQ(GetWindowTextLengthW(w), 0);
  // Another thread reads the stored text without a message.
  SetWindowTextW(w, u"xyz");
  std::u16string fromWorker;
  // The temporary thread is joined in the same statement, so fromWorker is complete before it is
  // compared and outlives the reference to it.
  std::thread([&] {
    char16_t b[8];
    GetWindowTextW(w, b, 8);
    fromWorker = b;
  }).join();
  EXPECT_EQ(fromWorker, u"xyz");

  // No font stands behind this number. The test needs only a value that WM_GETFONT must give back
  // unchanged.
  HFONT font = reinterpret_cast<HFONT>(0x1234);
  SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(SendMessageW(w, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  Recorder::Clear();
  // Nothing handles WM_CLOSE here, so the default processing destroys the window before
  // SendMessageW returns.
  SendMessageW(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(Recorder::Messages(w, {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

namespace {

// Both are globals because a window procedure is a plain function and has nowhere else to keep
// them. g_original must hold the replaced procedure before SubclassProc can forward to it.
WNDPROC g_original;
int g_subclassCalls;

// Forwards everything to the replaced procedure and adds 100 to the answer for WM_USER + 5 only,
// so a caller can tell whether the message passed through here.
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 5) {
    ++g_subclassCalls;
    return CallWindowProcW(g_original, h, m, w, l) + 100;
  }
  return CallWindowProcW(g_original, h, m, w, l);
}

}  // namespace

TEST(SetWindowLongPtrW, SubclassStylesUserDataAndExtraBytes) {
  HWND w = Recorder::Create(WS_POPUP, 0, 0, 10, 10);
  g_subclassCalls = 0;
  // Gives the original procedure a known answer of 1. With the subclass on top the caller sees 1 +
  // 100 = 101, and after it is removed plain 1 again.
  Recorder::SetHandler(w, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER + 5) return 1;
    return std::nullopt;
  });
  g_original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  EXPECT_EQ(g_original, &Recorder::Proc);
  EXPECT_EQ(SendMessageW(w, WM_USER + 5, 0, 0), 101);
  EXPECT_EQ(g_subclassCalls, 1);
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
  EXPECT_EQ(SendMessageW(w, WM_USER + 5, 0, 0), 1);

  Recorder::Clear();
  LONG_PTR old = SetWindowLongPtrW(w, GWL_STYLE, WS_POPUP | WS_BORDER);
  // WS_POPUP is bit 31, which may be sign-extended in a 64-bit LONG_PTR. Comparing as DWORD leaves
  // the upper half out.
  EXPECT_EQ(static_cast<DWORD>(old), static_cast<DWORD>(WS_POPUP));
  EXPECT_EQ(Recorder::Messages(w), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER));

  EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 42);
  // An 8-byte value at offset 8 fills bytes 8 to 15, the last place that fits. At offset 12 it
  // would end at byte 20, so the read below is refused.
  EXPECT_EQ(SetWindowLongPtrW(w, 8, 77), 0);  // the class gives 16 extra bytes
  EXPECT_EQ(GetWindowLongPtrW(w, 8), 77);
  // Zero is also a legal stored value, so only the error code tells a refused index from an empty
  // slot; it is cleared first.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(w, 12), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  DestroyWindow(w);
}

TEST(GetWindow, TreeNavigationAndZOrder) {
  HWND p = Recorder::Create(WS_POPUP, 0, 0, 300, 200);
  HWND a = Recorder::Create(WS_CHILD, 0, 0, 10, 10, p, 11);
  HWND b = Recorder::Create(WS_CHILD, 0, 0, 10, 10, p, 12);
  HWND c = Recorder::Create(WS_CHILD, 0, 0, 10, 10, p, 13);
  HWND c1 = Recorder::Create(WS_CHILD, 0, 0, 10, 10, c, 14);
  // Walks from the first child through its next siblings, which lists the children from the top of
  // the z-order to the bottom.
  auto order = [&] {
    std::vector<HWND> v;
    for (HWND h = GetWindow(p, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));  // creation order is tab order
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  // The second argument is the window to be placed behind, so c lands directly after a. The two
  // flags make the zero position and size ignored.
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), c);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);

  EXPECT_EQ(GetParent(c1), c);
  EXPECT_EQ(GetAncestor(c1, GA_ROOT), p);
  // For a top-level window GA_PARENT gives the desktop, while GetParent on the same window gives
  // null because it has no owner.
  EXPECT_EQ(GetAncestor(p, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetParent(p), nullptr);
  EXPECT_TRUE(IsChild(p, c1));
  EXPECT_FALSE(IsChild(c1, p));
  EXPECT_EQ(GetDlgItem(p, 12), b);
  EXPECT_EQ(GetDlgItem(p, 14), nullptr);  // only direct children
  EXPECT_EQ(GetDlgCtrlID(c1), 14);

  std::vector<HWND> all;
  EnumChildWindows(
      p,
      [](HWND h, LPARAM l) -> BOOL {
        // The callback has to be a plain function, so the vector travels through the LPARAM.
        // Returning TRUE keeps the enumeration going.
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  // Each child is followed at once by its own descendants: c1 comes right after c and before c's
  // sibling b.
  EXPECT_EQ(all, (std::vector<HWND>{a, c, c1, b}));

  // Re-parenting moves the window to the top of its new siblings.
  HWND q = Recorder::Create(WS_POPUP, 0, 0, 50, 50);
  EXPECT_EQ(SetParent(b, q), p);
  EXPECT_EQ(GetParent(b), q);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c}));
  EXPECT_EQ(SetParent(q, b), nullptr);  // no window under its own child: refused
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetParent(c, c1), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(FindWindowExW(p, nullptr, u"recorder", nullptr), a);
  // The search starts behind a, so a itself is skipped and c is the next match.
  EXPECT_EQ(FindWindowExW(p, a, u"Recorder", nullptr), c);
  DestroyWindow(q);
  DestroyWindow(p);
}

namespace {

std::vector<UINT> g_seenBySubclass;

// Installed by CbtHook while the window is being made. It notes each message and then calls
// Recorder::Proc directly, since that is the procedure it stands in for.
LRESULT CbtSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  g_seenBySubclass.push_back(m);
  return Recorder::Proc(h, m, w, l);
}

// Subclasses windows named "sub" at creation and refuses those named "no".
LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
    std::u16string name = cbt->lpcs->lpszName ? cbt->lpcs->lpszName : u"";
    // A non-zero answer to HCBT_CREATEWND cancels the creation, and CreateWindowExW then returns
    // null.
    if (name == u"no") return 1;
    if (name == u"sub")
      SetWindowLongPtrW(reinterpret_cast<HWND>(wParam), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CbtSubclass));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TEST(SetWindowsHookExW, CbtHookSubclassesBeforeTheFirstMessage) {
  Recorder::RegisterClasses();
  HHOOK hook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  g_seenBySubclass.clear();
  HWND w = CreateWindowExW(0, u"Recorder", u"sub", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(g_seenBySubclass.empty());
  // For a popup this is the very first creation message, so seeing it in the subclass proves that
  // the hook ran before anything was sent.
  EXPECT_EQ(g_seenBySubclass.front(), static_cast<UINT>(WM_GETMINMAXINFO));
  EXPECT_EQ(CreateWindowExW(0, u"Recorder", u"no", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // The hook acts on every window this thread creates, so it must be gone before other tests
  // create theirs.
  UnhookWindowsHookEx(hook);
  DestroyWindow(w);
}

// The tooltip control: tools kept by (window, id), mouse messages relayed by the owner (or seen through
// the TTF_SUBCLASS hook on the tool's window), the initial, auto-pop and reshow delays as window timers on
// the window system's clock, TTN_GETDISPINFO for callback texts, and TTN_SHOW / TTN_POP to the tool's
// window. Nothing is drawn; the state is read through GetToolTipView.
#include "ui/ctl/ToolTipControl.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "ui/res/Resources.h"

namespace {

using namespace mrv::ui::ctl;

// Follows which tool the pointer is over and decides when its tip counts as shown. Mouse messages
// arrive as TTM_RELAYEVENT, from an owner or from SubclassProc; Relay finds the tool, pops the old
// tip and starts the initial timer. That timer leads to Show, which resolves the text, notifies
// the tool's window and starts the auto-pop timer, which ends in Pop. Each control keeps its tools
// in a Tip attached to its window. A global map under g_subLock links subclassed windows to their
// original procedures and tips, and a per-thread cache checked by generation saves lookups.
constexpr UINT_PTR kInitialTimer = 1;
constexpr UINT_PTR kAutoPopTimer = 2;
constexpr int kMaxTitle = 99;  // units, as the Windows control accepts

// Identified by hwnd and id together. Its text has one of three sources: a callback, a string
// resource or the stored text. With TTF_IDISHWND the id is itself a window handle and rect plays
// no part in hit testing.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  bool callback = false;
  UINT resourceId = 0;
  std::u16string text;
  LPARAM lParam = 0;
};

// current can name a tool while visible is false: its timer is still running, or its tip has been
// popped already. shown holds text only while visible is true.
struct Tip {
  std::vector<Tool> tools;
  int current = -1;  // index into tools
  bool visible = false;
  bool active = true;
  bool tracking = false;
  std::u16string shown;
  std::u16string title;
  int icon = TTI_NONE;
  COLORREF bk = 0xE1FFFF;  // the system's info-tip colours
  COLORREF fg = 0x000000;
  int maxWidth = -1;
  UINT initial = 0, autoPop = 0, reshow = 0;
  POINT trackPos{};
};

using TipPtr = std::shared_ptr<Tip>;

// Windows whose procedure the tooltips replaced for TTF_SUBCLASS tools.
struct Subclassed {
  // Null only in an entry just created, which is how Subclass knows that the procedure has not
  // been replaced yet.
  WNDPROC original = nullptr;
  std::set<HWND> tips;
};
// Guards SubMap. It must be released before a message is sent or a window procedure called,
// because tip handlers take it themselves.
std::mutex g_subLock;
std::map<HWND, Subclassed>& SubMap() {
  static std::map<HWND, Subclassed> m;
  return m;
}
// Changed, under the lock, whenever a window enters or leaves the map.
std::atomic<uint64_t> g_subGeneration{1};

// The procedure the last window this thread passed a message on for had: a tree filled with thousands of
// rows gets several messages a row, and each took the lock and a search of the map. A window's messages
// come on its own thread, and its original procedure stays the same while it is in the map.
struct KnownOriginal {
  HWND hwnd = nullptr;
  WNDPROC original = nullptr;
  // Zero never matches, as the global counter starts at 1, so a thread's empty cache is not
  // mistaken for a hit.
  uint64_t generation = 0;
};
thread_local KnownOriginal t_knownOriginal;

// Derives all three delays from one value: 500 gives 500 ms initial, 5000 ms auto-pop and 100 ms
// reshow.
void SetDefaultDelays(Tip& t, UINT initial) {
  t.initial = initial;
  t.autoPop = initial * 10;
  t.reshow = initial / 5;
}

int FindTool(const Tip& t, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < t.tools.size(); ++i)
    if (t.tools[i].hwnd == hwnd && t.tools[i].id == id) return static_cast<int>(i);
  return -1;
}

// A null pointer counts as not found, so message handlers can pass lParam on without testing it
// first.
int FindTool(const Tip& t, const TTTOOLINFOW* ti) { return ti ? FindTool(t, ti->hwnd, ti->uId) : -1; }

// Clears the former source before choosing the new one, so a tool never has two at once.
void SetText(Tool& tool, const TTTOOLINFOW& ti) {
  tool.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
  tool.resourceId = 0;
  tool.text.clear();
  if (tool.callback) return;
  // IS_INTRESOURCE is also true for a null pointer, so null is ruled out first and ends up as
  // stored text below.
  if (ti.lpszText && IS_INTRESOURCE(ti.lpszText)) {
    tool.resourceId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti.lpszText));
    tool.hinst = ti.hinst;
  } else {
    tool.text = TextOf(ti.lpszText);
  }
}

// With a buffer size of 0, LoadStringW stores a pointer to the resource itself and returns its
// length. That text need not end in a null, so the copy is made by length.
std::u16string LoadText(HINSTANCE module, UINT id) {
  LPWSTR borrowed = nullptr;
  int n = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&borrowed), 0);
  return n > 0 && borrowed ? std::u16string(borrowed, static_cast<size_t>(n)) : std::u16string();
}

// For a callback tool this runs the parent's code through a synchronous WM_NOTIFY. The reply may
// be a resource id, a pointer to text or the szText buffer, tried in that order.
std::u16string ResolveText(HWND tip, const Tool& tool) {
  if (!tool.callback) return tool.resourceId ? LoadText(tool.hinst, tool.resourceId) : tool.text;
  NMTTDISPINFOW di{};
  di.hdr.hwndFrom = tip;
  di.hdr.idFrom = tool.id;
  di.hdr.code = TTN_GETDISPINFOW;
  di.uFlags = tool.flags;
  di.lParam = tool.lParam;
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&di));
  if (di.lpszText && IS_INTRESOURCE(di.lpszText))
    return LoadText(di.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)));
  if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKW) return di.lpszText;
  // Ends the text even if the parent filled all 80 units of the buffer.
  di.szText[79] = 0;
  return di.szText;
}

void NotifyTool(HWND tip, const Tool& tool, UINT code) {
  NMHDR nm{tip, tool.id, code};
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&nm));
}

// The timers go even when nothing is visible, which cancels a tip still waiting to appear. current
// is left alone, so after a click the tip does not return until the pointer reaches another tool
// or leaves this one.
void Pop(HWND hwnd, Tip& t) {
  KillTimer(hwnd, kInitialTimer);
  KillTimer(hwnd, kAutoPopTimer);
  if (!t.visible) return;
  // Cleared before the notification, so a nested Pop from the parent's handler returns early
  // instead of sending TTN_POP again.
  t.visible = false;
  t.shown.clear();
  if (t.current >= 0 && static_cast<size_t>(t.current) < t.tools.size()) {
    // A copy, since the parent may add or delete tools while it handles the message.
    Tool tool = t.tools[static_cast<size_t>(t.current)];
    NotifyTool(hwnd, tool, TTN_POP);
  }
}

void Show(HWND hwnd, const TipPtr& t, bool timed) {
  // Window timers repeat until killed, and this one should fire once.
  KillTimer(hwnd, kInitialTimer);
  if (!t->active || t->current < 0 || static_cast<size_t>(t->current) >= t->tools.size()) return;
  // Copied because resolving the text can run parent code that changes the tool list under a
  // reference.
  Tool tool = t->tools[static_cast<size_t>(t->current)];
  std::u16string text = ResolveText(hwnd, tool);
  if (text.empty()) return;  // an empty tip is never shown
  t->shown = text;
  t->visible = true;
  NotifyTool(hwnd, tool, TTN_SHOW);
  // Tracked tips pass timed as false and stay until deactivated; an auto-pop delay of 0 likewise
  // sets no timer.
  if (timed && t->autoPop) SetTimer(hwnd, kAutoPopTimer, t->autoPop, nullptr);
}

// Returns the first match in the order the tools were added, so an earlier tool wins where two
// overlap. A TTF_IDISHWND tool matches anywhere in its window; the others need the point inside
// rect, right and bottom edges excluded.
int ToolAt(const Tip& t, HWND window, POINT client) {
  for (size_t i = 0; i < t.tools.size(); ++i) {
    const Tool& tool = t.tools[i];
    if (tool.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(tool.id) == window) return static_cast<int>(i);
    } else if (tool.hwnd == window && client.x >= tool.rect.left && client.x < tool.rect.right &&
               client.y >= tool.rect.top && client.y < tool.rect.bottom) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Relay(HWND hwnd, const TipPtr& t, const MSG* msg) {
  // While a tip is tracked the owner decides what is shown, so pointer movement must not change
  // it.
  if (!msg || !t->active || t->tracking) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      int tool = ToolAt(*t, msg->hwnd, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
      // Movement within one tool neither restarts the delay nor brings back a popped tip.
      if (tool == t->current) return;
      // Read before Pop clears it; it selects the delay below.
      bool wasVisible = t->visible;
      // Pop has to come before current changes, because it sends TTN_POP to the tool that current
      // names.
      Pop(hwnd, *t);
      t->current = tool;
      // Moving from one shown tip to the next tool uses the shorter reshow delay.
      if (tool >= 0) SetTimer(hwnd, kInitialTimer, std::max(1u, wasVisible ? t->reshow : t->initial), nullptr);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      Pop(hwnd, *t);
      return;
    default:
      return;
  }
}

// Stands in for the procedure of a TTF_SUBCLASS tool's window: mouse messages are relayed to the
// tips first, then each message goes on to the original procedure.
LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = nullptr;
  // Only mouse messages are relayed: the tips are copied for those alone, not for every message the
  // window gets (a tree filled with thousands of rows gets several a row).
  const bool relayed = msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL;
  std::vector<HWND> tips;
  KnownOriginal& known = t_knownOriginal;
  // A hit needs the same window and an unchanged generation. Mouse messages skip the cache because
  // they need the list of tips from the map.
  if (!relayed && known.hwnd == hwnd && known.generation == g_subGeneration.load(std::memory_order_acquire)) {
    original = known.original;
  } else {
    std::lock_guard lk(g_subLock);
    auto it = SubMap().find(hwnd);
    if (it == SubMap().end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
    original = it->second.original;
    // The handles are copied so that the lock is free while the tips run; their handlers may add
    // or delete tools and take it again.
    if (relayed) tips.assign(it->second.tips.begin(), it->second.tips.end());
    // A relaxed load is enough, as the generation changes only under the lock held here.
    known = KnownOriginal{hwnd, original, g_subGeneration.load(std::memory_order_relaxed)};
  }
  if (relayed) {
    MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    GetCursorPos(&m.pt);
    for (HWND tip : tips) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  LRESULT r = CallWindowProcW(original, hwnd, msg, wParam, lParam);
  // The original procedure has seen its last message by now, so the entry can go. The new
  // generation makes cached copies in every thread stale.
  if (msg == WM_NCDESTROY) {
    std::lock_guard lk(g_subLock);
    if (SubMap().erase(hwnd)) g_subGeneration.fetch_add(1, std::memory_order_release);
  }
  return r;
}

// For a TTF_IDISHWND tool the hovered window is in id, while hwnd is the window that receives its
// notifications.
HWND ToolWindow(const Tool& tool) { return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd; }

void Subclass(HWND tip, const Tool& tool) {
  HWND window = ToolWindow(tool);
  if (!IsWindow(window)) return;
  std::lock_guard lk(g_subLock);
  auto& entry = SubMap()[window];
  // The procedure is replaced once for each window, and further tips just join the set. Replacing
  // it twice would record SubclassProc as its own original and recurse without end.
  if (!entry.original) {
    g_subGeneration.fetch_add(1, std::memory_order_release);
    entry.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  }
  entry.tips.insert(tip);
}

// Leaves the procedure in place (others may have subclassed after us); it only stops relaying.
void Unsubclass(HWND tip, const Tip& t, HWND window) {
  // Another tool of this tip may still need the window's mouse messages. The removed tool must
  // already be out of t.tools, or it would be found here itself.
  for (const Tool& other : t.tools)
    if ((other.flags & TTF_SUBCLASS) && ToolWindow(other) == window) return;
  std::lock_guard lk(g_subLock);
  auto it = SubMap().find(window);
  if (it != SubMap().end()) it->second.tips.erase(tip);
}

void DescribeTool(const Tool& tool, TTTOOLINFOW* ti) {
  ti->uFlags = tool.flags;
  ti->hwnd = tool.hwnd;
  ti->uId = tool.id;
  ti->rect = tool.rect;
  ti->hinst = tool.hinst;
  ti->lParam = tool.lParam;
  // The text is not copied here: the caller's buffer has no size. TTM_GETTEXT takes one.
  if (tool.callback) ti->lpszText = LPSTR_TEXTCALLBACKW;
}

LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto t = std::make_shared<Tip>();
    // The delays start from the user's double-click time, so 500 ms gives a tip after half a
    // second that lasts five seconds.
    SetDefaultDelays(*t, GetDoubleClickTime());
    AttachState(hwnd, t);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  TipPtr p = StateOf<Tip>(hwnd);
  if (!p) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Tip& t = *p;
  auto* ti = reinterpret_cast<TTTOOLINFOW*>(lParam);
  switch (msg) {
    case WM_DESTROY: {
      std::lock_guard lk(g_subLock);
      // Takes this tip out of each window's set, so SubclassProc stops sending to it. The entries
      // and replaced procedures stay.
      for (auto& [window, entry] : SubMap()) entry.tips.erase(hwnd);
      return 0;
    }
    case WM_NCDESTROY:
      DetachState<Tip>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case TTM_ADDTOOLW: {
      // The same window and id cannot be added twice; the second attempt changes nothing.
      if (!ti || FindTool(t, ti) >= 0) return FALSE;
      Tool tool;
      tool.flags = ti->uFlags;
      tool.hwnd = ti->hwnd;
      tool.id = ti->uId;
      tool.rect = ti->rect;
      tool.hinst = ti->hinst;
      tool.lParam = ti->lParam;
      SetText(tool, *ti);
      t.tools.push_back(tool);
      if (tool.flags & TTF_SUBCLASS) Subclass(hwnd, tool);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      int i = FindTool(t, ti);
      if (i < 0) return 0;
      // Popped while the tool is still in the list, so that its window gets TTN_POP.
      if (i == t.current) Pop(hwnd, t);
      Tool tool = t.tools[static_cast<size_t>(i)];
      t.tools.erase(t.tools.begin() + i);
      if (t.current == i) t.current = -1;
      else if (t.current > i) --t.current;
      // Runs after the erase, because Unsubclass searches the remaining tools for one that still
      // needs the window.
      if (tool.flags & TTF_SUBCLASS) Unsubclass(hwnd, t, ToolWindow(tool));
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      int i = FindTool(t, ti);
      if (i < 0) return 0;
      if (ti->hinst) t.tools[static_cast<size_t>(i)].hinst = ti->hinst;
      SetText(t.tools[static_cast<size_t>(i)], *ti);
      // A tip on display takes the new text at once, without another TTN_SHOW.
      if (t.visible && i == t.current) t.shown = ResolveText(hwnd, t.tools[static_cast<size_t>(i)]);
      return 0;
    }
    case TTM_NEWTOOLRECTW: {
      int i = FindTool(t, ti);
      // current is not worked out again here; the next relayed mouse move does that.
      if (i >= 0) t.tools[static_cast<size_t>(i)].rect = ti->rect;
      return 0;
    }
    case TTM_SETTOOLINFOW: {
      int i = FindTool(t, ti);
      if (i < 0) return 0;
      Tool& tool = t.tools[static_cast<size_t>(i)];
      tool.flags = ti->uFlags;
      tool.rect = ti->rect;
      tool.hinst = ti->hinst;
      tool.lParam = ti->lParam;
      SetText(tool, *ti);
      return 0;
    }
    case TTM_GETTOOLINFOW: {
      int i = FindTool(t, ti);
      if (i < 0) return FALSE;
      DescribeTool(t.tools[static_cast<size_t>(i)], ti);
      return TRUE;
    }
    case TTM_ENUMTOOLSW:
      // wParam is a position in the list, so deleting a tool shifts the positions of those after
      // it.
      if (!ti || wParam >= t.tools.size()) return FALSE;
      DescribeTool(t.tools[wParam], ti);
      return TRUE;
    case TTM_GETCURRENTTOOLW:
      // A tool that is only waiting for its delay is not reported as current.
      if (!t.visible || t.current < 0) return FALSE;
      if (ti) DescribeTool(t.tools[static_cast<size_t>(t.current)], ti);
      return TRUE;
    case TTM_GETTEXTW: {
      int i = FindTool(t, ti);
      if (i < 0 || !ti->lpszText) return 0;
      const Tool& tool = t.tools[static_cast<size_t>(i)];
      std::u16string text = tool.resourceId ? LoadText(tool.hinst, tool.resourceId) : tool.text;
      // wParam gives the buffer size in units, and 0 is taken as 80.
      CopyText(text, ti->lpszText, static_cast<int>(wParam ? wParam : 80));
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(t.tools.size());
    case TTM_RELAYEVENT:
      Relay(hwnd, p, reinterpret_cast<const MSG*>(lParam));
      return 0;
    case WM_TIMER:
      if (wParam == kInitialTimer) Show(hwnd, p, true);
      else if (wParam == kAutoPopTimer) Pop(hwnd, t);
      return 0;
    case TTM_ACTIVATE:
      t.active = wParam != 0;
      // Switching off hides the tip and cancels a pending one. Switching on shows nothing by
      // itself.
      if (!t.active) Pop(hwnd, t);
      return 0;
    case TTM_POP:
      Pop(hwnd, t);
      return 0;
    case TTM_POPUP: {
      // With no tool known from earlier movement, the one under the pointer is looked up, in
      // client coordinates as ToolAt expects. If there is none, current stays -1 and Show returns
      // at once.
      if (t.current < 0) {
        POINT pt;
        GetCursorPos(&pt);
        HWND under = WindowFromPoint(pt);
        ScreenToClient(under, &pt);
        t.current = ToolAt(t, under, pt);
      }
      Show(hwnd, p, true);
      return 0;
    }
    case TTM_UPDATE:
      if (t.visible && t.current >= 0) t.shown = ResolveText(hwnd, t.tools[static_cast<size_t>(t.current)]);
      return 0;
    case TTM_TRACKACTIVATE: {
      int i = FindTool(t, ti);
      // Ending the tracking needs no valid tool, so this comes before the index is checked.
      if (!wParam) {
        Pop(hwnd, t);
        t.tracking = false;
        return 0;
      }
      if (i < 0) return 0;
      // The old tip is popped before current moves on, so TTN_POP reaches its own tool. Setting
      // tracking then stops Relay from interfering.
      Pop(hwnd, t);
      t.tracking = true;
      t.current = i;
      Show(hwnd, p, false);
      return 0;
    }
    case TTM_TRACKPOSITION:
      t.trackPos = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return 0;
    case TTM_SETTIPBKCOLOR:
      t.bk = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return static_cast<LONG>(t.bk);
    case TTM_SETTIPTEXTCOLOR:
      t.fg = static_cast<COLORREF>(wParam);
      return 0;
    case TTM_GETTIPTEXTCOLOR:
      return static_cast<LONG>(t.fg);
    case TTM_SETMAXTIPWIDTH: {
      int old = t.maxWidth;
      t.maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return t.maxWidth;
    case TTM_SETTITLEW: {
      std::u16string title = TextOf(reinterpret_cast<LPCWSTR>(lParam));
      // A title of 99 units is accepted; one of 100 is refused and the former title and icon stay.
      if (static_cast<int>(title.size()) > kMaxTitle) return FALSE;
      t.title = title;
      t.icon = static_cast<int>(wParam);
      return TRUE;
    }
    case TTM_SETDELAYTIME: {
      // The delay is the low word read as signed, so 0xFFFF is -1 and restores the default. The
      // largest delay that can be set is 32767 ms.
      int ms = static_cast<short>(LOWORD(lParam));
      UINT value = ms < 0 ? GetDoubleClickTime() : static_cast<UINT>(ms);
      switch (wParam) {
        // Resets all three delays in proportion: 200 gives 200, 2000 and 40 ms.
        case TTDT_AUTOMATIC: SetDefaultDelays(t, value); break;
        case TTDT_INITIAL: t.initial = ms < 0 ? GetDoubleClickTime() : value; break;
        case TTDT_AUTOPOP: t.autoPop = ms < 0 ? GetDoubleClickTime() * 10 : value; break;
        case TTDT_RESHOW: t.reshow = ms < 0 ? GetDoubleClickTime() / 5 : value; break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wParam) {
        case TTDT_INITIAL: return t.initial;
        case TTDT_AUTOPOP: return t.autoPop;
        case TTDT_RESHOW: return t.reshow;
        // Other selectors, TTDT_AUTOMATIC among them, get the initial delay.
        default: return t.initial;
      }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

[[maybe_unused]] const ATOM kTipClass = mrv::ui::RegisterControlClass(TOOLTIPS_CLASSW, &TipProc, CS_DBLCLKS | CS_SAVEBITS);

}  // namespace

// Copies the state into a separate view, so later changes to the tip do not show in it. A window
// of another class, or one without state, yields a default view.
mrv::ui::ToolTipView mrv::ui::GetToolTipView(HWND tooltip) {
  ToolTipView view;
  char16_t cls[32] = {};
  // The class is checked before the state is fetched as a Tip, so other controls' windows are
  // turned away first.
  if (!GetClassNameW(tooltip, cls, 32) || !FoldEqual(cls, TOOLTIPS_CLASSW)) return view;
  TipPtr p = StateOf<Tip>(tooltip);
  if (!p) return view;
  view.active = p->active;
  view.visible = p->visible;
  view.balloon = (StyleOf(tooltip) & TTS_BALLOON) != 0;
  // The tool is filled in whether or not its tip is visible, so callers must read visible as well.
  if (p->current >= 0 && static_cast<size_t>(p->current) < p->tools.size()) {
    view.toolWindow = p->tools[static_cast<size_t>(p->current)].hwnd;
    view.toolId = p->tools[static_cast<size_t>(p->current)].id;
  }
  view.text = CString(p->shown);
  view.title = CString(p->title);
  view.icon = p->icon;
  view.bkColor = p->bk;
  view.textColor = p->fg;
  view.maxWidth = p->maxWidth;
  view.trackPosition = p->trackPos;
  view.toolCount = static_cast<int>(p->tools.size());
  return view;
}

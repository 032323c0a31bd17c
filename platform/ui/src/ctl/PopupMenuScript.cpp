// The queue of popup-menu scripts and the history of tracked menus. Picks resolve against the menu the
// way a person's click would: a grey or disabled item, a separator or a submenu entry chooses nothing.
#include "ui/ctl/PopupMenuScript.h"

#include <deque>
#include <mutex>

#include "ui/ctl/Menus.h"
#include "PopupMenuWindow.h"
#include "ui/mfc/ModalRunner.h"

namespace mrv::ui {

namespace {

// Answers popup menus from a queue of scripts filled in advance and keeps a record of each tracked
// menu. The pick helpers wrap a search of the menu in a closure and queue it through Expect; the
// search happens only when Run calls the closure, so it sees the menu as it is then. Queue and
// history share one process-wide object and one mutex, held to touch either but not while a script
// or a live menu runs.
struct ScriptState {
  std::mutex lock;
  std::deque<PopupMenuScript::Script> scripts;
  std::vector<PopupMenuRecord> history;
};

ScriptState& ScriptRegistry() {
  static ScriptState s;
  return s;
}

CString ItemText(HMENU menu, int position) {
  char16_t buffer[512];
  GetMenuStringW(menu, static_cast<UINT>(position), reinterpret_cast<LPWSTR>(buffer), 512, MF_BYPOSITION);
  return CString(buffer);
}

// Drops an '&' that has a character after it and keeps that character: "&Save" gives "Save" and "A
// && B" gives "A & B". An '&' at the very end stays.
CString WithoutMnemonics(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == u'&' && i + 1 < text.GetLength()) ++i;
    out += text[i];
  }
  return out;
}

// The command a click on the item would give: 0 for anything that cannot be chosen.
UINT Choosable(HMENU menu, int position) {
  UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP))) return 0;
  UINT id = GetMenuItemID(menu, position);
  return id == static_cast<UINT>(-1) ? 0 : id;
}

// Goes depth first, entering each submenu where it stands. Within one level the first entry with
// the id decides: if it is grey the result is 0 and later entries there are not tried, while a 0
// from a submenu lets the search go on.
UINT FindById(HMENU menu, UINT id) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (UINT found = FindById(sub, id)) return found;
    } else if (GetMenuItemID(menu, i) == id) {
      return Choosable(menu, i);
    }
  }
  return 0;
}

// Follows the same order as FindById. "&Open" is found by "&Open" or by "Open", but text after a
// tab belongs to the entry, so an accelerator must be given too.
UINT FindByText(HMENU menu, const CString& text) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (UINT found = FindByText(sub, text)) return found;
    } else {
      CString shown = ItemText(menu, i);
      if (shown == text || WithoutMnemonics(shown) == text) return Choosable(menu, i);
    }
  }
  return 0;
}

}  // namespace

void PopupMenuScript::Expect(Script script) {
  auto& s = ScriptRegistry();
  std::lock_guard lk(s.lock);
  s.scripts.push_back(std::move(script));
}

void PopupMenuScript::PickId(UINT id) {
  Expect([id](HMENU menu, const PopupMenuRecord&) { return FindById(menu, id); });
}

void PopupMenuScript::PickText(const CString& text) {
  Expect([text](HMENU menu, const PopupMenuRecord&) { return FindByText(menu, text); });
}

// Every number but the last must name a submenu: {2, 0} goes into the third entry's submenu and
// picks its first entry. An empty path or a wrong index picks nothing.
void PopupMenuScript::PickPosition(std::vector<int> path) {
  Expect([path](HMENU menu, const PopupMenuRecord&) -> UINT {
    HMENU at = menu;
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] < 0 || path[i] >= GetMenuItemCount(at)) return 0;
      if (i + 1 == path.size()) return Choosable(at, path[i]);
      at = GetSubMenu(at, path[i]);
      if (!at) return 0;
    }
    return 0;
  });
}

void PopupMenuScript::Cancel() {
  Expect([](HMENU, const PopupMenuRecord&) -> UINT { return 0; });
}

size_t PopupMenuScript::Pending() {
  auto& s = ScriptRegistry();
  std::lock_guard lk(s.lock);
  return s.scripts.size();
}

std::vector<PopupMenuRecord> PopupMenuScript::History() {
  auto& s = ScriptRegistry();
  std::lock_guard lk(s.lock);
  return s.history;
}

void PopupMenuScript::Reset() {
  auto& s = ScriptRegistry();
  std::lock_guard lk(s.lock);
  s.scripts.clear();
  s.history.clear();
}

UINT PopupMenuScript::WindowChoice(const PopupMenuRecord& record) {
  return mrv::ui::ctl::PopupMenuWindowChoice(record.window);
}

UINT PopupMenuScript::Run(PopupMenuRecord& record) {
  Script script;
  {
    // The script leaves the queue under the lock but is called after its release, because a script
    // that queues another one takes the same non-recursive mutex.
    auto& s = ScriptRegistry();
    std::lock_guard lk(s.lock);
    if (!s.scripts.empty()) {
      script = std::move(s.scripts.front());
      s.scripts.pop_front();
    }
  }
  if (script) {
    record.scripted = true;
    record.picked = script(record.menu, record);
  } else if (mrv::mfc::ModalRunner::LiveWhenUnscripted() && record.window) {
    record.live = true;
    record.picked = mrv::ui::ctl::TrackPopupMenuWindow(record.window);
  } else {
    mrv::mfc::ModalRunner::ReportFailure(u"a popup menu was tracked with no menu script");
  }
  auto& s = ScriptRegistry();
  std::lock_guard lk(s.lock);
  // Recorded only once the menu has ended, so a menu tracked from inside a script comes before the
  // outer one in the history.
  s.history.push_back(record);
  return record.picked;
}

}  // namespace mrv::ui

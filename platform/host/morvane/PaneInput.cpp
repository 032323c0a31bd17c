// The user's input on the task pane's controls, as simulated mouse and keys through the window layer: a
// control is found where the user sees it (visible, in the shown pane), scrolled into sight by its page's
// scroll bar when the page scrolls, and must be what the pointer hits at its centre, so a covered control fails as it
// would for the user.
#include "PaneInput.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "base/CString.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/ctl/ToolTipControl.h"

namespace morvane {

namespace {

using mrv::ui::TestInput;

std::string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return CString(text.c_str()).ToUtf8();
}

std::string ClassOf(HWND window) {
  char16_t name[64] = {};
  GetClassNameW(window, name, 64);
  std::string text = CString(name).ToUtf8();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A label as the user reads it: no mnemonic marks, no closing colon, blanks trimmed, any case.
std::string Normal(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  const size_t start = out.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : out.substr(start);
}

bool IsNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

LONG ButtonKind(HWND window) { return GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK; }

bool IsCheckable(HWND window) {
  const LONG kind = ButtonKind(window);
  return ClassOf(window) == "button" && (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                                         kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

// Every visible window inside `scope`, in the order a dialog lists them.
void VisibleInside(HWND scope, std::vector<HWND>& found) {
  for (HWND child = GetWindow(scope, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    found.push_back(child);
    VisibleInside(child, found);
  }
}

// The control a label names, where the user looks for it: the nearest visible window beside it on its row
// (to the right) or below it and overlapping it across; the label itself when there is none.
HWND Labelled(HWND label) {
  RECT own{};
  GetWindowRect(label, &own);
  HWND best = nullptr;
  long bestDistance = 0, bestShift = 0;
  for (HWND other = GetWindow(GetParent(label), GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
    if (other == label || !IsWindowVisible(other)) continue;
    RECT r{};
    GetWindowRect(other, &r);
    const bool sameRow = r.top < own.bottom && r.bottom > own.top && r.left >= own.right - 2;
    const bool below = r.top >= own.bottom - 2 && r.left < own.right && r.right > own.left;
    if (!sameRow && !below) continue;
    const long distance = sameRow ? r.left - own.right : r.top - own.bottom;
    const long shift = std::labs(r.left - own.left);
    if (!best || distance < bestDistance || (distance == bestDistance && shift < bestShift)) {
      best = other;
      bestDistance = distance;
      bestShift = shift;
    }
  }
  return best ? best : label;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ItemText(HWND control, bool combo, int index) {
  const int length = static_cast<int>(SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0));
  if (length < 0) return std::string();
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return CString(text.c_str()).ToUtf8();
}

std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// A text the user reads against a script's: equal, blanks around aside; a script's text ending in "*" asks
// only for what comes before it (an entry whose figures change).
bool Matches(const std::string& shown, const std::string& wanted) {
  if (!wanted.empty() && wanted.back() == '*')
    return Trimmed(shown).compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) == 0;
  return Trimmed(shown) == wanted;
}

}  // namespace

bool SplitPaneLine(const std::string& line, std::string& control, std::string& action, std::string& text) {
  std::string rest = Trimmed(line);
  if (rest.empty()) return false;
  if (rest[0] == '"') {
    const size_t close = rest.find('"', 1);
    if (close == std::string::npos) return false;
    control = rest.substr(1, close - 1);
    rest = rest.substr(close + 1);
  } else {
    const size_t space = rest.find(' ');
    control = rest.substr(0, space);
    rest = space == std::string::npos ? std::string() : rest.substr(space);
  }
  rest = Trimmed(rest);
  const size_t space = rest.find(' ');
  action = rest.substr(0, space);
  text = space == std::string::npos ? std::string() : Trimmed(rest.substr(space));
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return !control.empty() && !action.empty();
}

std::string PaneInput::ValueOf(HWND control) {
  const std::string kind = ClassOf(control);
  if (kind == "button" && IsCheckable(control))
    return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "unchecked";
  if (kind == "combobox") {
    const LONG style = GetWindowLongW(control, GWL_STYLE) & 3;
    if (style != CBS_DROPDOWNLIST) return TextOf(control);
    const int chosen = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    return chosen < 0 ? std::string() : ItemText(control, true, chosen);
  }
  if (kind == "listbox") {
    // A list of several choices reads as its selected entries, in list order.
    if (GetWindowLongW(control, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
      const int count = static_cast<int>(SendMessageW(control, LB_GETSELCOUNT, 0, 0));
      std::vector<int> chosen(static_cast<size_t>(std::max(count, 0)));
      if (count > 0) SendMessageW(control, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(chosen.data()));
      std::string entries;
      for (int index : chosen) entries += (entries.empty() ? "" : ", ") + ItemText(control, false, index);
      return entries;
    }
    const int chosen = static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
    return chosen < 0 ? std::string() : ItemText(control, false, chosen);
  }
  return TextOf(control);
}

// A tooltip is a top-level window of its own: the one that keeps a tool for the control answers its text.
std::string PaneInput::TipOf(HWND control) {
  for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip;
       tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(control) ? GetParent(control) : control;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) continue;
    std::u16string text(4096, u'\0');
    tool.lpszText = text.data();
    SendMessageW(tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return CString(text.c_str()).ToUtf8();
  }
  return std::string();
}

// Each step of "box/.../control" is looked for inside the windows the step before found: by id, or by the
// text of a window (a box's caption, a button's text) or of the label before a control. A step that names
// several windows takes those holding others for a box and the others for the control, and for the control
// one that is no label over labels; more than one left is a mistake of the script's.
HWND PaneInput::Find(const std::string& reference, std::string& problem) const {
  std::vector<std::string> steps;
  for (size_t start = 0;;) {
    const size_t slash = reference.find('/', start);
    steps.push_back(Trimmed(reference.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::vector<HWND> scopes{m_panel};
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string step = steps[i];
    // "name#n": the n-th of the windows the name answers, in window order (two pages showing one id).
    size_t nth = 0;
    if (const size_t hash = step.rfind('#'); hash != std::string::npos && hash > 0 && IsNumber(step.substr(hash + 1))) {
      nth = static_cast<size_t>(std::atoi(step.c_str() + hash + 1));
      step = Trimmed(step.substr(0, hash));
    }
    const bool last = i + 1 == steps.size();
    std::vector<HWND> matches;
    for (HWND scope : scopes) {
      std::vector<HWND> inside;
      VisibleInside(scope, inside);
      for (HWND window : inside) {
        HWND match = nullptr;
        if (IsNumber(step)) {
          if (GetDlgCtrlID(window) == std::atoi(step.c_str())) match = window;
        } else if (Normal(TextOf(window)) == Normal(step)) {
          match = ClassOf(window) == "static" && last ? Labelled(window) : window;
        }
        if (match && std::find(matches.begin(), matches.end(), match) == matches.end()) matches.push_back(match);
      }
    }
    if (matches.size() > 1) {
      // A box holds controls; a control holds none (a combo box's own edit aside).
      std::vector<HWND> preferred;
      for (HWND window : matches) {
        const bool holds = GetWindow(window, GW_CHILD) != nullptr && ClassOf(window) != "combobox";
        if (holds != last) preferred.push_back(window);
      }
      if (!preferred.empty()) matches = preferred;
    }
    if (matches.size() > 1 && last) {
      // A label gives way to a control of the same id (the pane's pages reuse ids across their dialogs).
      std::vector<HWND> controls;
      for (HWND window : matches)
        if (ClassOf(window) != "static") controls.push_back(window);
      if (controls.size() == 1) matches = controls;
    }
    if (matches.empty()) {
      problem = "no control " + Quoted(step) + (i ? " in " + Quoted(steps[i - 1]) : std::string()) + " in the pane";
      return nullptr;
    }
    if (nth > 0) {
      if (nth > matches.size()) {
        problem = Quoted(steps[i]) + ": " + Quoted(step) + " names " + std::to_string(matches.size()) + " in the pane";
        return nullptr;
      }
      matches = {matches[nth - 1]};
    }
    if (matches.size() > 1) {
      problem = Quoted(step) + " names " + std::to_string(matches.size()) +
                " controls in the pane; name the box first (\"box/control\")";
      return nullptr;
    }
    scopes = matches;
  }
  return scopes.front();
}

// The page holding the control scrolls until the control's centre is inside every window around it, as
// the user scrolls to it.
bool PaneInput::BringIntoSight(HWND control, std::string& problem) const {
  auto inSight = [&] {
    RECT own{};
    GetWindowRect(control, &own);
    const POINT centre{(own.left + own.right) / 2, (own.top + own.bottom) / 2};
    for (HWND around = GetParent(control); around; around = GetParent(around)) {
      RECT client{};
      GetClientRect(around, &client);
      POINT origin{0, 0};
      ClientToScreen(around, &origin);
      OffsetRect(&client, origin.x, origin.y);
      if (!PtInRect(&client, centre)) return centre.y < client.top ? -1 : centre.y >= client.bottom ? 1 : 2;
      if (around == m_panel) break;
    }
    return 0;
  };
  HWND scroller = nullptr;
  for (HWND around = GetParent(control); around && !scroller; around = GetParent(around)) {
    if (GetWindowLongW(around, GWL_STYLE) & WS_VSCROLL) scroller = around;
    if (around == m_panel) break;
  }
  for (int turn = 0; turn < 200; ++turn) {
    const int where = inSight();
    if (where == 0) break;
    if (!scroller || where == 2) {
      problem = "the control is out of sight in the pane";
      return false;
    }
    // The scroll bar's arrow, as the user clicks it (the window layer's own scroll bars take no clicks).
    const int before = GetScrollPos(scroller, SB_VERT);
    SendMessageW(scroller, WM_VSCROLL, MAKEWPARAM(where > 0 ? SB_LINEDOWN : SB_LINEUP, 0), 0);
    if (GetScrollPos(scroller, SB_VERT) == before) {
      problem = "the control is out of sight and its page does not scroll to it";
      return false;
    }
  }
  RECT own{};
  GetWindowRect(control, &own);
  const POINT centre{(own.left + own.right) / 2, (own.top + own.bottom) / 2};
  HWND hit = WindowFromPoint(centre);
  // A label lets the pointer through to the window holding it, which then takes the click.
  const bool through = ClassOf(control) == "static" && hit && IsChild(hit, control);
  if (hit != control && !IsChild(control, hit) && !through) {
    problem = "the control is covered by another window (" + Quoted(TextOf(hit)) + ")";
    return false;
  }
  return true;
}

// A combo box's entry is clicked in its dropped list, a list box's in the list, as the user picks it.
bool PaneInput::Pick(HWND control, const std::string& entry, bool adding, std::string& problem) const {
  const std::string kind = ClassOf(control);
  const bool combo = kind == "combobox";
  if (!combo && kind != "listbox") {
    problem = "the control is no list";
    return false;
  }
  if (adding && combo) {
    problem = "only a list box's selection is added to";
    return false;
  }
  const int count = static_cast<int>(SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  int index = -1;
  std::string entries;
  for (int i = 0; i < count; ++i) {
    const std::string text = ItemText(control, combo, i);
    if (index < 0 && Matches(text, entry)) index = i;
    entries += (i ? ", " : "") + Quoted(text);
  }
  if (index < 0) {
    problem = "no entry " + Quoted(entry) + " (entries: " + (entries.empty() ? "none" : entries) + ")";
    return false;
  }
  if (!combo) {
    const int top = static_cast<int>(SendMessageW(control, LB_GETTOPINDEX, 0, 0));
    RECT client{};
    GetClientRect(control, &client);
    const int height = std::max<int>(1, static_cast<int>(SendMessageW(control, LB_GETITEMHEIGHT, 0, 0)));
    // The list's scroll bar brings the entry into its window.
    if (index < top || (index - top + 1) * height > client.bottom) SendMessageW(control, LB_SETTOPINDEX, index, 0);
    RECT item{};
    SendMessageW(control, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    // Ctrl-click adds the entry to a multiple selection.
    if (adding) TestInput::KeyDown(VK_CONTROL);
    TestInput::Click(control, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    if (adding) TestInput::KeyUp(VK_CONTROL);
    return true;
  }
  TestInput::Click(control);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(control, &info) || !info.hwndList) {
    problem = "the list of the combo box did not drop down";
    return false;
  }
  const int top = static_cast<int>(SendMessageW(control, CB_GETTOPINDEX, 0, 0));
  const int height = std::max<int>(1, static_cast<int>(SendMessageW(control, CB_GETITEMHEIGHT, 0, 0)));
  RECT client{};
  GetClientRect(info.hwndList, &client);
  const int y = (index - top) * height + height / 2;
  if (index < top || y >= client.bottom) {
    TestInput::Key(VK_ESCAPE);
    problem = "the entry " + Quoted(entry) + " is outside the dropped list";
    return false;
  }
  TestInput::Click(info.hwndList, POINT{client.right / 2, y});
  return true;
}

bool PaneInput::Do(const std::string& argument, const std::vector<PaneNotice>& lastNotices, std::string& problem) {
  std::string reference, action, text;
  if (!SplitPaneLine(argument, reference, action, text)) {
    problem = "a pane line is \"pane <control> <action> [text]\"";
    return false;
  }
  static const char* const kActions[] = {"click", "type", "pick", "add", "check", "uncheck", "read", "expect", "noticed",
                                         "tip", "absent"};
  if (std::find_if(std::begin(kActions), std::end(kActions), [&](const char* a) { return action == a; }) ==
      std::end(kActions)) {
    problem = "unknown pane action " + Quoted(action);
    return false;
  }
  if ((action == "type" || action == "pick" || action == "add" || action == "noticed" || action == "tip") &&
      text.empty()) {
    problem = action + " needs a text";
    return false;
  }
  const std::string where = "pane " + Quoted(reference);
  if (action == "absent") {
    // Only a name that answers no shown window is absent: one that answers several is shown.
    std::string missing;
    if (!Find(reference, missing) && missing.rfind("no control", 0) == 0) return true;
    problem = missing.empty() ? where + " is shown" : missing;
    return false;
  }
  HWND control = Find(reference, problem);
  if (!control) return false;
  if (action == "read") {
    m_out << where << ": " << ValueOf(control) << "\n";
    return true;
  }
  if (action == "expect") {
    const std::string value = ValueOf(control);
    if (!Matches(value, text)) {
      problem = where + " reads " + Quoted(value) + ", expected " + Quoted(text);
      return false;
    }
    return true;
  }
  if (action == "tip") {
    const std::string tip = TipOf(control);
    // A tip of several lines matches by any of them.
    for (size_t start = 0; start <= tip.size();) {
      const size_t end = std::min(tip.find('\n', start), tip.size());
      if (Matches(tip.substr(start, end - start), text)) return true;
      start = end + 1;
    }
    problem = where + " tips " + Quoted(tip) + ", expected a line " + Quoted(text);
    return false;
  }
  if (action == "noticed") {
    RECT own{};
    GetWindowRect(control, &own);
    InflateRect(&own, 1, 1);
    for (const PaneNotice& notice : lastNotices)
      if (PtInRect(&own, notice.screen) && notice.message.find(text) != std::string::npos) return true;
    std::string shown;
    for (const PaneNotice& notice : lastNotices) shown += (shown.empty() ? "" : ", ") + Quoted(notice.message);
    problem = "no notice " + Quoted(text) + " at " + where + " (shown: " + (shown.empty() ? "none" : shown) + ")";
    return false;
  }
  if (!IsWindowEnabled(control)) {
    problem = where + " is disabled";
    return false;
  }
  if (!BringIntoSight(control, problem)) {
    problem = where + ": " + problem;
    return false;
  }
  if (action == "click") {
    TestInput::Click(control);
  } else if (action == "type") {
    const std::string kind = ClassOf(control);
    if (kind != "edit" && !(kind == "combobox" && (GetWindowLongW(control, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)) {
      problem = where + " takes no typing";
      return false;
    }
    TestInput::Click(control);
    // What was there is replaced, as after the user selects it all.
    HWND field = GetFocus();
    if (field != control && !IsChild(control, field)) field = control;
    SendMessageW(field, EM_SETSEL, 0, -1);
    TestInput::TypeText(CString::FromUtf8(text).GetString());
    TestInput::Key(VK_RETURN);
  } else if (action == "pick" || action == "add") {
    if (!Pick(control, text, action == "add", problem)) {
      problem = where + ": " + problem;
      return false;
    }
  } else {
    if (!IsCheckable(control)) {
      problem = where + " is no check box";
      return false;
    }
    const bool wanted = action == "check";
    if ((SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != wanted) TestInput::Click(control);
    if (IsWindow(control) && (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != wanted) {
      problem = where + " stays " + (wanted ? "unchecked" : "checked");
      return false;
    }
  }
  return true;
}

}  // namespace morvane

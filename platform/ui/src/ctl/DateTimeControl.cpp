// The date and time picker: one SYSTEMTIME (or "none" with DTS_SHOWNONE), a display format, an optional
// range, and keyboard editing field by field (Left/Right pick a field, Up/Down step it, digits type it,
// Space toggles "none"), each user change reported with DTN_DATETIMECHANGE. Programmatic changes notify
// nothing. Gaining and losing the focus are reported with NM_SETFOCUS and NM_KILLFOCUS. The window text is
// the formatted value.
#include "ui/ctl/DateTimeControl.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ControlSupport.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/ctl/UpDownControl.h"
#include "ui/draw/WinGdi.h"

namespace {

using namespace mrv::ui::ctl;

// Keeps one Picker per window and turns its time into text through a parsed format. Parse splits
// the format into tokens; Render makes text of them for painting and WM_GETTEXT, while Fields
// keeps the editable ones, which Picker::field indexes. Keys and digits build a candidate time
// with Step or SetField and hand it to UserChange, which checks the range, stores it and notifies
// the parent; the DTM_ messages write the state directly. The format is parsed anew at each use,
// so there is no token list to keep in step with the style.
const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

enum class Field { None, Day, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

// A weekday picture such as "dddd" also carries Field::None, so it is shown but Fields leaves it
// out.
struct Token {
  Field field = Field::None;
  std::u16string text;  // the picture (e.g. u"MMM") or a literal
};

struct Picker {
  SYSTEMTIME value{};
  // While this is set, `value` still holds the last time, so Space can bring it back.
  bool none = false;
  std::u16string format;  // empty: the style's default
  bool hasMin = false, hasMax = false;
  SYSTEMTIME min{}, max{};
  int field = 0;     // index of the focused field among the fields of the format
  // Zero means that the next digit starts a new number instead of extending typedValue.
  int typed = 0;     // digits typed into the focused field so far
  int typedValue = 0;
};

using PickerPtr = std::shared_ptr<Picker>;

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// `m` must be 1 to 12, as it indexes the table directly.
int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : days[m - 1];
}

// The month is tested before DaysIn uses it as an index, so the order of these conditions matters.
// wDayOfWeek is not looked at; callers that store the time recompute it with Normalise.
bool ValidTime(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysIn(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

int DayOfWeek(int y, int m, int d) {  // Sakamoto's method, 0 = Sunday
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the year before, which puts the leap day at the end of
  // the counted year. For 1 January 2024, y becomes 2023 and the sum is 2023 + 505 - 20 + 5 + 0 +
  // 1 = 2514, which leaves 1, a Monday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

void Normalise(SYSTEMTIME& st) { st.wDayOfWeek = static_cast<WORD>(DayOfWeek(st.wYear, st.wMonth, st.wDay)); }

// Packs a time into one number that orders as the times do: each factor is larger than the
// greatest value of the part added next (13 for months, 32 for days). The year alone contributes
// over 70 billion for 2024, hence the 64-bit type. Milliseconds are left out, so times that differ
// only there compare equal.
long long Key(const SYSTEMTIME& st) {
  return ((((static_cast<long long>(st.wYear) * 13 + st.wMonth) * 32 + st.wDay) * 24 + st.wHour) * 60 + st.wMinute) * 60 + st.wSecond;
}

// Both bounds are inclusive, and a bound that is not set does not limit.
bool PickerInRange(const Picker& p, const SYSTEMTIME& st) {
  return (!p.hasMin || Key(st) >= Key(p.min)) && (!p.hasMax || Key(st) <= Key(p.max));
}

std::u16string DefaultFormat(DWORD style) {
  // The whole mask is compared because these styles are made of several bits: DTS_TIMEFORMAT
  // includes the DTS_UPDOWN bit, so a plain non-zero test would turn an up-down date picker into a
  // time picker. The century style likewise includes the long-date bit and has to be tested before
  // it.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return u"h:mm:ss tt";
  if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) return u"M/d/yyyy";
  if (style & DTS_LONGDATEFORMAT) return u"dddd, MMMM d, yyyy";
  return u"M/d/yyyy";
}

// Cuts the format into runs of one repeated character and quoted literals: "h:mm tt" becomes "h",
// ":", "mm", " " and "tt". The run length is kept in the token, since Render chooses the width or
// the name form by it.
std::vector<Token> Parse(const std::u16string& f) {
  std::vector<Token> out;
  for (size_t i = 0; i < f.size();) {
    char16_t c = f[i];
    if (c == u'\'') {
      size_t end = f.find(u'\'', i + 1);
      // An unclosed quote takes the rest of the format; `i` then moves past the end and the loop
      // stops.
      if (end == std::u16string::npos) end = f.size();
      out.push_back({Field::None, f.substr(i + 1, end - i - 1)});
      i = end + 1;
      continue;
    }
    size_t j = i;
    while (j < f.size() && f[j] == c) ++j;
    std::u16string run = f.substr(i, j - i);
    Field field = Field::None;
    switch (c) {
      case u'd': field = Field::Day; break;
      case u'M': field = Field::Month; break;
      case u'y': field = Field::Year; break;
      case u'h': field = Field::Hour12; break;
      case u'H': field = Field::Hour24; break;
      case u'm': field = Field::Minute; break;
      case u's': field = Field::Second; break;
      case u't': field = Field::AmPm; break;
      default: break;
    }
    // Day names (ddd, dddd) show the weekday: not a field a user edits.
    if (field == Field::Day && run.size() >= 3) {
      out.push_back({Field::None, run});
    } else {
      out.push_back({field, run});
    }
    i = j;
  }
  return out;
}

// Pads with zeros on the left but never cuts: 7 at width 2 is "07", and 12 at width 1 stays "12".
std::u16string Number(int v, size_t width) {
  std::u16string s;
  for (char c : std::to_string(v)) s.push_back(static_cast<char16_t>(c));
  while (s.size() < width) s.insert(s.begin(), u'0');
  return s;
}

// Expects a month of 1 to 12, since the names are indexed with it.
std::u16string Render(const SYSTEMTIME& st, const Token& t) {
  const size_t n = t.text.size();
  switch (t.field) {
    case Field::Day: return Number(st.wDay, n);
    case Field::Month:
      if (n >= 4) return kMonths[st.wMonth - 1];
      if (n == 3) return std::u16string(kMonths[st.wMonth - 1]).substr(0, 3);
      return Number(st.wMonth, n);
    case Field::Year:
      // Up to two letters show the year within its century, so 2005 is "05" for "yy" and "5" for
      // "y"; three or more show four digits.
      if (n <= 2) return Number(st.wYear % 100, n);
      return Number(st.wYear, 4);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    case Field::Hour12: return Number(st.wHour % 12 == 0 ? 12 : st.wHour % 12, n);
    case Field::Hour24: return Number(st.wHour, n);
    case Field::Minute: return Number(st.wMinute, n);
    case Field::Second: return Number(st.wSecond, n);
    case Field::AmPm: return std::u16string(st.wHour < 12 ? u"AM" : u"PM").substr(0, n == 1 ? 1 : 2);
    case Field::None:
      if (!t.text.empty() && t.text[0] == u'd' && t.text.size() >= 3) {
        std::u16string day = kDays[st.wDayOfWeek % 7];
        return t.text.size() == 3 ? day.substr(0, 3) : day;
      }
      return t.text;
  }
  return {};
}

std::u16string FormatText(HWND hwnd, const Picker& p) {
  std::u16string out;
  for (const Token& t : Parse(p.format.empty() ? DefaultFormat(StyleOf(hwnd)) : p.format)) out += Render(p.value, t);
  return out;
}

// The position in this list is what Picker::field counts: in "M/d/yyyy", 0 is the month, 1 the day
// and 2 the year.
std::vector<Token> Fields(HWND hwnd, const Picker& p) {
  std::vector<Token> out;
  for (const Token& t : Parse(p.format.empty() ? DefaultFormat(StyleOf(hwnd)) : p.format))
    if (t.field != Field::None) out.push_back(t);
  return out;
}

// Steps one field with wrap-around inside it, keeping the day valid for the month.
SYSTEMTIME Step(SYSTEMTIME st, Field f, int delta) {
  // The range length is added before the second remainder because % keeps the sign in C++. Down
  // from day 1 of a 31-day month is wrap(0, 1, 31): -1 % 31 is -1, plus 31 is 30, plus `lo` gives
  // 31. Up from 31 gives 1.
  auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
  switch (f) {
    case Field::Day: st.wDay = static_cast<WORD>(wrap(st.wDay + delta, 1, DaysIn(st.wYear, st.wMonth))); break;
    case Field::Month: st.wMonth = static_cast<WORD>(wrap(st.wMonth + delta, 1, 12)); break;
    // The year stops at its limits instead of wrapping round.
    case Field::Year: st.wYear = static_cast<WORD>(std::clamp(st.wYear + delta, 1601, 9999)); break;
    case Field::Hour12:
    case Field::Hour24: st.wHour = static_cast<WORD>(wrap(st.wHour + delta, 0, 23)); break;
    case Field::Minute: st.wMinute = static_cast<WORD>(wrap(st.wMinute + delta, 0, 59)); break;
    case Field::Second: st.wSecond = static_cast<WORD>(wrap(st.wSecond + delta, 0, 59)); break;
    // Up and Down do the same here, as there are only two halves: 15 becomes 3, and 3 becomes 15.
    case Field::AmPm: st.wHour = static_cast<WORD>((st.wHour + 12) % 24); break;
    case Field::None: break;
  }
  // A new month or year can be too short for the old day: one month up from 31 January gives 28
  // February, or 29 in a leap year.
  st.wDay = static_cast<WORD>(std::min<int>(st.wDay, DaysIn(st.wYear, st.wMonth)));
  Normalise(st);
  return st;
}

// Puts a typed number into one field of a copy. When `ok` comes back false the number did not fit,
// and OnChar drops the copy. `v` must not be negative, since hours, minutes and seconds are tested
// only against their upper limit.
SYSTEMTIME SetField(SYSTEMTIME st, Field f, int v, bool& ok) {
  ok = true;
  switch (f) {
    case Field::Day: ok = v >= 1 && v <= DaysIn(st.wYear, st.wMonth); if (ok) st.wDay = static_cast<WORD>(v); break;
    case Field::Month: ok = v >= 1 && v <= 12; if (ok) st.wMonth = static_cast<WORD>(v); break;
    case Field::Year: ok = v >= 1601 && v <= 9999; if (ok) st.wYear = static_cast<WORD>(v); break;
    // The half of the day is kept: 3 typed at 15:00 gives 3 + 12 = 15, and 12 typed gives 0 in the
    // morning or 12 in the afternoon.
    case Field::Hour12: ok = v >= 1 && v <= 12; if (ok) st.wHour = static_cast<WORD>(v % 12 + (st.wHour >= 12 ? 12 : 0)); break;
    case Field::Hour24: ok = v < 24; if (ok) st.wHour = static_cast<WORD>(v); break;
    case Field::Minute: ok = v < 60; if (ok) st.wMinute = static_cast<WORD>(v); break;
    case Field::Second: ok = v < 60; if (ok) st.wSecond = static_cast<WORD>(v); break;
    default: ok = false; break;
  }
  st.wDay = static_cast<WORD>(std::min<int>(st.wDay, DaysIn(st.wYear, st.wMonth)));
  Normalise(st);
  return st;
}

// The one way for a user's change into the state. A time outside the range is dropped without a
// notification, leaving the old value, and so is a change that alters nothing. The state is stored
// before the notification, so a parent that asks for the time in its handler gets the new one.
void UserChange(HWND hwnd, const PickerPtr& p, const SYSTEMTIME& st, bool none) {
  if (!none && !PickerInRange(*p, st)) return;
  if (none == p->none && (none || Key(st) == Key(p->value))) return;
  p->value = st;
  p->none = none;
  NMDATETIMECHANGE nm{};
  nm.dwFlags = none ? GDT_NONE : GDT_VALID;
  // For GDT_NONE this still carries the time that was kept.
  nm.st = p->value;
  SendNotify(hwnd, &nm.nmhdr, DTN_DATETIMECHANGE);
}

void OnKey(HWND hwnd, const PickerPtr& p, WPARAM vk) {
  auto fields = Fields(hwnd, *p);
  if (fields.empty()) return;
  // The default format follows the window style, which can change without resetting `field`, so
  // the index is brought back into the list before it is used.
  p->field = std::clamp(p->field, 0, static_cast<int>(fields.size()) - 1);
  Field f = fields[static_cast<size_t>(p->field)].field;
  switch (vk) {
    // Moving to another field ends the number being typed, or its digits would run on into the new
    // field.
    case VK_LEFT: p->field = std::max(0, p->field - 1); p->typed = 0; break;
    case VK_RIGHT: p->field = std::min(static_cast<int>(fields.size()) - 1, p->field + 1); p->typed = 0; break;
    case VK_HOME: p->field = 0; p->typed = 0; break;
    case VK_END: p->field = static_cast<int>(fields.size()) - 1; p->typed = 0; break;
    case VK_UP:
    case VK_DOWN:
      p->typed = 0;
      if (!p->none) UserChange(hwnd, p, Step(p->value, f, vk == VK_UP ? 1 : -1), false);
      break;
    case VK_SPACE:
      // The kept value is passed along, so switching "none" off restores it, provided it lies in
      // the range.
      if (StyleOf(hwnd) & DTS_SHOWNONE) UserChange(hwnd, p, p->value, !p->none);
      break;
    default: break;
  }
}

void OnChar(HWND hwnd, const PickerPtr& p, char16_t ch) {
  if (ch < u'0' || ch > u'9' || p->none) return;
  auto fields = Fields(hwnd, *p);
  if (fields.empty()) return;
  p->field = std::clamp(p->field, 0, static_cast<int>(fields.size()) - 1);
  Field f = fields[static_cast<size_t>(p->field)].field;
  // Digits build up a number that is tried after each key: 1 then 2 in the month field gives
  // January, then December.
  p->typedValue = (p->typed ? p->typedValue * 10 : 0) + (ch - u'0');
  ++p->typed;
  bool ok = false;
  SYSTEMTIME st = SetField(p->value, f, p->typedValue, ok);
  // A number that does not fit yet is not stored, but its digits stay: in 2024 typed as a year, 2,
  // 20 and 202 are refused and the fourth digit makes it valid.
  if (ok) UserChange(hwnd, p, st, false);
  // After two digits, or four for a year, the next digit begins a new number, whether or not this
  // one was accepted.
  if (p->typed >= (f == Field::Year ? 4 : 2)) p->typed = 0;
}

void PaintPicker(HWND hwnd, const Picker& p) {
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  std::u16string text = p.none ? std::u16string() : FormatText(hwnd, p);
  RECT r{client.left + 2, client.top, client.right, client.bottom};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER);
  ReleaseDC(hwnd, dc);
}

LRESULT PickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto p = std::make_shared<Picker>();
    // A new picker shows the current local time, cut to the whole second.
    GetLocalTime(&p->value);
    p->value.wMilliseconds = 0;
    AttachState(hwnd, p);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  PickerPtr p = StateOf<Picker>(hwnd);
  // Messages that come before the state is attached or after it is detached get the default
  // handling.
  if (!p) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      DetachState<Picker>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      // DTS_UPDOWN pickers carry an up-down child at their right edge in place of the drop-down button.
      if (StyleOf(hwnd) & DTS_UPDOWN) {
        // The child is 16 pixels wide and as high as the client area; the maximum keeps its left
        // edge from going negative in a narrower picker.
        RECT rc;
        GetClientRect(hwnd, &rc);
        CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, std::max(0, static_cast<int>(rc.right) - 16), 0, 16,
                        rc.bottom, hwnd, nullptr, nullptr, nullptr);
      }
      return 0;
    case WM_SIZE:
      // The child is looked up by class rather than remembered; a picker that has none skips the
      // move.
      if (HWND spin = FindWindowExW(hwnd, nullptr, UPDOWN_CLASSW, nullptr))
        MoveWindow(spin, std::max(0, LOWORD(lParam) - 16), 0, 16, HIWORD(lParam), FALSE);
      return 0;
    case WM_VSCROLL:
      // The up-down child steps the focused field.
      if (LOWORD(wParam) == SB_LINEUP || LOWORD(wParam) == SB_LINEDOWN) OnKey(hwnd, p, LOWORD(wParam) == SB_LINEUP ? VK_UP : VK_DOWN);
      return 0;
    case DTM_GETSYSTEMTIME: {
      auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!st) return GDT_ERROR;
      // The caller's structure is left untouched when there is no time to give.
      if (p->none) return GDT_NONE;
      *st = p->value;
      return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
      if (wParam == GDT_NONE) {
        if (!(StyleOf(hwnd) & DTS_SHOWNONE)) return FALSE;
        p->none = true;
        return TRUE;
      }
      auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // The time is checked for validity before its key is compared with the range, and a refusal
      // leaves value and `none` as they were.
      if (wParam != GDT_VALID || !st || !ValidTime(*st) || !PickerInRange(*p, *st)) return FALSE;
      p->value = *st;
      Normalise(p->value);
      p->none = false;
      return TRUE;
    }
    case DTM_SETRANGE: {
      auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // lParam points to two times, the minimum first and the maximum second. Both are checked
      // before anything is stored, so a refused call keeps the old range.
      if ((wParam & (GDTR_MIN | GDTR_MAX)) && !range) return FALSE;
      if ((wParam & GDTR_MIN) && !ValidTime(range[0])) return FALSE;
      if ((wParam & GDTR_MAX) && !ValidTime(range[1])) return FALSE;
      // A flag that is absent removes that bound, so a call with neither flag lifts the range.
      p->hasMin = (wParam & GDTR_MIN) != 0;
      p->hasMax = (wParam & GDTR_MAX) != 0;
      if (p->hasMin) p->min = range[0];
      if (p->hasMax) p->max = range[1];
      // The value is kept inside the range.
      if (p->hasMin && Key(p->value) < Key(p->min)) p->value = p->min;
      if (p->hasMax && Key(p->value) > Key(p->max)) p->value = p->max;
      // A bound may have been copied into the value with whatever weekday the caller left in it,
      // so the weekday is worked out again.
      Normalise(p->value);
      return TRUE;
    }
    case DTM_GETRANGE: {
      auto* range = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!range) return 0;
      range[0] = p->hasMin ? p->min : SYSTEMTIME{};
      range[1] = p->hasMax ? p->max : SYSTEMTIME{};
      return (p->hasMin ? GDTR_MIN : 0) | (p->hasMax ? GDTR_MAX : 0);
    }
    case DTM_SETFORMATW:
      // A null pointer gives an empty format, which brings back the style's default.
      p->format = TextOf(reinterpret_cast<LPCWSTR>(lParam));
      p->field = 0;
      return TRUE;
    case WM_GETTEXT:
      return CopyText(p->none ? std::u16string() : FormatText(hwnd, *p), reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return p->none ? 0 : static_cast<LRESULT>(FormatText(hwnd, *p).size());
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys for moving between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      PaintPicker(hwnd, *p);
      // PaintPicker draws through GetDC, which does not validate the window; the default handling
      // does, and without it WM_PAINT would keep coming.
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR nm{};
      SendNotify(hwnd, &nm, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_KEYDOWN:
      OnKey(hwnd, p, wParam);
      return 0;
    case WM_CHAR:
      OnChar(hwnd, p, static_cast<char16_t>(wParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// Names just the picker's own messages; typing, focus and enabling are covered by
// ChangesEveryControl.
bool PickerChangesLook(HWND, UINT msg, WPARAM) {
  switch (msg) {
    case DTM_SETSYSTEMTIME:
    case DTM_SETFORMATW:
    case DTM_SETRANGE:
      return true;
    default: return false;
  }
}
// Registration happens as this constant is initialised, before any picker can be created by class
// name; its value is not needed afterwards.
[[maybe_unused]] const ATOM kPickerClass =
    mrv::ui::RegisterControlClass(DATETIMEPICK_CLASSW, &RepaintingProc<&PickerProc, &PickerChangesLook>, CS_DBLCLKS);

}  // namespace

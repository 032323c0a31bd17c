// The date and time picker: values set and read with their status, formats, the range, and keyboard
// edits reported with DTN_DATETIMECHANGE while programmatic changes stay silent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../Recorder.h"
#include "ui/TestInput.h"
#include "ui/ctl/DateTimeControl.h"

using mrv::ui::TestInput;
using uitest::Recorder;

namespace {

// Checks the date picker through raw window messages: what it stores, how it formats it, and what
// it tells its parent. A test first calls the fixture's Make, which creates a recording parent and
// the picker and collects change notifications in a shared list; TearDown then destroys the parent
// and with it the picker. Values go in through small helpers that build a SYSTEMTIME without a
// weekday and send it. Simulated keys and clicks go through the input queue helpers instead, so
// the two paths can be compared: the first stays silent, the second notifies.
SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  return st;
}

struct SysDateTimePick32 : ::testing::Test {
  HWND parent = nullptr;
  HWND picker = nullptr;
  // Copies, since the structure behind a notification's lParam is only good while the message is
  // handled.
  std::vector<NMDATETIMECHANGE> changes;

  // Call this first in each test, as TearDown destroys the parent it creates. The handler goes in
  // before the picker exists, so notifications sent during creation would be recorded too. The
  // ASSERT at the end leaves only this function, not the calling test.
  void Make(DWORD style) {
    Recorder::RegisterClasses();
    parent = Recorder::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    Recorder::SetHandler(parent, [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == DTN_DATETIMECHANGE)
        changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(l));
      return std::nullopt;
    });
    picker = CreateWindowExW(0, DATETIMEPICK_CLASSW, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 24, parent,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(picker, nullptr);
  }
  void TearDown() override { DestroyWindow(parent); }

  std::u16string Text() {
    char16_t buffer[64] = {};
    GetWindowTextW(picker, buffer, 64);
    return buffer;
  }
  BOOL Set(const SYSTEMTIME& st) {
    return static_cast<BOOL>(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
  }
};

}  // namespace

TEST_F(SysDateTimePick32, SetAndGetWithStatusAndFormats) {
  Make(DTS_SHOWNONE);
  ASSERT_TRUE(Set(Time(2024, 2, 29, 14, 5, 9)));
  SYSTEMTIME got{};
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_VALID);
  EXPECT_EQ(got.wDay, 29);
  // The value was set with wDayOfWeek 0, so the picker worked the weekday out from the date;
  // Sunday counts as 0.
  EXPECT_EQ(got.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(Text(), u"2/29/2024");
  // The formats cover 24-hour and 12-hour time (14 becomes 2 PM), long and short names, a
  // two-digit year, and quoted text that is copied as it stands.
  struct Case {
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {u"HH:mm:ss", u"14:05:09"},
      {u"h:mm tt", u"2:05 PM"},
      {u"dddd, MMMM dd yy", u"Thursday, February 29 24"},
      {u"'Due' ddd d MMM yyyy", u"Due Thu 29 Feb 2024"},
  };
  for (const auto& c : cases) {
    SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(c.format));
    EXPECT_EQ(Text(), c.text) << std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format));
  }
  EXPECT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_NONE);
  // Without a structure to fill the request is an error, which is distinct from the "none" status
  // just read.
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
  // Invalid values are refused and change nothing; nothing programmatic is notified.
  EXPECT_FALSE(Set(Time(2023, 2, 29)));
  // Month 13 and, below, hour 24 are refused rather than rolled over into the next year or day.
  EXPECT_FALSE(Set(Time(2023, 13, 1)));
  EXPECT_FALSE(Set(Time(2023, 1, 1, 24)));
  EXPECT_TRUE(changes.empty());
}

TEST_F(SysDateTimePick32, NoneNeedsTheStyleAndRangesHold) {
  Make(0);
  Set(Time(2020, 6, 15));
  // Without DTS_SHOWNONE the picker has no empty state, so the request is refused and the date
  // stays.
  EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
  // Element 0 is the minimum and element 1 the maximum. The date tried next, 1 January 2021, is
  // one day past the maximum.
  SYSTEMTIME range[2] = {Time(2020, 1, 1), Time(2020, 12, 31)};
  EXPECT_TRUE(SendMessageW(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
  EXPECT_FALSE(Set(Time(2021, 1, 1)));
  SYSTEMTIME back[2] = {};
  EXPECT_EQ(SendMessageW(picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(back)), GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(back[1].wMonth, 12);
}

TEST_F(SysDateTimePick32, KeyboardEditsNotify) {
  Make(DTS_SHOWNONE);
  SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"HH:mm:ss"));
  Set(Time(2024, 1, 1, 23, 59, 0));
  SetFocus(picker);
  TestInput::Key(VK_UP);  // hour 23 -> 0, inside the field
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].dwFlags, static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(changes[0].st.wHour, 0);
  EXPECT_EQ(Text(), u"00:59:00");
  // Moves from the hours to the minutes, so the two digits typed next replace 59 with 07 and leave
  // the hour and seconds alone.
  TestInput::Key(VK_RIGHT);
  TestInput::TypeText(u"07");
  EXPECT_EQ(Text(), u"00:07:00");
  // Space switches the picker to "none", which the DTS_SHOWNONE style allows, and the user's
  // change is notified with that status.
  TestInput::Key(VK_SPACE);
  EXPECT_EQ(changes.back().dwFlags, static_cast<DWORD>(GDT_NONE));
  SYSTEMTIME got{};
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_NONE);
}

TEST_F(SysDateTimePick32, TellsItsParentWhenItGainsAndLosesTheFocus) {
  Make(0);
  HWND other = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 40, 80, 20, parent, nullptr, nullptr, nullptr);
  std::vector<UINT> codes;
  Recorder::SetHandler(parent, [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // The cast is made for every message, but the pointer is read only after the WM_NOTIFY test,
    // because other messages carry something else in lParam.
    auto* h = reinterpret_cast<NMHDR*>(l);
    if (m == WM_NOTIFY && h->hwndFrom == picker) codes.push_back(h->code);
    return std::nullopt;
  });
  // Puts the focus elsewhere first, so that the click really makes the picker gain it.
  SetFocus(other);
  TestInput::Click(picker, POINT{4, 6});
  SetFocus(other);
  EXPECT_EQ(codes, (std::vector<UINT>{static_cast<UINT>(NM_SETFOCUS), static_cast<UINT>(NM_KILLFOCUS)}));
}

// The tab control: items and their values, silent programmatic selection, user changes refusable by the
// parent, tab rectangles from fixed metrics, and out-of-range indexes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../Recorder.h"
#include "ui/TestInput.h"
#include "ui/ctl/TabControl.h"

using mrv::ui::TabControlMetrics;
using mrv::ui::TestInput;
using uitest::Recorder;

namespace {

// Drives a tab control with TCM messages, clicks and keys, and checks the answers together with
// the notifications its parent receives. The parent's handler appends each WM_NOTIFY code to codes
// and, while refuse is set, answers TCN_SELCHANGING with TRUE to forbid the change. Changes made
// by message must leave codes empty, while changes by the user must produce a fixed series. The
// list only grows, so a test clears it before each further action whose series it compares.
struct SysTabControl32 : ::testing::Test {
  HWND parent = nullptr;
  HWND tabs = nullptr;
  std::vector<UINT> codes;
  bool refuse = false;

  void SetUp() override {
    Recorder::RegisterClasses();
    parent = Recorder::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300);
    // The handler is in place before the tab control exists, so nothing the control sends from its
    // creation on goes unrecorded.
    Recorder::SetHandler(parent, [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m != WM_NOTIFY) return std::nullopt;
      auto* h = reinterpret_cast<NMHDR*>(l);
      codes.push_back(h->code);
      return h->code == TCN_SELCHANGING && refuse ? TRUE : 0;
    });
    tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, parent, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(tabs, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent);
    TestInput::Reset();
  }

  // Answers the index the tab really got, which can differ from at, or -1 on failure. The cast is
  // needed because the structure also serves for reading text into a buffer and so holds a
  // non-const pointer.
  int Insert(int at, const char16_t* text, LPARAM data) {
    TCITEMW it{};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.pszText = const_cast<LPWSTR>(text);
    it.lParam = data;
    return static_cast<int>(SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&it)));
  }
  RECT Rect(int i) {
    RECT r{};
    // A failed lookup is reported but still returns, with a rectangle of zeros.
    EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  void ClickTab(int i) {
    RECT r = Rect(i);
    TestInput::Click(tabs, POINT{r.left + 3, r.top + 3});
  }
};

}  // namespace

TEST_F(SysTabControl32, ItemsKeepTextAndValue) {
  EXPECT_EQ(Insert(0, u"Part", 100), 0);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);  // the first tab becomes current
  EXPECT_EQ(Insert(5, u"Assembly", 200), 1);             // past the end appends
  // The order is now Drawing, Part, Assembly. Part was current at 0 and has moved to 1, so the
  // current index follows the tab, not the position.
  EXPECT_EQ(Insert(0, u"Drawing", 300), 0);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);  // the current tab moved along
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
  char16_t buffer[32] = {};
  TCITEMW it{};
  it.mask = TCIF_TEXT | TCIF_PARAM;
  it.pszText = buffer;
  it.cchTextMax = 32;
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(std::u16string(buffer), u"Assembly");
  EXPECT_EQ(it.lParam, 200);
  EXPECT_TRUE(codes.empty());

  // Out of range: the Windows failure values.
  EXPECT_FALSE(SendMessageW(tabs, TCM_GETITEMW, 3, reinterpret_cast<LPARAM>(&it)));
  EXPECT_FALSE(SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it)));
  EXPECT_FALSE(SendMessageW(tabs, TCM_DELETEITEM, 7, 0));
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 9, 0), -1);
  EXPECT_EQ(Insert(-1, u"x", 0), -1);
  RECT r{};
  EXPECT_FALSE(SendMessageW(tabs, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));

  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), 1);  // answers the previous one, silently
  EXPECT_TRUE(codes.empty());
  // Assembly, at index 2, is both the current and the last tab. Deleting it selects no neighbour,
  // so the current index becomes -1.
  EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEITEM, 2, 0));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), -1);
  EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
}

// The same click is tried with the parent allowing the change and then refusing it. A refusal
// drops TCN_SELCHANGE and keeps the selection, but NM_CLICK still arrives.
TEST_F(SysTabControl32, UserClickChangesTabUnlessRefused) {
  Insert(0, u"One", 1);
  Insert(1, u"Two", 2);
  ClickTab(1);
  EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);

  codes.clear();
  refuse = true;
  TestInput::Reset();
  ClickTab(0);
  EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);

  refuse = false;
  codes.clear();
  // The key goes to the focused window, so the control needs the focus first. Left then moves from
  // tab 1 to tab 0.
  SetFocus(tabs);
  TestInput::Key(VK_LEFT);
  EXPECT_EQ(codes, (std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(SysTabControl32, RectanglesFromFixedMetrics) {
  Insert(0, u"A", 0);
  Insert(1, u"Estimate", 0);
  const int m = TabControlMetrics::kMargin;
  RECT a = Rect(0), b = Rect(1);
  EXPECT_EQ(a.left, m);
  EXPECT_EQ(a.right - a.left, TabControlMetrics::kDefaultMinTabWidth);  // short text: the minimum width
  EXPECT_EQ(b.left, a.right);
  // "Estimate" has 8 characters, so its tab is eight character widths plus the padding on both
  // sides, with no font measuring involved.
  EXPECT_EQ(b.right - b.left, 8 * TabControlMetrics::kCharWidth + 2 * TabControlMetrics::kDefaultPaddingX);
  EXPECT_EQ(a.bottom - a.top, TabControlMetrics::kDefaultHeight);

  // Answers the old minimum. With the minimum down to 10, "A" shrinks to one character width plus
  // its padding.
  EXPECT_EQ(SendMessageW(tabs, TCM_SETMINTABWIDTH, 0, 10), TabControlMetrics::kDefaultMinTabWidth);
  // Only the height of 26 takes effect at once; the width of 250 waits until TCS_FIXEDWIDTH is set
  // below.
  SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(250, 26));
  a = Rect(0);
  EXPECT_EQ(a.right - a.left, TabControlMetrics::kCharWidth + 2 * TabControlMetrics::kDefaultPaddingX);
  EXPECT_EQ(a.bottom - a.top, 26);
  SetWindowLongPtrW(tabs, GWL_STYLE, GetWindowLongPtrW(tabs, GWL_STYLE) | TCS_FIXEDWIDTH);
  EXPECT_EQ(Rect(1).right - Rect(1).left, 250);

  TCHITTESTINFO hti{{Rect(1).left + 1, 5}, 0};
  EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti)), 1);
  EXPECT_EQ(hti.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  // At y 150 the point is far below the row of tabs, so no tab is hit.
  hti.pt = POINT{5, 150};
  EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti)), -1);
  EXPECT_EQ(hti.flags, static_cast<UINT>(TCHT_NOWHERE));

  RECT page{0, 0, 400, 200};
  // FALSE turns the control's rectangle into the page area below the tabs, and TRUE turns it back,
  // so the round trip must end at the original edges.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  EXPECT_GT(page.top, 26);
  SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page.top, 0);
  EXPECT_EQ(page.right, 400);
}

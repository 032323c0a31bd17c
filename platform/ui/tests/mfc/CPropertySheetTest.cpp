// CPropertySheet: pages made on first activation, OK applying the made pages (a refusal keeps the sheet
// open), the pre-create callback and the header flags, the tab strip switching pages by mouse and Ctrl+Tab.
#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "ui/ctl/TabControl.h"
#include "ui/mfc/CPropertySheet.h"

using namespace mfctest;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace {

class Page : public CPropertyPage {
 public:
  explicit Page(const char* name, BOOL accept = TRUE, const char16_t* title = u"Page")
      : m_name(name), m_accept(accept) {
    // The title becomes the label of the page's tab, and 100 is the id by which the tab test finds
    // the edit for its focus checks.
    InitModalIndirect(Layout(WS_CHILD, {Item(u"MfcTestEdit", 100, WS_TABSTOP | WS_VISIBLE)}, title));
  }
  // FALSE keeps the sheet on this page. The flag is public so that a script can change it while
  // the sheet is open.
  BOOL OnKillActive() override { return m_leave; }
  BOOL m_leave = TRUE;
  BOOL OnSetActive() override {
    Log().push_back({m_name + ".active", 0, 0});
    return TRUE;
  }
  BOOL OnApply() override {
    Log().push_back({m_name + ".apply", 0, 0});
    if (!m_accept) {
      m_accept = TRUE;  // the second try goes through
      return FALSE;
    }
    return TRUE;
  }
  void OnReset() override { Log().push_back({m_name + ".reset", 0, 0}); }

 private:
  std::string m_name;
  BOOL m_accept;
};

// Reduces the log to its who fields, where Page stores its name and event, such as "first.apply";
// the two numbers in those entries are just zeros.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Logged& l : Log()) names.push_back(l.who);
  return names;
}

// Bit 1 marks the pre-create call and bit 2 the initialised call, so 3 means that both came. It is
// a global because the callback is a plain function that cannot capture anything.
int g_callbackFlags = 0;
int SheetCallback(HWND hwnd, UINT msg, LPARAM lParam) {
  if (msg == PSCB_PRECREATE) {
    EXPECT_EQ(hwnd, nullptr);
    // No window exists yet at this point. lParam points to the sheet's layout, which is changed in
    // place, so the font is set before the window is built.
    CDialogTemplate(reinterpret_cast<mrv::res::DialogLayout*>(lParam)).SetFont(u"Tahoma", 8);
    g_callbackFlags |= 1;
  } else if (msg == PSCB_INITIALIZED) {
    EXPECT_NE(hwnd, nullptr);
    g_callbackFlags |= 2;
  }
  return 0;
}

using CPropertySheetTest = MfcTest;

}  // namespace

TEST_F(CPropertySheetTest, PagesAreMadeOnFirstActivationAndOkAppliesThem) {
  Page first("first"), second("second", FALSE), third("third");
  CPropertySheet sheet(u"Costing Options");
  sheet.m_psh.dwFlags |= PSH_HASHELP | PSH_USECALLBACK | PSH_NOAPPLYNOW;
  sheet.m_psh.pfnCallback = &SheetCallback;
  // 0x380 is PSH_HASHELP (0x200), PSH_USECALLBACK (0x100) and PSH_NOAPPLYNOW (0x80) together.
  EXPECT_EQ(sheet.m_psh.dwFlags & 0x380u, 0x380u);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.AddPage(&third);
  g_callbackFlags = 0;
  ModalRunner::Expect([&](ModalContext& ctx) {
    EXPECT_EQ(ctx.Record().caption, u"Costing Options");
    EXPECT_NE(first.m_hWnd, nullptr);
    EXPECT_EQ(second.m_hWnd, nullptr);  // not yet shown
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_NE(second.m_hWnd, nullptr);
    EXPECT_FALSE(first.IsWindowVisible());
    sheet.PressButton(IDOK);  // second refuses once: the sheet stays on it
    EXPECT_TRUE(::IsWindow(ctx.Window()));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(g_callbackFlags, 3);
  // The first OK applies first and is then refused by second; the next OK starts over, so first is
  // applied twice. The third page was never shown, so it is not asked at all.
  EXPECT_EQ(Names(), (std::vector<std::string>{"first.active", "second.active", "first.apply", "second.apply",
                                               "first.apply", "second.apply"}));
  EXPECT_EQ(third.m_hWnd, nullptr);
  EXPECT_EQ(first.m_hWnd, nullptr);  // the pages went with the sheet
}

TEST_F(CPropertySheetTest, CancelResetsTheMadePagesAndEscapeCancels) {
  Page first("first"), second("second");
  // The sheet opens on index 1. The first page is therefore never made, and cancelling resets only
  // the second.
  CPropertySheet sheet(u"Options", nullptr, 1);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  ModalRunner::Expect([&](ModalContext&) {
    EXPECT_EQ(sheet.GetActivePage(), &second);
    mrv::ui::TestInput::Key(VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(Names(), (std::vector<std::string>{"second.active", "second.reset"}));
}

namespace {
CString TabText(HWND tabs, int i) {
  char16_t text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  ::SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  return text;
}

void ClickTab(HWND tabs, int i) {
  RECT r{};
  ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  // The middle of the tab's rectangle is clicked, well away from the edges shared with its
  // neighbours.
  mrv::ui::TestInput::Click(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}
}  // namespace

TEST_F(CPropertySheetTest, TabStripSwitchesPagesByClickAndCtrlTabUnlessThePageRefusesToLeave) {
  Page first("first", TRUE, u"Costing"), second("second", TRUE, u"Defaults"), third("third", TRUE, u"Units");
  third.m_leave = FALSE;
  CPropertySheet sheet(u"Options");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.AddPage(&third);
  ModalRunner::Expect([&](ModalContext&) {
    HWND tabs = sheet.GetTabControl();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(TabText(tabs, 0), u"Costing");
    EXPECT_EQ(TabText(tabs, 2), u"Units");
    // The page lies in the strip's display area, below its row of tabs.
    RECT strip{}, page{}, area{};
    ::GetWindowRect(tabs, &strip);
    ::GetWindowRect(first.m_hWnd, &page);
    // With FALSE, TCM_ADJUSTRECT turns the strip's window rectangle into the display area in
    // place. Starting from screen coordinates keeps the result comparable with the page's
    // rectangle.
    area = strip;
    ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(page.left, area.left);
    EXPECT_EQ(page.top, area.top);
    EXPECT_GT(page.top, strip.top);

    // Three views of the active page must agree: the sheet's index, the strip's selection and the
    // visible window. The handle is tested first because a page has none until it is first
    // activated.
    auto shown = [&](int index, Page& p) {
      EXPECT_EQ(sheet.GetActiveIndex(), index);
      EXPECT_EQ(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0), index);
      EXPECT_TRUE(p.m_hWnd && p.IsWindowVisible());
    };
    ::SetFocus(::GetDlgItem(first.m_hWnd, 100));
    ClickTab(tabs, 1);
    shown(1, second);
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(second.m_hWnd, 100));  // the focus moves with the page
    mrv::ui::TestInput::KeyWith(VK_CONTROL, VK_TAB);
    shown(2, third);
    // The last page refuses to be left: neither a click nor Ctrl+Shift+Tab takes its tab away.
    ClickTab(tabs, 0);
    shown(2, third);
    // Shift is held around the Ctrl+Tab to ask for the previous page. It has to be released again,
    // or the later Ctrl+Tab would go backwards instead of round to the first page.
    mrv::ui::TestInput::KeyDown(VK_SHIFT);
    mrv::ui::TestInput::KeyWith(VK_CONTROL, VK_TAB);
    mrv::ui::TestInput::KeyUp(VK_SHIFT);
    shown(2, third);
    third.m_leave = TRUE;
    mrv::ui::TestInput::KeyWith(VK_CONTROL, VK_TAB);  // round to the first
    shown(0, first);
    sheet.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// The themed label: end-ellipsis fitting and refit on resize, full-text measuring, theme colours.
#include <gtest/gtest.h>

#include <memory>

#include "TestWindows.h"
#include "mvcDrawItem.h"
#include "mvcStatic.h"
#include "ui/WinUser.h"
#include "ui/draw/TextMeasure.h"
#include "ui/draw/WinGdi.h"

namespace {

// An MFC parent, so that colour requests are reflected to the label.
struct StaticFixture {
  // Each unit 7 pixels wide, a line 14 high, unless a test asks for real fonts.
  StaticFixture() {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    RegisterTestClass(u"mvcStaticTestParent", ::DefWindowProcW);
    parent.CreateEx(0, u"mvcStaticTestParent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 100), nullptr,
                    0);
    label.Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &parent, 100);
  }
  ~StaticFixture() {
    parent.DestroyWindow();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  CString Shown() const {
    CString text;
    label.GetWindowText(text);
    return text;
  }
  CWnd parent;
  mvcStatic label;
};

class FakeDrawItem : public mvcDrawItemInterface {
 public:
  void DrawItem(HDC, const RECT&, short, short, short, short, long, short, short, short) override {}
  void DrawItem2(HDC, const RECT&, short, short) override {}
  void DrawItem3(HDC, const RECT&, short, short) override {}
  uint32_t GetHostColor3() override { return 0xFF102030; }  // ARGB
  void RefreshHostSettings(VARIANT*, VARIANT) override {}
  uint32_t GetHostColor1() override { return 0xFFA0B0C0; }
};

struct DrawItemScope {
  explicit DrawItemScope(std::shared_ptr<mvcDrawItemInterface> item) { SetDrawItem(std::move(item)); }
  ~DrawItemScope() { SetDrawItem(nullptr); }
};

}  // namespace

TEST(mvcStatic, JoinedTextIsShortenedToTheWidthAndRefitOnResize) {
  StaticFixture f;
  f.label.SetText(u"Material cost per sheet");
  f.label.SetSuffix(u" (EUR)");
  const CString full = u"Material cost per sheet (EUR)";
  EXPECT_EQ(f.Shown(), CString(u"Material..."));  // 8 units and the ellipsis fill 77 of the 80 pixels
  EXPECT_EQ(f.label.GetTextWidth(), 29 * 7);     // the full text, not the shortened one
  EXPECT_EQ(f.label.GetTextHeight(), 14);

  f.label.SetWindowPos(nullptr, 0, 0, 380, 20, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(f.Shown(), full);

  // However narrow, at least one character stays in front of the ellipsis.
  f.label.SetWindowPos(nullptr, 0, 0, 2, 20, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(f.Shown(), CString(u"M..."));
}

TEST(mvcStatic, FontsFollowTheRequestedSize) {
  StaticFixture f;
  mrv::ui::TextMeasure::SetRealFonts();
  f.label.SetText(u"Total");
  const int plain = f.label.GetTextHeight();
  f.label.SetBoldFont(30);
  HFONT bold = reinterpret_cast<HFONT>(f.label.SendMessage(WM_GETFONT));
  LOGFONTW logFont{};
  ASSERT_TRUE(::GetObjectW(bold, sizeof(logFont), &logFont));
  EXPECT_EQ(logFont.lfHeight, 30);
  EXPECT_EQ(logFont.lfWeight, FW_BOLD);
  EXPECT_GT(f.label.GetTextHeight(), plain);

  f.label.SetPointFont(12);
  HFONT point = reinterpret_cast<HFONT>(f.label.SendMessage(WM_GETFONT));
  ASSERT_NE(point, bold);
  ASSERT_TRUE(::GetObjectW(point, sizeof(logFont), &logFont));
  EXPECT_EQ(logFont.lfWeight == FW_BOLD, false);
}

TEST(mvcStatic, ColoursComeFromTheThemeOrTheSystem) {
  StaticFixture f;
  HDC dc = ::GetDC(f.label.m_hWnd);
  auto request = [&] {
    return reinterpret_cast<HBRUSH>(
        f.parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(f.label.m_hWnd)));
  };
  HBRUSH brush = request();
  ASSERT_NE(brush, nullptr);
  LOGBRUSH logBrush{};
  ASSERT_TRUE(::GetObjectW(brush, sizeof(logBrush), &logBrush));
  // Without the host's colours: the system's text on the dialog face, never black on black.
  EXPECT_EQ(logBrush.lbColor, ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(::GetTextColor(dc), ::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);

  DrawItemScope scope(std::make_shared<FakeDrawItem>());
  brush = request();
  ASSERT_TRUE(::GetObjectW(brush, sizeof(logBrush), &logBrush));
  EXPECT_EQ(logBrush.lbColor, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(::GetTextColor(dc), RGB(0xA0, 0xB0, 0xC0));
  ::ReleaseDC(f.label.m_hWnd, dc);
}

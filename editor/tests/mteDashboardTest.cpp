// The machining pages' dashboard (controls per kind, bold labels, unit suffixes, the two-column layout)
// and the main window's command panel layout.
#include "mteTemplateEditorTestSupport.h"
#include "shell/mteCommandPanel.h"
#include "shell/mteDashboard.h"

#include "mvuTextHelpers.h"
#include "ui/ctl/CButton.h"
#include "ui/WinUser.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteDashboardTestFile {

using Weldment::mteCommandPanel;
using Weldment::mteDashboard;

namespace {

struct DashboardFixture {
  explicit DashboardFixture(int kind) : dashboard(&top.window, mtetest::ShellModule(), nullptr, kind) {
    units->system = 7;
    EXPECT_TRUE(dashboard.Create(mteDashboard::kDialogId, &top.window));
    dashboard.MoveWindow(0, 0, 420, 280);
    dashboard.ShowWindow(SW_SHOW);
  }
  bool Visible(UINT id) { return ::IsWindowVisible(::GetDlgItem(dashboard.m_hWnd, static_cast<int>(id))) != FALSE; }
  CString Text(UINT id) {
    CString text;
    dashboard.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  RECT Rect(UINT id) {
    RECT rect{};
    HWND control = ::GetDlgItem(dashboard.m_hWnd, static_cast<int>(id));
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dashboard.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  HFONT Font(UINT id) {
    return reinterpret_cast<HFONT>(::SendMessageW(::GetDlgItem(dashboard.m_hWnd, static_cast<int>(id)), WM_GETFONT, 0, 0));
  }

  std::shared_ptr<mtetest::FakeUnitSystem> units = std::make_shared<mtetest::FakeUnitSystem>();
  mtetest::ServicesScope services{{nullptr, nullptr, units, mtetest::ShellModule()}};
  mtetest::ShellScope shell;
  mtetest::TopWindow top;
  mteDashboard dashboard;
};

}  // namespace

TEST(mteDashboard, ControlsShownAndBoldByKind) {
  struct Case {
    int kind;
    std::vector<UINT> hidden;
    std::vector<UINT> shown;
    std::vector<UINT> bold;
    std::vector<UINT> plain;
  } cases[] = {
      {0, {4087, 4088, 4091, 4089, 4090, 4080}, {4074, 4077, 33053, 33072, 33073}, {4074, 4077, 33072, 4079}, {4081, 4088}},
      {1,
       {4084, 4085, 4087, 4077, 4078, 4088, 4091, 4089, 4090, 33049, 33050, 33051, 33052, 33053, 33072, 33073},
       {4074, 4080, 4081, 4086},
       {4074, 4075, 4076, 4079},
       {4077, 33072}},
      {2, {4074, 4081, 4080, 33053, 33072, 33073}, {4084, 4088, 4091}, {4088, 33049, 4079}, {4081, 33072}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    DashboardFixture f(c.kind);
    HFONT bold = f.Font(4075);
    ASSERT_NE(bold, nullptr);
    for (UINT id : c.hidden) EXPECT_FALSE(f.Visible(id)) << id;
    for (UINT id : c.shown) EXPECT_TRUE(f.Visible(id)) << id;
    for (UINT id : c.bold) EXPECT_EQ(f.Font(id), bold) << id;
    for (UINT id : c.plain) EXPECT_NE(f.Font(id), bold) << id;
    if (c.kind == 2) {
      EXPECT_EQ(f.Text(4084), CString(u"#4376"));
    }
  }
}

TEST(mteDashboard, UnitSuffixIsReplacedNotDoubled) {
  struct Case {
    const char16_t* text;
    const char16_t* result;
  } cases[] = {
      {u"Length", u"Length (mm)"},
      {u"Length (in)", u"Length (mm)"},
      {u"Rate (in) (h)", u"Rate (mm)"},
      {u"(in)", u"(in) (mm)"},  // a parenthesis at the start is part of the label
      {u"", u" (mm)"},
  };
  for (const Case& c : cases) EXPECT_EQ(mteDashboard::WithUnitSuffix(c.text, u"mm"), CString(c.result)) << CString(c.text).ToUtf8();

  DashboardFixture f(0);
  f.dashboard.SetNumberFormat(u",", u";", 1);
  f.dashboard.UpdateTexts();
  f.dashboard.UpdateTexts();
  EXPECT_EQ(f.units->system, 1);
  EXPECT_EQ(f.Text(4081), CString(u"#4081 (u0)"));
  EXPECT_EQ(f.Text(4082), CString(u"#4082 (u0/u8)"));
  EXPECT_EQ(f.Text(4083), CString(u"#4083 (u14/u9)"));
  EXPECT_EQ(f.Text(4086), CString(u"#4086 (u11/u9)"));
  f.dashboard.SetNumberFormat(u".", u",", 0);
  f.dashboard.UpdateTexts();
  EXPECT_EQ(f.units->system, 0);
  EXPECT_EQ(f.Text(4083), CString(u"#4083 (u0/u9)"));
}

TEST(mteDashboard, LayoutPlacesTwoColumnsAndWidensLabelsOnce) {
  DashboardFixture f(0);
  const RECT first = f.Rect(4075);
  const int width = first.right - first.left;
  EXPECT_EQ(first.left, 5);
  EXPECT_GT(width, 100);
  // Column one runs top-down with a gap of 8: 4074 at -5 + 8, 4075 below it.
  EXPECT_EQ(f.Rect(4074).top, 3);
  EXPECT_EQ(first.top, f.Rect(4074).bottom + 8);
  EXPECT_EQ(f.Rect(33049).left, 25);
  // Column two starts from the middle, clear of column one.
  EXPECT_GE(f.Rect(4081).left, first.right);
  EXPECT_EQ(f.Rect(4081).top, 3);
  // The bottom label sits 30 pixels above the bottom edge, + the gap.
  EXPECT_EQ(f.Rect(33053).top, 280 - 30 + 8);
  // A widened label ends at the panel's right edge, not beyond it.
  for (UINT id : {4074u, 4075u, 4081u, 4083u, 4086u}) EXPECT_LE(f.Rect(id).right, 420) << id;
  // Resizing again keeps the widths.
  f.dashboard.MoveWindow(0, 0, 500, 220);
  f.dashboard.MoveWindow(0, 0, 420, 280);
  EXPECT_EQ(f.Rect(4075).right - f.Rect(4075).left, width);
}

TEST(mteCommandPanel, ButtonsStayRightAlignedAndMissingOnesAreSkipped) {
  mtetest::ShellScope shell;
  mtetest::TopWindow top;
  mteCommandPanel panel(&top.window, mtetest::ShellModule(), nullptr);
  ASSERT_TRUE(panel.Create(mteCommandPanel::kDialogId, &top.window));
  std::vector<std::unique_ptr<CButton>> buttons;
  auto add = [&](UINT id, RECT rect) {
    buttons.push_back(std::make_unique<CButton>());
    buttons.back()->Create(u"b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, &panel, id);
  };
  auto rect = [&](UINT id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(panel.m_hWnd, static_cast<int>(id)), &r);
    ::MapWindowPoints(nullptr, panel.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // Without 4034 nothing moves.
  add(4030, RECT{0, 0, 50, 10});
  panel.MoveWindow(0, 0, 600, 30);
  EXPECT_EQ(rect(4030).left, 0);
  add(4031, RECT{0, 0, 50, 10});
  add(4032, RECT{0, 0, 50, 10});
  add(4034, RECT{0, 0, 80, 12});
  panel.MoveWindow(0, 0, 640, 30);
  EXPECT_EQ(rect(4034).left, 640 - 10 - 80);
  EXPECT_EQ(rect(4034).top, 6);
  // 4033 is missing: its place stays empty and the others keep stepping left, all of 4034's size.
  EXPECT_EQ(rect(4032).left, 550 - 2 * 90);
  EXPECT_EQ(rect(4031).left, 550 - 3 * 90);
  EXPECT_EQ(rect(4030).left, 550 - 4 * 90);
  EXPECT_EQ(rect(4030).right - rect(4030).left, 80);
  EXPECT_EQ(rect(4030).top, 6);
}

}  // namespace mteDashboardTestFile

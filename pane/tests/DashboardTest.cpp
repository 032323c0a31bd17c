// The dashboard: breakdown row texts and visibility, the header's title and collapse click, the
// comparison's change, arrow and bars (no division by zero), the bar animation on the test clock, the
// report commands, the container's stacking and its captured picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PaneTestSupport.h"
#include "dashboard/DashboardDialog.h"
#include "dashboard/DashboardParts.h"
#include "ui/TestClock.h"
#include "ui/TestInput.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace dashboard_test {

namespace {

using namespace Weldment;

// Drives the dashboard's dialogs through their setters and through clicks, then reads the results
// back from the controls by id. Two plain tests call the row text and bar functions directly; the
// fixture tests start with a newly made dialog on a manual clock. Time there moves by
// TestClock::Advance, and Pump then lets the waiting timers and input run, so values in
// mid-animation can be checked exactly. The control helpers take the part that holds the control
// (breakdown, comparison or commands), not the dashboard around it.
std::string Utf8(const CString& text) { return text.ToUtf8(); }

// A missing control gives an empty string, the same as a control without text.
std::string TextOf(CWnd* parent, int id) {
  CString text;
  if (CWnd* item = parent->GetDlgItem(id)) item->GetWindowText(text);
  return text.ToUtf8();
}

// Reads the control's own WS_VISIBLE bit, not IsWindowVisible, so the answer does not depend on
// whether the parents are shown. A missing control counts as hidden.
bool Shown(CWnd* parent, int id) {
  CWnd* item = parent->GetDlgItem(id);
  return item && (item->GetStyle() & WS_VISIBLE) != 0;
}

TEST(BreakdownRowTexts, AmountsAndShares) {
  struct Case {
    double amount, total;
    bool signedRow;
    const char* amountText;
    const char* percent;
  };
  // The share is amount / total * 100, so 2e6 of 1 gives 2e8. It is expected as "2e+8", without
  // the padded exponent that printf would write ("2e+08"). The amount of a signed row drops its
  // minus while the percent keeps it.
  const Case cases[] = {
      {25.0, 100.0, false, "[25.00]", "25%"},
      {25.0, 0.0, false, "[25.00]", "0%"},         // total 0: no share
      {-5.0, 100.0, true, "[5.00]", "-5%"},        // a discount shows its magnitude
      {1e-9, 100.0, true, "", ""},                 // no markup: empty
      {0.05, 100.0, true, "[0.05]", "0%"},         // a share below 0.1 shows as 0
      {2e6, 1.0, false, "[2000000.00]", "2e+8%"},
  };
  for (const Case& c : cases) {
    const BreakdownTexts texts = BreakdownRowTexts(c.amount, c.total, c.signedRow);
    EXPECT_EQ(Utf8(texts.amount), c.amountText) << c.amount;
    EXPECT_EQ(Utf8(texts.percent), c.percent) << c.amount;
  }
}

TEST(ComputeBars, WidthsAndColourNeverDivideByZero) {
  struct Case {
    double current, reference;
    int upper, lower;
    bool red;
  };
  // The larger value takes the full width of 100 and the other is scaled to it: 25 against 50
  // gives 50 and 100. Red needs a current cost above the reference, so equal costs are not red.
  // Values as small as 1e-9 count as 0, otherwise the last case would draw bars of 20 and 100.
  const Case cases[] = {
      {50.0, 0.0, 100, 0, true},    // reference 0, cost 50
      {50.0, 50.0, 100, 100, false},
      {25.0, 50.0, 50, 100, false},  // below the baseline: green and shorter
      {0.0, 0.0, 0, 0, false},       // both 0: no bars
      {1e-9, 5e-9, 0, 0, false},
  };
  for (const Case& c : cases) {
    const BarWidths bars = ComputeBars(100, c.current, c.reference, c.current, false);
    EXPECT_EQ(bars.upper, c.upper) << c.current << " vs " << c.reference;
    EXPECT_EQ(bars.lower, c.lower) << c.current << " vs " << c.reference;
    EXPECT_EQ(bars.upperRed, c.red) << c.current << " vs " << c.reference;
  }
  // The change is (current - reference) / reference * 100, so 25 against 50 is -50. A reference of
  // about 0 gives a fixed 100 instead of a division, even when the current cost is 0, as the last
  // line shows.
  EXPECT_DOUBLE_EQ(ChangePercent(50.0, 0.0), 100.0);
  EXPECT_DOUBLE_EQ(ChangePercent(50.0, 50.0), 0.0);
  EXPECT_DOUBLE_EQ(ChangePercent(25.0, 50.0), -50.0);
  EXPECT_DOUBLE_EQ(ChangePercent(0.0, 1e-9), 100.0);
}

class DashboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock turns manual before the dialog exists, so that nothing the dialog does while it is
    // being created runs on real time.
    mrv::ui::TestClock::SetManual(true, 0);
    dashboard = std::make_unique<DashboardDialog>(env.module, nullptr);
    ASSERT_TRUE(dashboard->CreateDashboard(&env.parent));
    dashboard->SetWindowPos(nullptr, 0, 0, 300, 600, SWP_NOZORDER);
    dashboard->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The dialog goes first, while the clock is still manual and the environment it was created
    // from is still alive.
    dashboard.reset();
    mrv::ui::TestClock::SetManual(false);
  }
  void ClickReportButtons(bool fedHidden);
  // Runs the animation's timer for `ticks` periods.
  void Tick(int ticks) {
    // One period at a time with a pump after each, so that a timer step is handled before the
    // clock moves on. A single large advance could fold several steps into one.
    for (int i = 0; i < ticks; ++i) {
      mrv::ui::TestClock::Advance(kDiagramPeriodMs);
      mrv::ui::TestInput::Pump();
    }
  }

  // Declared before the dashboard, so it is destroyed after it; the dialog uses this module and
  // parent window.
  panetest::PaneEnvironment env;
  std::unique_ptr<DashboardDialog> dashboard;
};

TEST_F(DashboardTest, PartBreakdownRows) {
  DashboardBreakdownDialog* rows = dashboard->GetBreakdown();
  // The first argument is the total, so 40 and 50 of 100 read 40% and 50%. The -1 stands for no
  // tooling and the last false for a single body, which hides rows 3041 and 3380.
  dashboard->SetPartBreakdown(100.0, 40.0, 50.0, 10.0, -1.0, 0.0, true, false);
  EXPECT_EQ(TextOf(rows, 3035), "[40.00]");
  EXPECT_EQ(TextOf(rows, 3038), "40%");
  EXPECT_EQ(TextOf(rows, 3039), "50%");
  EXPECT_EQ(TextOf(rows, 3034), Utf8(env.Text(3012)));
  EXPECT_FALSE(Shown(rows, 3041)) << "no tooling";
  EXPECT_FALSE(Shown(rows, 3380)) << "a single body";
  EXPECT_TRUE(Shown(rows, 3034));
  // The same dialog is fed again, so rows hidden by the first call must come back. The markup of
  // -10 switches the caption from text 3012 to 3132, and the amount shows without its sign.
  dashboard->SetPartBreakdown(90.0, 40.0, 60.0, -10.0, 5.0, 0.0, true, true);
  EXPECT_EQ(TextOf(rows, 3034), Utf8(env.Text(3132))) << "a discount";
  EXPECT_EQ(TextOf(rows, 3037), "[10.00]");
  EXPECT_TRUE(Shown(rows, 3041));
  EXPECT_TRUE(Shown(rows, 3380));
  // The title keeps inside the breakdown's width.
  CRect title, client;
  // GetWindowRect answers in screen coordinates; they must be converted before they can be
  // compared with the client rectangle.
  rows->GetDlgItem(3031)->GetWindowRect(&title);
  rows->ScreenToClient(&title);
  rows->GetClientRect(&client);
  EXPECT_LE(title.right, client.right);
  // A total of 0 must give "0%", not the result of a division by zero.
  dashboard->SetPartBreakdown(0.0, 0.0, 0.0, 0.0, -1.0, 0.0, false, false);
  EXPECT_EQ(TextOf(rows, 3038), "0%");
  EXPECT_FALSE(Shown(rows, 3034));
  // A part without a figure keeps the captions and shows no amounts, the multibody row's too.
  dashboard->SetPartBreakdown(0.0, 0.0, 0.0, 0.0, -1.0, 0.0, false, true, true);
  // The last argument, true in this call, is what blanks the texts: the call before it had zero
  // amounts too, and still showed "0%".
  for (int amount : {3035, 3038, 3036, 3039, 3383, 3386}) EXPECT_EQ(TextOf(rows, amount), "") << amount;
  EXPECT_TRUE(Shown(rows, 3032));
  // Switching to an assembly on the same dialog must hide the part's caption 3032 as well as show
  // the assembly's 3392.
  dashboard->SetAssemblyBreakdown(100.0, 30.0, 70.0, 0.0, 0.0, 0.0, false);
  EXPECT_EQ(rows->GetMode(), 2);
  EXPECT_FALSE(Shown(rows, 3032));
  EXPECT_TRUE(Shown(rows, 3392));
  EXPECT_FALSE(Shown(rows, 3382)) << "third value below 1e-8";
}

TEST_F(DashboardTest, ComparisonArrowsAndAnimation) {
  DashboardComparisonDialog* comparison = dashboard->GetComparison();
  // The reference is 0, so the change is the fixed 100% and the arrow points up.
  dashboard->SetCosts(50.0, 0.0, false);
  EXPECT_EQ(Utf8(comparison->GetPercentText()), "100%");
  EXPECT_TRUE(comparison->IsArrowUp());
  HorizontalDiagram& diagram = comparison->GetDiagram();
  EXPECT_TRUE(diagram.IsAnimating());
  // 15 ticks bring the value halfway from 0 to 50. The 31 ticks used further down are enough to
  // finish a run.
  Tick(15);
  EXPECT_NEAR(diagram.GetCurrentValue(), 25.0, 1e-9);
  // A new cost mid-animation: the old target becomes the previous value.
  dashboard->SetCosts(50.0, 50.0, false);
  EXPECT_EQ(Utf8(comparison->GetPercentText()), "0%");
  EXPECT_FALSE(comparison->IsArrowUp());
  Tick(31);
  EXPECT_FALSE(diagram.IsAnimating());
  EXPECT_DOUBLE_EQ(diagram.GetCurrentValue(), 50.0);
  // The true shows the baseline. At 25 against 50 the upper bar ends at half the lower one and is
  // not red; the bars are read after the animation has ended.
  dashboard->SetCosts(25.0, 50.0, true);
  EXPECT_TRUE(comparison->IsBaselineShown());
  EXPECT_FALSE(comparison->IsArrowUp());
  Tick(31);
  const BarWidths bars = diagram.GetBars();
  EXPECT_FALSE(bars.upperRed);
  EXPECT_LT(bars.upper, bars.lower);
  // No tick follows, so it is SetCosts itself that must stop the animation.
  dashboard->SetCosts(0.0, 0.0, false);
  EXPECT_FALSE(diagram.IsAnimating()) << "a cost of 0 stops the animation";
}

TEST_F(DashboardTest, BaselineButtonTogglesAndRaises) {
  int raised = 0;
  struct Counter {
    int* n;
    void Hit() { ++*n; }
  } counter{&raised};
  // A handler is attached as an object pointer paired with a method pointer, so the counter has to
  // be an object that points at the local count.
  dashboard->BaselineToggled += std::make_pair(&counter, &Counter::Hit);
  DashboardComparisonDialog* comparison = dashboard->GetComparison();
  mrv::ui::TestInput::Click(comparison->GetDlgItem(3019)->m_hWnd);
  EXPECT_TRUE(comparison->IsBaselineShown());
  // Controls 3024 and 3025 change places with the toggle, and a single click must raise the event
  // exactly once.
  EXPECT_TRUE(Shown(comparison, 3025));
  EXPECT_FALSE(Shown(comparison, 3024));
  EXPECT_EQ(raised, 1);
}

TEST_F(DashboardTest, TitleKindsAndCollapse) {
  dashboard->SetTitleKind(3);
  // The trailing space belongs to the expected title: kind 3 adds nothing after it, while kind 1
  // adds text 3135.
  EXPECT_EQ(Utf8(dashboard->GetHeader()->GetDisplayTitle()), Utf8(env.Text(3007)) + " ");
  dashboard->SetTitleKind(1);
  EXPECT_EQ(Utf8(dashboard->GetHeader()->GetDisplayTitle()), Utf8(env.Text(3007) + u" " + env.Text(3135)));
  dashboard->Layout();
  // Kept to prove at the end that collapsing and expanding again gives back the same height.
  const int expanded = dashboard->GetNeededHeight();
  DashboardHeader* header = dashboard->GetHeader();
  CRect r;
  header->GetClientRect(&r);
  // Left of the icon: nothing.
  mrv::ui::TestInput::Click(header->m_hWnd, CPoint(r.Width() / 2, 5));
  EXPECT_FALSE(dashboard->IsCollapsed());
  // Without this step both clicks would fall at the same manual time and could count as a double
  // click.
  mrv::ui::TestClock::Advance(1000);
  mrv::ui::TestInput::Click(header->m_hWnd, CPoint(r.Width() - 8, 5));
  EXPECT_TRUE(dashboard->IsCollapsed());
  CRect commands;
  dashboard->GetCommands()->GetClientRect(&commands);
  // Collapsed, the needed height is the header plus the commands; the breakdown and the comparison
  // add nothing.
  EXPECT_EQ(dashboard->GetNeededHeight(), header->GetNeededHeight() + commands.Height());
  mrv::ui::TestClock::Advance(1000);  // not a double click
  mrv::ui::TestInput::Click(header->m_hWnd, CPoint(r.Width() - 8, 5));
  EXPECT_FALSE(dashboard->IsCollapsed());
  EXPECT_EQ(dashboard->GetNeededHeight(), expanded);
}

TEST_F(DashboardTest, LongTitleEndsInEllipsis) {
  dashboard->SetWindowPos(nullptr, 0, 0, 120, 300, SWP_NOZORDER);
  dashboard->GetHeader()->SetTitle(u"A very long name of a multibody part that cannot fit");
  const std::string fitted = Utf8(dashboard->GetHeader()->GetFittedTitle());
  // With fewer than three bytes, size() - 3 would wrap around and substr would throw. The ending
  // must be three full stops; the single ellipsis character also takes three bytes in UTF-8 but
  // would not match.
  ASSERT_GE(fitted.size(), 3u);
  EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
}

TEST_F(DashboardTest, ReportCommands) {
  std::vector<std::string> log;
  // Both taps write their names into one log, so a single comparison checks which events came and
  // in which order.
  struct Tap {
    std::vector<std::string>* log;
    std::string name;
    void Hit() { log->push_back(name); }
  } create{&log, "create"}, pack{&log, "pack"};
  dashboard->CreateReportClicked += std::make_pair(&create, &Tap::Hit);
  dashboard->PackAndGoClicked += std::make_pair(&pack, &Tap::Hit);
  DashboardCommandDialog* commands = dashboard->GetCommands();
  commands->EnableReportCommands(true);
  dashboard->UpdateCommands();
  EXPECT_TRUE(Shown(commands, 3028));
  EXPECT_FALSE(Shown(commands, 3029)) << "send report stays hidden";
  EXPECT_FALSE(Shown(commands, 3031));
  // What the buttons send when clicked.
  for (int id : {3028, 3032})
    ::SendMessageW(commands->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(commands->GetDlgItem(id)->m_hWnd));
  ::SendMessageW(commands->m_hWnd, WM_COMMAND, MAKEWPARAM(3031, BN_CLICKED), 0);
  // Hidden button 3031 was sent a click as well, and it must leave no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"create", "pack"}));
  commands->EnableReportCommands(false);
  EXPECT_FALSE(commands->GetDlgItem(3032)->IsWindowEnabled());
}

// A person's click at the middle of each report button, with the dashboard expanded and collapsed, fed while
// shown or while hidden (as the pane shell first makes it), reaches that button and no sibling over it.
TEST_F(DashboardTest, ReportButtonsTakeARealClick) {
  for (bool fedHidden : {false, true}) {
    SCOPED_TRACE(fedHidden ? "fed while hidden" : "fed while shown");
    // Rebuilds the dialog by hand, so that the second pass does not inherit handlers, sizes or the
    // collapsed state from the first.
    TearDown();
    SetUp();
    ClickReportButtons(fedHidden);
  }
}

void DashboardTest::ClickReportButtons(bool fedHidden) {
  std::vector<std::string> log;
  struct Tap {
    std::vector<std::string>* log;
    std::string name;
    void Hit() { log->push_back(name); }
  } create{&log, "create"}, pack{&log, "pack"}, baseline{&log, "baseline"};
  dashboard->CreateReportClicked += std::make_pair(&create, &Tap::Hit);
  dashboard->PackAndGoClicked += std::make_pair(&pack, &Tap::Hit);
  // The baseline button is tapped too, so that a click landing on it instead of a report button
  // shows up in the log by name.
  dashboard->BaselineToggled += std::make_pair(&baseline, &Tap::Hit);
  DashboardCommandDialog* commands = dashboard->GetCommands();
  // Hiding has to come before the feeding below, so that the dashboard is laid out while hidden
  // and is shown afterwards with no further feed.
  if (fedHidden) dashboard->ShowWindow(SW_HIDE);
  commands->EnableReportCommands(true);
  dashboard->UpdateCommands();
  dashboard->SetCosts(50.0, 40.0, true);
  // Markup, tooling and multibody are all given, so that the breakdown has its optional rows above
  // the buttons.
  dashboard->SetPartBreakdown(100.0, 40.0, 50.0, 10.0, 5.0, 0.0, true, true);
  dashboard->ShowWindow(SW_SHOW);
  // As fed, then collapsed, then expanded again; the pane shell shows the needed height only.
  for (int step = 0; step < 3; ++step) {
    // Step 0 keeps the height of 600 from SetUp; steps 1 and 2 resize to the height needed when
    // collapsed and when expanded.
    const bool collapsed = step == 1;
    if (step > 0) {
      dashboard->SetCollapsed(collapsed);
      dashboard->SetWindowPos(nullptr, 0, 0, 300, dashboard->GetNeededHeight(), SWP_NOZORDER | SWP_NOMOVE);
    }
    for (int id : {3028, 3032}) {
      // Cleared for each button, so the log holds the outcome of one click.
      log.clear();
      CWnd* button = commands->GetDlgItem(id);
      ASSERT_NE(button, nullptr);
      // Worked out again for each click, because collapsing moves the buttons. WindowFromPoint
      // then names the window that would really get the click, which shows a sibling lying over
      // the button.
      const POINT at = mrv::ui::TestInput::ScreenPoint(button->m_hWnd);
      EXPECT_EQ(::WindowFromPoint(at), button->m_hWnd) << "button " << id << (collapsed ? " collapsed" : "");
      mrv::ui::TestInput::ClickAt(at);
      mrv::ui::TestInput::Pump();
      EXPECT_EQ(log, std::vector<std::string>{id == 3028 ? "create" : "pack"})
          << "button " << id << (collapsed ? " collapsed" : "");
      mrv::ui::TestClock::Advance(1000);  // not a double click
    }
  }
}

TEST_F(DashboardTest, CaptureImageHasTheDashboardSize) {
  dashboard->SetCosts(50.0, 40.0, false);
  dashboard->CaptureImage();
  const auto image = dashboard->GetCapturedImage();
  // Fatal, because the lines below dereference the image.
  ASSERT_TRUE(image);
  CRect client;
  dashboard->GetClientRect(&client);
  EXPECT_EQ(static_cast<int>(image->GetWidth()), client.Width());
  EXPECT_EQ(static_cast<int>(image->GetHeight()), client.Height());
}

}  // namespace

}  // namespace dashboard_test

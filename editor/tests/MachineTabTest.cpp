// The machine page: its boxes in order at their tops, the hand-over of template and settings, filling on
// show and emptying on hide, its own scroll bar, and pictures with every table filled at 96 and 144 DPI.
#include <gtest/gtest.h>

#include "MachineTabTestSupport.h"
#include "ui/ctl/ScrollBarControl.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MachineTabTestFile {

using Weldment::Machining::MachineTab;
using namespace Weldment::machinetabtest;

// The top of a box in the page's client coordinates.
int TopOf(const MachineTab& page, CWnd* box) {
  // GetWindowRect answers in screen coordinates, so the corner is mapped back into the page. The
  // result follows the scrolling and turns negative once the box has moved above the page's upper
  // edge.
  RECT rect{};
  box->GetWindowRect(&rect);
  POINT topLeft{rect.left, rect.top};
  ::ScreenToClient(page.m_hWnd, &topLeft);
  return topLeft.y;
}

// Reads the window's own style bit, which Windows sets and clears as the standard vertical bar is
// shown or hidden.
bool HasScrollBar(const MachineTab& page) {
  return (::GetWindowLongPtrW(page.m_hWnd, GWL_STYLE) & WS_VSCROLL) != 0;
}

// The host leaves the page hidden and this test never shows it, so no table has been filled. That
// is why the fourth and fifth captions are still the same id. The captions array needs one entry
// per slot, because the loop indexes it up to kSlotCount.
TEST(MachineTab, StacksItsBoxesInOrderAtTheirTopsAtThePageWidth) {
  Environment environment;
  SpiedTemplate t;
  PageHost host(t.spy.get());
  auto& page = host.page;
  // The casting box takes its own caption with its first fill.
  const UINT captions[] = {4316, 32956, 32990, 32957, 32957, 32934};
  CRect client;
  // The client area leaves out the scroll bar, so the width expected of each box below is what
  // remains beside the bar.
  page.GetClientRect(&client);
  for (int slot = 0; slot < MachineTab::kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    Weldment::Machining::MachineGridDialogBase* box = page.GetDialog(slot);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TopOf(page, box), MachineTab::SlotTop(slot));
    CRect rect;
    box->GetWindowRect(&rect);
    // Boxes start 152 apart (0, 152, 304 and so on), so a height of 145 leaves a gap of 7 before
    // the next one.
    EXPECT_EQ(rect.Height(), 145);
    EXPECT_EQ(rect.Width(), client.Width());
    CString caption;
    box->GetWindowText(caption);
    EXPECT_EQ(caption, mvuLoadString(Texts(), captions[slot]));
    // The box must hold the spy itself and not the template behind it, otherwise its calls would
    // go unlogged.
    EXPECT_EQ(box->GetTemplate(), t.spy.get());
    EXPECT_EQ(box->GetHeaderLeft(), 1);
  }
  // The last slot: 5 * 152 = 760.
  EXPECT_EQ(MachineTab::SlotTop(MachineTab::kAdditiveSlot), 760);
  EXPECT_EQ(MachineTab::SlotDialogTemplate(MachineTab::kPlasticMoldSlot),
            MachineTab::SlotDialogTemplate(MachineTab::kCastingMoldSlot));
}

// The page is built directly, without PageHost, so Create never runs. Both hand-overs must then do
// nothing: no box comes into being and the spy's log stays empty.
TEST(MachineTab, IgnoresTemplateAndSettingsBeforeItsWindowExists) {
  Environment environment;
  SpiedTemplate t;
  MachineTab page(nullptr, u"Machines", nullptr, Texts(), Texts());
  page.SetTemplate(t.spy.get());
  page.ApplyGeneralSettings(Weldment::mvmTemplateInfo());
  EXPECT_EQ(page.GetMachiningDialog(), nullptr);
  EXPECT_EQ(t.spy->Calls(), "");
}

// Each filled table has one row more than its records: two machines give 3 rows, and the casting
// table without records still gives 1. The records are added before the host is made, straight to
// the real template.
TEST(MachineTab, FillsItsTablesWhenShownAndEmptiesThemWhenHidden) {
  Environment environment;
  SpiedTemplate t;
  t.AddMachine(u"Mill 1", 2);
  t.AddMachine(u"Lathe", 4);
  t.AddCutMachine(u"Laser", false);
  t.AddCutMachine(u"Saw", true);
  t.AddMoldMachine(u"Press", true);
  t.AddAdditiveMachine(u"Printer");
  PageHost host(t.spy.get());
  // PageHost hides the page before it hands over the template, so nothing is filled until Show().
  EXPECT_EQ(host.MachineGrid().GetRowCount(), 0u);
  host.Show();
  EXPECT_EQ(host.MachineGrid().GetRowCount(), 3u);
  EXPECT_EQ(host.Cutting().GetCutGrid().GetRowCount(), 2u);
  EXPECT_EQ(host.EndCut().GetCutGrid().GetRowCount(), 2u);
  EXPECT_EQ(host.MachineGrid().GetValueRowCol(2, 1).ToUtf8(), "Lathe");
  EXPECT_EQ(host.Mold(true).GetMoldGrid().GetRowCount(), 2u);
  EXPECT_EQ(host.Mold(false).GetMoldGrid().GetRowCount(), 1u) << "casting machines are a table of their own";
  EXPECT_EQ(host.Additive().GetAdditiveGrid().GetRowCount(), 2u);
  // Both mold boxes come from one dialog template, so these two captions show that each box got
  // its own after the fill.
  CString caption;
  host.Mold(false).GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "Casting");
  host.Mold(true).GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "Plastic molding");
  host.page.ShowWindow(SW_HIDE);
  EXPECT_EQ(host.MachineGrid().GetRowCount(), 0u);
  EXPECT_EQ(host.Cutting().GetCutGrid().GetRowCount(), 0u);
  EXPECT_EQ(host.EndCut().GetCutGrid().GetRowCount(), 0u);
  EXPECT_EQ(host.Additive().GetAdditiveGrid().GetRowCount(), 0u);
}

// At height 400 a line moves 400 / 20 = 20 and a page 400 / 10 = 40. At height 60 a page moves 6,
// while a line moves 5 rather than 60 / 20 = 3, so small pages keep a minimum step. Positions are
// held between 0 and the client height: 390 + 20 stops at 400, and 7 - 20 stops at 0.
TEST(MachineTab, ScrollsItsContentByLinePageAndThumb) {
  struct Case {
    const char* scenario;
    int height;
    int start;  // thumb position before the step (0: none)
    UINT code;
    UINT pos;
    int position;  // expected scroll position
  } cases[] = {
      {"H 400, line down", 400, 0, SB_LINEDOWN, 0, 20},
      {"H 400, page down", 400, 0, SB_PAGEDOWN, 0, 40},
      {"H 60, line down", 60, 0, SB_LINEDOWN, 0, 5},
      {"H 60, page down", 60, 0, SB_PAGEDOWN, 0, 6},
      {"top: line up at 0 does nothing", 400, 0, SB_LINEUP, 0, 0},
      {"line up less than a step from the top", 400, 7, SB_LINEUP, 0, 0},
      {"page up", 400, 100, SB_PAGEUP, 0, 60},
      {"bottom: line down at H does nothing", 400, 400, SB_LINEDOWN, 0, 400},
      {"line down stops at H", 400, 390, SB_LINEDOWN, 0, 400},
      {"thumb track", 400, 0, SB_THUMBTRACK, 150, 150},
      {"thumb position back", 400, 150, SB_THUMBPOSITION, 30, 30},
      {"end of scroll ignored", 400, 50, SB_ENDSCROLL, 0, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    SpiedTemplate t;
    PageHost host(t.spy.get(), 0, 700, c.height);
    auto& page = host.page;
    EXPECT_TRUE(HasScrollBar(page));
    // The starting position is reached through a thumb message, with the code in the low word and
    // the position in the high word, so the step under test begins from a state the page set
    // itself.
    if (c.start) page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, c.start), 0);
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(page.GetScrollPosition(), c.position);
    // The boxes move against the scroll position: the second box rests at 152, so position 150
    // puts it at 2 and position 400 at -248.
    EXPECT_EQ(TopOf(page, page.GetDialog(MachineTab::kCuttingSlot)), 152 - c.position);
  }
}

// The last box ends at 760 + 145 = 905, and the bar goes away at a client height of 935, 30 beyond
// that. One pixel less keeps both the bar and the position, so growing the page does not by itself
// reset the scrolling.
TEST(MachineTab, ATallClientHidesTheScrollBarAndResetsTheScrolling) {
  Environment environment;
  SpiedTemplate t;
  PageHost host(t.spy.get(), 0, 700, 400);
  auto& page = host.page;
  page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 120), 0);
  // Stops here if the page did not scroll, since the reset checked below would then prove nothing.
  ASSERT_EQ(TopOf(page, page.GetDialog(MachineTab::kMachiningSlot)), -120);
  page.MoveWindow(0, 0, 700, 934);
  EXPECT_TRUE(HasScrollBar(page));
  EXPECT_EQ(page.GetScrollPosition(), 120);
  page.MoveWindow(0, 0, 700, 935);
  EXPECT_FALSE(HasScrollBar(page));
  EXPECT_EQ(page.GetScrollPosition(), 0);
  // Resetting the position is not enough: the boxes must also move back to their unscrolled tops,
  // 0 and 304.
  EXPECT_EQ(TopOf(page, page.GetDialog(MachineTab::kMachiningSlot)), 0);
  EXPECT_EQ(TopOf(page, page.GetDialog(MachineTab::kEndCutSlot)), 304);
}

TEST(MachineTab, PicturesWithEveryTableFilledMatchTheirReferences) {
  processgridtest::AtBothDpis("MachineTab", [](const std::string& name, auto s) {
    Environment environment;
    SpiedTemplate t;
    t.AddMachine(u"Mill 1", 2, 1.5);
    t.AddMachine(u"Lathe", 5, 0.75);
    t.AddCutMachine(u"Laser 3kW", false);
    t.AddCutMachine(u"Plasma", false);
    t.AddCutMachine(u"Band saw", true);
    t.AddMoldMachine(u"Injection 250t", true, 250, 1.23456);
    t.AddMoldMachine(u"Die cast 400t", false);
    t.AddAdditiveMachine(u"Printer", 1.23456);
    // Real fonts are switched on before the page is made, so that its layout is measured with them
    // as well as its drawing.
    mrv::ui::TextMeasure::SetRealFonts();
    // A height of 940 is above the 935 at which the scroll bar disappears, so at 96 DPI all the
    // boxes fit without it.
    PageHost host(t.spy.get(), 0, s(1100), s(940));
    host.Show();
    // Carries out the pending painting at once, so the picture is not taken of a page still
    // waiting to be drawn.
    host.page.UpdateWindow();
    processgridtest::CheckPicture(host.page.m_hWnd, name);
  });
}

}  // namespace MachineTabTestFile

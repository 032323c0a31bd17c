// The machining page over a plain machined body: attaching (notice or dashboard by the data-loaded flag,
// a sheet-metal body leaves the page alone), quantity and lot size as typed, shop rate and markup within
// and beyond 1e-8, every forwarded pane call, and the wheel and Tab hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "MessageDialog.h"
#include "PaneBodyFakes.h"
#include "PaneModelFakes.h"
#include "PaneTestSupport.h"
#include "boxes/ValueBoxes.h"
#include "pages/MachiningTaskpane.h"
#include "ui/TestInput.h"

namespace {

using Weldment::MachiningTaskpane;

class LoadedEngine : public panetest::RecordingEngine {
 public:
  bool IsDataLoaded() override { return loaded; }
  void SetDataLoaded(bool on) override { loaded = on; }
  bool loaded = true;
};

// The pane shell as the page sees it: what it was asked, in order.
class TestPane : public Weldment::PaneShellInterface {
 public:
  void RecalculateNow() override { calls.push_back("recalculate"); }
  void MarkResultsOutdated(bool) override { calls.push_back("outdated"); }
  void ShowStockNotice(bool show, uint32_t) override { calls.push_back(show ? "notice" : "no notice"); }
  void ArrangePaneAreas() override { calls.push_back("arrange"); }
  Weldment::PaneState GetPageState() override { return {4, dashboardHidden, false}; }
  bool HasDashboard() override { return true; }
  bool IsUpdateResultsVisible() override { return false; }
  void ShowDashboard(bool show) override { dashboardShown = show; }
  void SetDashboardHidden(bool hidden) override { dashboardHidden = hidden; }
  std::vector<std::string> calls;
  bool dashboardShown = false;
  bool dashboardHidden = false;
};

class MachiningTaskpaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_shared<LoadedEngine>();
    env.bridge.engine = engine;
    Weldment::SetPaneServices(&env.bridge);
    page = std::make_unique<MachiningTaskpane>(env.module, &pane);
    ASSERT_EQ(page->Create(&env.parent), 1);
    part.active = &body;
  }
  void TearDown() override { page.reset(); }

  // Types into an edit of a panel and presses Enter, as the user does.
  void TypeInto(CWnd* box, int editId, const char16_t* text) {
    CWnd* edit = box->GetDlgItem(editId);
    ASSERT_NE(edit, nullptr);
    ::SetFocus(edit->m_hWnd);
    ::SendMessageW(edit->m_hWnd, EM_SETSEL, 0, -1);
    mrv::ui::TestInput::TypeText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }

  panetest::PaneEnvironment env;
  std::shared_ptr<LoadedEngine> engine;
  TestPane pane;
  std::unique_ptr<MachiningTaskpane> page;
  panetest::PageBody body;
  panetest::PagePart part;
};

TEST_F(MachiningTaskpaneTest, AttachShowsDashboardOrNoticeByDataLoaded) {
  for (bool loaded : {true, false}) {
    engine->loaded = loaded;
    page->AttachPart(&part);
    EXPECT_EQ(page->GetBody(), &body);
    EXPECT_EQ(pane.dashboardShown, loaded);
    EXPECT_EQ(pane.dashboardHidden, !loaded);
    EXPECT_EQ(::IsWindowVisible(page->GetUpdateNotice()->GetSafeHwnd()) != 0, !loaded);
  }
}

TEST_F(MachiningTaskpaneTest, SheetMetalOrNullPartLeavesPageAlone) {
  panetest::NeutralSheetMetalBody sheet;
  panetest::PagePart sheetPart;
  sheetPart.active = &sheet;
  page->AttachPart(&sheetPart);
  EXPECT_EQ(page->GetBody(), nullptr);
  page->AttachPart(&part);
  page->AttachPart(&sheetPart);
  EXPECT_EQ(page->GetBody(), &body);
  page->AttachPart(nullptr);
  EXPECT_EQ(page->GetBody(), &body);
}

// Quantity then lot size, as typed: (quantity, lot) before, the entry, the stored pair after.
TEST_F(MachiningTaskpaneTest, QuantityAndLotSizeAsTyped) {
  struct Case {
    int quantity, lot;
    bool typeLot;
    const char16_t* text;
    int wantQuantity, wantLot;
  };
  const Case cases[] = {
      {10, 10, false, u"4", 4, 4},     // lot equal to quantity follows it
      {10, 3, false, u"20", 20, 3},    // a smaller lot stays
      {10, 3, false, u"2", 2, 2},      // a lot above the new quantity comes down
      {10, 3, true, u"5", 10, 5},
      {10, 5, true, u"12", 10, 5},     // a lot above the quantity falls back to the last that fitted
      {10, 3, false, u"0", 10, 3},     // not positive: refused with a notice
  };
  for (const Case& c : cases) {
    body.quantity = c.quantity;
    body.lotSize = c.lot;
    page->AttachPart(&part);
    page->GetQuantityPanel()->SetTotalQuantity(c.quantity);
    page->GetQuantityPanel()->SetLotSize(c.lot);
    TypeInto(page->GetQuantityPanel(), c.typeLot ? Weldment::TaskpaneQuantityDialog::kLotEdit
                                                 : Weldment::TaskpaneQuantityDialog::kTotalEdit,
             c.text);
    EXPECT_EQ(body.quantity, c.wantQuantity) << std::string(CString(c.text).ToUtf8());
    EXPECT_EQ(body.lotSize, c.wantLot) << std::string(CString(c.text).ToUtf8());
    EXPECT_EQ(page->GetQuantityPanel()->GetLotSize(), c.wantLot);
  }
  EXPECT_FALSE(env.bridge.engine->notifications.empty());
}

// Every forwarded call: its answer and what the body holds after it.
TEST_F(MachiningTaskpaneTest, ForwardedPaneCalls) {
  EXPECT_FALSE(page->ApplyTotalQuantity(5)) << "no body attached yet";
  page->AttachPart(&part);
  pane.calls.clear();
  EXPECT_TRUE(page->ApplyTotalQuantity(5));
  EXPECT_EQ(body.quantity, 5);
  EXPECT_FALSE(page->ApplyTotalQuantity(0));
  EXPECT_TRUE(page->ApplyLotSize(2));
  EXPECT_EQ(body.lotSize, 2);
  EXPECT_TRUE(page->ApplyMarkUpPercent(15.0));
  EXPECT_DOUBLE_EQ(body.markupFraction, 0.15) << "the caller's percentage is kept as a fraction";
  EXPECT_TRUE(page->ApplyShopRate(80.0));
  EXPECT_DOUBLE_EQ(body.customRate, 80.0);
  const int before = static_cast<int>(pane.calls.size());
  EXPECT_TRUE(page->ApplyShopRate(80.0 + 1e-9));
  EXPECT_EQ(static_cast<int>(pane.calls.size()), before) << "a rate within 1e-8 is no change";
  EXPECT_TRUE(page->ResetShopRate());
  EXPECT_LT(body.customRate, 0.0);
  EXPECT_TRUE(page->ApplyShopRateApplied(false));
  EXPECT_FALSE(body.rateApplied);
  EXPECT_FALSE(page->ApplyCostingTemplate(u"/nowhere/none.mrvctm")) << "not in the template list";
  EXPECT_FALSE(page->ApplyMaterial(u"Unknown"));
  EXPECT_FALSE(page->ApplyMaterialClass(u"Unknown"));
  const double margins[3] = {1, 1, 1};
  body.stockType = 2;
  EXPECT_FALSE(page->ApplyMargins(margins, 6)) << "margins of a block on a plate";
  EXPECT_GE(std::count(pane.calls.begin(), pane.calls.end(), "recalculate"), 4);
}

TEST_F(MachiningTaskpaneTest, MarkupWithinAndBeyondTolerance) {
  page->AttachPart(&part);
  body.markupFraction = 0.1;
  pane.calls.clear();
  page->ApplyMarkUpPercent(10.0 + 1e-7);
  EXPECT_TRUE(pane.calls.empty()) << "within 1e-8 of the stored fraction";
  page->ApplyMarkUpPercent(12.0);
  EXPECT_DOUBLE_EQ(body.markupFraction, 0.12);
  EXPECT_EQ(pane.calls, std::vector<std::string>{"recalculate"});
}

// The wheel over a control of a panel scrolls the page; over a combo box the combo box keeps it.
TEST_F(MachiningTaskpaneTest, WheelScrollsThePageButNotOverComboBoxes) {
  page->SetWindowPos(nullptr, 0, 0, 300, 120, SWP_NOZORDER);
  page->SetScrollSizes(MM_TEXT, CSize(0, 1000));
  CWnd* edit = page->GetQuantityPanel()->GetDlgItem(Weldment::TaskpaneQuantityDialog::kTotalEdit);
  page->GetQuantityPanel()->SetWindowPos(nullptr, 0, 0, 300, 100, SWP_NOZORDER);
  ASSERT_NE(edit, nullptr);
  mrv::ui::TestInput::WheelAt(mrv::ui::TestInput::ScreenPoint(edit->m_hWnd), -120);
  mrv::ui::TestInput::Pump();
  EXPECT_EQ(page->GetScrollPosition().y, 48);
  CWnd* combo = page->GetMarkupPanel()->GetDlgItem(Weldment::TaskpaneMarkupDiscountDialog::kTypeCombo);
  ASSERT_NE(combo, nullptr);
  page->GetMarkupPanel()->SetWindowPos(nullptr, 0, 0, 300, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
  page->GetMarkupPanel()->SetExpanded(true);
  combo->ShowWindow(SW_SHOW);
  mrv::ui::TestInput::WheelAt(mrv::ui::TestInput::ScreenPoint(combo->m_hWnd), -120);
  mrv::ui::TestInput::Pump();
  EXPECT_EQ(page->GetScrollPosition().y, 48) << "the combo box keeps its wheel";
}

TEST_F(MachiningTaskpaneTest, HookIsRemovedWithThePageInAnyOrder) {
  EXPECT_EQ(MachiningTaskpane::GetProcessPage(), page.get());
  page.reset();
  EXPECT_EQ(MachiningTaskpane::GetProcessPage(), nullptr);
  // A second page made and destroyed after the first still serves the hook.
  auto second = std::make_unique<MachiningTaskpane>(env.module, &pane);
  ASSERT_EQ(second->Create(&env.parent), 1);
  EXPECT_EQ(MachiningTaskpane::GetProcessPage(), second.get());
}

}  // namespace

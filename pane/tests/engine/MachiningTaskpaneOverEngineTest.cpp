// The machining page over the real engine, driven by simulated input: the quantity recosts the body and
// the dashboard shows the engine's figures; another material and the plate stock change the material
// cost; the stock kinds and plate thicknesses come from the template's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PaneEngineWorld.h"
#include "boxes/ValueBoxes.h"
#include "dashboard/DashboardParts.h"
#include "material/MachiningMaterialDialog.h"
#include "stock/StockDialog.h"
#include "ui/TestInput.h"
#include "ui/ctl/CComboBox.h"

namespace {

using Weldment::MachiningTaskpane;

std::string TextOf(CWnd* parent, int id) {
  CString text;
  if (CWnd* item = parent ? parent->GetDlgItem(id) : nullptr) item->GetWindowText(text);
  return text.ToUtf8();
}

class MachiningTaskpaneOverEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.templatesWritten);
    part = world.OpenAndCost("machined-block.mrvprt", 1);
    ASSERT_NE(part, nullptr);
    body = dynamic_cast<Weldment::MachiningBodyInterface*>(part->GetActiveBody());
    ASSERT_NE(body, nullptr);
    page = world.ShowPage(part);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetBody(), body);
  }

  void TypeInto(CWnd* box, int editId, const char16_t* text) {
    CWnd* edit = box->GetDlgItem(editId);
    ASSERT_NE(edit, nullptr);
    ::SetFocus(edit->m_hWnd);
    ::SendMessageW(edit->m_hWnd, EM_SETSEL, 0, -1);
    mrv::ui::TestInput::TypeText(text);
    mrv::ui::TestInput::Key(VK_RETURN);
  }

  std::vector<std::string> ComboTexts(CWnd* box, int id) {
    std::vector<std::string> out;
    auto* combo = static_cast<CComboBox*>(box->GetDlgItem(id));
    if (!combo) return out;
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      out.push_back(text.ToUtf8());
    }
    return out;
  }

  paneengine::EngineWorld world;
  Weldment::PartInterface* part = nullptr;
  Weldment::MachiningBodyInterface* body = nullptr;
  MachiningTaskpane* page = nullptr;
};

// Focuses the combo box of the panel and presses the key, as the user picks an entry.
void PickWithKey(CWnd* panel, int comboId, UINT key) {
  CWnd* combo = panel->GetDlgItem(comboId);
  ASSERT_NE(combo, nullptr);
  ::SetFocus(combo->m_hWnd);
  mrv::ui::TestInput::Key(key);
}

TEST_F(MachiningTaskpaneOverEngine, QuantityRecostsTheBodyAndTheDashboardShowsTheEngineFigures) {
  Weldment::BodyInterface& costed = *part->GetActiveBody();
  const double before = costed.GetTotalCost(true, nullptr);
  ASSERT_GT(before, 0.0);
  TypeInto(page->GetQuantityPanel(), Weldment::TaskpaneQuantityDialog::kTotalEdit, u"10");
  EXPECT_EQ(body->GetTotalQuantity(), 10);
  EXPECT_EQ(body->GetLotSize(), 10) << "a lot equal to the quantity follows it";
  EXPECT_EQ(world.pane.recalculations, 1);
  const double after = costed.GetTotalCost(true, nullptr);
  // The mill's setup is shared by a lot of 10 in place of 100.
  EXPECT_GT(after, before + 1.0);
  const Weldment::BreakdownTexts material = Weldment::BreakdownRowTexts(costed.GetMaterialCost(), after, false);
  const Weldment::BreakdownTexts manufacturing =
      Weldment::BreakdownRowTexts(costed.GetManufacturingCost(), after, false);
  CWnd* rows = world.dashboard->GetBreakdown();
  EXPECT_EQ(TextOf(rows, 3035), material.amount.ToUtf8());
  EXPECT_EQ(TextOf(rows, 3036), manufacturing.amount.ToUtf8());
  EXPECT_EQ(TextOf(rows, 3039), manufacturing.percent.ToUtf8());
  char total[32];
  std::snprintf(total, sizeof total, "%.2f", after);
  EXPECT_EQ(TextOf(world.dashboard->GetHeader(), 3014), total);
  EXPECT_TRUE(world.dashboard->GetComparison()->IsArrowUp()) << "the cost rose against the last one";
}

TEST_F(MachiningTaskpaneOverEngine, AnotherMaterialAndThePlateStockChangeTheMaterialCost) {
  Weldment::BodyInterface& costed = *part->GetActiveBody();
  const double blockMaterial = costed.GetMaterialCost();
  ASSERT_GT(blockMaterial, 0.0);
  EXPECT_EQ(ComboTexts(page->GetStockPanel(), 3077), (std::vector<std::string>{"Block", "Cylinder", "Custom"}))
      << "the kinds of the material's stock rows, then custom";

  EXPECT_EQ(world.pane.notice, 0u) << "the block steel's block is priced";

  // The template has no block row of the plate steel: the body is not priced on it, and the pane says so
  // beside the 0 rather than show it as a price.
  PickWithKey(page->GetMaterialPanel(), 3013, VK_END);
  ASSERT_NE(body->GetStockMaterial(), nullptr);
  EXPECT_EQ(ComboTexts(page->GetStockPanel(), 3077), (std::vector<std::string>{"Plate", "Custom"}));
  EXPECT_NEAR(costed.GetMaterialCost(), 0.0, 1e-9);
  EXPECT_EQ(world.pane.notice, 3950u) << "material not priced";

  // A new stock marks the results outdated; the pane's update makes them again.
  const int outdated = world.pane.outdated;
  PickWithKey(page->GetStockPanel(), 3077, VK_HOME);
  EXPECT_EQ(body->GetStockType(), 2);
  EXPECT_EQ(world.pane.outdated, outdated + 1);
  EXPECT_NE(body->GetPlateThicknessId(), 0) << "the template's thickness nearest to the body";
  world.pane.RecalculateNow();
  const double plateMaterial = costed.GetMaterialCost();
  EXPECT_GT(plateMaterial, 0.0);
  EXPECT_EQ(world.pane.notice, 0u) << "the plate is priced: the notice goes";
  EXPECT_GT(std::fabs(plateMaterial - blockMaterial), 0.01);
  EXPECT_EQ(TextOf(world.dashboard->GetBreakdown(), 3035),
            Weldment::BreakdownRowTexts(plateMaterial, costed.GetTotalCost(true, nullptr), false).amount.ToUtf8());

  // Back to the block steel and its block: the first figure again.
  PickWithKey(page->GetMaterialPanel(), 3013, VK_HOME);
  PickWithKey(page->GetStockPanel(), 3077, VK_HOME);
  EXPECT_EQ(body->GetStockType(), 1);
  world.pane.RecalculateNow();
  EXPECT_NEAR(costed.GetMaterialCost(), blockMaterial, 1e-6);
}

}  // namespace

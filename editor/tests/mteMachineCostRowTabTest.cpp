// The cost-row page skeleton run against every page built on it (mill and turn): a deletion of several
// rows and a paste over several rows are one undo step each that undo takes back whole, a paste with a text
// that is no number changes nothing, and each page's filters and key lists offer its own machines and
// materials of its own stock.
#include <gtest/gtest.h>

#include "MachiningDocumentTestSupport.h"
#include "MachiningPageHost.h"
#include "MillTab.h"
#include "TurnTab.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMachineCostRowTabTestFile {

using Weldment::Machining::MillTab;
using Weldment::Machining::TurnTab;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningpagehost::PageEnvironment;
using Weldment::machiningpagehost::PageHost;

// Block materials with a mill (the fixture's), cylinder materials of another class with a lathe.
struct CostRowTemplate : OperationPageTemplate {
  CostRowTemplate() {
    cylinderStockTypeId = real->GetStockTypeId(3);
    bar1 = AddCylinder(u"Bar 1");
    bar2 = AddCylinder(u"Bar 2");
    lathe = AddMachine(u"Lathe A", 4);
    Settle();
  }
  int32_t AddCylinder(const char16_t* material) {
    Weldment::mvmCylinderFullInfo cylinder;
    cylinder.material_db_name = u"LibC";
    cylinder.general_name = u"Bars";
    cylinder.specific_name = material;
    cylinder.name = material;
    cylinder.stock_type_id = cylinderStockTypeId;
    cylinder.stock_type = 3;
    cylinder.cost = 3.5;
    real->AddCylinder(cylinder);
    auto reader = real->GetCylinderMaterialsOfClass(real->GetMaterialClassId(u"Bars"));
    while (auto row = reader ? reader->GetNext() : nullptr)
      if (row->second == CString(material)) return row->first;
    return 0;
  }
  int32_t cylinderStockTypeId = 0, bar1 = 0, bar2 = 0, lathe = 0;
};

// What the suite needs of each page: three stored rows of its kind, their Fr, and the texts its own
// filters should offer.
struct MillPage {
  using Page = MillTab;
  static std::vector<int32_t> AddRows(CostRowTemplate& t) {
    return {t.AddMill(t.steel1, t.millA, 1, 2, 10, 0.5, 1200, 2, 0.4, 50),
            t.AddMill(t.steel2, t.millA, 1, 2, 11, 0.5, 1200, 2, 0.4, 50),
            t.AddMill(t.alu1, t.millA, 1, 2, 12, 0.5, 1200, 2, 0.4, 50)};
  }
  static double Fr(CostRowTemplate& t, int32_t id) { return t.real->GetMillCostById(id)->Fr; }
  static size_t Count(CostRowTemplate& t) {
    size_t count = 0;
    auto reader = t.real->GetMillOperationCostTable(0, 0, 0, 0, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  static constexpr const char* kMachines = "None|Mill A";
  static constexpr const char* kClasses = "None|Steel|Alu";
};

struct TurnPage {
  using Page = TurnTab;
  static std::vector<int32_t> AddRows(CostRowTemplate& t) {
    std::vector<int32_t> ids;
    for (int32_t material : {t.bar1, t.bar2, t.bar1}) {
      Weldment::mvmTurnMachineCostInfo cost;
      cost.material_id = material;
      cost.stock_type_id = t.cylinderStockTypeId;
      cost.machine_id = t.lathe;
      cost.tool_type = 1;
      cost.surface_finish = 2;
      cost.Fr = 0.5;
      cost.S = 150;
      cost.depth = 1.0 + static_cast<double>(ids.size());
      cost.r = 0.4;
      t.real->SetTurnOperationCost(cost);
      ids.push_back(cost.id);
    }
    return ids;
  }
  static double Fr(CostRowTemplate& t, int32_t id) { return t.real->GetTurnCostById(id)->Fr; }
  static size_t Count(CostRowTemplate& t) {
    size_t count = 0;
    auto reader = t.real->GetTurnOperationCostTable(0, 0, 0, 0, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
  static constexpr const char* kMachines = "None|Lathe A";
  static constexpr const char* kClasses = "None|Bars";
};

// Three stored rows of the page's kind and the page over them.
template <class Kind>
struct ThreeRows {
  ThreeRows() : ids(Kind::AddRows(t)) {
    t.Settle();
    host.Show();
  }
  PageEnvironment environment;
  mtetest::GdiplusScope gdiplus;  // the message boxes draw with it
  CostRowTemplate t;
  std::vector<int32_t> ids;
  PageHost<typename Kind::Page> host{t.real};
};

template <class Kind>
class mteMachineCostRowTab : public ::testing::Test {};
using Pages = ::testing::Types<MillPage, TurnPage>;
TYPED_TEST_SUITE(mteMachineCostRowTab, Pages);

TYPED_TEST(mteMachineCostRowTab, DeletingRowsIsOneUndoStepThatUndoTakesBack) {
  ThreeRows<TypeParam> data;
  auto& g = data.host.grid();
  ASSERT_EQ(g.GetRowCount(), 4u);
  g.SetCurrentCell(1, 1);
  g.SelectRange(CGXRange().SetRows(1, 3));
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdDelete, 0);
  EXPECT_EQ(TypeParam::Count(data.t), 0u);
  EXPECT_EQ(data.t.real->GetUndoCount(), 1);
  EXPECT_EQ(g.GetRowCount(), 1u);
  g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
  EXPECT_EQ(TypeParam::Count(data.t), 3u);
  EXPECT_EQ(g.GetRowCount(), 4u);
}

TYPED_TEST(mteMachineCostRowTab, APasteOverRowsIsOneUndoStepAndABadOneChangesNothing) {
  struct Case {
    const char* csv;
    double fr;  // every row's Fr afterwards
    int undoSteps;
  } cases[] = {{"0.25", 0.25, 1}, {"word", 0.5, 0}, {"-1", 0.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    ThreeRows<TypeParam> data;
    auto& g = data.host.grid();
    g.SetCurrentCell(1, 7);
    g.SelectRange(CGXRange(1, 7, 3, 7));
    gridtestkit::PutCsv(g, c.csv);
    std::vector<std::string> boxes;
    mtetest::AnswerBoxes(boxes, 1);
    g.SetFocus();
    mrv::ui::TestInput::KeyWith(VK_CONTROL, 'V');
    for (int32_t id : data.ids) EXPECT_DOUBLE_EQ(TypeParam::Fr(data.t, id), c.fr) << id;
    EXPECT_EQ(data.t.real->GetUndoCount(), c.undoSteps);
    g.SendMessage(WM_COMMAND, Weldment::kGridCmdUndo, 0);
    for (int32_t id : data.ids) EXPECT_DOUBLE_EQ(TypeParam::Fr(data.t, id), 0.5) << "undone whole: " << id;
  }
}

TYPED_TEST(mteMachineCostRowTab, FiltersOfferThePagesOwnMachinesAndClasses) {
  ThreeRows<TypeParam> data;
  EXPECT_EQ(data.host.FilterItems(MillTab::kMachineFilter), TypeParam::kMachines);
  EXPECT_EQ(data.host.FilterItems(MillTab::kClassFilter), TypeParam::kClasses);
}

}  // namespace mteMachineCostRowTabTestFile

// The sheet-metal cost-row page skeleton run against every page built on it (cut, punch, bend), on the real
// template store: a pasted cost is one undo step that undo takes back, a block larger than the selection
// writes the cells that fall on it, every paste the page refuses says why, and a store or a deletion the
// template refuses leaves the template as it was, says so once and reads the rows again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BendTab.h"
#include "CutTab.h"
#include "GridTestKit.h"
#include "PunchTab.h"
#include "SheetMetalDocumentTestSupport.h"
#include "SheetMetalPageTestSupport.h"
#include "grid/mteGridBase.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteSheetMetalCostTabTestFile {

using Weldment::mvcOperationCostKey;

// What the suite needs of each page: its title text, its operation type, the unit a cost of it keeps and its
// cost grid.
struct CutPage {
  using Page = Weldment::SheetMetal::CutTab;
  static constexpr UINT kTitle = 4014;
  static constexpr int32_t kType = 1;
  static constexpr int32_t kUnit = 1;
  // A cost the grid takes and the page refuses as too small (none: the grid's own limit is the page's).
  static constexpr const char* kTooSmall = nullptr;
  static Weldment::mteGridBase& Costs(Page& page) { return page.GetCostGrid(); }
};

struct PunchPage {
  using Page = Weldment::SheetMetal::PunchTab;
  static constexpr UINT kTitle = 4016;
  static constexpr int32_t kType = 16;
  static constexpr int32_t kUnit = 0;
  static constexpr const char* kTooSmall = "0.00005\r\n";
  static Weldment::mteGridBase& Costs(Page& page) { return page.GetCostGrid(); }
};

struct BendPage {
  using Page = Weldment::SheetMetal::BendTab;
  static constexpr UINT kTitle = 4015;
  static constexpr int32_t kType = 4;
  static constexpr int32_t kUnit = 0;
  static constexpr const char* kTooSmall = nullptr;
  static Weldment::mteGridBase& Costs(Page& page) { return page.GetMainGrid(); }
};

// One class (Steel) of two materials with material costs, one thickness, one operation of the page's type;
// S235 is priced (row 1), S355 is open (the entry row shows).
template <class Kind>
struct CostPageFixture : mtetest::SheetMetalScope {
  CostPageFixture() {
    document->NewTemplate();
    auto* t = Template();
    mtetest::SetSheetMetalUnits(*t, 1, 0);
    for (auto record : {mtetest::SheetMetalMaterial(u"S235", u"Steel"), mtetest::SheetMetalMaterial(u"S355", u"Steel")}) {
      t->SetMaterial(record, 0);
      materials.push_back(record.id);
    }
    Weldment::ThicknessTuple thickness{0, 1.5};
    t->SetMetricThickness(thickness);
    for (int32_t material : materials) {
      Weldment::mvcMaterialCostKey key{material, std::get<0>(thickness), 0.0, 0.0};
      t->SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 1, 10.0}, Weldment::mvcMaterialCostKey{});
    }
    Weldment::mvcOperationInfo operation;
    operation.name = u"Method";
    operation.type = Kind::kType;
    operation.setup_cost = 12.5;
    t->SetSetupOperation(operation);
    key = mvcOperationCostKey{materials[0], std::get<0>(thickness), operation.id};
    Weldment::OperationCostRow row{key, 0, u"", u"", u"", u"", 1.0, 0.0, Kind::kType, Kind::kUnit, 0};
    t->SetOperationCost(row, mvcOperationCostKey{});
    t->PushUndoPoint();
    document->ApplyTemplateSettings();
  }
  // The template from a file whose store refuses `statement`s on operation costs.
  void RefuseInFile(const char* statement) {
    const std::string path = Path("refusing.mrvcts");
    ASSERT_TRUE(Template()->SaveAs(CString::FromUtf8(path), false, true));
    mtetest::SqliteQuery(path, std::string("CREATE TRIGGER refuse BEFORE ") + statement +
                                   " ON OperationCost BEGIN SELECT RAISE(ABORT, 'no'); END;");
    ASSERT_TRUE(document->OpenTemplate(CString::FromUtf8(path)));
  }
  void Show() {
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, Kind::kTitle)));
    undoBase = Template()->GetUndoCount();
  }
  typename Kind::Page& Page() {
    return *dynamic_cast<typename Kind::Page*>(document->FindTabByName(mvuLoadString(module, Kind::kTitle)));
  }
  Weldment::mteGridBase& Costs() { return Kind::Costs(Page()); }
  int Undos() { return Template()->GetUndoCount() - undoBase; }
  double Stored() { return Template()->GetOperationCostValue(key.material_id, key.thickness_id, key.operation_id); }
  void PasteCost(const char* csv) { Paste(csv, CGXRange(1, 5, 1, 5)); }
  void Paste(const char* csv, const CGXRange& selection) {
    gridtestkit::PutCsv(Costs(), csv);
    Costs().ClearSelection();
    Costs().SetCurrentCell(selection.top, selection.left);
    Costs().SelectRange(selection);
    Costs().SendMessage(WM_COMMAND, 32891, 0);
  }

  std::vector<int32_t> materials;
  mvcOperationCostKey key;
  int undoBase = 0;
};

template <class Kind>
class mteSheetMetalCostTab : public ::testing::Test {};
using Pages = ::testing::Types<CutPage, PunchPage, BendPage>;
TYPED_TEST_SUITE(mteSheetMetalCostTab, Pages);

TYPED_TEST(mteSheetMetalCostTab, APastedCostIsOneUndoStepThatUndoTakesBack) {
  CostPageFixture<TypeParam> f;
  f.Show();
  const CString shown = f.Costs().GetValueRowCol(1, 5);
  f.PasteCost("7\r\n");
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_DOUBLE_EQ(f.Stored(), 7.0);
  EXPECT_NE(f.Costs().GetValueRowCol(1, 5), shown);

  f.Costs().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Undos(), 0);
  EXPECT_DOUBLE_EQ(f.Stored(), 1.0);
  EXPECT_EQ(f.Costs().GetValueRowCol(1, 5), shown) << "the rows are read again";
}

TYPED_TEST(mteSheetMetalCostTab, ABlockLargerThanTheSelectionWritesWhatFallsOnItAndEveryRefusalSaysWhy) {
  // Three rows into the stored row and the entry row: the stored row takes 7 (one undo step), the entry row
  // shows 8 and waits for its keys; the third row is left out.
  {
    CostPageFixture<TypeParam> f;
    f.Show();
    const ROWCOL entry = f.Costs().GetRowCount();
    f.Paste("7\r\n8\r\n9\r\n", CGXRange(1, 5, entry, 5));
    EXPECT_DOUBLE_EQ(f.Stored(), 7.0);
    EXPECT_EQ(f.Undos(), 1);
    EXPECT_EQ(f.Costs().GetValueRowCol(entry, 5).Left(1), CString(u"8"));
    EXPECT_EQ(f.Costs().GetRowCount(), entry) << "the entry row is no cost row yet";
  }
  struct Case {
    const char* scenario;
    const char* csv;
    CGXRange selection;
    const char16_t* message;
  } cases[] = {
      {"a selection reaching a key column", "Steel;9\r\n", CGXRange(1, 4, 1, 5), u"#4104"},
      {"a signed number", "+3\r\n", CGXRange(1, 5, 1, 5), u"#4099"},
      {"a word in the block", "7\r\nmany\r\n", CGXRange(1, 5, 1, 5), u"#4099"},
      {"no value above zero", "0\r\n", CGXRange(1, 5, 1, 5), u"#4099"},
      {"a cost below the page's own limit", TypeParam::kTooSmall, CGXRange(1, 5, 1, 5), u"#4105"},
  };
  for (const Case& c : cases) {
    if (!c.csv) continue;
    SCOPED_TRACE(c.scenario);
    CostPageFixture<TypeParam> f;
    f.Show();
    const CString shown = f.Costs().GetValueRowCol(1, 5);
    CString body;
    mtetest::ExpectMessageBox(body);
    f.Paste(c.csv, c.selection);
    EXPECT_EQ(body, CString(c.message));
    EXPECT_DOUBLE_EQ(f.Stored(), 1.0);
    EXPECT_EQ(f.Undos(), 0);
    EXPECT_EQ(f.Costs().GetValueRowCol(1, 5), shown);
  }
}

TYPED_TEST(mteSheetMetalCostTab, AnEditTheTemplateRefusesChangesNothingSaysSoOnceAndRereadsTheRows) {
  using Fixture = CostPageFixture<TypeParam>;
  struct Case {
    const char* scenario;
    const char* refused;
    std::function<void(Fixture&)> act;
  } cases[] = {
      {"storing a typed cost", "UPDATE", [](Fixture& f) { mtetest::TypeIntoCell(f.Costs(), 1, 5, u"2"); }},
      {"pasting a cost", "UPDATE", [](Fixture& f) { f.PasteCost("3\r\n"); }},
      {"deleting the row", "DELETE", [](Fixture& f) { mtetest::DeleteGridRows(f.Costs(), 1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Fixture f;
    f.RefuseInFile(c.refused);
    f.Show();
    const ROWCOL rows = f.Costs().GetRowCount();
    const CString shown = f.Costs().GetValueRowCol(1, 5);
    int messages = 0;
    CString body;
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
      ++messages;
      body = mtetest::BoxBody(ctx);
      ctx.End(IDOK);
    });
    c.act(f);
    EXPECT_EQ(messages, 1);
    EXPECT_NE(body.Find(u"refusing.mrvcts"), -1) << body.ToUtf8();
    EXPECT_DOUBLE_EQ(f.Stored(), 1.0);
    EXPECT_EQ(f.Undos(), 0);
    EXPECT_EQ(f.Costs().GetRowCount(), rows);
    EXPECT_EQ(f.Costs().GetValueRowCol(1, 5), shown);
  }
}

}  // namespace mteSheetMetalCostTabTestFile

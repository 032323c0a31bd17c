// The sheet-metal thickness page in its document, on the real template store: the gauge and metric
// layouts, the row checks, editing through the window layer's simulated input, the filters, deletion and
// undo, the data flag, and the material lists in workbooks.
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include "SheetMetalDocumentTestSupport.h"
#include "ThicknessTab.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteGridBase.h"
#include "mvuExcelWorkbook.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace ThicknessTabTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::mvcMaterialCostKey;
using Weldment::SheetMetal::MaterialCostRow;
using Weldment::SheetMetal::ThicknessTab;

namespace {

Weldment::mvcMaterialFullInfo ThicknessMaterial(const char16_t* name, const char16_t* cls) {
  Weldment::mvcMaterialFullInfo record;
  record.name = name;
  record.specific_name = name;
  record.general_name = cls;
  record.material_db_name = u"morvane materials";
  return record;
}

// Brass CuZn37 and Steel S235 and DC01; two thicknesses (gauges 12 and 14, or 1.5 and 2); S235 priced as
// sheets of 1000 x 2000 at the first thickness (2.5) and without a size at the second (3), CuZn37 as a
// sheet of 500 x 500 at the first at cost 0; DC01 is not priced.
struct ThicknessFixture : mtetest::SheetMetalScope {
  explicit ThicknessFixture(int units, int delimiter = 0, HINSTANCE module = mtetest::SheetMetalModule())
      : mtetest::SheetMetalScope(module), units(units) {
    document->NewTemplate();
    auto* t = Template();
    Weldment::mvcTemplateInfo info;
    t->GetTemplateInfo(info);
    info.units = units;
    info.delimiter = delimiter;
    t->SetTemplateInfo(info);
    for (auto record : {ThicknessMaterial(u"S235", u"Steel"), ThicknessMaterial(u"DC01", u"Steel"),
                        ThicknessMaterial(u"CuZn37", u"Brass")}) {
      t->SetMaterial(record, 0);
      materials.push_back(record.id);
    }
    if (units == 0) {
      for (const char16_t* gauge : {u"12", u"14"}) {
        Weldment::GaugeTuple made{0, gauge};
        t->SetEnglishThickness(made);
        thicknesses.push_back(std::get<0>(made));
      }
    } else {
      for (double value : {1.5, 2.0}) {
        Weldment::ThicknessTuple made{0, value};
        t->SetMetricThickness(made);
        thicknesses.push_back(std::get<0>(made));
      }
    }
    Price(materials[0], 0, 2, 1000, 2000, 2.5, 2.6);
    Price(materials[0], 1, 1, 0, 0, 3.0, 1.9);
    Price(materials[2], 0, 2, 500, 500, 0.0, 2.6);
    t->PushUndoPoint();
    document->ApplyTemplateSettings();
  }
  void Price(int32_t material, int thickness, int stock, double x, double y, double cost, double actual) {
    const mvcMaterialCostKey key{material, thicknesses[static_cast<size_t>(thickness)], x, y};
    if (units == 0)
      Template()->SetMaterialCostWithActualThickness(
          Weldment::MaterialCostRowWithActualThickness{key, 0, u"", u"", 0.0, actual, stock, cost}, mvcMaterialCostKey{});
    else
      Template()->SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", stock, cost}, mvcMaterialCostKey{});
  }
  void Show() {
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, 4013)));
    undoBase = Template()->GetUndoCount();
  }
  ThicknessTab& Page() { return *dynamic_cast<ThicknessTab*>(document->FindTabByName(mvuLoadString(module, 4013))); }
  Weldment::SheetMetal::ThicknessGrid& Grid() { return Page().GetGrid(); }
  int Undos() { return Template()->GetUndoCount() - undoBase; }
  std::string Row(ROWCOL row) {
    std::string out;
    for (ROWCOL col = 1; col <= Grid().GetColCount(); ++col)
      out += (col > 1 ? "|" : "") + Grid().GetValueRowCol(row, col).ToUtf8();
    return out;
  }
  // "material/thickness/stock/x/y=cost" of every material cost, in key order.
  std::string Stored() {
    std::string file = Path("stored.mrvcts");
    std::filesystem::remove(file);
    if (!Template()->SaveAs(CString::FromUtf8(file), true, true)) return "(not saved)";
    return mtetest::SqliteQuery(file,
                                "SELECT material_id || '/' || thickness_id || '/' || id_stock_type || '/' || "
                                "x_dimension || '/' || y_dimension || '=' || cost FROM MaterialCost ORDER BY "
                                "material_id, thickness_id, x_dimension");
  }
  POINT CellPoint(ROWCOL r, ROWCOL c) {
    const CRect rect = Grid().CalcRectFromRowCol(r, c);
    return TestInput::ScreenPoint(Grid().m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }
  // Types into a cell (a typed character replaces the text; "" erases it), then Enter.
  void Type(ROWCOL row, ROWCOL col, const CString& text) {
    Grid().SetCurrentCell(row, col);
    Grid().SetFocus();
    if (text.IsEmpty()) {
      TestInput::TypeText(u"x");
      TestInput::Key(VK_BACK);
    } else {
      TestInput::TypeText(text.GetString());
    }
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
  // Opens a combo cell with a click and takes the entry of that text.
  void Pick(ROWCOL row, ROWCOL col, const CString& text, Weldment::mteGridCmb* combo) {
    TestInput::ClickAt(CellPoint(row, col));
    TestInput::Pump();
    const int target = combo->FindStringExact(-1, text);
    ASSERT_GE(target, 0) << text.ToUtf8();
    for (int i = combo->GetCurSel(); i < target; ++i) TestInput::Key(VK_DOWN);
    for (int i = combo->GetCurSel(); i > target; --i) TestInput::Key(VK_UP);
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
  void Filter(Weldment::mteFilterCombobox* combo, const CString& text) {
    ASSERT_NE(combo, nullptr);
    const int target = combo->FindStringExact(-1, text);
    ASSERT_GE(target, 0) << text.ToUtf8();
    combo->ShowDropDown(TRUE);
    combo->SetCurSel(target);
    combo->ShowDropDown(FALSE);
    TestInput::Pump();
  }
  void DeleteRows(ROWCOL first, ROWCOL last) {
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
    Grid().SelectRange(CGXRange().SetRows(first, last));
    Grid().SendMessage(WM_COMMAND, 32887, 0);
    Weldment::mteGridBase::SetConfirmDelete(TRUE);
  }

  int units;
  std::vector<int32_t> materials, thicknesses;
  int undoBase = 0;
};

void ExpectThicknessBox(CString& shown) {
  ModalRunner::Expect([&shown](ModalContext& ctx) {
    shown = mtetest::BoxBody(ctx);
    ctx.End(IDOK);
  });
}

}  // namespace

TEST(ThicknessTab, LoadsTheGaugeAndTheMetricLayoutWithZeroCostRowsShown) {
  const struct {
    int units;
    ROWCOL costColumn;
    const char* rows[3];
  } cases[] = {
      {0, 8,
       {"Brass|CuZn37|12|2.6000|#4401|500.0000|500.0000||u7/u26", "Steel|S235|12|2.6000|#4401|1000.0000|2000.0000|2.5000|u7/u26",
        "Steel|S235|14|1.9000|#4400|||3.0000|u7/u1"}},
      {1, 7,
       {"Brass|CuZn37|1.5000|#4401|500.0000|500.0000||u7/u26", "Steel|S235|1.5000|#4401|1000.0000|2000.0000|2.5000|u7/u26",
        "Steel|S235|2.0000|#4400|||3.0000|u7/u1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    ThicknessFixture f(c.units);
    f.Show();
    ASSERT_EQ(f.Grid().GetRowCount(), 4u) << "three material costs and the entry row";
    EXPECT_EQ(f.Grid().CostColumn(), c.costColumn);
    for (ROWCOL row = 1; row <= 3; ++row) EXPECT_EQ(f.Row(row), c.rows[row - 1]) << row;
    ASSERT_EQ(f.Page().GetGridRows().size(), 3u);
    EXPECT_EQ(f.Page().GetGridRows()[2].stockType, u"#4400");
    EXPECT_EQ(f.Page().GetRowKey(1)->material_id, f.materials[2]) << "the cost-0 row has its key: it can be deleted";
    EXPECT_FALSE(f.Page().GetRowKey(4)) << "the entry row";
    EXPECT_EQ(f.Page().HasRecords(), 1);
  }
}

TEST(ThicknessTab, MaterialCostRowsAreTheSameByNamesSizesEitherWayRoundAndTheUnitSystemsThickness) {
  const MaterialCostRow base{u"Steel", u"S235", 12, 2.6, u"Sheet", 1000, 2000, 2.5, u""};
  auto with = [&](auto change) {
    MaterialCostRow row = base;
    change(row);
    return row;
  };
  const struct {
    const char* what;
    MaterialCostRow other;
    bool same[3];  // unit systems 0, 1, 2
  } cases[] = {
      {"names and stock type in another case, another cost",
       with([](MaterialCostRow& r) {
         r.className = u"STEEL";
         r.materialName = u"s235";
         r.stockType = u"sheet";
         r.cost = 9;
       }),
       {true, true, true}},
      {"sizes swapped", with([](MaterialCostRow& r) { std::swap(r.length, r.width); }), {true, true, true}},
      {"another length", with([](MaterialCostRow& r) { r.length = 1500; }), {false, false, false}},
      {"another gauge", with([](MaterialCostRow& r) { r.gauge = 14; }), {false, true, true}},
      {"another thickness", with([](MaterialCostRow& r) { r.thickness = 2.7; }), {false, false, true}},
      {"another material", with([](MaterialCostRow& r) { r.materialName = u"DC01"; }), {false, false, false}},
  };
  for (const auto& c : cases)
    for (int system : {0, 1, 2})
      EXPECT_EQ(Weldment::SheetMetal::IsSameMaterialCost(base, c.other, system), c.same[system])
          << c.what << ", unit system " << system;
}

TEST(ThicknessTab, ValidateRowNamesWhatIsMissingAndAStoredRowFindsItselfOnlyWhileItsCostIsUnchanged) {
  ThicknessFixture f(1);
  f.Show();
  auto& g = f.Grid();
  ThicknessTab& page = f.Page();
  EXPECT_EQ(page.ValidateRow(2), ThicknessTab::kRowExists) << "S235 1.5 sheet, as stored";
  g.SetNumberCell4(2, g.CostColumn(), u"2.75");
  EXPECT_EQ(page.ValidateRow(2), ThicknessTab::kRowComplete) << "the cost changed";

  // The entry row, filled step by step.
  const ROWCOL e = g.GetRowCount();
  const int32_t steel = page.GetTemplate()->GetMaterialClassId(u"Steel");
  struct Step {
    std::function<void()> fill;
    int code;
  } steps[] = {
      {[] {}, ThicknessTab::kRowBadClassOrMaterial},
      {[&] {
         g.SetCellDBId(e, 1, Weldment::mteAttGridIdDB, steel);
         g.SetCellDBId(e, 2, Weldment::mteAttGridIdDB, f.materials[2]);
       },
       ThicknessTab::kRowBadClassOrMaterial},  // CuZn37 is no Steel
      {[&] { g.SetCellDBId(e, 2, Weldment::mteAttGridIdDB, f.materials[1]); }, ThicknessTab::kRowNoThickness},
      {[&] { g.SetNumberCell4(e, 3, u"3"); }, ThicknessTab::kRowNoStockType},
      {[&] { g.SetValueRange(CGXRange(e, g.StockTypeColumn()), u"#4401"); }, ThicknessTab::kRowNoLength},
      {[&] { g.SetNumberCell4(e, g.WidthColumn(), u"1000"); }, ThicknessTab::kRowNoWidth},
      {[&] { g.SetNumberCell4(e, g.LengthColumn(), u"2000"); }, ThicknessTab::kRowNoCost},
      {[&] { g.SetValueRange(CGXRange(e, g.StockTypeColumn()), u"#4400"); }, ThicknessTab::kRowNoCost},
      {[&] { g.SetNumberCell4(e, g.CostColumn(), u"4"); }, ThicknessTab::kRowComplete},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].fill();
    EXPECT_EQ(page.ValidateRow(e), steps[i].code) << "step " << i;
  }
}

TEST(ThicknessTab, GaugesAreFoundAsWholeNumbersAndMetricThicknessesWithinARelativeTolerance) {
  ThicknessFixture gauge(0);
  gauge.Show();
  EXPECT_EQ(gauge.Page().FindGaugeId(u"12"), gauge.thicknesses[0]);
  EXPECT_EQ(gauge.Page().FindGaugeId(u"12.0"), gauge.thicknesses[0]) << "no second thickness listed as 12";
  EXPECT_EQ(gauge.Page().FindGaugeId(u"13"), 0);
  EXPECT_EQ(gauge.Page().FindGaugeId(u"12.5"), 0);

  ThicknessFixture metric(1);
  metric.Show();
  EXPECT_EQ(metric.Page().FindThicknessId(1.5 * (1 + 5e-9)), metric.thicknesses[0]);
  EXPECT_EQ(metric.Page().FindThicknessId(1.5 * (1 + 5e-8)), 0);
}

}  // namespace ThicknessTabTestFile

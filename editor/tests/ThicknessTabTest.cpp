// The sheet-metal thickness page in its document, on the real template store: the gauge and metric
// layouts, the row checks, editing through the window layer's simulated input, the filters, deletion and
// undo, the data flag, and the material lists in workbooks.
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include "SheetMetalDocumentTestSupport.h"
#include "SheetMetalPageTestSupport.h"
#include "ThicknessTab.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteGridBase.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"
#include "shell/mteTemplateEditor.h"
#include "com/Variant.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "process/ExcelSheetNamesDialog.h"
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

// Brass CuZn37 and Steel S235 and DC01; two thicknesses (gauges 12 and 14, or 1.5 and 2); S235 priced as
// sheets of 1000 x 2000 at the first thickness (2.5) and without a size at the second (3), CuZn37 as a
// sheet of 500 x 500 at the first at cost 0; DC01 is not priced.
struct ThicknessFixture : mtetest::SheetMetalScope {
  // The order of the steps counts: the unit system is set before any thickness, and Price needs
  // the ids gathered in `materials` and `thicknesses`. PushUndoPoint closes the set-up as a step
  // of its own, and Show later takes the count after it as its base, so a test counts its own
  // edits and not the fixture's.
  explicit ThicknessFixture(int units, int delimiter = 0, HINSTANCE module = mtetest::SheetMetalModule())
      : mtetest::SheetMetalScope(module), units(units) {
    document->NewTemplate();
    auto* t = Template();
    mtetest::SetSheetMetalUnits(*t, units, delimiter);
    for (auto record : {mtetest::SheetMetalMaterial(u"S235", u"Steel"), mtetest::SheetMetalMaterial(u"DC01", u"Steel"),
                        mtetest::SheetMetalMaterial(u"CuZn37", u"Brass")}) {
      // The record goes in with no usable id and comes back with the one the template gave it, so
      // the id is read after the call. The order here fixes the indices the tests use: 0 is S235,
      // 1 is DC01, 2 is CuZn37.
      t->SetMaterial(record, 0);
      materials.push_back(record.id);
    }
    if (units == 0) {
      for (const char16_t* gauge : {u"12", u"14"}) {
        // Id 0 asks for a new thickness, and the setter writes the new id back into the tuple,
        // which is why the tuple is a named variable and is read after the call.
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
    // S235 has two prices and CuZn37 one. CuZn37 is priced last but shows in row 1, so the tests
    // can tell the page's order from the order of writing.
    Price(materials[0], 0, 2, 1000, 2000, 2.5, 2.6);
    Price(materials[0], 1, 1, 0, 0, 3.0, 1.9);
    Price(materials[2], 0, 2, 500, 500, 0.0, 2.6);
    t->PushUndoPoint();
    document->ApplyTemplateSettings();
  }
  // `thickness` is an index into `thicknesses`, not an id. `stock` is 2 for a sheet with a size
  // and 1 for stock without one, where x and y are 0. `actual` is stored in the gauge layout
  // alone; with metric units it is dropped, so a caller may pass anything there.
  void Price(int32_t material, int thickness, int stock, double x, double y, double cost, double actual) {
    const mvcMaterialCostKey key{material, thicknesses[static_cast<size_t>(thickness)], x, y};
    if (units == 0)
      Template()->SetMaterialCostWithActualThickness(
          Weldment::MaterialCostRowWithActualThickness{key, 0, u"", u"", 0.0, actual, stock, cost}, mvcMaterialCostKey{});
    else
      Template()->SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", stock, cost}, mvcMaterialCostKey{});
  }
  // Call this before Undos: the base is taken once the page is up, so steps from the fixture, or
  // from a file opened in between, are not counted. ASSERT_TRUE leaves this function alone, so the
  // calling test runs on after a failure here.
  void Show() {
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, 4013)));
    undoBase = Template()->GetUndoCount();
  }
  // The page is looked up by its caption at each call instead of being kept, so the same helper
  // serves after the test has opened another template in the document.
  ThicknessTab& Page() { return *dynamic_cast<ThicknessTab*>(document->FindTabByName(mvuLoadString(module, 4013))); }
  Weldment::SheetMetal::ThicknessGrid& Grid() { return Page().GetGrid(); }
  // Steps relative to Show. Undoing a test's own edit brings the number down again, so a test that
  // undoes compares the stored values instead.
  int Undos() { return Template()->GetUndoCount() - undoBase; }
  // Joins the texts as the grid shows them, not the stored numbers: 2.5 reads "2.5000" and an
  // empty cell leaves two bars side by side. Both layouts work because the column count is asked
  // from the grid.
  std::string Row(ROWCOL row) {
    std::string out;
    for (ROWCOL col = 1; col <= Grid().GetColCount(); ++col)
      out += (col > 1 ? "|" : "") + Grid().GetValueRowCol(row, col).ToUtf8();
    return out;
  }
  // "material/thickness/stock/x/y=cost" of every material cost, in the reader's order.
  std::string Stored() {
    std::string out;
    for (auto reader = Template()->GetMaterialCostTableFor(0, 0, 0, 0); auto r = reader->GetNext();) {
      // The reader also returns records with stock type 0, which hold no material cost, so they
      // are skipped here and in the test that empties the table.
      if (std::get<5>(*r) == 0) continue;
      const mvcMaterialCostKey& k = std::get<0>(*r);
      char text[160];
      // %g keeps six significant digits, so 1234.567891 prints as 1234.57. Two equal results
      // therefore do not prove equality in later decimals; the tests that care about those check
      // the undo count as well.
      std::snprintf(text, sizeof text, "%s%d/%d/%d/%g/%g=%g", out.empty() ? "" : " ", k.material_id, k.thickness_id,
                    std::get<5>(*r), k.x_dimension, k.y_dimension, std::get<6>(*r));
      out += text;
    }
    return out;
  }
  POINT CellPoint(ROWCOL r, ROWCOL c) { return mtetest::CellScreenPoint(Grid(), r, c); }
  void Type(ROWCOL row, ROWCOL col, const CString& text) { mtetest::TypeIntoCell(Grid(), row, col, text); }
  // Opens a combo cell with a click and takes the entry of that text.
  void Pick(ROWCOL row, ROWCOL col, const CString& text, Weldment::mteGridCmb* combo) {
    // The click opens the list, and pumping lets its messages run before Take reads the current
    // selection.
    TestInput::ClickAt(CellPoint(row, col));
    TestInput::Pump();
    Take(text, combo);
  }
  // Takes the entry of that text in the open list.
  void Take(const CString& text, Weldment::mteGridCmb* combo) {
    // Searching from -1 covers the whole list and needs the full text, so a name that merely
    // begins alike is not taken.
    const int target = combo->FindStringExact(-1, text);
    ASSERT_GE(target, 0) << text.ToUtf8();
    // Walks there one key at a time, as a user would; setting the selection by SetCurSel would
    // send no selection notice. From entry 1 to entry 3 this presses Down twice, and the second
    // loop then finds nothing to do.
    for (int i = combo->GetCurSel(); i < target; ++i) TestInput::Key(VK_DOWN);
    for (int i = combo->GetCurSel(); i > target; --i) TestInput::Key(VK_UP);
    // Return closes the list with the entry taken, and this is what hands the choice to the grid.
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
  void Filter(Weldment::mteFilterCombobox* combo, const CString& text) { mtetest::PickFilterEntry(combo, text); }
  void DeleteRows(ROWCOL first, ROWCOL last) { mtetest::DeleteGridRows(Grid(), first, last); }

  int units;
  std::vector<int32_t> materials, thicknesses;
  int undoBase = 0;
};

}  // namespace

// Each layout has its own fixture. The gauge layout has one more column, the actual thickness in
// column 4, which moves the cost from column 7 to 8. The expected rows run by class, material and
// thickness, and a cost of 0 shows as an empty cell while its row stays.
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
    // GetGridRows leaves the entry row out and counts from 0, so element 2 belongs to grid row 3,
    // the S235 row without a size.
    ASSERT_EQ(f.Page().GetGridRows().size(), 3u);
    EXPECT_EQ(f.Page().GetGridRows()[2].stockType, u"#4400");
    EXPECT_EQ(f.Page().GetRowKey(1)->material_id, f.materials[2]) << "the cost-0 row has its key: it can be deleted";
    EXPECT_FALSE(f.Page().GetRowKey(4)) << "the entry row";
    EXPECT_EQ(f.Page().HasRecords(), 1);
  }
}

// The three flags give the rule per unit system: 0 compares both the gauge and the thickness, 1
// the thickness but not the gauge, 2 neither of them. Class, material, stock type and the pair of
// sizes count in each system, and the cost in none.
TEST(ThicknessTab, MaterialCostRowsAreTheSameByNamesSizesEitherWayRoundAndTheUnitSystemsThickness) {
  const MaterialCostRow base{u"Steel", u"S235", 12, 2.6, u"Sheet", 1000, 2000, 2.5, u""};
  // Copies the base row and changes the copy, so each case differs from the base just in what its
  // lambda touches.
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

// A row that matches a stored material cost in everything, cost included, answers kRowExists.
// Changing nothing but the cost turns that into kRowComplete, which is how an edited price can
// still be written over the stored one.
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
  // The fills build on each other, so the steps cannot be reordered. Each code names the first
  // thing still missing in the order class and material, thickness, stock type, sizes, cost.
  struct Step {
    std::function<void()> fill;
    int code;
  } steps[] = {
      {[] {}, ThicknessTab::kRowBadClassOrMaterial},
      {[&] {
         // Class and material are judged by the ids attached to the cells, not by their texts, so
         // the test sets ids alone.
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
  // With a sheet chosen, filling WidthColumn is what ends kRowNoLength, and filling LengthColumn
  // ends kRowNoWidth. WidthColumn is the left one of the two size cells, which is good to know
  // before changing either. Going back to stock type #4400 still leaves the cost missing, and the
  // row is complete once that is given.
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].fill();
    EXPECT_EQ(page.ValidateRow(e), steps[i].code) << "step " << i;
  }
}

TEST(ThicknessTab, GaugesAreFoundAsWholeNumbersAndMetricThicknessesWithinARelativeTolerance) {
  ThicknessFixture gauge(0);
  gauge.Show();
  // An id of 0 means not found. "12" and "12.0" lead to the same id because the text is compared
  // as a number; "12.5" is not rounded or cut to a gauge that exists.
  EXPECT_EQ(gauge.Page().FindGaugeId(u"12"), gauge.thicknesses[0]);
  EXPECT_EQ(gauge.Page().FindGaugeId(u"12.0"), gauge.thicknesses[0]) << "no second thickness listed as 12";
  EXPECT_EQ(gauge.Page().FindGaugeId(u"13"), 0);
  EXPECT_EQ(gauge.Page().FindGaugeId(u"12.5"), 0);

  ThicknessFixture metric(1);
  metric.Show();
  // The tolerance is relative and lies between the two probes: at 1.5 a value off by 7.5e-9 still
  // finds the thickness, while one off by 7.5e-8 does not.
  EXPECT_EQ(metric.Page().FindThicknessId(1.5 * (1 + 5e-9)), metric.thicknesses[0]);
  EXPECT_EQ(metric.Page().FindThicknessId(1.5 * (1 + 5e-8)), 0);
}

TEST(ThicknessTab, TypedCellsAreCheckedPerColumnAndLayoutAndAcceptedOnesAreWrittenAsOneUndoStep) {
  // Row 2 is S235 as a sheet of 1000 x 2000 at cost 2.5; gauge layout columns 3 gauge, 4 actual thickness,
  // 6 length, 7 width, 8 cost; metric layout 3 thickness, 5 length, 6 width, 7 cost.
  const struct {
    // Delimiter 1 goes with a decimal comma in both what is typed and what is shown, so "2,75"
    // becomes "2,7500"; 0 goes with the point.
    int units, delimiter;
    ROWCOL col;
    const char* typed;
    const char* message;  // "" when accepted
    const char* shown;    // the cell afterwards
    int undos;
  } cases[] = {
      {0, 1, 3, "12,5", "#4162", "12", 0},       // a fractional gauge is refused, not cut to 12
      {0, 1, 3, "0", "#4106", "12", 0},
      {0, 1, 3, "1a", "#4084", "12", 0},
      {0, 0, 3, "12.0", "", "12", 1},            // gauge 12 again, not a second thickness
      {0, 1, 4, "2,7,1", "#4084", "2,6000", 0},
      {0, 1, 4, "2,75", "", "2,7500", 1},
      {0, 1, 6, "x", "#4162", "1000,0000", 0},
      {0, 1, 6, "0,00001", "#4402", "1000,0000", 0},
      {0, 1, 7, "x", "#4162", "2000,0000", 0},
      {0, 1, 8, "x", "#4099", "2,5000", 0},
      {0, 1, 8, "0", "#4105", "2,5000", 0},
      {0, 1, 8, "", "#4105", "2,5000", 0},       // the gauge layout's empty cost
      {0, 1, 8, "3,25", "", "3,2500", 1},
      {1, 0, 3, "1.2.3", "#4084", "1.5000", 0},
      {1, 0, 3, "0", "#4106", "1.5000", 0},
      {1, 0, 5, "x", "#4162", "1000.0000", 0},
      {1, 0, 6, "x", "#4099", "2000.0000", 0},
      {1, 0, 6, "0.00001", "#4402", "2000.0000", 0},
      {1, 0, 7, "", "", "2.5000", 0},            // a stored cost erased: no message, the stored one back
      {1, 0, 7, "3.5", "", "3.5000", 1},
      {1, 0, 5, "1200", "", "1200.0000", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.units) + " column " + std::to_string(c.col) + " \"" + c.typed + "\"");
    // A new fixture for each case keeps an accepted edit of one case from changing the starting
    // row of the next.
    ThicknessFixture f(c.units, c.delimiter);
    f.Show();
    CString shown;
    // The answer must be lined up before typing, because the box opens while the cell is being
    // left. For an accepted entry nothing is lined up, and `shown` stays empty, which matches the
    // empty message of the case.
    if (*c.message) mtetest::ExpectMessageBox(shown);
    f.Type(2, c.col, CString::FromUtf8(c.typed));
    EXPECT_EQ(shown.ToUtf8(), c.message);
    EXPECT_EQ(f.Grid().GetValueRowCol(2, c.col).ToUtf8(), c.shown);
    // A refused entry leaves both the cell and the undo count as they were. Typing gauge "12.0"
    // over 12 counts as an accepted edit and makes its one step although the gauge stays the same.
    EXPECT_EQ(f.Undos(), c.undos);
  }
}

TEST(ThicknessTab, ANewMaterialCostIsTypedOnTheEntryRowAndWrittenOnceComplete) {
  ThicknessFixture f(1);
  f.Show();
  auto& g = f.Grid();
  // Taken now because the row count grows once the row is complete; `e` then goes on naming the
  // row just written.
  const ROWCOL e = g.GetRowCount();
  f.Pick(e, 1, u"Steel", g.GetGeneralCombo());
  // Take without Pick: choosing the class has already opened the material list, and a click would
  // interfere with it.
  f.Take(u"DC01", g.GetUserNameCombo());
  f.Type(e, 3, u"2.5");
  f.Pick(e, g.StockTypeColumn(), u"#4401", g.GetStockTypeCombo());
  EXPECT_EQ(f.Undos(), 0) << "incomplete: nothing written";
  f.Type(e, g.WidthColumn(), u"1250");
  f.Type(e, g.LengthColumn(), u"2500");
  f.Type(e, g.CostColumn(), u"4.125");
  // The thickness 2.5 did not exist before. Creating it and writing the cost share a step, so a
  // single undo removes both.
  EXPECT_EQ(f.Undos(), 1) << "one material cost and its new thickness, one undo step";
  EXPECT_EQ(g.GetRowCount(), e + 1) << "a new entry row";
  // The finished row stays where it was typed, below the S235 rows, and is not moved to its sorted
  // place.
  EXPECT_EQ(f.Row(e), "Steel|DC01|2.5000|#4401|1250.0000|2500.0000|4.1250|u7/u26");
  // Looks the cost up by its size, material and thickness id, which shows that the template holds
  // it and not just the grid.
  EXPECT_DOUBLE_EQ(f.Template()->GetMaterialCostOfSize(1250, 2500, f.materials[1], f.Page().FindThicknessId(2.5)), 4.125);
  EXPECT_EQ(f.Page().GetGridRows().size(), 4u);

  // The same material cost again: 4284, the entry row is emptied, nothing written.
  const ROWCOL e2 = g.GetRowCount();
  f.Pick(e2, 1, u"Steel", g.GetGeneralCombo());
  f.Take(u"S235", g.GetUserNameCombo());
  f.Type(e2, 3, u"2");
  CString shown;
  // The message comes at the stock type, before any cost is typed: #4400 needs no size, so S235,
  // thickness 2 and #4400 already name a stored material cost. The answer must therefore be
  // waiting before that pick.
  mtetest::ExpectMessageBox(shown);
  f.Pick(e2, g.StockTypeColumn(), u"#4400", g.GetStockTypeCombo());
  EXPECT_EQ(shown, u"#4284");
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(g.GetValueRowCol(e2, 3), u"");
}

// A combo cell left on its key entry holds no choice: the entry row starts again, nothing is written.
TEST(ThicknessTab, AComboCellLeftOnItsKeyEntryStartsTheEntryRowAgain) {
  ThicknessFixture f(1);
  f.Show();
  auto& g = f.Grid();
  const ROWCOL e = g.GetRowCount();
  f.Pick(e, 1, u"Steel", g.GetGeneralCombo());
  f.Take(u"DC01", g.GetUserNameCombo());
  ASSERT_EQ(g.GetValueRowCol(e, 2), u"DC01");
  // The class list opened again and left on its key entry, then the user goes elsewhere.
  auto* classes = g.GetGeneralCombo();
  // Opens the cell's editor without a click, so the combo is active but no entry has been taken
  // from its list.
  g.SetCurrentCell(e, 1);
  ASSERT_TRUE(g.StartEditingCurrentCell());
  ASSERT_EQ(g.GetCurrentCellControl(), classes);
  // The key entry is the hint text kept in the list itself. It has to be found first, since its
  // position is not fixed here.
  const int key = classes->FindStringExact(-1, classes->GetKeyText());
  ASSERT_GE(key, 0);
  // SetCurSel sends no selection notice, so the grid learns of the change when editing ends, as it
  // does when the user simply leaves the cell.
  classes->SetCurSel(key);
  ASSERT_TRUE(g.EndEditingCurrentCell());
  EXPECT_EQ(g.GetValueRowCol(e, 1), classes->GetKeyText()) << "the class cell shows its hint again";
  EXPECT_EQ(g.GetValueRowCol(e, 2), u"") << "nor the material chosen for it";
  EXPECT_EQ(g.GetRowCount(), e);
  EXPECT_EQ(f.Undos(), 0);
}

TEST(ThicknessTab, SwitchingAStoredRowToSheetsWaitsForItsSizeAndWritesItInOneStep) {
  ThicknessFixture f(1);
  f.Show();
  auto& g = f.Grid();
  // Row 3 is S235 at thickness 2 without a size and at cost 3. Choosing the sheet type makes both
  // sizes necessary, so the row is incomplete until the second one is typed; the cost stays in its
  // cell meanwhile.
  f.Pick(3, g.StockTypeColumn(), u"#4401", g.GetStockTypeCombo());
  EXPECT_EQ(f.Row(3), "Steel|S235|2.0000|#4401|||3.0000|u7/u26");
  EXPECT_EQ(f.Undos(), 0) << "no sheet of size 0 x 0 is written";
  f.Type(3, g.WidthColumn(), u"800");
  EXPECT_EQ(f.Undos(), 0);
  f.Type(3, g.LengthColumn(), u"900");
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_DOUBLE_EQ(f.Template()->GetMaterialCostOfSize(800, 900, f.materials[0], f.thicknesses[1]), 3.0);
  const std::string stored = f.Stored();
  // The ids before the slash are left open. The rest reads as stock type 2, 800 by 900, at cost 3,
  // so the changed type and the size were written together.
  EXPECT_NE(stored.find("/2/800/900=3"), std::string::npos) << stored;
}

TEST(ThicknessTab, APasteFillsTheSelectionAndWritesItsRowsInOneUndoStep) {
  ThicknessFixture f(1);
  f.Show();
  auto& g = f.Grid();
  // 3 x 2 into a selection of 2 rows by 3 columns: the 2 x 2 cells both reach, both rows written, one undo
  // step; the block's third row is left out.
  gridtestkit::PutCsv(g, "650,750\r\n850,950\r\n1,2\r\n");
  // The selection covers columns 5 to 7, the two sizes and the cost, while the clipboard block has
  // two columns. The cost cells in column 7 must therefore keep their values.
  g.SetCurrentCell(1, 5);
  g.SelectRange(CGXRange(1, 5, 2, 7));
  // Command 32891 is the paste, sent to the grid window as a menu would send it.
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(f.Row(1), "Brass|CuZn37|1.5000|#4401|650.0000|750.0000||u7/u26");
  EXPECT_EQ(f.Row(2), "Steel|S235|1.5000|#4401|850.0000|950.0000|2.5000|u7/u26");
  // The block's third line, "1,2", would show as 1.0000 in row 3 if the paste ran past the
  // selection.
  EXPECT_EQ(f.Row(3).find("|1.0000|"), std::string::npos) << f.Row(3);
  // 2 x 2 into the same selection: 2 x 2 cells, both rows written, one undo step.
  gridtestkit::PutCsv(g, "600,700\r\n800,900\r\n");
  g.SetCurrentCell(1, 5);
  g.SelectRange(CGXRange(1, 5, 2, 7));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(f.Undos(), 2);
  EXPECT_EQ(f.Row(1), "Brass|CuZn37|1.5000|#4401|600.0000|700.0000||u7/u26");
  EXPECT_EQ(f.Row(2), "Steel|S235|1.5000|#4401|800.0000|900.0000|2.5000|u7/u26");
  // The size is part of the key, so a changed size has to replace the old record: the cost is
  // found under 800 by 900, and the key with 1000 by 2000 must be gone.
  EXPECT_DOUBLE_EQ(f.Template()->GetMaterialCostOfSize(800, 900, f.materials[0], f.thicknesses[0]), 2.5);
  EXPECT_FALSE(f.Template()->MaterialCostExists(mvcMaterialCostKey{f.materials[0], f.thicknesses[0], 1000, 2000}));
}

TEST(ThicknessTab, DeletingRowsIsOneUndoStepAndUndoBringsThemAllBack) {
  ThicknessFixture f(0);
  f.Show();
  const std::string before = f.Stored();
  // Rows 1 to 3 are the whole stock of material costs, so after this the grid is left with its
  // entry row and both thicknesses lose their last user.
  f.DeleteRows(1, 3);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(f.Grid().GetRowCount(), 1u);
  EXPECT_EQ(f.Template()->GetThicknessCount(), 0) << "the unused thicknesses went with their costs";
  EXPECT_EQ(f.Page().HasRecords(), 0);
  EXPECT_TRUE(f.Page().GetGridRows().empty());
  // Command 32883 is the undo. One step has to bring back the costs and the thicknesses that were
  // removed with them, and the page has to reload its rows and set its data flag again.
  f.Grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Grid().GetRowCount(), 4u);
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(f.Page().HasRecords(), 1);
  // With nothing left to undo the command does nothing.
  f.Grid().SendMessage(WM_COMMAND, 32883, 0);
  while (f.Template()->GetUndoCount() > 0) f.Template()->Undo();
  // The template's history has been emptied directly, without the page, so the command now meets
  // an undo count of 0 and must leave it there.
  f.Grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Template()->GetUndoCount(), 0);
}

TEST(ThicknessTab, TheFirstThicknessOpensTheOperationPagesAndTheLastOneClosesThem) {
  ThicknessFixture f(1);
  // Materials but no material cost, so no thickness yet.
  for (auto reader = f.Template()->GetMaterialCostTableFor(0, 0, 0, 0); auto r = reader->GetNext();)
    if (std::get<5>(*r) != 0) f.Template()->DeleteMaterialCost(std::get<0>(*r));
  // Thicknesses go with their last cost, so deleting the costs is enough to empty the thickness
  // table too.
  ASSERT_EQ(f.Template()->GetThicknessCount(), 0);
  // With the material page's flag set by hand, the thickness page's flag is what still holds the
  // operation pages back. The change from 0 to 1 further down then comes from the first thickness
  // alone.
  f.document->GetMaterialTab()->SetHasRecords(1);
  f.Show();
  auto& tree = f.document->GetCommandTree();
  EXPECT_EQ(tree.GetPagesAvailable(), 0);
  auto& g = f.Grid();
  const ROWCOL e = g.GetRowCount();
  f.Pick(e, 1, u"Steel", g.GetGeneralCombo());
  f.Take(u"DC01", g.GetUserNameCombo());
  // Thickness 2 is created here together with its first cost, and deleting that one row later
  // takes it away again, so the flag is seen going both ways.
  f.Type(e, 3, u"2");
  f.Pick(e, g.StockTypeColumn(), u"#4400", g.GetStockTypeCombo());
  f.Type(e, g.CostColumn(), u"4");
  EXPECT_EQ(f.Page().HasRecords(), 1);
  EXPECT_EQ(tree.GetPagesAvailable(), 1) << "the page's flag reached the tree";
  f.DeleteRows(1, 1);
  EXPECT_EQ(f.Template()->GetThicknessCount(), 0);
  EXPECT_EQ(tree.GetPagesAvailable(), 0);
}

TEST(ThicknessTab, FiltersCascadeAndTheImportIsOfferedOnlyWithoutAFilter) {
  ThicknessFixture f(1);
  f.Show();
  ThicknessTab& page = f.Page();
  auto* bar = page.GetMaterialBar();
  ASSERT_NE(bar, nullptr);
  // The import button is a child of the material bar and has no accessor, so it is reached by its
  // control id.
  HWND importButton = ::GetDlgItem(bar->m_hWnd, Weldment::mteExportOrUpdateMaterialNewDlg::kSecondButton);
  EXPECT_TRUE(::IsWindowEnabled(importButton));
  auto selected = [](Weldment::mteFilterCombobox* combo) {
    CString text;
    combo->GetLBText(combo->GetCurSel(), text);
    return text.ToUtf8();
  };
  f.Filter(page.GetFilter(ThicknessTab::kMaterialFilter), u"S235");
  EXPECT_EQ(selected(page.GetFilter(ThicknessTab::kClassFilter)), "Steel") << "the material picks its class";
  // Two S235 rows and the entry row.
  EXPECT_EQ(f.Grid().GetRowCount(), 3u);
  EXPECT_FALSE(::IsWindowEnabled(importButton));
  // The entry row takes over the filtered material, so a row added under the filter also belongs
  // to what is shown.
  EXPECT_EQ(f.Grid().GetValueRowCol(3, 2), u"S235") << "the entry row is preset";

  f.Filter(page.GetFilter(ThicknessTab::kClassFilter), u"Brass");
  EXPECT_EQ(page.GetFilter(ThicknessTab::kMaterialFilter)->GetCurSel(), 0) << "a class resets the material";
  EXPECT_EQ(f.Row(1).substr(0, 12), "Brass|CuZn37");
  EXPECT_EQ(f.Grid().GetRowCount(), 2u);

  // #4078 is the entry that lifts a filter. The class filter has to be lifted before the stock
  // type is tried, since the single Brass row is a sheet and would not pass #4400.
  f.Filter(page.GetFilter(ThicknessTab::kClassFilter), u"#4078");
  f.Filter(page.GetStockTypeFilter(), u"#4400");
  EXPECT_EQ(f.Grid().GetRowCount(), 2u) << "the row without a size and the entry row";
  // Both questions are needed: the first tells whether the cell's style sets the read-only
  // attribute at all, the second what it is set to.
  const CGXStyle stock = f.Grid().ReadCellStyle(1, f.Grid().StockTypeColumn());
  EXPECT_TRUE(stock.GetIncludeReadOnly() && stock.GetReadOnly()) << "the filtered stock type is not edited in place";
  f.Filter(page.GetStockTypeFilter(), u"#4078");
  EXPECT_TRUE(::IsWindowEnabled(importButton));
  EXPECT_EQ(f.Grid().GetRowCount(), 4u);
}

// The editability walk leaves alone the cells already as its writes would leave them: writing every
// row's cells again the old way, under each filter, changes nothing.
TEST(ThicknessTab, TheEditabilityWalkLeavesEveryRowAsItsWritesWould) {
  // Turns a cell's style into text that can be compared. An attribute the style does not set is
  // written as -1, so a cell that lacks a setting differs from one that has it set to 0.
  auto look = [](const CGXStyle& s) {
    auto at = [](bool included, long value) { return std::to_string(included ? value : -1) + "/"; };
    return at(s.GetIncludeControl(), s.GetControl()) + at(s.GetIncludeReadOnly(), s.GetReadOnly()) +
           at(s.GetIncludeHorizontalAlignment(), static_cast<long>(s.GetHorizontalAlignment())) +
           at(s.GetIncludeInterior(), static_cast<long>(s.GetInterior())) +
           at(s.GetIncludeTextColor(), static_cast<long>(s.GetTextColor())) +
           at(s.GetFont().GetIncludeItalic(), s.GetFont().GetItalic()) + s.GetValue().ToUtf8();
  };
  // 0 stands for no filter, a positive number is passed to GetFilter, and -1 means the stock type
  // filter, which has an accessor of its own.
  for (int filter : {0, ThicknessTab::kThicknessFilter, -1}) {
    SCOPED_TRACE(filter);
    ThicknessFixture f(1);
    f.Show();
    ThicknessTab& page = f.Page();
    Weldment::mteFilterCombobox* combo =
        filter > 0 ? page.GetFilter(filter) : filter < 0 ? page.GetStockTypeFilter() : nullptr;
    if (combo) {
      CString first;
      // Entry 0 is the one that shows everything, so entry 1 is the first that filters.
      combo->GetLBText(1, first);
      f.Filter(combo, first);
    }
    auto& grid = f.Grid();
    ASSERT_GE(grid.GetRowCount(), 2u);
    const ROWCOL columns = grid.CostUnitColumn();
    // The last row is left out: it is the entry row, where class and material are chosen and so
    // are not static.
    for (ROWCOL row = 1; row < grid.GetRowCount(); ++row) {
      std::vector<std::string> shown;
      // The looks are taken before any of the writes below, then compared with the cells after
      // them. A difference means that the page skipped a cell it should have written.
      for (ROWCOL column = 1; column <= columns; ++column) shown.push_back(look(grid.ReadCellStyle(row, column)));
      for (ROWCOL column : {ROWCOL(1), ROWCOL(2)}) grid.MakeCellStatic(row, column);
      for (ROWCOL column : {ROWCOL(1), ROWCOL(2)}) grid.ResetCellTextColor(row, column);
      // Under the thickness filter column 3 holds the filtered value and is read-only; in the
      // other two runs it can be edited.
      if (filter == ThicknessTab::kThicknessFilter) {
        grid.MakeCellReadOnly(row, 3);
        grid.ResetCellTextColor(row, 3);
      } else {
        grid.MakeCellEditable(row, 3);
      }
      // Under the stock type filter that column is read-only too, and the cost unit cell gets its
      // text colour reset.
      if (filter < 0) {
        grid.MakeCellReadOnly(row, grid.StockTypeColumn());
        grid.ResetCellTextColor(row, grid.CostUnitColumn());
      }
      for (ROWCOL column = 1; column <= columns; ++column)
        EXPECT_EQ(shown[column - 1], look(grid.ReadCellStyle(row, column))) << "row " << row << " column " << column;
    }
  }
}

TEST(ThicknessTab, AWriteTheTemplateRefusesIsReportedAndTheRowShowsTheStoredValueInBothLayouts) {
  for (int units : {0, 1}) {
    SCOPED_TRACE(units);
    ThicknessFixture f(units);
    const std::string path = f.Path("refusing.mrvcts");
    ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
    // RAISE(ABORT) makes SQLite refuse each update of a material cost. The trigger goes into the
    // saved file before the document opens it, so the opened template carries it; adding it after
    // opening would not do.
    mtetest::SqliteQuery(path, "CREATE TRIGGER refuse BEFORE UPDATE ON MaterialCost BEGIN SELECT RAISE(ABORT, 'no'); END;");
    ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
    f.Show();
    CString shown;
    mtetest::ExpectMessageBox(shown);
    f.Type(2, f.Grid().CostColumn(), u"9");
    // The 25 characters compared are the template's file name, the page's caption and the row
    // number. What follows comes from the database and is left out of the comparison.
    EXPECT_EQ(shown.ToUtf8().substr(0, 25), "refusing.mrvcts: #4013, 2") << shown.ToUtf8();
    // The typed 9 must not stay in the cell: after a failed write the grid shows what the template
    // holds, and no undo step remains.
    EXPECT_EQ(f.Grid().GetValueRowCol(2, f.Grid().CostColumn()), u"2.5000");
    EXPECT_EQ(f.Undos(), 0);
  }
}

TEST(ThicknessTab, EditsReachTheFileOnlyWhenSaved) {
  ThicknessFixture f(0);
  const std::string path = f.Path("gauges.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  // Taken after the page is shown, so the comparison covers the edits and not the opening.
  const std::string before = mtetest::FileBytesOf(path);
  f.Type(1, 8, u"1.75");
  // Moving row 2 from gauge 12 to 16 creates gauge 16. Gauge 12 stays because the CuZn37 row still
  // uses it, so the saved file holds 12, 14 and 16.
  f.Type(2, 3, u"16");
  EXPECT_EQ(f.Undos(), 2);
  EXPECT_EQ(mtetest::FileBytesOf(path), before);
  ASSERT_TRUE(f.document->SaveInPlace());
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT CAST(value AS INTEGER) FROM Thickness ORDER BY value"), "12\n14\n16");
  // Ordering by cost gives each row a fixed place: CuZn37 at its new 1.75, then the moved S235 row
  // at 2.5, then the untouched one at 3. The values are stored as real numbers, hence "12.0" in
  // the joined text.
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT T.value || '|' || MC.actual_thickness || '|' || MC.cost FROM MaterialCost "
                                       "MC JOIN Thickness T ON T.id = MC.thickness_id ORDER BY MC.cost"),
            "12.0|2.6|1.75\n16.0|2.6|2.5\n14.0|1.9|3.0");
}

namespace {

// Called at the start of the workbook tests so that they begin without a running instance, and
// again after an export before its file is read. With no instance running it does nothing.
void QuitSpreadsheetProgram() {
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
}

// A workbook of `sheets` sheets whose first sheet holds the lines from line 2 on, from column 2 on; a text
// that reads wholly as a number becomes a number cell, as the user's spreadsheet program would keep it.
void WriteWorkbook(const std::string& path, const std::vector<std::vector<std::string>>& lines, int sheets = 1) {
  auto book = mrv::office::ExcelWorkbook::CreateNew(u"in", sheets);
  auto sheet = book->Sheet(1);
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = 0; j < lines[i].size(); ++j) {
      const std::string& text = lines[i][j];
      if (text.empty()) continue;
      char* end = nullptr;
      // `end` shows how far the number reached: "1,000.5" stops at the comma and so stays text.
      const double number = std::strtod(text.c_str(), &end);
      auto cell = sheet->Cells(static_cast<long>(i) + 2, static_cast<long>(j) + 2);
      // The character check narrows what strtod accepts: "-5" parses as a number but its minus
      // sign keeps it as text, and the same goes for forms such as "1e3" or "inf".
      if (end && *end == 0 && text.find_first_not_of("0123456789.") == std::string::npos)
        cell.PutValue(CComVariant(number));
      else
        cell.PutValue(CComVariant(CString::FromUtf8(text)));
    }
  book->SaveAs(CComVariant(CString::FromUtf8(path)), CComVariant(), CComVariant());
}

std::string SheetLine(const std::string& path, int line, int columns) {
  mvuExcelWorkbook in(CString::FromUtf8(path), 0);
  // A failed opening comes back as the text itself, so the comparison in the test fails and prints
  // the reason.
  if (!in.ConnectAndOpen()) return "(unreadable) " + in.GetLastMessage().ToUtf8();
  std::string out;
  for (int c = 1; c <= columns; ++c) out += (c > 1 ? "|" : "") + in.GetCellText(line, c).ToUtf8();
  in.CloseWorkbook();
  in.Quit();
  return out;
}

// Answers the import report and keeps its text.
void ExpectReport(CString& report, CString& caption) {
  // This only lines up the answer; it runs when the report opens. The two strings are held by
  // reference, so they must outlive the import that follows.
  ModalRunner::Expect([&report, &caption](ModalContext& ctx) {
    report = mtetest::BoxBody(ctx);
    caption = ctx.Record().caption;
    ctx.End(IDOK);
  });
}

}  // namespace

TEST(ThicknessTab, ExportWritesAllRowsOrTheSelectedOnesWithTextAsTextAndNumbersAtFullPrecision) {
  QuitSpreadsheetProgram();
  ThicknessFixture f(0);
  // A material named like a number keeps its leading zeros; a cost of six decimals keeps them all.
  auto record = mtetest::SheetMetalMaterial(u"007", u"Steel");
  f.Template()->SetMaterial(record, 0);
  // Index 1 is gauge 14. Sorted by name, "007" comes before S235 and so takes row 2, which moves
  // the S235 rows to 3 and 4.
  f.Price(record.id, 1, 2, 1250, 2500, 2.123456, 1.9);
  f.Show();
  const std::string all = f.Path("all.xlsx");
  ASSERT_TRUE(f.Page().ExportTo(CString::FromUtf8(all)));
  QuitSpreadsheetProgram();
  EXPECT_EQ(SheetLine(all, 1, 10), "|#4045|#4046|#4021|#4066|#4122|#4398 (u20)|#4399 (u20)|#4022|#4357");
  // The sheet gets stored values, not the grid's texts: 2.6 instead of 2.6000, and the cost that
  // the grid shows empty is written as 0.
  EXPECT_EQ(SheetLine(all, 2, 10), "1|Brass|CuZn37|12|2.6|#4401|500|500|0|u7/u26");
  EXPECT_EQ(SheetLine(all, 3, 10), "2|Steel|007|14|1.9|#4401|1250|2500|2.123456|u7/u26");
  EXPECT_EQ(SheetLine(all, 5, 10), "4|Steel|S235|14|1.9|#4400|||3|u7/u1");
  EXPECT_EQ(SheetLine(all, 6, 10), "|||||||||");

  // Rows 3 and 4 and the entry row selected: two lines numbered by their rows.
  const std::string some = f.Path("some.xlsx");
  f.Grid().SelectRange(CGXRange().SetRows(3, f.Grid().GetRowCount()));
  ASSERT_TRUE(f.Page().ExportTo(CString::FromUtf8(some)));
  QuitSpreadsheetProgram();
  // The first column keeps the grid's row number, 3, although the line is the first below the
  // headings. The entry row was selected too but adds no line.
  EXPECT_EQ(SheetLine(some, 2, 4), "3|Steel|S235|12");
  EXPECT_EQ(SheetLine(some, 3, 4), "4|Steel|S235|14");
  EXPECT_EQ(SheetLine(some, 4, 4), "|||");
}

TEST(ThicknessTab, ImportUpdatesCostsAddsNewMaterialCostsAndReportsTheRefusedLines) {
  QuitSpreadsheetProgram();
  ThicknessFixture f(1);
  f.Show();
  const std::string path = f.Path("in.xlsx");
  WriteWorkbook(path, {
      {"Steel", "S235", "1.5", "#4401", "2000", "1000", "2.75"},   // 2 updated (sizes either way round)
      {"Steel", "S235", "2", "#4400", "", "", "3"},                // 3 the same cost: ignored
      {"Steel", "DC01", "3", "#4400", "", "", "5"},                // 4 new
      {"steel", "dc01", "3", "#4400", "", "", "6"},                // 5 the same new one: the later cost wins
      {"Brass", "CuZn37", "2", "#4400", "0.00005", "", "7"},       // 6 new: a size below 0.0001 is no size
      {"Steel", "DC01", "4", "#4400", "0.0001", "", "7"},          // 7 refused
      {"Steel", "S235", "thick", "#4401", "1", "1", "1"},          // 8 refused
      {"Steel", "S235", "1,000.5", "#4401", "1", "1", "1"},        // 9 refused
      {"Glass", "Float", "1", "#4400", "", "", "1"},               // 10 refused
      {"Steel", "S235", "1.5", "Pallet", "", "", "1"},             // 11 refused
      {"Steel", "S235", "1.5", "#4401", "-5", "100", "1"},         // 12 refused
      {"Steel", "S235", "1.5", "#4401", "5", "100", "####"},       // 13 refused
      {},                                                          // 14 ends the reading
      {"Steel", "DC01", "9", "#4400", "", "", "9"},
  });
  const std::string before = mtetest::FileBytesOf(path);
  CString report, caption;
  ExpectReport(report, caption);
  f.Page().ImportFrom(CString::FromUtf8(path));
  EXPECT_EQ(report, u"1#33017 2#33016 #330027 - 13 #33003");
  EXPECT_EQ(caption, u"#33035");
  EXPECT_EQ(mtetest::FileBytesOf(path), before) << "the user's workbook is only read";
  EXPECT_EQ(f.Undos(), 1) << "the whole import is one undo step";
  auto& g = f.Grid();
  // Three rows from before, two added and the entry row. Unlike a row typed by hand, the added
  // ones appear at their sorted places, so the row numbers below are those after sorting.
  ASSERT_EQ(g.GetRowCount(), 6u);
  EXPECT_EQ(f.Row(1), "Brass|CuZn37|1.5000|#4401|500.0000|500.0000||u7/u26");
  EXPECT_EQ(f.Row(2), "Brass|CuZn37|2.0000|#4400|||7.0000|u7/u1");
  EXPECT_EQ(f.Row(3), "Steel|DC01|3.0000|#4400|||6.0000|u7/u1");
  EXPECT_EQ(f.Row(4), "Steel|S235|1.5000|#4401|1000.0000|2000.0000|2.7500|u7/u26");
  // An updated material cost is marked in its cost cell, an added one in other cells of its row as
  // well, here columns 1 and 3. Row 5 came with the cost it already had and gets no mark.
  EXPECT_EQ(gridtestkit::Interior(g, 4, g.CostColumn()), 0x90EE90u) << "updated cost";
  EXPECT_EQ(gridtestkit::Interior(g, 3, 1), 0xFACE87u) << "added row";
  EXPECT_EQ(gridtestkit::Interior(g, 2, 3), 0xFACE87u) << "added row";
  EXPECT_NE(gridtestkit::Interior(g, 5, g.CostColumn()), 0x90EE90u) << "unchanged";

  const std::string saved = f.Path("imported.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(saved), false, true));
  EXPECT_EQ(mtetest::SqliteQuery(saved, "SELECT value FROM Thickness ORDER BY value"), "1.5\n2.0\n3.0");
  EXPECT_EQ(mtetest::SqliteQuery(saved, "SELECT M.name || '|' || T.value || '|' || MC.id_stock_type || '|' || "
                                        "MC.x_dimension || '|' || MC.y_dimension || '|' || MC.cost FROM MaterialCost "
                                        "MC JOIN Material M ON M.id = MC.material_id JOIN Thickness T ON T.id = "
                                        "MC.thickness_id ORDER BY M.name, T.value"),
            "CuZn37|1.5|2|500.0|500.0|0.0\nCuZn37|2.0|1|0.0|0.0|7.0\nDC01|3.0|1|0.0|0.0|6.0\n"
            "S235|1.5|2|1000.0|2000.0|2.75\nS235|2.0|1|0.0|0.0|3.0");
}

TEST(ThicknessTab, ATemplateErrorDuringAnImportIsReportedAndWhatWasWrittenIsOneUndoStep) {
  QuitSpreadsheetProgram();
  ThicknessFixture f(1);
  const std::string path = f.Path("refusing.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  // Only inserts are refused here, so the first line, an update, goes through and the second, a
  // new material cost, fails. This leaves the import half done on purpose.
  mtetest::SqliteQuery(path, "CREATE TRIGGER refuse BEFORE INSERT ON MaterialCost BEGIN SELECT RAISE(ABORT, 'no'); END;");
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  const std::string sheet = f.Path("in.xlsx");
  WriteWorkbook(sheet, {{"Steel", "S235", "1.5", "#4401", "1000", "2000", "2.75"},
                        {"Steel", "DC01", "3", "#4400", "", "", "5"}});
  CString error, report, caption;
  // Two windows come up one after the other, first the error and then the report, and the answers
  // have to be lined up in that order.
  mtetest::ExpectMessageBox(error);
  ExpectReport(report, caption);
  f.Page().ImportFrom(CString::FromUtf8(sheet));
  // An import error names the template and the page but no row, so a colon follows the caption
  // where a refused cell edit has a comma and the row number.
  EXPECT_EQ(error.ToUtf8().substr(0, 24), "refusing.mrvcts: #4013: ") << error.ToUtf8();
  EXPECT_EQ(report, u"1#33017 0#33016");
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_DOUBLE_EQ(f.Template()->GetMaterialCostOfSize(1000, 2000, f.materials[0], f.thicknesses[0]), 2.75);
  // The one step covers the update made before the error, and undoing it brings the cost back from
  // 2.75 to 2.5.
  f.Grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_DOUBLE_EQ(f.Template()->GetMaterialCostOfSize(1000, 2000, f.materials[0], f.thicknesses[0]), 2.5);
}

TEST(ThicknessTab, AnUnchangedRoundTripChangesNothingAndTheSheetChoiceCanBeCancelled) {
  QuitSpreadsheetProgram();
  ThicknessFixture f(1);
  // Takes out the material cost of 0, so each exported line has a price above zero.
  f.Template()->DeleteMaterialCost(mvcMaterialCostKey{f.materials[2], f.thicknesses[0], 500, 500});
  // More decimals than the grid shows: 1234.567891 would read 1234.5679 there. If the export wrote
  // the shown texts, the import would see another size or cost and report a change.
  f.Price(f.materials[1], 1, 2, 1234.567891, 987.654321, 4.123456, 0);
  f.Show();
  const std::string path = f.Path("round.xlsx");
  ASSERT_TRUE(f.Page().ExportTo(CString::FromUtf8(path)));
  QuitSpreadsheetProgram();
  const std::string stored = f.Stored();
  CString report, caption;
  // A new workbook has three sheets: the first is taken.
  ModalRunner::Expect([](ModalContext& ctx) { ctx.End(IDOK); });
  ExpectReport(report, caption);
  f.Page().ImportFrom(CString::FromUtf8(path));
  EXPECT_EQ(report, u"0#33017 0#33016") << "six decimals come back as they went";
  EXPECT_EQ(f.Undos(), 0);
  EXPECT_EQ(f.Stored(), stored);

  // Two sheets: the import asks which; Cancel changes nothing and reports nothing.
  const std::string two = f.Path("two.xlsx");
  WriteWorkbook(two, {{"Steel", "DC01", "3", "#4400", "", "", "5"}}, 2);
  UINT asked = 0;
  // No report is lined up after this, since a cancelled choice must end the import without one.
  // The id is kept to make sure that it was the sheet choice that opened.
  ModalRunner::Expect([&asked](ModalContext& ctx) {
    asked = ctx.Record().templateId;
    ctx.End(IDCANCEL);
  });
  f.Page().ImportFrom(CString::FromUtf8(two));
  EXPECT_EQ(asked, Weldment::ExcelSheetNamesDialog::kDialogId);
  EXPECT_EQ(f.Stored(), stored);

  // A file that is no workbook is named in the message; nothing changes.
  const std::string bad = f.Path("bad.xlsx");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // import opens it.
  std::ofstream(bad) << "not a workbook";
  CString shown;
  mtetest::ExpectMessageBox(shown);
  f.Page().ImportFrom(CString::FromUtf8(bad));
  EXPECT_NE(shown.Find(u"bad.xlsx"), -1) << shown.ToUtf8();
  EXPECT_EQ(f.Stored(), stored);
}

TEST(ThicknessTab, TheExportButtonOffersTheTemplatesNameAndRemembersTheChosenFolder) {
  QuitSpreadsheetProgram();
  ThicknessFixture f(1);
  const std::string path = f.Path("Brackets 9.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  // The folder has to exist before the export writes into it.
  std::filesystem::create_directories(f.Path("sheets"));
  const std::string target = f.Path("sheets/out.xlsx");
  HWND exportButton =
      ::GetDlgItem(f.Page().GetMaterialBar()->m_hWnd, Weldment::mteExportOrUpdateMaterialNewDlg::kFirstButton);
  std::vector<mrv::mfc::ModalRecord> offered;
  // Two exports to the same target: the first shows the name offered at the start, the second what
  // is remembered from the first.
  for (int i = 0; i < 2; ++i) {
    ModalRunner::Expect([&](ModalContext& ctx) {
      // The record is copied before the answer is given, so it holds what the dialog offered and
      // not the path chosen.
      offered.push_back(ctx.Record());
      ctx.AnswerPath(CString::FromUtf8(target));
    });
    TestInput::Click(exportButton);
    TestInput::Pump();
    QuitSpreadsheetProgram();
  }
  // A hard stop, because the lines below index both records.
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_FALSE(offered[0].openDialog);
  // At first the template's own folder is offered, with the template's name without its extension
  // and "_material_01.xlsx" behind it. The second time the folder is the chosen one, but the name
  // is built anew and "out.xlsx" is not kept.
  EXPECT_EQ(offered[0].fileName, CString::FromUtf8(f.Path("Brackets 9_material_01.xlsx")));
  EXPECT_EQ(offered[0].filter, u"#32905(*.xlsx)|*.xlsx|#4053|*.*||") << "no text is cut at a 9";
  EXPECT_EQ(offered[1].fileName, CString::FromUtf8(f.Path("sheets/Brackets 9_material_01.xlsx")))
      << "the folder of the last export";
  EXPECT_EQ(SheetLine(target, 3, 3), "2|Steel|S235");
}

}  // namespace ThicknessTabTestFile

#include "mteShellPictureSupport.h"

namespace ThicknessTabTestFile {

TEST(ThicknessTab, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    for (const char* kind : {"gauge", "metric", "import"}) {
      SCOPED_TRACE(std::to_string(dpi) + " " + kind);
      QuitSpreadsheetProgram();
      mtetest::GdiplusScope gdiplus;
      // The resolution is set before the fixture creates its windows, so they are built for it
      // from the start.
      mtetest::DpiScope scope(dpi);
      // Scales a length given for 96 dpi: at 144 the width 1100 becomes 1650, so both pictures
      // show the same part of the page.
      auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
      // The pictures use the module with the English texts. The workbook below must therefore name
      // the stock types "Sheet" and "Coil" and not by their string numbers.
      ThicknessFixture f(std::string(kind) == "gauge" ? 0 : 1, 0, mtetest::SheetMetalEnglishModule());
      // The window and the tab area get their size before the page is shown, so the page is laid
      // out once at its final size.
      f.top.window.MoveWindow(10, 10, s(1100), s(380));
      f.tabs.SetArea(RECT{0, 0, s(1080), s(340)});
      f.Show();
      if (std::string(kind) == "import") {
        const std::string path = f.Path("preview.xlsx");
        WriteWorkbook(path, {{"Steel", "S235", "1.5", "Sheet", "1000", "2000", "2.75"},
                             {"Steel", "DC01", "3", "Coil", "", "", "5"}});
        CString report, caption;
        ExpectReport(report, caption);
        f.Page().ImportFrom(CString::FromUtf8(path));
        // Checks just the leading 1, one updated cost, to be sure that the import worked and the
        // picture has its marks.
        EXPECT_EQ(report.Left(1), u"1");
      }
      // Lets pending messages, painting among them, run before the window is copied into the
      // image.
      TestInput::Pump();
      const std::string name = std::string("ThicknessTab_") + kind + "_" + std::to_string(dpi);
      const auto path = mtetest::PicturePath(name);
      ASSERT_TRUE(SaveWindowImage(f.Page().m_hWnd, mrv::Utf8ToUtf16(path.string()).c_str()));
      gridtestkit::ExpectLegible(f.Page().m_hWnd, path);
      mtetest::ComparePicture(path, name);
    }
  }
}

}  // namespace ThicknessTabTestFile
